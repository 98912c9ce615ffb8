// What the page's tests and benchmarks share: the page's folder served on the loopback
// address, Debian's Chromium driven by Playwright with a fresh profile, and the page's
// own state read as a test waits on it. Nothing here downloads a browser.
import { createServer } from 'node:http';
import { mkdtemp, readFile, rm } from 'node:fs/promises';
import { accessSync, constants } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

export const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
export const pageFolder = process.env.RETROPC_WEB_FOLDER || path.join(root, 'build-wasm/web');
export const nativeFolder = process.env.RETROPC_NATIVE_FOLDER || path.join(root, 'build/bin');

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
};

// The folder as any static file server would serve it: files by name, nothing else.
export async function serve(folder) {
  const server = createServer(async (request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    const file = path.join(folder, path.normalize(name === '/' ? '/index.html' : name));
    try {
      if (!file.startsWith(folder + path.sep)) throw new Error('outside the folder');
      const body = await readFile(file);
      response.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
      response.end(body);
    } catch {
      response.writeHead(404);
      response.end();
    }
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return { url: `http://127.0.0.1:${server.address().port}/`, close: () => new Promise((done) => server.close(done)) };
}

function executable(file) {
  try {
    accessSync(file, constants.X_OK);
    return true;
  } catch {
    return false;
  }
}

// RETROPC_CHROMIUM, else the first chromium on PATH.
export function findChromium() {
  if (process.env.RETROPC_CHROMIUM) return executable(process.env.RETROPC_CHROMIUM) ? process.env.RETROPC_CHROMIUM : null;
  for (const folder of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const file = path.join(folder, name);
      if (folder && executable(file)) return file;
    }
  }
  return null;
}

// Why the page cannot be tested here, or null when it can.
export async function missingPrerequisite() {
  try {
    await readFile(path.join(pageFolder, 'index.html'));
  } catch {
    return `no page in ${pageFolder}: build it with cmake --preset wasm && cmake --build --preset wasm`;
  }
  if (!findChromium()) return 'no chromium on PATH (apt-get install chromium) and RETROPC_CHROMIUM not set';
  try {
    await import('playwright-core');
  } catch {
    return 'no playwright-core: run npm ci in tests/browser';
  }
  return null;
}

// Headless Chromium with a profile of its own, removed again by close().
export async function launch() {
  const { chromium } = await import('playwright-core');
  const profile = await mkdtemp(path.join(tmpdir(), 'retropc-chromium-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: findChromium(),
    headless: true,
    // Chromium's sandbox refuses to run as root.
    chromiumSandbox: process.getuid?.() !== 0,
    args: ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync'],
    acceptDownloads: true,
    viewport: { width: 1280, height: 1024 },
  });
  return {
    context,
    close: async () => {
      await context.close();
      await rm(profile, { recursive: true, force: true });
    },
  };
}
