export { BrandLink } from './BrandLink';
export { PrintAlignmentPanel } from './PrintAlignmentPanel';
export { PrintersPanel } from './PrintersPanel';
export { SettingsScreen, type SettingsScreenProps } from './SettingsScreen';
export { UpdatePrompt } from './UpdatePrompt';
