// How a bank and a cheque template show wherever they are listed or picked:
// the bank's logo tile, its mark and initials, and a template's size and the
// scale its card is drawn at. Used by the banks, jobs and general cheques
// screens; imports nothing from them.
export * from './BankLogoTile';
export * from './BankMark';
export * from './bankInitials';
export * from './templateMissing';
export * from './templateSize';
