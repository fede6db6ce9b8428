#!/usr/bin/env node
// Measures the web build in headless Chromium on this machine (software WebGL: the frame
// times say how heavy a frame is here, not how a phone's GPU does):
//   - page load to the first frame and to TAP TO START, fresh (no cache, no service worker),
//   - every file of the bundle, raw and gzip-compressed,
//   - the frame time of a level at a phone's 390 x 844 viewport at pixel ratio 3, with the
//     render scale the game chooses and with the scene at full size (scale=1),
//   - an undo after 20 moves on the shipped level with the most tiles (the frame in which the
//     level is built afresh and 19 walks are caught up), played by touch.
//   node bench/web/page-bench.js [BUNDLE_DIR] [LEVEL] [QUERY]
// LEVEL defaults to the shipped level with the largest board (columns times rows); QUERY
// (msaa=4&shadow=2048&scale=0.75) overrides the quality the build ships.
'use strict';
const path = require('path');
const fs = require('fs');
const zlib = require('zlib');
const { spawn } = require('child_process');
const root = path.resolve(__dirname, '..', '..');
const puppeteer = require(path.join(root, 'tests', 'web', 'node_modules', 'puppeteer-core'));

const bundle = path.resolve(process.argv[2] || path.join(root, 'build-web', 'web'));
const extra = process.argv[4] || '';
const phone = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

// Columns times rows of a level file's map (the more tiles between two of the same size).
function boardSize(file) {
  const lines = fs.readFileSync(file, 'utf8').split('\n');
  const start = lines.findIndex((l) => l.trim() === 'map');
  if (start < 0) return [0, 0];
  let rows = 0, columns = 0, tiles = 0;
  for (let i = start + 1; i < lines.length && lines[i].trim() !== 'end'; i++) {
    const cells = lines[i].trim().split(/\s+/).filter((c) => c);
    if (!cells.length) continue;
    rows++;
    columns = Math.max(columns, cells.length);
    tiles += cells.filter((c) => c !== '~').length;
  }
  return [rows * columns, tiles];
}
function largestBoard() {
  const dir = path.join(root, 'content', 'levels');
  let best = null, most = [-1, -1];
  for (const name of fs.readdirSync(dir).filter((n) => n.endsWith('.level')).sort()) {
    const size = boardSize(path.join(dir, name));
    if (size[0] > most[0] || (size[0] === most[0] && size[1] > most[1])) { most = size; best = name; }
  }
  return `/content/levels/${best}`;
}
const level = process.argv[3] || largestBoard();
// The shipped level with the most tiles, as the native undo benchmark plays.
function mostTiles() {
  const dir = path.join(root, 'content', 'levels');
  let best = null, most = -1;
  for (const name of fs.readdirSync(dir).filter((n) => n.endsWith('.level')).sort()) {
    const tiles = boardSize(path.join(dir, name))[1];
    if (tiles > most) { most = tiles; best = name; }
  }
  return `/content/levels/${best}`;
}
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
// A finger's tap through the browser's touch input, stamped as a phone's screen stamps it.
async function touch(page, x, y) {
  const cdp = await page.target().createCDPSession();
  const down = Date.now() / 1000;
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y, id: 1 }], timestamp: down });
  await sleep(100);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [], timestamp: down + 0.1 });
  await cdp.detach();
}
// Until the character has stood still with input open for 30 frames.
async function rest(page) {
  let still = 0, last = null;
  for (let i = 0; i < 2000 && still < 30; i++) {
    const s = await page.evaluate(() => Module.query('state'));
    const here = JSON.stringify(s.character);
    still = s.canMove && here === last ? still + 1 : 0;
    last = here;
    await page.waitForFunction((f) => Module.query('state').frame > f, { polling: 'raf' }, s.frame);
  }
}
async function undoAfterTwentyMoves(browser, url) {
  const file = mostTiles();
  const page = await browser.newPage();
  await page.emulate({ viewport: phone, userAgent: 'Mozilla/5.0 (Linux; Android 14) Mobile' });
  await page.goto(`${url}?arg=--level&arg=${encodeURIComponent(file)}`);
  await page.waitForFunction(() => window.Module && Module.query && Module.query('widget TapToStartButton').visible,
                             { timeout: 120000, polling: 100 });
  const start = await page.evaluate(() => Module.query('widget TapToStartButton'));
  await touch(page, start.x, start.y);
  await rest(page);
  const s = await page.evaluate(() => Module.query('state'));
  const a = s.character;
  // From the start to the farthest tile a walk reaches, and back, and so on.
  const far = s.floor.slice().sort((p, q) => Math.hypot(q[0] - a[0], q[1] - a[1]) - Math.hypot(p[0] - a[0], p[1] - a[1]));
  const cell = (c) => page.evaluate((x, y) => Module.query(`cell ${x} ${y}`), c[0], c[1]);
  let b = null;
  for (const c of far) {
    const p = await cell(c);
    if (!p) continue;
    await touch(page, p.x, p.y);
    await rest(page);
    if ((await page.evaluate(() => Module.query('state').moves)) === 1) { b = c; break; }
  }
  if (!b) throw new Error(`${file}: no tile the character walks to`);
  for (let n = 1; n < 20; n++) {
    const p = await cell(n % 2 === 0 ? b : a);
    await touch(page, p.x, p.y);
    await rest(page);
  }
  const moves = await page.evaluate(() => Module.query('state').moves);
  if (moves !== 20) throw new Error(`${file}: ${moves} moves made instead of 20`);
  // Every frame's moment, from a little before the tap on undo to a little after.
  await page.evaluate(() => {
    window.benchFrames = [];
    const mark = (t) => { window.benchFrames.push(t); if (window.benchFrames.length < 400) requestAnimationFrame(mark); };
    requestAnimationFrame(mark);
  });
  await sleep(500);
  const undo = await page.evaluate(() => Module.query('widget UndoButton'));
  await touch(page, undo.x, undo.y);
  await page.waitForFunction(() => Module.query('state').moves === 19, { timeout: 60000, polling: 50 });
  await sleep(1000);
  const frames = await page.evaluate(() => window.benchFrames);
  const gaps = frames.slice(1).map((t, i) => t - frames[i]);
  console.log(`undo after 20 moves, ${path.basename(file)} at ${phone.width} x ${phone.height} x ${phone.deviceScaleFactor}: ` +
              `the longest frame ${Math.max(...gaps).toFixed(0)} ms, the others ${median(gaps).toFixed(1)} ms (median)`);
  await page.close();
}
const median = (xs) => xs.slice().sort((a, b) => a - b)[Math.floor(xs.length / 2)];

function sizes() {
  console.log('file                         raw bytes   gzip -9');
  let raw = 0, gz = 0;
  const walk = (dir) => fs.readdirSync(dir).sort().forEach((name) => {
    const file = path.join(dir, name);
    if (fs.statSync(file).isDirectory()) return walk(file);
    const body = fs.readFileSync(file);
    const z = zlib.gzipSync(body, { level: 9 }).length;
    raw += body.length;
    gz += z;
    console.log(`${path.relative(bundle, file).padEnd(26)} ${String(body.length).padStart(11)} ${String(z).padStart(9)}`);
  });
  walk(bundle);
  console.log(`${'all'.padEnd(26)} ${String(raw).padStart(11)} ${String(gz).padStart(9)}`);
}

async function main() {
  sizes();
  const server = spawn(process.execPath, [path.join(root, 'scripts', 'serve-web.js'), bundle, '0']);
  const url = await new Promise((r) => server.stdout.once('data', (d) => r(d.toString().trim())));
  const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--mute-audio'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: process.env.VANTREL_CHROMIUM || '/usr/bin/chromium',
                                           headless: true, args });
  try {
    const first = [], start = [];
    for (let i = 0; i < 3; i++) {
      const context = await browser.createBrowserContext();
      const page = await context.newPage();
      await page.emulate({ viewport: phone, userAgent: 'Mozilla/5.0 (Linux; Android 14) Mobile' });
      await page.setCacheEnabled(false);
      await page.goto(url + (extra ? `?${extra}` : ''));
      await page.waitForFunction(() => window.vantrelMarks && window.vantrelMarks.firstFrame, { timeout: 120000 });
      await page.waitForFunction(() => Module.query('widget TapToStartButton').visible,
                                 { timeout: 120000, polling: 16 });
      const t = await page.evaluate(() => [window.vantrelMarks.firstFrame, performance.now()]);
      first.push(t[0]);
      start.push(t[1]);
      await context.close();
    }
    console.log(`page load to first frame: ${median(first).toFixed(0)} ms (median of 3: ${first.map((x) => x.toFixed(0)).join(', ')})`);
    console.log(`page load to TAP TO START: ${median(start).toFixed(0)} ms (median of 3: ${start.map((x) => x.toFixed(0)).join(', ')})`);

    // The shipped quality (or QUERY) first, then the same with the scene at full size.
    const runs = [extra, extra.includes('scale=') ? null : [extra, 'scale=1'].filter((x) => x).join('&')];
    for (const quality of runs.filter((x) => x !== null)) {
      const page = await browser.newPage();
      await page.emulate({ viewport: phone, userAgent: 'Mozilla/5.0 (Linux; Android 14) Mobile' });
      const q = `arg=--level&arg=${encodeURIComponent(level)}` + (quality ? `&${quality}` : '');
      await page.goto(`${url}?${q}`);
      // Past the start-up frames (the level built, its first uploads done) and the first
      // judgements of the render scale.
      await page.waitForFunction(() => window.Module && Module.query && Module.query('state').frame > 30,
                                 { timeout: 120000 });
      await new Promise((r) => setTimeout(r, 4000));
      const a = await page.evaluate(() => [Module.query('state').frame, performance.now()]);
      await new Promise((r) => setTimeout(r, 5000));
      const b = await page.evaluate(() => [Module.query('state').frame, performance.now()]);
      const ms = (b[1] - a[1]) / Math.max(1, b[0] - a[0]);
      const scale = await page.evaluate(() => Module.query('state').sceneScale);
      console.log(`frame time, ${path.basename(level)} at ${phone.width} x ${phone.height} x ${phone.deviceScaleFactor} ` +
                  `(${quality || 'shipped quality'}; scene at ${scale}): ${ms.toFixed(1)} ms ` +
                  `(${(1000 / ms).toFixed(1)} frames a second)`);
      await page.close();
    }
    await undoAfterTwentyMoves(browser, url);
  } finally {
    await browser.close();
    server.kill();
  }
}
main().catch((e) => { console.error(e); process.exit(1); });
