"""What a running process costs, read from /proc: processor time, resident
memory and threads. Shared by the measurement scripts and the window game test."""

import os
import time

TICK = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    """User and system time of process pid so far, in seconds."""
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICK  # utime + stime


def cpu_share(pid, seconds):
    """The share of one core that pid uses over the next seconds."""
    before, start = cpu_seconds(pid), time.monotonic()
    time.sleep(seconds)
    return (cpu_seconds(pid) - before) / (time.monotonic() - start)


def memory_and_threads(pid):
    """Resident memory now and at its peak (MB), and the number of threads."""
    values = {}
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            name, _, value = line.partition(":")
            values[name] = value.split()[0] if value.split() else ""
    return int(values["VmRSS"]) / 1024, int(values["VmHWM"]) / 1024, int(values["Threads"])
