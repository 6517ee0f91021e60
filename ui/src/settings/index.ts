export { BrandLink } from './BrandLink';
export { PrintAlignmentPanel } from './PrintAlignmentPanel';
export { PrintersPanel } from './PrintersPanel';
export { SettingsScreen, settingsScreenKey, type SettingsScreenProps } from './SettingsScreen';
export { UpdatePrompt } from './UpdatePrompt';
