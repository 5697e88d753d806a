#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The window kestro draws into disappears under it (the daemon went away, or
# destroyed its window): kestro ends at once, cleanly and silently, whichever
# step of the choreography it is in. The X server going away is another
# matter: kestro says so and ends with status 1.
. "$(dirname "$0")/lib.sh"

start_xvfb 640x480
for drawings in 1 150; do
    note "window destroyed after $drawings drawings"
    start_probe host 640x480+0+0 000000
    host=$probe_id
    host_pid=$probe_pid
    XSCREENSAVER_WINDOW=$host "$KESTRO_HACK" -root 2>"$scratch/stderr" &
    kestro_pid=$!
    track "$kestro_pid"
    # The count picks the moment, at the first picture or later in the dance
    # (a drawing a step, about one and a half seconds on).
    await_drawn "$host" "$drawings" || fail "kestro does not draw: $(cat "$scratch/stderr")"
    kill -0 "$kestro_pid" 2>/dev/null || fail "kestro ended before its window went"
    kill "$host_pid"                # the server destroys the window with its client
    wait_end "$kestro_pid" "$end_cap" || fail "kestro still runs without its window"
    [ "$ended_status" -eq 0 ] || fail "kestro ended with status $ended_status"
    [ ! -s "$scratch/stderr" ] || fail "kestro said: $(cat "$scratch/stderr")"
done

note "the X server ends"
env -u XSCREENSAVER_WINDOW "$KESTRO_HACK" -root 2>"$scratch/stderr" &
kestro_pid=$!
track "$kestro_pid"
# Connected and drawing before the server goes: a slow start would otherwise
# meet no server at all, which is another failure.
expect_drawn root "" "$scratch/root-drawn"
kill -0 "$kestro_pid" 2>/dev/null || fail "kestro ended on the root window"
kill "$xvfb_pid"
wait_end "$kestro_pid" "$end_cap" || fail "kestro still runs without its X server"
[ "$ended_status" -eq 1 ] || fail "kestro ended with status $ended_status"
grep -q "lost the connection to the X server" "$scratch/stderr" || fail "kestro said: $(cat "$scratch/stderr")"
echo "PASS"
