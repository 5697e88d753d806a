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
path=${installed_bin:-$(dirname "$hack_command")}:/usr/bin:/bin

home="$scratch/home"
mkdir -m 700 "$home" "$home/runtime"
chown -R "$hack_user" "$home"
"${run_as[@]}" env -i HOME="$home" "$KESTRO_XSCREENSAVER" add >/dev/null || fail "kestro-xscreensaver add failed"

note "starting the settings program as $hack_user"
"${installed[@]}" "${run_as[@]}" env -i HOME="$home" DISPLAY="$DISPLAY" XDG_RUNTIME_DIR="$home/runtime" \
    PATH="$path" xscreensaver-settings --debug >"$scratch/settings.log" 2>&1 &
settings_pid=$!
track "$settings_pid"
# The list of hacks fills the left third of the main window (the largest
# shown window titled "XScreenSaver: ..."), below the mode.
main_window() {
    local id
    for id in $(xdotool search --onlyvisible --name '^XScreenSaver: ' 2>/dev/null); do
        xwininfo -id "$id" | awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 }
            /Width:/ { w = $2 } /Height:/ { h = $2 } END { print x, y, w, h, w * h }'
    done | sort -k5 -n -r | head -n 1
}
w=0
for ((i = 0; i < 100 && w < 300; i++)); do
    read -r x y w h _ < <(main_window) || w=0
    [ "$w" -ge 300 ] || sleep 0.1
done
[ "$w" -ge 300 ] || fail "the settings program shows no window"
# A click picks a hack of the list; typing a name there finds it (the list is
# sorted by name), and the settings program previews what is picked.
xdotool mousemove $((x + w / 5)) $((y + h * 2 / 5)) click 1
for ((i = 0; i < 50; i++)); do
    grep -q 'list selection changed' "$scratch/settings.log" && break
    sleep 0.1
done
grep -q 'list selection changed' "$scratch/settings.log" || fail "the click picked nothing in the list"
xdotool type --delay 50 Kestro
hack_pid=""
for ((i = 0; i < 100; i++)); do
    hack_pid=$(hacks_of "$home")
    [ -n "$hack_pid" ] && break
    kill -0 "$settings_pid" 2>/dev/null || fail "the settings program ended: $(tail -n 15 "$scratch/settings.log")"
    sleep 0.1
done
[ -n "$hack_pid" ] || fail "the settings program did not preview kestro: $(tail -n 15 "$scratch/settings.log")"
mapfile -d '' -t argv <"/proc/$hack_pid/cmdline"
window=$(tr '\0' '\n' <"/proc/$hack_pid/environ" | sed -n 's/^XSCREENSAVER_WINDOW=//p')
note "kestro ${argv[*]:1}"
[[ ${argv[1]} == @(-root|--root) ]] && [ "${argv[2]}" = --window-id ] || fail "kestro was started as '${argv[*]}'"
sleep 0.5
shot "$window" "$scratch/preview.1.png"
sleep 0.5
shot "$window" "$scratch/preview.2.png"
read -r first _ nonblack _ < <(pixel_counts "$scratch/preview.1.png")
read -r second _ _ _ < <(pixel_counts "$scratch/preview.2.png")
$placeholders || [ "$nonblack" -ge 400 ] || fail "nothing of kestro's pictures shows in the preview"
$placeholders || [ "$first" != "$second" ] || fail "nothing moves in the preview"
echo "PASS"
