#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The hack in a window another client made, as the xscreensaver daemon starts
# it: the figure moves inside that window on black and nowhere else, kestro
# grabs nothing, repaints what was covered, and SIGTERM ends it. One copy per
# window: a second hack on the same window ends at once, however it names the
# window, while a hack on another window runs beside the first.
. "$(dirname "$0")/lib.sh"

start_xvfb 800x600 -br              # black root: anything drawn outside the hosts shows
host_colour=4D4DB1                  # the hosts' own background, not in kestro's pictures
start_probe host 560x420+10+10 "$host_colour"
host=$probe_id
start_probe host 220x160+575+10 "$host_colour"
other=$probe_id
start_watch "$scratch/created" "$host" "$other"

XSCREENSAVER_WINDOW=$host "$KESTRO_HACK" -root &
kestro_pid=$!
track "$kestro_pid"
expect_drawn "$host" "$host_colour" "$scratch/host.first"
kill -0 "$kestro_pid" 2>/dev/null || fail "kestro ended on its own"
expect_saver_shown "$host" "$host_colour" "$scratch/host"
"$X_PROBE" grab >/dev/null || fail "kestro holds a keyboard or pointer grab"

note "a second copy on the same window"
env -u XSCREENSAVER_WINDOW "$KESTRO_HACK" --window-id $((host)) &
second_pid=$!
track "$second_pid"
wait_end "$second_pid" "$end_cap" || fail "a second copy runs beside the first on the same window"
[ "$ended_status" -eq 0 ] || fail "a second copy ended with status $ended_status"

note "a copy on another window"
XSCREENSAVER_WINDOW=$other "$KESTRO_HACK" -root &
other_pid=$!
track "$other_pid"
expect_drawn "$other" "$host_colour" "$scratch/other"
kill -0 "$other_pid" 2>/dev/null || fail "the copy on another window ended"
kill -0 "$kestro_pid" 2>/dev/null || fail "the first copy ended"
shot root "$scratch/root.png"
convert "$scratch/root.png" -fill black -draw "rectangle 10,10 569,429" -draw "rectangle 575,10 794,169" \
    "$scratch/outside.png"
[ "$(nonblack_pixels "$scratch/outside.png")" -eq 0 ] || fail "kestro drew outside its windows"
expect_no_window "$scratch/created"

note "a window over part of the host comes and goes"
# The server refills what it uncovers with the host's colour, and kestro
# paints it black again: once the window is gone, looks after each drawing
# until none of the host's colour is left.
start_probe host 200x150+100+100 FF00FF
cover=$probe_id
kill "$probe_pid"
timeout "$end_cap" "$X_PROBE" destroyed "$cover" || fail "the window over the host did not go"
end=$((SECONDS + look_cap))
while ((SECONDS < end)); do
    shot "$host" "$scratch/uncovered.png"
    left=$(colour_pixels "$scratch/uncovered.png" "$host_colour")
    [ "$left" -eq 0 ] && break
    await_drawn "$host" || break
done
[ "$left" -eq 0 ] || fail "kestro did not repaint what another window had covered"

kill -TERM "$kestro_pid" "$other_pid"
for pid in "$kestro_pid" "$other_pid"; do
    wait_end "$pid" "$end_cap" || fail "kestro still runs after SIGTERM"
    case $ended_status in 0 | 143) ;; *) fail "kestro ended with status $ended_status on SIGTERM" ;; esac
done
echo "PASS"
