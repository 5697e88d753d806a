#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The hack's command line, form by form: each draws the saver into the window
# it names, on black, and nowhere else, and makes no window of its own; only
# -window (and no option at all) makes one, titled "Kestro".
. "$(dirname "$0")/lib.sh"

# Black roots: anything drawn outside the host shows. The second screen is
# for -display.
start_xvfb 800x600 -br -screen 1 320x240x24
host_colour=4D4DB1                   # the host's own background, not in kestro's pictures
host_geometry=640x400+80+100
decoy_colour=FF8000                  # a window the environment names where an option wins
decoy_geometry=60x40+0+0
start_probe host "$decoy_geometry" "$decoy_colour"
decoy=$probe_id
decoy_pid=$probe_pid

# name | XSCREENSAVER_WINDOW | arguments; HOST and HOSTDEC stand for the host's
# id in hexadecimal and decimal, HOSTUC for hexadecimal as the settings program
# writes it, DECOY for the decoy's id.
expand() {
    local text=${1//HOSTDEC/$((host))}
    text=${text//HOSTUC/0x$(printf '%X' "$host")}
    text=${text//HOST/$host}
    echo "${text//DECOY/$decoy}"
}
forms=(
    "variable in hex|HOST|-root"
    "variable in decimal|HOSTDEC|-root"
    "option, no variable|-|-window-id HOST"
    "two-hyphen option in decimal|-|--window-id HOSTDEC"
    "the settings program's command|HOSTUC|--root --window-id HOSTUC"
    "option wins over the variable|DECOY|-root -window-id HOST"
)

for form in "${forms[@]}"; do
    IFS='|' read -r name variable arguments <<<"$form"
    note "$name: XSCREENSAVER_WINDOW=$variable kestro $arguments"
    start_probe host "$host_geometry" "$host_colour"
    host=$probe_id
    host_pid=$probe_pid
    created="$scratch/created.$RANDOM"
    start_watch "$created" "$host"

    read -r -a args <<<"$(expand "$arguments")"
    if [ "$variable" = - ]; then
        env -u XSCREENSAVER_WINDOW "$KESTRO_HACK" "${args[@]}" &
    else
        XSCREENSAVER_WINDOW=$(expand "$variable") "$KESTRO_HACK" "${args[@]}" &
    fi
    kestro_pid=$!
    track "$kestro_pid"

    prefix="$scratch/form.$RANDOM"
    expect_drawn "$host" "$host_colour" "$prefix"
    shot root "$prefix.root.png"
    [ "$(colour_pixels "$prefix.root.png" "$decoy_colour")" -eq 2400 ] || fail "kestro drew into the decoy"
    convert "$prefix.root.png" -fill black -draw "rectangle 80,100 719,499" -draw "rectangle 0,0 59,39" \
        "$prefix.outside.png"
    [ "$(nonblack_pixels "$prefix.outside.png")" -eq 0 ] || fail "kestro drew outside its window"
    expect_no_window "$created"

    kill "$kestro_pid" "$host_pid"
    wait_end "$kestro_pid" "$end_cap" || fail "kestro still runs after SIGTERM"
done

# -root without the variable: the root window of the display's default
# screen, which -display may choose as well.
kill "$decoy_pid"                     # the decoy goes; nothing covers the root now
for screen in 0 1; do
    note "-root without the variable, -display ${DISPLAY%.*}.$screen"
    created="$scratch/created.root.$screen"
    DISPLAY=${DISPLAY%.*}.$screen start_watch "$created"
    env -u XSCREENSAVER_WINDOW -u DISPLAY "$KESTRO_HACK" -root -display "${DISPLAY%.*}.$screen" &
    kestro_pid=$!
    track "$kestro_pid"
    DISPLAY=${DISPLAY%.*}.$screen expect_drawn root "" "$scratch/root.$screen"
    expect_no_window "$created"
    kill "$kestro_pid"
    wait_end "$kestro_pid" "$end_cap" || fail "kestro still runs after SIGTERM"
done

# A window of its own, also when XSCREENSAVER_WINDOW is set: only -root reads it.
for arguments in -window --window ""; do
    note "kestro $arguments: a window of its own"
    read -r -a args <<<"$arguments"
    XSCREENSAVER_WINDOW=0x1fffff "$KESTRO_HACK" "${args[@]}" &
    kestro_pid=$!
    track "$kestro_pid"
    wait_window_titled Kestro
    own=$found_id
    expect_drawn "$own" "" "$scratch/own.$RANDOM"
    [ "$(window_size "$own")" = 640x480 ] || fail "the window is $(window_size "$own"), not 640x480"
    "$X_PROBE" close "$own"
    wait_end "$kestro_pid" "$end_cap" || fail "kestro still runs after its window was closed"
    [ "$ended_status" -eq 0 ] || fail "kestro ended with status $ended_status when its window was closed"
done
echo "PASS"
