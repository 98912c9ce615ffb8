// SPDX-License-Identifier: MIT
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
  if (process.env.RETROPC_CHROMIUM && !findChromium()) return `RETROPC_CHROMIUM=${process.env.RETROPC_CHROMIUM} is not a program`;
  if (!findChromium()) return 'no chromium on PATH (apt-get install chromium) and RETROPC_CHROMIUM not set';
  try {
    await import('playwright-core');
  } catch {
    return 'no playwright-core: run npm ci in tests/browser';
  }
  return null;
}

// Headless Chromium with a profile of its own, removed again by close(). `device`: more of
// Playwright's context options (hasTouch, isMobile).
export async function launch(viewport = { width: 1280, height: 1024 }, device = {}) {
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
    viewport,
    ...device,
  });
  return {
    context,
    close: async () => {
      await context.close();
      await rm(profile, { recursive: true, force: true });
    },
  };
}

// ---------------------------------------------------------------- the page under test

// A fresh tab on the page; `problems` collects console errors, uncaught errors and any
// request that leaves the page's own folder.
export async function openPage(context, server, query = '') {
  const page = await context.newPage();
  const problems = [];
  page.on('console', (message) => {
    if (message.type() === 'error') problems.push(`console error: ${message.text()}`);
  });
  page.on('pageerror', (error) => problems.push(`uncaught: ${error.message}`));
  page.on('request', (request) => {
    if (!request.url().startsWith(server.url) && !request.url().startsWith('blob:') && !request.url().startsWith('data:')) {
      problems.push(`request outside the folder: ${request.url()}`);
    }
  });
  await page.goto(server.url + query);
  return { page, problems };
}

// The address for these settings, as a person would type it.
export function query(settings) {
  return `?${new URLSearchParams(settings)}`;
}

// What the page says of its run: its state (idle, loading, running, waiting, ended,
// failed), the mode shown, the exit status, the pictures drawn.
export function pageState(page) {
  // A page, or a frame of one.
  return page.evaluate(() => {
    const status = document.getElementById('status');
    const run = window.retropcPage.run;
    return { state: status.dataset.state, text: status.textContent, mode: status.dataset.mode || '',
             status: status.dataset.status, draws: run ? run.draws : 0 };
  });
}

// Waits until `predicate(state)` holds, checking every 50 ms; `what` names it in the error.
export async function waitForState(page, what, predicate, timeout = 120_000) {
  const deadline = Date.now() + timeout;
  let state;
  for (;;) {
    state = await pageState(page);
    if (predicate(state)) return state;
    if (Date.now() > deadline) throw new Error(`waited ${timeout} ms for ${what}; the page: ${JSON.stringify(state)}`);
    await page.waitForTimeout(50);
  }
}

// The canvas's pixels at the mode's own size, RGBA.
export async function canvasPixels(page) {
  const { width, height, base64 } = await page.evaluate(() => {
    const canvas = document.getElementById('monitor');
    const bytes = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
    return { width: canvas.width, height: canvas.height, base64: btoa(text) };
  });
  return { width, height, rgba: new Uint8Array(Buffer.from(base64, 'base64')) };
}

// ---------------------------------------------------------------- pictures

// An indexed PNG as its colour numbers and palette; throws for any other kind.
export async function readIndexedPng(bytes) {
  const { decode } = await import('fast-png');
  const png = decode(bytes);
  if (!png.palette || png.channels !== 1 || png.depth !== 8) {
    throw new Error(`not an 8-bit palette PNG (channels ${png.channels}, depth ${png.depth})`);
  }
  return { width: png.width, height: png.height, indices: png.data, palette: png.palette };
}

// Its pixels as the canvas holds them.
export function indexedToRgba(picture) {
  const rgba = new Uint8Array(picture.indices.length * 4);
  picture.indices.forEach((index, i) => {
    rgba.set([...picture.palette[index], 255], i * 4);
  });
  return rgba;
}

// How many pixels differ between two RGBA pictures of one size.
export function differingPixels(a, b) {
  let count = 0;
  for (let i = 0; i < a.length; i += 4) {
    if (a[i] !== b[i] || a[i + 1] !== b[i + 1] || a[i + 2] !== b[i + 2] || a[i + 3] !== b[i + 3]) count += 1;
  }
  return count;
}

// The native program's snapshot of a headless run with these settings.
export async function nativeSnapshot(program, environment) {
  const { execFile } = await import('node:child_process');
  const folder = await mkdtemp(path.join(tmpdir(), 'retropc-native-'));
  const snapshot = path.join(folder, 'native.png');
  try {
    await new Promise((resolve, reject) => {
      execFile(path.join(nativeFolder, program), [], {
        cwd: nativeFolder,
        env: { ...process.env, RETROPC_DISPLAY: 'headless', RETROPC_SNAPSHOT: snapshot, ...environment },
        timeout: 120_000,
      }, (error) => (error ? reject(error) : resolve()));
    });
    return await readIndexedPng(await readFile(snapshot));
  } finally {
    await rm(folder, { recursive: true, force: true });
  }
}
