# SPDX-License-Identifier: GPL-3.0-or-later
"""Drives the real oxtavel from outside: its own Xvfb, real pointer and key
events through xdotool, screenshots straight from Xvfb's framebuffer file.

Standard library only, so that Debian's /usr/bin/python3 runs it as it is.
"""

import ctypes
import ctypes.util
import math
import mmap
import os
import random
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import zlib

CAPTION = "Oxtavel.V-7"

WHITE = (255, 255, 255)
BLACK = (0, 0, 0)
ANY = None  # a region whose pixels a picture does not fix


class Failure(AssertionError):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def wait_until(what, probe, timeout=15.0, interval=0.005):
    """Polls probe() until it returns something true; returns that value.
    The timeouts are generous: a slow machine only makes the wait longer."""
    deadline = time.monotonic() + timeout
    while True:
        value = probe()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure(f"timed out after {timeout:.0f} s waiting for {what}")
        time.sleep(interval)


def end_process(proc, how=signal.SIGTERM):
    """Asks a process of ours to end, kills it after ten seconds, and returns
    its status; a process that has ended already is left as it is."""
    if proc.poll() is None:
        proc.send_signal(how)
        try:
            proc.wait(10)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()
    return proc.returncode


def run_main(main):
    """A test script's entry: a failed check is status 1 and one line, and
    SIGTERM or SIGINT from outside still runs the finally blocks that end
    the servers and the game."""
    def ended_from_outside(signum, _frame):
        raise SystemExit(f"ended by signal {signum}")

    signal.signal(signal.SIGTERM, ended_from_outside)
    signal.signal(signal.SIGINT, ended_from_outside)
    try:
        main(sys.argv)
    except Failure as e:
        print(f"FAILED: {e}", file=sys.stderr)
        sys.exit(1)
    print("passed")


SKIPPED = 77  # the tests' SKIP_RETURN_CODE


def need_tools(tools=("Xvfb", "xdotool", "xprop", "xwininfo"), packages="xvfb xdotool x11-utils"):
    """Skips the test, naming them, when any of the programs is not
    installed: a packager's build may lack them. Where the tools must be
    there (OXTAVEL_REQUIRE_TEST_TOOLS=1, as scripts/test runs CTest), the
    test fails instead, so that a missing install cannot pass for a skip."""
    missing = [t for t in tools if shutil.which(t) is None]
    if not missing:
        return
    what = f"missing {', '.join(missing)} (Debian: {packages})"
    required = os.environ.get("OXTAVEL_REQUIRE_TEST_TOOLS") == "1"
    check(not required, f"{what}: scripts/test.d/15-e2e-packages.sh installs them")
    print(f"skipped: {what}")
    sys.exit(SKIPPED)


# --- Layout, computed here from the display size as the game must -----------


class Layout:
    """Every rectangle (left, top, width, height) in real numbers."""

    def __init__(self, W, H):
        self.W, self.H = W, H
        self.font_size = W / 10
        rect_width, rect_height = W / 4, H / 4
        self.rect = ((W - rect_width) / 2, (H - rect_height) / 2, rect_width, rect_height)
        close_width = W / 50
        self.close = (W - close_width - 10, 10, close_width, close_width)
        play_width, play_height = W / 4 + W / 32, H / 4
        play_x, play_y = W / 2 - play_width / 2, H / 2 - play_height / 2
        self.play = (play_x, play_y, play_width, play_height)
        self.play_three_mode = (play_x, play_y - play_height - 10, play_width, play_height)
        self.play_local_mode = (play_x, play_y + play_height + 10, play_width, play_height)
        side = W / 3 + W / 8
        self.square = (W / 2 - side / 2, H / 2 - side / 2, side, side)
        self.cells = {3: self._cells(3), 4: self._cells(4)}

    def _cells(self, n):
        sx, sy, side, _ = self.square
        size = (side - 10 * (n + 1)) / n
        lefts, tops = [sx + 10], [sy + 10]
        for _ in range(n - 1):
            lefts.append(lefts[-1] + size + 10)
            tops.append(tops[-1] + size + 10)
        return [(lefts[j], tops[i], size, size) for i in range(n) for j in range(n)]

    def board(self, mode):
        return self.cells[4 if mode == "3-Player" else 3]


def centre(rect):
    x, y, w, h = rect
    return x + w / 2, y + h / 2


def visible_centre(rect, W, H):
    """A whole pixel well inside the part of rect that is on screen."""
    x, y, w, h = rect
    left, top = max(x, 0), max(y, 0)
    right, bottom = min(x + w, W), min(y + h, H)
    return int((left + right) / 2), int((top + bottom) / 2)


def sure_inside(lo, size, limit):
    """Whole pixels covered by [lo, lo + size) whatever rounding within a
    pixel the drawing chose, clipped to [0, limit)."""
    return max(math.ceil(lo + 1), 0), min(math.floor(lo + size - 2) + 1, limit)


# --- PNG ----------------------------------------------------------------------


def write_png(path, width, height, rgb):
    raw = b"".join(b"\x00" + rgb[y * width * 3 : (y + 1) * width * 3] for y in range(height))

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


def read_png(path):
    """Decodes a non-interlaced PNG of 8 bits per sample into (width, height,
    rows of (r, g, b, a)). Enough for the game's own images."""
    data = open(path, "rb").read()
    check(data[:8] == b"\x89PNG\r\n\x1a\n", f"{path} is not a PNG file")
    pos, idat, palette, trns = 8, b"", None, None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos : pos + 8])
        body = data[pos + 8 : pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
        elif kind == b"PLTE":
            palette = [tuple(body[i : i + 3]) for i in range(0, len(body), 3)]
        elif kind == b"tRNS":
            trns = body
        elif kind == b"IDAT":
            idat += body
    check(depth == 8 and interlace == 0, f"{path}: only 8-bit non-interlaced PNG is read here")
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[colour]
    raw = zlib.decompress(idat)
    stride = width * channels
    prev = bytearray(stride)
    rows = []
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1 : (y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = prev[i]
            c = prev[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        prev = line
        row = []
        for x in range(width):
            s = line[x * channels : (x + 1) * channels]
            if colour == 6:
                row.append(tuple(s))
            elif colour == 2:
                row.append((s[0], s[1], s[2], 255))
            elif colour == 0:
                row.append((s[0], s[0], s[0], 255))
            elif colour == 4:
                row.append((s[0], s[0], s[0], s[1]))
            else:
                r, g, b = palette[s[0]]
                row.append((r, g, b, trns[s[0]] if trns and s[0] < len(trns) else 255))
        rows.append(row)
    return width, height, rows


def image_on_white(png, width, height):
    """The image resized to width x height without smoothing (each pixel
    takes the nearest source pixel) and laid over white, as a Frame."""
    src_w, src_h, rows = png

    def over_white(r, g, b, a):
        return bytes(round((v * a + 255 * (255 - a)) / 255) for v in (b, g, r)) + b"\0"

    cols = [min(int((x + 0.5) * src_w / width), src_w - 1) for x in range(width)]
    lines = []
    for y in range(height):
        src = [over_white(*p) for p in rows[min(int((y + 0.5) * src_h / height), src_h - 1)]]
        lines.append(b"".join(src[c] for c in cols))
    return Frame(b"".join(lines), width, height, width * 4)


# --- Screens ------------------------------------------------------------------


class Frame:
    """One screenshot: rows of B, G, R, pad bytes as Xvfb keeps them."""

    def __init__(self, data, width, height, stride, base=0):
        self.data, self.width, self.height, self.stride, self.base = data, width, height, stride, base

    def pixel(self, x, y):
        i = self.base + y * self.stride + x * 4
        b, g, r = self.data[i : i + 3]
        return r, g, b

    def run_is(self, y, x0, x1, colour):
        """True when pixels x0 .. x1-1 of row y all have the colour."""
        if x1 <= x0:
            return True
        i = self.base + y * self.stride + x0 * 4
        j = i + (x1 - x0) * 4
        n = x1 - x0
        d = self.data
        return (
            d[i + 2 : j : 4] == bytes([colour[0]]) * n
            and d[i + 1 : j : 4] == bytes([colour[1]]) * n
            and d[i:j:4] == bytes([colour[2]]) * n
        )

    def ink_rows(self, rect):
        """Rows inside rect (whole pixels, sure-inside) that are not all white."""
        x0, x1 = sure_inside(rect[0], rect[2], self.width)
        y0, y1 = sure_inside(rect[1], rect[3], self.height)
        return [y for y in range(y0, y1) if not self.run_is(y, x0, x1, WHITE)]

    def has_ink(self, rect):
        x0, x1 = sure_inside(rect[0], rect[2], self.width)
        y0, y1 = sure_inside(rect[1], rect[3], self.height)
        n = x1 - x0
        white = b"\xff" * n
        d, s = self.data, self.stride
        for y in range(y0, y1):
            i = self.base + y * s + x0 * 4
            j = i + n * 4
            if d[i:j:4] != white or d[i + 1 : j : 4] != white or d[i + 2 : j : 4] != white:
                return True
        return False

    def ink_signature(self, rect):
        """Count of non-white pixels and size of their bounding box inside
        rect: the same glyph drawn in two cells gives the same signature."""
        x0, x1 = sure_inside(rect[0], rect[2], self.width)
        count, xs, ys = 0, [], []
        for y in self.ink_rows(rect):
            for x in range(x0, x1):
                if self.pixel(x, y) != WHITE:
                    count += 1
                    xs.append(x)
                    ys.append(y)
        if not count:
            return None
        return count, max(xs) - min(xs), max(ys) - min(ys)

    def ink_box(self, rect=None):
        """Bounding box (x0, y0, x1, y1) inclusive of non-white pixels."""
        rect = rect or (-2, -2, self.width + 4, self.height + 4)
        x0, x1 = sure_inside(rect[0], rect[2], self.width)
        rows = self.ink_rows(rect)
        if not rows:
            return None
        lo, hi = x1, x0 - 1
        for y in rows:
            xs = [x for x in range(x0, x1) if self.pixel(x, y) != WHITE]
            lo, hi = min(lo, xs[0]), max(hi, xs[-1])
        return lo, rows[0], hi, rows[-1]

    def block_means(self, rect, blocks_x, blocks_y):
        x0, y0 = round(rect[0]), round(rect[1])
        w, h = round(rect[0] + rect[2]) - x0, round(rect[1] + rect[3]) - y0
        out = []
        for by in range(blocks_y):
            for bx in range(blocks_x):
                sums, n = [0, 0, 0], 0
                # Keep a pixel clear of each block edge: rounding may move it.
                lo = max(x0 + bx * w // blocks_x + 1, 0)
                hi = min(x0 + (bx + 1) * w // blocks_x - 1, self.width)
                for y in range(max(y0 + by * h // blocks_y + 1, 0), min(y0 + (by + 1) * h // blocks_y - 1, self.height)):
                    i = self.base + y * self.stride + lo * 4
                    j = self.base + y * self.stride + hi * 4
                    # Bytes are B, G, R.
                    sums[0] += sum(self.data[i + 2 : j : 4])
                    sums[1] += sum(self.data[i + 1 : j : 4])
                    sums[2] += sum(self.data[i:j:4])
                    n += max(hi - lo, 0)
                out.append(tuple(s / max(n, 1) for s in sums))
        return out

    def rgb(self):
        out = bytearray(self.width * self.height * 3)
        for y in range(self.height):
            start = self.base + y * self.stride
            row = self.data[start : start + self.width * 4]
            o = y * self.width * 3
            out[o : o + self.width * 3 : 3] = row[2::4]
            out[o + 1 : o + self.width * 3 : 3] = row[1::4]
            out[o + 2 : o + self.width * 3 : 3] = row[0::4]
        return bytes(out)

    def save_png(self, path):
        write_png(path, self.width, self.height, self.rgb())


def picture_mismatches(frame, picture, limit=5):
    """Compares a frame with a picture: a list of (rect, colour) painted in
    order over a white screen, where colour ANY leaves the pixels open.
    Pixels within a pixel of any edge are left open, as rounding is free.
    Returns descriptions of the first mismatching runs."""
    W, H = frame.width, frame.height
    layers = [((0, 0, W, H), WHITE)] + list(picture)
    y_edges = sorted({e for (x, y, w, h), _ in layers for e in (y, y + h)})
    bad = []
    for row in range(H):
        if any(e - 2 < row < e + 1 for e in y_edges):
            continue
        active = [(r, c) for r, c in layers if r[1] + 1 <= row <= r[1] + r[3] - 1]
        xs = sorted({e for (x, y, w, h), _ in active for e in (x, x + w)} | {0, W})
        for a, b in zip(xs, xs[1:]):
            lo, hi = max(math.ceil(a + 1), 0), min(math.floor(b - 2) + 1, W)
            if a == 0:
                lo = 0
            if b == W:
                hi = W
            if hi <= lo:
                continue
            mid = (a + b) / 2
            colour = WHITE
            for (x, y, w, h), c in active:
                if x <= mid <= x + w:
                    colour = c
            if colour is not ANY and not frame.run_is(row, lo, hi, colour):
                got = next(frame.pixel(x, row) for x in range(lo, hi) if frame.pixel(x, row) != colour)
                bad.append(f"row {row}, x {lo}..{hi - 1}: expected {colour}, found e.g. {got}")
                if len(bad) >= limit:
                    return bad
    return bad


def display_range(default=(100, 3000)):
    """The display numbers the tests' X servers may take: FIRST..LAST of
    OXTAVEL_TEST_DISPLAYS=FIRST-LAST, as a shared host confines them, or
    the default's when it is unset or empty."""
    value = os.environ.get("OXTAVEL_TEST_DISPLAYS", "").strip()
    if not value:
        return default
    parts = value.split("-")
    check(len(parts) == 2 and all(p.isdigit() for p in parts) and int(parts[0]) <= int(parts[1]),
          f"OXTAVEL_TEST_DISPLAYS={value!r} is not a range FIRST-LAST such as 200-299")
    return int(parts[0]), int(parts[1])


def lock_path(number):
    return f"/tmp/.X{number}-lock"


def socket_path(number):
    return f"/tmp/.X11-unix/X{number}"


def lock_owner(number):
    """The process that a display number's lock file names; None without a
    lock, 0 for a lock not (yet) holding a number, which counts as taken."""
    try:
        with open(lock_path(number)) as f:
            text = f.read().strip()
    except FileNotFoundError:
        return None
    return int(text) if text.isdigit() else 0


def process_alive(pid):
    try:
        os.kill(pid, 0)
    except ProcessLookupError:
        return False
    except PermissionError:
        return True
    return True


def display_free(number):
    """No live X server holds the number. As an X server judges it: a lock
    naming a process that has ended is stale, and so is the socket beside
    it, and the server starting takes both over; without a lock, a socket
    alone still counts as a server's."""
    owner = lock_owner(number)
    if owner is None:
        return not os.path.exists(socket_path(number))
    return owner != 0 and not process_alive(owner)


def forget_server(number, pid):
    """Removes the lock and socket that the X server `pid`, ended now, left
    on its display number: one killed cannot remove them itself. A lock
    that names another process is left alone, and so is its socket."""
    if lock_owner(number) != pid or process_alive(pid):
        return
    for path in (lock_path(number), socket_path(number)):
        try:
            os.remove(path)
        except FileNotFoundError:
            pass


def free_display_number(low, high):
    """A display number that no X server holds, in [low, high], or in the
    range of OXTAVEL_TEST_DISPLAYS when that is set; None when none was
    found."""
    low, high = display_range((low, high))
    for _ in range(100):
        number = random.randint(low, high)
        if display_free(number):
            return number
    return None


class ReservedDisplay:
    """A display number that no server holds, kept from the tests' own X
    servers by a lock file naming this process (an X server leaves a number
    whose lock names a live process alone), so that a game pointed at it
    finds nothing there. Removes the lock when closed."""

    def __init__(self, low, high):
        self.lock = None
        low, high = display_range((low, high))
        for _ in range(100):
            number = random.randint(low, high)
            if not display_free(number):
                continue
            owner = lock_owner(number)
            if owner is not None:
                forget_server(number, owner)  # a dead server's: stale
            try:
                fd = os.open(lock_path(number), os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o444)
            except FileExistsError:
                continue
            with os.fdopen(fd, "w") as f:
                f.write(f"{os.getpid():10d}\n")
            if os.path.exists(socket_path(number)):
                os.remove(lock_path(number))
                continue
            self.lock, self.name = lock_path(number), f":{number}"
            return
        raise Failure("no free display number")

    def close(self):
        if self.lock is not None:
            os.remove(self.lock)
            self.lock = None


def widen(data, depth, width, height, stride):
    """Pixels of a 15-, 16- or 30-bit framebuffer as B, G, R, pad bytes of 8
    bits a colour, each widened as SDL widens them (its top bits repeated).
    Byte planes are combined as big integers: the parts never carry."""
    rows = b"".join(data[y * stride : y * stride + width * (2 if depth < 24 else 4)] for y in range(height))
    n = width * height

    def table(f):
        return bytes(f(v) & 255 for v in range(256))

    def add(*planes):
        return sum(int.from_bytes(p, "big") for p in planes).to_bytes(n, "big")

    def grow(bits):
        return table(lambda v: (v << (8 - bits)) | (v >> (2 * bits - 8)))

    if depth in (15, 16):
        lo, hi = rows[0::2], rows[1::2]
        g_bits = 6 if depth == 16 else 5
        r_shift = 3 if depth == 16 else 2
        b = lo.translate(table(lambda v: v & 31)).translate(grow(5))
        g = add(hi.translate(table(lambda v: (v & ((1 << (g_bits - 3)) - 1)) << 3)),
                lo.translate(table(lambda v: v >> 5))).translate(grow(g_bits))
        r = hi.translate(table(lambda v: (v >> r_shift) & 31)).translate(grow(5))
    else:  # 30: 2 unused bits, then 10 for each of red, green, blue; the top 8 of each kept
        b0, b1, b2, b3 = (rows[i::4] for i in range(4))
        b = add(b1.translate(table(lambda v: (v & 3) << 6)), b0.translate(table(lambda v: v >> 2)))
        g = add(b2.translate(table(lambda v: (v & 15) << 4)), b1.translate(table(lambda v: v >> 4)))
        r = add(b3.translate(table(lambda v: (v & 63) << 2)), b2.translate(table(lambda v: v >> 6)))
    out = bytearray(n * 4)
    out[0::4], out[1::4], out[2::4] = b, g, r
    return bytes(out)


class Display:
    """An Xvfb server of its own on a free display number, at depth 24
    unless another is asked for; options are further Xvfb arguments."""

    def __init__(self, width, height, workdir, depth=24, options=()):
        self.width, self.height, self.depth = width, height, depth
        self.fbdir = tempfile.mkdtemp(prefix="fb-", dir=workdir)
        self.proc = None
        self.log = os.path.join(workdir, "xvfb.log")
        for _ in range(40):
            number = free_display_number(100, 3000)
            if number is None:
                continue
            self.number = number
            with open(self.log, "w") as log:
                # Autorepeat off in practice: held keys must give one key-down.
                # No cursor in the framebuffer: the one over the game's window
                # is the library's choice (SDL2 leaves the root's, none on a
                # bare server; SDL3 sets an arrow), not the game's picture.
                self.proc = subprocess.Popen(
                    ["Xvfb", f":{number}", "-screen", "0", f"{width}x{height}x{depth}", "-fbdir", self.fbdir,
                     "-noreset", "-nolisten", "tcp", "-br", "-nocursor", "-ardelay", "60000", "-arinterval", "60000",
                     *options],
                    stdin=subprocess.DEVNULL, stdout=log, stderr=log)
            socket = socket_path(number)
            fb = os.path.join(self.fbdir, "Xvfb_screen0")
            deadline = time.monotonic() + 20
            while self.proc.poll() is None and not (os.path.exists(socket) and os.path.exists(fb)):
                if time.monotonic() > deadline:
                    break
                time.sleep(0.01)
            if self.proc.poll() is None and os.path.exists(socket):
                self.name = f":{number}"
                break
            self.close()  # lost a race for that number, or it hung: try another
        else:
            if not os.path.exists(self.log):
                raise Failure("could not start Xvfb: no free display number")
            raise Failure(f"could not start Xvfb; its log: {open(self.log).read()}")
        self.env = dict(os.environ, DISPLAY=self.name)
        self.env.pop("WAYLAND_DISPLAY", None)
        try:
            self._map_framebuffer(fb)
        except BaseException:
            self.close()
            raise

    def _map_framebuffer(self, fb):
        def header():
            with open(fb, "rb") as f:
                h = struct.unpack(">25I", f.read(100).ljust(100, b"\0"))
            return h if h[4:6] == (self.width, self.height) else None

        # Xvfb fills the file's header a moment after creating it.
        h = wait_until("Xvfb's framebuffer file", header, timeout=20)
        bits = {24: 32, 30: 32, 16: 16, 15: 16, 8: 8}.get(self.depth)
        check(h[3] == self.depth and h[11] == bits and h[7] == 0, f"unexpected framebuffer header {h}")
        with open(fb, "rb") as f:
            self.map = mmap.mmap(f.fileno(), 0, access=mmap.ACCESS_READ)
        self.stride = h[12]
        self.offset = h[0] + h[19] * 12

    def frame(self):
        size = self.stride * self.height
        data = self.map[self.offset : self.offset + size]
        if self.depth == 24:
            return Frame(data, self.width, self.height, self.stride)
        return Frame(widen(data, self.depth, self.width, self.height, self.stride), self.width, self.height,
                     self.width * 4)

    def live(self):
        """The framebuffer itself, read as it changes: cheap for polling (at
        another depth than 24, a copy widened to 8 bits a colour)."""
        if self.depth != 24:
            return self.frame()
        return Frame(self.map, self.width, self.height, self.stride, self.offset)

    def run(self, *args, timeout=20):
        return subprocess.run(list(args), env=self.env, stdin=subprocess.DEVNULL, capture_output=True, text=True,
                              timeout=timeout)

    def xdotool(self, *args, wait=True):
        """Runs xdotool on the display once the input sent before it has
        gone. With wait=False it returns at once and xdotool goes on
        meanwhile (checked before the next command): a test can look at the
        screen while a busy machine is still ending xdotool."""
        self.finish_input()
        args = [str(a) for a in args]
        if not wait:
            self.sending = (args, subprocess.Popen(["xdotool", *args], env=self.env, stdin=subprocess.DEVNULL,
                                                   stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True))
            return None
        r = self.run("xdotool", *args)
        check(r.returncode == 0, f"xdotool {' '.join(args)} failed: {r.stderr.strip()}")
        return r.stdout

    def finish_input(self):
        """Waits for the xdotool still sending input, if any, and checks it."""
        sending, self.sending = getattr(self, "sending", None), None
        if sending is not None:
            args, proc = sending
            _, err = proc.communicate(timeout=20)
            check(proc.returncode == 0, f"xdotool {' '.join(args)} failed: {err.strip()}")

    def window_info(self, window):
        """What xwininfo says of a window, by its labels ("Width", "Map State" ...)."""
        out = self.run("xwininfo", "-id", window).stdout
        return {k.strip(): v.strip() for k, v in (line.split(":", 1) for line in out.splitlines()
                                                   if ":" in line and "xwininfo" not in line)}

    def geometry(self, window):
        """A window's (x, y, width, height) on the screen."""
        info = self.window_info(window)
        return tuple(int(info[k]) for k in ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height"))

    def click(self, x, y, button=1, wait=True):
        """A press and release of a mouse button: 1 left, 2 middle, 3 right."""
        self.xdotool("mousemove", int(x), int(y), "mousedown", button, "mouseup", button, wait=wait)

    def press(self, *keys, wait=True):
        self.xdotool("keydown", "--delay", 0, *keys, wait=wait)

    def fake_key(self, keycode, down):
        """Presses or releases one key by its X keycode through XTEST, with
        nothing else: xdotool holds left Shift too for Shift_R. Returns the
        keycodes held once the server has taken it."""
        xlib, xtst = x11_libraries()
        connection = xlib.XOpenDisplay(self.name.encode())
        check(connection, f"cannot open the display {self.name}")
        try:
            check(xtst.XTestFakeKeyEvent(connection, keycode, int(down), 0), "XTEST refused a key event")
            xlib.XSync(connection, 0)
            keys = ctypes.create_string_buffer(32)
            xlib.XQueryKeymap(connection, keys)
            return {k for k in range(256) if keys.raw[k // 8] >> (k % 8) & 1}
        finally:
            xlib.XCloseDisplay(connection)

    def release(self, *keys, wait=True):
        self.xdotool("keyup", "--delay", 0, *reversed(keys), wait=wait)

    def close(self):
        sending, self.sending = getattr(self, "sending", None), None
        if sending is not None:
            end_process(sending[1], signal.SIGKILL)
        if getattr(self, "map", None) is not None:
            self.map.close()
            self.map = None
        if self.proc is not None:
            end_process(self.proc)
            forget_server(self.number, self.proc.pid)
        self.proc = None


def x11_libraries():
    """libX11 and libXtst through ctypes (xdotool's own dependencies)."""
    found = [ctypes.util.find_library(name) for name in ("X11", "Xtst")]
    check(all(found), "libX11 or libXtst not found (Debian: libx11-6 libxtst6)")
    xlib, xtst = (ctypes.CDLL(path) for path in found)
    xlib.XOpenDisplay.restype = ctypes.c_void_p
    xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    xlib.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    xlib.XQueryKeymap.argtypes = [ctypes.c_void_p, ctypes.c_char_p]
    xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]
    xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
    return xlib, xtst


def find_stable_window(game, what, search, timeout):
    """The one visible window that xdotool search SEARCH finds, once the same
    one has stood for a moment; a game that ends meanwhile fails at once."""
    seen = {"id": None, "since": 0.0}

    def stable():
        check(game.running(), f"the game ended with status {game.proc.poll()}: {game.stderr()}")
        r = game.display.run("xdotool", "search", "--onlyvisible", *search)
        ids = r.stdout.split()
        now = time.monotonic()
        if len(ids) != 1:
            seen["id"] = None
            return None
        if ids[0] != seen["id"]:
            seen["id"], seen["since"] = ids[0], now
        return ids[0] if now - seen["since"] > 0.3 else None

    return wait_until(what, stable, timeout=timeout, interval=0.05)


def shim(name, binary):
    """The path of the shim NAME (tests/e2e/shims), which a test preloads
    into the game: in the folder OXTAVEL_E2E_SHIMS names, as CTest sets it,
    else in the build that holds the game; None where it was not built."""
    folder = os.environ.get("OXTAVEL_E2E_SHIMS") or os.path.join(os.path.dirname(os.path.abspath(binary)),
                                                                   "tests", "e2e", "shims")
    path = os.path.join(folder, f"{name}.so")
    return path if os.path.exists(path) else None


def preloading(env, *shims):
    """env with the shims given (paths; None for one not built) preloaded
    into the program ahead of what LD_PRELOAD held already."""
    paths = [path for path in shims if path is not None]
    if paths:
        env = dict(env, LD_PRELOAD=":".join(paths + [p for p in [env.get("LD_PRELOAD")] if p]))
    return env


def read_presents(path):
    """Each new frame noted in a present times file so far, in order, as
    the (start, end) of its present in seconds of the game's monotonic
    clock, which is time.monotonic() where the game runs natively."""
    try:
        with open(path) as f:
            # What follows the last newline is a line still being written.
            lines = f.read().split("\n")[:-1]
    except FileNotFoundError:
        return []
    return [(int(a) / 1e6, int(b) / 1e6) for a, b in (line.split() for line in lines)]


class Game:
    """The built game, run in a folder holding the data files given. The
    present_times shim, preloaded, notes the times of the new frames it
    presents in a file of the session's, so that a test can judge its
    pauses by the game's own clock; without the shim, none are noted.
    `shims` names further shims a case needs, which must have been built;
    `env` adds to the environment. `emulator`, a command, goes in front of
    a game built for another machine (qemu-user runs it as the same
    process, so its PID is the game's)."""

    def __init__(self, binary, display, datadir, workdir, shims=(), env=None, emulator=()):
        self.display = display
        self.err_path = os.path.join(workdir, "game.stderr")
        self.trace_path = os.path.join(workdir, "presents.trace")
        needed = [shim(name, binary) for name in shims]
        missing = [name for name, path in zip(shims, needed) if path is None]
        check(not missing, f"the shims {missing} were not built beside {binary}")
        env = preloading(dict(display.env, OXTAVEL_E2E_PRESENT_TIMES=self.trace_path, **(env or {})),
                         shim("present_times", binary), *needed)
        self.launched = time.monotonic()
        with open(self.err_path, "w") as err:
            self.proc = subprocess.Popen([*emulator, binary], cwd=datadir, env=env, stdin=subprocess.DEVNULL,
                                         stdout=subprocess.DEVNULL, stderr=err)
        self.window = None

    def stderr(self):
        return open(self.err_path).read()

    def presents(self):
        return read_presents(self.trace_path)

    def wait_exit(self, timeout=20):
        try:
            return self.proc.wait(timeout)
        except subprocess.TimeoutExpired:
            raise Failure(f"the game did not end within {timeout} s")

    def running(self):
        return self.proc.poll() is None

    def find_window(self):
        """The game's mapped window, once the same one has stood for a while."""
        self.window = find_stable_window(self, "the game's window", ("--pid", str(self.proc.pid)), timeout=30)
        return self.window

    def stop(self):
        """Ends the game by SIGTERM, as a desktop would; returns its status."""
        return end_process(self.proc)


class Session:
    """One Xvfb and one game in a private folder; ends both by PID. The
    game runs under EMULATOR when one is given (see Game)."""

    def __init__(self, binary, assets, width, height, leave_out=(), damage=(), depth=24, emulator=()):
        self.workdir = tempfile.mkdtemp(prefix="oxtavel-e2e-")
        self.datadir = os.path.join(self.workdir, "data")
        os.mkdir(self.datadir)
        # The assets folder holds the data files the game reads.
        for name in sorted(os.listdir(assets)):
            if name in damage:
                with open(os.path.join(self.datadir, name), "wb") as f:
                    f.write(b"this is not what the name says\n" * 10)
            elif name not in leave_out:
                os.symlink(os.path.join(assets, name), os.path.join(self.datadir, name))
        self.assets = assets
        self.binary = binary
        self.emulator = tuple(emulator)
        self.layout = Layout(width, height)
        self.display = None
        self.game = None
        try:
            self.display = Display(width, height, self.workdir, depth)
        except BaseException:
            shutil.rmtree(self.workdir, ignore_errors=True)
            raise

    def start_game(self, **options):
        """The game started on the session's display; options as Game's."""
        self.game = Game(self.binary, self.display, self.datadir, self.workdir, emulator=self.emulator, **options)
        return self.game

    def close(self):
        try:
            if self.game is not None:
                self.game.stop()
        finally:
            if self.display is not None:
                self.display.close()
            shutil.rmtree(self.workdir, ignore_errors=True)
