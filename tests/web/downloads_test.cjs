// SPDX-License-Identifier: GPL-3.0-or-later
// The site's downloads from a server that misbehaves (misbehaving_server.cjs):
// a failed or stalled download on a first visit, the page's own script or
// style included, is told in one line, in a visitor's words, and a reload
// once the server is mended plays; a returning visitor plays through the
// same failures from the service worker's copy, which keeps only whole
// files, and through a page address that fails or hangs, a slow line, and
// a new build on a slow line; the loading line counts every byte; and each
// file is downloaded once.
//
// Usage: node downloads_test.cjs SITE CASE [firefox]; CASE is
// first:FAULT:FILE, returning:FAULT:FILE (FAULT 404, 500, drop, truncate,
// stall, stall1000, hang or plain), slow:same, slow:rebuilt, progress,
// once, once:novalidators or once:nostore.
'use strict';

const crypto = require('crypto');
const fs = require('fs');
const os = require('os');
const path = require('path');
const {Failure, check, sleep, waitUntil, withSession} = require('./session.cjs');
const {MisbehavingServer} = require('./misbehaving_server.cjs');
const {buildShown, copyOf, rebuild} = require('./rebuild.cjs');

const DOWNLOAD_FAILED = 'Oxtavel could not download its files. Check the connection and reload the page.';
const PROGRAM = ['oxtavel.js', 'oxtavel.wasm', 'oxtavel.data'];
// Longer than the page's watch for a stalled download.
const STALL_WAIT_MS = 30000;
// Slow enough that the WebAssembly takes longer to come than that watch.
const SLOW_RATE = 40000;

const FAULTS = {
  drop: {drop: 0.5},                // the connection closed after half the bytes
  truncate: {truncate: 0.5},        // half the file sent as a whole one
  stall: {stall: 0},                // the headers, then nothing
  stall1000: {stall: 1000},         // the headers and 1000 bytes, then nothing
  hang: {hang: true},               // no answer at all
  plain: {type: 'text/plain', headers: {'X-Content-Type-Options': 'nosniff'}},
};
const faultOf = (name) => FAULTS[name] || {status: Number(name)};
const stalls = (name) => ['stall', 'stall1000', 'hang'].includes(name);

// The WebAssembly of the site in dir changed as a new build's would (a
// custom section added), its size and digest with it: a file of the new
// build unlike the last one's.
function changeWasm(dir) {
  const sha256 = (bytes) => crypto.createHash('sha256').update(bytes).digest('hex');
  const [wasm, page, worker] = ['oxtavel.wasm', 'index.html', 'service-worker.js'].map((f) => path.join(dir, f));
  const before = {wasm: fs.readFileSync(wasm), page: fs.readFileSync(page)};
  // Section 0 of 7 bytes: a name of 5 ("build"), then its content.
  fs.appendFileSync(wasm, Buffer.from([0, 7, 5, ...Buffer.from('build'), 2]));
  const size = fs.statSync(wasm).size;
  fs.writeFileSync(page, before.page.toString().replace(`oxtavel.wasm ${before.wasm.length}`, `oxtavel.wasm ${size}`));
  fs.writeFileSync(worker, fs.readFileSync(worker, 'utf8').replace(sha256(before.wasm), sha256(fs.readFileSync(wasm)))
    .replace(sha256(before.page), sha256(fs.readFileSync(page))));
}

// The one line the page shows (its own, whatever shows it), or null.
const shownLine = (s) => s.page.evaluate(() => {
  const shown = [...document.querySelectorAll('.line')].filter((l) => l.offsetParent !== null &&
    getComputedStyle(l).visibility === 'visible' && l.textContent);
  return shown.length === 1 ? shown[0].textContent : null;
});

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

async function playClassic(s, what, timeout) {
  await s.waitView(`the menu ${what}`, 'menu', timeout);
  await s.click(s.l.play);
  await s.waitView(`the Classic board ${what}`, 'board3:');
  await s.click(s.l.cells[3][4]);
  await s.waitView(`an x in cell 5 and the computer's reply ${what}`, /^board3:(\d,5|5,\d)$/);
}

const cases = {
  // A first visit with a file failing or stalling: within seconds (or
  // once the stall is told) one line in the visitor's words, the detail in
  // the console; it stays; once the server is mended a reload plays.
  async first(s, host, fault, file) {
    host.faults[file] = faultOf(fault);
    const started = Date.now();
    await s.open();
    const line = await waitUntil('a line about the failed download', async () => {
      const shown = await shownLine(s);
      return shown && !shown.startsWith('Loading Oxtavel') && shown;
    }, stalls(fault) || file === 'page.js' ? STALL_WAIT_MS : 10000);
    const took = Date.now() - started;
    console.log(`after ${took} ms the page shows: ${line}`);
    check(line === DOWNLOAD_FAILED, `with ${file} failing (${fault}) the page shows "${line}"`);
    if (file !== 'page.js')
      check(s.consoleErrors.some((e) => e.includes(file)),
            `the console does not name ${file}: ${JSON.stringify(s.consoleErrors)}`);
    await sleep(1000);
    check(await shownLine(s) === DOWNLOAD_FAILED, `the line changed to "${await shownLine(s)}"`);
    const scrolled = await s.page.evaluate(() => [scrollX, scrollY, document.scrollingElement.scrollTop]);
    check(scrolled.every((x) => x === 0), `the page scrolled: ${scrolled}`);
    // Firefox reports a style refused for its type as the page's error.
    s.pageErrors = s.pageErrors.filter((e) => !(fault === 'plain' && e.includes(file)));
    host.faults = {};
    await s.page.reload({waitUntil: 'load'});
    await playClassic(s, 'after a reload with the server mended');
  },

  // A returning visitor whose worker holds the site plays through the
  // failure, the page's own address included, in the kept copy's layout;
  // the worker's copy of the file stays whole, and none of the game's
  // files is downloaded again.
  async returning(s, host, fault, file) {
    await s.open();
    await s.waitView('the menu on the first visit', 'menu');
    await workerHoldsSite(s);
    host.faults[file] = faultOf(fault);
    const whole = PROGRAM.map((f) => host.whole[f] || 0);
    try {
      await s.page.reload({waitUntil: 'load', timeout: STALL_WAIT_MS});
    } catch (error) {
      throw new Failure(`with ${file} failing (${fault}) the page did not load: ${error.message}`);
    }
    await playClassic(s, `with ${file} failing (${fault})`, STALL_WAIT_MS);
    check(await s.closingLine() === null, `the page shows "${await s.closingLine()}"`);
    const box = await s.page.evaluate(() => getComputedStyle(document.getElementById('canvas')).position);
    check(box === 'fixed', `the canvas is laid out without the page's style: position ${box}`);
    const again = PROGRAM.filter((f, i) => (host.whole[f] || 0) > whole[i]);
    check(again.length === 0, `a returning visitor downloaded ${again.join(', ')} again`);
    if (file === 'index.html' || !fs.existsSync(path.join(s.site, file))) return;
    const size = fs.statSync(path.join(s.site, file)).size;
    const kept = await s.page.evaluate((f) => caches.keys().then(async (keys) => {
      const r = await caches.match(f, {cacheName: keys.find((k) => k.startsWith('oxtavel '))});
      return r ? (await r.arrayBuffer()).byteLength : null;
    }), file);
    check(kept === size, `the worker keeps ${kept} bytes of ${file}, not its ${size}`);
  },

  // A slow line: a returning visitor on a host without validators plays
  // from the kept copy, downloading none of the game's files again; after
  // a new build, the new build comes as a first visit's would, its line
  // counting up, and plays.
  async slow(s, host, which) {
    const started = Date.now();
    await s.open();
    await s.waitView('the menu on the first visit', 'menu');
    await workerHoldsSite(s);
    if (which === 'rebuilt') {
      changeWasm(s.site);
      rebuild(s.site, 2);
    } else {
      host.validators = false;
    }
    host.bytesPerSecond = SLOW_RATE;
    const whole = PROGRAM.map((f) => host.whole[f] || 0);
    await s.page.reload({waitUntil: 'load', timeout: 60000});
    await playClassic(s, `on a slow line (${which})`, 90000);
    console.log(`played after ${Date.now() - started} ms`);
    check(await s.closingLine() === null, `the page shows "${await s.closingLine()}"`);
    const again = PROGRAM.filter((f, i) => (host.whole[f] || 0) > whole[i]);
    if (which === 'rebuilt') {
      const shown = await buildShown(s);
      check(shown === '2', `after a new build the page is ${shown} build, not the second`);
      // Its worker installs from what the page downloaded.
      await workerHoldsSite(s);
      const times = PROGRAM.map((f, i) => (host.whole[f] || 0) - whole[i]);
      check(times.join() === '0,1,0', `the new build downloaded ${PROGRAM} ${times} times`);
    } else {
      check(again.length === 0, `a returning visitor downloaded ${again.join(', ')} again`);
    }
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

  // Each file is downloaded once: on a first visit the worker's install
  // takes what the page has just downloaded, and a later visit of the same
  // build downloads none of the page's and game's files again; on a host
  // that sends no validators too, and on one that forbids keeping files
  // (there the page's small files come twice, the game's once).
  async once(s, host, how) {
    if (how === 'novalidators') host.validators = false;
    if (how === 'nostore') host.headers['Cache-Control'] = 'no-store';
    await s.open();
    await s.waitView('the menu', 'menu');
    await workerHoldsSite(s);
    const files = [...new Set(siteFiles(s.site).map((f) => (f === './' ? 'index.html' : f)))];
    const counts = () => files.map((f) => `${f} ${host.whole[f] || 0}/${host.requests[f] || 0}`).join(', ');
    console.log(`whole downloads / requests: ${counts()}`);
    // Chromium itself asks for the page's icon twice.
    const allowed = (f) => 1 + (f === 'icons/oxtavel-192.png') + (how === 'nostore' && !PROGRAM.includes(f));
    for (const f of files) check((host.whole[f] || 0) <= allowed(f), `${f} was downloaded ${host.whole[f]} times`);
    for (const f of PROGRAM) check(host.whole[f] === 1, `${f} was downloaded ${host.whole[f] || 0} times`);
    const before = Object.fromEntries(files.map((f) => [f, host.whole[f] || 0]));
    await s.page.reload({waitUntil: 'load'});
    await playClassic(s, 'on a later visit');
    console.log(`after a later visit: ${counts()}`);
    const again = files.filter((f) => !['index.html', 'service-worker.js'].includes(f) && host.whole[f] > before[f]);
    check(again.length === 0, `a later visit downloaded ${again.join(', ')} again`);
  },
};

async function main() {
  const [site, name, engine = 'chromium'] = process.argv.slice(2);
  const [kind, fault, file] = (name || '').split(':');
  if (!site || !(kind in cases) || ((kind === 'first' || kind === 'returning') && !file)) {
    console.error('usage: downloads_test.cjs SITE CASE [firefox]; CASE is first:FAULT:FILE, returning:FAULT:FILE, ' +
                  'slow:same, slow:rebuilt, progress, once, once:novalidators or once:nostore');
    process.exit(2);
  }
  // A rebuild changes a copy of the site of the test's own.
  const root = fs.mkdtempSync(path.join(os.tmpdir(), 'oxtavel-downloads-'));
  try {
    const served = kind === 'slow' ? copyOf(site, path.join(root, 'site')) : site;
    const host = new MisbehavingServer(served);
    await withSession(served, 1280, 720, (s) => cases[kind](s, host, fault, file), 1, {host, engine});
  } finally {
    fs.rmSync(root, {recursive: true, force: true});
  }
  console.log(`${name}${engine === 'firefox' ? ' in Firefox' : ''}: passed`);
}

main().catch((error) => {
  console.error(error instanceof Failure ? `FAILED: ${error.message}` : error);
  process.exit(1);
});
