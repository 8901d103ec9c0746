// SPDX-License-Identifier: GPL-3.0-or-later
// The page around the program: downloads its files, saying how far it has
// come or, when a download fails, that it failed; hands the program the
// canvas and fits that canvas into the viewport; keeps the browser's own
// keys for the browser; shows the program's console output in the
// browser's console and its spoken lines in the live region; and when it
// ends, replaces the canvas by one line: the closing line after the exit
// sequence, or the program's last complaint (a data file it could not use)
// when it ends with a failure. Screen readers hear the live region alone:
// the loading's start and end, the program's lines, the last line. Every style is in page.css and every script
// in a file of the site, so that a strict Content-Security-Policy holds.
'use strict';
(function () {
  const canvas = document.getElementById('canvas');
  const line = document.getElementById('line');
  const spoken = document.getElementById('spoken');
  let lastComplaint = '';
  let ended = false;

  const DOWNLOAD_FAILED = 'Oxtavel could not download its files. Check the connection and reload the page.';
  const START_FAILED = 'Oxtavel could not start in this browser. Reload the page to try again.';
  // A download that has brought nothing for this long has stalled.
  const STALL_MS = 15000;

  // The page's line is for the eye: it counts the loading up by the
  // percent, which a screen reader would read out each time. What a screen
  // reader hears is in the live region.
  line.removeAttribute('role');
  line.setAttribute('aria-hidden', 'true');

  function say(text) {
    line.textContent = text;
    line.hidden = false;
  }

  function announce(text) {
    spoken.textContent = text;
  }

  // The last line, seen and heard; nothing else of the page is left for a
  // screen reader to find.
  function showLine(text) {
    ended = true;
    canvas.remove();
    say(text);
    announce(text);
  }

  // A failure before the program runs: the visitor's line on the page, the
  // technical detail in the console. The first failure is the one told.
  function fail(text, detail) {
    if (ended) return;
    console.error(`Oxtavel: ${detail}`);
    showLine(text);
  }

  // The page's script runs: the line the page shows when it never does
  // goes.
  document.documentElement.classList.add('running');
  document.getElementById('late').remove();

  // Before anything is loaded: what this browser cannot do, in one line.
  if (location.protocol === 'file:') {
    showLine('Oxtavel must be served over http, not opened as a file: scripts/web --serve serves it, ' +
             'then open http://127.0.0.1:8000/');
    return;
  }
  if (typeof WebAssembly !== 'object') {
    showLine('Oxtavel needs a browser with WebAssembly, which this one lacks.');
    return;
  }
  // Without the page's style (not found, or refused as another type) the
  // game would show out of place: the line says the download failed, and
  // the text meant for screen readers only stays out of sight.
  if (getComputedStyle(canvas).position !== 'fixed') {
    for (const unseen of document.querySelectorAll('.unseen')) unseen.hidden = true;
    fail(DOWNLOAD_FAILED, 'page.css did not load: the page has no style');
    return;
  }

  // The game's picture keeps its proportions whatever the viewport does
  // after it started: fitted, centred, the page's white around it. SDL maps
  // the pointer through the canvas's box, so clicks land where it shows.
  function fit() {
    const W = canvas.width;
    const H = canvas.height;
    let width = innerWidth;
    let height = (innerWidth * H) / W;
    if (height > innerHeight) {
      height = innerHeight;
      width = (innerHeight * W) / H;
    }
    canvas.style.width = `${width}px`;
    canvas.style.height = `${height}px`;
  }
  // The program gives the canvas its size when it opens its window: from
  // then on the canvas shows instead of the loading line.
  new MutationObserver(() => {
    fit();
    if (ended) return;
    canvas.style.visibility = 'visible';
    line.hidden = true;
  }).observe(canvas, {attributes: true, attributeFilter: ['width', 'height']});
  addEventListener('resize', fit);

  // Only the keys the game reads reach it (SDL's own listeners, on the
  // window, would stop the browser's default of every other key too):
  // Escape, the main row's digits and the Shifts, without Ctrl, Alt or the
  // system key. Every other key and combination is the browser's.
  const gameKeys = new Set(['Escape', 'ShiftLeft', 'ShiftRight', 'Digit1', 'Digit2', 'Digit3', 'Digit4', 'Digit5',
                            'Digit6', 'Digit7', 'Digit8', 'Digit9']);
  const forTheGame = (event) =>
    gameKeys.has(event.code) && (event.type === 'keyup' || !(event.ctrlKey || event.altKey || event.metaKey));
  for (const type of ['keydown', 'keypress', 'keyup'])
    addEventListener(type, (event) => forTheGame(event) || event.stopPropagation(), true);

  // A right click or a long press is a click in the game, not the browser's menu.
  canvas.addEventListener('contextmenu', (event) => event.preventDefault());

  // The files the program waits for and their sizes, written into the page
  // by the build: "oxtavel.js 134480 oxtavel.wasm 732072 …".
  const listed = (document.querySelector('meta[name="oxtavel-downloads"]') || {content: ''}).content.split(/\s+/);
  const sizes = new Map();
  for (let i = 0; i + 1 < listed.length; i += 2) sizes.set(listed[i], Number(listed[i + 1]));
  const total = [...sizes.values()].reduce((a, b) => a + b, 0);
  const arrived = new Map();

  // Every byte waited for counts, the script's too; 100 % only once the
  // last has come. The number is padded with figure spaces to the width of
  // "100", so the line keeps its width as it counts up (and the browser
  // sees no larger paint each time).
  function progress() {
    if (ended || canvas.style.visibility === 'visible') return;
    const got = [...arrived.values()].reduce((a, b) => a + b, 0);
    const percent = String(Math.floor((100 * Math.min(got, total)) / total)).padStart(3, '\u2007');
    say(total > 0 ? `Loading Oxtavel… ${percent} %` : 'Loading Oxtavel…');
  }

  // One file, counted as it arrives, each piece handed to `take` too; it
  // fails on an answer other than a file, on a connection lost or stalled,
  // and on a file of another size than the build's.
  async function download(file, take = () => {}) {
    const stop = new AbortController();
    let stalled;
    const watch = () => {
      clearTimeout(stalled);
      stalled = setTimeout(() => stop.abort(), STALL_MS);
    };
    watch();
    try {
      const response = await fetch(file, {credentials: 'same-origin', signal: stop.signal});
      if (!response.ok) throw new Error(`the server answered ${response.status} ${response.statusText}`.trim());
      const reader = response.body.getReader();
      const chunks = [];
      let length = 0;
      for (;;) {
        const {done, value} = await reader.read();
        if (done) break;
        watch();
        chunks.push(value);
        take(value);
        length += value.length;
        arrived.set(file, length);
        progress();
      }
      const size = sizes.get(file);
      if (size !== undefined && length !== size) throw new Error(`${length} bytes came of ${size}`);
      const bytes = new Uint8Array(length);
      let at = 0;
      for (const chunk of chunks) {
        bytes.set(chunk, at);
        at += chunk.length;
      }
      return bytes.buffer;
    } catch (error) {
      const why = stop.signal.aborted ? `nothing came for ${STALL_MS / 1000} s` : String(error.message || error);
      throw new Error(`${file} did not download: ${why}`);
    } finally {
      clearTimeout(stalled);
    }
  }

  // The line, in the page itself, is painted before the downloads begin:
  // it is what the visitor sees first, and it needs none of them. A hidden
  // page paints nothing: the downloads begin at once then.
  progress();
  const painted = new Promise((resolve) => {
    if (document.visibilityState === 'hidden') resolve();
    setTimeout(resolve, 1000);
    try {
      new PerformanceObserver((list, observer) => {
        if (!list.getEntries().some((entry) => entry.name === 'first-contentful-paint')) return;
        observer.disconnect();
        resolve();
      }).observe({type: 'paint', buffered: true});
    } catch (error) {
      requestAnimationFrame(() => setTimeout(resolve, 0));
    }
  });
  const downloads = new Map();
  // The WebAssembly is compiled as it comes in, where the browser can.
  let wasm;
  if (typeof WebAssembly.compileStreaming === 'function') {
    let feed;
    const stream = new ReadableStream({start: (controller) => (feed = controller)});
    const compiled = WebAssembly.compileStreaming(new Response(stream, {headers: {'Content-Type': 'application/wasm'}}));
    const bytes = painted.then(() => download('oxtavel.wasm', (piece) => feed.enqueue(piece)));
    bytes.then(() => feed.close(), (error) => feed.error(error));
    downloads.set('oxtavel.wasm', bytes);
    wasm = bytes.then(() => compiled);
    compiled.catch(() => {});
  }
  for (const f of sizes.keys())
    if (!downloads.has(f)) downloads.set(f, painted.then(() => download(f)));
  for (const [, promise] of downloads) promise.catch((error) => fail(DOWNLOAD_FAILED, error.message));
  wasm = wasm || downloads.get('oxtavel.wasm').then((bytes) => WebAssembly.compile(bytes));
  wasm.catch(() => {});
  let dataBytes = null;

  window.Module = {
    canvas: canvas,
    print: (text) => console.log(text),
    printErr: (text) => {
      lastComplaint = text;
      console.error(text);
    },
    // The data package, downloaded by the page (the program would ask for it
    // again otherwise), handed over when the program starts.
    getPreloadedPackage: () => dataBytes,
    instantiateWasm: (imports, receive) => {
      downloads.get('oxtavel.wasm').then(() => wasm.then((module) => WebAssembly.instantiate(module, imports))
        .then((instance) => receive(instance), (error) => fail(START_FAILED, String(error))), () => {});
      return {};
    },
    onExit: (status) => {
      showLine(status === 0 ? 'Oxtavel has closed. Reload the page to play again.' : lastComplaint);
    },
    onAbort: (what) => fail(START_FAILED, `the program stopped: ${what}`),
  };
  // The program's spoken lines (a mode entered, a mark placed, the end of a
  // game), for screen readers; the page shows nothing of them.
  // The loading is told as it starts and, with the program's first line,
  // as it ends: one change to the region, which a screen reader cannot miss.
  let loaded = 'Oxtavel has loaded. ';
  window.oxtavelSpeak = (text) => {
    announce(loaded + text);
    loaded = '';
  };
  painted.then(() => ended || announce('Loading Oxtavel…'));

  const worker = 'serviceWorker' in navigator ? navigator.serviceWorker : null;
  // The kept copy of a returning visitor answers this page when its build is the one on the host.
  const returning = !!(worker && worker.controller);
  const TYPES = {'oxtavel.js': 'text/javascript', 'oxtavel.wasm': 'application/wasm'};

  // A first visit asks for the service worker, which keeps the site for
  // offline visits, as its downloads begin: the worker installs the
  // page's other files meanwhile, and takes the files the page downloads
  // when the page hands them over, checked against its digests, instead of
  // downloading them a second time. The program runs once the worker has
  // taken over (it then answers the script's second request from its
  // copy) or has failed to, or after a while.
  let registered;
  let takenOver;
  if (worker && !returning) {
    takenOver = new Promise((resolve) => worker.addEventListener('controllerchange', resolve, {once: true}));
    registered = painted.then(() => worker.register('service-worker.js', {updateViaCache: 'none'}));
    registered.catch((error) => console.warn('Oxtavel will not be kept for offline play:', error));
  }

  async function keepSite(files) {
    try {
      const handed = await caches.open(`oxtavel-handed ${new URL('./', location.href).href}`);
      await Promise.all([...files].map(([file, bytes]) => handed.put(new URL(file, location.href).href,
        new Response(bytes, {headers: {'Content-Type': TYPES[file] || 'application/octet-stream'}}))));
    } catch (error) {
      console.warn('Oxtavel could not hand its files to the service worker:', error);
    }
    const registration = await registered.catch(() => null);
    const installing = registration && (registration.installing || registration.waiting);
    if (!installing) return;
    await Promise.race([takenOver, new Promise((resolve) => {
      setTimeout(resolve, 10000);
      installing.addEventListener('statechange', () => installing.state === 'redundant' && resolve());
    })]);
  }

  // A returning visitor's page asks the worker to look for a new build
  // before the program runs (the browser might wait for a quieter moment,
  // and a busy page may never give it one).
  function lookForNewBuild() {
    worker.register('service-worker.js', {updateViaCache: 'none'})
      .then((registration) => registration.update().catch(() => {}))
      .catch((error) => console.warn('Oxtavel will not be kept for offline play:', error));
  }

  // The script, downloaded beside the other files, runs once they have all come.
  Promise.all([...downloads].map(([file, promise]) => promise.then((bytes) => [file, bytes]))).then(async (files) => {
    dataBytes = new Map(files).get('oxtavel.data') || null;
    if (ended) return;
    if (worker && !returning) await keepSite(files);
    else if (worker) lookForNewBuild();
    if (ended) return;
    const program = document.createElement('script');
    program.src = 'oxtavel.js';
    program.async = true;
    program.onerror = () => fail(DOWNLOAD_FAILED, 'oxtavel.js did not run: the browser could not load it again');
    document.body.appendChild(program);
  }, () => {});
})();
