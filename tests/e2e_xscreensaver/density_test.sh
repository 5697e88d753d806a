#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# kestro under the real xscreensaver daemon on a screen of twice the density
# (Xft.dpi: 192 in the server's resource database, as desktops set it),
# installed as cmake --install puts it: the hack in the daemon's full-screen
# window draws as kestro /s does there, the figure twice its size and each
# picture pixel a crisp 2x2 block. (The settings program's and MATE's small
# previews stay pixel for pixel: settings, mate.)
. "$(dirname "$0")/lib.sh"
command -v xscreensaver >/dev/null || fail "the xscreensaver daemon is not installed"

start_xvfb 1024x768 -noreset   # keeps the resources when the last client goes
echo 'Xft.dpi: 192' | xrdb -merge || fail "cannot set Xft.dpi"
as_hack_user
install_kestro

start_daemon_for_kestro

note "blanking"
xscreensaver-command -activate >/dev/null
wait_hack "$daemon_pid" "$scratch/daemon.log"
expect_figure_at_scale root 2 "$scratch/daemon"

xscreensaver-command -exit >/dev/null
wait_end "$daemon_pid" "$end_cap" || fail "the daemon did not exit"
echo "PASS"
