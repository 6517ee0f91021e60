// Builds the cheque image benchmark page, so it can be opened in any browser
// or in the real window: `npx vite build -c bench/studio-image/vite.config.ts`
// (from ui/) writes bench/studio-image/dist; serve it and open it with ?run.
import { fileURLToPath, URL } from 'node:url';
import react from '@vitejs/plugin-react';
import { defineConfig } from 'vite';

export default defineConfig({
  root: fileURLToPath(new URL('.', import.meta.url)),
  base: './',
  plugins: [react()],
  resolve: { alias: { '@': fileURLToPath(new URL('../../src', import.meta.url)) } },
  logLevel: 'error',
  build: { outDir: 'dist', emptyOutDir: true },
});
