#!/usr/bin/env node
// SPDX-License-Identifier: MIT
// Takes the README's picture of the page, docs/page.png: ginger plotting on VGA in
// Debian's headless Chromium, the monitor at twice its size. Needs build-wasm/web and
// `npm ci` in tests/browser.
// Usage: node tools/page_screenshot.mjs [FILE.png]
import path from 'node:path';

import { launch, missingPrerequisite, pageFolder, query, root, serve, waitForState } from '../tests/browser/harness.mjs';

const why = await missingPrerequisite();
if (why) {
  console.error(`page_screenshot: ${why}`);
  process.exit(1);
}
const file = process.argv[2] || path.join(root, 'docs/page.png');
const server = await serve(pageFolder);
const browser = await launch({ width: 1320, height: 1062 });
try {
  const page = await browser.context.newPage();
  await page.goto(server.url + query({ program: 'ginger', adapter: 'vga' }));
  await waitForState(page, "ginger's menu", (state) => state.mode === 'text 80x25');
  await page.keyboard.press('v');
  const plotting = await waitForState(page, 'the orbit', (state) => state.mode === '640x480, 16 colours');
  // About two million steps, the picture docs/ginger.png shows.
  await waitForState(page, 'some of the orbit', (state) => state.draws > plotting.draws + 3);
  await page.screenshot({ path: file });
  console.log(`the page's picture written to ${file}`);
} finally {
  await browser.close();
  await server.close();
}
