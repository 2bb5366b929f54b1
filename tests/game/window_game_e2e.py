#!/usr/bin/env python3
"""A short game in the real window under Xvfb, played with xdotool keys.

Usage: window_game_e2e.py game GAME [STAGE_TIMES]   (a ctest case, label "window")
       window_game_e2e.py measure GAME STAGE_TIMES  (prints figures, checks nothing)

The game: Enter and "2" typed together on the title page, so the computer
moves first; the player empties row 1, then takes three from row 2, and the
computer takes the last Quorbles. N on the win screen, a key on the good-bye
line, and the program ends with status 0, leaving its configuration file.
The window driver (Program, Picture, close_request) is the one of tests/sdl.
"""

import ctypes
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "sdl"))
import window_e2e as e2e  # noqa: E402

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from proc_usage import cpu_share  # noqa: E402

GREEN = (0, 170, 0)
LIGHT_GREY = (170, 170, 170)
DEFAULT_FILE = b" 0 \r\nKTX-31 Green|02|00|07\r\n 2 \r\n 0 \r\n 7 \r\n 0 \r\n"

failures = e2e.failures
check = e2e.check


class Cells:
    """Reads cells of the window straight from the X server, fast enough to
    time what appears on the screen to a few milliseconds."""

    def __init__(self, window):
        self.x11 = ctypes.CDLL("libX11.so.6")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XGetImage.restype = ctypes.c_void_p
        self.x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                       ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        self.x11.XGetPixel.restype = ctypes.c_ulong
        self.x11.XGetPixel.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
        self.x11.XDestroyImage.argtypes = [ctypes.c_void_p]
        self.display = self.x11.XOpenDisplay(None)
        self.window = int(window)

    def lit(self, row, col, rows=50):
        """How many pixels of cell (row, col) are not black, on a 640x400 screen."""
        height = 400 // rows
        image = self.x11.XGetImage(self.display, self.window, (col - 1) * 8, (row - 1) * height, 8,
                                   height, 0xFFFFFFFF, 2)
        if not image:
            return 0
        count = 0
        for y in range(height):
            for x in range(8):
                if self.x11.XGetPixel(image, x, y) & 0xFFFFFF:
                    count += 1
        self.x11.XDestroyImage(image)
        return count

    def wait_for(self, test, timeout):
        """Polls test() every 2 ms; gives the time.monotonic() when it first held."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if test():
                return time.monotonic()
            time.sleep(0.002)
        raise RuntimeError("timed out")


def virtual_spans(stage_times):
    """The same spans on the virtual clock, from the stage-times program."""
    ev = {}
    for line in subprocess.run([stage_times, "window"], check=True, capture_output=True,
                               text=True).stdout.splitlines():
        if line.startswith("event "):
            _, name, seconds = line.split()
            ev.setdefault(name, []).append(float(seconds))
    return {
        "your_turn_line": [ev["your_turn_line"][0]],
        "move_1_to_turn_line": [ev["your_turn_line"][1] - ev["your_turn_1"][0]],
        "move_2_to_prompt": [ev["win_prompt"][0] - ev["your_turn_2"][0]],
        "goodbye_key_to_exit": [ev["exit"][0] - ev["goodbye_key"][0]],
    }


def play(game, measure):
    folder = tempfile.mkdtemp(prefix="quorble-window-")
    os.chdir(folder)
    # The title page takes an icon file beside the program when there is one.
    e2e.write_bmp(os.path.join(folder, "quorble.bmp"), 32, 16, (0, 170, 0))
    p = e2e.Program([game], "Quorble Nim")
    cells = Cells(p.window)
    p.focus()
    figures = {}

    # The title page: the frame's corner in green, the credit row in light grey.
    cells.wait_for(lambda: cells.lit(1, 1, 25) == 8 * 16, 10)
    time.sleep(0.3)
    pic = p.shot()
    check((pic.w, pic.h) == (640, 400), "a 640x400 window, got %dx%d" % (pic.w, pic.h))
    check(e2e.icon_size(p.window) == (32, 16), "the icon from quorble.bmp, got %s" %
          (e2e.icon_size(p.window),))
    check(pic.at(0, 0) == GREEN and pic.at(639, 0) == GREEN, "title page frame in green")
    grey = sum(1 for x in range(26 * 8, 79 * 8) for y in range(17 * 16, 18 * 16)
               if pic.at(x, y) == LIGHT_GREY)
    check(grey > 100, "credit row in the second colour (%d light grey pixels)" % grey)
    if measure:
        figures["cpu_title"] = cpu_share(p.proc.pid, 5.0)

    # Enter and "2" at once: the "2" waits and answers the first-move question.
    # Both in one burst, so that the "2" already waits at the question's first poll.
    t0 = time.monotonic()
    e2e.run("xdotool", "key", "--delay", "0", "Return", "2")
    # The board screen first: the title page's corner block has gone.
    cells.wait_for(lambda: cells.lit(1, 1, 25) == 0, 10)
    your_turn = lambda: cells.lit(49, 61) > 0  # the "*" of " * It's your turn *"
    t1 = cells.wait_for(your_turn, 60)
    figures["your_turn_line"] = [t1 - t0]
    pic = p.shot()
    check(pic.h == 400, "the board screen")
    # Row 1's shooter stands at column 5 and its first Quorble has gone.
    check(cells.lit(2 + 13, 6) > 0, "row 1's shooter's legs")
    if measure:
        figures["cpu_idle"] = cpu_share(p.proc.pid, 5.0)

    tk = time.monotonic()
    p.keys("1", "6")
    cells.wait_for(lambda: not your_turn(), 60)
    t2 = cells.wait_for(your_turn, 90)
    figures["move_1_to_turn_line"] = [t2 - tk]
    tk = time.monotonic()
    p.keys("2", "3")
    prompt = lambda: cells.lit(28, 29) > 0  # the "A" of "Another game?"
    t3 = cells.wait_for(prompt, 90)
    figures["move_2_to_prompt"] = [t3 - tk]
    pic = p.shot()
    # I WIN: the W's first stroke, two full blocks at row 23, columns 37-38.
    check(all(pic.at(36 * 8 + x, 22 * 8 + 4) == GREEN for x in range(16)), "I WIN on the board")
    p.keys("n")
    # The good-bye line: "Thank you" where the win screen had blanks (row 25, column 31).
    cells.wait_for(lambda: cells.lit(25, 31) > 0 and cells.lit(25, 38) > 0, 30)
    tk = time.monotonic()
    p.keys("x")
    try:
        status = p.wait(10)
    except subprocess.TimeoutExpired:
        subprocess.run(["import", "-window", p.window, os.path.join(folder, "stuck.png")])
        print("stuck; screenshot in", folder)
        p.proc.kill()
        status = None
    figures["goodbye_key_to_exit"] = [time.monotonic() - tk]
    check(status == 0, "exit status 0, got %s" % status)
    with open(os.path.join(folder, "quorble2022.ini"), "rb") as f:
        check(f.read() == DEFAULT_FILE, "the configuration file holds the defaults")
    if not failures:
        os.chdir("/")
        shutil.rmtree(folder, ignore_errors=True)
    return figures


def main():
    mode, game = sys.argv[1], sys.argv[2]
    stage_times = sys.argv[3] if len(sys.argv) > 3 else None
    figures = play(game, mode == "measure")
    if stage_times:
        virtual = virtual_spans(stage_times)
        # The first span is fixed by the program alone; the later ones follow
        # key waits, whose number of idle passes (and so the random draws
        # after them) the wall clock decides.
        for name in ("your_turn_line", "move_1_to_turn_line", "move_2_to_prompt",
                     "goodbye_key_to_exit"):
            for i, wall in enumerate(figures.get(name, [])):
                if name in virtual and i < len(virtual[name]):
                    v = virtual[name][i]
                    print("%-20s wall %8.3f s  virtual %8.3f s  difference %+.2f%%" %
                          (name, wall, v, 100.0 * (wall - v) / v))
    for name in ("cpu_title", "cpu_idle"):
        if name in figures:
            print("%-16s %.1f%% of one core" % (name, 100.0 * figures[name]))
    if failures:
        print("%d check(s) failed" % len(failures))
        return 1
    print("all checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
