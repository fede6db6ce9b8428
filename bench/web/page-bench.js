#!/usr/bin/env node
// Measures the web build in headless Chromium on this machine (software WebGL: the frame
// times say how heavy a frame is here, not how a phone's GPU does):
//   - page load to the first frame and to TAP TO START, fresh (no cache, no service worker),
//   - every file of the bundle, raw and gzip-compressed,
//   - the frame time of a level at a phone's 360 x 640 viewport at pixel ratio 3.
//   node bench/web/page-bench.js [BUNDLE_DIR] [LEVEL] [QUERY]
// LEVEL defaults to the largest starter level; QUERY (msaa=4&shadow=2048) overrides the
// quality the build ships.
'use strict';
const path = require('path');
const fs = require('fs');
const zlib = require('zlib');
const { spawn } = require('child_process');
const root = path.resolve(__dirname, '..', '..');
const puppeteer = require(path.join(root, 'tests', 'web', 'node_modules', 'puppeteer-core'));

const bundle = path.resolve(process.argv[2] || path.join(root, 'build-web', 'web'));
const level = process.argv[3] || '/content/levels/04-terraces.level';
const extra = process.argv[4] || '';
const phone = { width: 360, height: 640, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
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

    const page = await browser.newPage();
    await page.emulate({ viewport: phone, userAgent: 'Mozilla/5.0 (Linux; Android 14) Mobile' });
    const q = `arg=--level&arg=${encodeURIComponent(level)}` + (extra ? `&${extra}` : '');
    await page.goto(`${url}?${q}`);
    // Past the start-up frames (the level built, its first uploads done).
    await page.waitForFunction(() => window.Module && Module.query && Module.query('state').frame > 30,
                               { timeout: 120000 });
    const a = await page.evaluate(() => [Module.query('state').frame, performance.now()]);
    await new Promise((r) => setTimeout(r, 5000));
    const b = await page.evaluate(() => [Module.query('state').frame, performance.now()]);
    const ms = (b[1] - a[1]) / Math.max(1, b[0] - a[0]);
    console.log(`frame time, ${path.basename(level)} at 360 x 640 x 3 (${extra || 'shipped quality'}): ${ms.toFixed(1)} ms (${(1000 / ms).toFixed(1)} frames a second)`);
  } finally {
    await browser.close();
    server.kill();
  }
}
main().catch((e) => { console.error(e); process.exit(1); });
