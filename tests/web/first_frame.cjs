// SPDX-License-Identifier: GPL-3.0-or-later
// The first menu frame under Lighthouse's mobile profile, as Lighthouse's
// devtools throttling applies it: a 412 x 823 viewport at 1.75x, 562.5 ms
// of latency a request, 1474.56 kbit/s down, 675 up, the CPU slowed 4x.
// Each load in a fresh browser context (no cache, no service worker); the
// time is from navigation to the frame that first shows the whole menu.
//
// Usage: node first_frame.cjs BUILD-WEB [ROUNDS]
'use strict';

const path = require('path');
const {PROBE, endProcess, launchChromium, startServer, waitUntil} = require('./session.cjs');
const {layout, screenWithin} = require('./layout.cjs');

const W = 412;
const H = 823;
const SCALE = 1.75;

async function load(browser, url) {
  const context = await browser.createBrowserContext();
  try {
    const page = await context.newPage();
    await page.setViewport({width: W, height: H, deviceScaleFactor: SCALE, isMobile: true, hasTouch: true});
    const client = await page.createCDPSession();
    await client.send('Network.enable');
    await client.send('Network.emulateNetworkConditions', {
      offline: false,
      latency: 562.5,
      downloadThroughput: (1474.56 * 1024) / 8,
      uploadThroughput: (675 * 1024) / 8,
    });
    await client.send('Emulation.setCPUThrottlingRate', {rate: 4});
    // The game's screen within the viewport, in device pixels.
    const [sw, sh] = screenWithin(Math.round(W * SCALE), Math.round(H * SCALE));
    await page.evaluateOnNewDocument(`${PROBE}\nwindow.__probe.layout = ${JSON.stringify(layout(sw, sh))};`);
    await page.goto(url, {waitUntil: 'load', timeout: 60000});
    return await waitUntil('the menu', () => page.evaluate(() => {
      const v = window.__probe.views.find((x) => x.view === 'menu');
      return v ? v.t : null;
    }), 60000);
  } finally {
    await context.close();
  }
}

async function main() {
  const [build, roundsArg = '3'] = process.argv.slice(2);
  if (!build) {
    console.error('usage: first_frame.cjs BUILD-WEB [ROUNDS]');
    process.exit(2);
  }
  const site = await startServer(path.join(build, 'site'));
  const browser = await launchChromium(W, H);
  const browserProcess = browser.process();
  const times = [];
  try {
    for (let r = 0; r < Number(roundsArg); r++) times.push(await load(browser, site.url));
  } finally {
    await browser.close().catch(() => {});
    await endProcess(browserProcess, 'SIGKILL');
    await endProcess(site.server);
  }
  const sorted = [...times].sort((a, b) => a - b);
  console.log(`first menu frame under the mobile profile: median ${sorted[(sorted.length - 1) >> 1].toFixed(0)} ms ` +
              `(${times.map((t) => t.toFixed(0)).join(', ')})`);
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
