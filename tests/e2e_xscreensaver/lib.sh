# SPDX-License-Identifier: MIT
# Shared by the xscreensaver end-to-end tests: a private X server, a scratch
# folder, process waits and screenshot arithmetic. Sourced, not run. With
# KESTRO_KEEP_SCRATCH set, the scratch folder (screenshots, logs) is kept.
#
# Expects KESTRO_HACK (the hack under test), KESTRO (the standalone kestro)
# and X_PROBE (the probe client) in the environment; every test gets its own
# Xvfb on a display it picks itself, and its own private runtime folder, so
# tests run side by side.
set -euo pipefail

fail() { echo "FAIL: $*" >&2; exit 1; }
note() { echo "-- $*"; }

# fact SCENARIO FACT: a fact of the end-to-end behaviours, described once for
# every harness in tests/scenarios.tsv (SCENARIO<TAB>FACT<TAB>VALUE).
scenarios=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/scenarios.tsv
fact() {
    local value
    value=$(awk -F'\t' -v s="$1" -v f="$2" '!/^#/ && $1 == s && $2 == f { print $3; found = 1; exit }
        END { exit !found }' "$scenarios") || fail "no fact $2 of $1 in $scenarios"
    echo "$value"
}
least_frame_pixels=$(fact saver least_frame_pixels)   # a look with fewer lit pixels shows no whole figure
# Caps on waits, well above the slowest loaded run: a wait ends at its event.
window_cap=$(fact caps window_seconds)   # for a window or a program to show
look_cap=$(fact caps look_seconds)       # for the screen to show a state
end_cap=$(fact caps end_seconds)         # for a program to end

[ -x "${KESTRO_HACK:-}" ] || fail "KESTRO_HACK is not an executable: ${KESTRO_HACK:-unset}"
[ -x "${KESTRO:-}" ] || fail "KESTRO is not an executable: ${KESTRO:-unset}"
[ -x "${X_PROBE:-}" ] || fail "X_PROBE is not an executable: ${X_PROBE:-unset}"

scratch=$(mktemp -d)
chmod 755 "$scratch"
# kestro's one-copy lock lives here, so parallel tests do not see each other.
export XDG_RUNTIME_DIR="$scratch/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
# What another user runs from the build is a copy in the scratch folder: the
# build folder may lie inside a private one (a clone in a temporary folder of
# root's) that no other user can enter. An installed program is run as it is.
if [ -n "${KESTRO_XSCREENSAVER:-}" ] && [ -z "${KESTRO_INSTALLED:-}" ]; then
    install -D -m 755 "$KESTRO_XSCREENSAVER" "$scratch/bin/kestro-xscreensaver"
    KESTRO_XSCREENSAVER=$scratch/bin/kestro-xscreensaver
fi

cleanup_pids=()
cleanup_groups=()
cleanup_namespaces=()
cleanup() {
    local pid i
    for pid in "${cleanup_namespaces[@]}"; do end_namespace "$pid"; done
    for ((i = ${#cleanup_pids[@]} - 1; i >= 0; i--)); do
        pid=${cleanup_pids[i]}
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    for pid in "${cleanup_groups[@]}"; do end_group "$pid"; done
    if [ -n "${KESTRO_KEEP_SCRATCH:-}" ]; then
        echo "-- screenshots and logs kept in $scratch"
    else
        rm -rf "$scratch"
    fi
}
trap cleanup EXIT
# Children to end when the test ends, however it ends.
track() { cleanup_pids+=("$1"); }
# A process group to end whole when the test ends (after the children).
track_group() { cleanup_groups+=("$1"); }
# start_contained COMMAND...: starts a command whose programs start helpers
# that outlive their parent (a session bus and its services) in the
# background, as $contained_pid, so that ending it ends them all. As root it
# is the first process of a PID namespace of its own: when it ends, the
# kernel ends and reaps every process in it (an orphan reparented to this
# machine's first process might never be reaped). Otherwise it is a process
# group of its own, ended whole when the test ends.
contained_pid=""
start_contained() {
    if [ "$(id -u)" -eq 0 ] && unshare --pid --fork true 2>/dev/null; then
        unshare --pid --kill-child -- "$@" &
        contained_pid=$!
        cleanup_namespaces+=("$contained_pid")
    else
        setsid "$@" &
        contained_pid=$!
        track_group "$contained_pid"
    fi
    track "$contained_pid"
}
# Ends the PID namespace that unshare --pid --kill-child (the process given)
# made: killing unshare (it ignores SIGTERM) kills the namespace's first
# process, and that one is gone once the kernel has ended and reaped every
# other process in it.
end_namespace() {
    local first
    first=$(pgrep -P "$1" || true)
    kill -KILL "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
    [ -z "$first" ] || "$X_PROBE" ended "$first" "$end_cap" || echo "-- the namespace of $1 is still there" >&2
}
# Ends every process of the group, and waits until each is gone: asked with
# SIGTERM, then killed if one is still there after the cap.
end_group() {
    local pid
    kill -TERM -- "-$1" 2>/dev/null || return 0
    for pid in $(pgrep -g "$1" || true); do
        "$X_PROBE" ended "$pid" "$end_cap" || kill -KILL "$pid" 2>/dev/null || true
    done
    return 0
}

# Starts Xvfb at WxH on a free display (the server picks it) and exports
# DISPLAY; the server's process is $xvfb_pid. Xvfb writes the number into a
# FIFO once it takes connections, and the read ends there (or when it dies).
xvfb_pid=""
start_xvfb() {
    local size=$1 number; shift
    mkfifo "$scratch/display"
    Xvfb -displayfd 5 -screen 0 "${size}x24" -nolisten tcp "$@" 5>"$scratch/display" \
        >"$scratch/xvfb.log" 2>&1 &
    xvfb_pid=$!
    track "$xvfb_pid"
    read -r -t "$window_cap" number <"$scratch/display" || fail "Xvfb did not start: $(cat "$scratch/xvfb.log")"
    export DISPLAY=":$number"
}

# await SECONDS EVENTS PATH... -- CHECK...: runs the command CHECK now, and
# again after each change to a PATH of the kinds in EVENTS (inotify's: modify
# for a file written, create,open for a folder's files), until it succeeds; at
# most SECONDS. Changes that came while CHECK ran are taken together for one
# more run.
await() {
    local seconds=$1 events=$2 paths=() fifo="$scratch/events.$RANDOM" watcher fd line found=1
    shift 2
    while [ "$1" != -- ]; do paths+=("$1"); shift; done
    shift
    mkfifo "$fifo"
    timeout "$seconds" inotifywait -m -e "$events" "${paths[@]}" >"$fifo" 2>&1 &
    watcher=$!
    exec {fd}<"$fifo"
    # Its own lines come first; from "Watches established." on, no change is missed.
    while read -r -u "$fd" line && [ "$line" != "Watches established." ]; do :; done
    while true; do
        if "$@"; then found=0; break; fi
        read -r -u "$fd" line || break
        while read -r -t 0 -u "$fd"; do read -r -u "$fd" line || break; done
    done
    exec {fd}<&-
    kill "$watcher" 2>/dev/null || true
    wait "$watcher" 2>/dev/null || true
    rm -f "$fifo"
    return "$found"
}

# Whether FILE has a line matching the regular expression, and how many times.
has_line() { grep -q -- "$2" "$1"; }
has_lines_over() { [ "$(grep -c -- "$2" "$1" || true)" -gt "$3" ]; }

# Waits up to SECONDS for the child PID to end; its exit status goes to
# $ended_status. Returns 1 if it still runs.
ended_status=""
wait_end() {
    wait_gone "$1" "$2" || return 1
    ended_status=0
    wait "$1" || ended_status=$?
}

# Waits up to SECONDS for a process, our child or not, to be gone.
wait_gone() { "$X_PROBE" ended "$1" "$2"; }

# Starts the probe in a mode that prints a window id and stays; the id goes to
# $probe_id, the process to $probe_pid.
probe_id=""
probe_pid=""
start_probe() {
    local out="$scratch/probe.$RANDOM"
    mkfifo "$out"
    "$X_PROBE" "$@" >"$out" &
    probe_pid=$!
    track "$probe_pid"
    read -r -t "$window_cap" probe_id <"$out" || fail "x_probe $* printed nothing"
}

# Starts a watcher of window creation on the root and in the given windows;
# its report is "$1" (a file), the watched ids follow.
start_watch() {
    local report=$1; shift
    : >"$report"
    "$X_PROBE" watch "$@" >>"$report" &
    track $!
    await "$window_cap" modify "$report" -- has_line "$report" watching || fail "the window watcher did not start"
}

# Waits until the watcher writing report "$1" has reported every window made
# before now: it sees a mark set on the root window after them.
watch_caught_up() {
    local report=$1 before
    before=$(grep -c '^mark$' "$report" || true)
    xprop -root -f KESTRO_WATCH_MARK 8s -set KESTRO_WATCH_MARK "$before" || fail "cannot set the watcher's mark"
    await "$look_cap" modify "$report" -- has_lines_over "$report" '^mark$' "$before" ||
        fail "the window watcher did not catch up"
}

# No window was made since the watcher started.
expect_no_window() {
    ! grep -q '^create' "$1" || fail "windows were made: $(grep '^create' "$1" | tr '\n' ' ')"
}

# Waits for the window titled exactly TITLE; its id goes to $found_id.
found_id=""
wait_window_titled() {
    found_id=$(timeout "$window_cap" xdotool search --sync --name "^$1\$" 2>/dev/null | head -n 1 || true)
    [ -n "$found_id" ] || fail "no window titled '$1' appeared"
}

# A window's size, as WxH.
window_size() { xwininfo -id "$1" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }'; }

# Screenshot of a window (an id, or "root") into a PNG.
shot() { import -window "$1" "$2"; }

# Pixels of a PNG that are not black; and pixels of one colour RRGGBB.
nonblack_pixels() {
    convert "$1" -format %c histogram:info:- |
        awk '!/#000000/ { sub(":", "", $1); n += $1 } END { print n + 0 }'
}
colour_pixels() {
    convert "$1" -format %c histogram:info:- |
        awk -v c="#$2" 'toupper($0) ~ toupper(c) { sub(":", "", $1); n += $1 } END { print n + 0 }'
}
# All of them in one pass, with the picture's signature: "SIGNATURE TOTAL
# NONBLACK OF-COLOUR" for a PNG and a colour RRGGBB (may be empty).
pixel_counts() {
    convert "$1" -format '%# %w %h\n' -write info:- -format %c histogram:info:- |
        awk -v c="#${2:-none}" 'NR == 1 { sig = $1; total = $2 * $3; next }
            { sub(":", "", $1) } !/#000000/ { nonblack += $1 } toupper($0) ~ toupper(c) { colour += $1 }
            END { print sig, total, nonblack + 0, colour + 0 }'
}

# Waits for kestro (or anything) to draw on a surface (a
# window id, or "root", which takes in the windows on it) N times, 1 unless told.
await_drawn() { timeout "$look_cap" "$X_PROBE" drawn "$1" "${2:-1}"; }

# Width and height of what is not black in a PNG ("0 0": nothing, or one pixel).
lit_size() {
    convert "$1" -bordercolor black -border 1 -trim -format '%w %h\n' info: 2>/dev/null |
        awk '{ if ($1 <= 1 && $2 <= 1) print 0, 0; else print $1, $2 }'
}

# Whether every aligned SCALE x SCALE block of a PNG is one colour: each
# picture pixel was drawn as such a block.
in_blocks() {
    local png=$1 scale=$2 down=$((100 / $2)) diff
    [ "$scale" -eq 1 ] && return 0
    convert "$png" -sample "$down%" -sample "$((scale * 100))%" "$png.blocks.png"
    diff=$(compare -metric AE "$png" "$png.blocks.png" null: 2>&1 || true)
    [ "$diff" = 0 ]
}

# The saver on a surface (a window id, or "root") draws the figure SCALE
# times its size: within sixty looks, each after new drawing there, the figure
# shows alone and whole three times as tall as a frame SCALE times larger
# (taller than one a scale smaller), and every look is in SCALE x SCALE
# blocks. The looks are PREFIX.N.png.
expect_figure_at_scale() {
    local target=$1 scale=$2 prefix=$3 n w h seen=0 tallest=53 widest=55
    for ((n = 1; n <= 60 && seen < 3; n++)); do
        shot "$target" "$prefix.$n.png"
        in_blocks "$prefix.$n.png" "$scale" || fail "$prefix.$n.png: a picture pixel is not a ${scale}x$scale block"
        read -r w h < <(lit_size "$prefix.$n.png")
        if [ "$w" -gt 0 ] && [ "$w" -le $((widest * scale)) ] && [ "$h" -le $((tallest * scale)) ] &&
            [ "$h" -gt $((tallest * (scale - 1))) ] && [ "$h" -ge $((30 * scale)) ]; then
            seen=$((seen + 1))
        fi
        await_drawn "$target" 3 || fail "$prefix: kestro stopped drawing"
    done
    [ "$seen" -ge 3 ] || fail "$prefix: the figure never showed alone at ${scale} times its size (last: ${w}x$h)"
}

# Watches a saver surface (a window id, or "root") in ten screenshots named
# PREFIX.N.png, each after new drawing there. Every one is at least half black (the
# banner may cover much of a small surface) and shows nothing of the colour OLD
# (if given) that was there before; the figure shows whole in some of them (it
# may be half off an edge at any one moment), and they are not all the same.
expect_saver_shown() {
    local target=$1 old=$2 prefix=$3 n sig total nonblack colour first="" figure=0 moved=false
    # Ten looks, three drawings apart (a look itself takes a while): the figure
    # moves on between them at the saver's own pace, however busy the machine
    # is. Standing idle, it is drawn only when its frame changes.
    for ((n = 1; n <= 10; n++)); do
        shot "$target" "$prefix.$n.png"
        read -r sig total nonblack colour < <(pixel_counts "$prefix.$n.png" "$old")
        [ $((nonblack * 2)) -le "$total" ] || fail "$prefix.$n.png: $nonblack of $total pixels are not black"
        [ "$colour" -eq 0 ] || fail "$prefix.$n.png: the window's old colour #$old still shows"
        [ "$nonblack" -lt "$least_frame_pixels" ] || figure=$((figure + 1))
        [ -n "$first" ] || first=$sig
        [ "$sig" = "$first" ] || moved=true
        await_drawn "$target" 3 || fail "$prefix: kestro stopped drawing"
    done
    [ "$figure" -gt 0 ] || fail "$prefix: the figure never showed whole"
    $moved || fail "$prefix: nothing moved in ten looks"
}

# Waits, looking after each new drawing, for kestro to have drawn on a surface:
# none of the colour OLD left, and a whole figure's worth of the saver's
# pictures on it (a look may catch the figure half off an edge). The last
# screenshot is PREFIX.png.
expect_drawn() {
    local target=$1 old=$2 prefix=$3 sig total nonblack colour end=$((SECONDS + look_cap))
    while ((SECONDS < end)); do
        shot "$target" "$prefix.png"
        read -r sig total nonblack colour < <(pixel_counts "$prefix.png" "$old")
        [ "$colour" -eq 0 ] && [ "$nonblack" -ge "$least_frame_pixels" ] && return 0
        await_drawn "$target" || break
    done
    fail "$prefix.png: kestro did not draw there ($colour pixels of #$old left, $nonblack not black)"
}

# A /tmp of the test's own for the programs started through ${private_tmp[@]},
# as root: the folder $scratch/tmp, mounted over /tmp in a mount namespace of
# their own, with the X server's sockets and the scratch folder still where
# they were. What they leave in /tmp (a session bus's sockets, the lock file a
# hack keeps in /tmp/kestro-UID when its host passes it neither XDG_RUNTIME_DIR
# nor TMPDIR) goes with the scratch folder. Sets hack_tmp to where that /tmp
# lies; without root, leaves /tmp as it is.
private_tmp=()
make_private_tmp() {
    [ "$(id -u)" -eq 0 ] && unshare --mount --propagation private true 2>/dev/null || return 0
    hack_tmp="$scratch/tmp"
    mkdir -m 1777 "$hack_tmp" "$hack_tmp/.X11-unix"
    local inside=""
    case $scratch in /tmp/*) inside=$hack_tmp/${scratch#/tmp/}; mkdir -p "$inside" ;; esac
    private_tmp=(unshare --mount --propagation private -- sh -c \
        'mount --bind /tmp/.X11-unix "$0/.X11-unix" && { [ -z "$1" ] || mount --bind "$2" "$1"; } &&
         mount --rbind "$0" /tmp && shift 2 && exec "$@"' "$hack_tmp" "$inside" "$scratch")
}

# The user the xscreensaver programs run as, and how to run them so: they
# refuse to launch hacks as root, so as root they run as kestro-e2e, an
# unprivileged system user made on first use and kept (runs side by side, from
# two build folders, share it, and none can remove it under another). The X
# server is the test's own and takes local connections from any user.
hack_user=$(id -un)
run_as=()
as_hack_user() {
    [ "$(id -u)" -eq 0 ] || return 0
    hack_user=kestro-e2e
    id "$hack_user" >/dev/null 2>&1 ||
        useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$hack_user" ||
        id "$hack_user" >/dev/null 2>&1 ||   # another run made it meanwhile
        fail "cannot create the user $hack_user"
    run_as=(runuser -u "$hack_user" --)
}

# kestro as `cmake --install --prefix /usr` puts it, seen only by the programs
# started through ${installed[@]}: the hack and its description join
# xscreensaver's own in a copy of their folders, mounted over the system's in
# a mount namespace of their own, and the standalone kestro is in
# $installed_bin, which goes on the PATH. So the name "kestro" means both, as
# on a machine that has kestro installed, and the system stays as it was.
# Without mount namespaces (not root) the hack runs by its full path, and the
# description is not installed; with KESTRO_INSTALLED set, kestro is installed
# for real and nothing is done. Sets installed, installed_bin (empty without
# root) and hack_command, the hack's name in a programs: line.
installed=()
installed_bin=""
hack_command=""
install_kestro() {
    local stage="$scratch/stage"
    if [ -n "${KESTRO_INSTALLED:-}" ]; then
        # Installed for real (the package test): the daemon finds the hack by name.
        installed_bin=/usr/bin
        hack_command=kestro
        return 0
    fi
    if [ "$(id -u)" -ne 0 ] || ! unshare --mount --propagation private true 2>/dev/null; then
        note "no mount namespace (not root?): the hack runs by its full path, and its description is not installed"
        mkdir -p "$scratch/bin"
        cp "$KESTRO_HACK" "$scratch/bin/kestro"
        hack_command="$scratch/bin/kestro"
        return 0
    fi
    [ -d "${KESTRO_BUILD:-}" ] || fail "KESTRO_BUILD is not the build folder: ${KESTRO_BUILD:-unset}"
    DESTDIR=$stage cmake --install "$KESTRO_BUILD" --prefix /usr >/dev/null
    [ -x "$stage/usr/bin/kestro" ] && [ -x "$stage/usr/libexec/xscreensaver/kestro" ] ||
        fail "cmake --install did not put both kestro programs in place"
    mkdir "$scratch/hacks" "$scratch/hack-config"
    cp -a /usr/libexec/xscreensaver/. "$scratch/hacks/"
    cp -a /usr/share/xscreensaver/config/. "$scratch/hack-config/"
    cp -a --remove-destination "$stage/usr/libexec/xscreensaver/kestro" "$scratch/hacks/kestro"
    cp -a --remove-destination "$stage/usr/share/xscreensaver/config/kestro.xml" "$scratch/hack-config/kestro.xml"
    installed=(unshare --mount --propagation private -- sh -c \
        'mount --bind "$0" /usr/libexec/xscreensaver && mount --bind "$1" /usr/share/xscreensaver/config &&
         shift && exec "$@"' "$scratch/hacks" "$scratch/hack-config")
    installed_bin="$stage/usr/bin"
    hack_command=kestro
}

# processes_of HOME PGREP-ARGUMENT...: the processes of $hack_user that pgrep
# finds so and that run with this HOME: this test's, and no other test's.
processes_of() {
    local pid home=$1
    shift
    for pid in $(pgrep -u "$hack_user" "$@" || true); do
        # A process may end between pgrep and the read: the shell's own complaint is hushed too.
        { tr '\0' '\n' <"/proc/$pid/environ"; } 2>/dev/null | grep -qx "HOME=$home" && echo "$pid"
    done
    return 0
}
# The hacks that this test's daemon or settings program started.
hacks_of() { processes_of "$1" -x kestro; }
# The xsecurelock that this test started for the home given.
locker_of() { processes_of "$1" -x xsecurelock; }

# A private home for $hack_user, $home, with its own runtime folder, the
# PATH the saver hosts get: the installed bin/ first, or (without an install)
# the folder where the name "kestro" finds the hack; and the hosts' own /tmp.
home=""
host_path=""
make_home() {
    home="$scratch/home"
    mkdir -m 700 "$home" "$home/runtime"
    chown -R "$hack_user" "$home"
    host_path=${installed_bin:-$(dirname "$hack_command")}:/usr/bin:/bin
    make_private_tmp
}

# start_host COMMAND...: starts a saver host (the daemon, a settings program,
# a locker, a desktop session) as $hack_user in the background, as $host_pid:
# with kestro installed, in the hosts' own /tmp, and contained, so that what
# it starts (a session bus that a settings program launches for itself and
# that forks away, say) ends with the test.
host_pid=""
start_host() {
    start_contained "${installed[@]}" "${private_tmp[@]}" "${run_as[@]}" "$@"
    host_pid=$contained_pid
}

# A ~/.xscreensaver in $home that runs one hack, always the same: kestro, as
# users write it by hand ("kestro -root"). Further settings lines may be given.
write_kestro_only_settings() {
    {
        printf 'mode:\t\tone\nselected:\t0\n'
        [ $# -eq 0 ] || printf '%s\n' "$@"
        printf 'programs:\t%s -root\n' "$hack_command"
    } >"$home/.xscreensaver"
    chown "$hack_user" "$home/.xscreensaver"
}

# A home whose ~/.xscreensaver runs kestro alone with nothing between the
# command to blank and the hack's drawing (no splash, fade, lock, cycle or
# power saving), and the daemon started on it as the hack user, as installed.
start_daemon_for_kestro() {
    make_home
    write_kestro_only_settings $'timeout:\t1:00:00' $'cycle:\t\t0:00:00' $'lock:\t\tFalse' $'splash:\t\tFalse' \
        $'fade:\t\tFalse' $'unfade:\t\tFalse' $'dpmsEnabled:\tFalse'
    note "starting the daemon as $hack_user"
    start_daemon "${installed_bin:+$installed_bin:}/usr/bin:/bin"
}

# Starts the xscreensaver daemon as $hack_user with HOME=$home, as installed,
# with the PATH given, and waits until it answers. Its process is
# $daemon_pid, its log $scratch/daemon.log.
daemon_pid=""
daemon_answers() { xscreensaver-command -version >/dev/null 2>&1 || ! kill -0 "$daemon_pid" 2>/dev/null; }
start_daemon() {
    local path=$1
    : >"$scratch/daemon.log"
    start_host env -i HOME="$home" DISPLAY="$DISPLAY" XDG_RUNTIME_DIR="$home/runtime" \
        PATH="$path" xscreensaver --no-splash --verbose >>"$scratch/daemon.log" 2>&1
    daemon_pid=$host_pid
    # Asked again at each line it logs: the last of its start-up comes once it answers.
    await "$window_cap" modify "$scratch/daemon.log" -- daemon_answers || fail "the daemon does not answer"
    kill -0 "$daemon_pid" 2>/dev/null || fail "the daemon ended: $(tail -n 15 "$scratch/daemon.log")"
}

# Waits for the first hack of $home that the host process HOST
# (logging into LOG) starts; sets hack_pid, hack_argv (its command line) and
# hack_window (the XSCREENSAVER_WINDOW it was given).
hack_pid=""
hack_argv=()
hack_window=""
hack_tmp=/tmp   # the /tmp the hosts' programs see (see private_tmp)
hack_or_host_ended() {
    hack_pid=$(hacks_of "$home" | head -n 1)
    [ -n "$hack_pid" ] || ! kill -0 "$1" 2>/dev/null
}
wait_hack() {
    local host=$1 log=$2
    hack_pid=""
    # A hack opens its one-copy lock file in its runtime folder, $home/runtime,
    # or, where its host passes no XDG_RUNTIME_DIR on (MATE), under /tmp.
    await "$window_cap" create,open "$home/runtime" "$hack_tmp" -- hack_or_host_ended "$host" || true
    [ -n "$hack_pid" ] || ! kill -0 "$host" 2>/dev/null || fail "kestro was not started: $(tail -n 15 "$log")"
    [ -n "$hack_pid" ] || fail "the host ended: $(tail -n 15 "$log")"
    mapfile -d '' -t hack_argv <"/proc/$hack_pid/cmdline"
    hack_window=$(tr '\0' '\n' <"/proc/$hack_pid/environ" | sed -n 's/^XSCREENSAVER_WINDOW=//p')
    note "kestro ${hack_argv[*]:1}, XSCREENSAVER_WINDOW=$hack_window"
}

# The settings program's preview of the hack in $hack_window: the pane is
# small, and the banner may cover most of it, so only the figure's moving is
# looked for: looking after each new drawing there, a whole figure's worth of
# kestro's pictures shows, and then a later look differs from that one. LOG:
# the settings program's. The looks are $scratch/preview.N.png.
expect_preview() {
    local n=0 first="" sig nonblack end=$((SECONDS + look_cap))
    while ((SECONDS < end)); do
        n=$((n + 1))
        kill -0 "$hack_pid" 2>/dev/null || fail "kestro ended in the preview: $(tail -n 15 "$1")"
        shot "$hack_window" "$scratch/preview.$n.png"
        read -r sig _ nonblack _ < <(pixel_counts "$scratch/preview.$n.png")
        [ "$nonblack" -ge "$least_frame_pixels" ] && first=$sig && break
        await_drawn "$hack_window" || break
    done
    [ -n "$first" ] || fail "nothing of kestro's pictures shows in the preview"
    end=$((SECONDS + look_cap))
    while ((SECONDS < end)); do
        n=$((n + 1))
        await_drawn "$hack_window" || fail "kestro stopped drawing in the preview: $(tail -n 15 "$1")"
        shot "$hack_window" "$scratch/preview.$n.png"
        read -r sig _ _ _ < <(pixel_counts "$scratch/preview.$n.png")
        [ "$sig" != "$first" ] && return 0
    done
    fail "nothing moves in the preview"
}

# The hack waited for was started as COMMAND (its words joined by spaces) and
# given a window in $XSCREENSAVER_WINDOW.
expect_started_as() {
    [ "${hack_argv[*]}" = "$1" ] || fail "kestro was started as '${hack_argv[*]}', not '$1'"
    [ -n "$hack_window" ] || fail "kestro was given no window"
}

# A host that covers the screen with the hack's window (and may hold the
# pointer and keyboard): the screen is looked at, and the hack still runs.
# LOG: the host's.
expect_screen_saver() {
    expect_drawn root "" "$scratch/saver.first"
    expect_saver_shown root "" "$scratch/saver"
    kill -0 "$hack_pid" 2>/dev/null || fail "kestro ended: $(tail -n 15 "$1")"
}
