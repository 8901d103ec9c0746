// SPDX-License-Identifier: GPL-3.0-or-later
// Put into the page before any of its scripts: watches every frame the
// program presents (SDL hands each one to the canvas with putImageData) and
// keeps, with the time it was presented, what the frame shows as soon as
// the test has said where to look (window.__probe.layout). Frames are read
// from the pixels the program presented, nothing else.
'use strict';
(function () {
  const probe = {
    layout: null,
    frames: 0,
    firstFrame: null,  // {t, view} of the first frame presented
    views: [],         // [{t, view}] each time the view changes
    times: null,       // every frame's time, while recording passes
    last: null,        // the last frame presented: {data, width, height}
    keys: [],          // every key-down: {code, repeat, prevented} once it was handled
    menus: [],         // every context menu event: whether it was prevented
    lines: [],         // every text the page's line showed
    edgeFault: null,   // the first view whose canvas edges differ from its frame's
  };
  window.__probe = probe;

  const WHITE = 0xffffffff;
  const BLACK = 0xff000000;

  function pixel(frame, x, y) {
    x = Math.floor(x);
    y = Math.floor(y);
    if (x < 0 || y < 0 || x >= frame.width || y >= frame.height) return WHITE;
    const i = (y * frame.width + x) * 4;
    const d = frame.data;
    return ((d[i + 3] << 24) | (d[i + 2] << 16) | (d[i + 1] << 8) | d[i]) >>> 0;
  }

  // Any pixel that is not white on a grid of points inside rect, kept a
  // margin clear of its edges.
  function ink(frame, rect, steps = 12, margin = 0.1) {
    const [x, y, w, h] = rect;
    for (let i = 0; i <= steps; i++)
      for (let j = 0; j <= steps; j++) {
        const px = x + w * (margin + ((1 - 2 * margin) * i) / steps);
        const py = y + h * (margin + ((1 - 2 * margin) * j) / steps);
        if (pixel(frame, px, py) !== WHITE) return true;
      }
    return false;
  }

  // The gaps between the cells of an n x n board, all black.
  function boardOf(frame, cells, n) {
    for (let row = 0; row < n; row++)
      for (let col = 0; col + 1 < n; col++) {
        const c = cells[row * n + col];
        if (pixel(frame, c[0] + c[2] + 5, c[1] + c[3] / 2) !== BLACK) return false;
        if (pixel(frame, c[0] + c[2] / 2, c[1] + c[3] + 5) !== BLACK) return false;
      }
    return true;
  }

  const dark = (p) => (p & 0xff) < 80 && ((p >> 8) & 0xff) < 80 && ((p >> 16) & 0xff) < 80;

  // The menu: each button dark near its left edge and its top, white just
  // outside them.
  function menuShown(frame, l) {
    for (const [x, y, w, h] of [l.play_three_mode, l.play, l.play_local_mode]) {
      if (!dark(pixel(frame, x + w * 0.03, y + h / 2))) return false;
      if (!dark(pixel(frame, x + w / 2, y + h * 0.04))) return false;
      if (pixel(frame, x - 3, y + h / 2) !== WHITE) return false;
    }
    return true;
  }

  function classify(frame) {
    const l = probe.layout;
    if (!l) return 'unknown';
    const close = ink(frame, l.close, 6, 0.2);
    for (const n of [4, 3]) {
      if (!boardOf(frame, l.cells[n], n)) continue;
      if (pixel(frame, l.square[0] - 3, l.square[1] + l.square[3] / 2) !== WHITE) return 'other';
      const marked = l.cells[n].map((c, i) => (ink(frame, c) ? i + 1 : 0)).filter((i) => i);
      return `board${n}:${marked.join(',')}${close ? '' : ' without close'}`;
    }
    if (menuShown(frame, l)) return close ? 'menu' : 'menu without close';
    const band = [0, l.H / 2 - l.font_size, l.W, 2 * l.font_size];
    const text = ink(frame, band, 40, 0);
    const elsewhere = ink(frame, [0, 0, l.W, l.H / 2 - l.font_size], 20, 0.05) ||
                      ink(frame, [0, l.H / 2 + l.font_size, l.W, l.H / 2 - l.font_size], 20, 0.05);
    if (text && !close && !elsewhere) return 'message';
    if (!text && close && !elsewhere) return 'close only';
    if (!text && !close && !elsewhere) return 'white';
    return 'other';
  }

  // Registered before any of the page's listeners, so it sees every event;
  // what the page and the program did with it is known once it was handled.
  addEventListener('keydown', (e) => {
    setTimeout(() => probe.keys.push({code: e.code, repeat: e.repeat, prevented: e.defaultPrevented}), 0);
  }, true);
  new MutationObserver(() => {
    const line = document.getElementById('line');
    if (line && !line.hidden && probe.lines[probe.lines.length - 1] !== line.textContent)
      probe.lines.push(line.textContent);
  }).observe(document, {subtree: true, childList: true, characterData: true, attributes: true});
  addEventListener('contextmenu', (e) => setTimeout(() => probe.menus.push(e.defaultPrevented), 0), true);

  // The canvas's outermost rows and columns against the frame's: a present
  // hands over only the part drawn on, and one cut a pixel short at an edge
  // leaves that edge as it was (transparent, at first) for good.
  function checkEdges(context, image, view) {
    const {width: w, height: h} = image;
    if (probe.edgeFault || context.canvas.width !== w || context.canvas.height !== h) return;
    for (const [name, x, y, ew, eh] of [['top', 0, 0, w, 1], ['bottom', 0, h - 1, w, 1], ['left', 0, 0, 1, h],
                                        ['right', w - 1, 0, 1, h]]) {
      const got = context.getImageData(x, y, ew, eh).data;
      for (let i = 0; i < ew * eh; i++) {
        const [px, py] = [x + (ew > 1 ? i : 0), y + (eh > 1 ? i : 0)];
        const j = (py * w + px) * 4;
        const want = image.data.slice(j, j + 4);
        if (want.some((v, k) => v !== got[i * 4 + k])) {
          probe.edgeFault = {view, edge: name, at: [px, py], canvas: [...got.slice(i * 4, i * 4 + 4)], frame: [...want]};
          return;
        }
      }
    }
  }

  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (image, ...rest) {
    put.call(this, image, ...rest);
    const t = performance.now();
    probe.frames++;
    if (probe.times) probe.times.push(t);
    probe.last = image;
    const view = classify(image);
    if (!probe.firstFrame) probe.firstFrame = {t, view};
    if (!probe.views.length || probe.views[probe.views.length - 1].view !== view) {
      probe.views.push({t, view});
      checkEdges(this, image, view);
    }
  };

  // What the last frame shows now that the layout is known.
  probe.look = () => (probe.last ? classify(probe.last) : 'nothing presented');
  probe.inkBox = (rect) => {
    // The smallest box around the non-white pixels of rect in the last frame.
    const f = probe.last;
    const [x0, y0] = [Math.max(0, Math.floor(rect[0])), Math.max(0, Math.floor(rect[1]))];
    const [x1, y1] = [Math.min(f.width, Math.ceil(rect[0] + rect[2])), Math.min(f.height, Math.ceil(rect[1] + rect[3]))];
    let box = null;
    for (let y = y0; y < y1; y++)
      for (let x = x0; x < x1; x++)
        if (pixel(f, x, y) !== WHITE) {
          if (!box) box = [x, y, x, y];
          box = [Math.min(box[0], x), Math.min(box[1], y), Math.max(box[2], x), Math.max(box[3], y)];
        }
    return box;
  };
  // Where along a line of the last frame the colour changes from white.
  probe.row = (y, x0, x1) => {
    const out = [];
    for (let x = x0; x < x1; x++) out.push(pixel(probe.last, x, y) === WHITE ? 0 : 1);
    return out;
  };
  probe.column = (x, y0, y1) => {
    const out = [];
    for (let y = y0; y < y1; y++) out.push(pixel(probe.last, x, y) === WHITE ? 0 : 1);
    return out;
  };
})();
