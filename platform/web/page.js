// SPDX-License-Identifier: GPL-3.0-or-later
// The page around the program: hands it the canvas, shows its console
// output in the browser's console, and when it ends, replaces the canvas by
// one line: the closing line after the exit sequence, or the program's last
// complaint (a data file it could not use) when it ends with a failure.
'use strict';
(function () {
  const canvas = document.getElementById('canvas');
  const line = document.getElementById('line');
  let lastComplaint = '';

  function showLine(text) {
    canvas.remove();
    line.textContent = text;
    line.hidden = false;
  }

  window.Module = {
    canvas: canvas,
    print: (text) => console.log(text),
    printErr: (text) => {
      lastComplaint = text;
      console.error(text);
    },
    onExit: (status) => {
      showLine(status === 0 ? 'Oxtavel has closed. Reload the page to play again.' : lastComplaint);
    },
  };

  // A right click is a click in the game, not the browser's menu.
  canvas.addEventListener('contextmenu', (event) => event.preventDefault());

  if ('serviceWorker' in navigator) {
    navigator.serviceWorker.register('service-worker.js').catch((error) => {
      console.warn('Oxtavel will not be kept for offline play:', error);
    });
  }
})();
