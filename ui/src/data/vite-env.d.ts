/// <reference types="vite/client" />

interface ImportMetaEnv {
  /** The cloud service's base URL for this build (an absolute https URL ending in "/"). */
  readonly VITE_VELLUMO_CLOUD_BASE_URL?: string;
  /** The firm's web address behind the brand link. */
  readonly VITE_VELLUMO_FIRM_WEB_ADDRESS?: string;
}
