import { describe, expect, it } from 'vitest';
import { catalogSyncTexts } from './CatalogSyncBanner';

describe('the catalog banner’s texts', () => {
  it.each([
    [{ status: 'syncing', completed: 0, total: null }, 'Preparing offline catalog', 'Checking banks and cheque templates…'],
    [{ status: 'syncing', completed: 3, total: 10 }, 'Preparing offline catalog', 'Downloading bank and cheque assets 3 of 10'],
    [
      { status: 'error', message: 'Unable to download a Private catalog image.' },
      'Catalog download paused',
      'Unable to download a Private catalog image. It will retry the next time VELLUMO starts.',
    ],
    [
      { status: 'error', message: 'The shared bank catalog could not be reached.' },
      'Catalog download paused',
      'The shared bank catalog could not be reached. It will retry the next time VELLUMO starts.',
    ],
    [{ status: 'error', message: 'Catalog image not found' }, 'Catalog download paused', 'Catalog image not found. It will retry the next time VELLUMO starts.'],
  ] as const)('%o shows "%s" / "%s"', (status, title, text) => {
    expect(catalogSyncTexts(status)).toEqual({ title, text });
  });
});
