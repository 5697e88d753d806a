#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# kestro under the real xscreensaver daemon, on an X server with two screens,
# installed as cmake --install puts it: a private ~/.xscreensaver whose
# programs list holds "kestro -root" alone, as users write it by hand. Told to blank,
# the daemon runs one hack per screen, each in the daemon's window there:
# exactly two, both drawing the figure, none restarted; and the name "kestro"
# finds the hack, though the standalone kestro is on the PATH too. Told to
# unblank, the daemon leaves no kestro behind.
. "$(dirname "$0")/lib.sh"
command -v xscreensaver >/dev/null || fail "the xscreensaver daemon is not installed"

start_xvfb 800x600 -screen 1 800x600x24
screen0=${DISPLAY}.0
screen1=${DISPLAY}.1
as_hack_user
install_kestro

start_daemon_for_kestro

note "blanking"
DISPLAY=$screen0 start_watch "$scratch/created.0"
DISPLAY=$screen1 start_watch "$scratch/created.1"
xscreensaver-command -activate >/dev/null
hacks() { hacks_of "$home"; }
two_hacks() { [ "$(hacks | wc -l)" -ge 2 ]; }
await "$window_cap" create,open "$home/runtime" -- two_hacks || true   # each opens its lock file there
[ "$(hacks | wc -l)" -eq 2 ] || fail "not two hacks: $(hacks | tr '\n' ' '); $(tail -n 15 "$scratch/daemon.log")"
started=$(hacks | sort | tr '\n' ' ')
DISPLAY=$screen0 expect_drawn root "" "$scratch/screen0.first"
DISPLAY=$screen1 expect_drawn root "" "$scratch/screen1.first"
DISPLAY=$screen0 expect_saver_shown root "" "$scratch/screen0"
DISPLAY=$screen1 expect_saver_shown root "" "$scratch/screen1"
[ "$(hacks | sort | tr '\n' ' ')" = "$started" ] || fail "the hacks changed: $started, now $(hacks | tr '\n' ' ')"

# The daemon started kestro once per screen, and never again.
forked=$(grep -c 'forked ".*kestro' "$scratch/daemon.log" || true)
[ "$forked" -eq 2 ] ||
    fail "the daemon started kestro $forked times: $(grep -E 'forked|kestro' "$scratch/daemon.log" | tail)"
! grep -E 'kestro.*(died|exited|crashed|terminated|signal)' "$scratch/daemon.log" ||
    fail "the daemon saw kestro end: $(grep kestro "$scratch/daemon.log" | tail)"

# What shows is the daemon's windows, drawn by kestro: every window made since
# blanking began is the daemon's (X ids carry their client in the bits above
# the server's 21-bit resource mask).
given=$(sed -n 's/.*forked ".*kestro --root" in pid [0-9]* on window \(0x[0-9a-fA-F]*\).*/\1/p' \
    "$scratch/daemon.log" | head -n 1)
[ -n "$given" ] || fail "the daemon's log names no window for kestro"
while read -r _ made _; do
    [ $((made >> 21)) -eq $((given >> 21)) ] || fail "a window not the daemon's appeared: $made (kestro's is $given)"
done < <(grep -h '^create' "$scratch/created.0" "$scratch/created.1")

note "unblanking"
xscreensaver-command -deactivate >/dev/null
for pid in $started; do wait_gone "$pid" "$end_cap" || fail "kestro still runs after the daemon unblanked"; done
[ -z "$(hacks)" ] || fail "kestro processes left behind: $(hacks)"

xscreensaver-command -exit >/dev/null
wait_end "$daemon_pid" "$end_cap" || fail "the daemon did not exit"
echo "PASS"
