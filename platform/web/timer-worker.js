// SPDX-License-Identifier: GPL-3.0-or-later
// The clock of the game's pauses: a dedicated worker's timers keep their
// time while the page is hidden, where a browser may hold the page's own
// timers to one a second. Each message {id, ms} is answered with its id
// ms milliseconds later.
'use strict';
onmessage = (event) => {
  const {id, ms} = event.data;
  setTimeout(() => postMessage(id), ms);
};
