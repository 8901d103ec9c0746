// SPDX-License-Identifier: GPL-3.0-or-later
// The browser figures of docs/performance.md, in one run: the site's files
// (as served and gzip-compressed), the time from navigation to the first
// complete menu frame and the frames a second the canvas gets in the menu
// beside the floor, a bare SDL program presenting the same canvas in the
// same page as fast as SDL lets it, and in the game how long a click on
// Classic takes to show its board and a mark placed by a click and by
// Shift+digit takes to show. The game runs a pass per display frame, so its
// frames a second are the display's, not its cost.
// The two pages are loaded in turn, ROUNDS times each, every load in a fresh
// browser context (no cache, no service worker). SCALE is the device pixel
// ratio: the canvas has WIDTH x HEIGHT times SCALE pixels.
//
// Usage: node measure.cjs BUILD-WEB [WIDTHxHEIGHT[@SCALE]] [ROUNDS] [SECONDS]
'use strict';

const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const {PROBE, endProcess, launchChromium, sleep, startServer, waitUntil} = require('./session.cjs');
const {layout} = require('./layout.cjs');

function median(xs) {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
}

function siteFiles(site) {
  const out = [];
  const walk = (dir) => {
    for (const entry of fs.readdirSync(dir, {withFileTypes: true})) {
      const full = path.join(dir, entry.name);
      if (entry.isDirectory()) walk(full);
      else {
        const bytes = fs.readFileSync(full);
        out.push({file: path.relative(site, full), size: bytes.length, gzip: zlib.gzipSync(bytes, {level: 9}).length});
      }
    }
  };
  walk(site);
  return out.sort((a, b) => b.size - a.size);
}

// When the page saw the last mouse button or digit key go down, on the
// clock of the probe's frame times.
const INPUT_TIMES = `
window.addEventListener('mousedown', (e) => (window.__inputAt = e.timeStamp), true);
window.addEventListener('keydown', (e) => { if (/^Digit/.test(e.code)) window.__inputAt = e.timeStamp; }, true);`;

// From the input that `act` makes to the first frame whose view passes
// `shows`, in ms.
async function answer(page, act, shows) {
  const from = await page.evaluate(() => window.__probe.views.length);
  await act();
  const found = await waitUntil('the answer', () => page.evaluate((i, test) => {
    const v = window.__probe.views.slice(i).find((x) => new RegExp(test).test(x.view));
    return v ? v.t - window.__inputAt : null;
  }, from, shows), 30000);
  return found;
}

// In the game: Classic by a click, a mark by a click on cell 5, the
// computer's reply, then a mark by Shift and the digit of a free cell.
async function answers(page, l, scale) {
  const at = (r) => [(r[0] + r[2] / 2) / scale, (r[1] + r[3] / 2) / scale];
  const board = await answer(page, () => page.mouse.click(...at(l.play)), '^board3:$');
  const click = await answer(page, () => page.mouse.click(...at(l.cells[3][4])), '^board3:5$');
  await waitUntil('the reply', () => page.evaluate(() => /^board3:(\d,5|5,\d)$/.test(window.__probe.look())), 10000);
  const taken = (await page.evaluate(() => window.__probe.look())).split(':')[1].split(',').map(Number);
  const n = [1, 2, 3, 4, 6, 7, 8, 9].find((c) => !taken.includes(c));
  await page.keyboard.down('Shift');
  const key = await answer(page, async () => {
    await page.keyboard.down(`Digit${n}`);
    await sleep(250);
    await page.keyboard.up(`Digit${n}`);
  }, `^board3:.*\\b${n}\\b`);
  await page.keyboard.up('Shift');
  return {board, click, key};
}

// One load: the first frame that shows the whole menu, then every present
// for `seconds` with the program left alone; in the game, the answers.
async function load(browser, url, W, H, scale, seconds, wantMenu) {
  const context = await browser.createBrowserContext();
  try {
    const page = await context.newPage();
    await page.setViewport({width: W, height: H, deviceScaleFactor: scale});
    const l = layout(W * scale, H * scale);
    await page.evaluateOnNewDocument(`${PROBE}\nwindow.__probe.layout = ${JSON.stringify(l)};${INPUT_TIMES}`);
    await page.goto(url, {waitUntil: 'load'});
    const menuAt = await waitUntil('the first frame', () => page.evaluate((menu) => {
      const p = window.__probe;
      const v = menu ? p.views.find((x) => x.view === 'menu') : p.firstFrame;
      return v ? v.t : null;
    }, wantMenu), 60000);
    await sleep(1000);  // past start-up
    await page.evaluate(() => (window.__probe.times = []));
    await sleep(seconds * 1000);
    const times = await page.evaluate(() => window.__probe.times);
    await page.evaluate(() => (window.__probe.times = null));
    const passes = times.slice(1).map((t, i) => t - times[i]);
    const rate = (times.length - 1) / ((times[times.length - 1] - times[0]) / 1000);
    return {menuAt, passes, rate, answers: wantMenu ? await answers(page, l, scale) : null};
  } finally {
    await context.close();
  }
}

async function main() {
  const [build, size = '1920x1080', roundsArg = '3', secondsArg = '5'] = process.argv.slice(2);
  if (!build) {
    console.error('usage: measure.cjs BUILD-WEB [WIDTHxHEIGHT[@SCALE]] [ROUNDS] [SECONDS]');
    process.exit(2);
  }
  const [viewport, scaleArg = '1'] = size.split('@');
  const [W, H] = viewport.split('x').map(Number);
  const scale = Number(scaleArg);
  const rounds = Number(roundsArg);
  const seconds = Number(secondsArg);
  const game = await startServer(path.join(build, 'site'));
  const bare = await startServer(path.join(build, 'bare-site'));
  const browser = await launchChromium(W, H);
  const browserProcess = browser.process();
  const results = {game: [], bare: []};
  try {
    for (let r = 0; r < rounds; r++) {
      results.game.push(await load(browser, game.url, W, H, scale, seconds, true));
      results.bare.push(await load(browser, bare.url, W, H, scale, seconds, false));
    }
  } finally {
    await browser.close().catch(() => {});
    await endProcess(browserProcess, 'SIGKILL');
    await endProcess(game.server);
    await endProcess(bare.server);
  }

  console.log(`## The site (build-web/site/)\n`);
  console.log('| file | bytes | gzip -9 |\n|---|---:|---:|');
  let total = 0;
  let totalGzip = 0;
  for (const f of siteFiles(path.join(build, 'site'))) {
    console.log(`| ${f.file} | ${f.size} | ${f.gzip} |`);
    total += f.size;
    totalGzip += f.gzip;
  }
  console.log(`| all | ${total} | ${totalGzip} |\n`);
  console.log(`## ${W} x ${H} at ${scale}x (a canvas of ${W * scale} x ${H * scale}), ${rounds} loads of each in turn, ` +
              `${seconds} s of passes per load\n`);
  const stats = {};
  for (const [name, runs] of Object.entries(results)) {
    const presents = runs.flatMap((r) => r.passes);
    stats[name] = {
      median: median(presents),
      first: runs.map((r) => r.menuAt),
      rate: median(runs.map((r) => r.rate)),
    };
  }
  const g = stats.game;
  const b = stats.bare;
  console.log('| figure | game | floor (bare SDL program) | ratio |\n|---|---:|---:|---:|');
  console.log(`| from a frame to the next in the menu, median | ${g.median.toFixed(2)} ms | ${b.median.toFixed(2)} ms | ` +
              `${(g.median / b.median).toFixed(2)}x |`);
  console.log(`| navigation to the first complete menu frame (floor: its first frame), median | ` +
              `${median(g.first).toFixed(0)} ms | ${median(b.first).toFixed(0)} ms | ` +
              `${(median(g.first) / median(b.first)).toFixed(2)}x |`);
  console.log(`| frames a second in the menu, median of the loads | ${g.rate.toFixed(1)} | ${b.rate.toFixed(1)} | ` +
              `${(g.rate / b.rate).toFixed(2)}x |`);
  for (const [what, key] of [['a click on Classic to its board', 'board'], ['a click on a cell to its mark', 'click'],
                             ['Shift+digit to its mark', 'key']]) {
    const all = results.game.map((r) => r.answers[key]);
    console.log(`| ${what}, median (each load's) | ${median(all).toFixed(0)} ms (${all.map((t) => t.toFixed(0)).join(', ')}) | | |`);
  }
  console.log(`\neach load's first complete menu frame: ${g.first.map((t) => t.toFixed(0)).join(', ')} ms; ` +
              `the floor's first frame: ${b.first.map((t) => t.toFixed(0)).join(', ')} ms`);
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
