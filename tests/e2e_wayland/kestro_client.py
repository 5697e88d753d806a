# SPDX-License-Identifier: MIT
"""kestro in a Wayland test bed: started as the bed's user from a copy in its scratch folder
(KESTRO names the build's, or KESTRO_BIN an installed one), and what its screenshots must show."""
import os
import shutil
import subprocess

from wayland_harness import CAP, NotReady

BLACK = "000000"
LOOKS = 100   # screenshots, each a frame of the compositor's, before a look gives up


def kestro_path():
    return os.environ.get("KESTRO_BIN") or os.environ["KESTRO"]


def install_kestro(bed):
    """kestro copied where the bed's user may run it (a build folder may be private to root)."""
    copy = os.path.join(bed.scratch, "kestro")
    if not os.path.exists(copy):
        shutil.copy(kestro_path(), copy)
    return copy


def start_kestro(bed, *args, env=None):
    """kestro /s (or ARGS) as a client whose protocol log the bed reads."""
    return bed.start_client([install_kestro(bed), *(args or ["/s"])], env)


def run_kestro(bed, *args, env=None):
    """kestro run to its end: (status, standard error)."""
    proc = bed.spawn([install_kestro(bed), *args], env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    _, err = proc.communicate(timeout=CAP)
    return proc.returncode, err


def recording_path(bed, name):
    """Where kestro, run as the bed's user, may write a recording (KESTRO_RECORD)."""
    folder = os.path.join(bed.scratch, "recordings")
    if not os.path.isdir(folder):
        os.mkdir(folder, 0o755)
        if os.getuid() == 0:
            os.chown(folder, bed.uid, bed.gid)
    return os.path.join(folder, name)


def replay(path):
    """kestro-sim --replay on a recording (KESTRO_SIM names it): its status and what it said."""
    done = subprocess.run([os.environ["KESTRO_SIM"], "--replay", path], capture_output=True, text=True, timeout=CAP)
    return done.returncode, done.stdout + done.stderr


def shows_figure(image):
    """Something drawn on black: the figure, or the banner it pushes."""
    return 0 < image.share(BLACK) < 1


def in_blocks(image, scale):
    """Whether the picture is made of scale x scale blocks of one colour each: shrunk by
    averaging and enlarged by repeating pixels, it is the same picture."""
    if scale == 1:
        return True
    size = f"{image.width}x{image.height}"
    shrunk = subprocess.run(["convert", image.path, "-alpha", "off", "-scale", f"{100 / scale}%", "-scale", f"{size}!",
                             "png:-"], check=True, capture_output=True, timeout=CAP).stdout
    result = subprocess.run(["compare", "-metric", "AE", image.path, "png:-", "null:"], input=shrunk,
                            capture_output=True, timeout=CAP)
    return result.stderr.decode().split()[0] == "0"


def look_until(bed, output, condition, what):
    """A screenshot of the output for which condition(image) holds, for a process that is not
    the bed's client (under Xwayland, or started by swayidle): a look per compositor frame."""
    for _ in range(LOOKS):
        image = bed.screenshot(output)
        if condition(image):
            return image
    raise NotReady(f"{what}: not shown in {LOOKS} looks ({image.path})")


def frames_after(client, count=2):
    """Waits for `count` frames presented after now: the last was drawn after kestro handled
    what reached it before (it draws a frame only once the one before is shown)."""
    seen = len(client.frames)
    client.wait_for(lambda c: len(c.frames) >= seen + count, f"{count} frames more")
