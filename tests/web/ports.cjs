// SPDX-License-Identifier: GPL-3.0-or-later
// The TCP ports the browser tests listen on: with OXTAVEL_TEST_PORTS=FIRST-LAST
// (a shared host giving the suite a range of its own) every one is of that
// range; unset, any free port.
'use strict';

const net = require('net');

class PortsFailure extends Error {}

// [first, last], or null when no range is set.
function portRange() {
  const value = (process.env.OXTAVEL_TEST_PORTS || '').trim();
  if (!value) return null;
  const m = /^(\d+)-(\d+)$/.exec(value);
  if (!m || Number(m[1]) > Number(m[2]) || Number(m[2]) > 65535)
    throw new PortsFailure(`OXTAVEL_TEST_PORTS=${value} is not a range FIRST-LAST such as 20000-20099`);
  return [Number(m[1]), Number(m[2])];
}

// The range's ports from a random one on, round: tests started together
// try different ones first.
function candidates([first, last]) {
  const count = last - first + 1;
  const start = Math.floor(Math.random() * count);
  return Array.from({length: count}, (_, i) => first + ((start + i) % count));
}

// Has a server of this process (net.Server, http.Server) listen on
// 127.0.0.1, on a free port of the range; resolves to the port.
async function listen(server) {
  const range = portRange();
  for (const port of range ? candidates(range) : [0]) {
    const bound = await new Promise((resolve) => {
      const failed = () => resolve(false);
      server.once('error', failed);
      server.listen(port, '127.0.0.1', () => {
        server.removeListener('error', failed);
        resolve(true);
      });
    });
    if (bound) return server.address().port;
  }
  throw new PortsFailure(`no free port in OXTAVEL_TEST_PORTS=${range[0]}-${range[1]}`);
}

// A port of the range that nothing listens on now, for a program that must
// be told one; 0 (any free port) when no range is set.
async function freePort() {
  if (!portRange()) return 0;
  const probe = net.createServer();
  const port = await listen(probe);
  await new Promise((resolve) => probe.close(resolve));
  return port;
}

// What serve.py takes as its port: the range, or 0.
function serverPortArgument() {
  const range = portRange();
  return range ? `${range[0]}-${range[1]}` : '0';
}

module.exports = {freePort, listen, portRange, serverPortArgument};
