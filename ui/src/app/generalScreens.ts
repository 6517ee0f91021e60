// The general cheques' screens the view switch shows, gathered so the area
// loads as one script.
export { ChequeRegister } from '@/general/ChequeRegister';
export { ChequebooksScreen } from '@/general/ChequebooksScreen';
export { GeneralChequeEntry } from '@/general/GeneralChequeEntry';
