// SPDX-License-Identifier: GPL-3.0-or-later
// The game in a real browser: Debian's Chromium or Firefox ESR, headless, on a site served
// from 127.0.0.1, played with real mouse and key events.
//
// Usage: node web_test.cjs SITE CASE WIDTHxHEIGHT
// CTest runs each case at each viewport size as a test of its own (label web).
'use strict';

const fs = require('fs');
const path = require('path');
const {Failure, check, sleep, waitUntil, withSession} = require('./session.cjs');
const {visibleCentre} = require('./layout.cjs');
const {MisbehavingServer} = require('./misbehaving_server.cjs');

const CLOSING_LINE = 'Oxtavel has closed. Reload the page to play again.';
// Measured intervals must match the game's pauses to within this.
const TOLERANCE = 150;
// In a hidden page, whose process a loaded machine may serve last: a timer
// held back there is late by half a second or more.
const HIDDEN_TOLERANCE = 300;

const MODES = [
  {name: '3-Player', button: 'play_three_mode', digit: 'Digit1', n: 4},
  {name: 'Classic', button: 'play', digit: 'Digit2', n: 3},
  {name: 'Local PvP', button: 'play_local_mode', digit: 'Digit3', n: 3},
];

function marksOf(view) {
  const m = /^board\d:([\d,]*)$/.exec(view);
  return m ? (m[1] ? m[1].split(',').map(Number) : []) : null;
}

function checkInterval(what, start, end, ms, tolerance = TOLERANCE) {
  const took = end - start;
  console.log(`${what}: ${took.toFixed(0)} ms (expected ${ms})`);
  check(Math.abs(took - ms) <= tolerance, `${what} took ${took.toFixed(0)} ms, expected ${ms} ms`);
}

// The first change from white along a line, and the last one, against where
// the layout puts the edges; a pixel of slack for rounding.
async function checkEdges(s, name, rect) {
  const [x, y, w, h] = rect;
  const x0 = Math.floor(x) - 8;
  const row = await s.page.evaluate((yy, a, b) => window.__probe.row(yy, a, b), Math.floor(y + h / 2), x0,
                                    Math.ceil(x + w) + 8);
  const left = x0 + row.indexOf(1);
  const right = x0 + row.lastIndexOf(1) + 1;
  const y0 = Math.floor(y) - 8;
  const column = await s.page.evaluate((xx, a, b) => window.__probe.column(xx, a, b), Math.floor(x + w * 0.3), y0,
                                       Math.ceil(y + h) + 8);
  const top = y0 + column.indexOf(1);
  const bottom = y0 + column.lastIndexOf(1) + 1;
  const got = [left, top, right, bottom];
  const want = [x, y, x + w, y + h];
  check(got.every((v, i) => Math.abs(v - want[i]) <= 1.5),
        `${name} spans ${got} (left, top, right, bottom), the layout puts it at ${want.map((v) => v.toFixed(1))}`);
}

// The canvas: the game's screen (the viewport, or its largest part of a
// shape the layout shows whole) in device pixels, its box that screen in
// CSS pixels, centred; the page never scrolls.
async function checkScreen(s) {
  const {W, H} = s;
  const {rect, pixels} = await s.canvasBox();
  const page = await s.page.evaluate(() => {
    const d = document.documentElement;
    return {viewport: [innerWidth, innerHeight], scroll: [d.scrollWidth, d.scrollHeight, scrollX, scrollY]};
  });
  check(`${page.viewport}` === `${W},${H}`, `the viewport is ${page.viewport}, not ${W} x ${H}`);
  check(`${pixels}` === `${s.screenW},${s.screenH}`,
        `the canvas has ${pixels} pixels, not the screen's ${s.screenW} x ${s.screenH}`);
  const w = s.screenW / s.scale;
  const h = s.screenH / s.scale;
  const want = [(W - w) / 2, (H - h) / 2, w, h];
  check(rect.every((v, i) => Math.abs(v - want[i]) <= 0.5),
        `the canvas covers ${rect}, not ${want} (the screen, centred in the viewport)`);
  check(page.scroll[0] <= W && page.scroll[1] <= H && !page.scroll[2] && !page.scroll[3],
        `the page scrolls: ${page.scroll}`);
}

// After the viewport changed to W x H CSS pixels: the canvas keeps its
// pixels and its proportions, as large as fits, centred.
async function checkFitted(s, W, H) {
  const [w, h] = [s.screenW, s.screenH];
  const k = Math.min(W / w, H / h);
  const want = [(W - w * k) / 2, (H - h * k) / 2, w * k, h * k];
  let got;
  try {
    await waitUntil(`the picture fitted into ${W} x ${H}`, async () => {
      got = await s.canvasBox();
      return `${got.pixels}` === `${w},${h}` && got.rect.every((v, i) => Math.abs(v - want[i]) <= 0.5);
    }, 5000);
  } catch (error) {
    throw new Failure(`${error.message}: the canvas of ${got.pixels} pixels covers ${got.rect}, not ${want}`);
  }
}

async function start(s) {
  await s.open();
  await s.waitView('the menu', 'menu');
}

const cases = {
  // The page is the screen: the canvas covers the viewport exactly, the
  // picture is the viewport's size, the title is the caption, the menu is
  // where the layout puts it, and no click makes the page full screen.
  async menu(s) {
    await start(s);
    let title = '';
    try {
      await waitUntil('the caption as the title', async () => (title = await s.page.title()) === 'Oxtavel.V-7');
    } catch (error) {
      throw new Failure(`${error.message}; the title is "${title}"`);
    }
    await checkScreen(s);
    for (const m of MODES) await checkEdges(s, `the ${m.name} button`, s.l[m.button]);
    const c = s.l.close;
    const box = await s.page.evaluate((r) => window.__probe.inkBox(r), [c[0] - 6, c[1] - 6, c[2] + 12, c[3] + 12]);
    check(box && Math.abs(box[0] - c[0]) <= 1.5 && Math.abs(box[1] - c[1]) <= 1.5 &&
              Math.abs(box[2] + 1 - (c[0] + c[2])) <= 1.5 && Math.abs(box[3] + 1 - (c[1] + c[3])) <= 1.5,
          `the close button's ink is at ${box}, the layout puts it at ${c}`);
    // Clicks on the white between the buttons do nothing, and no click
    // takes the page to full screen.
    const p = s.l.play;
    await s.click([p[0] - 40, p[1], 20, 20]);
    await s.click([p[0] + 10, p[1] - 9, 1, 1]);
    // Twenty frames later (a pass puts one or more) the game has handled both.
    const frames = await s.page.evaluate(() => window.__probe.frames);
    await waitUntil('ten passes after the clicks',
                    async () => (await s.page.evaluate(() => window.__probe.frames)) >= frames + 20);
    check(await s.look() === 'menu', `a click beside the buttons changed the menu to ${await s.look()}`);
    check(await s.page.evaluate(() => document.fullscreenElement === null), 'a click made the page full screen');
    check(await s.closingLine() === null, 'a click beside the buttons ended the game');
  },

  // Each mode entered by its button and by its digit, its board where the
  // layout puts it, left by Escape and by the close button.
  async modes(s) {
    await start(s);
    for (const m of MODES) {
      await s.click(s.l[m.button]);
      await s.waitView(`the empty ${m.name} board after a click on its button`, `board${m.n}:`);
      await checkEdges(s, `the ${m.name} board`, s.l.square);
      await s.hold(['Escape'], async () => (await s.look()) === 'menu', `Escape to leave ${m.name}`);
      await s.hold([m.digit], async () => (await s.look()) === `board${m.n}:`, `${m.digit} to enter ${m.name}`);
      await s.click(s.l.close);
      await s.waitView('the menu after the close button', 'menu');
    }
    check(await s.page.evaluate(() => document.fullscreenElement === null), 'the page went full screen');
  },

  // Shift+5 puts an "x" in cell 5 and the computer's "o" follows about
  // 500 ms later; the right Shift works as the left one does.
  async classic(s) {
    await start(s);
    await s.click(s.l.play);
    await s.waitView('the Classic board', 'board3:');
    let marks = [];
    for (const [shift, cell] of [['ShiftLeft', 5], ['ShiftRight', null]]) {
      const n = cell || [1, 2, 3, 4, 6, 7, 8, 9].filter((c) => !marks.includes(c)).pop();
      const from = await s.viewCount();
      await s.hold([shift, `Digit${n}`], async () => {
        const v = marksOf(await s.look());
        return v && v.includes(n);
      }, `${shift}+${n} to put an x in cell ${n}`);
      const views = await waitUntil('the computer\'s reply', async () => {
        const vs = await s.views(from);
        return vs.some((v) => (marksOf(v.view) || []).length === marks.length + 2) && vs;
      });
      const placed = views.find((v) => (marksOf(v.view) || []).includes(n));
      const replied = views.find((v) => (marksOf(v.view) || []).length === marks.length + 2);
      check(marksOf(placed.view).length === marks.length + 1, `${shift}+${n} changed the board to ${placed.view}`);
      checkInterval('the computer\'s reply', placed.t, replied.t, 500);
      marks = marksOf(replied.view);
      check(marks.includes(n), `after the reply the board is ${replied.view}`);
    }
  },

  // A Local PvP game won by player 1: the finished board stays a second,
  // then the message shows alone on white for about 1.5 s, then the board
  // comes back empty. A click made meanwhile stays queued and counts in
  // the new game. Every view fills the canvas to its edges.
  async local_pvp(s) {
    await start(s);
    await s.hold(['Digit3'], async () => (await s.look()) === 'board3:', 'Digit3 to enter Local PvP');
    const moves = [1, 4, 2, 5, 3];
    let from = 0;
    for (const n of moves) {
      from = await s.viewCount();
      await s.click(s.l.cells[3][n - 1]);
      await waitUntil(`a mark in cell ${n}`, async () => (await s.views(from)).some((v) => {
        const marks = marksOf(v.view);
        return marks && marks.includes(n);
      }));
    }
    await sleep(300);
    await s.click(s.l.cells[3][8]);
    await waitUntil('the message, then the board again with the queued click\'s mark', async () => {
      const names = (await s.views(from)).map((v) => v.view);
      const m = names.indexOf('message');
      return m >= 0 && names.indexOf('board3:9', m) > m;
    }, 15000);
    await sleep(200);
    const all = await s.views(from);
    // A redraw presents the bare board (with the close button) before it
    // draws the marks: that board counts in the sequence only where no
    // marked board follows it. The marks' drawing takes longer than any
    // few frames on a loaded machine, so how long it stood tells nothing.
    const bare = (v) => v.view === 'board3:';
    const views = all.filter((v, i) => !(bare(v) && i + 1 < all.length && /^board3:\d/.test(all[i + 1].view)));
    const names = views.map((v) => v.view);
    check(`${names}` === 'board3:1,2,3,4,5,message,board3:9',
          `after the winning move the screen went through ${names}`);
    const m = all.findIndex((v) => v.view === 'message');
    check(all.slice(m + 1).findIndex((v) => v.view === 'board3:') >= 0 &&
          all.slice(m + 1).findIndex((v) => v.view === 'board3:') < all.slice(m + 1).findIndex((v) => v.view === 'board3:9'),
          `the board did not come back empty before the queued click's mark: ${all.map((v) => v.view)}`);
    checkInterval('the finished board', views[0].t, views[1].t, 1000);
    checkInterval('the message alone on white', views[1].t, all[m + 1].t, 1500);
    // Each view reached the canvas's last row and column too.
    const edge = await s.page.evaluate(() => window.__probe.edgeFault);
    check(!edge, `the canvas's ${edge && edge.edge} edge at ${edge && edge.at} holds ${edge && edge.canvas}, ` +
                 `the frame ${edge && edge.frame} (${edge && edge.view})`);
  },

  // Escape in the menu ends the program: the canvas goes and one line says
  // so. A reload plays again, and the close button ends it the same way.
  async exit(s) {
    await start(s);
    await s.hold(['Escape'], () => s.closingLine(), 'Escape in the menu to end the game');
    check(await s.closingLine() === CLOSING_LINE, `the page shows "${await s.closingLine()}"`);
    await s.page.reload({waitUntil: 'load'});
    await s.waitView('the menu after a reload', 'menu');
    await s.click(s.l.close);
    const line = await waitUntil('the closing line', () => s.closingLine());
    check(line === CLOSING_LINE, `the page shows "${line}"`);
  },

  // On a screen of twice the density the game takes the viewport in device
  // pixels: the picture is drawn pixel for pixel, and clicks land where
  // they are made.
  async sharp(s) {
    await start(s);
    const pixels = await s.page.evaluate(() => {
      const c = document.getElementById('canvas');
      return [c.width, c.height, c.clientWidth, c.clientHeight];
    });
    check(`${pixels}` === `${s.l.W},${s.l.H},${s.W},${s.H}`,
          `the canvas has ${pixels.slice(0, 2)} pixels over ${pixels.slice(2)} CSS pixels, ` +
          `not ${s.l.W} x ${s.l.H} over ${s.W} x ${s.H}`);
    for (const m of MODES) await checkEdges(s, `the ${m.name} button`, s.l[m.button]);
    await s.click(s.l.play);
    await s.waitView('the Classic board', 'board3:');
    await checkEdges(s, 'the Classic board', s.l.square);
    await s.click(s.l.cells[3][8]);
    await s.waitView('an x in cell 9 and the computer\'s reply', /^board3:(\d,9)$/);
  },

  // The browser keeps its own keys: reload, zoom, focus, tabs and the rest
  // arrive unprevented and do not reach the game, while Escape and Shift+5
  // still play, and a Shift released while Ctrl is held is released for
  // the game too.
  async keys(s) {
    await start(s);
    const browserKeys = [['F5'], ['Control', 'KeyR'], ['Control', 'Equal'], ['Control', 'Minus'], ['Tab'],
                         ['Control', 'Digit1'], ['Alt', 'ArrowLeft'], ['F12'], ['Backspace']];
    for (const combo of browserKeys) {
      const key = combo[combo.length - 1];
      const from = (await s.page.evaluate(() => window.__probe.keys.length));
      for (const k of combo.slice(0, -1)) await s.page.keyboard.down(k);
      await s.page.keyboard.press(key, {delay: 100});
      for (const k of combo.slice(0, -1).reverse()) await s.page.keyboard.up(k);
      const seen = await waitUntil(`the key-down of ${combo.join('+')}`, () => s.page.evaluate(
        (i, code) => window.__probe.keys.slice(i).find((k) => k.code === code), from, key));
      check(!seen.prevented, `${combo.join('+')} arrived prevented: the browser cannot have it`);
    }
    check(await s.look() === 'menu' && await s.closingLine() === null,
          `the browser's keys reached the game: the screen shows ${await s.look()}`);
    await s.click(s.l.play);
    await s.waitView('the Classic board', 'board3:');
    // Shift let go while Ctrl is still held, Ctrl pressed before or after
    // it: the game must see Shift's release, or a plain 5 would mark.
    for (const order of [['ShiftLeft', 'ControlLeft'], ['ControlLeft', 'ShiftLeft']]) {
      for (const k of order) await s.page.keyboard.down(k);
      await sleep(100);
      await s.page.keyboard.up('ShiftLeft');
      await s.page.keyboard.up('ControlLeft');
      await s.page.keyboard.press('Digit5', {delay: 250});
      await sleep(300);
      check(await s.look() === 'board3:', `5 after Shift and Ctrl (${order.join(' then ')} down, Shift up first) ` +
            `marked: the screen shows ${await s.look()}`);
    }
    await s.hold(['ShiftLeft', 'Digit5'], async () => (marksOf(await s.look()) || []).includes(5), 'Shift+5');
    await s.hold(['Escape'], async () => (await s.look()) === 'menu', 'Escape to leave Classic');
  },

  // Escape held in Classic with the keyboard repeating it: one press, back
  // to the menu, and the game goes on there.
  async held_escape(s) {
    await start(s);
    await s.click(s.l.play);
    await s.waitView('the Classic board', 'board3:');
    await s.page.keyboard.down('Escape');
    await sleep(500);  // a keyboard's delay before it repeats
    for (let i = 0; i < 10; i++) {
      await s.page.keyboard.down('Escape');  // already down: sent as a repeat
      await sleep(33);
    }
    await s.page.keyboard.up('Escape');
    await sleep(500);
    const repeats = (await s.page.evaluate(() => window.__probe.keys)).filter((k) => k.code === 'Escape' && k.repeat);
    check(repeats.length === 10, `the page saw ${repeats.length} repeated key-downs of Escape, not 10`);
    check(await s.closingLine() === null, 'Escape held in Classic ended the game');
    await s.waitView('the menu after Escape held', 'menu');
  },

  // The viewport shrinks to another shape after the start: the picture
  // keeps its proportions, fitted and centred, and clicks still land.
  async resize(s) {
    await start(s);
    const [W, H] = [800, 600];
    await s.page.setViewport({width: W, height: H, deviceScaleFactor: s.scale});
    await checkFitted(s, W, H);
    await s.click(s.l.play);
    await s.waitView('the Classic board after a click on Classic', 'board3:');
    await s.click(s.l.cells[3][8]);
    await s.waitView('an x in cell 9 and the computer\'s reply', /^board3:(\d,9)$/);
  },

  // A viewport wider than the board fits: the screen is the widest part
  // that shows it whole, centred; its corner cells answer clicks.
  async whole(s) {
    await start(s);
    await checkScreen(s);
    for (const m of MODES) await checkEdges(s, `the ${m.name} button`, s.l[m.button]);
    await s.click(s.l.play);
    await s.waitView('the Classic board', 'board3:');
    const [, y, , side] = s.l.square;
    check(y >= 0 && y + side <= s.screenH, `the board spans rows ${y} to ${y + side} of a screen ${s.screenH} high`);
    await checkEdges(s, 'the Classic board', s.l.square);
    await s.click(s.l.cells[3][0]);
    await s.waitView('an x in cell 1 and the computer\'s reply', /^board3:(1,\d|\d,1)$/);
  },

  // A phone held upright, at three device pixels to the CSS pixel: a
  // screen of 4 : 3 at the top of it, the menu unsqueezed; taps put one
  // mark in the tapped cell, a long press is a tap and opens no menu,
  // nothing scrolls or zooms; turned sideways, the picture is fitted anew.
  // The canvas is named, with a line saying what the game is.
  async phone(s) {
    await start(s);
    await checkScreen(s);
    for (const m of MODES) {
      await checkEdges(s, `the ${m.name} button`, s.l[m.button]);
      const [, , w, h] = s.l[m.button];
      // Between its shapes at 4 : 3 and at the widest screen.
      check(w / h >= 1.5 - 1e-6 && w / h <= 2.46, `the ${m.name} button is drawn ${w} x ${h}`);
    }
    if (s.engine === 'chromium') {
      const node = await s.page.$('#canvas');
      const named = await s.page.accessibility.snapshot({root: node, interestingOnly: false});
      check(named && named.name === 'Oxtavel' && /three in a row/.test(named.description || ''),
            `the canvas is known to assistive technology as ${JSON.stringify(named)}`);
    }
    await s.touch(s.l.play_local_mode);
    await s.waitView('the Local PvP board after a tap', 'board3:');
    await s.touch(s.l.cells[3][4]);
    await s.waitView('one mark, in cell 5', 'board3:5');
    await s.longPress(s.l.cells[3][0]);
    await s.waitView('a mark in cell 1 after a long press', 'board3:1,5');
    // On the white below the picture, where there is some (touches on the
    // picture are the game's).
    const {rect} = await s.canvasBox();
    if (s.H - (rect[1] + rect[3]) >= 300) {
      await s.pinchAndSwipe(s.W / 2, (rect[1] + rect[3] + s.H) / 2);
      await sleep(200);
      check(await s.look() === 'board3:1,5', `the gestures on the white changed the board to ${await s.look()}`);
    }
    const still = await s.page.evaluate(() => ({scale: visualViewport.scale,
                                                 scroll: [scrollX, scrollY, visualViewport.offsetLeft,
                                                          visualViewport.offsetTop],
                                                 menus: window.__probe.menus}));
    console.log(`after the taps: zoom ${still.scale}, scrolled ${still.scroll}, context menus ${still.menus}`);
    check(still.scale === 1 && `${still.scroll}` === '0,0,0,0', `the page zoomed or scrolled: ${JSON.stringify(still)}`);
    check(still.menus.every((prevented) => prevented), 'a long press opened the browser\'s menu');
    await s.page.setViewport({width: s.H, height: s.W, deviceScaleFactor: s.scale, isMobile: true, hasTouch: true});
    await checkFitted(s, s.H, s.W);
    await s.touch(s.l.cells[3][8]);
    await s.waitView('a mark in cell 9 after the turn', 'board3:1,5,9');
  },

  // Never a blank page: a line while the files load, then the game; one
  // line opened as a file, without WebAssembly, without JavaScript.
  async lines(s) {
    await start(s);
    const loading = await s.page.evaluate(() => window.__probe.lines);
    console.log(`while loading the page showed: ${loading.join(' | ')}`);
    check(loading.length > 0 && loading.every((l) => l.startsWith('Loading Oxtavel')),
          `while loading the page showed ${JSON.stringify(loading)}`);
    const shown = () => s.page.evaluate(() => {
      const ls = [...document.querySelectorAll('.line')].filter((l) => l.offsetParent !== null && l.textContent);
      return ls.length === 1 ? ls[0].textContent : null;
    });
    const cases = [
      ['opened as a file', /served over http.*scripts\/web --serve/, async () => {
        await s.page.goto(`file://${path.resolve(s.site)}/index.html`, {waitUntil: 'load'});
      }],
      ['without WebAssembly', /needs a browser with WebAssembly/, async () => {
        const hidden = await s.page.evaluateOnNewDocument('delete window.WebAssembly;');
        await s.open();
        await s.page.removeScriptToEvaluateOnNewDocument(hidden.identifier);
      }],
      ['without JavaScript', /needs JavaScript/, async () => {
        await s.page.setJavaScriptEnabled(false);
        await s.open();
      }],
    ];
    for (const [how, wanted, load] of cases) {
      await load();
      let line = null;
      try {
        line = await waitUntil(`one line ${how}`, shown, 10000);
      } catch (error) {
        throw new Failure(`${error.message}: the page ${how} shows no single line`);
      }
      console.log(`${how} the page shows: ${line}`);
      check(wanted.test(line) && !line.includes('\n'), `${how} the page shows "${line}"`);
    }
  },

  // The first visit leaves the site in the service worker's cache: with the
  // server gone and the browser offline, a reload plays.
  async offline(s) {
    await start(s);
    await waitUntil('the service worker to hold the site', () => s.page.evaluate(() => navigator.serviceWorker
      .getRegistration().then((r) => !!(r && r.active && r.active.state === 'activated'))));
    await s.goOffline();
    await s.page.reload({waitUntil: 'load'});
    await s.waitView('the menu offline', 'menu');
    check(await s.page.evaluate(() => navigator.serviceWorker.controller !== null),
          'the offline page is not served by the service worker');
    await s.click(s.l.play);
    await s.waitView('the Classic board offline', 'board3:');
    await s.click(s.l.cells[3][4]);
    await s.waitView('an x in cell 5 and the computer\'s reply', /^board3:(\d,5|5,\d)$/);
  },
};

// The policy a host may send that allows nothing but the site's own files
// and the compiling of its WebAssembly.
const STRICT_POLICY = "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self'; " +
                      "img-src 'self' data:; worker-src 'self'; connect-src 'self'; manifest-src 'self'";

// Focused from the keyboard, the canvas shows a ring along its box's edges,
// inside the viewport; the picture inside the ring and the canvas itself
// stay as they were. The screenshots are the viewport's, unfocused and
// focused.
async function checkFocusRing(s, unfocused, focused, canvasBefore) {
  const {rect, pixels} = await s.canvasBox();
  check(`${rect},${pixels}` === `${canvasBefore.rect},${canvasBefore.pixels}`,
        `focus moved or resized the canvas: ${canvasBefore.rect} to ${rect}`);
  const ring = await s.page.evaluate(async (a, b, box) => {
    const decode = async (data) => {
      const image = new Image();
      image.src = `data:image/png;base64,${data}`;
      await image.decode();
      const canvas = new OffscreenCanvas(image.naturalWidth, image.naturalHeight);
      const context = canvas.getContext('2d');
      context.drawImage(image, 0, 0);
      return context.getImageData(0, 0, canvas.width, canvas.height);
    };
    const [p, q] = [await decode(a), await decode(b)];
    const k = p.width / innerWidth;
    const [left, top, right, bottom] = [box[0], box[1], box[0] + box[2], box[1] + box[3]].map((v) => v * k);
    const near = 8 * k;
    const edges = {left: 0, top: 0, right: 0, bottom: 0};
    let inside = 0;
    for (let y = 0; y < p.height; y++)
      for (let x = 0; x < p.width; x++) {
        const i = 4 * (y * p.width + x);
        if (p.data[i] === q.data[i] && p.data[i + 1] === q.data[i + 1] && p.data[i + 2] === q.data[i + 2]) continue;
        const along = (v, a0, a1) => v >= a0 - near && v <= a1 + near;
        if (Math.abs(x - left) <= near && along(y, top, bottom)) edges.left++;
        else if (Math.abs(x + 1 - right) <= near && along(y, top, bottom)) edges.right++;
        else if (Math.abs(y - top) <= near && along(x, left, right)) edges.top++;
        else if (Math.abs(y + 1 - bottom) <= near && along(x, left, right)) edges.bottom++;
        else inside++;
      }
    return {edges, inside, side: [right - left, bottom - top]};
  }, unfocused, focused, rect);
  console.log(`the focus ring: ${JSON.stringify(ring)}`);
  const {left, top, right, bottom} = ring.edges;
  check(left >= ring.side[1] && right >= ring.side[1] && top >= ring.side[0] && bottom >= ring.side[0],
        `focused, the canvas shows no ring along each edge: ${JSON.stringify(ring.edges)} pixels changed`);
  check(ring.inside === 0, `focus changed ${ring.inside} pixels away from the canvas's edges`);
}

// Frames a second that the page's canvas received over `seconds`.
async function frameRate(s, seconds) {
  const count = () => s.page.evaluate(() => window.__probe.frames);
  const [from, started] = [await count(), Date.now()];
  await sleep(seconds * 1000);
  return ((await count()) - from) / ((Date.now() - started) / 1000);
}

// Every text the live region took, in order; and what a screen reader
// is told: each change to any live region that is not hidden from it, as
// the region's text then, once for each round of changes.
const SPOKEN = `
window.__spoken = [];
addEventListener('DOMContentLoaded', () => {
  const region = document.querySelector('[aria-live="polite"]');
  if (region) new MutationObserver(() => window.__spoken.push(region.textContent))
    .observe(region, {childList: true, characterData: true, subtree: true});
});
window.__announced = [];
new MutationObserver((records) => {
  const live = '[aria-live]:not([aria-live="off"]), [role="status"], [role="alert"], [role="log"]';
  const regions = new Set();
  for (const record of records) {
    const node = record.target.nodeType === Node.ELEMENT_NODE ? record.target : record.target.parentElement;
    const region = node && node.closest(live);
    if (region && !region.closest('[aria-hidden="true"], [hidden]')) regions.add(region);
  }
  for (const region of regions) if (region.textContent) window.__announced.push(region.textContent);
}).observe(document, {childList: true, characterData: true, attributes: true, subtree: true});`;

// The texts a screen reader finds on the page in browse mode: every text
// that is rendered and not hidden from it.
function readable(page) {
  return page.evaluate(() => {
    const texts = [];
    const walker = document.createTreeWalker(document.body || document.documentElement, NodeFilter.SHOW_TEXT);
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      const parent = node.parentElement;
      if (!node.textContent.trim() || parent.closest('script, style, noscript, [aria-hidden="true"]')) continue;
      if (!parent.checkVisibility()) continue;
      texts.push(node.textContent.trim());
    }
    return texts;
  });
}

// Chromium's accessibility tree, every node's name and description but
// the page's own (its title) and the boxes of lines that each text has.
async function treeTexts(page) {
  const texts = [];
  const walk = (node, root) => {
    if (!root && node.role !== 'InlineTextBox') texts.push(...[node.name, node.description].filter((t) => t));
    for (const child of node.children || []) walk(child, false);
  };
  walk(await page.accessibility.snapshot({interestingOnly: false}), true);
  return texts;
}

const pageCases = {
  // At most one frame per display frame (60 Hz here) while the page is
  // seen, about none while another tab hides it; seen again, it plays on.
  async frames(s) {
    await start(s);
    const seen = await frameRate(s, 3);
    console.log(`seen: ${seen.toFixed(1)} frames a second`);
    check(seen > 0 && seen <= 65, `the page presented ${seen.toFixed(1)} frames a second while seen`);
    const other = await s.browser.newPage();
    await other.goto('about:blank');
    await other.bringToFront();
    await waitUntil('the page hidden', () => s.page.evaluate(() => document.visibilityState === 'hidden'));
    await sleep(300);
    const hidden = await frameRate(s, 3);
    console.log(`hidden: ${hidden.toFixed(1)} frames a second`);
    check(hidden <= 2, `the page presented ${hidden.toFixed(1)} frames a second while hidden`);
    await s.page.bringToFront();
    await other.close();
    await waitUntil('the page seen again', () => s.page.evaluate(() => document.visibilityState === 'visible'));
    await s.click(s.l.play);
    await s.waitView('the Classic board once the page is seen again', 'board3:');
  },

  // Hidden behind another tab, the page keeps the game's pauses, which a
  // browser may stretch there (Firefox holds a hidden page's timers to one
  // a second): in 3-Player the two computers' marks 500 ms apart, a pause
  // begun once the page was hidden; in Local PvP the finished board's
  // second and the message's 1.5 s, then the board again.
  async hidden(s) {
    await s.page.evaluateOnNewDocument(`document.addEventListener('visibilitychange', () => {
      if (document.hidden) window.__hiddenAt = performance.now(); });`);
    await start(s);
    const other = await s.browser.newPage();
    await other.goto('about:blank');
    const shown = async (visible) => {
      await (visible ? s.page : other).bringToFront();
      await waitUntil(`the page ${visible ? 'seen' : 'hidden'}`, () => s.page.evaluate(
        (want) => document.visibilityState === want, visible ? 'visible' : 'hidden'));
    };
    await shown(true);
    // A click, seen through to its first mark, then the page hidden; the
    // views from the click on, once done(their names) holds.
    const hiddenAfter = async (rect, marked, done) => {
      const from = await s.viewCount();
      await s.click(rect);
      await waitUntil('the click\'s mark', async () => marked(await s.look()));
      await shown(false);
      const views = await waitUntil('the screens that follow', async () => {
        const vs = await s.views(from);
        return done(vs.map((v) => v.view)) && vs;
      });
      const hiddenAt = await s.page.evaluate(() => window.__hiddenAt);
      await shown(true);
      return {views, hiddenAt};
    };
    await s.click(s.l.play_three_mode);
    await s.waitView('the 3-Player board', 'board4:');
    // Two rounds of three marks cannot end the game.
    let counted = 0;
    for (let round = 0; round < 2; round++) {
      const before = marksOf(await s.look());
      const n = [...Array(16).keys()].map((i) => i + 1).find((c) => !before.includes(c));
      const count = (v) => (marksOf(v) || []).length;
      const {views, hiddenAt} = await hiddenAfter(s.l.cells[4][n - 1], (v) => (marksOf(v) || []).includes(n),
                                                  (names) => names.some((v) => count(v) === before.length + 3));
      const [x, o, a] = [1, 2, 3].map((k) => views.find((v) => count(v.view) === before.length + k));
      check(x && o && a, `after a click on cell ${n} the screen went through ${views.map((v) => v.view)}`);
      checkInterval('o\'s mark after x', x.t, o.t, 500, HIDDEN_TOLERANCE);
      checkInterval('a\'s mark after o', o.t, a.t, 500, HIDDEN_TOLERANCE);
      console.log(`hidden ${(hiddenAt - x.t).toFixed(0)} ms after x's mark`);
      if (hiddenAt < o.t) counted++;
    }
    check(counted > 0, 'the page was hidden only after the computers\' pauses had begun: nothing was measured hidden');
    await s.click(s.l.close);
    await s.waitView('the menu', 'menu');
    await s.hold(['Digit3'], async () => (await s.look()) === 'board3:', 'Digit3 to enter Local PvP');
    for (const n of [1, 4, 2, 5]) {
      await s.click(s.l.cells[3][n - 1]);
      await s.waitView(`a mark in cell ${n}`, new RegExp(`^board3:.*\\b${n}\\b`));
    }
    const again = (names) => names.indexOf('board3:', names.indexOf('message')) > names.indexOf('message');
    const {views} = await hiddenAfter(s.l.cells[3][2], (v) => v === 'board3:1,2,3,4,5',
                                      (names) => names.includes('message') && again(names));
    const names = views.map((v) => v.view);
    const won = names.indexOf('board3:1,2,3,4,5');
    const end = names.indexOf('message');
    check(won >= 0 && end > won && names[end + 1] === 'board3:',
          `after the winning move, hidden, the screen went through ${names}`);
    checkInterval('the finished board, hidden', views[won].t, views[end].t, 1000, HIDDEN_TOLERANCE);
    checkInterval('the message, hidden', views[end].t, views[end + 1].t, 1500, HIDDEN_TOLERANCE);
    await other.close();
  },

  // A press with no move before it (a pen, an assistive click, a press
  // sent by a script) lands where it is made, not where the pointer was
  // last seen: each of them enters Local PvP by its button and marks the
  // cells pressed. Firefox moves the pointer before every press it is
  // sent, so there the press is the page's own events.
  async press(s) {
    await start(s);
    const at = async (rect) => s.toPage(...visibleCentre(rect, s.l.W, s.l.H));
    const cdp = s.engine === 'chromium' ? await s.page.createCDPSession() : null;
    const sent = (pointerType) => async (x, y) => {
      for (const type of ['mousePressed', 'mouseReleased'])
        await cdp.send('Input.dispatchMouseEvent', {type, x, y, button: 'left', buttons: type === 'mousePressed' ? 1 : 0,
                                                    clickCount: 1, pointerType});
    };
    const scripted = (x, y) => s.page.evaluate((cx, cy) => {
      const target = document.elementFromPoint(cx, cy);
      for (const [type, buttons] of [['pointerdown', 1], ['mousedown', 1], ['pointerup', 0], ['mouseup', 0], ['click', 0]]) {
        const init = {bubbles: true, cancelable: true, composed: true, view: window, clientX: cx, clientY: cy,
                      screenX: cx, screenY: cy, button: 0, buttons};
        target.dispatchEvent(type.startsWith('pointer') ? new PointerEvent(type, {...init, pointerType: 'mouse'})
                                                       : new MouseEvent(type, init));
      }
    }, x, y);
    const presses = cdp ? [['a mouse press', sent('mouse')], ['a pen press', sent('pen')],
                           ['a scripted press', scripted]]
                        : [['a scripted press', scripted]];
    for (const [what, press] of presses) {
      await press(...await at(s.l.play_local_mode));
      await s.waitView(`the Local PvP board after ${what} on its button`, 'board3:');
      await press(...await at(s.l.cells[3][8]));
      await s.waitView(`an x in cell 9 after ${what} on it`, 'board3:9');
      await press(...await at(s.l.cells[3][0]));
      await s.waitView(`an o in cell 1 after ${what} on it`, 'board3:1,9');
      await s.click(s.l.close);
      await s.waitView('the menu after the close button', 'menu');
    }
    if (cdp) await cdp.detach();
  },

  // Served with a strict Content-Security-Policy, the page is the same and
  // nothing is refused.
  async csp(s) {
    await cases.menu(s);
    await s.click(s.l.play);
    await s.waitView('the Classic board', 'board3:');
    await s.click(s.l.cells[3][4]);
    await s.waitView('an x in cell 5 and the computer\'s reply', /^board3:(\d,5|5,\d)$/);
    await waitUntil('the service worker', () => s.page.evaluate(() => navigator.serviceWorker.getRegistration()
      .then((r) => !!(r && r.active && r.active.state === 'activated'))));
    const refused = await s.page.evaluate(() => window.__refused);
    check(refused.length === 0, `the policy refused: ${refused.join(' | ')}`);
    const complaints = s.consoleErrors.filter((e) => /Content.Security.Policy|Refused/i.test(e));
    check(complaints.length === 0, `the console reports: ${complaints.join(' | ')}`);
  },

  // The manifest has an id, icons of 192 and 512 pixels for any use, and a
  // maskable one: opaque, its mark inside the safe zone (the centred circle
  // of 4/5 of the side). The page lets its visitor zoom.
  async manifest(s) {
    await start(s);
    const found = await s.page.evaluate(async () => {
      const link = document.querySelector('link[rel="manifest"]');
      const manifest = await (await fetch(link.href)).json();
      const icons = [];
      for (const icon of manifest.icons || []) {
        const image = new Image();
        image.src = new URL(icon.src, link.href).href;
        await image.decode();
        const [w, h] = [image.naturalWidth, image.naturalHeight];
        const canvas = document.createElement('canvas');
        [canvas.width, canvas.height] = [w, h];
        const context = canvas.getContext('2d');
        context.drawImage(image, 0, 0);
        const d = context.getImageData(0, 0, w, h).data;
        let opaque = true;
        let reach = 0;  // the farthest light pixel from the centre, in sides
        for (let y = 0; y < h; y++)
          for (let x = 0; x < w; x++) {
            const i = 4 * (y * w + x);
            if (d[i + 3] < 255) opaque = false;
            if (d[i] > 64 && d[i + 3] > 0) reach = Math.max(reach, Math.hypot(x + 0.5 - w / 2, y + 0.5 - h / 2) / w);
          }
        icons.push({sizes: icon.sizes, purpose: icon.purpose || 'any', natural: `${w}x${h}`, opaque, reach});
      }
      const viewport = document.querySelector('meta[name="viewport"]').content;
      return {id: manifest.id, icons, viewport};
    });
    console.log(`the manifest: ${JSON.stringify(found)}`);
    check(typeof found.id === 'string' && found.id.length > 0, 'the manifest has no id');
    for (const icon of found.icons)
      check(icon.sizes === icon.natural, `an icon said to be ${icon.sizes} is ${icon.natural}`);
    for (const size of ['192x192', '512x512'])
      check(found.icons.some((i) => i.sizes === size && i.purpose.split(' ').includes('any')),
            `no icon of ${size} for any use`);
    const maskable = found.icons.filter((i) => i.purpose.split(' ').includes('maskable'));
    check(maskable.length > 0, 'no maskable icon');
    for (const icon of maskable)
      check(icon.opaque && icon.reach > 0 && icon.reach <= 0.4,
            `the maskable icon of ${icon.sizes} is ${icon.opaque ? '' : 'not '}opaque and its mark reaches ` +
            `${icon.reach.toFixed(3)} of its side from the centre`);
    check(!/user-scalable|maximum-scale/.test(found.viewport), `the viewport keeps zoom off: ${found.viewport}`);
  },

  // The live region tells a screen reader what the game shows: the menu's
  // choices, the mode entered, each mark, the end of a game; Tab reaches
  // the canvas; the region itself shows nothing.
  async speech(s) {
    await start(s);
    const MENU = /1.*3-Player.*2.*Classic.*3.*Local PvP/;
    const spoken = () => s.page.evaluate(() => window.__spoken);
    const announced = () => s.page.evaluate(() => window.__announced);
    const said = async (what, wanted) => {
      let got = [];
      try {
        return await waitUntil(what, async () => {
          got = await spoken();
          return got.length > 0 && (typeof wanted === 'string' ? got[got.length - 1] === wanted
                                                                : wanted.test(got[got.length - 1])) && got;
        }, 10000);
      } catch (error) {
        throw new Failure(`${error.message}; the live region said: ${JSON.stringify(got)}`);
      }
    };
    await said('the menu\'s line', MENU);
    // The loading is told as it starts and as it ends, not at each percent.
    const loading = await announced();
    console.log(`announced while loading: ${JSON.stringify(loading)}`);
    check(loading.length === 2 && loading[0] === 'Loading Oxtavel…' && loading[1].startsWith('Oxtavel has loaded. ') &&
          MENU.test(loading[1]), `a screen reader was told ${JSON.stringify(loading)} up to the menu`);
    // The line about the game is the canvas's description, not text of the
    // page besides.
    const about = /three in a row/;
    const duplicates = (await readable(s.page)).filter((t) => about.test(t));
    check(duplicates.length === 0, `the page's text holds the canvas's description too: ${duplicates}`);
    if (s.engine === 'chromium') {
      const texts = (await treeTexts(s.page)).filter((t) => about.test(t));
      check(texts.length === 1, `the accessibility tree holds the description ${texts.length} times`);
    }
    const screenshot = () => s.page.screenshot({encoding: 'base64'});
    const unfocused = await screenshot();
    const canvasBefore = await s.canvasBox();
    await s.page.evaluate(() => document.activeElement && document.activeElement.blur());
    await s.page.keyboard.press('Tab');
    check(await s.page.evaluate(() => document.activeElement && document.activeElement.id) === 'canvas',
          'Tab does not reach the canvas');
    await checkFocusRing(s, unfocused, await screenshot(), canvasBefore);
    const box = await s.page.evaluate(() => {
      const r = document.querySelector('[aria-live="polite"]').getBoundingClientRect();
      return r.width * r.height;
    });
    check(box <= 1, `the live region shows on the page, ${box} square pixels of it`);
    await s.click(s.l.play);
    await said('the mode entered', 'Classic: you are x');
    await s.click(s.l.cells[3][4]);
    const reply = await said('the computer\'s reply', /^o in cell [1-9]$/);
    check(reply.slice(-2)[0] === 'x in cell 5', `after a click on cell 5 the live region said ${JSON.stringify(reply)}`);
    await s.click(s.l.close);
    await said('the menu\'s line again', /1.*3-Player.*2.*Classic.*3.*Local PvP/);
    await s.click(s.l.play_local_mode);
    await said('Local PvP entered', /^Local PvP: /);
    for (const n of [1, 4, 2, 5, 3]) {
      await s.click(s.l.cells[3][n - 1]);
      await said(`the mark in cell ${n}`, new RegExp(`^[xo] in cell ${n}$|WINS$`));
    }
    const end = await said('the end of the game', 'PLAYER 1 WINS');
    check(end.slice(-2)[0] === 'x in cell 3', `before the end the live region said ${JSON.stringify(end)}`);
    await said('the new game', /^Local PvP: /);
    if (s.engine === 'chromium') {
      const texts = await treeTexts(s.page);
      check(texts.some((t) => /^Local PvP: /.test(t)), `the accessibility tree lacks the live region's text: ${texts}`);
    }
    // Player 2's win restarts the game twice over, the same board drawn
    // again: its line is told once. A click made meanwhile counts after.
    for (const n of [1, 4, 2, 5, 7, 6]) {
      await s.click(s.l.cells[3][n - 1]);
      await said(`the mark in cell ${n}`, new RegExp(`^[xo] in cell ${n}$|WINS$`));
    }
    await said('player 2\'s win', 'PLAYER 2 WINS');
    const from = (await announced()).lastIndexOf('PLAYER 2 WINS');
    await s.click(s.l.cells[3][4]);
    await said('the mark of the click made meanwhile', /^[xo] in cell 5$/);
    const after = (await announced()).slice(from);
    check(after.length === 3 && /^Local PvP: /.test(after[1]),
          `after player 2's win a screen reader was told ${JSON.stringify(after)}`);
    const told = await announced();
    const again = told.findIndex((t, i) => i > 0 && t === told[i - 1]);
    check(again < 0, `a screen reader was told "${told[again]}" twice in a row`);
    // Once the game has closed, the closing line is all there is to read.
    await s.hold(['Escape'], async () => (await s.look()) === 'menu', 'Escape to leave Local PvP');
    await s.hold(['Escape'], () => s.closingLine(), 'Escape in the menu to end the game');
    await said('the closing line', CLOSING_LINE);
    const left = await readable(s.page);
    check(`${left}` === CLOSING_LINE, `once closed, the page still holds ${JSON.stringify(left)}`);
    if (s.engine === 'chromium') {
      const texts = await treeTexts(s.page);
      check(`${texts}` === CLOSING_LINE, `once closed, the accessibility tree holds ${JSON.stringify(texts)}`);
    }
  },
};

// A data file the program cannot use: the page shows the program's one line
// naming it, which the console shows too. HOW is "damaged" (its bytes
// zeroed in the site's data package) or "missing" (renamed in the package's
// list of files).
async function dataFileCase(s, how, file) {
  const script = fs.readFileSync(path.join(s.site, 'oxtavel.js'), 'utf8');
  // {"filename":"/NAME","start":N,"end":M}: newer file packagers leave the
  // keys unquoted.
  const name = `"/${file}"`;
  const pattern = name.replace(/\./g, '\\.');
  const entry = new RegExp(`("?)filename\\1:${pattern},\\1start\\1:(\\d+),\\1end\\1:(\\d+)`).exec(script);
  check(entry, `${file} is not in the list of the site's data package`);
  const listed = entry[0].slice(0, entry[0].indexOf(name) + name.length);
  const bodies = {
    // Renamed to a name of the same length: the page checks the script's size.
    '/oxtavel.js': how === 'missing' ? script.replace(listed, listed.replace(name, `"/~${file.slice(1)}"`)) : script,
    '/oxtavel.data': fs.readFileSync(path.join(s.site, 'oxtavel.data')),
  };
  if (how === 'damaged') bodies['/oxtavel.data'].fill(0, Number(entry[2]), Number(entry[3]));
  // The service worker would answer with the build's own files, which it
  // checks against its digests.
  await s.page.setBypassServiceWorker(true);
  await s.page.setRequestInterception(true);
  s.page.on('request', (request) => {
    const body = bodies[new URL(request.url()).pathname];
    if (body === undefined) return request.continue();
    request.respond({status: 200, contentType: 'application/octet-stream', body});
  });
  await s.open();
  const line = await waitUntil('the line about the data file', () => s.closingLine());
  console.log(`the page shows: ${line}`);
  check(line.startsWith(`oxtavel: cannot use data file "${file}"`) && !line.includes('\n'),
        `the page shows "${line}", not the one line about ${file}`);
  check(s.consoleErrors.includes(line), `the console lacks the line; it showed ${JSON.stringify(s.consoleErrors)}`);
}

async function main() {
  const [site, name, size, engine = 'chromium'] = process.argv.slice(2);
  const [width, height] = (size || '').split('x').map(Number);
  const [kind, how, file] = (name || '').split(':');
  if (!site || !width || !height || !(kind in cases || kind in pageCases || (kind === 'data' && file))) {
    console.error(`usage: web_test.cjs SITE CASE WIDTHxHEIGHT [chromium|firefox]; CASE is one of ` +
                  `${Object.keys({...cases, ...pageCases}).join(', ')} or data:damaged:FILE, data:missing:FILE`);
    process.exit(2);
  }
  const scale = {sharp: 2, phone: 3}[kind] || 1;
  const options = {engine, mobile: kind === 'phone'};
  // Chromium as a visitor has it, its hidden pages' timers held back.
  if (kind === 'hidden' && engine === 'chromium') options.launch = {ignoreDefaultArgs: ['--disable-background-timer-throttling']};
  if (kind === 'csp') {
    options.host = new MisbehavingServer(site);
    options.host.headers['Content-Security-Policy'] = STRICT_POLICY;
  }
  const run = async (s) => {
    await s.page.evaluateOnNewDocument(`${SPOKEN}
window.__refused = [];
document.addEventListener('securitypolicyviolation', (e) => window.__refused.push(
  \`\${e.violatedDirective} \${e.blockedURI}\`));`);
    if (kind === 'data') return dataFileCase(s, how, file);
    return (cases[kind] || pageCases[kind])(s);
  };
  await withSession(site, width, height, run, scale, options);
  console.log(`${name} at ${size} in ${engine}: passed`);
}

main().catch((error) => {
  console.error(error instanceof Failure ? `FAILED: ${error.message}` : error);
  process.exit(1);
});
