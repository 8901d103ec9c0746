// SPDX-License-Identifier: GPL-3.0-or-later
// The page around the program: says what happens while it loads or when it
// cannot start, hands it the canvas and fits that canvas into the viewport,
// keeps the browser's own keys for the browser, shows the program's console
// output in the browser's console, and when it ends, replaces the canvas by
// one line: the closing line after the exit sequence, or the program's last
// complaint (a data file it could not use) when it ends with a failure.
'use strict';
(function () {
  const canvas = document.getElementById('canvas');
  const line = document.getElementById('line');
  let lastComplaint = '';
  let ended = false;

  function say(text) {
    line.textContent = text;
    line.hidden = false;
  }

  function showLine(text) {
    ended = true;
    canvas.remove();
    say(text);
  }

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

  say('Loading Oxtavel…');
  window.Module = {
    canvas: canvas,
    print: (text) => console.log(text),
    printErr: (text) => {
      lastComplaint = text;
      console.error(text);
    },
    // The data package's download: "Downloading data... (loaded/total)".
    setStatus: (text) => {
      const m = /\((\d+)\/(\d+)\)/.exec(text || '');
      if (m && Number(m[2]) > 0 && !ended && canvas.style.visibility !== 'visible')
        say(`Loading Oxtavel… ${Math.floor((100 * Number(m[1])) / Number(m[2]))} %`);
    },
    onExit: (status) => {
      showLine(status === 0 ? 'Oxtavel has closed. Reload the page to play again.' : lastComplaint);
    },
    onAbort: (what) => {
      if (!ended) showLine(`Oxtavel could not start (${what}). Reload the page to try again.`);
    },
  };

  // A right click or a long press is a click in the game, not the browser's menu.
  canvas.addEventListener('contextmenu', (event) => event.preventDefault());

  if ('serviceWorker' in navigator) {
    // Asked to look for a new version at once: the browser would wait for a
    // quiet moment, which the game's loop never gives it.
    navigator.serviceWorker.register('service-worker.js', {updateViaCache: 'none'})
      .then((registration) => registration.update().catch(() => {}))
      .catch((error) => console.warn('Oxtavel will not be kept for offline play:', error));
  }

  const program = document.createElement('script');
  program.src = 'oxtavel.js';
  program.async = true;
  program.onerror = () => showLine('Oxtavel could not be loaded. Reload the page to try again.');
  document.body.appendChild(program);
})();
