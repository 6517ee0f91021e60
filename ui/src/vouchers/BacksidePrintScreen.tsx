import { ArrowLeftIcon, MinusIcon, PlusIcon, PrinterIcon } from 'lucide-react';
import { Suspense, useLayoutEffect, useRef, useState } from 'react';
import { readStoredPrintPreferences } from '@/engine/print-preferences';
import { runPrintSequence } from '@/engine/print-sequence';
import { computePrintLayout } from '@/engine/geometry';
import type { ChequeTemplate } from '@/engine/types';
import { desktopBridge } from '@/platform/bridge';
import { Button, Card, CardContent, CardDescription, CardHeader, CardTitle, Input, Label } from '@/kit';
import { lazyScreen } from '@/kit/lazy-screen';
import { BacksidePrintDeck } from './BacksidePrintDeck';
import {
  BACKSIDE_DEFAULT_FONT_PT,
  BACKSIDE_MAX_CANVAS_WIDTH,
  DEFAULT_BACKSIDE_BOX,
  backsideCanvasHeight,
  backsideCaptureRatio,
  backsideCount,
  backsideCountNote,
  backsideCountOfText,
  backsideTextBox,
  chequeSizeLabel,
  initialBacksideCanvasWidth,
  stepBacksideFont,
  type BacksideBox,
} from './backsideLayout';
import { useBacksideImage } from './useBacksideImage';


// The editing canvas draws with the canvas library, which loads with the
// canvas itself: the screen's script is shared with every screen that prints.
const BacksideCanvas = lazyScreen(() => import('./BacksideCanvas'), 'BacksideCanvas');

export interface BacksidePrintScreenProps {
  template: ChequeTemplate;
  templateName: string;
  initialChequeCount: number;
  initialText: string;
  onBack: () => void;
}

/** "Print Backside": one text box placed on the cheque's area, printed on as many sheets as there are cheques. */
export function BacksidePrintScreen({ template, templateName, initialChequeCount, initialText, onBack }: BacksidePrintScreenProps) {
  const [canvasWidth, setCanvasWidth] = useState(() => initialBacksideCanvasWidth(template));
  const [text, setText] = useState(initialText);
  const [countText, setCountText] = useState(() => String(backsideCount(initialChequeCount)));
  const [box, setBox] = useState<BacksideBox>(() => ({ ...DEFAULT_BACKSIDE_BOX }));
  const [fontSize, setFontSize] = useState(BACKSIDE_DEFAULT_FONT_PT);
  const [printing, setPrinting] = useState(false);
  const [printPreferences] = useState(() => readStoredPrintPreferences());
  const holder = useRef<HTMLDivElement>(null);

  // The canvas follows its holder's width from the first layout on, never beyond 860 px.
  useLayoutEffect(() => {
    const element = holder.current;
    if (!element) return;
    const follow = () => {
      const available = Math.floor(element.clientWidth);
      if (available > 0) setCanvasWidth(Math.min(available, BACKSIDE_MAX_CANVAS_WIDTH));
    };
    follow();
    const observer = new ResizeObserver(follow);
    observer.observe(element);
    return () => observer.disconnect();
  }, []);

  const canvasHeight = backsideCanvasHeight(canvasWidth, template);
  const textBox = backsideTextBox(canvasWidth, canvasHeight, text, box, fontSize);
  const { imageUrl, flush } = useBacksideImage(
    canvasWidth,
    canvasHeight,
    textBox,
    backsideCaptureRatio(template.imageWidth, canvasWidth),
  );
  const count = backsideCountOfText(countText);

  const print = async () => {
    if (!imageUrl) return;
    await flush();
    const layout = computePrintLayout(template, printPreferences);
    // A failed dialog call is not reported; the flag is cleared either way.
    await runPrintSequence({
      start: () => setPrinting(true),
      waitForDeck: false,
      waitForEnd: true,
      end: () => setPrinting(false),
      pageSize: { widthMm: layout.pageWidthMm, heightMm: layout.pageHeightMm },
      bridge: desktopBridge() ?? null,
    }).catch(() => undefined);
  };

  return (
    <div data-view="print-backside" className="mx-auto flex w-full max-w-[72rem] flex-col gap-5 p-6">
      <header className="no-print flex flex-wrap items-center justify-between gap-3">
        <div className="flex items-center gap-3">
          <Button variant="outline" onClick={onBack}>
            <ArrowLeftIcon />
            Back
          </Button>
          <h1 className="text-xl font-semibold">Print Backside</h1>
        </div>
        <Button onClick={() => void print()} disabled={!imageUrl}>
          <PrinterIcon />
          Print
        </Button>
      </header>

      <div className="grid gap-5 lg:grid-cols-[minmax(0,1fr)_320px]">
        <Card>
          <CardHeader>
            <CardTitle>{templateName}</CardTitle>
            <CardDescription>{chequeSizeLabel(template)}</CardDescription>
          </CardHeader>
          <CardContent>
            <div ref={holder} data-slot="backside-canvas" className="flex min-h-60 w-full items-center justify-center bg-white">
              <Suspense fallback={null}>
                <BacksideCanvas width={canvasWidth} height={canvasHeight} textBox={textBox} onBoxChange={setBox} />
              </Suspense>
            </div>
          </CardContent>
        </Card>

        <Card>
          <CardHeader>
            <CardTitle>Settings</CardTitle>
          </CardHeader>
          <CardContent className="flex flex-col gap-5">
            <div className="flex flex-col gap-2">
              <Label htmlFor="backside-text">Text</Label>
              <Input
                id="backside-text"
                value={text}
                placeholder="Enter backside text"
                onChange={(event) => setText(event.target.value)}
              />
            </div>
            <div className="flex flex-col gap-2">
              <Label htmlFor="backside-count">Number of cheques</Label>
              <Input
                id="backside-count"
                type="number"
                min={1}
                step={1}
                value={countText}
                onChange={(event) => setCountText(event.target.value)}
              />
            </div>
            <div className="flex flex-col gap-2">
              <Label>Font size</Label>
              <div className="flex items-center gap-3">
                <Button variant="outline" size="sm" aria-label="Smaller text" onClick={() => setFontSize((size) => stepBacksideFont(size, -1))}>
                  <MinusIcon />
                </Button>
                <span data-slot="backside-font-size" className="min-w-12 text-center text-sm font-medium">
                  {fontSize} pt
                </span>
                <Button variant="outline" size="sm" aria-label="Larger text" onClick={() => setFontSize((size) => stepBacksideFont(size, 1))}>
                  <PlusIcon />
                </Button>
              </div>
            </div>
            <p data-slot="backside-note" className="text-sm text-muted-foreground">
              {backsideCountNote(count)}
            </p>
          </CardContent>
        </Card>
      </div>

      <BacksidePrintDeck
        template={template}
        printCount={count}
        imageUrl={imageUrl}
        isActive={printing}
        printPreferences={printPreferences}
      />
    </div>
  );
}
