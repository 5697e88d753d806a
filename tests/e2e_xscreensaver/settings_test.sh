#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# kestro in xscreensaver's settings program, the real one under Xvfb, with
# kestro installed as cmake --install puts it and chosen in ~/.xscreensaver
# ("kestro -root", as the README says). The program previews the chosen hack
# at once: it starts kestro as "kestro -root --window-id 0x..." with
# $XSCREENSAVER_WINDOW naming the same window, its preview pane. There the
# figure moves, and the program finds nothing to warn about in kestro's
# description.
. "$(dirname "$0")/lib.sh"
command -v xscreensaver-settings >/dev/null || fail "xscreensaver's settings program is not installed"

start_xvfb 1024x768
as_hack_user
install_kestro

home="$scratch/home"
mkdir -m 700 "$home" "$home/runtime"
cat >"$home/.xscreensaver" <<CONFIG
mode:		one
selected:	0
programs:	$hack_command -root
CONFIG
chown -R "$hack_user" "$home"

note "starting the settings program as $hack_user"
"${installed[@]}" "${run_as[@]}" env -i HOME="$home" DISPLAY="$DISPLAY" XDG_RUNTIME_DIR="$home/runtime" \
    PATH="${installed_bin:+$installed_bin:}/usr/bin:/bin" xscreensaver-settings --debug >"$scratch/settings.log" 2>&1 &
settings_pid=$!
track "$settings_pid"

hack_pid=""
for ((i = 0; i < 150; i++)); do
    hack_pid=$(hacks_of "$home")
    [ -n "$hack_pid" ] && break
    kill -0 "$settings_pid" 2>/dev/null || fail "the settings program ended: $(tail -n 15 "$scratch/settings.log")"
    sleep 0.1
done
[ -n "$hack_pid" ] || fail "the settings program did not start kestro: $(tail -n 15 "$scratch/settings.log")"

# Its command line and window, as the settings program gives them.
mapfile -d '' -t argv <"/proc/$hack_pid/cmdline"
window=$(tr '\0' '\n' <"/proc/$hack_pid/environ" | sed -n 's/^XSCREENSAVER_WINDOW=//p')
[ "${#argv[@]}" -eq 4 ] && [[ ${argv[1]} == @(-root|--root) ]] && [ "${argv[2]}" = --window-id ] &&
    [ "${argv[3]}" = "$window" ] ||
    fail "kestro was started as '${argv[*]}' with XSCREENSAVER_WINDOW=$window"
note "kestro ${argv[*]:1}"

sleep 0.5
# The pane is small: the banner may cover most of it, so only the figure's
# moving is looked for.
shot "$window" "$scratch/preview.1.png"
sleep 0.5
shot "$window" "$scratch/preview.2.png"
kill -0 "$hack_pid" 2>/dev/null || fail "kestro ended in the preview: $(tail -n 15 "$scratch/settings.log")"
read -r first _ nonblack _ < <(pixel_counts "$scratch/preview.1.png")
read -r second _ _ _ < <(pixel_counts "$scratch/preview.2.png")
$placeholders || [ "$nonblack" -ge 400 ] || fail "nothing of kestro's pictures shows in the preview"
$placeholders || [ "$first" != "$second" ] || fail "nothing moves in the preview"

if [ ${#installed[@]} -gt 0 ]; then
    grep -q 'kestro.xml does not exist' "$scratch/settings.log" && fail "the settings program did not find kestro.xml"
    ! grep -i 'kestro.*\(warning\|hyphen\|unparsable\)' "$scratch/settings.log" ||
        fail "the settings program warned about kestro's description"
fi
echo "PASS"
