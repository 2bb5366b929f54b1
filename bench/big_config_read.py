#!/usr/bin/env python3
"""Starts the game (the headless runner: the title page, then Esc) on
configuration files of a given size in several shapes, and prints for each the
wall time, the largest resident memory and the failure reports; then the same
under an address-space limit smaller than the file. Prints figures and asserts
nothing.

Usage: big_config_read.py RUNNER [MB] [LIMIT_MB]
"""

import os
import resource
import subprocess
import sys
import tempfile
import time

MB = 1 << 20
START = b" 0 \r\nKTX-31 Green|02|00|07\r\n 2 \r\n 0 \r\n 7 \r\n 0 \r\n"


def shapes(size):
    """(name, head, filler byte, tail): head, then filler up to size, then tail."""
    return [
        ("six lines, then more lines", START, b"x\r\n", b""),
        ("a scheme line of the whole size", b" 1 \r\n", b"S", b"\r\n 3 \r\n"),
        ("a number of the whole size", b"", b"0", b"1\r\nRD8|03|01|14\r\n"),
        ("blanks inside a scheme", b" 1 \r\nA", b" ", b"B\r\n 3 \r\n"),
        ("an unclosed quote", b" 1 \r\n\"", b"q", b""),
    ]


def write_file(path, head, filler, tail, size):
    chunk = filler * (MB // len(filler))
    with open(path, "wb") as out:
        out.write(head)
        left = size - len(head) - len(tail)
        while left > 0:
            piece = chunk[: min(left, len(chunk))]
            out.write(piece)
            left -= len(piece)
        out.write(tail)


def run(runner, folder, script, limit_bytes=None):
    def limit():
        if limit_bytes:
            resource.setrlimit(resource.RLIMIT_AS, (limit_bytes, limit_bytes))

    start = time.monotonic()
    child = subprocess.Popen([runner, script], cwd=folder, stdout=subprocess.PIPE,
                             stderr=subprocess.STDOUT, preexec_fn=limit)
    output = child.stdout.read().decode("utf-8", "replace")
    _, status, usage = os.wait4(child.pid, 0)
    seconds = time.monotonic() - start
    failures = [line.split(" ", 2)[2] for line in output.splitlines()
                if line.startswith("failure ")]
    if os.WIFSIGNALED(status):
        ended = "killed by signal %d" % os.WTERMSIG(status)
    else:
        ended = "exit %d" % os.WEXITSTATUS(status)
    return seconds, usage.ru_maxrss / 1024.0, ended, failures


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    runner = os.path.abspath(sys.argv[1])
    size = int(sys.argv[2]) * MB if len(sys.argv) > 2 else 600 * MB
    limit = int(sys.argv[3]) * MB if len(sys.argv) > 3 else 256 * MB
    with tempfile.TemporaryDirectory() as folder:
        script = os.path.join(folder, "script.txt")
        with open(script, "w") as out:
            out.write("0.5 key ESC\n")
        game = os.path.join(folder, "game")
        os.mkdir(game)
        path = os.path.join(game, "quorble2022.ini")
        print("files of %d MB; address-space limit %d MB" % (size // MB, limit // MB))
        for name, head, filler, tail in shapes(size):
            write_file(path, head, filler, tail, size)
            seconds, rss, ended, failures = run(runner, game, script)
            _, _, limited, _ = run(runner, game, script, limit)
            print("%-32s %6.2f s  max RSS %7.1f MB  %s  under the limit: %s"
                  % (name, seconds, rss, ended, limited))
            for failure in failures:
                print("    " + failure)
            os.remove(path)
    return 0


if __name__ == "__main__":
    sys.exit(main())
