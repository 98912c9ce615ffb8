// SPDX-License-Identifier: MIT
// The page for people without a keyboard or a command line: keys tapped on a phone-sized
// touch screen, a run recorded as GIF (read back natively with giflib), a link that replays
// a run to the same picture, and the monitor alone in another site's frame.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';

import { canvasPixels, differingPixels, indexedToRgba, launch, nativeSnapshot, openPage, pageFolder, query, serve,
         waitForState } from './harness.mjs';

let server;

before(async () => {
  server = await serve(pageFolder);
});

after(async () => {
  await server?.close();
});

// Waits until the canvas shows `expected` (an indexed picture), checking every 50 ms.
async function waitForPicture(page, expected, what, timeout = 120_000) {
  const wanted = indexedToRgba(expected);
  const deadline = Date.now() + timeout;
  for (;;) {
    const shown = await canvasPixels(page);
    if (shown.width === expected.width && shown.height === expected.height && differingPixels(shown.rgba, wanted) === 0) return;
    if (Date.now() > deadline) throw new Error(`waited ${timeout} ms for ${what}`);
    await page.waitForTimeout(50);
  }
}

describe('on a phone-sized touch screen', () => {
  let browser;
  before(async () => {
    browser = await launch({ width: 390, height: 844 }, { hasTouch: true, isMobile: true, deviceScaleFactor: 2 });
  });
  after(async () => browser?.close());

  const tapKey = (page, key) => page.tap(`#touch-keys button[data-key="${key}"]`);

  test("binomap's modulus tapped on the keys draws what the native program draws", async () => {
    const expected = await nativeSnapshot('binomap', { RETROPC_KEYS: '7<Enter>' });
    const { page, problems } = await openPage(browser.context, server, query({ program: 'binomap' }));
    assert.equal(await page.isVisible('#touch-keys'), true, 'a touch screen shows the keys');
    await waitForState(page, "binomap's prompt", (s) => s.state === 'waiting' && s.mode === '640x480, 16 colours');
    await tapKey(page, '7');
    await tapKey(page, 'Enter');
    await waitForPicture(page, expected, 'the native picture of modulus 7');
    assert.deepEqual(problems, []);
    await page.close();
  });

  test("ginger's menu is picked and its orbit ended by taps", async () => {
    const { page, problems } = await openPage(browser.context, server, query({ program: 'ginger' }));
    await waitForState(page, "ginger's menu", (s) => s.state === 'waiting' && s.mode === 'text 80x25');
    await tapKey(page, 'v');
    const plotting = await waitForState(page, 'the orbit in VGA mode 12', (s) => s.mode === '640x480, 16 colours');
    await waitForState(page, 'more of the orbit drawn', (s) => s.draws > plotting.draws + 2);
    await page.tap('#touch-keys button[data-key=" "]');
    const ended = await waitForState(page, "ginger's end", (s) => s.state === 'ended');
    assert.equal(ended.status, '0');
    assert.deepEqual(problems, []);
    await page.close();
  });
});

describe('with a keyboard', () => {
  let browser;
  let scratch;
  before(async () => {
    browser = await launch();
    scratch = await mkdtemp(path.join(tmpdir(), 'retropc-reach-'));
  });
  after(async () => {
    await browser?.close();
    await rm(scratch, { recursive: true, force: true });
  });

  test('the keys are shown on request only where there is no touch screen', async () => {
    const { page } = await openPage(browser.context, server);
    assert.equal(await page.isVisible('#touch-keys'), false);
    await page.click('#touch-toggle');
    assert.equal(await page.isVisible('#touch-keys button[data-key="Pause"]'), true);
    await page.close();
  });

  test("Record gives ginger's run as the native recorder makes it: the orbit step by step, as long as the run", async () => {
    const steps = 40_000;
    const settings = { program: 'ginger', speed: '20000', record: '1', keys: `v<wait:${steps}>x` };
    const { page, problems } = await openPage(browser.context, server, query(settings));
    await waitForState(page, "ginger's end", (s) => s.state === 'ended');
    const [gif] = await Promise.all([page.waitForEvent('download'), page.click('#save-gif')]);
    assert.equal(gif.suggestedFilename(), 'ginger.gif');
    const [png] = await Promise.all([page.waitForEvent('download'), page.click('#save')]);
    const gifFile = path.join(scratch, 'ginger.gif');
    const pngFile = path.join(scratch, 'ginger.png');
    await gif.saveAs(gifFile);
    await png.saveAs(pngFile);
    const ranFor = await page.evaluate(() => window.retropcPage.run.endedAt - window.retropcPage.run.startedAt);

    const facts = await recordingFacts(`--ginger=${steps + 10}`, gifFile, pngFile);
    assert.equal(facts.width, '720');
    assert.equal(facts.height, '480');
    assert.equal(facts.last_is_snapshot, 'yes', "the last frame is the canvas's last picture");
    assert.equal(facts.other_frames, '0', 'every frame is the menu or the orbit after some steps');
    const counts = facts.steps.split(',').map(Number);
    assert.ok(counts.length >= 20, `${counts.length} orbit frames in two seconds of a frame each 20 ms`);
    assert.ok(counts.every((count, i) => i === 0 || count > counts[i - 1]), `steps grow: ${facts.steps}`);
    const hundredths = Number(facts.hundredths);
    assert.ok(hundredths >= 195, `${hundredths} hundredths: 40,000 steps at 20,000 a second last two seconds`);
    assert.ok(Math.abs(hundredths * 10 - ranFor) <= 250, `${hundredths} hundredths recorded, the run took ${ranFor} ms`);
    assert.deepEqual(problems, []);
    await page.close();
  });

  test('a copied link opened in a fresh page replays the run to the same picture', async () => {
    const { page, problems } = await openPage(browser.context, server, query({ program: 'ginger', adapter: 'ega', speed: '50000' }));
    await waitForState(page, "ginger's menu", (s) => s.state === 'waiting' && s.mode === 'text 80x25');
    await page.keyboard.press('e');
    const plotting = await waitForState(page, 'the orbit in EGA mode', (s) => s.mode === '640x350, 16 colours');
    await waitForState(page, 'more of the orbit drawn', (s) => s.draws > plotting.draws + 10);
    await page.keyboard.press('x');
    await waitForState(page, "ginger's end", (s) => s.state === 'ended');
    await page.click('#copy-link');
    const link = new URL(page.url());
    assert.deepEqual([link.searchParams.get('program'), link.searchParams.get('adapter'), link.searchParams.get('speed')],
                     ['ginger', 'ega', '50000']);
    assert.match(link.searchParams.get('keys'), /^(<wait:\d+>)?e<wait:\d+>x$/, 'the wait at the menu, e, the wait in the orbit, x');
    const original = await page.evaluate(() => window.retropcPage.run.module.picture());
    const shown = await canvasPixels(page);

    const replay = await openPage(browser.context, server, link.search);
    await waitForState(replay.page, "the replay's end", (s) => s.state === 'ended');
    const replayed = await canvasPixels(replay.page);
    assert.deepEqual([replayed.width, replayed.height], [shown.width, shown.height]);
    assert.equal(differingPixels(replayed.rgba, shown.rgba), 0);
    assert.deepEqual(await replay.page.evaluate(() => window.retropcPage.run.module.picture()), original,
                     'the last picture shown is the same, byte for byte');
    assert.deepEqual([...problems, ...replay.problems], []);
    await replay.page.close();
    await page.close();
  });

  test('embedded in a frame, the monitor shows with one button, which starts the program', async () => {
    const { page, problems } = await openPage(browser.context, server);
    const address = `${server.url}${query({ embed: '1', program: 'ginger', keys: 'v' })}`;
    await page.setContent(`<!DOCTYPE html><p>A class's page</p><iframe src="${address}" width="480" height="360"></iframe>`);
    const frame = await (await page.waitForSelector('iframe')).contentFrame();
    await frame.waitForSelector('#embed-start', { state: 'visible' });
    const controls = await frame.$$eval('button, input, select, textarea, a[href]', (all) =>
      all.filter((element) => element.checkVisibility()).map((element) => element.id || element.tagName));
    assert.deepEqual(controls, ['embed-start']);
    const monitor = await frame.$eval('#monitor', (canvas) => canvas.getBoundingClientRect().toJSON());
    assert.ok(monitor.width > 0 && monitor.width <= 480 && monitor.height <= 360, JSON.stringify(monitor));
    assert.equal((await frame.evaluate(() => window.retropcPage.run)), null, 'nothing runs before the click');

    await frame.click('#embed-start');
    await waitForState(frame, 'the orbit in the frame', (s) => s.mode === '640x480, 16 colours' && s.draws > 2);
    assert.equal(await frame.isVisible('#embed-start'), false);
    assert.deepEqual(problems, []);
    await page.close();
  });
});

// recording_facts (built natively, with giflib) on a recording, as name=value pairs.
async function recordingFacts(...args) {
  const program = process.env.RETROPC_RECORDING_FACTS;
  assert.ok(program, 'RETROPC_RECORDING_FACTS names the native recording_facts');
  const output = await new Promise((resolve, reject) => {
    execFile(program, args, (error, stdout, stderr) => (error ? reject(new Error(`${error.message}${stderr}`)) : resolve(stdout)));
  });
  return Object.fromEntries(output.trim().split(' ').map((pair) => pair.split('=')));
}
