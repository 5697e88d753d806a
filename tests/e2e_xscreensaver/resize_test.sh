#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The window kestro draws into is resized, larger and smaller, as the settings
# program's preview pane or a change of screen size does it: kestro paints the
# whole window black again, with none of the host's colour left where it grew,
# nothing is drawn outside it, and the figure goes on moving inside.
# The same for the window of kestro's own (-window), resized by its user.
. "$(dirname "$0")/lib.sh"

start_xvfb 800x600 -br              # black root: anything drawn outside the window shows
colour=4D4DB1                       # what shows where kestro has not painted

# Resizes the window to WxH and waits for exactly that
# size, and then, looking after each drawing, for kestro to have drawn a step
# at that size with all of the window painted; then expects (unless told
# "inside") black all around it on the screen.
resize_and_check() {
    local window=$1 size=$2 where=${3:-} prefix="$scratch/resized.$RANDOM" before sig left end
    note "resized to $size"
    timeout "$look_cap" xdotool windowsize --sync "$window" "${size%x*}" "${size#*x}" || true
    [ "$(window_size "$window")" = "$size" ] || fail "the window is $(window_size "$window"), not $size"
    shot "$window" "$prefix.0.png"
    read -r before _ _ _ < <(pixel_counts "$prefix.0.png")
    end=$((SECONDS + look_cap))
    while ((SECONDS < end)); do
        await_drawn "$window" || break
        shot "$window" "$prefix.png"
        read -r sig _ _ left < <(pixel_counts "$prefix.png" "$colour")
        [ "$sig" != "$before" ] && [ "$left" -eq 0 ] && break
    done
    [ "$left" -eq 0 ] || fail "$prefix.png: kestro left parts unpainted"
    [ "$sig" != "$before" ] || fail "$prefix.png: kestro drew nothing after the resize"
    [ "$where" != inside ] || return 0
    shot root "$prefix.root.png"
    convert "$prefix.root.png" -fill black -draw "rectangle 0,0 $((${size%x*} - 1)),$((${size#*x} - 1))" \
        "$prefix.outside.png"
    [ "$(nonblack_pixels "$prefix.outside.png")" -eq 0 ] || fail "$prefix: something shows outside the window"
}

note "a host window"
start_probe host 600x450+0+0 "$colour"
host=$probe_id
host_pid=$probe_pid
XSCREENSAVER_WINDOW=$host "$KESTRO_HACK" -root &
kestro_pid=$!
track "$kestro_pid"
expect_drawn "$host" "$colour" "$scratch/host"
for size in 800x600 320x200 700x520; do resize_and_check "$host" "$size"; done
expect_saver_shown "$host" "$colour" "$scratch/host.after"
kill "$kestro_pid" "$host_pid"
wait_end "$kestro_pid" "$end_cap" || fail "kestro still runs after SIGTERM"

note "a window of its own"
# Beneath it, a window of the colour fills the screen: that is what shows
# wherever kestro's window is left unpainted.
start_probe host 800x600+0+0 "$colour"
"$KESTRO_HACK" -window &
kestro_pid=$!
track "$kestro_pid"
wait_window_titled Kestro
own=$found_id
expect_drawn "$own" "$colour" "$scratch/own"
for size in 800x600 320x200 700x520; do resize_and_check "$own" "$size" inside; done
expect_saver_shown "$own" "$colour" "$scratch/own.after"
echo "PASS"
