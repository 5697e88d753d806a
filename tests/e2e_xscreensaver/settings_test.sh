#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# kestro in xscreensaver's settings program, the real one under Xvfb, with
# kestro installed as cmake --install puts it and chosen in ~/.xscreensaver
# ("kestro -root", as users write it by hand). The program previews the chosen hack
# at once: it starts kestro as "kestro -root --window-id 0x..." with
# $XSCREENSAVER_WINDOW naming the same window, its preview pane. There the
# figure moves, and the program finds nothing to warn about in kestro's
# description. The desktop is at twice the density (Xft.dpi: 192): the small
# pane still shows the figure pixel for pixel, as at any density.
. "$(dirname "$0")/lib.sh"
command -v xscreensaver-settings >/dev/null || fail "xscreensaver's settings program is not installed"

start_xvfb 2048x1536 -noreset   # a screen of that density; keeps the resources when the last client goes
echo 'Xft.dpi: 192' | xrdb -merge || fail "cannot set Xft.dpi"
as_hack_user
install_kestro

make_home
write_kestro_only_settings

note "starting the settings program as $hack_user"
start_host env -i HOME="$home" DISPLAY="$DISPLAY" XDG_RUNTIME_DIR="$home/runtime" \
    PATH="${installed_bin:+$installed_bin:}/usr/bin:/bin" xscreensaver-settings --debug >"$scratch/settings.log" 2>&1
settings_pid=$host_pid

wait_hack "$settings_pid" "$scratch/settings.log"
# Its command line and window, as the settings program gives them.
[ "${#hack_argv[@]}" -eq 4 ] && [[ ${hack_argv[1]} == @(-root|--root) ]] && [ "${hack_argv[2]}" = --window-id ] &&
    [ "${hack_argv[3]}" = "$hack_window" ] ||
    fail "kestro was started as '${hack_argv[*]}' with XSCREENSAVER_WINDOW=$hack_window"
expect_preview "$scratch/settings.log"
expect_figure_at_scale "$hack_window" 1 "$scratch/preview-scale"

if [ ${#installed[@]} -gt 0 ]; then
    grep -q 'kestro.xml does not exist' "$scratch/settings.log" && fail "the settings program did not find kestro.xml"
    ! grep -i 'kestro.*\(warning\|hyphen\|unparsable\)' "$scratch/settings.log" ||
        fail "the settings program warned about kestro's description"
fi
echo "PASS"
