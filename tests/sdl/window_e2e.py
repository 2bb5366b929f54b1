#!/usr/bin/env python3
"""End-to-end tests of the real window, run by ctest inside Xvfb (xvfb-run).

Usage: window_e2e.py CASE PROBE [GAME]
  CASE is one of: keys, waits, resize, resize_wm, close, fullscreen, dialog_icon,
  fullscreen_start_wm, fullscreen_bare, no_display, game.
PROBE is the quorble-window-probe program, GAME the quorble program.
The programs run as they ship: no renderer or video driver is forced (ctest may
set SDL_RENDER_DRIVER for a twin of a case). Every check of the screen waits
for its condition, up to a generous deadline, so a busy machine only slows it.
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
# The root window's colour in the full-screen cases: in no palette, so anything
# of it left on the screen shows.
ROOT = (128, 0, 64)
# How long a condition may take to come true on a loaded machine.
DEADLINE = 60.0

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
        print("FAIL:", message)


def run(*args, **kwargs):
    return subprocess.run(args, check=True, capture_output=True, text=True, **kwargs).stdout


def wait_until(what, problems_now, timeout=DEADLINE):
    """Asks problems_now() for a list of problems until it gives none; at the
    deadline the last problems are failures. True when the condition held."""
    deadline = time.time() + timeout
    while True:
        problems = problems_now()
        if not problems:
            return True
        if time.time() > deadline:
            for problem in problems[:10]:
                check(False, "%s: %s" % (what, problem))
            return False
        time.sleep(0.1)


class Program:
    """A windowed program with its standard output read line by line."""

    def __init__(self, args, title=None, cwd=None):
        env = {k: v for k, v in os.environ.items() if k != "WAYLAND_DISPLAY"}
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
        deadline = time.time() + DEADLINE
        while time.time() < deadline:
            found = subprocess.run(["xdotool", "search", "--onlyvisible"] + how,
                                   capture_output=True, text=True).stdout.split()
            if found:
                return found[0]
            time.sleep(0.1)
        raise RuntimeError("no X11 window found by %s" % how)

    def expect(self, wanted, timeout=30.0):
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

    def keys_said(self, count, timeout=30.0):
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

    def focus(self, window=None):
        """Gives the keyboard to the window and waits until it has it."""
        window = window or self.window
        subprocess.run(["xdotool", "windowfocus", window], capture_output=True)
        wait_until("focus on window %s" % window, lambda: [] if subprocess.run(
            ["xdotool", "getwindowfocus"], capture_output=True, text=True).stdout.strip() == window
            else ["not focused"])

    def keys(self, *names):
        run("xdotool", "key", "--delay", "30", *names)

    def command(self, key):
        """Sends a command key to the probe and waits until it has acted."""
        self.keys(key)
        self.expect("done")

    def geometry(self):
        info = run("xwininfo", "-id", self.window)
        values = {}
        for line in info.splitlines():
            if ":" in line:
                name, _, value = line.strip().partition(":")
                values[name] = value.strip()
        return (int(values["Absolute upper-left X"]), int(values["Absolute upper-left Y"]),
                int(values["Width"]), int(values["Height"]))

    def size(self):
        return self.geometry()[2:]

    def shot(self):
        return shot_of(self.window)

    def wait(self, timeout=30.0):
        return self.proc.wait(timeout=timeout)


def shot_of(window):
    data = subprocess.run(["import", "-window", window, "-depth", "8", "ppm:-"],
                          check=True, capture_output=True).stdout
    return Picture(data)


def screen_size():
    return tuple(int(v) for v in run("xdotool", "getdisplaygeometry").split())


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


def close_to(got, wanted):
    """The same colour, allowing for rounding in a smooth scaling."""
    return all(abs(a - b) <= 4 for a, b in zip(got, wanted))


def frame_problems(pic, rect, bottom_row):
    """The green frame of a framed page shown in rect = (x, y, w, h) of pic:
    its top edge, its sides and its bottom edge at text row bottom_row (an
    upper half block row), sampled in picture pixels of a 640x400 page."""
    x0, y0, w, h = rect

    def at(px, py):
        return pic.at(x0 + int((px + 0.5) * w / 640), y0 + int((py + 0.5) * h / 400))

    bottom = (bottom_row - 1) * 16 + 3
    sides = {"top": [(px, 3) for px in range(4, 640, 16)],
             "bottom": [(px, bottom) for px in range(4, 640, 16)],
             "left": [(3, py) for py in range(20, bottom - 8, 16)],
             "right": [(636, py) for py in range(20, bottom - 8, 16)]}
    problems = []
    for side, points in sides.items():
        wrong = [(px, py, at(px, py)) for px, py in points if not close_to(at(px, py), GREEN)]
        if wrong:
            problems.append("%s side of the frame: %d of %d points not green, first %s"
                            % (side, len(wrong), len(points), wrong[0]))
    return problems


def outside_problems(pic, rect):
    """Everything of pic outside rect is black (sampled on a grid)."""
    x0, y0, w, h = rect
    wrong = [(x, y, pic.at(x, y)) for y in range(0, pic.h, 7) for x in range(0, pic.w, 7)
             if not (x0 <= x < x0 + w and y0 <= y < y0 + h) and pic.at(x, y) != BLACK]
    if wrong:
        return ["%d points outside the picture %s are not black, first %s"
                % (len(wrong), rect, wrong[0])]
    return []


class X11:
    """A few Xlib calls that no command-line tool makes."""

    def __init__(self):
        self.lib = ctypes.CDLL("libX11.so.6")
        self.lib.XOpenDisplay.restype = ctypes.c_void_p
        self.lib.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.lib.XDefaultRootWindow.restype = ctypes.c_ulong
        self.lib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.lib.XInternAtom.restype = ctypes.c_ulong
        self.lib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        self.lib.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int,
                                        ctypes.c_long, ctypes.c_void_p]
        self.lib.XSetWindowBackground.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong]
        self.lib.XClearWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.lib.XFlush.argtypes = [ctypes.c_void_p]
        self.lib.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.display = self.lib.XOpenDisplay(None)

    def close(self):
        self.lib.XCloseDisplay(self.display)


def close_request(window):
    """Asks the window to close as a window manager would (WM_DELETE_WINDOW)."""
    class ClientMessage(ctypes.Structure):
        _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                    ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                    ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                    ("format", ctypes.c_int), ("data", ctypes.c_long * 5),
                    ("pad", ctypes.c_long * 12)]

    x = X11()
    event = ClientMessage()
    event.type = 33  # ClientMessage
    event.window = int(window)
    event.message_type = x.lib.XInternAtom(x.display, b"WM_PROTOCOLS", 0)
    event.format = 32
    event.data[0] = x.lib.XInternAtom(x.display, b"WM_DELETE_WINDOW", 0)
    event.data[1] = 0  # CurrentTime
    x.lib.XSendEvent(x.display, int(window), 0, 0, ctypes.byref(event))
    x.lib.XFlush(x.display)
    x.close()


def paint_root(colour):
    """Gives the root window a background colour (24-bit TrueColor)."""
    x = X11()
    root = x.lib.XDefaultRootWindow(x.display)
    x.lib.XSetWindowBackground(x.display, root, colour[0] << 16 | colour[1] << 8 | colour[2])
    x.lib.XClearWindow(x.display, root)
    x.lib.XFlush(x.display)
    x.close()


class WindowManager:
    """openbox on the display for the length of a with block."""

    def __enter__(self):
        self.proc = subprocess.Popen(["openbox"], stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL)
        # Managing once it announces itself on the root window.
        wait_until("openbox starts", lambda: [] if "window id" in subprocess.run(
            ["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], capture_output=True,
            text=True).stdout else ["not yet"])
        return self

    def __exit__(self, *exc):
        self.proc.terminate()
        self.proc.wait()


def glyph_rows(probe, code):
    return [int(v) for v in run(probe, "glyph", str(code)).split()]


def cell_problems(pic, row, col, height, colour_at, what, left=0, top=0):
    """Compares every pixel of a cell (1-based) with colour_at(x, y)."""
    wrong = 0
    for y in range(height):
        for x in range(8):
            if pic.at(left + (col - 1) * 8 + x, top + (row - 1) * height + y) != colour_at(x, y):
                wrong += 1
    return ["%s: %d of %d pixels wrong" % (what, wrong, 8 * height)] if wrong else []


def known_cell_problems(pic, probe, height):
    half = height // 2
    problems = cell_problems(pic, 3, 3, height, lambda x, y: GREEN, "full block in 2 on 0")
    problems += cell_problems(pic, 3, 4, height, lambda x, y: YELLOW if y >= half else BLUE,
                              "lower half block")
    problems += cell_problems(pic, 3, 5, height, lambda x, y: YELLOW if x < 4 else BLUE,
                              "left half block")
    problems += cell_problems(pic, 3, 6, height, lambda x, y: YELLOW if x >= 4 else BLUE,
                              "right half block")
    problems += cell_problems(pic, 3, 7, height, lambda x, y: YELLOW if y < half else BLUE,
                              "upper half block")
    problems += cell_problems(pic, 5, 3, height, lambda x, y: LIGHT_RED,
                              "bright background, blinking off")
    if height == 16:
        rows = glyph_rows(probe, ord("A"))
        problems += cell_problems(pic, 7, 3, 16,
                                  lambda x, y: WHITE if rows[y] & (0x80 >> x) else BLACK,
                                  "letter A in 15 on 0")
    return problems


def game_in_folder(game, fullscreen):
    """The game started in a fresh folder whose configuration file has only
    its first line, FULLSCREEN (the other settings keep their defaults)."""
    folder = tempfile.mkdtemp(prefix="quorble-e2e-")
    with open(os.path.join(folder, "quorble2022.ini"), "wb") as f:
        f.write(b" %d \r\n" % fullscreen)
    return Program([game], "Quorble Nim", cwd=folder)


# ---- cases ----------------------------------------------------------------


def case_keys(probe):
    p = Program([probe, "keys"], "Quorble probe")
    p.expect("ready")
    p.focus()
    wait_until("a 640x400 window at 1:1", lambda: [] if p.size() == (640, 400) else
               ["window is %dx%d" % p.size()])
    wait_until("known cells 8x16", lambda: known_cell_problems(p.shot(), probe, 16))
    pic = p.shot()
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
    wait_until("known cells 8x8", lambda: known_cell_problems(p.shot(), probe, 8))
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


def probe_band_problems(pic, rect):
    """The probe's blue bands on its first and last rows reach the picture's
    four sides in rect = (x, y, w, h) (the first row begins with white letters,
    the last one ends a cell early)."""
    x0, y0, w, h = rect
    problems = []
    for px, py in ((60, 8), (320, 8), (637, 8), (2, 392), (320, 392), (628, 392)):
        x, y = x0 + int((px + 0.5) * w / 640), y0 + int((py + 0.5) * h / 400)
        if not close_to(pic.at(x, y), BLUE):
            problems.append("picture point %s (window %s) is %s, not blue"
                            % ((px, py), (x, y), pic.at(x, y)))
    return problems


def shrink_to_300x200(p):
    """Asks for a 300x200 window: it stays at least 640x400, the whole picture shown."""
    run("xdotool", "windowsize", p.window, "300", "200")
    wait_until("a window of at least 640x400 after a resize to 300x200",
               lambda: [] if p.size()[0] >= 640 and p.size()[1] >= 400 else
               ["window is %dx%d" % p.size()])
    w, h = p.size()
    # The picture at its own size or larger, centred: the bands reach its sides.
    pw, ph = (w, w * 5 // 8) if w * 5 // 8 <= h else (h * 8 // 5, h)
    rect = ((w - pw) // 2, (h - ph) // 2, pw, ph)
    wait_until("the whole picture in the %dx%d window" % (w, h), lambda: probe_band_problems(
        p.shot(), rect) if p.size() == (w, h) else ["window changed size"])
    print("after a resize to 300x200 the window is %dx%d" % (w, h))


def case_resize(probe):
    p = Program([probe, "keys"], "Quorble probe")
    p.expect("ready")
    p.focus()
    # Sizes that fit the screen from its corner, so that nothing clips them.
    run("xdotool", "windowmove", p.window, "0", "0")

    def shot_of_size(w, h):
        wait_until("window resized to %dx%d" % (w, h), lambda: [] if p.size() == (w, h) else
                   ["window is %dx%d" % p.size()])
        return p.shot()

    # Wider than 8:5: bars left and right, the picture 800x500 at x 100.
    run("xdotool", "windowsize", p.window, "1000", "500")

    def wide_problems():
        pic = shot_of_size(1000, 500)
        problems = []
        band = pic.run_of(5, BLUE)
        if band != (100, 899):
            problems.append("top band spans %s, not x 100-899 (800 wide)" % (band,))
        if not (pic.at(50, 250) == BLACK and pic.at(950, 250) == BLACK):
            problems.append("no black bars beside")
        if pic.at(500, 495) != BLUE:
            problems.append("bottom band does not reach the window's foot")
        if pic.at(125, 50) != GREEN:
            problems.append("the full block is not scaled by 1.25")
        return problems

    wait_until("1000x500", wide_problems)
    # Taller than 8:5: bars above and below.
    run("xdotool", "windowsize", p.window, "640", "760")

    def tall_problems():
        pic = shot_of_size(640, 760)
        column = [y for y in range(pic.h) if pic.at(320, y) == BLUE]
        problems = []
        if not column or column[0] != 180 or column[-1] != 579:
            problems.append("bands span y %s, not 180-579 (400 high)"
                            % ((column[0], column[-1]) if column else None,))
        if not (pic.at(320, 90) == BLACK and pic.at(320, 670) == BLACK):
            problems.append("no black bars above and below")
        return problems

    wait_until("640x760", tall_problems)
    # Without a window manager nothing but the program keeps the minimum size.
    shrink_to_300x200(p)
    p.keys("Escape")
    check(p.wait() == 0, "Esc ends the probe with status 0")


def case_resize_wm(probe):
    with WindowManager():
        p = Program([probe, "keys"], "Quorble probe")
        p.expect("ready")
        p.focus()
        shrink_to_300x200(p)
        p.keys("Escape")
        check(p.wait() == 0, "Esc ends the probe with status 0")


def case_close(probe):
    for mode in ("keys", "animate"):
        p = Program([probe, mode], "Quorble probe")
        p.expect("ready")
        start = time.time()
        close_request(p.window)
        status = p.wait()
        print("close in %s mode: ended after %.3f s with status %d" % (mode, time.time() - start,
                                                                      status))
        check(status == 0, "closing the window ends the program with status 0")


def case_fullscreen(probe):
    with WindowManager():
        screen = screen_size()
        p = Program([probe, "keys"], "Quorble probe")
        p.expect("ready")
        p.focus()
        run("xdotool", "windowsize", p.window, "800", "500")
        before = (800, 500)
        wait_until("window made 800x500", lambda: [] if p.size() == before else
                   ["window is %dx%d" % p.size()])

        def covers_screen():
            return [] if p.size() == screen else ["window is %dx%d, screen %dx%d"
                                                  % (p.size() + screen)]

        p.command("s")  # stretch, nearest
        wait_until("stretch covers the screen", covers_screen)
        wait_until("stretched band spans the whole width",
                   lambda: [] if p.shot().run_of(3, BLUE) == (0, screen[0] - 1) else ["no"])

        p.command("k")  # keep aspect, smooth
        bar = (screen[1] - screen[0] * 5 // 8) // 2

        def keep_aspect_problems():
            pic = p.shot()
            problems = []
            if bar > 0 and pic.at(screen[0] // 2, bar // 2) != BLACK:
                problems.append("no bar above")
            if pic.at(screen[0] // 2, bar + 4) != BLUE:
                problems.append("band does not start below the bar")
            return problems

        wait_until("keep aspect", keep_aspect_problems)

        def back_to_before():
            return [] if p.size() == before else ["window is %dx%d" % p.size()]

        p.command("o")  # off: the earlier window size comes back
        wait_until("leaving full screen restores 800x500", back_to_before)

        p.command("n")  # keep aspect, nearest, then off again
        wait_until("keep-aspect covers the screen", covers_screen)
        p.command("o")
        wait_until("window size restored again", back_to_before)

        p.command("t")  # stretch smooth, then close while in full screen
        wait_until("stretch smooth covers the screen", covers_screen)
        close_request(p.window)
        check(p.wait() == 0, "closing in full screen gives status 0")


# The picture in full screen keeping the aspect ratio, worked out by hand for
# the screen sizes the cases run on: bars beside on 16:9, above and below on 5:4.
KEEP_ASPECT = {(1920, 1080): (96, 0, 1728, 1080), (1280, 1024): (0, 112, 1280, 800)}
# The window at start: the largest whole multiple of 640x400 within 90% of the screen.
START_WINDOW = {(1920, 1080): (1280, 800), (1280, 1024): (640, 400)}


def fullscreen_title_page(p, screen, what):
    """The title page in full screen keeping the aspect ratio: the window covers
    the screen, the frame's four sides show and all around it is black."""
    rect = KEEP_ASPECT[screen]

    def problems():
        if p.size() != screen:
            return ["window is %dx%d, screen %dx%d" % (p.size() + screen)]
        pic = shot_of("root")
        return frame_problems(pic, rect, 24) + outside_problems(pic, rect)

    if wait_until(what, problems):
        print("%s: the title page whole in %s on the %dx%d screen" % ((what, rect) + screen))


def case_fullscreen_start_wm(game):
    # Starts in full screen under a window manager, as configured by the file.
    screen = screen_size()
    paint_root(ROOT)
    with WindowManager():
        p = game_in_folder(game, 1)
        fullscreen_title_page(p, screen, "full-screen start under openbox")
        p.focus()
        p.keys("Escape")
        check(p.wait() == 0, "Esc on the title page ends the game with status 0")


def case_fullscreen_bare(game):
    # The same without a window manager, and a switch from the setup page.
    screen = screen_size()
    paint_root(ROOT)
    p = game_in_folder(game, 1)
    fullscreen_title_page(p, screen, "full-screen start without a window manager")
    p.focus()
    p.keys("Escape")
    check(p.wait() == 0, "Esc on the title page ends the game with status 0")

    p = game_in_folder(game, 0)
    window = START_WINDOW[screen]
    wait_until("the window at start", lambda: [] if p.size() == window else
               ["window is %dx%d" % p.size()])
    p.focus()
    p.keys("s")  # the setup page: its frame's bottom edge is on row 23
    wait_until("the setup page in the window",
               lambda: frame_problems(p.shot(), (0, 0) + window, 23))
    p.keys("space")  # Fullscreen? Yes: stretched over the whole screen

    def stretched():
        if p.size() != screen:
            return ["window is %dx%d, screen %dx%d" % (p.size() + screen)]
        return frame_problems(shot_of("root"), (0, 0) + screen, 23)

    if wait_until("the setup page stretched over the screen", stretched):
        print("setup page switched to full screen: stretched over %dx%d" % screen)
    p.focus()
    p.keys("space")  # Fullscreen? No: the window as it was

    def windowed():
        if p.size() != window:
            return ["window is %dx%d, not %dx%d" % (p.size() + window)]
        return frame_problems(p.shot(), (0, 0) + window, 23)

    if wait_until("the setup page back in its window", windowed):
        print("setup page switched back: the window is %dx%d again" % window)
    p.keys("Escape", "Escape")  # back to the title page, and out
    check(p.wait() == 0, "Esc on the title page ends the game with status 0")


def find_by_tree(quoted_name):
    """A top-level window by its name in the X tree (xdotool misses the dialog)."""
    deadline = time.time() + DEADLINE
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
        wait_until("the loaded icon is 32x16", lambda: [] if icon_size(p.window) == (32, 16)
                   else ["icon is %s" % (icon_size(p.window),)])
        p.keys("j")
        p.expect("image -1")
        p.expect("done")
        check(icon_size(p.window) == (32, 16), "a missing file changes nothing")

        # A failed operation shows a dialog; Enter continues, Esc ends the program.
        for answer, continues in (("Return", True), ("Escape", False)):
            p.focus()
            p.keys("c")
            p.expect("key 99")
            p.focus(find_by_tree('"Quorble Nim"'))
            p.keys(answer)
            if continues:
                p.expect("done")
                print("dialog answered with %s: the program went on" % answer)
            else:
                status = p.wait()
                print("dialog answered with %s: status %d" % (answer, status))
                check(status == 1, "End program on the dialog gives status 1, got %d" % status)


def case_no_display(probe):
    # A display number that no server serves here.
    free = next(n for n in range(57, 200) if not os.path.exists("/tmp/.X11-unix/X%d" % n))
    for label, env_change, named in (
            ("no DISPLAY", {}, "DISPLAY is not set"),
            ("DISPLAY :%d without a server" % free, {"DISPLAY": ":%d" % free},
             'cannot open display ":%d"' % free),
            ("offscreen driver", {"SDL_VIDEODRIVER": "offscreen"}, "DISPLAY is not set"),
            ("dummy driver", {"SDL_VIDEODRIVER": "dummy"}, "DISPLAY is not set")):
        env = {k: v for k, v in os.environ.items()
               if k not in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER")}
        env.update(env_change)
        result = subprocess.run([probe, "keys"], capture_output=True, text=True, env=env, timeout=60)
        lines = result.stderr.strip().splitlines()
        print("%s: status %d, stderr %s" % (label, result.returncode, lines))
        check(result.returncode > 0, "%s: a non-zero status and no crash" % label)
        check(len(lines) == 1 and named in lines[0], "%s: one line that says %r" % (label, named))
        check("ready" not in result.stdout, "%s: the program did not run" % label)


def case_game(probe, game):
    # The real program opens its window, draws something and ends on a close.
    p = Program([game])

    def dark():
        pic = p.shot()
        lit = sum(1 for y in range(0, pic.h, 4) for x in range(0, pic.w, 4)
                  if pic.at(x, y) != BLACK)
        return [] if lit else ["the game's window %s %s shows nothing" % (p.window, p.geometry())]

    wait_until("the game draws", dark)
    close_request(p.window)
    check(p.wait() == 0, "closing the game's window gives status 0")


def main():
    case, probe = sys.argv[1], sys.argv[2]
    game = sys.argv[3] if len(sys.argv) > 3 else None
    cases = {"keys": case_keys, "waits": case_waits, "resize": case_resize,
             "resize_wm": case_resize_wm, "close": case_close, "fullscreen": case_fullscreen,
             "no_display": case_no_display, "dialog_icon": case_dialog_icon}
    game_cases = {"fullscreen_start_wm": case_fullscreen_start_wm,
                  "fullscreen_bare": case_fullscreen_bare}
    if case == "game":
        case_game(probe, game)
    elif case in game_cases:
        game_cases[case](game)
    else:
        cases[case](probe)
    if failures:
        print("%d check(s) failed" % len(failures))
        return 1
    print("all checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
