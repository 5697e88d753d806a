#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Kestro.scr under Wine: movement steps per second during the row sweep, the
saver's share of one CPU core while it runs, and the size of the image.

usage: bench/wine_bench.py [KESTRO_SCR]   (default: build/windows/Kestro.scr)

Prints figures; passes or fails nothing. Makes its own Wine prefix and Xvfb.
Steps are read off screenshots: in the second phase the figure alone is lit,
each row is 53 pixels high and takes 162 steps of 4 pixels, so a screenshot
gives the step count since the phase began; a straight line through many such
readings gives the rate.
"""
import os
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e_wine"))
import prefix_setup  # noqa: E402
import wine_harness  # noqa: E402

ROW_PX, STEPS_PER_ROW, STEP_PX = 53, 162, 4
PHASE_TWO_FROM, SAMPLE_SECONDS, CPU_SECONDS = 5.0, 8.0, 10.0


def cpu_seconds(pid):
    """User plus system CPU time of a process so far."""
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def wineserver_pid(prefix):
    """The wineserver that serves this prefix (it inherits WINEPREFIX from the first Wine process)."""
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/comm") as f:
                if not f.read().startswith("wineserver"):
                    continue
            with open(f"/proc/{entry}/environ", "rb") as f:
                if f"WINEPREFIX={prefix}".encode() in f.read().split(b"\0"):
                    return int(entry)
        except OSError:
            continue
    return None


def steps_per_second(server, start):
    """Slope of a least-squares line through (time, steps) readings in the row sweep."""
    readings = []
    end = time.monotonic() + SAMPLE_SECONDS
    while time.monotonic() < end:
        before = time.monotonic()
        box = server.screenshot().lit_box()
        at = (before + time.monotonic()) / 2 - start
        if box and box[3] <= ROW_PX:   # the figure alone
            row, left = box[1] // ROW_PX, box[0]
            readings.append((at, row * STEPS_PER_ROW + left / STEP_PX))
    n = len(readings)
    mean_t = sum(t for t, _ in readings) / n
    mean_s = sum(s for _, s in readings) / n
    slope = (sum((t - mean_t) * (s - mean_s) for t, s in readings) /
             sum((t - mean_t) ** 2 for t, _ in readings))
    return slope, n


def main():
    scr = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else
                          os.path.join(HERE, "..", "build", "windows", "Kestro.scr"))
    print(f"Kestro.scr: {scr}")
    print(f"  size: {os.path.getsize(scr)} bytes")
    with tempfile.TemporaryDirectory(prefix="kestro-bench-") as tmp:
        prefix = os.path.join(tmp, "prefix")
        sys.argv = ["prefix_setup.py", prefix]
        prefix_setup.main()
        server = wine_harness.XServer()
        wine = wine_harness.Wine(server, scr, prefix)
        try:
            proc = wine.start("/s")
            wine_harness.wait_until(lambda: server.windows(pid=proc.pid), 20)
            start = time.monotonic()
            time.sleep(PHASE_TWO_FROM)
            rate, readings = steps_per_second(server, start)
            print(f"  movement steps per second in the row sweep: {rate:.1f} "
                  f"({readings} screenshots over {SAMPLE_SECONDS:.0f} s; 100 is the limit)")

            ws = wineserver_pid(prefix)
            watched = {"Kestro.scr": proc.pid, "wineserver": ws, "Xvfb": server.proc.pid}
            before = {k: cpu_seconds(p) for k, p in watched.items() if p}
            t0 = time.monotonic()
            time.sleep(CPU_SECONDS)
            elapsed = time.monotonic() - t0
            for name, pid in watched.items():
                if pid:
                    share = 100 * (cpu_seconds(pid) - before[name]) / elapsed
                    print(f"  CPU share of one core, {name}: {share:.2f} %")
            wine_harness.stop(proc)
        finally:
            wine.stop_all()
            server.close()


if __name__ == "__main__":
    main()
