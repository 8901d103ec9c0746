// SPDX-License-Identifier: GPL-3.0-or-later
// The browser figures of docs/performance.md, in one run: the site's files
// (as served and gzip-compressed), the time from navigation to the first
// complete menu frame, and the time of a pass in the menu beside the floor,
// a bare SDL program presenting the same canvas in the same page. The two
// pages are loaded in turn, ROUNDS times each, every load in a fresh browser
// context (no cache, no service worker).
//
// Usage: node measure.cjs BUILD-WEB [WIDTHxHEIGHT] [ROUNDS] [SECONDS]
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

// One load: the first frame that shows the whole menu, then every present
// for `seconds` with the program left alone.
async function load(browser, url, W, H, seconds, wantMenu) {
  const context = await browser.createBrowserContext();
  try {
    const page = await context.newPage();
    await page.setViewport({width: W, height: H, deviceScaleFactor: 1});
    await page.evaluateOnNewDocument(`${PROBE}\nwindow.__probe.layout = ${JSON.stringify(layout(W, H))};`);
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
    const passes = times.slice(1).map((t, i) => t - times[i]);
    return {menuAt, passes};
  } finally {
    await context.close();
  }
}

async function main() {
  const [build, size = '1920x1080', roundsArg = '3', secondsArg = '5'] = process.argv.slice(2);
  if (!build) {
    console.error('usage: measure.cjs BUILD-WEB [WIDTHxHEIGHT] [ROUNDS] [SECONDS]');
    process.exit(2);
  }
  const [W, H] = size.split('x').map(Number);
  const rounds = Number(roundsArg);
  const seconds = Number(secondsArg);
  const game = await startServer(path.join(build, 'site'));
  const bare = await startServer(path.join(build, 'bare-site'));
  const browser = await launchChromium(W, H);
  const browserProcess = browser.process();
  const results = {game: [], bare: []};
  try {
    for (let r = 0; r < rounds; r++) {
      results.game.push(await load(browser, game.url, W, H, seconds, true));
      results.bare.push(await load(browser, bare.url, W, H, seconds, false));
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
  // A pass of the game's main loop presents twice (the close button, then
  // the pass's end): its floor is two presents of the bare program.
  console.log(`## ${W} x ${H}, ${rounds} loads of each in turn, ${seconds} s of passes per load\n`);
  const stats = {};
  for (const [name, runs] of Object.entries(results)) {
    const presents = runs.flatMap((r) => r.passes);
    stats[name] = {
      median: 2 * median(presents),
      mean: (2 * presents.reduce((a, b) => a + b, 0)) / presents.length,
      first: runs.map((r) => r.menuAt),
    };
  }
  const g = stats.game;
  const b = stats.bare;
  console.log('| figure | game | floor (bare SDL program) | ratio |\n|---|---:|---:|---:|');
  console.log(`| a pass in the menu (two presents), median | ${g.median.toFixed(2)} ms | ${b.median.toFixed(2)} ms | ` +
              `${(g.median / b.median).toFixed(2)}x |`);
  console.log(`| a pass in the menu (two presents), mean | ${g.mean.toFixed(2)} ms | ${b.mean.toFixed(2)} ms | ` +
              `${(g.mean / b.mean).toFixed(2)}x |`);
  console.log(`| navigation to the first complete menu frame (floor: its first frame), median | ` +
              `${median(g.first).toFixed(0)} ms | ${median(b.first).toFixed(0)} ms | ` +
              `${(median(g.first) / median(b.first)).toFixed(2)}x |`);
  console.log(`\neach load's first complete menu frame: ${g.first.map((t) => t.toFixed(0)).join(', ')} ms; ` +
              `the floor's first frame: ${b.first.map((t) => t.toFixed(0)).join(', ')} ms`);
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
