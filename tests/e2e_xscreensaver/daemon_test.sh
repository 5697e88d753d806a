#!/usr/bin/env bash
# kestro under the real xscreensaver daemon: a private ~/.xscreensaver whose
# programs list holds kestro alone, the daemon told to blank, the figure seen
# moving on black; told to unblank, the daemon leaves no kestro behind.
#
# The daemon refuses to launch hacks as root, so as root the test runs it as an
# unprivileged system user, kestro-e2e, made on first use and kept: runs side
# by side (two build folders) share it, and none can remove it under another.
# The X server is the test's own and takes local connections from any user.
. "$(dirname "$0")/lib.sh"
command -v xscreensaver >/dev/null || fail "the xscreensaver daemon is not installed"

start_xvfb 640x480

hack_user=$(id -un)
run_as=()
if [ "$(id -u)" -eq 0 ]; then
    hack_user=kestro-e2e
    id "$hack_user" >/dev/null 2>&1 ||
        useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$hack_user" ||
        id "$hack_user" >/dev/null 2>&1 ||   # another run made it meanwhile
        fail "cannot create the user $hack_user"
    run_as=(runuser -u "$hack_user" --)
fi

home="$scratch/home"
mkdir -m 700 "$home" "$home/bin" "$home/runtime"
# The hack by its full path, a copy of $KESTRO; or, with KESTRO_HACK_BY_NAME
# set, by its bare name, which the daemon looks up in its own hack folder, as
# it does for an installed hack.
hack="$home/bin/kestro"
if [ -n "${KESTRO_HACK_BY_NAME:-}" ]; then hack=kestro; else cp "$KESTRO" "$hack"; fi
# One hack, always that one; nothing between the command and the hack's drawing.
cat >"$home/.xscreensaver" <<CONFIG
mode:		one
selected:	0
timeout:	1:00:00
cycle:		0:00:00
lock:		False
splash:		False
fade:		False
unfade:		False
dpmsEnabled:	False
programs:	$hack /s
CONFIG
chown -R "$hack_user" "$home"

note "starting the daemon as $hack_user"
"${run_as[@]}" env -i HOME="$home" DISPLAY="$DISPLAY" PATH=/usr/bin:/bin XDG_RUNTIME_DIR="$home/runtime" \
    xscreensaver --no-splash --verbose >"$scratch/daemon.log" 2>&1 &
daemon_pid=$!
track "$daemon_pid"
for ((i = 0; i < 100; i++)); do
    xscreensaver-command -version >/dev/null 2>&1 && break
    kill -0 "$daemon_pid" 2>/dev/null || fail "the daemon ended: $(tail -n 15 "$scratch/daemon.log")"
    sleep 0.1
done
xscreensaver-command -version >/dev/null 2>&1 || fail "the daemon does not answer"

note "blanking"
start_watch "$scratch/created"
xscreensaver-command -activate >/dev/null
hack_pid=""
for ((i = 0; i < 100; i++)); do
    hack_pid=$(pgrep -x -f "$hack /s" || true)
    [ -n "$hack_pid" ] && break
    sleep 0.1
done
[ -n "$hack_pid" ] || fail "the daemon did not start kestro: $(tail -n 15 "$scratch/daemon.log")"
sleep 0.5
expect_saver_shown root "" "$scratch/blank"
kill -0 "$hack_pid" 2>/dev/null || fail "kestro ended under the daemon: $(tail -n 15 "$scratch/daemon.log")"

# What shows is the daemon's window, drawn by kestro: every window made since
# blanking began is the daemon's (X ids carry their client in the bits above
# the server's 21-bit resource mask).
given=$(sed -n 's/.*forked ".*kestro \/s" in pid [0-9]* on window \(0x[0-9a-fA-F]*\).*/\1/p' "$scratch/daemon.log" | tail -n 1)
[ -n "$given" ] || fail "the daemon's log names no window for kestro"
while read -r _ made _; do
    [ $((made >> 21)) -eq $((given >> 21)) ] || fail "a window not the daemon's appeared: $made (kestro's is $given)"
done < <(grep '^create' "$scratch/created")

note "unblanking"
xscreensaver-command -deactivate >/dev/null
wait_gone "$hack_pid" 5 || fail "kestro still runs after the daemon unblanked"
left=$(pgrep -f "^$hack( |\$)" || true)
[ -z "$left" ] || fail "kestro processes left behind: $left"

xscreensaver-command -exit >/dev/null
wait_end "$daemon_pid" 5 || fail "the daemon did not exit"
echo "PASS"
