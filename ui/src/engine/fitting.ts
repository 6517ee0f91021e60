import { applyCaseMode } from './case-mode';
import { measureTextWidth, type TextMeasurer } from './measure';
import type { LineSplit } from './types';
import { pointsToPixels } from './units';

/** The size at which a text fits its width: scaled once, in proportion, never below half. */
export function shrinkToFit(
  text: string,
  maxWidth: number,
  fontSizePx: number,
  measureText: TextMeasurer = measureTextWidth,
): number {
  const trimmed = text.trim();
  if (trimmed === '' || maxWidth <= 0) return fontSizePx;
  const width = measureText(trimmed, fontSizePx);
  if (width <= maxWidth) return fontSizePx;
  return Math.max((fontSizePx * maxWidth) / width, fontSizePx / 2);
}

export interface SplitOptions {
  measureText?: TextMeasurer;
  /** Case modes the lines are drawn in: each line is measured as it will be drawn. */
  line1CaseMode?: string | null;
  line2CaseMode?: string | null;
}

interface SplitCandidate {
  line1: string;
  line2: string;
  line1WidthUsed: number;
  line2WidthUsed: number;
  line1Underfill: number;
  line2Underfill: number;
  line1Overflow: number;
  line2Overflow: number;
  line1Fill: number;
  line2Fill: number;
  breakIndex: number;
}

// Each rule answers < 0 when a is better, > 0 when b is, 0 when it cannot tell.
type Rule = (a: SplitCandidate, b: SplitCandidate) => number;

const higherFill1: Rule = (a, b) => b.line1Fill - a.line1Fill;
const balance: Rule = (a, b) =>
  Math.abs(a.line1Fill - a.line2Fill) - Math.abs(b.line1Fill - b.line2Fill);
const widerLine1: Rule = (a, b) => b.line1WidthUsed - a.line1WidthUsed;
const lessUnderfill: Rule = (a, b) =>
  a.line1Underfill + a.line2Underfill - (b.line1Underfill + b.line2Underfill);
const earlierBreak: Rule = (a, b) => a.breakIndex - b.breakIndex;

const FITTING_RULES: readonly Rule[] = [higherFill1, balance, widerLine1, lessUnderfill, earlierBreak];

const OVERFLOW_RULES: readonly Rule[] = [
  (a, b) => (a.line1Overflow === 0 && b.line1Overflow === 0 ? higherFill1(a, b) : 0),
  (a, b) => a.line1Overflow + a.line2Overflow - (b.line1Overflow + b.line2Overflow),
  (a, b) => Math.max(a.line1Overflow, a.line2Overflow) - Math.max(b.line1Overflow, b.line2Overflow),
  balance,
  widerLine1,
  earlierBreak,
];

function better(a: SplitCandidate, b: SplitCandidate, rules: readonly Rule[]): boolean {
  for (const rule of rules) {
    const verdict = rule(a, b);
    if (verdict !== 0) return verdict < 0;
  }
  return false;
}

function best(candidates: readonly SplitCandidate[], rules: readonly Rule[]): SplitCandidate {
  let chosen = candidates[0]!;
  for (const candidate of candidates.slice(1)) if (better(candidate, chosen, rules)) chosen = candidate;
  return chosen;
}

/**
 * Splits a text over two lines at one of its blanks. Widths are the two
 * field boxes in pixels; the text box keeps 10 pixels free on each side.
 */
export function splitTwoLines(
  text: string,
  line1Width: number,
  line2Width: number | undefined,
  line1FontSizePt: number,
  line2FontSizePt: number,
  options: SplitOptions = {},
): LineSplit {
  if (!line2Width) return { line1: text, line2: '' };
  const measure = options.measureText ?? measureTextWidth;
  const size1 = pointsToPixels(line1FontSizePt);
  const size2 = pointsToPixels(line2FontSizePt);
  const usable1 = Math.max(1, line1Width - 20);
  const usable2 = Math.max(1, line2Width - 20);
  const width1 = (line: string) => measure(applyCaseMode(line, options.line1CaseMode), size1);
  const width2 = (line: string) => measure(applyCaseMode(line, options.line2CaseMode), size2);

  if (width1(text) <= usable1) return { line1: text, line2: '' };

  const pieces = text.split(' ');
  const candidates: SplitCandidate[] = [];
  for (let k = 1; k < pieces.length; k += 1) {
    const line1 = pieces.slice(0, k).join(' ');
    const line2 = pieces.slice(k).join(' ');
    const used1 = width1(line1);
    const used2 = width2(line2);
    candidates.push({
      line1,
      line2,
      line1WidthUsed: used1,
      line2WidthUsed: used2,
      line1Underfill: Math.max(0, usable1 - used1),
      line2Underfill: Math.max(0, usable2 - used2),
      line1Overflow: Math.max(0, used1 - usable1),
      line2Overflow: Math.max(0, used2 - usable2),
      line1Fill: used1 / usable1,
      line2Fill: used2 / usable2,
      breakIndex: k,
    });
  }
  if (candidates.length === 0) return { line1: text, line2: '' };

  const fitting = candidates.filter((c) => c.line1Overflow === 0 && c.line2Overflow === 0);
  const chosen = fitting.length > 0 ? best(fitting, FITTING_RULES) : best(candidates, OVERFLOW_RULES);
  return { line1: chosen.line1, line2: chosen.line2 };
}
