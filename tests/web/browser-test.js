#!/usr/bin/env node
// Plays the web build in the system's Chromium as a phone would: a 360 x 640 viewport at a
// pixel ratio of 3 with touch, the page served from 127.0.0.1. Every tap is a touch on a
// point the game itself reports (Module.query), never a hard-coded one.
//
//   node tests/web/browser-test.js [BUNDLE_DIR]     (default build-web/web)
//
// Prints one line per check and `N passed, N failed` last; the exit code is the verdict.
// VANTREL_CHROMIUM names the browser (default /usr/bin/chromium).
'use strict';
const path = require('path');
const fs = require('fs');
const os = require('os');
const { spawn } = require('child_process');
const puppeteer = require('puppeteer-core');

const root = path.resolve(__dirname, '..', '..');
const bundle = path.resolve(process.argv[2] || path.join(root, 'build-web', 'web'));
const chromium = process.env.VANTREL_CHROMIUM || '/usr/bin/chromium';
const phone = { width: 360, height: 640, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
// Software WebGL is slow, and slower still on a two-core machine: a wait for a state of the
// game is measured in the game's own time (it must come within GAME_SECONDS of play), and
// only a game that draws no frame at all for STALL has hung. Loading the page, before the
// game runs, is waited for by the clock.
const GAME_SECONDS = 40;
const STALL = 60000;
const LOAD = 180000;

let passed = 0, failed = 0;
function check(ok, what, detail) {
  if (ok) passed++;
  else failed++;
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}${!ok && detail !== undefined ? ` (${detail})` : ''}`);
  return ok;
}

// The server on a free port of its own; `sent` counts the bytes of each file it sent.
function serve() {
  return new Promise((resolve, reject) => {
    const server = spawn(process.execPath, [path.join(root, 'scripts', 'serve-web.js'), bundle, '0'],
                         { stdio: ['ignore', 'pipe', 'inherit'], env: { ...process.env, VANTREL_SERVE_LOG: '1' } });
    const sent = {};
    let url = null, rest = '';
    server.on('error', reject);
    server.stdout.on('data', (d) => {
      rest += d.toString();
      const lines = rest.split('\n');
      rest = lines.pop();
      for (const line of lines) {
        if (url === null) {
          url = line.trim();
          resolve({ server, url, sent });
          continue;
        }
        const m = /^sent (\S+) (\d+)$/.exec(line);
        if (m) sent[m[1]] = (sent[m[1]] || 0) + Number(m[2]);
      }
    });
  });
}

async function launch(profile) {
  const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--mute-audio'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return puppeteer.launch({ executablePath: chromium, headless: true, userDataDir: profile, args });
}

// `lines` (when given) collects the page's console lines.
async function openGame(browser, url, errors, lines, fresh) {
  const page = (!fresh && (await browser.pages())[0]) || (await browser.newPage());
  await page.emulate({ viewport: phone, userAgent: 'Mozilla/5.0 (Linux; Android 14; Pixel 8) Mobile' });
  page.on('pageerror', (e) => errors.push(e.message));
  page.on('dialog', (d) => {
    errors.push(`a dialog opened: ${d.message()}`);
    d.dismiss().catch(() => {});
  });
  page.on('console', (m) => {
    if (m.type() === 'error') errors.push(m.text());
    if (lines) lines.push(m.text());
    if (process.env.VANTREL_BROWSER_LOG) console.log(`  console: ${m.text()}`);
  });
  await page.goto(url);
  return page;
}
const mirrored = (page) => page.evaluate(() => {
  for (let i = 0; i < localStorage.length; i++) {
    const k = localStorage.key(i);
    if (k.indexOf('vantrel-save') === 0) return JSON.parse(JSON.parse(localStorage.getItem(k)).text);
  }
  return null;
});
const waitFor = async (test, what) => {
  const start = Date.now();
  while (Date.now() - start < LOAD) {
    if (await test()) return;
    await new Promise((r) => setTimeout(r, 100));
  }
  throw new Error(`${what}: not within ${LOAD / 1000} s`);
};

const query = (page, q) => page.evaluate((q) => Module.query(q), q);
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const firstFrame = (page) => page.waitForFunction(() => window.vantrelMarks && window.vantrelMarks.firstFrame,
                                                  { timeout: LOAD });
async function until(page, q, test, what) {
  let last, began, frame, frameAt = Date.now();
  for (;;) {
    let clock;
    try {
      last = await query(page, q);
      if (test(last)) return last;
      clock = await query(page, 'state');
    } catch (e) {
      last = e.message;  // the module is not ready yet
    }
    if (clock) {
      if (began === undefined) began = clock.time;
      if (clock.frame !== frame) {
        frame = clock.frame;
        frameAt = Date.now();
      }
      if (clock.time - began > GAME_SECONDS)
        throw new Error(`${what}: not within ${GAME_SECONDS} s of play (last answer ${JSON.stringify(last)})`);
    }
    if (Date.now() - frameAt > STALL)
      throw new Error(`${what}: the game drew no frame for ${STALL / 1000} s (last answer ${JSON.stringify(last)})`);
    await sleep(100);
  }
}
// A finger's tap through the browser's own touch input: the start, then the end a tenth of a
// second later, as a finger lifts, each stamped with its moment as a phone's touch screen
// stamps it. The game judges a tap by the events' own times, so it is a tap however many
// frames fall between them (or none), and however late a busy page takes them in.
const FINGER_MS = 100;
async function tap(page, x, y) {
  const cdp = await page.target().createCDPSession();
  const point = [{ x, y, radiusX: 4, radiusY: 4, force: 1, id: 1 }];
  const down = Date.now() / 1000;
  const started = cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: point, timestamp: down });
  await sleep(FINGER_MS);
  await Promise.all([started, cdp.send('Input.dispatchTouchEvent',
                                       { type: 'touchEnd', touchPoints: [], timestamp: down + FINGER_MS / 1000 })]);
  await cdp.detach();
}
// A board cell's place on the page once the camera has come to rest: the same three frames
// later (on a slow machine the camera's moves last many wall seconds).
async function restingCell(page, x, y) {
  const began = (await query(page, 'state')).time;
  let last = await until(page, `cell ${x} ${y}`, (c) => c !== null, `cell ${x} ${y} on the page`);
  for (;;) {
    const at = (await query(page, 'state')).frame;
    const now = await until(page, 'state', (s) => s.frame >= at + 3, 'frames go on');
    const cell = await query(page, `cell ${x} ${y}`);
    if (cell && Math.abs(cell.x - last.x) < 0.5 && Math.abs(cell.y - last.y) < 0.5) return cell;
    if (now.time - began > GAME_SECONDS) throw new Error(`the camera is still moving after ${GAME_SECONDS} s of play`);
    last = cell || last;
  }
}
const widget = (page, name) => until(page, `widget ${name}`, (w) => w.visible, `${name} on screen`);
async function tapWidget(page, name) {
  const w = await widget(page, name);
  await tap(page, w.x, w.y);
}
// The save is copied into IndexedDB after the game writes it; wait until no copy is under way.
const stored = (page) => page.waitForFunction(() => Module.vantrelStorage && !Module.vantrelStorage.busy(),
                                              { timeout: LOAD });
async function hidePage(page) {
  await page.evaluate(() => {
    Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
    Object.defineProperty(document, 'hidden', { value: true, configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  });
}
async function showPage(page) {
  await page.evaluate(() => {
    delete document.visibilityState;
    delete document.hidden;
    document.dispatchEvent(new Event('visibilitychange'));
  });
}
const sandy = (p) => p[0] > p[2] + 20;  // the board's tiles: warm stone
const watery = (p) => p[2] > p[0] + 20; // the water round it: blue

async function main() {
  if (!fs.existsSync(path.join(bundle, 'index.html'))) {
    console.log(`no bundle at ${bundle} (build build-web first)`);
    console.log('0 passed, 1 failed');
    return 1;
  }
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'vantrel-browser-'));
  const { server, url, sent } = await serve();
  let browser;
  const errors = [];
  try {
    browser = await launch(profile);
    // A link may set only what a player or a tester may: the rest is refused on the
    // console, and the game starts as usual (no frozen tab, no prompt, no log in the save).
    const lines = [];
    let page = await openGame(browser, `${url}?arg=--log&arg=/data/gameData.pel&arg=--headless&arg=--script&arg=-`,
                              errors, lines);
    await firstFrame(page);
    check(['--log', '/data/gameData.pel', '--headless', '--script', '-'].every(
              (a) => lines.some((l) => l.indexOf(`may not set "${a}"`) >= 0)),
          'options from the address other than a level are refused on the console', lines.join(' | '));
    // The first visit downloads the bundle once: the service worker's store is filled with
    // the files the page has just loaded.
    await page.waitForFunction(() => navigator.serviceWorker && navigator.serviceWorker.ready &&
                                   caches.keys().then((k) => k.some((n) => /^vantrel-[0-9a-f]+$/.test(n))),
                               { timeout: LOAD });
    await page.waitForFunction(async () => {
      const keys = await caches.keys();
      const store = keys.find((n) => /^vantrel-[0-9a-f]+$/.test(n));
      return store && !keys.includes('vantrel-first-visit') && (await (await caches.open(store)).match('vantrel.wasm'));
    }, { timeout: LOAD, polling: 200 });
    const wasmSize = fs.statSync(path.join(bundle, 'vantrel.wasm')).size;
    const dataSize = fs.statSync(path.join(bundle, 'vantrel.data')).size;
    check(sent['/vantrel.wasm'] === wasmSize && sent['/vantrel.data'] === dataSize,
          'the first visit downloads the module and the content once, the offline copy included',
          `wasm ${sent['/vantrel.wasm']} of ${wasmSize}, data ${sent['/vantrel.data']} of ${dataSize} bytes sent`);
    const canvas = await page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
    check(canvas[0] === 1080 && canvas[1] === 1920, 'the canvas draws at the phone\'s 1080 x 1920 pixels', canvas);

    // The first level: start, then walk to the target by touch.
    await tapWidget(page, 'TapToStartButton');
    let state = await until(page, 'state', (s) => s.canMove, 'input opens after the start tap');
    check(state.level === 0 && Array.isArray(state.target), 'the first level is in play', JSON.stringify(state));
    const start = await restingCell(page, state.character[0], state.character[1]);
    const target = await restingCell(page, state.target[0], state.target[1]);
    // Where the game says the floor is, the board is drawn: warm stone, not the blue water
    // or the clear colour. The character and the markers stand on some tiles, so most, not
    // all, of the tiles' centres must show stone. The middle of the pond shows water.
    const floor = [];
    for (const [x, y] of state.floor) {
      if (x === state.character[0] && y === state.character[1]) continue;
      floor.push(await query(page, `cell ${x} ${y}`));
    }
    const pond = { x: (start.x + target.x) / 2, y: (start.y + target.y) / 2 };
    const pixels = await page.evaluate((pts) => Module.readPixels(pts),
                                       floor.map((p) => [p.x, p.y]).concat([[pond.x, pond.y]]));
    const water = pixels.pop();
    const stone = pixels.filter((p) => sandy(p) && p[3] === 255).length;
    check(floor.length > 0 && stone >= 0.75 * floor.length,
          'tiles are drawn where the game says the floor is', `${stone} of ${floor.length} tile centres show stone`);
    check(watery(water), 'water, not a tile, is drawn in the pond', water);

    // The walk's tap at a slow phone's frame rate: the page's processor slowed down, so that
    // frames come further apart than a finger's tap lasts.
    const throttle = await page.target().createCDPSession();
    await throttle.send('Emulation.setCPUThrottlingRate', { rate: 4 });
    const before = await query(page, 'state'), wallBefore = Date.now();
    await tap(page, target.x, target.y);
    await until(page, 'state', (s) => s.canMove === false, 'the walk starts after the tap');
    const after = await query(page, 'state');
    await throttle.send('Emulation.setCPUThrottlingRate', { rate: 1 });
    await throttle.detach();
    const fps = (after.frame - before.frame) / ((Date.now() - wallBefore) / 1000);
    check(true, `a ${FINGER_MS} ms tap at ${fps.toFixed(1)} frames a second starts the walk`);
    await widget(page, 'NextButton');
    check(true, 'the walk reaches the target and wins the level');
    let saved;

    // The result screen's button starts the next level.
    await tapWidget(page, 'NextButton');
    state = await until(page, 'state', (s) => s.level === 1, 'the next level after Next');
    await widget(page, 'TapToStartButton');
    check(state.level === 1, 'the result screen\'s button starts the next level');

    // The second level won over par: a stop half-way, then the target.
    await tapWidget(page, 'TapToStartButton');
    state = await until(page, 'state', (s) => s.canMove, 'input opens on the second level');
    const halfway = await restingCell(page, state.character[0] + 4, state.character[1]);
    await tap(page, halfway.x, halfway.y);
    await until(page, 'state', (s) => s.canMove === false, 'the walk to half-way starts');
    state = await until(page, 'state', (s) => s.canMove, 'the character stops half-way');
    const boat = await restingCell(page, state.target[0], state.target[1]);
    await tap(page, boat.x, boat.y);
    await tapWidget(page, 'NextButton');
    state = await until(page, 'state', (s) => s.level === 2, 'the third level after Next');
    await widget(page, 'TapToStartButton');
    check(state.level === 2, 'the second level is won in two moves');
    const coins = state.coins;

    // Music off through the settings switch, and the page reloaded at once: the setting is
    // kept. Back closes the settings, and with nothing open stays in the game.
    await tapWidget(page, 'SettingsButton');
    await tapWidget(page, 'MusicSwitch');
    state = await until(page, 'state', (s) => s.music === false, 'music off after its switch');
    check(state.music === false && state.sfx === true, 'the music switch turns the music off, and only that');
    await page.reload();
    await firstFrame(page);
    state = await until(page, 'state', (s) => s.music !== undefined, 'the game after a reload at once');
    check(state.music === false && state.coins === coins, 'a reload at once after a change keeps it',
          JSON.stringify(state));
    await widget(page, 'TapToStartButton');  // the splash and the intro are over
    await tapWidget(page, 'SettingsButton');
    await widget(page, 'MusicSwitch');
    const address = page.url();
    await page.evaluate(() => history.back());
    await until(page, 'widget MusicSwitch', (w) => !w.visible, 'the settings closed by back');
    await page.evaluate(() => history.back());
    await new Promise((r) => setTimeout(r, 500));
    const atFrame = (await query(page, 'state')).frame;
    await until(page, 'state', (s) => s.frame > atFrame, 'frames after a second back');
    check(page.url() === address && (await query(page, 'widget SettingsButton')).visible,
          'back closes the settings, and with nothing open the game stays', page.url());
    saved = JSON.parse((await query(page, 'state')).save);

    // Hidden: the game pauses (no frames) and saves.
    await hidePage(page);
    const hiddenAt = (await query(page, 'state')).frame;
    await new Promise((r) => setTimeout(r, 700));
    state = await query(page, 'state');
    check(state.frame === hiddenAt, 'no frames run while the page is hidden', `${hiddenAt} -> ${state.frame}`);
    saved = state.save ? JSON.parse(state.save) : {};
    check(saved.isMusicOn === false && saved.coins === coins, 'going hidden saved the setting and the coins',
          state.save);
    await stored(page);
    await showPage(page);
    await until(page, 'state', (s) => s.frame > hiddenAt, 'frames again once the page is back');
    check(true, 'the game runs on when the page is back');

    // Reload: the save and the setting are still there.
    await page.reload();
    await firstFrame(page);
    state = await until(page, 'state', (s) => s.save !== undefined && s.level !== undefined, 'the game after reload');
    check(state.music === false && state.coins === coins && state.save === JSON.stringify(saved),
          'after a reload the save and the music setting are kept', JSON.stringify(state));

    // The map as it was: the stages won with their par marks, the next one open and in play,
    // the later ones locked. A tap on a locked stage does nothing; one on a won stage plays it.
    check(state.level === 2, 'after a reload play resumes at the furthest stage', JSON.stringify(state));
    await widget(page, 'TapToStartButton');
    await tapWidget(page, 'MapButton');
    const map = await until(page, 'map', (m) => m && m.open, 'the map open after its button');
    const seen = map.stages.slice(0, 4).map((t) => [t.open, t.won, t.par, t.current, t.stars]);
    const inPlayStars = /^0\/[1-9]/.test(seen[2][4] || '');  // the third level has stars to take
    seen[2][4] = null;
    check(inPlayStars && JSON.stringify(seen) === JSON.stringify([
      [true, true, true, false, null],    // won in par
      [true, true, false, false, null],   // won over par
      [true, false, false, true, null],   // open and in play
      [false, false, false, false, null], // locked
    ]) && map.stages.slice(4).every((t) => !t.open),
          'the map after a reload shows what was won, the stage in play and the locks',
          JSON.stringify(map.stages.slice(0, 4)));
    await tap(page, map.stages[3].x, map.stages[3].y);
    const tappedAt = (await query(page, 'state')).frame;
    await until(page, 'state', (s) => s.frame >= tappedAt + 5, 'frames after the tap on a locked stage');
    check((await query(page, 'map')).open && (await query(page, 'state')).level === 2,
          'a tap on a locked stage leaves the map open');
    // Back closes the map as it closes the settings, and the page stays on the game.
    const mapAddress = page.url();
    await page.evaluate(() => history.back());
    await until(page, 'map', (m) => m && !m.open, 'the map closed by back');
    check(page.url() === mapAddress && (await query(page, 'state')).level === 2 &&
          (await query(page, 'widget MapButton')).visible,
          'back closes the level map and the game stays', page.url());
    await tapWidget(page, 'MapButton');
    const reopened = await until(page, 'map', (m) => m && m.open, 'the map open again after back');
    await tap(page, reopened.stages[0].x, reopened.stages[0].y);
    state = await until(page, 'state', (s) => s.level === 0, 'the first level after its tap on the map');
    await widget(page, 'TapToStartButton');
    check(!(await query(page, 'map')).open, 'a tap on a won stage plays it');

    // A second tab: it says that progress there is not saved and writes nothing; when the
    // first tab closes it takes over, with the save as the first tab left it.
    const other = [];
    const second = await openGame(browser, url, errors, other, true);
    await firstFrame(second);
    await until(second, 'state', (s) => s.music !== undefined, 'the game in a second tab');
    check(other.some((l) => l.indexOf('open in another tab') >= 0), 'a second tab says its progress is not saved',
          other.join(' | '));
    await tapWidget(second, 'TapToStartButton');
    await tapWidget(second, 'SettingsButton');
    await tapWidget(second, 'MusicSwitch');
    await until(second, 'state', (s) => s.music === true, 'music on in the second tab');
    await new Promise((r) => setTimeout(r, 500));
    check((await mirrored(page)).isMusicOn === false && JSON.parse((await query(second, 'state')).save).isMusicOn === false,
          'the second tab writes nothing over the first tab\'s save');
    await page.close();
    page = second;
    await waitFor(() => other.some((l) => l.indexOf('this tab saves from now on') >= 0), 'the second tab taking over');
    state = await until(page, 'state', (s) => s.music === false, 'the save the first tab left, in the second');
    await tapWidget(page, 'MusicSwitch');
    await until(page, 'state', (s) => s.music === true && s.save && JSON.parse(s.save).isMusicOn === true,
                'music on saved by the second tab');
    check((await mirrored(page)).isMusicOn === true && state.coins === coins,
          'once the first tab closes, the second takes over the save and keeps what it changes');
    await tapWidget(page, 'MusicSwitch');
    await until(page, 'state', (s) => s.save && JSON.parse(s.save).isMusicOn === false, 'music off again');
    await tapWidget(page, 'CloseButton');
    await stored(page);

    // A browser restart on the same profile, and then offline: the service worker serves it all.
    await browser.close();
    browser = await launch(profile);
    page = await openGame(browser, url, errors);
    await firstFrame(page);
    state = await until(page, 'state', (s) => s.music !== undefined, 'the game after a browser restart');
    check(state.music === false && state.coins === coins, 'after a browser restart the save is kept',
          JSON.stringify(state));
    await page.waitForFunction(() => navigator.serviceWorker && navigator.serviceWorker.controller,
                               { timeout: LOAD });
    await page.setOfflineMode(true);
    await page.reload();
    await firstFrame(page);
    await widget(page, 'TapToStartButton');
    check(true, 'offline, the page and the game load from the service worker');
    await page.setOfflineMode(false);

    check(errors.length === 0, 'no page errors', errors.join(' | '));
  } catch (e) {
    check(false, 'the browser run', e.message);
  } finally {
    if (browser) await browser.close().catch(() => {});
    server.kill();
    fs.rmSync(profile, { recursive: true, force: true });
  }
  console.log(`${passed} passed, ${failed} failed`);
  return failed === 0 && passed > 0 ? 0 : 1;
}

main().then((code) => process.exit(code), (e) => {
  console.log(`FAIL ${e.message}`);
  console.log(`${passed} passed, ${failed + 1} failed`);
  process.exit(1);
});
