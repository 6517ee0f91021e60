import type { Plugin } from 'vite';

/**
 * The first character of a text that Latin-1 cannot hold, with its offset;
 * null when every character fits in one byte.
 */
export function firstWideCharacter(text: string): { offset: number; character: string } | null {
  for (let offset = 0; offset < text.length; offset += 1) {
    if (text.charCodeAt(offset) > 0xff) {
      return { offset, character: String.fromCodePoint(text.codePointAt(offset)!) };
    }
  }
  return null;
}

/**
 * Fails the build when a script or stylesheet it writes holds a character
 * beyond Latin-1. The web view keeps each loaded script's text for as long
 * as the page lives, and keeps it at two bytes a character when any one
 * character needs more than one: the output escapes such characters, and
 * this makes sure none is left over. The escaping is done as the minifier
 * writes the code, so an unminified build (the test harnesses', a profile)
 * keeps its characters as written and is not checked.
 */
export function latin1Output(): Plugin {
  let minified = true;
  return {
    name: 'latin1-output',
    apply: 'build',
    configResolved(config) {
      minified = config.build.minify !== false;
    },
    generateBundle(_options, bundle) {
      if (!minified) return;
      for (const file of Object.values(bundle)) {
        const text = file.type === 'chunk' ? file.code : /\.(css|js)$/.test(file.fileName) ? String(file.source) : null;
        if (text === null) continue;
        const wide = firstWideCharacter(text);
        if (wide) {
          const code = wide.character.codePointAt(0)!.toString(16).toUpperCase().padStart(4, '0');
          this.error(
            `${file.fileName} holds "${wide.character}" (U+${code}) at offset ${wide.offset}: ` +
              'write it as an escape so the file stays Latin-1.',
          );
        }
      }
    },
  };
}
