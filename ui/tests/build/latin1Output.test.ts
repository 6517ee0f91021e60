import { describe, expect, it } from 'vitest';
import { firstWideCharacter, latin1Output } from '../../latin1-output';

describe('firstWideCharacter', () => {
  it.each([
    ['', null],
    ['plain ascii', null],
    ['caf\u00e9 \u00ff', null],
    ['Loading\u2026', { offset: 7, character: '\u2026' }],
    ['a\u0100b\u2026', { offset: 1, character: '\u0100' }],
    ['x\u{1F600}', { offset: 1, character: '\u{1F600}' }],
  ])('%j', (text, expected) => {
    expect(firstWideCharacter(text)).toEqual(expected);
  });
});

describe('latin1Output', () => {
  function run(bundle: Record<string, unknown>, minify: boolean | 'esbuild' = 'esbuild'): string[] {
    const errors: string[] = [];
    const plugin = latin1Output();
    (plugin.configResolved as (config: unknown) => void)({ build: { minify } });
    const hook = plugin.generateBundle as (this: unknown, options: unknown, bundle: unknown) => void;
    hook.call(
      {
        error(message: string) {
          errors.push(message);
          throw new Error(message);
        },
      },
      {},
      bundle,
    );
    return errors;
  }

  it('passes scripts, stylesheets and binary assets that are Latin-1 or not text', () => {
    expect(
      run({
        'assets/index.js': { type: 'chunk', fileName: 'assets/index.js', code: 'const a = "\\u2026";' },
        'assets/index.css': { type: 'asset', fileName: 'assets/index.css', source: '.a{content:"\\2026"}' },
        'assets/face.woff2': { type: 'asset', fileName: 'assets/face.woff2', source: new Uint8Array([0xff, 0x00]) },
      }),
    ).toEqual([]);
  });

  it.each([
    [{ type: 'chunk', fileName: 'assets/jobs.js', code: 'const a = `\u2014`;' }, 'assets/jobs.js holds "\u2014" (U+2014) at offset 11'],
    [{ type: 'asset', fileName: 'assets/index.css', source: '.a{content:"\u25bc"}' }, 'assets/index.css holds "\u25bc" (U+25BC) at offset 12'],
  ])('stops the build at a wide character in %j', (file, message) => {
    expect(() => run({ [file.fileName]: file })).toThrow(message);
  });

  it('leaves an unminified build, whose characters stay as written, unchecked', () => {
    const file = { type: 'chunk', fileName: 'assets/index.js', code: 'const a = "\u2014";' };
    expect(run({ [file.fileName]: file }, false)).toEqual([]);
    expect(() => run({ [file.fileName]: file })).toThrow('U+2014');
  });
});
