# Shared by the xscreensaver end-to-end tests: a private X server, a scratch
# folder, process waits and screenshot arithmetic. Sourced, not run.
#
# Expects KESTRO (the binary under test) and X_PROBE (the probe client) in the
# environment; every test gets its own Xvfb on a display it picks itself, and
# its own private runtime folder, so tests run side by side.
set -euo pipefail

fail() { echo "FAIL: $*" >&2; exit 1; }
note() { echo "-- $*"; }

[ -x "${KESTRO:-}" ] || fail "KESTRO is not an executable: ${KESTRO:-unset}"
[ -x "${X_PROBE:-}" ] || fail "X_PROBE is not an executable: ${X_PROBE:-unset}"

scratch=$(mktemp -d)
chmod 755 "$scratch"
# kestro's one-copy lock lives here, so parallel tests do not see each other.
export XDG_RUNTIME_DIR="$scratch/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"

cleanup_pids=()
cleanup() {
    local pid i
    for ((i = ${#cleanup_pids[@]} - 1; i >= 0; i--)); do
        pid=${cleanup_pids[i]}
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$scratch"
}
trap cleanup EXIT
# Children to end when the test ends, however it ends.
track() { cleanup_pids+=("$1"); }

# Starts Xvfb at WxH on a free display (the server picks it) and exports DISPLAY.
start_xvfb() {
    local size=$1; shift
    : >"$scratch/display"
    Xvfb -displayfd 5 -screen 0 "${size}x24" -nolisten tcp "$@" 5>"$scratch/display" \
        >"$scratch/xvfb.log" 2>&1 &
    track $!
    local i
    for ((i = 0; i < 100; i++)); do
        [ -s "$scratch/display" ] && break
        sleep 0.1
    done
    [ -s "$scratch/display" ] || fail "Xvfb did not start: $(cat "$scratch/xvfb.log")"
    export DISPLAY=":$(head -n 1 "$scratch/display")"
}

# Waits up to SECONDS for the child PID to end; its exit status goes to
# $ended_status. Returns 1 if it still runs.
ended_status=""
wait_end() {
    local pid=$1 seconds=$2 i
    for ((i = 0; i < seconds * 20; i++)); do
        if ! kill -0 "$pid" 2>/dev/null; then
            ended_status=0
            wait "$pid" || ended_status=$?
            return 0
        fi
        sleep 0.05
    done
    return 1
}

# Waits up to SECONDS for a process that is not our child to be gone.
wait_gone() {
    local pid=$1 seconds=$2 i
    for ((i = 0; i < seconds * 20; i++)); do
        kill -0 "$pid" 2>/dev/null || return 0
        sleep 0.05
    done
    return 1
}

# Starts the probe in a mode that prints a window id and stays; the id goes to
# $probe_id, the process to $probe_pid.
probe_id=""
probe_pid=""
start_probe() {
    local out="$scratch/probe.$RANDOM"
    "$X_PROBE" "$@" >"$out" &
    probe_pid=$!
    track "$probe_pid"
    local i
    for ((i = 0; i < 100; i++)); do
        [ -s "$out" ] && break
        sleep 0.05
    done
    [ -s "$out" ] || fail "x_probe $* printed nothing"
    probe_id=$(head -n 1 "$out")
}

# Starts a watcher of window creation on the root and in the given windows;
# its report is "$1" (a file), the watched ids follow.
start_watch() {
    local report=$1; shift
    "$X_PROBE" watch "$@" >"$report" &
    track $!
    local i
    for ((i = 0; i < 100; i++)); do
        grep -q watching "$report" 2>/dev/null && return 0
        sleep 0.05
    done
    fail "the window watcher did not start"
}

# No window was made since the watcher started.
expect_no_window() {
    ! grep -q '^create' "$1" || fail "windows were made: $(grep '^create' "$1" | tr '\n' ' ')"
}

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
total_pixels() { identify -format '%[fx:w*h]' "$1"; }
same_pixels() { [ "$(compare -metric AE "$1" "$2" null: 2>&1 || true)" = "0" ]; }

# While the pictures are black placeholders there is no figure to see; the
# checks of the figure itself wait for the real pictures (and say so).
placeholders=false
if "$X_PROBE" placeholders; then
    placeholders=true
    note "the pictures are still black placeholders: the figure is not looked for"
fi

# Watches a saver surface (a window id, or "root") for three seconds, in six
# screenshots named PREFIX.N.png. Every one is at least half black (the banner
# may cover much of a small surface) and shows nothing of the colour OLD (if
# given) that was there before; the figure shows whole in some of them (it may
# be half off an edge at any one moment), and they are not all the same.
expect_saver_shown() {
    local target=$1 old=$2 prefix=$3 n total nonblack figure=0 moved=false
    for ((n = 1; n <= 6; n++)); do
        shot "$target" "$prefix.$n.png"
        total=$(total_pixels "$prefix.$n.png")
        nonblack=$(nonblack_pixels "$prefix.$n.png")
        [ $((nonblack * 2)) -le "$total" ] || fail "$prefix.$n.png: $nonblack of $total pixels are not black"
        [ -z "$old" ] || [ "$(colour_pixels "$prefix.$n.png" "$old")" -eq 0 ] ||
            fail "$prefix.$n.png: the window's old colour #$old still shows"
        [ "$nonblack" -lt 400 ] || figure=$((figure + 1))   # every frame has 458 or more
        [ "$n" -eq 1 ] || same_pixels "$prefix.1.png" "$prefix.$n.png" || moved=true
        sleep 0.5
    done
    $placeholders && return 0
    [ "$figure" -gt 0 ] || fail "$prefix: the figure never showed whole"
    $moved || fail "$prefix: nothing moved in three seconds"
}
