# SPDX-License-Identifier: MIT
"""Real Wayland compositors, started headless for end-to-end tests.

    with Sway(outputs=2, scale=2, xwayland=True) as bed:
        client = bed.start_client(["foot", "--fullscreen"])
        client.wait_for(lambda c: c.presented(*bed.output_size(0)), "a full-screen frame")
        picture = bed.screenshot(0)
        bed.key("a", "Return"); bed.click(1); bed.move(100, 100)

Each bed is one compositor in a scratch folder of its own, with its own
XDG_RUNTIME_DIR, run as an unprivileged user (as root: the system user
kestro-e2e, made on first use; sway refuses to run as root). Every process
the bed starts (compositor, clients, input and screenshot helpers) is in one
process group, which close() ends: compositor first, so that it removes its
sockets, then the rest. Nothing is left behind but what KESTRO_E2E_OUT keeps.

Readiness is waited on, never slept for: the compositor runs a command once it
takes clients (sway's exec, weston's autolaunch) that writes into a FIFO; mutter
is ready when its D-Bus names are. A client is started with WAYLAND_DEBUG=client,
and its protocol log tells when a frame of a given size was presented
(the compositor's frame callback for that commit), when it has the keyboard
focus, and which keys, buttons and motions reached it.

What each compositor lets a test do differs (see the README of this folder):
    bed         outputs, scale   screenshots            input
    Sway        any, any         grim (screencopy)      wl_inject: virtual keyboard and pointer
    Weston      1, any           weston-screenshooter   none: no seat on the headless backend
    WestonX11   any, any         the Xvfb it runs in    xdotool on that Xvfb
    Mutter      any, 1           none without PipeWire  RemoteDesktop D-Bus API (mutter_input.py)
    MutterX11   any, any         the Xvfb it runs in    xdotool on that Xvfb
What a bed cannot do raises Unsupported.
"""
import json
import os
import pwd
import queue
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
TEST_USER = "kestro-e2e"
# The longest any single wait here may take, on a machine loaded by other builds and tests.
CAP = 60
# Debian's interpreter: python3-gi is installed for it (mutter_input.py).
SYSTEM_PYTHON = "/usr/bin/python3"


class Unsupported(Exception):
    """What this compositor, started this way, does not let a test do."""


class NotReady(AssertionError):
    """A process ended, or a wait reached its cap, before what was waited for."""


# ---- the user and the processes ---------------------------------------------------------------

def test_user():
    """(uid, gid, home) of the user compositors run as: as root the system user TEST_USER, made
    if missing (as the xscreensaver tests make it: runs side by side share it, none removes it),
    else whoever runs the tests."""
    if os.getuid() != 0:
        entry = pwd.getpwuid(os.getuid())
        return entry.pw_uid, entry.pw_gid, entry.pw_dir
    try:
        entry = pwd.getpwnam(TEST_USER)
    except KeyError:
        subprocess.run(["useradd", "--system", "--no-create-home", "--home-dir", "/nonexistent",
                        "--shell", "/usr/sbin/nologin", TEST_USER], stderr=subprocess.DEVNULL)
        entry = pwd.getpwnam(TEST_USER)   # made now, or by another run meanwhile
    return entry.pw_uid, entry.pw_gid, entry.pw_dir


def wait_readable(stream, proc, seconds, what):
    """Waits until `stream` (a file object or descriptor) can be read, or fails once `proc` ends
    or `seconds` pass: select on the stream and on the process's pidfd, no polling."""
    fd = stream if isinstance(stream, int) else stream.fileno()
    pidfd = os.pidfd_open(proc.pid)
    try:
        readable, _, _ = select.select([fd, pidfd], [], [], seconds)
    finally:
        os.close(pidfd)
    if fd in readable:
        return
    if readable:
        raise NotReady(f"{what}: {proc.args[0]} ended first (status {proc.wait()})")
    raise NotReady(f"{what}: nothing within {seconds} s")


class Lines:
    """The lines a process writes on its standard output (a pipe), read by a thread as they come."""

    def __init__(self, proc):
        self.proc = proc
        self._lines = queue.Queue()
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for line in self.proc.stdout:
            self._lines.put(line.rstrip("\n"))
        self._lines.put(None)

    def next(self, what, seconds=CAP):
        """The next line; fails when the process ends first or after `seconds`."""
        try:
            line = self._lines.get(timeout=seconds)
        except queue.Empty:
            raise NotReady(f"{what}: nothing within {seconds} s") from None
        if line is None:
            raise NotReady(f"{what}: {self.proc.args[0]} ended first (status {self.proc.wait()})")
        return line


# ---- a client and what its protocol log says ------------------------------------------------------

# libwayland's WAYLAND_DEBUG lines: "[1234.567]  -> wl_surface@3.commit()" for a request,
# "[1234.567] wl_callback@12.done(99)" for an event.
DEBUG_LINE = re.compile(r"^\[\s*[\d.]+\]\s+(-> )?\s*(\w+)@(\d+)\.(\w+)\((.*)\)\s*$")
NEW_ID = re.compile(r"new id (?:\w+)@(\d+)")


class Client:
    """A Wayland client started in a bed with WAYLAND_DEBUG=client: a thread reads its protocol
    log (kept in LOG_PATH too) and records what the tests wait on.

    frames: (surface id, width, height) of each frame the compositor presented, in order: the
    size of the buffer committed with a frame callback, once that callback is done.
    keys / buttons: (code, state) that reached it (evdev codes; state 1 pressed, 0 released).
    motions: pointer motions that reached it; pointer_reports: those and the pointer's entering
    one of its surfaces (each says where the pointer is). keyboard_focus: whether it has the
    keyboard now."""

    def __init__(self, proc, log_path):
        self.proc = proc
        self.log_path = log_path
        self.frames, self.keys, self.buttons = [], [], []
        self.motions = self.pointer_reports = 0
        self.keyboard_focus = False
        self.pointer_inside = False
        self._changed = threading.Condition()
        self._buffers, self._attached, self._current, self._pending, self._callbacks = {}, {}, {}, {}, {}
        self._reader = threading.Thread(target=self._read, daemon=True)
        self._reader.start()

    def presented(self, width, height):
        """Whether a frame of exactly width x height pixels was presented."""
        return any(w == width and h == height for _, w, h in self.frames)

    def wait_for(self, condition, what, seconds=CAP):
        """Waits until condition(self) holds, each time the log says something new; fails when
        the client ends or after `seconds`."""
        end = time.monotonic() + seconds
        with self._changed:
            while not condition(self):
                left = end - time.monotonic()
                if left <= 0 or (not self._reader.is_alive() and not condition(self)):
                    raise NotReady(f"{what}: not seen in {self.log_path}" +
                                   (f" (the client ended: {self.proc.poll()})" if self.proc.poll() is not None else ""))
                self._changed.wait(left)

    def _read(self):
        with open(self.log_path, "w") as log:
            for line in self.proc.stderr:
                log.write(line)
                log.flush()
                match = DEBUG_LINE.match(line)
                if match:
                    with self._changed:
                        self._note(bool(match.group(1)), match.group(2), int(match.group(3)), match.group(4),
                                   match.group(5))
                        self._changed.notify_all()
        with self._changed:
            self._changed.notify_all()

    def _note(self, request, interface, object_id, message, args):
        values = [a.strip() for a in args.split(",")] if args else []
        if request:
            self._note_request(interface, object_id, message, args, values)
        elif interface == "wl_callback" and message == "done" and object_id in self._callbacks:
            self.frames.append(self._callbacks.pop(object_id))
        elif interface == "wl_keyboard":
            if message in ("enter", "leave"):
                self.keyboard_focus = message == "enter"
            elif message == "key":
                self.keys.append((int(values[2]), int(values[3])))
        elif interface == "wl_pointer":
            if message in ("enter", "leave"):
                self.pointer_inside = message == "enter"
                self.pointer_reports += message == "enter"
            elif message == "button":
                self.buttons.append((int(values[2]), int(values[3])))
            elif message == "motion":
                self.motions += 1
                self.pointer_reports += 1

    def _note_request(self, interface, object_id, message, args, values):
        if interface == "wl_shm_pool" and message == "create_buffer":
            self._buffers[int(NEW_ID.search(args).group(1))] = (int(values[2]), int(values[3]))
        elif interface == "wl_surface" and message == "attach":
            buffer = re.match(r"wl_buffer@(\d+)", values[0])
            self._attached[object_id] = self._buffers.get(int(buffer.group(1))) if buffer else None
        elif interface == "wl_surface" and message == "frame":
            self._pending.setdefault(object_id, []).append(int(NEW_ID.search(args).group(1)))
        elif interface == "wl_surface" and message == "commit":
            if object_id in self._attached:
                self._current[object_id] = self._attached.pop(object_id)
            size = self._current.get(object_id) or (0, 0)
            for callback in self._pending.pop(object_id, []):
                self._callbacks[callback] = (object_id, *size)


# ---- screenshots ----------------------------------------------------------------------------------

class Image:
    """A screenshot: its PNG (kept for looking at), size, and colour counts (ImageMagick)."""

    def __init__(self, path):
        self.path = path
        out = subprocess.run(["convert", path, "-format", "%w %h\n", "info:-"], check=True,
                             capture_output=True, text=True, timeout=CAP).stdout
        self.width, self.height = (int(v) for v in out.split())

    def histogram(self, region=None):
        """{"RRGGBB": pixels} over the picture, or a region (x, y, width, height) of it."""
        crop = ["-crop", "{2}x{3}+{0}+{1}".format(*region), "+repage"] if region else []
        out = subprocess.run(["convert", self.path, *crop, "-alpha", "off", "-depth", "8", "-format", "%c",
                              "histogram:info:-"], check=True, capture_output=True, text=True, timeout=CAP).stdout
        counts = {}
        for line in out.splitlines():
            match = re.match(r"\s*(\d+):.*#([0-9A-Fa-f]{6})", line)
            if match:
                counts[match.group(2).upper()] = counts.get(match.group(2).upper(), 0) + int(match.group(1))
        return counts

    def share(self, colour, region=None):
        """The share of pixels of one colour "RRGGBB", 0 to 1."""
        counts = self.histogram(region)
        return counts.get(colour.upper(), 0) / max(1, sum(counts.values()))


FILL_COLOUR = "A800A8"   # weston-terminal's magenta background

# ---- the beds -------------------------------------------------------------------------------------

class Output:
    def __init__(self, name, x, y, width, height, scale, mode):
        self.name, self.x, self.y, self.width, self.height, self.scale = name, x, y, width, height, scale
        self.mode = mode   # (width, height) in device pixels

    def __repr__(self):
        return f"Output({self.name} {self.width}x{self.height}+{self.x}+{self.y} scale {self.scale} mode {self.mode})"


def wayland_info_outputs(text):
    """The outputs in wayland-info's report: wl_output's scale and current mode, with
    xdg_output's name and logical place where the compositor offers it."""
    outputs, by_global = [], {}
    for block in re.split(r"\ninterface: ", "\n" + text):
        if block.startswith("'wl_output'"):
            number = int(re.search(r"name:\s*(\d+)", block).group(1))
            scale = int(re.search(r"scale: (\d+)", block).group(1))
            mode = re.search(r"width: (\d+) px, height: (\d+) px.*\n\s*flags: [^\n]*current", block)
            by_global[number] = Output(None, 0, 0, 0, 0, scale, (int(mode.group(1)), int(mode.group(2))))
            outputs.append(by_global[number])
    for entry in re.finditer(r"output: (\d+)\n\s*name: '([^']*)'.*?logical_x: (-?\d+), logical_y: (-?\d+)\s*"
                             r"logical_width: (\d+), logical_height: (\d+)", text, re.S):
        output = by_global.get(int(entry.group(1)))
        if output:
            output.name = entry.group(2)
            output.x, output.y, output.width, output.height = (int(entry.group(i)) for i in range(3, 7))
    return outputs


class Bed:
    """One compositor with its clients, in a scratch folder; see the module's description."""
    name = "compositor"

    def __init__(self, outputs=1, scale=1, size=(1280, 720), xwayland=False):
        self.output_count, self.scale, self.size, self.xwayland = outputs, scale, size, xwayland
        self.uid, self.gid, _ = test_user()
        self.scratch = tempfile.mkdtemp(prefix="kestro-wl.")
        os.chmod(self.scratch, 0o755)
        self.runtime = self._folder("runtime", 0o700)
        self.home = self._folder("home", 0o700)
        self.shots_dir = self._folder("shots", 0o755)   # written by the test user's tools
        self.pgid = None
        self.closed = False
        self.procs = []
        self.compositor = None
        self.injector = None
        self.env = {"PATH": "/usr/bin:/bin", "HOME": self.home, "XDG_RUNTIME_DIR": self.runtime,
                    "LANG": "C.UTF-8", "XDG_CONFIG_HOME": os.path.join(self.home, ".config")}
        self.shots = 0
        try:
            self.start()
        except BaseException:
            self.close()
            raise

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.close()

    # -- for subclasses --
    def start(self):
        raise NotImplementedError

    def output_names(self):
        return [o.name for o in self.outputs()]

    # -- processes --
    def _folder(self, name, mode):
        path = os.path.join(self.scratch, name)
        os.mkdir(path, mode)
        os.chown(path, self.uid, self.gid) if os.getuid() == 0 else None
        return path

    def spawn(self, argv, env=None, **popen):
        """Starts a process as the test user in the bed's process group; stdin is empty and
        output goes to a log in the scratch folder unless told otherwise."""
        as_user = dict(user=self.uid, group=self.gid, extra_groups=[]) if os.getuid() == 0 else {}
        log = None
        if "stdout" not in popen or "stderr" not in popen:
            log = open(os.path.join(self.scratch, f"{os.path.basename(argv[0])}.{len(self.procs)}.log"), "w")
        proc = subprocess.Popen(argv, env={**self.env, **(env or {})}, cwd=popen.pop("cwd", self.scratch),
                                process_group=self.pgid or 0, stdin=popen.pop("stdin", subprocess.DEVNULL),
                                stdout=popen.pop("stdout", log), stderr=popen.pop("stderr", log),
                                **as_user, **popen)
        if log:
            log.close()
        self.pgid = self.pgid or proc.pid
        self.procs.append(proc)
        return proc

    def run(self, argv, env=None, cwd=None):
        """Runs a command as the test user to its end; its standard output."""
        proc = self.spawn(argv, env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                          cwd=cwd or self.scratch)
        out, err = proc.communicate(timeout=CAP)
        if proc.returncode != 0:
            raise RuntimeError(f"{' '.join(argv)}: status {proc.returncode}: {err.strip()}")
        return out

    def start_client(self, argv, env=None):
        """Starts a Wayland client with its protocol log read (see Client)."""
        proc = self.spawn(argv, {"WAYLAND_DEBUG": "client", **(env or {})}, stdout=subprocess.DEVNULL,
                          stderr=subprocess.PIPE, text=True, errors="replace")
        return Client(proc, os.path.join(self.scratch, f"{os.path.basename(argv[0])}.{len(self.procs)}.wayland"))

    def write_script(self, name, text):
        """A shell script in the scratch folder that the test user can run."""
        path = os.path.join(self.scratch, name)
        with open(path, "w") as f:
            f.write("#!/bin/sh\n" + text)
        os.chmod(path, 0o755)
        return path

    def start_filled_terminal(self):
        """weston-terminal full screen, filled with its magenta (FILL_COLOUR) and no cursor: a
        client from Debian that needs no seat, so it runs on every bed."""
        fill = self.write_script("fill.sh", "printf '\\033[?25l\\033[45m%40000s' ''\nexec cat\n")
        return self.start_client(["weston-terminal", "--fullscreen", f"--shell={fill}"])

    def screenshot_until(self, output, client, condition, what):
        """A screenshot of the output for which condition(image) holds: taken now, and again after
        each new frame the client presents, up to 20 times."""
        for _ in range(20):
            seen = len(client.frames)
            image = self.screenshot(output)
            if condition(image):
                return image
            client.wait_for(lambda c: len(c.frames) > seen, f"{what}: the client drew nothing more, and "
                            f"{image.path} does not show it")
        raise NotReady(f"{what}: not shown after 20 frames ({image.path})")

    def fifo(self, name):
        path = os.path.join(self.scratch, name)
        os.mkfifo(path, 0o600)
        os.chown(path, self.uid, self.gid) if os.getuid() == 0 else None
        return path

    def read_fifo_line(self, path, proc, what):
        """The first line written into a FIFO, by a process started by `proc`."""
        fd = os.open(path, os.O_RDONLY | os.O_NONBLOCK)
        try:
            data = b""
            while not data.endswith(b"\n"):
                wait_readable(fd, proc, CAP, what)
                chunk = os.read(fd, 4096)
                if not chunk and not data:
                    # Opened and closed with nothing written: wait for the next writer.
                    os.close(fd)
                    fd = os.open(path, os.O_RDONLY | os.O_NONBLOCK)
                data += chunk
            return data.decode().strip()
        finally:
            os.close(fd)

    # -- what the compositor offers --
    def wayland_info(self):
        return self.run(["wayland-info"])

    def outputs(self):
        return wayland_info_outputs(self.wayland_info())

    def output_size(self, index):
        """The output's size in device pixels: what a full-screen client draws at its scale."""
        return self.outputs()[index].mode

    # -- looking and input: per compositor --
    def screenshot(self, output=0):
        raise Unsupported(f"{self.name} started this way offers no screenshot")

    def key(self, *names):
        raise Unsupported(f"{self.name} started this way takes no injected keys")

    def click(self, button=1):
        raise Unsupported(f"{self.name} started this way takes no injected clicks")

    def move(self, x, y):
        raise Unsupported(f"{self.name} started this way takes no injected pointer moves")

    def _shot_path(self, output):
        self.shots += 1
        return os.path.join(self.shots_dir, f"{self.shots}.output{output}.png")

    def reachable(self, path):
        """A copy of a file of the tree or the build in the scratch folder, for the bed's user to
        run: a clone or build folder may be private to root."""
        copy = os.path.join(self.scratch, os.path.basename(path))
        if not os.path.exists(copy):
            shutil.copy(path, copy)
        return copy

    # -- an injector speaking wl_inject's line protocol on stdin and stdout --
    def start_injector(self, argv):
        with open(os.path.join(self.scratch, "injector.log"), "w") as log:
            self.injector = self.spawn(argv, stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, stderr=log)
        self._injector_answer("the input injector starting", "ready")

    def inject(self, command):
        if not self.injector:
            raise Unsupported(f"{self.name} has no input injector")
        self.injector.stdin.write(command + "\n")
        self.injector.stdin.flush()
        self._injector_answer(command, "ok")

    def _injector_answer(self, what, expected):
        wait_readable(self.injector.stdout, self.injector, CAP, what)
        answer = self.injector.stdout.readline().strip()
        if answer != expected:
            raise RuntimeError(f"{what}: the injector said {answer!r}")

    # -- the end --
    def leftovers(self):
        """Processes of the test user that run with this bed's runtime folder: none once closed."""
        found = []
        for pid in filter(str.isdigit, os.listdir("/proc")):
            try:
                if os.stat(f"/proc/{pid}").st_uid != self.uid:
                    continue
                with open(f"/proc/{pid}/environ", "rb") as environ:
                    if f"XDG_RUNTIME_DIR={self.runtime}".encode() in environ.read().split(b"\0"):
                        found.append(int(pid))
            except OSError:
                pass   # gone meanwhile
        return found

    def _all_gone(self, sig, seconds):
        """Signals the bed's processes outside its group, then waits up to `seconds` for every
        process of the bed to end: whether they all did."""
        pids = {proc.pid for proc in self.procs if proc.poll() is None} | set(self.leftovers())
        end = time.monotonic() + seconds
        for pid in pids:
            try:
                pidfd = os.pidfd_open(pid)
            except ProcessLookupError:
                continue
            try:
                os.kill(pid, sig)
                if not select.select([pidfd], [], [], max(0.0, end - time.monotonic()))[0]:
                    return False
            except ProcessLookupError:
                pass
            finally:
                os.close(pidfd)
        for proc in self.procs:
            proc.poll()   # reaps the children
        return True

    def close(self):
        """Ends every process of the bed, the compositor first, and removes the scratch folder
        (kept with KESTRO_KEEP_SCRATCH set)."""
        if self.closed:
            return
        self.closed = True
        if self.compositor and self.compositor.poll() is None:
            self.compositor.terminate()
            try:
                self.compositor.wait(CAP / 2)
            except subprocess.TimeoutExpired:
                pass
        for sig in (signal.SIGTERM, signal.SIGKILL):
            if self.pgid:
                try:
                    os.killpg(self.pgid, sig)
                except ProcessLookupError:
                    pass
            # The group, and what runs outside it with this bed's runtime folder (a D-Bus
            # activation; Xwayland, which wlroots starts in a session of its own).
            if self._all_gone(sig, CAP / 4):
                break
        for proc in self.procs:
            for stream in (proc.stdin, proc.stdout, proc.stderr):
                if stream:
                    stream.close()
        if os.environ.get("KESTRO_KEEP_SCRATCH"):
            print(f"-- screenshots and logs kept in {self.scratch}", file=sys.stderr)
        else:
            shutil.rmtree(self.scratch, ignore_errors=True)



class Sway(Bed):
    """sway on wlroots' headless backend. Outputs beyond the first are made with
    `swaymsg create_output`; `output * ...` in its configuration gives them the size and scale
    too. Keys and the pointer come from wl_inject (WL_INJECT names it), started before any
    client so that the seat has its keyboard and pointer from the start, as on a desktop."""
    name = "sway"

    def start(self):
        ready = self.fifo("ready")
        config = os.path.join(self.scratch, "sway.config")
        with open(config, "w") as f:
            # A mode is in device pixels; `size` is the logical size, as for the other beds.
            f.write(f"output * mode {round(self.size[0] * self.scale)}x{round(self.size[1] * self.scale)} "
                    f"scale {self.scale}\n"
                    f"xwayland {'enable' if self.xwayland else 'disable'}\n"
                    # Runs once sway takes clients (config's exec lines wait for that).
                    f"exec printf '%s %s %s\\n' \"$WAYLAND_DISPLAY\" \"$SWAYSOCK\" \"$DISPLAY\" > {ready}\n")
        self.compositor = self.spawn(
            ["sway", "-c", config],
            # The headless backend only; WLR_LIBINPUT_NO_DEVICES matters once libinput's is added.
            # No GPU here: wlroots would try GL and fall back to pixman anyway.
            {"WLR_BACKENDS": "headless", "WLR_LIBINPUT_NO_DEVICES": "1", "WLR_RENDERER": "pixman"})
        words = self.read_fifo_line(ready, self.compositor, "sway starting").split(" ") + [""]
        self.env.update(WAYLAND_DISPLAY=words[0], SWAYSOCK=words[1])
        if self.xwayland:
            self.env["DISPLAY"] = words[2]
        for _ in range(self.output_count - 1):
            self.create_output()
        if len(self.sway_outputs()) != self.output_count:
            raise NotReady(f"sway has {len(self.sway_outputs())} outputs, not {self.output_count}")
        inject = os.environ.get("WL_INJECT")
        if inject:
            self.start_injector([self.reachable(inject)])

    # swaymsg waits 3 s for sway's answer, and no option makes that longer; a loaded machine may
    # take longer (seen at a load of 60 on 8 cores). The commands used here can be sent again
    # (create_output is judged by its outcome instead), so one that had no answer is.
    IPC_TRIES = 10

    def _swaymsg(self, args, done=None):
        for attempt in range(self.IPC_TRIES):
            proc = self.spawn(["swaymsg", *args], stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
            out, err = proc.communicate(timeout=CAP)
            if proc.returncode == 0:
                return out
            if "Unable to receive IPC response" not in err or attempt == self.IPC_TRIES - 1:
                raise RuntimeError(f"swaymsg {' '.join(args)}: status {proc.returncode}: {err.strip()}")
            if done and done():
                return ""

    def swaymsg(self, *args):
        return self._swaymsg(args)

    def sway_outputs(self):
        """sway's own account of its outputs (swaymsg -t get_outputs), in layout order."""
        return json.loads(self._swaymsg(["-r", "-t", "get_outputs"]))

    def create_output(self):
        """One more headless output (HEADLESS-N, right of the last)."""
        count = len(self.sway_outputs())
        self._swaymsg(["create_output"], done=lambda: len(self.sway_outputs()) > count)

    def screenshot(self, output=0):
        path = self._shot_path(output)
        name = self.sway_outputs()[output]["name"]
        self.run(["grim", "-o", name, path])
        return Image(path)

    def key(self, *names):
        self.inject("key " + " ".join(names))

    def click(self, button=1):
        self.inject(f"button {button}")

    def move(self, x, y):
        rects = [o["rect"] for o in self.sway_outputs()]
        width = max(r["x"] + r["width"] for r in rects)
        height = max(r["y"] + r["height"] for r in rects)
        self.inject(f"move {x} {y} {width} {height}")


class Weston(Bed):
    """weston on its headless backend with the pixman renderer (without it nothing is drawn).
    One output. --debug opens its screenshooter protocol to clients (weston-screenshooter).
    The headless backend makes no seat, so no client gets a keyboard or pointer: nothing can be
    injected."""
    name = "weston"
    backend = "headless-backend.so"

    def start(self):
        if self.output_count != 1 and self.backend == "headless-backend.so":
            raise Unsupported("weston's headless backend makes one output")
        ready = self.fifo("ready")
        notify = os.path.join(self.scratch, "ready.sh")
        with open(notify, "w") as f:
            f.write(f'#!/bin/sh\necho "$WAYLAND_DISPLAY" > {ready}\n')
        os.chmod(notify, 0o755)
        config = os.path.join(self.scratch, "weston.ini")
        with open(config, "w") as f:
            # No idle blanking or locking of its own, no fading in of the desktop or of windows
            # (a screenshot shows what is there, at once); [autolaunch] runs once it takes clients.
            f.write(f"[core]\nidle-time=0\n[shell]\nstartup-animation=none\nanimation=none\n"
                    f"close-animation=none\nfocus-animation=none\n[autolaunch]\npath={notify}\n")
        self.compositor = self.spawn(
            ["weston", f"--config={config}", f"--backend={self.backend}", "--use-pixman", "--debug",
             f"--width={self.size[0]}", f"--height={self.size[1]}", f"--scale={self.scale}",
             "--socket=wayland-0", *self.backend_options()], self.backend_env())
        self.env["WAYLAND_DISPLAY"] = self.read_fifo_line(ready, self.compositor, "weston starting")
        self.after_start()

    def backend_options(self):
        return []

    def backend_env(self):
        return {}

    def after_start(self):
        pass

    def screenshot(self, output=0):
        # weston-screenshooter writes the whole desktop into the working folder, named by the time.
        folder = self._folder(f"screenshooter.{self.shots}", 0o755)
        self.run(["weston-screenshooter"], cwd=folder)
        (name,) = os.listdir(folder)
        path = self._shot_path(output)
        shutil.move(os.path.join(folder, name), path)
        return Image(path)


class NestedX11:
    """A private Xvfb that a compositor runs in as an X11 client (weston's x11 backend, mutter
    --nested): a seat with a keyboard and pointer that xdotool drives, and screenshots of the
    Xvfb. The outputs lie left to right on it, in device pixels."""

    def start_xvfb(self, width, height):
        read_end, write_end = os.pipe()
        xvfb = self.spawn(["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{width}x{height}x24",
                           "-nolisten", "tcp", "-noreset"], pass_fds=(write_end,))
        os.close(write_end)
        with os.fdopen(read_end) as numbers:
            wait_readable(numbers, xvfb, CAP, "Xvfb starting")
            self.env["DISPLAY"] = ":" + numbers.readline().strip()

    def x_tool(self, *argv):
        return self.run(list(argv))

    def device_rect(self, output):
        x = sum(o.mode[0] for o in self.outputs()[:output])
        width, height = self.outputs()[output].mode
        return x, 0, width, height

    def screenshot(self, output=0):
        path = self._shot_path(output)
        self.x_tool("import", "-window", "root", "-crop", "{2}x{3}+{0}+{1}".format(*self.device_rect(output)),
                    "+repage", path)
        return Image(path)

    def key(self, *names):
        self.x_tool("xdotool", "key", "--delay", "0", *names)

    def click(self, button=1):
        self.x_tool("xdotool", "click", str(button))

    def move(self, x, y):
        """To logical x, y of the first output (device pixels at scale 1)."""
        self.x_tool("xdotool", "mousemove", str(x), str(y))


class WestonX11(NestedX11, Weston):
    """weston on its x11 backend inside a private Xvfb: each output a window, placed left to
    right; the seat is the X server's keyboard and pointer."""
    name = "weston (x11 backend)"
    backend = "x11-backend.so"

    def start(self):
        width, height = self.size[0] * self.scale, self.size[1] * self.scale
        self.start_xvfb(width * self.output_count, height)
        Weston.start(self)

    def backend_options(self):
        return [f"--output-count={self.output_count}"]

    def after_start(self):
        # Without a window manager the output windows all open at 0,0: lay them out. They are
        # named in _NET_WM_NAME only, which xdotool's search does not read. They exist once
        # weston takes clients.
        tree = self.x_tool("xwininfo", "-root", "-tree")
        for i in range(self.output_count):
            window = re.search(rf"(0x[0-9a-f]+) \"Weston Compositor - screen{i}\"", tree).group(1)
            self.x_tool("xdotool", "windowmove", "--sync", window, str(i * self.size[0] * self.scale), "0")


class Mutter(Bed):
    """mutter --headless with virtual monitors, on a D-Bus session bus of its own. Input comes
    through its RemoteDesktop D-Bus API (mutter_input.py): keys, buttons and relative motion;
    absolute motion and screenshots need a ScreenCast stream, that is PipeWire, which is not
    started here. Only scale 1 (a virtual monitor's scale is set through DisplayConfig)."""
    name = "mutter"

    def start(self):
        if self.scale != 1:
            raise Unsupported("mutter's virtual monitors start at scale 1")
        self.start_bus()
        monitors = []
        for _ in range(self.output_count):
            monitors += ["--virtual-monitor", f"{self.size[0]}x{self.size[1]}"]
        self.start_mutter(["--headless", *monitors])
        self.start_injector([SYSTEM_PYTHON, self.reachable(os.path.join(HERE, "mutter_input.py"))])

    def start_bus(self):
        bus = self.spawn(["dbus-daemon", "--session", "--nofork", "--print-address=1",
                          f"--address=unix:path={self.runtime}/bus"], stdout=subprocess.PIPE, text=True)
        wait_readable(bus.stdout, bus, CAP, "the D-Bus session bus starting")
        self.env["DBUS_SESSION_BUS_ADDRESS"] = bus.stdout.readline().strip()

    def start_mutter(self, options):
        self.compositor = self.spawn(["mutter", "--wayland", "--no-x11", "--wayland-display=wayland-0", *options])
        # Its Wayland socket is made before it takes names on the bus.
        self.run(["gdbus", "wait", "--session", "--timeout", str(CAP), "org.gnome.Mutter.RemoteDesktop"])
        if self.compositor.poll() is not None:
            raise NotReady(f"mutter ended: status {self.compositor.returncode}")
        self.env["WAYLAND_DISPLAY"] = "wayland-0"

    def key(self, *names):
        self.inject("key " + " ".join(names))

    def click(self, button=1):
        self.inject(f"button {button}")

    def motion(self, dx, dy):
        """The pointer moved by dx, dy (its RemoteDesktop API has no absolute move without a stream)."""
        self.inject(f"motion {dx} {dy}")


class MutterX11(NestedX11, Mutter):
    """mutter --nested inside a private Xvfb: its dummy monitors (MUTTER_DEBUG_NUM_DUMMY_MONITORS,
    ..._SCALES, ..._MODE_SPECS) lie left to right in one X window, in device pixels; the seat is
    the X server's keyboard and pointer."""
    name = "mutter (nested)"

    def start(self):
        width, height = self.size[0] * self.scale, self.size[1] * self.scale
        self.start_xvfb(width * self.output_count, height)
        self.start_bus()
        self.env.update(MUTTER_DEBUG_NUM_DUMMY_MONITORS=str(self.output_count),
                        MUTTER_DEBUG_DUMMY_MONITOR_SCALES=",".join([str(self.scale)] * self.output_count),
                        MUTTER_DEBUG_DUMMY_MODE_SPECS=f"{width}x{height}")
        self.start_mutter(["--nested"])


class BedTestCase(unittest.TestCase):
    """A test that opens beds: each is closed when the test ends, and must leave nothing."""

    def open_bed(self, bed_class, **options):
        bed = bed_class(**options)
        self.addCleanup(self.close_bed, bed)
        return bed

    def close_bed(self, bed):
        if bed.closed:
            return
        bed.close()
        self.assertEqual(bed.leftovers(), [], f"processes of {bed.name} outlive it")
        if not os.environ.get("KESTRO_KEEP_SCRATCH"):
            self.assertFalse(os.path.exists(bed.scratch), "the scratch folder stays")

    def keep(self, image, name):
        """Copies a screenshot to KESTRO_E2E_OUT, when set, to look at after the test."""
        out = os.environ.get("KESTRO_E2E_OUT")
        if out:
            os.makedirs(out, exist_ok=True)
            shutil.copyfile(image.path, os.path.join(out, name))


BEDS = {"sway": Sway, "weston": Weston, "weston-x11": WestonX11, "mutter": Mutter, "mutter-x11": MutterX11}


def main(argv):
    """wayland_harness.py NAME [--outputs N] [--scale S] [--xwayland] [-- COMMAND...]: starts a
    bed, prints its environment, runs COMMAND in it (else a shell) and closes it."""
    import argparse
    parser = argparse.ArgumentParser(description=main.__doc__)
    parser.add_argument("bed", choices=BEDS)
    parser.add_argument("--outputs", type=int, default=1)
    parser.add_argument("--scale", type=int, default=1)
    parser.add_argument("--xwayland", action="store_true")
    parser.add_argument("command", nargs="*")
    args = parser.parse_args(argv)
    with BEDS[args.bed](outputs=args.outputs, scale=args.scale, xwayland=args.xwayland) as bed:
        for key in ("WAYLAND_DISPLAY", "XDG_RUNTIME_DIR", "DISPLAY", "SWAYSOCK", "DBUS_SESSION_BUS_ADDRESS"):
            if key in bed.env:
                print(f"{key}={bed.env[key]}")
        print("outputs:", *bed.outputs())
        proc = bed.spawn(args.command or [os.environ.get("SHELL", "/bin/sh")], stdin=None, stdout=None, stderr=None)
        return proc.wait()


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
