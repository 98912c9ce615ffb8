#!/usr/bin/env node
// SPDX-License-Identifier: MIT
// The page in headless Chromium (Debian's, through tests/browser's Playwright): ginger's
// steps a second as a ratio to the native program (target at least 0.25), the frame rate
// while ginger plots at full speed (target at least 50 a second), and the size of the
// page's folder (target at most 2 MB a program). Needs build/bin, build-wasm/web and
// `npm ci` in tests/browser.
import { execFileSync } from 'node:child_process';
import { readdirSync, statSync } from 'node:fs';
import path from 'node:path';

import { launch, missingPrerequisite, nativeFolder, pageFolder, query, serve, waitForState } from '../tests/browser/harness.mjs';

const SHORT = 1_000_000;
const LONG = 41_000_000;
const RUNS = 5;

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const range = (values) => `${Math.min(...values).toFixed(1)}-${Math.max(...values).toFixed(1)}`;
const orbitKeys = (steps) => `v<wait:${steps - 1}>x`;

function nativeSeconds(steps) {
  const start = process.hrtime.bigint();
  execFileSync(path.join(nativeFolder, 'ginger'), [], {
    env: { ...process.env, RETROPC_DISPLAY: 'headless', RETROPC_ADAPTER: 'vga', RETROPC_KEYS: orbitKeys(steps) },
    stdio: 'ignore',
  });
  return Number(process.hrtime.bigint() - start) / 1e9;
}

// From the program's start to its end, as the page clocks them.
async function pageSeconds(page, url, steps) {
  await page.goto(url + query({ program: 'ginger', adapter: 'vga', speed: 'max', keys: orbitKeys(steps) }));
  await waitForState(page, "ginger's end", (state) => state.state === 'ended', 300_000);
  return page.evaluate(() => (window.retropcPage.run.endedAt - window.retropcPage.run.startedAt) / 1000);
}

// Animation frames a second, and of those the frames that showed a new picture, over a
// few seconds of ginger plotting unpaced.
async function frameRate(page, url) {
  await page.goto(url + query({ program: 'ginger', adapter: 'vga', speed: 'max', keys: 'v' }));
  await waitForState(page, 'the orbit', (state) => state.mode === '640x480, 16 colours');
  const figures = await page.evaluate(() => new Promise((resolve) => {
    const run = window.retropcPage.run;
    let frames = 0;
    let newPictures = 0;
    let lastDraws = run.draws;
    const start = performance.now();
    const tick = (now) => {
      frames += 1;
      if (run.draws !== lastDraws) newPictures += 1;
      lastDraws = run.draws;
      if (now - start < 3000) requestAnimationFrame(tick);
      else resolve({ seconds: (now - start) / 1000, frames, newPictures, draws: run.draws });
    };
    requestAnimationFrame(tick);
  }));
  await page.keyboard.press('x');
  await waitForState(page, "ginger's end", (state) => state.state === 'ended');
  return { frames: figures.frames / figures.seconds, shown: figures.newPictures / figures.seconds };
}

function folderSizes() {
  const files = readdirSync(pageFolder).map((name) => [name, statSync(path.join(pageFolder, name)).size]);
  const total = files.reduce((sum, [, size]) => sum + size, 0);
  const shared = files.filter(([name]) => !/^(binomap|trivora|ginger)\./.test(name)).reduce((sum, [, size]) => sum + size, 0);
  const perProgram = Object.fromEntries(['binomap', 'trivora', 'ginger'].map((program) => [
    program, shared + files.filter(([name]) => name.startsWith(`${program}.`)).reduce((sum, [, size]) => sum + size, 0)]));
  return { total, perProgram };
}

const why = await missingPrerequisite();
if (why) {
  console.error(`page_bench: ${why}`);
  process.exit(1);
}
const server = await serve(pageFolder);
const browser = await launch();
try {
  const page = await browser.context.newPage();
  const native = [];
  const chromium = [];
  for (let run = 0; run < RUNS; run += 1) {
    native.push((LONG - SHORT) / (nativeSeconds(LONG) - nativeSeconds(SHORT)) / 1e6);
    chromium.push((LONG - SHORT) / ((await pageSeconds(page, server.url, LONG)) - (await pageSeconds(page, server.url, SHORT))) / 1e6);
  }
  console.log(`native    ${median(native).toFixed(1)} million steps a second (median of ${RUNS}; ${range(native)})`);
  console.log(`chromium  ${median(chromium).toFixed(1)} million steps a second (median of ${RUNS}; ${range(chromium)})`);
  console.log(`ratio     ${(median(chromium) / median(native)).toFixed(2)} (target at least 0.25)`);

  const rates = [];
  for (let run = 0; run < 3; run += 1) rates.push(await frameRate(page, server.url));
  const frames = rates.map((rate) => rate.frames);
  const shown = rates.map((rate) => rate.shown);
  console.log(`frames    ${median(shown).toFixed(1)} a second showed a new picture while ginger plots ` +
              `(of ${median(frames).toFixed(1)} animation frames; 3 runs of 3 s: ${range(shown)}; target at least 50)`);

  const sizes = folderSizes();
  const megabytes = (bytes) => (bytes / 1e6).toFixed(2);
  console.log(`size      ${megabytes(sizes.total)} MB the folder; a program with the page's own files: ` +
              Object.entries(sizes.perProgram).map(([program, bytes]) => `${program} ${megabytes(bytes)} MB`).join(', ') +
              ' (target at most 2 MB a program)');
} finally {
  await browser.close();
  await server.close();
}
