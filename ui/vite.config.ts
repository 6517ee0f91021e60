import { fileURLToPath, URL } from 'node:url';
import tailwindcss from '@tailwindcss/vite';
import react from '@vitejs/plugin-react';
import { defineConfig } from 'vite';

// A first script with what the welcome card needs, one script per screen area
// fetched when its first screen shows, one stylesheet, fonts and images kept
// as files: the native build compresses the output into the executable's
// asset table, whose keys are these paths.
export default defineConfig({
  plugins: [react(), tailwindcss()],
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
    },
  },
});
