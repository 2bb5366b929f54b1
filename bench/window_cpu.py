#!/usr/bin/env python3
"""Measures the CPU share of the windowed program: CPU time over wall time for
10 s while a page waits with nothing changing, during an idle-animation-like
loop, and during a loop that changes the screen on every key poll. Run inside
an X server (xvfb-run); prints figures and asserts nothing. The programs run
as they ship; set SDL_RENDER_DRIVER to measure another renderer.

Usage: window_cpu.py PROBE [GAME] [SECONDS]
"""

import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools"))
from proc_usage import cpu_seconds  # noqa: E402


def x_server_pid():
    """The Xvfb serving our DISPLAY, when there is one."""
    display = os.environ.get("DISPLAY", "")
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/cmdline" % entry, "rb") as f:
                args = f.read().split(b"\0")
        except OSError:
            continue
        if args and args[0].endswith(b"Xvfb") and display.encode() in args:
            return int(entry)
    return None


def measure(label, args, seconds):
    proc = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(2.0)  # start-up and first frames
    server = x_server_pid()
    start_wall = time.time()
    start_cpu = cpu_seconds(proc.pid)
    start_server = cpu_seconds(server) if server else 0.0
    time.sleep(seconds)
    wall = time.time() - start_wall
    used = cpu_seconds(proc.pid) - start_cpu
    try:
        server_used = (cpu_seconds(server) - start_server) if server else 0.0
    except OSError:
        server_used = float("nan")
    proc.kill()
    proc.wait()
    print("%-44s program %5.2f%% of a core, X server %5.2f%%  (%.1f s)" %
          (label, 100 * used / wall, 100 * server_used / wall, wall))


def main():
    probe = sys.argv[1]
    game = sys.argv[2] if len(sys.argv) > 2 else None
    seconds = float(sys.argv[3]) if len(sys.argv) > 3 else 10.0
    measure("page waiting, nothing changes (probe)", [probe, "keys"], seconds)
    measure("idle animation with waits (probe)", [probe, "animate"], seconds)
    measure("screen changes on every poll (probe)", [probe, "busy"], seconds)
    if game:
        measure("the game as it starts (quorble)", [game], seconds)


if __name__ == "__main__":
    main()
