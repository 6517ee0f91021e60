export { BankLogoTile, type BankLogoTileProps } from './BankLogoTile';
export { BankPicker, type BankPickerProps } from './BankPicker';
export { bankInitials } from './bankInitials';
export { BankMark } from './BankMark';
export { TemplateCard, type TemplateCardProps } from './TemplateCard';
export { TemplatePicker, type TemplatePickerProps } from './TemplatePicker';
export { TemplatesAndBanksScreen, type TemplatesAndBanksScreenProps } from './TemplatesAndBanksScreen';
export { scaleTemplateCards, templateDisplaySize, templateSizeLabel, type TemplateCardLayout } from './templateSize';
