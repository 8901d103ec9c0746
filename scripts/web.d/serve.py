#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Serves a folder on 127.0.0.1 with the types a WebAssembly page needs.

Usage: serve.py FOLDER PORT [--quiet] [--max-age SECONDS]
PORT 0 takes a free port, FIRST-LAST a free one of that range (as tests
confined to a range ask). Prints the address once it listens. Every file
is sent with no-cache, so that a rebuilt site is seen at the next load, or
with --max-age as a static host might send it. The redirect of a folder's
address without its trailing slash may be kept for a day, so that address
works offline too once visited.
"""

import functools
import http.server
import random
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".webmanifest": "application/manifest+json",
        ".data": "application/octet-stream",
        ".js": "text/javascript",
    }
    quiet = False
    max_age = None

    def send_response(self, code, message=None):
        self.code = code
        super().send_response(code, message)

    def end_headers(self):
        if getattr(self, "code", 200) == 301:
            self.send_header("Cache-Control", "max-age=86400")
        elif self.max_age is not None:
            self.send_header("Cache-Control", f"max-age={self.max_age}")
        else:
            self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, format, *args):
        if not self.quiet:
            super().log_message(format, *args)


def listen(folder, port):
    """A server on the port, or on a free one of the range FIRST-LAST."""
    handler = functools.partial(Handler, directory=folder)
    if "-" not in port:
        return http.server.ThreadingHTTPServer(("127.0.0.1", int(port)), handler)
    first, last = map(int, port.split("-"))
    ports = list(range(first, last + 1))
    random.shuffle(ports)
    for candidate in ports:
        try:
            return http.server.ThreadingHTTPServer(("127.0.0.1", candidate), handler)
        except OSError:
            continue
    sys.exit(f"serve.py: no free port in {port}")


def main():
    args = sys.argv[1:]
    if len(args) < 2:
        sys.exit(__doc__)
    folder, port = args[0], args[1]
    Handler.quiet = "--quiet" in args[2:]
    if "--max-age" in args[2:]:
        Handler.max_age = int(args[args.index("--max-age") + 1])
    server = listen(folder, port)
    print(f"http://127.0.0.1:{server.server_address[1]}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()


if __name__ == "__main__":
    main()
