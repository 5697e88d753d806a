#!/usr/bin/env bash
# kestro /s with $XSCREENSAVER_WINDOW naming a window another client made, as
# the xscreensaver daemon starts its hacks: the figure is drawn inside that
# window on black and nowhere else, kestro makes no window and grabs nothing,
# repaints what was covered, a second copy ends at once, and SIGTERM ends it.
# The id is given both ways the variable may hold it: hexadecimal and decimal.
. "$(dirname "$0")/lib.sh"

start_xvfb 800x600 -br              # black root: anything drawn outside the host shows
host_colour=4D4DB1                  # the host's own background, not in kestro's pictures
host_geometry=640x400+80+100
outside="rectangle 80,100 719,499"  # the host's rectangle on the root, painted over below

for form in hex decimal; do
    note "window id in $form"
    start_probe host "$host_geometry" "$host_colour"
    host=$probe_id
    host_pid=$probe_pid
    id=$host
    [ "$form" = decimal ] && id=$((host))
    created="$scratch/created.$form"
    start_watch "$created" "$host"

    XSCREENSAVER_WINDOW=$id "$KESTRO" /s &
    kestro_pid=$!
    track "$kestro_pid"
    sleep 0.5
    kill -0 "$kestro_pid" 2>/dev/null || fail "kestro ended on its own"

    expect_saver_shown "$host" "$host_colour" "$scratch/$form"
    shot root "$scratch/$form.root.png"
    convert "$scratch/$form.root.png" -fill black -draw "$outside" "$scratch/$form.outside.png"
    [ "$(nonblack_pixels "$scratch/$form.outside.png")" -eq 0 ] || fail "kestro drew outside its window"

    "$X_PROBE" grab >/dev/null || fail "kestro holds a keyboard or pointer grab"

    # One copy at a time, here as anywhere: a second one ends at once.
    XSCREENSAVER_WINDOW=$id "$KESTRO" /s &
    second_pid=$!
    track "$second_pid"
    wait_end "$second_pid" 3 || fail "a second copy runs beside the first"
    [ "$ended_status" -eq 0 ] || fail "a second copy ended with status $ended_status"
    expect_no_window "$created"

    # A window over part of the host comes and goes; the server refills what it
    # uncovers with the host's colour, and kestro paints it black again.
    start_probe host 300x200+200+200 FF00FF
    kill "$probe_pid"
    sleep 0.5
    shot "$host" "$scratch/$form.uncovered.png"
    [ "$(colour_pixels "$scratch/$form.uncovered.png" "$host_colour")" -eq 0 ] ||
        fail "kestro did not repaint what another window had covered"

    kill -TERM "$kestro_pid"
    wait_end "$kestro_pid" 3 || fail "kestro still runs after SIGTERM"
    case $ended_status in 0 | 143) ;; *) fail "kestro ended with status $ended_status on SIGTERM" ;; esac
    kill "$host_pid"
done
echo "PASS"
