// SPDX-License-Identifier: GPL-3.0-or-later
// One test's world: the site served on 127.0.0.1 by a server of its own, and
// Debian's Chromium or Firefox ESR, headless, driven by puppeteer-core.
// Every process it starts ends by its PID when the session closes, whatever
// happened.
'use strict';

const childProcess = require('child_process');
const fs = require('fs');
const path = require('path');
const {layout, screenWithin, visibleCentre} = require('./layout.cjs');
const {freePort, serverPortArgument} = require('./ports.cjs');

const CHROMIUM = process.env.OXTAVEL_CHROMIUM || '/usr/bin/chromium';

// Without its tools a test skips (status 77, the tests' SKIP_RETURN_CODE),
// saying what is missing; where they must be there, as in scripts/test, it
// fails, so that a missing install cannot pass for a skip.
function missingTool(what) {
  const required = process.env.OXTAVEL_REQUIRE_TEST_TOOLS === '1';
  console.error(`web tests: ${required ? '' : 'skipped: '}${what}; scripts/test.d/60-web.sh installs it`);
  process.exit(required ? 1 : 77);
}

let puppeteer;  // set below, or the process ends saying how to install it
try {
  puppeteer = require('puppeteer-core');
} catch (error) {
  missingTool('puppeteer-core is not installed (npm install --prefix DIR puppeteer-core, ' +
              'with NODE_PATH=DIR/node_modules)');
}
try {
  fs.accessSync(CHROMIUM, fs.constants.X_OK);
} catch (error) {
  missingTool(`no Chromium at ${CHROMIUM} (Debian: chromium)`);
}
const FIREFOX = process.env.OXTAVEL_FIREFOX || '/usr/bin/firefox-esr';
const SERVER = path.join(__dirname, '..', '..', 'scripts', 'web.d', 'serve.py');
const PROBE = fs.readFileSync(path.join(__dirname, 'page_probe.js'), 'utf8');

class Failure extends Error {}

function check(condition, message) {
  if (!condition) throw new Failure(message);
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Polls probe() until it gives something true; the bound is generous, a
// slow machine only makes the wait longer.
async function waitUntil(what, probe, timeout = 20000, interval = 20) {
  const deadline = Date.now() + timeout;
  let last;
  for (;;) {
    last = await probe();
    if (last) return last;
    if (Date.now() > deadline) throw new Failure(`timed out after ${timeout / 1000} s waiting for ${what}`);
    await sleep(interval);
  }
}

// The static server, on a free port (of OXTAVEL_TEST_PORTS' range when it
// is set); resolves to its address. Options go on to it (['--max-age', '600']).
function startServer(site, options = []) {
  const port = serverPortArgument();
  return new Promise((resolve, reject) => {
    const server = childProcess.spawn('/usr/bin/python3', [SERVER, site, port, '--quiet', ...options],
                                      {stdio: ['ignore', 'pipe', 'inherit']});
    let out = '';
    server.stdout.on('data', (chunk) => {
      out += chunk;
      const line = out.split('\n')[0];
      if (out.includes('\n')) resolve({server, url: line.trim()});
    });
    server.on('exit', (code) => reject(new Failure(`the web server ended with status ${code} before it listened`)));
  });
}

function endProcess(child, signal = 'SIGTERM') {
  if (!child || child.exitCode !== null || child.signalCode !== null) return Promise.resolve();
  return new Promise((resolve) => {
    const timer = setTimeout(() => {
      try {
        process.kill(child.pid, 'SIGKILL');
      } catch (error) {
      }
    }, 5000);
    child.once('exit', () => {
      clearTimeout(timer);
      resolve();
    });
    try {
      process.kill(child.pid, signal);
    } catch (error) {
      clearTimeout(timer);
      resolve();
    }
  });
}

// Debian's Chromium, headless, with a window of width x height; the
// options go on to puppeteer's launch.
function launchChromium(width, height, options = {}) {
  const args = ['--headless=new', `--window-size=${width},${height}`, '--disable-gpu',
                '--no-first-run', '--no-default-browser-check', '--disable-extensions'];
  // Chromium's sandbox cannot start as root (CI); anyone else keeps it.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return puppeteer.launch({
    executablePath: CHROMIUM,
    headless: true,
    pipe: true,  // DevTools over a pipe: the browser listens on no port at all
    args,
    ...options,
  });
}

// Debian's Firefox ESR, headless, over WebDriver BiDi, whose socket is on
// a port of OXTAVEL_TEST_PORTS' range when that is set.
async function launchFirefox(width, height, options = {}) {
  try {
    fs.accessSync(FIREFOX, fs.constants.X_OK);
  } catch (error) {
    missingTool(`no Firefox at ${FIREFOX} (Debian: firefox-esr)`);
  }
  return puppeteer.launch({
    browser: 'firefox',
    executablePath: FIREFOX,
    headless: true,
    args: [`--width=${width}`, `--height=${height}`],
    debuggingPort: (await freePort()) || null,
    ...options,
  });
}

function launchBrowser(engine, width, height, options = {}) {
  return engine === 'firefox' ? launchFirefox(width, height, options) : launchChromium(width, height, options);
}

class Session {
  // A viewport of width x height CSS pixels at a device pixel ratio of
  // scale: the game's screen, and so the layout, is scale times as large,
  // within the shapes the layout shows whole. Options: engine ('chromium'
  // or 'firefox'), mobile (a phone's touch screen), server (the server's
  // options), host (a server of the test's own instead, with listen() and
  // close(): misbehaving_server.cjs), userDataDir (a profile that outlives
  // the browser), launch (more of puppeteer's launch options).
  constructor(site, width, height, scale = 1, options = {}) {
    this.site = site;
    this.W = width;
    this.H = height;
    this.scale = scale;
    this.options = options;
    this.engine = options.engine || 'chromium';
    [this.screenW, this.screenH] = screenWithin(width * scale, height * scale);
    this.l = layout(this.screenW, this.screenH);
    this.pageErrors = [];
    this.consoleErrors = [];
  }

  async start() {
    if (this.options.host) {
      this.url = await this.options.host.listen();
    } else {
      const {server, url} = await startServer(this.site, this.options.server);
      this.server = server;
      this.url = url;
    }
    await this.launch();
  }

  // The browser and its page (again, after quit(), on the same profile).
  async launch() {
    const mobile = !!this.options.mobile;
    this.browser = await launchBrowser(this.engine, this.W, this.H, {
      defaultViewport: {width: this.W, height: this.H, deviceScaleFactor: this.scale, isMobile: mobile,
                        hasTouch: mobile},
      ...(this.options.userDataDir ? {userDataDir: this.options.userDataDir} : {}),
      ...(this.options.launch || {}),
    });
    this.browserProcess = this.browser.process();
    this.page = await this.browser.newPage();
    this.page.on('pageerror', (error) => this.pageErrors.push(String(error && error.message || error)));
    this.page.on('console', (message) => {
      if (message.type() === 'error') this.consoleErrors.push(message.text());
    });
    await this.page.evaluateOnNewDocument(`${PROBE}\nwindow.__probe.layout = ${JSON.stringify(this.l)};`);
  }

  // Ends the browser, keeping the server (and the profile, if any); a
  // browser that does not close in time is killed.
  async quit() {
    let timer;
    try {
      await Promise.race([this.browser.close(), new Promise((resolve) => (timer = setTimeout(resolve, 10000)))]);
    } catch (error) {
    }
    clearTimeout(timer);
    await endProcess(this.browserProcess, 'SIGKILL');
    this.browser = null;
  }

  async close() {
    if (this.browser) await this.quit();
    else await endProcess(this.browserProcess, 'SIGKILL');
    await this.stopServer();
  }

  async stopServer() {
    if (this.options.host) await this.options.host.close();
    await endProcess(this.server);
  }

  async open(url = this.url) {
    await this.page.goto(url, {waitUntil: 'load'});
  }

  // The browser offline, as far as it can be told so (Firefox over BiDi
  // cannot): with the server stopped, nothing answers anyway.
  async goOffline() {
    await this.stopServer();
    try {
      await this.page.setOfflineMode(true);
    } catch (error) {
      if (this.engine !== 'firefox') throw error;
    }
  }

  // The canvas's box in CSS pixels, and its size in pixels.
  canvasBox() {
    return this.page.evaluate(() => {
      const c = document.getElementById('canvas');
      if (!c) return null;
      const r = c.getBoundingClientRect();
      return {rect: [r.left, r.top, r.width, r.height], pixels: [c.width, c.height]};
    });
  }

  // Where a point of the game's screen shows in the page, in CSS pixels.
  async toPage(x, y) {
    const {rect, pixels} = await this.canvasBox();
    return [rect[0] + ((x + 0.5) * rect[2]) / pixels[0], rect[1] + ((y + 0.5) * rect[3]) / pixels[1]];
  }

  look() {
    return this.page.evaluate(() => window.__probe.look());
  }

  views(from = 0) {
    return this.page.evaluate((i) => window.__probe.views.slice(i), from);
  }

  viewCount() {
    return this.page.evaluate(() => window.__probe.views.length);
  }

  // Waits until the last frame's view matches; gives that view.
  async waitView(what, wanted, timeout) {
    const matches = typeof wanted === 'string' ? (v) => v === wanted : (v) => wanted.test(v);
    let last = '';
    try {
      return await waitUntil(what, async () => {
        last = await this.look();
        return matches(last) && last;
      }, timeout);
    } catch (error) {
      throw new Failure(`${error.message}; the screen shows: ${last}`);
    }
  }

  // A click on the middle of rect, given in the game's pixels, where the
  // page shows that point.
  async click(rect) {
    const [x, y] = await this.toPage(...visibleCentre(rect, this.l.W, this.l.H));
    await this.page.mouse.click(x, y);
  }

  // A finger held on the middle of rect, as Chromium's gesture recogniser
  // sees it: a long press, which is the browser's gesture for its menu.
  async longPress(rect) {
    const [x, y] = await this.toPage(...visibleCentre(rect, this.l.W, this.l.H));
    const cdp = await this.page.createCDPSession();
    await cdp.send('Input.synthesizeTapGesture', {x, y, duration: 1200, tapCount: 1, gestureSourceType: 'touch'});
    await cdp.detach();
  }

  // Two fingers spreading apart, then one swiping up, around x, y (CSS
  // pixels): the gestures that zoom and scroll a page.
  async pinchAndSwipe(x, y) {
    const cdp = await this.page.createCDPSession();
    const touch = (type, touchPoints) => cdp.send('Input.dispatchTouchEvent', {type, touchPoints});
    const apart = (d) => [{x: x - d, y, id: 1}, {x: x + d, y, id: 2}];
    await touch('touchStart', apart(20));
    for (let d = 30; d <= 150; d += 10) {
      await touch('touchMove', apart(d));
      await sleep(16);
    }
    await touch('touchEnd', []);
    await touch('touchStart', [{x, y: y + 100}]);
    for (let dy = 80; dy >= -100; dy -= 20) {
      await touch('touchMove', [{x, y: y + dy}]);
      await sleep(16);
    }
    await touch('touchEnd', []);
    await cdp.detach();
  }

  // A finger on the middle of rect for ms milliseconds.
  async touch(rect, ms = 50) {
    const [x, y] = await this.toPage(...visibleCentre(rect, this.l.W, this.l.H));
    await this.page.touchscreen.touchStart(x, y);
    await sleep(ms);
    await this.page.touchscreen.touchEnd();
  }

  // Holds keys (by their position: 'ShiftLeft', 'Digit5', 'Escape') until
  // until() holds, at least 250 ms: the game reads which keys are held when
  // it handles the key-down, which may be a while after it was made.
  async hold(keys, until, what, timeout) {
    for (const k of keys) await this.page.keyboard.down(k);
    try {
      const started = Date.now();
      const result = await waitUntil(what, until, timeout);
      const held = Date.now() - started;
      if (held < 250) await sleep(250 - held);
      return result;
    } finally {
      for (const k of [...keys].reverse()) await this.page.keyboard.up(k);
    }
  }

  // The page has ended the program and shows one line instead of the canvas.
  async closingLine() {
    return this.page.evaluate(() => {
      const line = document.getElementById('line');
      return document.getElementById('canvas') === null && line && !line.hidden ? line.textContent : null;
    });
  }

  checkNoPageErrors() {
    check(this.pageErrors.length === 0, `uncaught errors in the page: ${this.pageErrors.join(' | ')}`);
  }
}

async function withSession(site, width, height, body, scale = 1, options = {}) {
  const session = new Session(site, width, height, scale, options);
  const ends = () => {
    // Even on an abrupt end, no browser or server stays behind.
    for (const child of [session.browserProcess, session.server])
      if (child && child.exitCode === null) {
        try {
          process.kill(child.pid, 'SIGKILL');
        } catch (error) {
        }
      }
  };
  process.once('exit', ends);
  try {
    await session.start();
    await body(session);
    session.checkNoPageErrors();
  } finally {
    await session.close();
    process.removeListener('exit', ends);
  }
}

module.exports = {Failure, PROBE, Session, check, endProcess, launchBrowser, launchChromium, sleep, startServer,
                  waitUntil, withSession};
