// The cheque rendering and print engine. Pure modules first, then the DOM
// modules (renderers, deck, sequence).
export * from './types';
export * from './units';
export * from './geometry';
export * from './print-preferences';
export * from './amounts';
export * from './dates';
export * from './case-mode';
export * from './options';
export * from './words';
export * from './measure';
export * from './ink';
export * from './fitting';
export * from './field-texts';
export * from './series';
export * from './unspelled-amounts';
export * from './field-plan';
export * from './render-png';
export * from './print-pieces';
export * from './render-pieces';
export * from './print-sequence';
export { ChequeFieldOverlay, type ChequeFieldOverlayProps } from './ChequeFieldOverlay';
export { ScaledChequePreview, previewStageHeight, type ScaledChequePreviewProps } from './ScaledChequePreview';
export { PrintDeckFrame, pageSizeRule, type PrintDeckFrameProps, type PrintDeckRoot, type PrintPageSize } from './PrintDeckFrame';
export { PrintPage, type PrintPageProps } from './PrintPage';
export { PrintSheet, type PrintSheetProps } from './PrintSheet';
export { PrintDeck, chequesToPrint, printRequestKey, type PrintDeckProps, type PrintTarget, type RenderRecord } from './PrintDeck';
