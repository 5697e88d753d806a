#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Kestro in the real xscreensaver-settings after kestro-xscreensaver add, by a
# user who had no ~/.xscreensaver: the list holds every hack of the system and
# Kestro. Driven as a user would: a click into the list, then Kestro's name
# typed, which picks it there; the settings program previews it at once, and
# that preview is kestro, drawing in the preview pane.
. "$(dirname "$0")/lib.sh"
command -v xscreensaver-settings >/dev/null || fail "xscreensaver's settings program is not installed"
[ -x "${KESTRO_XSCREENSAVER:-}" ] || fail "KESTRO_XSCREENSAVER is not an executable: ${KESTRO_XSCREENSAVER:-unset}"

start_xvfb 1024x768
as_hack_user
install_kestro
make_home
"${run_as[@]}" env -i HOME="$home" "$KESTRO_XSCREENSAVER" add >/dev/null || fail "kestro-xscreensaver add failed"

note "starting the settings program as $hack_user"
start_host env -i HOME="$home" DISPLAY="$DISPLAY" XDG_RUNTIME_DIR="$home/runtime" \
    PATH="$host_path" xscreensaver-settings --debug >"$scratch/settings.log" 2>&1
settings_pid=$host_pid
# The list of hacks fills the left third of the main window (the largest
# shown window titled "XScreenSaver: ..."), below the mode.
main_window() {
    local id
    for id in $(xdotool search --onlyvisible --name '^XScreenSaver: ' 2>/dev/null); do
        xwininfo -id "$id" | awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 }
            /Width:/ { w = $2 } /Height:/ { h = $2 } END { print x, y, w, h, w * h }'
    done | sort -k5 -n -r | head -n 1
}
timeout "$window_cap" xdotool search --sync --onlyvisible --name '^XScreenSaver: ' >/dev/null ||
    fail "the settings program shows no window"
read -r x y w h _ < <(main_window) || w=0
[ "$w" -ge 300 ] || fail "the settings program's main window is $w wide"
# A click picks a hack of the list; typing a name there finds it (the list is
# sorted by name), and the settings program previews what is picked.
xdotool mousemove $((x + w / 5)) $((y + h * 2 / 5)) click 1
await "$look_cap" modify "$scratch/settings.log" -- has_line "$scratch/settings.log" 'list selection changed' ||
    fail "the click picked nothing in the list"
xdotool type --delay 50 Kestro
wait_hack "$settings_pid" "$scratch/settings.log"
[[ ${hack_argv[1]} == @(-root|--root) ]] && [ "${hack_argv[2]}" = --window-id ] ||
    fail "kestro was started as '${hack_argv[*]}'"
expect_preview "$scratch/settings.log"
echo "PASS"
