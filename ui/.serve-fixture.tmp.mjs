import { mkdtemp, readFile } from 'node:fs/promises';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { join, extname } from 'node:path';
import react from '@vitejs/plugin-react';
import { build } from 'vite';
const uiRoot = '/work/wt/jobs20/ui';
const out = await mkdtemp(join(tmpdir(), 'deck-'));
await build({ configFile: false, logLevel: 'error', root: join(uiRoot, 'tests/engine/fixture'), base: './', plugins: [react()], resolve: { alias: { '@': join(uiRoot, 'src') } }, build: { outDir: out, emptyOutDir: true, assetsInlineLimit: 0 } });
const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.woff2': 'font/woff2' };
createServer(async (req, res) => {
  const p = new URL(req.url, 'http://x').pathname;
  try { const b = await readFile(join(out, p === '/' ? 'index.html' : p)); res.writeHead(200, { 'Content-Type': types[extname(p)] ?? (p === '/' ? 'text/html' : 'application/octet-stream') }).end(b); }
  catch { res.writeHead(404).end(); }
}).listen(8765, '127.0.0.1', () => console.log('READY'));
