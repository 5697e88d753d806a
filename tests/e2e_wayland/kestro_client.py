# SPDX-License-Identifier: MIT
"""kestro in a Wayland test bed: started as the bed's user (KESTRO names the build's, copied with its
modules into the bed's scratch folder, or KESTRO_BIN an installed one), and what its screenshots must
show."""
import glob
import os
import shutil
import subprocess

from wayland_harness import CAP, NotReady

BLACK = "000000"
LOOKS = 100   # screenshots, each a frame of the compositor's, before a look gives up


def kestro_path():
    return os.environ.get("KESTRO_BIN") or os.environ["KESTRO"]


def install_kestro(bed):
    """kestro where the bed's user may run it: an installed one as it is (it finds its modules where the
    install put them), the build's copied with its modules (kestro-*.so beside it) into the bed's scratch
    folder (a build folder may be private to root)."""
    if os.environ.get("KESTRO_BIN"):
        return os.environ["KESTRO_BIN"]
    copy = os.path.join(bed.scratch, "kestro")
    if not os.path.exists(copy):
        built = os.environ["KESTRO"]
        for module in glob.glob(os.path.join(os.path.dirname(built), "kestro-*.so")):
            shutil.copy(module, bed.scratch)
        shutil.copy(built, copy)
    return copy


def kestro_alone(bed):
    """A copy of kestro without its modules, as a broken install leaves it."""
    folder = os.path.join(bed.scratch, "alone")
    copy = os.path.join(folder, "kestro")
    if not os.path.exists(copy):
        os.mkdir(folder)
        os.chmod(folder, 0o755)
        shutil.copy(kestro_path(), copy)
    return copy


def start_kestro(bed, *args, env=None):
    """kestro /s (or ARGS) as a client whose protocol log the bed reads."""
    return bed.start_client([install_kestro(bed), *(args or ["/s"])], env)


def run_kestro(bed, *args, env=None, program=None):
    """kestro (or PROGRAM) run to its end: (status, standard error)."""
    proc = bed.spawn([program or install_kestro(bed), *args], env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                     text=True)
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
