#!/usr/bin/env python3
"""What the game's window costs with each renderer: CPU share of the program and
of the X server, resident memory (VmRSS at the end of a phase, VmHWM the peak so
far) and threads, for a window of 640x400 and of 1920x1200 and for full screen
keeping the aspect ratio with smooth scaling and stretched, each on the pages
that wait for a key (title, help, information, setup), on the board during the
player's turn (the idle animation) and during a shot. Starts its own X servers
(Xvfb, no window manager, no graphics card); prints a table and asserts nothing.

Usage: window_cost.py GAME [SECONDS] [RENDERER ...]
  GAME is the quorble program, SECONDS the length of each phase (default 10),
  RENDERER "default" (none forced: what the game ships with), or a value for
  SDL_RENDER_DRIVER such as "opengl" or "software". Default: all three.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools"))
from proc_usage import cpu_seconds, memory_and_threads  # noqa: E402


class XServer:
    """An Xvfb of its own on a free display number."""

    def __init__(self, size):
        read, write = os.pipe()
        self.proc = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", size + "x24", "-noreset",
             "-nolisten", "tcp"], pass_fds=[write], stderr=subprocess.DEVNULL)
        os.close(write)
        number = b""
        while not number.endswith(b"\n"):
            number += os.read(read, 16)
        os.close(read)
        self.display = ":" + number.decode().strip()
        self.env = dict(os.environ, DISPLAY=self.display)
        self.env.pop("WAYLAND_DISPLAY", None)

    def run(self, *args):
        return subprocess.run(args, capture_output=True, text=True, env=self.env).stdout

    def close(self):
        self.proc.terminate()
        self.proc.wait()


class Game:
    def __init__(self, x, game, renderer, fullscreen):
        self.x = x
        self.folder = tempfile.mkdtemp(prefix="quorble-cost-")
        with open(os.path.join(self.folder, "quorble2022.ini"), "wb") as f:
            f.write(b" %d \r\n" % fullscreen)
        env = dict(x.env)
        env.pop("SDL_RENDER_DRIVER", None)
        if renderer != "default":
            env["SDL_RENDER_DRIVER"] = renderer
        self.proc = subprocess.Popen([game], cwd=self.folder, env=env,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.window = None
        deadline = time.time() + 30
        while not self.window and time.time() < deadline:
            found = x.run("xdotool", "search", "--onlyvisible", "--name", "Quorble Nim").split()
            self.window = found[0] if found else None
            time.sleep(0.1)
        x.run("xdotool", "windowfocus", self.window)

    def keys(self, *names):
        self.x.run("xdotool", "key", "--delay", "50", *names)

    def size(self, w, h):
        self.x.run("xdotool", "windowmove", self.window, "0", "0")
        self.x.run("xdotool", "windowsize", self.window, str(w), str(h))

    def close(self):
        self.proc.kill()
        self.proc.wait()
        shutil.rmtree(self.folder, ignore_errors=True)


def measure(game, server_pid, seconds):
    """CPU shares over the next seconds, memory and the most threads seen."""
    start_wall = time.time()
    start_cpu = cpu_seconds(game.proc.pid)
    start_server = cpu_seconds(server_pid)
    threads = 0
    while time.time() - start_wall < seconds:
        threads = max(threads, memory_and_threads(game.proc.pid)[2])
        time.sleep(0.25)
    wall = time.time() - start_wall
    used = cpu_seconds(game.proc.pid) - start_cpu
    server = cpu_seconds(server_pid) - start_server
    rss, hwm, last_threads = memory_and_threads(game.proc.pid)
    return 100 * used / wall, 100 * server / wall, rss, hwm, max(threads, last_threads)


# (label, screen size, configuration file's FULLSCREEN, window size, keys that set it up)
SETTINGS = [
    ("window 640x400", "1920x1200", 0, (640, 400), []),
    ("window 1920x1200", "1920x1200", 0, (1920, 1200), []),
    ("full screen keep-aspect smooth", "1920x1080", 1, None, []),
    # The setup page's full screen: stretched, without smooth scaling.
    ("full screen stretch", "1920x1080", 0, None, ["s", "space", "Return"]),
]


def main():
    game = os.path.abspath(sys.argv[1])
    seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 10.0
    renderers = sys.argv[3:] or ["default", "opengl", "software"]
    print("%-9s %-31s %-16s %8s %8s %8s %8s %7s" % (
        "renderer", "setting", "phase", "CPU %", "X CPU %", "RSS MB", "HWM MB", "threads"))
    for renderer in renderers:
        for label, screen, fullscreen, window, setup in SETTINGS:
            x = XServer(screen)
            g = Game(x, game, renderer, fullscreen)
            try:
                if window:
                    g.size(*window)
                if setup:
                    g.keys(*setup)
                time.sleep(3.0)  # the window settles, the title page is drawn
                # Each group of keys is typed at once, the groups half a second
                # apart: the title page drops keys typed while it is drawn. A key
                # on the board acts once the animation pass under way ends (up to
                # 3 s); the shot of a row of seven then lasts over 10 s.
                phases = [("title page", [], 0.0),
                          ("help page", [["h"]], 1.0),
                          ("information page", [["space"], ["i"]], 1.0),
                          ("setup page", [["space"], ["s"]], 1.0),
                          ("idle board", [["Escape"], ["Return", "1"]], 4.0),
                          ("shot", [["1", "7"]], 3.0)]
                for phase, groups, settle in phases:
                    for i, keys in enumerate(groups):
                        if i:
                            time.sleep(0.5)
                        g.keys(*keys)
                    time.sleep(settle)
                    figures = measure(g, x.proc.pid, seconds)
                    print("%-9s %-31s %-16s %8.2f %8.2f %8.1f %8.1f %7d" % (
                        (renderer, label, phase) + figures), flush=True)
            finally:
                g.close()
                x.close()


if __name__ == "__main__":
    main()
