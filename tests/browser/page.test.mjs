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
