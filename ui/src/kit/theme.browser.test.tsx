import './theme.css';

import { cleanup, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';

import { Input } from './input';

afterEach(cleanup);

/** The colour a variable resolves to, as the browser draws it. */
function resolvedColour(variable: string): string {
  const probe = document.createElement('div');
  probe.style.color = `var(${variable})`;
  document.body.append(probe);
  const colour = getComputedStyle(probe).color;
  probe.remove();
  return colour;
}

function rootVariable(name: string): string {
  return getComputedStyle(document.documentElement).getPropertyValue(name).trim();
}

describe('theme', () => {
  it('keeps the base colour as accent shade 700 and the primary colour', () => {
    expect(resolvedColour('--app-accent-700')).toBe('rgb(10, 51, 87)');
    expect(resolvedColour('--primary')).toBe('rgb(10, 51, 87)');
  });

  it('mixes lighter shades towards white and darker ones towards black', () => {
    const lightness = (variable: string) => {
      const probe = document.createElement('div');
      probe.style.color = `oklch(from var(${variable}) l 0 0)`;
      document.body.append(probe);
      const value = getComputedStyle(probe).color;
      probe.remove();
      return Number(/oklch\(([\d.]+)/.exec(value)?.[1] ?? 'NaN');
    };
    const shades = ['50', '100', '200', '300', '400', '500', '600', '700', '800', '900', '950'];
    const values = shades.map((shade) => lightness(`--app-accent-${shade}`));
    for (let i = 1; i < values.length; i += 1) expect(values[i]).toBeLessThan(values[i - 1]!);
    expect(values[0]).toBeGreaterThan(0.9);
  });

  it('falls back to the base colour for every shade where colours cannot be mixed', () => {
    const rules = [...document.styleSheets].flatMap((sheet) => [...sheet.cssRules]);
    const shades = ['50', '100', '200', '300', '400', '500', '600', '700', '800', '900', '950'];
    const plainRoot = rules.find(
      (rule): rule is CSSStyleRule =>
        rule instanceof CSSStyleRule &&
        rule.selectorText === ':root' &&
        rule.style.getPropertyValue('--app-accent-50') !== '',
    );
    expect(plainRoot).toBeDefined();
    for (const shade of shades) {
      expect(plainRoot!.style.getPropertyValue(`--app-accent-${shade}`).trim(), shade).toBe('var(--app-theme-base)');
    }
    const mixing = rules.find(
      (rule): rule is CSSSupportsRule => rule instanceof CSSSupportsRule && rule.conditionText.includes('color-mix'),
    );
    const mixedRoot = [...(mixing?.cssRules ?? [])].find(
      (rule): rule is CSSStyleRule => rule instanceof CSSStyleRule && rule.selectorText === ':root',
    );
    expect(mixedRoot?.style.getPropertyValue('--app-accent-50')).toMatch(/^\s*color-mix\(in oklab/);
  });

  it('switches text selection off for the page and on again for fields', () => {
    render(
      <div>
        <p>Cheque 000123</p>
        <Input aria-label="Payee" />
        <textarea aria-label="Memo" />
        <div contentEditable suppressContentEditableWarning data-testid="editable">
          x
        </div>
      </div>,
    );
    expect(getComputedStyle(document.body).userSelect).toBe('none');
    expect(getComputedStyle(screen.getByText('Cheque 000123')).userSelect).toBe('none');
    for (const field of [
      screen.getByLabelText('Payee'),
      screen.getByLabelText('Memo'),
      screen.getByTestId('editable'),
    ]) {
      expect(getComputedStyle(field).userSelect).not.toBe('none');
    }
  });

  it('derives every radius of the scale from --radius', () => {
    const cases: Array<[string, string]> = [
      ['rounded-sm', '6px'],
      ['rounded-md', '8px'],
      ['rounded-lg', '10px'],
      ['rounded-xl', '14px'],
      ['rounded-2xl', '18px'],
      ['rounded-3xl', '22px'],
      ['rounded-4xl', '26px'],
    ];
    render(
      <div>
        {cases.map(([name]) => (
          <div key={name} data-testid={name} className={name} />
        ))}
      </div>,
    );
    for (const [name, radius] of cases) {
      expect(getComputedStyle(screen.getByTestId(name)).borderTopLeftRadius, name).toBe(radius);
    }
    const probe = document.createElement('div');
    probe.style.width = 'var(--radius-md)';
    document.body.append(probe);
    expect(getComputedStyle(probe).width).toBe('8px');
    probe.remove();
  });

  it('sets the whole page in Space Grotesk with the sans-serif fallback', async () => {
    render(<code data-testid="mono">1234</code>);
    expect(getComputedStyle(document.body).fontFamily).toBe('"Space Grotesk Variable", sans-serif');
    expect(getComputedStyle(screen.getByTestId('mono')).fontFamily).toBe(
      '"Space Grotesk Variable", sans-serif',
    );
    const faces = [...document.fonts].filter((face) => face.family.replace(/"/g, '') === 'Space Grotesk Variable');
    expect(faces).toHaveLength(3);
    for (const face of faces) {
      expect(face.weight).toBe('300 700');
      expect(face.display).toBe('swap');
      expect(face.style).toBe('normal');
    }
    expect(faces.map((face) => face.unicodeRange.startsWith('U+102-103'))).toEqual([true, false, false]);
    await document.fonts.load('700 16px "Space Grotesk Variable"', 'VELLUMO');
    expect(document.fonts.check('700 16px "Space Grotesk Variable"', 'VELLUMO')).toBe(true);
  });

  it('fills the window with a document that does not scroll itself', () => {
    for (const element of [document.documentElement, document.body]) {
      const style = getComputedStyle(element);
      expect(style.overflowY).toBe('hidden');
      expect(style.overscrollBehaviorY).toBe('none');
    }
    expect(getComputedStyle(document.body).backgroundColor).toBe(resolvedColour('--background'));
    expect(rootVariable('--radius')).toBe('0.625rem');
  });

  it('paints the named surfaces', () => {
    render(
      <div>
        <div data-testid="soft" className="theme-soft-surface" />
        <div data-testid="float" className="theme-floating-panel" />
        <div data-testid="strong-off" className="theme-strong-accent" data-state="off" />
        <div data-testid="strong-on" className="theme-strong-accent" data-state="on" />
        <div data-testid="scroll" className="app-scroll-region" />
        <div data-testid="row" className="shadow-surface-inset-row" />
      </div>,
    );
    expect(getComputedStyle(screen.getByTestId('soft')).backgroundImage).toMatch(/^linear-gradient/);
    expect(getComputedStyle(screen.getByTestId('float')).boxShadow).toMatch(/0px 18px 40px/);
    expect(getComputedStyle(screen.getByTestId('strong-off')).backgroundImage).toBe('none');
    expect(getComputedStyle(screen.getByTestId('strong-on')).backgroundImage).toMatch(/^linear-gradient/);
    const scroll = getComputedStyle(screen.getByTestId('scroll'));
    expect([scroll.overscrollBehaviorY, scroll.overscrollBehaviorX]).toEqual(['contain', 'none']);
    expect(getComputedStyle(screen.getByTestId('row')).boxShadow).toMatch(/inset$|^rgba\(.*\) 0px -1px 0px 0px inset/);
  });
});
