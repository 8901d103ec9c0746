// SPDX-License-Identifier: GPL-3.0-or-later
// A static server in the test's own process, on 127.0.0.1, that a test can
// make misbehave per file as real hosts and networks do: answer 404 or 500,
// drop the connection halfway through a file, send a file cut short as if
// it were whole, stall (never answer, or stop sending and keep the
// connection open), send a file as another type, trickle every file at a
// slow rate, send no validators, or add headers (a Content-Security-Policy,
// no-store). It counts the requests for each file, and the whole files and
// bytes it sent. Like scripts/web.d/serve.py it sends every file with
// no-cache, an ETag, and 304 to a request that holds the current one.
'use strict';

const crypto = require('crypto');
const fs = require('fs');
const http = require('http');
const path = require('path');
const {listen} = require('./ports.cjs');

const TYPES = {
  '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.webmanifest': 'application/manifest+json', '.png': 'image/png',
};

class MisbehavingServer {
  constructor(folder) {
    this.folder = path.resolve(folder);
    // By file ('oxtavel.data'): {status: 404} or {drop: 0.5} (the connection
    // closed after half the bytes) or {truncate: 0.5} (half the file sent
    // as a whole file) or {stall: 1000} (the headers and the first 1000
    // bytes, then nothing, the connection kept open) or {hang: true} (no
    // answer at all) or {type: 'text/plain', headers: {…}} (sent as that
    // type, with those headers).
    this.faults = {};
    this.validators = true;  // false: no ETag, so every request gets it all
    this.headers = {};       // sent with every answer
    this.bytesPerSecond = 0; // 0: as fast as it can
    this.requests = {};      // by file: how many asked for it
    this.whole = {};         // by file: how many 200 answers sent all of it
    this.sent = {};          // by file: bytes of it sent, all told
    this.sockets = new Set();
  }

  listen() {
    this.server = http.createServer((request, response) => this.answer(request, response));
    this.server.on('connection', (socket) => {
      this.sockets.add(socket);
      socket.on('close', () => this.sockets.delete(socket));
    });
    // On a port of OXTAVEL_TEST_PORTS' range when that is set.
    return listen(this.server).then((port) => {
      this.url = `http://127.0.0.1:${port}/`;
      return this.url;
    });
  }

  close() {
    for (const socket of this.sockets) socket.destroy();
    return new Promise((resolve) => (this.server ? this.server.close(() => resolve()) : resolve()));
  }

  answer(request, response) {
    let file = decodeURIComponent(new URL(request.url, 'http://x').pathname).replace(/^\/+/, '');
    if (file === '' || file.endsWith('/')) file += 'index.html';
    this.requests[file] = (this.requests[file] || 0) + 1;
    const fault = this.faults[file] || {};
    const headers = {'Cache-Control': 'no-cache', ...this.headers, ...fault.headers};
    const full = path.join(this.folder, file);
    let body;
    try {
      if (!full.startsWith(this.folder) || fault.status) throw new Error('refused');
      body = fs.readFileSync(full);
    } catch (error) {
      const status = fault.status || 404;
      response.writeHead(status, {...headers, 'Content-Type': 'text/plain'});
      response.end(`${status}\n`);
      return;
    }
    // A file cut short is what the host holds (half uploaded, say): its tag
    // is its own.
    if (fault.truncate) body = body.subarray(0, Math.floor(body.length * fault.truncate));
    if (fault.hang) return;
    const etag = `"${crypto.createHash('sha256').update(body).digest('hex').slice(0, 16)}"`;
    if (this.validators && !fault.drop && fault.stall === undefined && request.headers['if-none-match'] === etag) {
      response.writeHead(304, {...headers, ETag: etag});
      response.end();
      return;
    }
    const type = fault.type || TYPES[path.extname(file)] || 'application/octet-stream';
    response.writeHead(200, {...headers, 'Content-Type': type, 'Content-Length': body.length,
                             ...(this.validators && !fault.type ? {ETag: etag} : {})});
    response.flushHeaders();
    const cut = fault.drop ? Math.floor(body.length * fault.drop)
                           : fault.stall !== undefined ? Math.min(fault.stall, body.length) : body.length;
    this.send(response, file, body, cut, () => {
      if (fault.stall !== undefined) return;
      if (cut < body.length) {
        response.socket.destroy();
        return;
      }
      response.end();
      if (!fault.truncate) this.whole[file] = (this.whole[file] || 0) + 1;
    });
  }

  // The first `cut` bytes of body, at the server's rate, then done() once
  // they have left (a connection dropped at once could lose them, and a
  // browser retries a request that brought nothing).
  send(response, file, body, cut, done) {
    const rate = this.bytesPerSecond;
    const step = rate ? Math.max(1, Math.floor(rate / 20)) : cut;
    let at = 0;
    const next = () => {
      if (response.destroyed) return;
      const end = Math.min(cut, at + step);
      if (end <= at) {
        done();
        return;
      }
      this.sent[file] = (this.sent[file] || 0) + end - at;
      response.write(body.subarray(at, end), () => {
        at = end;
        if (at >= cut) done();
        else setTimeout(next, 50);
      });
    };
    next();
  }
}

module.exports = {MisbehavingServer};
