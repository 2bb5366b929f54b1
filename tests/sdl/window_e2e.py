#!/usr/bin/env python3
"""End-to-end tests of the real window, run by ctest inside Xvfb (xvfb-run).

Usage: window_e2e.py CASE PROBE [GAME]
  CASE is one of: keys, waits, resize, close, fullscreen, dialog_icon, no_display, game.
PROBE is the quorble-window-probe program, GAME the quorble program.
The renderer is pinned to SDL's software one and the window to 1:1 scale,
so pixels of chosen cells can be compared exactly.
"""

import ctypes
import os
import queue
import re
import struct
import subprocess
import sys
import tempfile
import threading
import time

BLACK = (0, 0, 0)
BLUE = (0, 0, 170)
GREEN = (0, 170, 0)
LIGHT_RED = (255, 85, 85)
YELLOW = (255, 255, 85)
WHITE = (255, 255, 255)

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
        print("FAIL:", message)


def run(*args, **kwargs):
    return subprocess.run(args, check=True, capture_output=True, text=True, **kwargs).stdout


class Program:
    """A windowed program with its standard output read line by line."""

    def __init__(self, args, title=None, cwd=None):
        env = dict(os.environ, SDL_RENDER_DRIVER="software", SDL_VIDEODRIVER="x11")
        if "ASAN_OPTIONS" in env:
            # The system's window and graphics libraries leak, some of them from
            # code unloaded before the check, which no suppression can name.
            env["ASAN_OPTIONS"] += ":detect_leaks=0"
        self.proc = subprocess.Popen(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                     text=True, env=env, cwd=cwd)
        self.lines = queue.Queue()
        threading.Thread(target=self._read, daemon=True).start()
        self.window = self._find_window(title)

    def _read(self):
        for line in self.proc.stdout:
            self.lines.put(line.rstrip("\n"))

    def _find_window(self, title):
        """The program's visible X11 window, by title or else by process id."""
        try:
            return Program.find(["--name", title] if title else ["--pid", str(self.proc.pid)])
        except RuntimeError:
            # Say why: the program may have ended, and its own words tell how.
            if self.proc.poll() is not None:
                print("the program ended with status %d: %s"
                      % (self.proc.returncode, self.proc.stderr.read().strip()))
            raise

    @staticmethod
    def find(how):
        deadline = time.time() + 20
        while time.time() < deadline:
            found = subprocess.run(["xdotool", "search", "--onlyvisible"] + how,
                                   capture_output=True, text=True).stdout.split()
            if found:
                return found[0]
            time.sleep(0.1)
        raise RuntimeError("no X11 window found by %s" % how)

    def expect(self, wanted, timeout=5.0):
        deadline = time.time() + timeout
        while True:
            try:
                line = self.lines.get(timeout=max(0.01, deadline - time.time()))
            except queue.Empty:
                raise RuntimeError("program did not say " + repr(wanted))
            if line == wanted:
                return
            if time.time() > deadline:
                raise RuntimeError("program did not say " + repr(wanted))

    def keys_said(self, count, timeout=5.0):
        """The next count key lines of the probe (fewer when it falls silent)."""
        out = []
        deadline = time.time() + timeout
        while len(out) < count and time.time() < deadline:
            try:
                line = self.lines.get(timeout=0.05)
            except queue.Empty:
                continue
            if line.startswith("key"):
                out.append(line)
        return out

    def focus(self):
        subprocess.run(["xdotool", "windowfocus", self.window], capture_output=True)
        time.sleep(0.2)

    def keys(self, *names):
        run("xdotool", "key", "--delay", "30", *names)

    def command(self, key):
        """Sends a command key to the probe and waits until it has acted."""
        self.keys(key)
        self.expect("done")
        time.sleep(0.5)

    def geometry(self):
        info = run("xwininfo", "-id", self.window)
        values = {}
        for line in info.splitlines():
            if ":" in line:
                name, _, value = line.strip().partition(":")
                values[name] = value.strip()
        return (int(values["Absolute upper-left X"]), int(values["Absolute upper-left Y"]),
                int(values["Width"]), int(values["Height"]))

    def shot(self):
        data = subprocess.run(["import", "-window", self.window, "-depth", "8", "ppm:-"],
                              check=True, capture_output=True).stdout
        return Picture(data)

    def wait(self, timeout=5.0):
        return self.proc.wait(timeout=timeout)


class Picture:
    """A binary PPM (P6) screenshot."""

    def __init__(self, data):
        fields = []
        at = 0
        while len(fields) < 4:
            while data[at:at + 1].isspace():
                at += 1
            if data[at:at + 1] == b"#":
                at = data.index(b"\n", at)
                continue
            end = at
            while not data[end:end + 1].isspace():
                end += 1
            fields.append(data[at:end])
            at = end
        assert fields[0] == b"P6" and fields[3] == b"255", "not an 8-bit PPM"
        self.w, self.h = int(fields[1]), int(fields[2])
        self.pixels = data[at + 1:]

    def at(self, x, y):
        i = (y * self.w + x) * 3
        return tuple(self.pixels[i:i + 3])

    def run_of(self, y, colour):
        """First and last x on row y that have colour."""
        xs = [x for x in range(self.w) if self.at(x, y) == colour]
        return (xs[0], xs[-1]) if xs else None


def close_request(window):
    """Asks the window to close as a window manager would (WM_DELETE_WINDOW)."""
    x11 = ctypes.CDLL("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                               ctypes.c_void_p]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]

    class ClientMessage(ctypes.Structure):
        _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                    ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                    ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                    ("format", ctypes.c_int), ("data", ctypes.c_long * 5),
                    ("pad", ctypes.c_long * 12)]

    display = x11.XOpenDisplay(None)
    event = ClientMessage()
    event.type = 33  # ClientMessage
    event.window = int(window)
    event.message_type = x11.XInternAtom(display, b"WM_PROTOCOLS", 0)
    event.format = 32
    event.data[0] = x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
    event.data[1] = 0  # CurrentTime
    x11.XSendEvent(display, int(window), 0, 0, ctypes.byref(event))
    x11.XFlush(display)
    x11.XCloseDisplay(display)


def glyph_rows(probe, code):
    return [int(v) for v in run(probe, "glyph", str(code)).split()]


def check_cell(pic, row, col, height, colour_at, what, left=0, top=0):
    """Compares every pixel of a cell (1-based) with colour_at(x, y)."""
    wrong = 0
    for y in range(height):
        for x in range(8):
            if pic.at(left + (col - 1) * 8 + x, top + (row - 1) * height + y) != colour_at(x, y):
                wrong += 1
    check(wrong == 0, "%s: %d of %d pixels wrong" % (what, wrong, 8 * height))


def check_known_cells(pic, probe, height):
    half = height // 2
    check_cell(pic, 3, 3, height, lambda x, y: GREEN, "full block in 2 on 0")
    check_cell(pic, 3, 4, height, lambda x, y: YELLOW if y >= half else BLUE, "lower half block")
    check_cell(pic, 3, 5, height, lambda x, y: YELLOW if x < 4 else BLUE, "left half block")
    check_cell(pic, 3, 6, height, lambda x, y: YELLOW if x >= 4 else BLUE, "right half block")
    check_cell(pic, 3, 7, height, lambda x, y: YELLOW if y < half else BLUE, "upper half block")
    check_cell(pic, 5, 3, height, lambda x, y: LIGHT_RED, "bright background, blinking off")
    if height == 16:
        rows = glyph_rows(probe, ord("A"))
        check_cell(pic, 7, 3, 16, lambda x, y: WHITE if rows[y] & (0x80 >> x) else BLACK,
                   "letter A in 15 on 0")


# ---- cases ----------------------------------------------------------------


def case_keys(probe):
    p = Program([probe, "keys"], "Quorble probe")
    p.expect("ready")
    p.focus()
    time.sleep(0.3)
    pic = p.shot()
    check((pic.w, pic.h) == (640, 400), "window is 640x400 at 1:1, got %dx%d" % (pic.w, pic.h))
    check_known_cells(pic, probe, 16)
    check(pic.run_of(2, BLUE) == (0, 639) or pic.at(639, 2) == BLUE, "first row has a blue band")

    sent = ["a", "shift+z", "5", "space", "Return", "KP_Enter", "BackSpace", "Tab", "Up", "Down",
            "Left", "Right", "Home", "End", "Prior", "Next", "Insert", "Delete", "F1", "F10",
            "KP_Up", "KP_Down"]
    expected = ["key 97", "key 90", "key 53", "key 32", "key 13", "key 13", "key 8", "key 9",
                "key 0+72", "key 0+80", "key 0+75", "key 0+77", "key 0+71", "key 0+79",
                "key 0+73", "key 0+81", "key 0+82", "key 0+83", "key 0+59", "key 0+68",
                "key 0+72", "key 0+80"]
    p.keys(*sent)
    got = p.keys_said(len(expected))
    check(got == expected, "keys: sent %s, got %s" % (sent, got))

    p.command("m")  # 80x50 with 8x8 cells
    check_known_cells(p.shot(), probe, 8)
    p.keys("Escape")
    check(p.wait() == 0, "Esc ends the probe with status 0")


def case_waits(probe):
    # Keys typed while the program sits in its waits arrive, in order.
    p = Program([probe, "animate"], "Quorble probe")
    p.expect("ready")
    p.focus()
    p.keys("x", "y", "z", "1", "2", "3")
    got = p.keys_said(6)
    check(got == ["key 120", "key 121", "key 122", "key 49", "key 50", "key 51"],
          "keys during waits: %s" % got)
    p.keys("q")
    check(p.wait() == 3, "q ends the probe with status 3")


def case_resize(probe):
    p = Program([probe, "keys"], "Quorble probe")
    p.expect("ready")
    p.focus()
    # Sizes that fit the screen from its corner, so that nothing clips them.
    run("xdotool", "windowmove", p.window, "0", "0")
    # Wider than 8:5: bars left and right, the picture 800x500 at x 100.
    run("xdotool", "windowsize", p.window, "1000", "500")
    time.sleep(0.7)
    pic = p.shot()
    check((pic.w, pic.h) == (1000, 500), "resized to 1000x500, got %dx%d" % (pic.w, pic.h))
    band = pic.run_of(5, BLUE)
    check(band == (100, 899), "top band spans x 100-899 (800 wide), got %s" % (band,))
    check(pic.at(50, 250) == BLACK and pic.at(950, 250) == BLACK, "black bars beside")
    check(pic.at(500, 495) == BLUE, "bottom band reaches the window's foot")
    check(pic.at(125, 50) == GREEN, "the full block scaled by 1.25")
    # Taller than 8:5: bars above and below.
    run("xdotool", "windowsize", p.window, "640", "760")
    time.sleep(0.7)
    pic = p.shot()
    column = [y for y in range(pic.h) if pic.at(320, y) == BLUE]
    check(column and column[0] == 180 and column[-1] == 579,
          "bands span y 180-579 (400 high), got %s" % ((column[0], column[-1]) if column else None,))
    check(pic.at(320, 90) == BLACK and pic.at(320, 670) == BLACK, "black bars above and below")
    p.keys("Escape")
    check(p.wait() == 0, "Esc ends the probe with status 0")


def case_close(probe):
    for mode in ("keys", "animate"):
        p = Program([probe, mode], "Quorble probe")
        p.expect("ready")
        time.sleep(0.3)
        start = time.time()
        close_request(p.window)
        status = p.wait(timeout=5)
        print("close in %s mode: ended after %.3f s with status %d" % (mode, time.time() - start,
                                                                      status))
        check(status == 0, "closing the window ends the program with status 0")


def case_fullscreen(probe):
    openbox = subprocess.Popen(["openbox"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(1.0)
    try:
        screen = tuple(int(v) for v in run("xdotool", "getdisplaygeometry").split())
        p = Program([probe, "keys"], "Quorble probe")
        p.expect("ready")
        p.focus()
        run("xdotool", "windowsize", p.window, "800", "500")
        time.sleep(0.5)
        before = p.geometry()[2:]
        check(before == (800, 500), "window made 800x500, got %s" % (before,))

        p.command("s")  # stretch, nearest
        x, y, w, h = p.geometry()
        check((w, h) == screen, "stretch covers the screen %s, got %s" % (screen, (w, h)))
        pic = p.shot()
        check(pic.run_of(3, BLUE) == (0, screen[0] - 1), "stretched band spans the whole width")

        p.command("k")  # keep aspect, smooth
        pic = p.shot()
        bar = (screen[1] - screen[0] * 5 // 8) // 2
        check(bar <= 0 or pic.at(screen[0] // 2, bar // 2) == BLACK, "keep-aspect has a bar above")
        check(pic.at(screen[0] // 2, bar + 4) == BLUE, "keep-aspect band starts below the bar")

        p.command("o")  # off: the earlier window size comes back
        w, h = p.geometry()[2:]
        check((w, h) == before, "leaving full screen restores %s, got %s" % (before, (w, h)))

        p.command("n")  # keep aspect, nearest, then off again
        check(p.geometry()[2:] == screen, "keep-aspect covers the screen")
        p.command("o")
        check(p.geometry()[2:] == before, "window size restored again")

        p.command("t")  # stretch smooth, then close while in full screen
        close_request(p.window)
        check(p.wait() == 0, "closing in full screen gives status 0")
    finally:
        openbox.terminate()
        openbox.wait()


def find_by_tree(quoted_name):
    """A top-level window by its name in the X tree (xdotool misses the dialog)."""
    deadline = time.time() + 10
    while time.time() < deadline:
        for line in run("xwininfo", "-root", "-tree").splitlines():
            fields = line.split()
            if fields and quoted_name in line and fields[0].startswith("0x"):
                return str(int(fields[0], 16))
        time.sleep(0.1)
    raise RuntimeError("no window named " + quoted_name)


def icon_size(window):
    """The size of the window's first icon, as X11 holds it."""
    found = re.search(r"Icon \((\d+) x (\d+)\)", run("xprop", "-id", window, "_NET_WM_ICON"))
    return (int(found.group(1)), int(found.group(2))) if found else None


def write_bmp(path, w, h, colour):
    """A 24-bit BMP of one colour."""
    row = bytes(colour[::-1]) * w
    row += b"\0" * ((4 - len(row) % 4) % 4)
    pixels = row * h
    header = b"BM" + struct.pack("<IHHI", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + pixels)


def case_dialog_icon(probe):
    with tempfile.TemporaryDirectory() as folder:
        write_bmp(os.path.join(folder, "probe.bmp"), 32, 16, (200, 40, 40))
        p = Program([probe, "keys"], "Quorble probe", cwd=folder)
        p.expect("ready")
        check(icon_size(p.window) == (100, 200), "the own icon is 100x200, got %s" % (icon_size(p.window),))
        p.focus()
        p.keys("i")
        p.expect("image -2")
        p.expect("done")
        time.sleep(0.3)
        check(icon_size(p.window) == (32, 16), "the loaded icon is 32x16, got %s" % (icon_size(p.window),))
        p.keys("j")
        p.expect("image -1")
        p.expect("done")
        time.sleep(0.3)
        check(icon_size(p.window) == (32, 16), "a missing file changes nothing")

        # A failed operation shows a dialog; Enter continues, Esc ends the program.
        for answer, continues in (("Return", True), ("Escape", False)):
            p.focus()
            p.keys("c")
            p.expect("key 99")
            box = find_by_tree('"Quorble Nim"')
            subprocess.run(["xdotool", "windowfocus", box], capture_output=True)
            time.sleep(0.3)
            p.keys(answer)
            if continues:
                p.expect("done")
                print("dialog answered with %s: the program went on" % answer)
            else:
                status = p.wait()
                print("dialog answered with %s: status %d" % (answer, status))
                check(status == 1, "End program on the dialog gives status 1, got %d" % status)


def case_no_display(probe):
    for label, env_change in (("no DISPLAY", {}), ("offscreen driver", {"SDL_VIDEODRIVER": "offscreen"}),
                              ("dummy driver", {"SDL_VIDEODRIVER": "dummy"})):
        env = {k: v for k, v in os.environ.items()
               if k not in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER")}
        env.update(env_change)
        result = subprocess.run([probe, "keys"], capture_output=True, text=True, env=env, timeout=20)
        lines = result.stderr.strip().splitlines()
        print("%s: status %d, stderr %s" % (label, result.returncode, lines))
        check(result.returncode > 0, "%s: a non-zero status and no crash" % label)
        check(len(lines) == 1 and "no display" in lines[0], "%s: one clear line" % label)
        check("ready" not in result.stdout, "%s: the program did not run" % label)


def case_game(probe, game):
    # The real program opens its window, draws something and ends on a close.
    p = Program([game])
    lit = 0
    deadline = time.time() + 10
    while lit == 0 and time.time() < deadline:
        time.sleep(0.5)
        pic = p.shot()
        lit = sum(1 for y in range(0, pic.h, 4) for x in range(0, pic.w, 4) if pic.at(x, y) != BLACK)
    check(lit > 0, "the game's window %s %s shows something" % (p.window, p.geometry()))
    close_request(p.window)
    check(p.wait() == 0, "closing the game's window gives status 0")


def main():
    case, probe = sys.argv[1], sys.argv[2]
    cases = {"keys": case_keys, "waits": case_waits, "resize": case_resize, "close": case_close,
             "fullscreen": case_fullscreen, "no_display": case_no_display,
             "dialog_icon": case_dialog_icon}
    if case == "game":
        case_game(probe, sys.argv[3])
    else:
        cases[case](probe)
    if failures:
        print("%d check(s) failed" % len(failures))
        return 1
    print("all checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
