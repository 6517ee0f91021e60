import { useEffect, useMemo, useRef, useState } from 'react';
import { computePrintLayout } from './geometry';
import { readStoredPrintPreferences } from './print-preferences';
import { PrintDeckFrame } from './PrintDeckFrame';
import { PrintPage } from './PrintPage';
import { loadPrintPieces, releasePrintPieces, renderChequePieces, type PrintPieces } from './render-pieces';
import type { ChequeTemplate, JobCheque, PrintableFieldVisibility, PrintPreferences } from './types';

/** Nothing, every cheque, or one cheque's id. */
export type PrintTarget = null | 'all' | (string & {});

export interface PrintDeckProps {
  template: ChequeTemplate;
  cheques: readonly JobCheque[];
  printTarget: PrintTarget;
  /** Each cheque's print switches, by cheque id. */
  printableFieldVisibility?: Readonly<Record<string, PrintableFieldVisibility | undefined>> | null;
  /**
   * The workstation's preferences. When not given, the deck reads the stored
   * ones once, when its screen opens, and keeps them while it stays open.
   */
  printPreferences?: PrintPreferences | null;
}

export interface RenderRecord {
  requestKey: string;
  /** Per page, its rendered pieces, or null when rendering it failed. */
  renderedPages: (PrintPieces | null)[];
  status: 'ready' | 'error';
}

/** Which cheques a target prints. */
export function chequesToPrint(cheques: readonly JobCheque[], target: PrintTarget): JobCheque[] {
  if (target === null || target === undefined) return [];
  if (target === 'all') return [...cheques];
  return cheques.filter((cheque) => cheque.id === target);
}

/**
 * The key of one rendering: everything a page image depends on. Beyond the
 * template's id it holds the template's printed layout, so an override
 * applied while a deck exists voids images drawn with the old boxes.
 */
export function printRequestKey(
  template: ChequeTemplate,
  preferences: PrintPreferences | null,
  cheques: readonly JobCheque[],
  switches: PrintDeckProps['printableFieldVisibility'],
): string {
  return JSON.stringify({
    templateId: template.id,
    templateLayout: {
      imageWidth: template.imageWidth,
      imageHeight: template.imageHeight,
      chequeWidthMm: template.chequeWidthMm ?? null,
      chequeHeightMm: template.chequeHeightMm ?? null,
      fontSize: template.fontSize,
      fields: template.fields,
    },
    printPreferences: preferences,
    cheques: cheques.map((cheque) => ({
      id: cheque.id,
      payee: cheque.payee,
      date: cheque.date,
      amount: cheque.amount,
      amountWordsLine1: cheque.amountWordsLine1,
      amountWordsLine2: cheque.amountWordsLine2,
      crossing: cheque.crossing,
      memo: cheque.memo,
      printableFieldVisibility: switches?.[cheque.id] ?? {},
    })),
  });
}

/** Lets the page paint and handle input between two cheques; not clamped like a timer. */
function yieldToPage(): Promise<void> {
  return new Promise((resolve) => {
    if (typeof MessageChannel === 'undefined') {
      setTimeout(resolve, 0);
      return;
    }
    const channel = new MessageChannel();
    channel.port1.onmessage = () => {
      channel.port1.close();
      resolve();
    };
    channel.port2.postMessage(null);
  });
}

/**
 * The cheque deck: one printed page per cheque to print, each with its
 * rendered pieces once drawn and its HTML form until then (or when
 * rendering failed).
 */
export function PrintDeck({ template, cheques, printTarget, printableFieldVisibility, printPreferences }: PrintDeckProps) {
  const [storedPreferences] = useState(() => (printPreferences === undefined ? readStoredPrintPreferences() : null));
  const preferences = printPreferences === undefined ? storedPreferences : printPreferences;
  const [record, setRecord] = useState<RenderRecord | null>(null);

  const printing = useMemo(() => chequesToPrint(cheques, printTarget), [cheques, printTarget]);
  const requestKey = useMemo(
    () => (printing.length > 0 ? printRequestKey(template, preferences, printing, printableFieldVisibility) : null),
    [template, preferences, printing, printableFieldVisibility],
  );
  const layout = useMemo(() => computePrintLayout(template, preferences), [template, preferences]);

  // The record's images live as long as the record: a newer record and the
  // closing of the screen let them go. Images that loaded them ahead of the
  // pages (see loadPrintPieces) are let go once the pages show them.
  const heldRecord = useRef<RenderRecord | null>(null);
  const loadingImages = useRef<HTMLImageElement[]>([]);
  const mounted = useRef(false);
  useEffect(() => {
    const previous = heldRecord.current;
    heldRecord.current = record;
    loadingImages.current = [];
    if (previous && previous !== record) previous.renderedPages.forEach(releasePrintPieces);
  }, [record]);
  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
      // A turn later: a development remount runs the clean-up and the set-up
      // again at once, and must keep its images.
      setTimeout(() => {
        if (!mounted.current) heldRecord.current?.renderedPages.forEach(releasePrintPieces);
      }, 0);
    };
  }, []);

  useEffect(() => {
    if (requestKey === null) return undefined;
    let current = true;
    const key = requestKey;
    void (async () => {
      let images: (PrintPieces | null)[] = [];
      const loads: Promise<boolean>[] = [];
      const hold: HTMLImageElement[] = [];
      // A rendering that stores nothing lets go of what it drew.
      const discard = () => images.forEach(releasePrintPieces);
      try {
        // One cheque at a time, yielding between them: encoding blocks the
        // page, and a deck of cheques would block it for a long while. Each
        // PNG loads while the next cheque is drawn.
        for (const cheque of printing) {
          try {
            const rendered = await renderChequePieces({
              template,
              cheque,
              printableFieldVisibility: printableFieldVisibility?.[cheque.id],
              printPreferences: preferences,
            });
            images.push(rendered);
            loads.push(loadPrintPieces(rendered, hold));
          } catch (error) {
            console.error('Failed to render a cheque page; it prints from its HTML form.', error);
            images.push(null);
            loads.push(Promise.resolve(false));
          }
          await yieldToPage();
          if (!current) {
            discard();
            return;
          }
        }
        const loaded = await Promise.all(loads);
        images = images.map((image, index) => {
          if (loaded[index]) return image;
          if (image) console.error('Failed to load a cheque page image; it prints from its HTML form.');
          releasePrintPieces(image);
          return null;
        });
      } catch (error) {
        console.error('Failed to render the print deck.', error);
        discard();
        images = printing.map(() => null);
      }
      if (!current) {
        discard();
        return;
      }
      loadingImages.current = hold;
      setRecord({
        requestKey: key,
        renderedPages: images,
        status: images.length === printing.length && images.every((image) => image !== null) ? 'ready' : 'error',
      });
    })();
    return () => {
      current = false;
    };
    // The key holds everything the images depend on.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [requestKey]);

  if (printing.length === 0) return null;
  const counts = record !== null && record.requestKey === requestKey;
  const settled = counts && record.renderedPages.length === printing.length;
  const ready = settled && record.status === 'ready';

  return (
    <PrintDeckFrame
      root="true"
      active
      settled={settled}
      ready={ready}
      pageSize={{ widthMm: layout.pageWidthMm, heightMm: layout.pageHeightMm }}
    >
      {printing.map((cheque, index) => (
        <PrintPage
          // Old jobs may repeat an id; the index keeps every page its own.
          key={`${index}:${cheque.id}`}
          template={template}
          cheque={cheque}
          renderedPieces={counts ? record.renderedPages[index] : null}
          printableFieldVisibility={printableFieldVisibility?.[cheque.id]}
          printPreferences={preferences}
        />
      ))}
    </PrintDeckFrame>
  );
}
