import { fileURLToPath, URL } from 'node:url';
import tailwindcss from '@tailwindcss/vite';
import react from '@vitejs/plugin-react';
import { defineConfig } from 'vite';
import { latin1Output } from './latin1-output.ts';

// A first script with what the welcome card needs, one script per screen area
// fetched when its first screen shows, one stylesheet, fonts and images kept
// as files: the native build compresses the output into the executable's
// asset table, whose keys are these paths.
export default defineConfig({
  plugins: [react(), tailwindcss(), latin1Output()],
  resolve: { alias: { '@': fileURLToPath(new URL('./src', import.meta.url)) } },
  build: {
    outDir: 'dist',
    emptyOutDir: true,
    assetsInlineLimit: 0,
    cssCodeSplit: true,
    modulePreload: { polyfill: false },
    rolldownOptions: {
      // The areas' index files only re-export: a screen that imports one
      // thing through an index then needs only that thing's own module, so
      // the first script does not carry every kit part and data module that
      // some later screen uses.
      treeshake: { moduleSideEffects: (id: string) => !/\/src\/[a-z]+\/index\.ts$/.test(id) },
      // JavaScriptCore keeps a script's source for as long as the page
      // lives, as Latin-1 only when every character of it is Latin-1: a
      // single "…" would double the whole chunk, so the rest is escaped.
      output: { charset: 'ascii' },
    },
  },
});
