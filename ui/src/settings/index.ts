// Settings: the account, the company profile, the printers, print alignment
// and updates. The settings screen shows the host's own panel
// (`host/PrivateHostPanel`) on purpose, on the computer that runs the Private
// host.
export { BrandLink } from './BrandLink';
export { PrintAlignmentPanel } from './PrintAlignmentPanel';
export { PrintersPanel } from './PrintersPanel';
export { SettingsScreen, type SettingsScreenProps } from './SettingsScreen';
export { UpdatePrompt } from './UpdatePrompt';
