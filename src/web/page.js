// SPDX-License-Identifier: MIT
// The page: settings from the form or the address, one program at a time on the canvas
// (each run a fresh instance of that program's module), its end shown, the picture saved
// as PNG, the run recorded as GIF, full screen, keys to tap on a touch screen, a link that
// replays the run, and the monitor alone for another site's frame (?embed=1). Everything
// it loads is in this folder.
'use strict';

const programs = ['binomap', 'trivora', 'ginger'];
// The address's names for the RETROPC_* settings, which are the values' own.
const settingVariables = { adapter: 'RETROPC_ADAPTER', speed: 'RETROPC_SPEED', keys: 'RETROPC_KEYS' };
// The address's names for the page's own settings: record the run, show the monitor alone.
const pageOptions = ['record', 'embed'];

const form = document.getElementById('settings');
const frame = document.getElementById('frame');
const canvas = document.getElementById('monitor');
const statusLine = document.getElementById('status');
const saveButton = document.getElementById('save');
const fullScreenButton = document.getElementById('full-screen');
const aboutLine = document.getElementById('about');
const saveGifButton = document.getElementById('save-gif');
const copyLinkButton = document.getElementById('copy-link');
const touchKeys = document.getElementById('touch-keys');
const touchToggle = document.getElementById('touch-toggle');
const embedStart = document.getElementById('embed-start');

// The run on the canvas: its program, module, mode and what it wrote to standard error.
let run = null;
const factories = new Map();
let drivers = null;

// ---------------------------------------------------------------- settings

// The settings the address carries, and what in it names none: a name that is no
// setting's own (an object's property names are not settings), an empty one, or a name
// given twice.
function addressSettings() {
  const settings = {};
  const unknown = [];
  for (const [name, value] of new URLSearchParams(location.search)) {
    const known = name === 'program' || Object.hasOwn(settingVariables, name) || pageOptions.includes(name);
    if (!known) unknown.push(`"${name}"`);
    else if (Object.hasOwn(settings, name)) unknown.push(`"${name}" twice`);
    else settings[name] = value;
  }
  return { settings, unknown };
}

function showInForm(settings) {
  for (const [name, value] of Object.entries(settings)) {
    if (name === 'embed') continue;
    const field = form.elements[name];
    if (field.type === 'checkbox') {
      field.checked = value === '1';
      continue;
    }
    if (field.tagName === 'SELECT' && ![...field.options].some((option) => option.value === value)) {
      field.add(new Option(value, value));  // shown as given; the program says what is wrong
    }
    field.value = value;
  }
}

function formSettings() {
  const settings = { program: form.elements.program.value };
  for (const name of Object.keys(settingVariables)) settings[name] = form.elements[name].value.trim();
  settings.record = form.elements.record.checked ? '1' : '';
  return settings;
}

// The address says what runs, so that it can be kept or passed on.
function showInAddress(settings) {
  const query = new URLSearchParams();
  query.set('program', settings.program);
  for (const name of Object.keys(settingVariables)) {
    if (settings[name] !== '') query.set(name, settings[name]);
  }
  if (settings.record === '1') query.set('record', '1');
  history.replaceState(null, '', `?${query}`);
}

// ---------------------------------------------------------------- the page's state

function setState(state, text) {
  statusLine.dataset.state = state;
  statusLine.textContent = text;
}

function describeRun(current) {
  const shown = current.state || current.mode;
  return shown ? `${current.program} - ${shown}` : current.program;
}

// ---------------------------------------------------------------- for a newcomer

// What each program does and the keys it takes, under the form.
const programAbout = {
  binomap: 'binomap draws the binomial triangle reduced by a modulus. Type a number (7), then Enter; ' +
           'any key ends it. At 386 the picture takes about 15 seconds.',
  trivora: 'trivora turns a triangle of points for 10,000 pictures. Type the points per picture (2000), ' +
           'Enter, then c, e, h or v for the adapter; any key ends it. At 386 it turns about ten times a second.',
  ginger: 'ginger plots the gingerbread man orbit. Press c, e, h or v for the adapter; any key ends it. ' +
          'At 386 its colours cycle for about 14 minutes, until the 16,777,216th step.',
};
const paceKeys = ' Ctrl+F11 and Ctrl+F12 step the speed down and up while it runs.';

function showAbout() {
  aboutLine.textContent = (programAbout[form.elements.program.value] ?? '') + paceKeys;
}

// A notice of the platform's (the pace stepped) stands in the status line for a while;
// a state (paused) until it changes.
function sayForAWhile(current, text) {
  if (current.ended) return;
  setState(statusLine.dataset.state, `${describeRun(current)} - ${text}`);
  clearTimeout(current.noticeTimer);
  current.noticeTimer = setTimeout(() => {
    if (!current.ended && run === current) setState(statusLine.dataset.state, describeRun(current));
  }, 2000);
}

function sayState(current, text) {
  if (current.ended) return;
  current.state = text;
  setState(statusLine.dataset.state, describeRun(current));
}

// Ctrl+F11 and Ctrl+F12: the speed box follows the pace the program runs at.
function followPace(name) {
  form.elements.speed.value = name;
}

// Save PNG is offered once there is a picture to save.
function pictureShown(current) {
  current.draws += 1;
  if (run === current) saveButton.disabled = false;
}

// ---------------------------------------------------------------- loading

function loadFactory(program) {
  if (!factories.has(program)) {
    factories.set(program, new Promise((resolve, reject) => {
      const script = document.createElement('script');
      script.src = `${program}.js`;
      script.onload = () => resolve(window[`retropc_${program}`]);
      script.onerror = () => reject(new Error(`${program}.js could not be loaded`));
      document.head.append(script);
    }));
  }
  return factories.get(program);
}

async function loadDrivers() {
  if (!drivers) {
    drivers = Promise.all(driverFiles.map(async (name) => {
      const response = await fetch(name);
      if (!response.ok) throw new Error(`${name} could not be loaded (${response.status})`);
      return [name, new Uint8Array(await response.arrayBuffer())];
    })).then(Object.fromEntries);
  }
  return drivers;
}

// ---------------------------------------------------------------- running

function environmentOf(settings) {
  const environment = {};
  for (const [name, variable] of Object.entries(settingVariables)) {
    if (settings[name] !== '') environment[variable] = settings[name];
  }
  if (settings.record === '1') environment.RETROPC_RECORD = recordingName(settings.program);
  return environment;
}

async function start(settings) {
  if (!programs.includes(settings.program)) {
    setState('failed', `program: unknown program "${settings.program}" (valid: ${programs.join(', ')})`);
    return;
  }
  if (run && !run.ended) await stop(run);
  const current = { program: settings.program, settings, mode: '', errors: [], ended: false, draws: 0, startedAt: 0,
                    endedAt: 0, recording: null };
  current.done = new Promise((resolve) => { current.finish = resolve; });
  run = current;
  window.retropcPage.run = current;
  canvas.classList.remove('ended');
  saveButton.disabled = true;
  saveGifButton.disabled = true;
  hideEmbedStart();
  setState('loading', `Loading ${current.program}…`);
  try {
    const [factory, files] = await Promise.all([loadFactory(current.program), loadDrivers()]);
    if (run !== current) return;
    current.module = await factory({
      canvas,
      fullScreenElement: frame,
      thisProgram: current.program,
      environment: environmentOf(settings),
      files,
      print: (line) => console.log(line),
      printErr: (line) => {
        current.errors.push(line);
        console.warn(line);
      },
      onMode: (label) => {
        current.mode = label;
        statusLine.dataset.mode = label;
        fit();
        if (!current.ended) setState('running', describeRun(current));
      },
      onWaiting: (waiting) => {
        if (!current.ended) setState(waiting ? 'waiting' : 'running', describeRun(current));
      },
      onDraw: () => pictureShown(current),
      onNotice: (text) => sayForAWhile(current, text),
      onStatus: (text) => sayState(current, text),
      onPace: followPace,
      onExit: (status) => ended(current, status),
      onAbort: (what) => failed(current, `${current.program} stopped: ${what}`),
    });
  } catch (error) {
    failed(current, error.message);
    return;
  }
  canvas.focus();
  current.startedAt = performance.now();
  try {
    current.module._retropc_web_run();
  } catch (error) {
    // exit() before the program first handed the thread back ends it here.
    if (error.name !== 'ExitStatus') throw error;
  }
}

function ended(current, status) {
  if (current.ended) return;
  current.ended = true;
  current.status = status;
  current.endedAt = performance.now();
  statusLine.dataset.status = String(status);
  canvas.classList.add('ended');
  keepRecording(current);
  showEmbedStart();
  const said = current.errors.length > 0 ? `\n${current.errors.join('\n')}` : '';
  const how = status === 0 ? '' : ', an error';
  const kept = current.draws > 0 ? ' Its last screen stays.' : '';
  setState('ended', `${current.program} ended (status ${status})${how}.${kept} Start runs it again.${said}`);
  current.finish();
}

function failed(current, message) {
  current.ended = true;
  if (current.draws === 0) saveButton.disabled = true;
  showEmbedStart();
  setState('failed', message);
  console.error(message);
  current.finish();
}

// Ends a run as closing its window would, at its next refresh.
function stop(current) {
  current.module?.stop();
  return current.done;
}

// ---------------------------------------------------------------- the monitor's size

// The largest 4:3 box that fits, counted in device pixels; a whole multiple of the mode's
// width where that loses little of it, so that every pixel is as wide as the next.
function fit() {
  const ratio = window.devicePixelRatio || 1;
  const room = frame.getBoundingClientRect();
  let width = Math.floor(Math.min(room.width * ratio, (room.height * ratio * 4) / 3));
  const whole = Math.floor(width / canvas.width) * canvas.width;
  if (whole >= 0.85 * width) width = whole;
  canvas.style.width = `${width / ratio}px`;
  canvas.style.height = `${(width * 3) / 4 / ratio}px`;
}

// ---------------------------------------------------------------- the buttons

function savePicture() {
  const png = run?.module?.picture();
  if (!png) {
    setState(statusLine.dataset.state, `${statusLine.textContent}\nNothing is shown yet to save.`);
    return;
  }
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([png], { type: 'image/png' }));
  link.download = `${run.program}.png`;
  link.click();
  setTimeout(() => URL.revokeObjectURL(link.href), 0);
  canvas.focus();
}

function toggleFullScreen() {
  const ignore = () => {};
  if (document.fullscreenElement) document.exitFullscreen().catch(ignore);
  else frame.requestFullscreen().catch(ignore);
  canvas.focus();
}

// ---------------------------------------------------------------- the recording

// The program records into its own folder, as RETROPC_RECORD does natively; the file is
// whole once the program has ended, however it ended.
function recordingName(program) {
  return `${program}.gif`;
}

function keepRecording(current) {
  if (current.settings.record !== '1') return;
  current.recording = current.module?.readFile(recordingName(current.program)) ?? null;
  saveGifButton.disabled = !current.recording;
}

function saveRecording() {
  if (!run?.recording) return;
  download(new Blob([run.recording], { type: 'image/gif' }), recordingName(run.program));
  canvas.focus();
}

function download(blob, name) {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(blob);
  link.download = name;
  link.click();
  setTimeout(() => URL.revokeObjectURL(link.href), 0);
}

// ---------------------------------------------------------------- a link to the run

// The run's settings and the keys typed so far, typed ahead after the run's own: opened,
// the link runs the program to the same picture.
function linkToRun() {
  const settings = run ? run.settings : formSettings();
  const query = new URLSearchParams({ program: settings.program });
  if (settings.adapter !== '') query.set('adapter', settings.adapter);
  if (settings.speed !== '') query.set('speed', settings.speed);
  const keys = settings.keys + (run?.module?.typedKeys() ?? '');
  if (keys !== '') query.set('keys', keys);
  return `${location.origin}${location.pathname}?${query}`;
}

function copyLink() {
  const link = linkToRun();
  history.replaceState(null, '', link);
  window.retropcPage.link = link;
  // The clipboard may be refused (no permission, no secure context): the address has it.
  navigator.clipboard?.writeText(link).catch(() => {});
  canvas.focus();
}

// ---------------------------------------------------------------- keys to tap

// A tap types its key as the keyboard does: a keydown on the canvas, which the program's
// display takes as it takes any other.
function typeKey(key) {
  for (const type of ['keydown', 'keyup']) {
    canvas.dispatchEvent(new KeyboardEvent(type, { key, bubbles: true, cancelable: true }));
  }
}

function showTouchKeys(shown) {
  touchKeys.hidden = !shown;
  touchToggle.setAttribute('aria-pressed', String(shown));
  fit();
}

function setUpTouchKeys(embedded) {
  // The canvas keeps the focus, and a quick second tap is a key, not a zoom.
  touchKeys.addEventListener('pointerdown', (event) => event.preventDefault());
  touchKeys.addEventListener('click', (event) => {
    const button = event.target.closest('button[data-key]');
    if (button) typeKey(button.dataset.key);
  });
  touchToggle.addEventListener('click', () => showTouchKeys(touchKeys.hidden));
  const touchScreen = window.matchMedia('(pointer: coarse)').matches || navigator.maxTouchPoints > 0;
  if (touchScreen && !embedded) showTouchKeys(true);
}

// ---------------------------------------------------------------- embedded

// ?embed=1: for another site's <iframe>, the monitor alone, filling the frame, and one
// button that runs the address's settings (again, after an end).
function setUpEmbedded(settings) {
  document.body.classList.add('embedded');
  embedStart.textContent = `Start ${programs.includes(settings.program) ? settings.program : 'binomap'}`;
  embedStart.addEventListener('click', () => start(formSettings()));
  showEmbedStart();
}

function showEmbedStart() {
  if (document.body.classList.contains('embedded')) embedStart.hidden = false;
}

function hideEmbedStart() {
  embedStart.hidden = true;
}

// ---------------------------------------------------------------- the page

window.retropcPage = { run: null, link: '' };

form.addEventListener('submit', (event) => {
  event.preventDefault();
  const settings = formSettings();
  showInAddress(settings);
  start(settings);
});
saveButton.addEventListener('click', savePicture);
form.elements.program.addEventListener('change', showAbout);
saveGifButton.addEventListener('click', saveRecording);
copyLinkButton.addEventListener('click', copyLink);
fullScreenButton.addEventListener('click', toggleFullScreen);
new ResizeObserver(fit).observe(frame);
// The page keeps the keyboard for the program: a click anywhere but the settings gives
// the canvas the focus back.
document.addEventListener('click', (event) => {
  if (!form.contains(event.target)) canvas.focus();
});

fit();
showAbout();
{
  const { settings, unknown } = addressSettings();
  if (unknown.length > 0) {
    setState('failed', `The address names no setting ${unknown.join(', ')} ` +
                       `(known: program, ${Object.keys(settingVariables).join(', ')}).`);
  } else {
    showInForm(settings);
    showAbout();
    const embedded = settings.embed === '1';
    setUpTouchKeys(embedded);
    if (embedded) {
      setUpEmbedded(settings);
    } else if (Object.keys(settings).length > 0) {
      // An address that carries settings runs them at once.
      start(formSettings());
    }
  }
}
