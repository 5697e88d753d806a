#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Kestro.scr under Wine beside the Linux kestro, in interleaved pairs on
private Xvfb servers of one size: steps a second in the row sweep and the CPU
the saver takes, as ratios; and the size of the image.

usage: bench/wine_bench.py [--pairs N] [--size WxH] [--relay] [KESTRO_SCR]
  KESTRO_SCR      default build/windows/Kestro.scr
  --relay         instead, count the Win32 calls the saver makes a step
                  (WINEDEBUG=+relay), per function, over a stretch of the sweep

Prints figures; passes or fails nothing. Makes its own Wine prefix.
Each run waits for the row sweep, watches it for a few seconds (the place of
the picture read every 3 ms by bench_sweep_reader, from the default build:
steps a second), then leaves it unwatched and takes the kernel's counts over a
longer stretch: CPU in ns of every thread (schedstat), blocking waits
(voluntary context switches) and, for the saver, steps read at both ends.
"Saver" is the Kestro.scr process under Wine, the kestro process on Linux.
"""
import argparse
import collections
import contextlib
import os
import re
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..")
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e_wine"))
import prefix_setup  # noqa: E402
import wine_harness  # noqa: E402

WATCH_SECONDS, UNWATCHED_SECONDS, SWEEP_WAIT_SECONDS = 2.0, 6.0, 60.0
STEPS_PER_LAP_ROW = 162


def counters(pids):
    """(CPU ns, voluntary context switches) summed over the threads of these processes."""
    cpu = switches = 0
    tasks = []
    for pid in pids:
        try:
            tasks += [f"/proc/{pid}/task/{tid}" for tid in os.listdir(f"/proc/{pid}/task")]
        except OSError:   # the process ended meanwhile
            continue
    for task in tasks:
        try:
            with open(f"{task}/schedstat") as f:
                cpu += int(f.read().split()[0])
            with open(f"{task}/status") as f:
                for line in f:
                    if line.startswith("voluntary_ctxt_switches:"):
                        switches += int(line.split()[1])
        except OSError:   # the thread ended meanwhile
            continue
    return cpu, switches


def prefix_processes(prefix):
    """{pid: name} of every Wine process that serves this prefix."""
    found = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/environ", "rb") as f:
                if f"WINEPREFIX={prefix}".encode() not in f.read().split(b"\0"):
                    continue
            with open(f"/proc/{entry}/comm") as f:
                found[int(entry)] = f.read().strip()
        except OSError:
            continue
    return found


class SweepReader:
    """The saver's step in its row sweep, read off the screen by bench_sweep_reader."""

    def __init__(self, reader, server):
        self.rows = server.size[1] // 53
        self.proc = subprocess.Popen([reader, str(server.size[1])], env=server.env, text=True,
                                     stdin=subprocess.PIPE, stdout=subprocess.PIPE)

    def read(self):
        """(seconds, step), or None while the row sweep is not on the screen."""
        self.proc.stdin.write("\n")
        self.proc.stdin.flush()
        line = self.proc.stdout.readline().split()
        return (float(line[0]), int(line[1])) if len(line) == 2 else None

    def read_surely(self):
        for _ in range(100):
            reading = self.read()
            if reading:
                return reading
        raise RuntimeError("the saver is not on the screen")

    def steps_between(self, a, b):
        return (b[1] - a[1]) % (self.rows * STEPS_PER_LAP_ROW)

    def close(self):
        self.proc.stdin.close()
        self.proc.wait(10)


def wait_for_sweep(reader):
    end = time.monotonic() + SWEEP_WAIT_SECONDS
    while not reader.read():
        if time.monotonic() > end:
            raise RuntimeError("no row sweep on the screen")
        time.sleep(0.05)


def measure(reader, watched):
    """Figures of one run once the sweep is under way; `watched` maps a name to pids."""
    wait_for_sweep(reader)
    w0 = w1 = reader.read_surely()
    while w1[0] - w0[0] < WATCH_SECONDS:
        time.sleep(0.003)
        w1 = reader.read() or w1
    run = {"steps a second, watched every 3 ms": reader.steps_between(w0, w1) / (w1[0] - w0[0])}
    u0 = reader.read_surely()
    before = {name: counters(pid) for name, pid in watched.items()}
    time.sleep(UNWATCHED_SECONDS)
    after = {name: counters(pid) for name, pid in watched.items()}
    u1 = reader.read_surely()
    steps, seconds = reader.steps_between(u0, u1), u1[0] - u0[0]
    run["steps a second, unwatched"] = steps / seconds
    for name in watched:
        cpu = after[name][0] - before[name][0]
        run[f"CPU share of one core, {name} (%)"] = cpu / seconds / 1e7
        run[f"CPU a step, {name} (us)"] = cpu / 1e3 / steps
        run[f"wake-ups a step, {name}"] = (after[name][1] - before[name][1]) / steps
    total = sum(after[name][0] - before[name][0] for name in watched)
    run["CPU share of one core, all of these (%)"] = total / seconds / 1e7
    return run


@contextlib.contextmanager
def bench_screen(args, prefix=None):
    """A private X server of the bench's size, the sweep reader on it and, given a Wine
    prefix, Wine on it: (server, reader, wine or None), all stopped afterwards."""
    server = wine_harness.XServer(args.size)
    wine = wine_harness.Wine(server, args.scr, prefix) if prefix else None
    try:
        reader = SweepReader(args.reader, server)
        try:
            yield server, reader, wine
        finally:
            reader.close()
    finally:
        if wine:
            wine.stop_all()
        server.close()


def run_wine(args, prefix):
    with bench_screen(args, prefix) as (server, reader, wine):
        proc = wine.start("/s")
        wine_harness.wait_until(lambda: server.windows(pid=proc.pid), 30)
        others = prefix_processes(prefix)
        del others[proc.pid]
        watched = {"saver": [proc.pid], "X server": [server.proc.pid],
                   "wineserver": [pid for pid, name in others.items() if name.startswith("wineserver")],
                   "other Wine processes": [pid for pid, name in others.items() if not name.startswith("wineserver")]}
        run = measure(reader, watched)
        wine_harness.stop(proc)
        return run


def run_linux(args):
    with bench_screen(args) as (server, reader, _), \
            tempfile.TemporaryDirectory(prefix="kestro-bench-") as runtime_dir:
        os.chmod(runtime_dir, 0o700)
        proc = subprocess.Popen([args.kestro, "/s"], env=dict(server.env, XDG_RUNTIME_DIR=runtime_dir),
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            return measure(reader, {"saver": [proc.pid], "X server": [server.proc.pid]})
        finally:
            proc.kill()
            proc.wait()


def median_and_range(values):
    return f"{statistics.median(values):.2f} ({min(values):.2f}-{max(values):.2f})"


def print_pairs(pairs):
    print(f"\n{len(pairs)} interleaved pairs: median (range)")
    print(f"{'':44}{'Kestro.scr under Wine':>26}{'kestro on Linux':>26}{'Wine / Linux':>22}")
    for name in pairs[0][0]:
        wine = [w[name] for w, _ in pairs]
        linux = [lx.get(name) for _, lx in pairs]
        if None in linux:
            print(f"{name:44}{median_and_range(wine):>26}")
            continue
        ratio = [w / lx for w, lx in zip(wine, linux) if lx]
        print(f"{name:44}{median_and_range(wine):>26}{median_and_range(linux):>26}"
              f"{median_and_range(ratio) if ratio else '':>22}")
    sys.stdout.flush()


def relay_counts(args, prefix):
    """Win32 calls a step, per function, from a +relay log of part of the row sweep."""
    with bench_screen(args, prefix) as (_, reader, wine), \
            tempfile.TemporaryDirectory(prefix="kestro-relay-") as tmp:
        log = os.path.join(tmp, "relay.log")
        env = dict(wine.env, WINEDEBUG="+relay", WINEDEBUGLOG="")
        with open(log, "w") as out:
            proc = subprocess.Popen(["wine", args.scr, "/s"], env=env,
                                    stdout=subprocess.DEVNULL, stderr=out)
            wait_for_sweep(reader)
            u0 = reader.read_surely()
            start = os.path.getsize(log)
            time.sleep(UNWATCHED_SECONDS)
            end = os.path.getsize(log)
            u1 = reader.read_surely()
            wine_harness.stop(proc)
        steps = reader.steps_between(u0, u1)
        calls = collections.Counter()
        call = re.compile(r":Call (\w+)\.(\w+)\(")
        with open(log, "rb") as f:
            f.seek(start)
            for line in f.read(end - start).decode(errors="replace").splitlines():
                m = call.search(line)
                if m:
                    calls[f"{m.group(1)}.{m.group(2)}"] += 1
    print(f"\nWin32 calls a step under +relay ({steps} steps; slowed by the log, so fewer steps a second)")
    for name, n in calls.most_common():
        if n / steps >= 0.05:
            print(f"  {n / steps:8.2f}  {name}")
    print(f"  {sum(calls.values()) / steps:8.2f}  in all")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("scr", nargs="?", default=os.path.join(ROOT, "build", "windows", "Kestro.scr"))
    parser.add_argument("--pairs", type=int, default=5)
    parser.add_argument("--size", default="1920x1080")
    parser.add_argument("--relay", action="store_true")
    parser.add_argument("--kestro", default=os.path.join(ROOT, "build", "default", "runtime", "x11", "kestro"))
    parser.add_argument("--reader", default=os.path.join(ROOT, "build", "default", "bench", "bench_sweep_reader"))
    args = parser.parse_args()
    args.scr = os.path.abspath(args.scr)
    args.size = tuple(int(v) for v in args.size.split("x"))
    print(f"Kestro.scr: {os.path.getsize(args.scr)} bytes; screen {args.size[0]}x{args.size[1]}; "
          f"{WATCH_SECONDS:g} s watched, then {UNWATCHED_SECONDS:g} s unwatched a run")
    with tempfile.TemporaryDirectory(prefix="kestro-bench-") as tmp:
        prefix = os.path.join(tmp, "prefix")
        sys.argv = ["prefix_setup.py", prefix]
        prefix_setup.main()
        if args.relay:
            relay_counts(args, prefix)
            return
        pairs = []
        for i in range(args.pairs):
            # Alternate which goes first, so a drift of the machine falls on both.
            if i % 2 == 0:
                wine = run_wine(args, prefix)
                pairs.append((wine, run_linux(args)))
            else:
                linux = run_linux(args)
                pairs.append((run_wine(args, prefix), linux))
        print_pairs(pairs)


if __name__ == "__main__":
    main()
