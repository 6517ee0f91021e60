// Banks and cheque templates: the templates-and-banks screen and the pickers
// a new job starts from. One import runs to another area on purpose: the
// templates screen opens the studio's editor page to add or edit a template.
export { BankPicker, type BankPickerProps } from './BankPicker';
export { TemplateCard, type TemplateCardProps } from './TemplateCard';
export { TemplatePicker, type TemplatePickerProps } from './TemplatePicker';
export { TemplatesAndBanksScreen, type TemplatesAndBanksScreenProps } from './TemplatesAndBanksScreen';
