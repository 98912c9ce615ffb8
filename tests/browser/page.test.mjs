// SPDX-License-Identifier: MIT
// The page in headless Chromium: it loads clean, runs a program from its address exactly
// as the native program draws it, takes keys typed on the page, saves the picture as the
// indexed PNG it shows, and starts another program after one has ended.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';

import { canvasPixels, differingPixels, indexedToRgba, launch, nativeSnapshot, openPage, pageFolder, pageState, query,
         readIndexedPng, serve, waitForState } from './harness.mjs';

let server;
let browser;

before(async () => {
  server = await serve(pageFolder);
  browser = await launch();
});

after(async () => {
  await browser?.close();
  await server?.close();
});

const waitingInGraphics = (mode) => (state) => state.state === 'waiting' && state.mode === mode;

test('the page loads with nothing from outside its folder and no console error', async () => {
  const { page, problems } = await openPage(browser.context, server);
  await page.waitForLoadState('networkidle');
  const state = await waitForState(page, 'the idle page', (s) => s.state === 'idle');
  assert.match(state.text, /Start/);
  assert.deepEqual(problems, []);
  await page.close();
});

test('binomap from the address draws what the native program draws for the same keys', async () => {
  const keys = '7<Enter>';
  const expected = await nativeSnapshot('binomap', { RETROPC_KEYS: keys });
  const { page, problems } = await openPage(browser.context, server, query({ program: 'binomap', keys }));
  // After its picture binomap waits for a key, which only the page can still type.
  await waitForState(page, 'binomap waiting after its picture', waitingInGraphics('640x480, 16 colours'));
  const shown = await canvasPixels(page);
  assert.deepEqual([shown.width, shown.height], [expected.width, expected.height]);
  assert.ok(expected.indices.some((index) => index !== 0), 'the native picture is not blank');
  assert.equal(differingPixels(shown.rgba, indexedToRgba(expected)), 0);
  assert.deepEqual(problems, []);
  await page.close();
});

test("keys typed on the page reach ginger's menu and end its orbit", async () => {
  const { page, problems } = await openPage(browser.context, server, query({ program: 'ginger' }));
  await waitForState(page, "ginger's menu in text mode", (s) => s.state !== 'loading' && s.mode === 'text 80x25');
  await page.keyboard.press('v');
  const plotting = await waitForState(page, 'the orbit in VGA mode 12', (s) => s.mode === '640x480, 16 colours');
  await waitForState(page, 'more of the orbit drawn', (s) => s.draws > plotting.draws + 2);
  assert.equal((await pageState(page)).state, 'running', 'ginger plots until a key comes');
  await page.keyboard.press('x');
  const ended = await waitForState(page, "ginger's end", (s) => s.state === 'ended');
  assert.equal(ended.status, '0');
  assert.match(ended.text, /ginger ended \(status 0\)/);
  assert.deepEqual(problems, []);
  await page.close();
});

test('Save PNG gives the picture on the canvas as an indexed PNG, the native snapshot pixel for pixel', async () => {
  const keys = '5<Enter>';
  const expected = await nativeSnapshot('binomap', { RETROPC_KEYS: keys });
  const { page, problems } = await openPage(browser.context, server, query({ program: 'binomap', keys }));
  await waitForState(page, 'binomap waiting after its picture', waitingInGraphics('640x480, 16 colours'));
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#save')]);
  assert.equal(download.suggestedFilename(), 'binomap.png');
  const saved = await readIndexedPng(await readFile(await download.path()));
  const shown = await canvasPixels(page);
  assert.deepEqual([saved.width, saved.height], [shown.width, shown.height]);
  assert.equal(differingPixels(indexedToRgba(saved), shown.rgba), 0);
  assert.deepEqual(saved.palette, expected.palette);
  assert.deepEqual(Buffer.from(saved.indices), Buffer.from(expected.indices));
  assert.deepEqual(problems, []);
  await page.close();
});

test('another program starts from the form after the first has ended, without a reload', async () => {
  const { page, problems } = await openPage(browser.context, server, query({ program: 'ginger', keys: 'v<wait:20000>x' }));
  await waitForState(page, "ginger's end", (s) => s.state === 'ended');
  const loaded = await page.evaluate(() => performance.timeOrigin);

  const keys = '3<Enter>';
  const expected = await nativeSnapshot('binomap', { RETROPC_KEYS: keys });
  await page.selectOption('select[name=program]', 'binomap');
  await page.fill('input[name=keys]', keys);
  await page.click('#start');
  await waitForState(page, 'binomap waiting after its picture', waitingInGraphics('640x480, 16 colours'));
  assert.equal(await page.evaluate(() => performance.timeOrigin), loaded, 'the page was not loaded again');
  assert.equal(new URL(page.url()).searchParams.get('program'), 'binomap', 'the address says what runs');
  const shown = await canvasPixels(page);
  assert.equal(differingPixels(shown.rgba, indexedToRgba(expected)), 0);
  assert.deepEqual(problems, []);
  await page.close();
});

// Names an address may carry that are no setting: an object's own property names, the
// prototype, an empty name, a setting named twice. Each is said; no program starts.
const junkAddresses = [
  { address: '?toString=1', said: '"toString"' },
  { address: '?constructor=x', said: '"constructor"' },
  { address: '?__proto__=x', said: '"__proto__"' },
  { address: '?program=binomap&hasOwnProperty=1', said: '"hasOwnProperty"' },
  { address: '?=binomap', said: '""' },
  { address: '?program=binomap&program=ginger', said: '"program" twice' },
  { address: '?program=ginger&keys=v&keys=x', said: '"keys" twice' },
];

test('an address naming no setting is reported and starts nothing', async () => {
  for (const { address, said } of junkAddresses) {
    const { page, problems } = await openPage(browser.context, server, address);
    // The address is read as the page's script runs, before the load ends.
    const state = await pageState(page);
    assert.equal(state.state, 'failed', address);
    assert.ok(state.text.includes(`names no setting ${said}`), `${address}: ${state.text}`);
    assert.equal(await page.evaluate(() => window.retropcPage.run), null, `${address} started a program`);
    assert.deepEqual(problems, [], address);
    await page.close();
  }
});
// Lit pixels of the canvas in a box, counted on the RGBA picture.
function litIn(shown, left, top, width, height) {
  let lit = 0;
  for (let y = top; y < top + height; y += 1) {
    for (let x = left; x < left + width; x += 1) {
      const at = (y * shown.width + x) * 4;
      if (shown.rgba[at] + shown.rgba[at + 1] + shown.rgba[at + 2] > 0) lit += 1;
    }
  }
  return lit;
}

test("digits typed on the page stand under binomap's prompt", async () => {
  const { page, problems } = await openPage(browser.context, server, query({ program: 'binomap' }));
  await waitForState(page, "binomap's prompt", waitingInGraphics('640x480, 16 colours'));
  // 8x16 cells: the prompt on the first row, the echo of what is typed on the second.
  const before = await canvasPixels(page);
  assert.ok(litIn(before, 0, 0, 112, 16) > 100, 'the prompt stands on the first row');
  assert.equal(litIn(before, 0, 16, 640, 16), 0, 'nothing on the second row yet');
  await page.keyboard.type('17');
  await waitForState(page, 'the echo drawn', (s) => s.draws > 0);
  let shown;
  for (let tries = 0; tries < 600; tries += 1) {
    shown = await canvasPixels(page);
    if (litIn(shown, 8, 16, 8, 16) > 10) break;
    await page.waitForTimeout(50);
  }
  assert.ok(litIn(shown, 0, 16, 8, 16) > 10, 'the first digit is shown');
  assert.ok(litIn(shown, 8, 16, 8, 16) > 10, 'the second digit is shown');
  assert.equal(litIn(shown, 16, 16, 624, 16), 0, 'two cells, no more');
  assert.deepEqual(problems, []);
  await page.close();
});

test('a run that ends keeps its last picture on the canvas and says how it ended', async () => {
  const cases = [
    // Ended by itself after its last picture.
    { program: 'trivora', keys: '5<Enter>v' },
    // Ended by a key after its picture, through a return to an empty text screen.
    { program: 'binomap', keys: '7<Enter><wait:20000>x' },
  ];
  for (const c of cases) {
    const expected = await nativeSnapshot(c.program, { RETROPC_KEYS: c.keys });
    const { page, problems } = await openPage(browser.context, server, query({ ...c, speed: 'max' }));
    const ended = await waitForState(page, `${c.program}'s end`, (s) => s.state === 'ended');
    assert.match(ended.text, new RegExp(`${c.program} ended \\(status 0\\)\\. Its last screen stays\\.`));
    const shown = await canvasPixels(page);
    assert.deepEqual([shown.width, shown.height], [expected.width, expected.height], c.program);
    assert.equal(differingPixels(shown.rgba, indexedToRgba(expected)), 0, c.program);
    assert.equal(await page.isDisabled('#save'), false, 'a picture to save');
    assert.deepEqual(problems, []);
    await page.close();
  }
});

test('Ctrl+F12 and Ctrl+F11 step the pace, the speed box following; a failed start offers no PNG', async () => {
  const { page, problems } = await openPage(browser.context, server, query({ program: 'ginger', keys: 'v' }));
  await waitForState(page, 'the orbit', (s) => s.mode === '640x480, 16 colours');
  assert.equal(await page.inputValue('input[name=speed]'), '386', 'the default pace');
  await page.keyboard.press('Control+F12');
  await waitForState(page, 'the pace said', (s) => s.text.includes('pace 486'));
  assert.equal(await page.inputValue('input[name=speed]'), '486');
  await page.keyboard.press('Control+F11');
  await page.keyboard.press('Control+F11');
  await waitForState(page, 'the pace said', (s) => s.text.includes('pace at'));
  assert.equal(await page.inputValue('input[name=speed]'), 'at');
  assert.equal((await pageState(page)).state, 'running', 'the pace keys never reach ginger');
  await page.close();

  const failed = await openPage(browser.context, server, query({ program: 'ginger', speed: 'fast' }));
  const end = await waitForState(failed.page, 'the bad speed refused', (s) => s.state === 'ended');
  assert.match(end.text, /RETROPC_SPEED/);
  assert.equal(await failed.page.isDisabled('#save'), true, 'nothing to save');
  assert.deepEqual(problems, []);
  await failed.page.close();
});
