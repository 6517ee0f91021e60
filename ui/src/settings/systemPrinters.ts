// The printers the operating system reports, through the native command
// `list_printers`. The page prints through the system print dialog; this list
// only lets the user check a printer before printing cheques.

import { isDesktopApp, type PrinterList } from '@/data';
import { desktopBridge, type DesktopBridge } from '@/platform/bridge';

export const BROWSER_PREVIEW_PRINTERS: Readonly<PrinterList> = Object.freeze({
  platform: 'Browser preview',
  printers: [],
  notes: ['Printer details are available only when this screen runs inside the desktop application.'],
});

export async function listSystemPrinters(bridge: DesktopBridge | undefined = desktopBridge()): Promise<PrinterList> {
  if (!isDesktopApp(bridge) || !bridge) {
    return { ...BROWSER_PREVIEW_PRINTERS, printers: [], notes: [...BROWSER_PREVIEW_PRINTERS.notes] };
  }
  try {
    return (await bridge.invoke('list_printers')) as PrinterList;
  } catch (failure) {
    if (failure instanceof Error) throw failure;
    if (typeof failure === 'string') throw new Error(failure);
    throw new Error('Unknown printer error.');
  }
}
