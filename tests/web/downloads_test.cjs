// SPDX-License-Identifier: GPL-3.0-or-later
// The site's downloads from a server that misbehaves (misbehaving_server.cjs):
// a failed download on a first visit is told in one line, in a visitor's
// words, and a reload once the server is mended plays; a returning visitor
// plays through the same failures from the service worker's copy, which
// keeps only whole files; the loading line counts every byte; and a first
// visit downloads each file once.
//
// Usage: node downloads_test.cjs SITE CASE; CASE is first:FAULT:FILE,
// returning:FAULT:FILE (FAULT 404, 500, drop or truncate), progress or once.
'use strict';

const fs = require('fs');
const path = require('path');
const {Failure, check, sleep, waitUntil, withSession} = require('./session.cjs');
const {MisbehavingServer} = require('./misbehaving_server.cjs');

const DOWNLOAD_FAILED = 'Oxtavel could not download its files. Check the connection and reload the page.';
const PROGRAM = ['oxtavel.js', 'oxtavel.wasm', 'oxtavel.data'];

function faultOf(name) {
  if (name === 'drop') return {drop: 0.5};
  if (name === 'truncate') return {truncate: 0.5};
  return {status: Number(name)};
}

// Every file the site's worker keeps, by its path ('./' is the page).
function siteFiles(site) {
  const script = fs.readFileSync(path.join(site, 'service-worker.js'), 'utf8');
  return [...script.matchAll(/'([^']+)': '[0-9a-f]{64}'/g)].map((m) => m[1]);
}

// The worker has taken over and its cache holds every file of the site.
function workerHoldsSite(s) {
  return waitUntil('the service worker to hold every file', () => s.page.evaluate((files) =>
    navigator.serviceWorker.getRegistration().then(async (r) => {
      if (!(r && r.active && r.active.state === 'activated' && !r.installing && navigator.serviceWorker.controller))
        return false;
      const kept = (await caches.keys()).filter((k) => k.startsWith(`oxtavel ${r.scope} `));
      if (kept.length !== 1) return false;
      const cache = await caches.open(kept[0]);
      return (await Promise.all(files.map((f) => cache.match(new URL(f, r.scope).href)))).every((x) => x);
    }), siteFiles(s.site)), 30000);
}

async function playClassic(s, what) {
  await s.waitView(`the menu ${what}`, 'menu');
  await s.click(s.l.play);
  await s.waitView(`the Classic board ${what}`, 'board3:');
  await s.click(s.l.cells[3][4]);
  await s.waitView(`an x in cell 5 and the computer's reply ${what}`, /^board3:(\d,5|5,\d)$/);
}

const cases = {
  // A first visit with a file failing: within seconds one line in the
  // visitor's words, the detail in the console; it stays; once the server
  // is mended a reload plays.
  async first(s, host, fault, file) {
    host.faults[file] = faultOf(fault);
    const started = Date.now();
    await s.open();
    const line = await waitUntil('a line about the failed download', () => s.closingLine(), 10000);
    const took = Date.now() - started;
    console.log(`after ${took} ms the page shows: ${line}`);
    check(line === DOWNLOAD_FAILED, `with ${file} failing (${fault}) the page shows "${line}"`);
    check(s.consoleErrors.some((e) => e.includes(file)),
          `the console does not name ${file}: ${JSON.stringify(s.consoleErrors)}`);
    await sleep(1000);
    check(await s.closingLine() === DOWNLOAD_FAILED, `the line changed to "${await s.closingLine()}"`);
    host.faults = {};
    await s.page.reload({waitUntil: 'load'});
    await playClassic(s, 'after a reload with the server mended');
  },

  // A returning visitor whose worker holds the site plays through the
  // failure; the worker's copy of the file stays whole.
  async returning(s, host, fault, file) {
    await s.open();
    await s.waitView('the menu on the first visit', 'menu');
    await workerHoldsSite(s);
    host.faults[file] = faultOf(fault);
    const asked = host.requests[file] || 0;
    await s.page.reload({waitUntil: 'load'});
    await playClassic(s, `with ${file} failing (${fault})`);
    check((host.requests[file] || 0) > asked, `the server was not asked for ${file} again`);
    check(await s.closingLine() === null, `the page shows "${await s.closingLine()}"`);
    const size = fs.statSync(path.join(s.site, file)).size;
    const kept = await s.page.evaluate((f) => caches.keys().then(async (keys) => {
      const r = await caches.match(f, {cacheName: keys.find((k) => k.startsWith('oxtavel '))});
      return r ? (await r.arrayBuffer()).byteLength : null;
    }), file);
    check(kept === size, `the worker keeps ${kept} bytes of ${file}, not its ${size}`);
  },

  // From a slow server the line moves up with the bytes that came, all
  // three files' together, and never runs ahead of them.
  async progress(s, host) {
    host.bytesPerSecond = 150000;
    const total = PROGRAM.reduce((sum, f) => sum + fs.statSync(path.join(s.site, f)).size, 0);
    await s.open();
    const samples = [];
    await waitUntil('the menu from a slow server', async () => {
      const shown = await s.page.evaluate(() => {
        const line = document.getElementById('line');
        return line && !line.hidden ? line.textContent : null;
      });
      const sent = PROGRAM.reduce((sum, f) => sum + (host.sent[f] || 0), 0);
      const m = /(\d+) %$/.exec(shown || '');
      if (m) samples.push({shown: Number(m[1]), sent});
      return (await s.look()) === 'menu';
    }, 60000, 50);
    const shown = samples.map((x) => x.shown);
    console.log(`the line showed ${[...new Set(shown)].join(' ')} %`);
    for (const {shown: pct, sent} of samples)
      check(pct <= Math.floor((100 * sent) / total),
            `the line showed ${pct} % when ${sent} of the ${total} bytes had been sent`);
    check(shown.every((p, i) => i === 0 || p >= shown[i - 1]), `the line went back: ${shown.join(' ')}`);
    check(new Set(shown).size >= 5 && shown[0] < 50, `the line did not count up the bytes: ${shown.join(' ')}`);
  },

  // A first visit downloads each file once: the worker's install takes
  // what the page has just downloaded.
  async once(s, host) {
    await s.open();
    await s.waitView('the menu', 'menu');
    await workerHoldsSite(s);
    const files = siteFiles(s.site).map((f) => (f === './' ? 'index.html' : f));
    const counts = [...new Set(files)].map((f) => `${f} ${host.whole[f] || 0}/${host.requests[f] || 0}`);
    console.log(`whole downloads / requests: ${counts.join(', ')}`);
    for (const f of files) check((host.whole[f] || 0) <= 1, `${f} was downloaded ${host.whole[f]} times`);
    for (const f of PROGRAM) check(host.whole[f] === 1, `${f} was downloaded ${host.whole[f] || 0} times`);
  },
};

async function main() {
  const [site, name] = process.argv.slice(2);
  const [kind, fault, file] = (name || '').split(':');
  if (!site || !(kind in cases) || ((kind === 'first' || kind === 'returning') && !file)) {
    console.error('usage: downloads_test.cjs SITE CASE; CASE is first:FAULT:FILE, returning:FAULT:FILE, ' +
                  'progress or once');
    process.exit(2);
  }
  const host = new MisbehavingServer(site);
  await withSession(site, 1280, 720, (s) => cases[kind](s, host, fault, file), 1, {host});
  console.log(`${name}: passed`);
}

main().catch((error) => {
  console.error(error instanceof Failure ? `FAILED: ${error.message}` : error);
  process.exit(1);
});
