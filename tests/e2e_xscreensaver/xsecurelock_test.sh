#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# kestro under xsecurelock, the real locker on Xvfb, started with the lines the
# README gives: its xscreensaver module (saver_xscreensaver) takes the hack
# from ~/.xscreensaver, after kestro-xscreensaver add and with Kestro chosen as
# the one saver there, looks for it in the folder the README names, and runs
# it as "kestro --root" in the window it hands over in $XSCREENSAVER_WINDOW:
# the figure is drawn there.
. "$(dirname "$0")/lib.sh"
command -v xsecurelock >/dev/null || fail "xsecurelock is not installed"
[ -x "${KESTRO_XSCREENSAVER:-}" ] || fail "KESTRO_XSCREENSAVER is not an executable: ${KESTRO_XSCREENSAVER:-unset}"

start_xvfb 800x600
as_hack_user
install_kestro
hack_dir=/usr/libexec/xscreensaver
[ ${#installed[@]} -gt 0 ] || [ -n "${KESTRO_INSTALLED:-}" ] || hack_dir=$(dirname "$hack_command")

make_home
as_user() { "${run_as[@]}" env -i HOME="$home" PATH=/usr/bin:/bin "$@"; }
as_user "$KESTRO_XSCREENSAVER" add >/dev/null || fail "kestro-xscreensaver add failed"
# Kestro as the one saver, as xscreensaver-settings writes that choice.
place=$(sed -n '/^programs:/,/^$/p' "$home/.xscreensaver" | grep -c '\\n')
printf 'mode:\t\tone\nselected:\t%d\n' $((place - 1)) >>"$home/.xscreensaver"

note "xsecurelock as $hack_user"
start_host env -i HOME="$home" DISPLAY="$DISPLAY" XDG_RUNTIME_DIR="$home/runtime" \
    PATH=/usr/bin:/bin XSECURELOCK_SAVER=saver_xscreensaver XSECURELOCK_XSCREENSAVER_PATH="$hack_dir" \
    xsecurelock >"$scratch/xsecurelock.log" 2>&1
locker_pid=$host_pid
wait_hack "$locker_pid" "$scratch/xsecurelock.log"
expect_started_as "$hack_dir/kestro --root"
expect_screen_saver "$scratch/xsecurelock.log"
echo "PASS"
