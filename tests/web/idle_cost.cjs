// SPDX-License-Identifier: GPL-3.0-or-later
// What the page costs at rest, for docs/performance.md: the cores that all
// of the browser's processes use and the frames a second the canvas gets,
// on the idle menu, with the page seen and with it hidden behind another
// tab, beside the floor: a page that draws a canvas of the same size once
// per animation frame (putImageData of one frame, as the game does). Each
// page is measured in a browser of its own, the two in turn, ROUNDS times.
// CPU time is read from /proc/PID/stat of the browser and every process
// under it.
//
// Usage: node idle_cost.cjs SITE [WIDTHxHEIGHT] [ROUNDS] [SECONDS] [chromium|firefox]
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');
const {PROBE, launchBrowser, sleep, waitUntil} = require('./session.cjs');
const {MisbehavingServer} = require('./misbehaving_server.cjs');
const {layout} = require('./layout.cjs');

const TICKS = 100;  // USER_HZ on Linux

const FLOOR_PAGE = `<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8"><title>floor</title><link rel="stylesheet" href="page.css"></head>
<body><canvas id="canvas"></canvas><script src="floor.js"></script></body></html>`;
const FLOOR_STYLE = 'html, body { margin: 0; overflow: hidden; background: white; } ' +
                    '#canvas { display: block; position: fixed; inset: 0; margin: auto; }';
// The canvas at the viewport's size in device pixels, one white frame put
// on it at every animation frame.
const FLOOR_SCRIPT = `'use strict';
const canvas = document.getElementById('canvas');
const ratio = window.devicePixelRatio || 1;
canvas.width = Math.round(innerWidth * ratio);
canvas.height = Math.round(innerHeight * ratio);
canvas.style.width = innerWidth + 'px';
canvas.style.height = innerHeight + 'px';
const context = canvas.getContext('2d');
const frame = new ImageData(canvas.width, canvas.height);
frame.data.fill(255);
const draw = () => {
  context.putImageData(frame, 0, 0);
  requestAnimationFrame(draw);
};
requestAnimationFrame(draw);`;

function treeOf(root) {
  const parents = new Map();
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      parents.set(Number(entry), {ppid: Number(fields[1]), ticks: Number(fields[11]) + Number(fields[12])});
    } catch (error) {
    }
  }
  const tree = new Map();
  const add = (pid) => {
    tree.set(pid, parents.get(pid).ticks);
    for (const [child, p] of parents) if (p.ppid === pid && !tree.has(child)) add(child);
  };
  if (parents.has(root)) add(root);
  return tree;
}

// Cores used by the browser's processes over `seconds`: the ticks of
// processes that lived through the window, and of those that came meanwhile.
async function cores(root, seconds) {
  const before = treeOf(root);
  const started = Date.now();
  await sleep(seconds * 1000);
  const after = treeOf(root);
  let ticks = 0;
  for (const [pid, t] of after) ticks += t - (before.get(pid) || 0);
  return ticks / TICKS / ((Date.now() - started) / 1000);
}

async function measure(engine, url, W, H, seconds, game) {
  const browser = await launchBrowser(engine, W, H, {defaultViewport: {width: W, height: H}});
  const root = browser.process().pid;
  try {
    const page = await browser.newPage();
    await page.evaluateOnNewDocument(`${PROBE}\nwindow.__probe.layout = ${JSON.stringify(layout(W, H))};`);
    await page.goto(url, {waitUntil: 'load'});
    await waitUntil('the first frames', () => page.evaluate((g) => (g ? window.__probe.look() === 'menu'
                                                                        : window.__probe.frames > 10), game), 60000);
    await sleep(2000);  // past start-up, and the worker's install
    const frames = () => page.evaluate(() => window.__probe.frames);
    const out = {};
    for (const state of ['seen', 'hidden']) {
      let other = null;
      if (state === 'hidden') {
        other = await browser.newPage();
        await other.goto('about:blank');
        await other.bringToFront();
        await waitUntil('the page hidden', () => page.evaluate(() => document.visibilityState === 'hidden'));
        await sleep(1000);
      }
      const [from, started] = [await frames(), Date.now()];
      const used = await cores(root, seconds);
      const rate = ((await frames()) - from) / ((Date.now() - started) / 1000);
      out[state] = {cores: used, fps: rate};
      if (other) {
        await page.bringToFront();
        await other.close();
      }
    }
    return out;
  } finally {
    await browser.close().catch(() => {});
    try {
      process.kill(root, 'SIGKILL');
    } catch (error) {
    }
  }
}

const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};

async function main() {
  const [site, size = '1366x768', roundsArg = '3', secondsArg = '10', engine = 'chromium'] = process.argv.slice(2);
  if (!site) {
    console.error('usage: idle_cost.cjs SITE [WIDTHxHEIGHT] [ROUNDS] [SECONDS] [chromium|firefox]');
    process.exit(2);
  }
  const [W, H] = size.split('x').map(Number);
  const floorDir = fs.mkdtempSync(path.join(os.tmpdir(), 'oxtavel-floor-'));
  fs.writeFileSync(path.join(floorDir, 'index.html'), FLOOR_PAGE);
  fs.writeFileSync(path.join(floorDir, 'page.css'), FLOOR_STYLE);
  fs.writeFileSync(path.join(floorDir, 'floor.js'), FLOOR_SCRIPT);
  const gameHost = new MisbehavingServer(site);
  const floorHost = new MisbehavingServer(floorDir);
  const results = {game: [], floor: []};
  try {
    const [gameUrl, floorUrl] = [await gameHost.listen(), await floorHost.listen()];
    for (let r = 0; r < Number(roundsArg); r++) {
      results.game.push(await measure(engine, gameUrl, W, H, Number(secondsArg), true));
      results.floor.push(await measure(engine, floorUrl, W, H, Number(secondsArg), false));
    }
  } finally {
    await gameHost.close();
    await floorHost.close();
    fs.rmSync(floorDir, {recursive: true, force: true});
  }
  console.log(`${engine}, ${W} x ${H}, the idle menu, ${roundsArg} loads of each in turn, ${secondsArg} s each, ` +
              'medians (each load\'s)\n');
  console.log('| | game | floor (a canvas drawn once per animation frame) |\n|---|---:|---:|');
  const cell = (runs, state, key, digits) =>
    `${median(runs.map((r) => r[state][key])).toFixed(digits)} (${runs.map((r) => r[state][key].toFixed(digits))
      .join(', ')})`;
  for (const [what, state, key, digits] of [['cores, seen', 'seen', 'cores', 2], ['frames a second, seen', 'seen', 'fps', 1],
                                            ['cores, hidden', 'hidden', 'cores', 2],
                                            ['frames a second, hidden', 'hidden', 'fps', 1]])
    console.log(`| ${what} | ${cell(results.game, state, key, digits)} | ${cell(results.floor, state, key, digits)} |`);
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
