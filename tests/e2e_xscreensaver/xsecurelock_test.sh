#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# kestro under xsecurelock, the real locker on Xvfb, started with the lines the
# README gives, by a user whose ~/.xscreensaver kestro-xscreensaver select
# wrote: the system's whole list of hacks, Kestro after it, and Kestro chosen
# as the one saver. Its xscreensaver module (saver_xscreensaver) takes the
# chosen hack from that file, looks for it in the folder the README names, and
# runs it as "kestro --root" in the window it hands over in
# $XSCREENSAVER_WINDOW: five starts of the locker, five times Kestro, drawing.
. "$(dirname "$0")/lib.sh"
command -v xsecurelock >/dev/null || fail "xsecurelock is not installed"
[ -x "${KESTRO_XSCREENSAVER:-}" ] || fail "KESTRO_XSCREENSAVER is not an executable: ${KESTRO_XSCREENSAVER:-unset}"
app_defaults=/etc/X11/app-defaults/XScreenSaver

start_xvfb 800x600
as_hack_user
install_kestro
hack_dir=/usr/libexec/xscreensaver
[ ${#installed[@]} -gt 0 ] || [ -n "${KESTRO_INSTALLED:-}" ] || hack_dir=$(dirname "$hack_command")

make_home
as_user() { "${run_as[@]}" env -i HOME="$home" PATH=/usr/bin:/bin "$@"; }
# The system's entries, counted as the daemon counts them (from 0, switched-off ones too).
system_entries=$(sed -n '/^\*programs:/,/[^\\]$/p' "$app_defaults" | grep -c '\\n')
[ "$system_entries" -gt 100 ] || fail "the system's list was not read: $system_entries entries"
said=$(as_user "$KESTRO_XSCREENSAVER" select) || fail "kestro-xscreensaver select failed: $said"
[[ $said == "Wrote $home/.xscreensaver: xscreensaver's own list of hacks and Kestro, the one saver (mode: one, selected: $system_entries);"* ]] ||
    fail "select said: $said"

for start in 1 2 3 4 5; do
    note "xsecurelock as $hack_user, start $start of 5"
    start_host env -i HOME="$home" DISPLAY="$DISPLAY" XDG_RUNTIME_DIR="$home/runtime" \
        PATH=/usr/bin:/bin XSECURELOCK_SAVER=saver_xscreensaver XSECURELOCK_XSCREENSAVER_PATH="$hack_dir" \
        xsecurelock >"$scratch/xsecurelock.log" 2>&1
    locker_pid=$host_pid
    wait_hack "$locker_pid" "$scratch/xsecurelock.log"
    expect_started_as "$hack_dir/kestro --root"
    if [ "$start" -eq 1 ]; then
        expect_screen_saver "$scratch/xsecurelock.log"
    else
        expect_drawn root "" "$scratch/start.$start"
    fi
    # The locker ends on SIGTERM, and ends its saver. It is signalled itself:
    # runuser, between, would pass the signal on and kill it two seconds later.
    locker=$(locker_of "$home")
    [ -n "$locker" ] || fail "no xsecurelock of $home runs"
    kill "$locker"
    wait_end "$locker_pid" "$end_cap" || fail "xsecurelock did not end"
    wait_gone "$hack_pid" "$end_cap" || fail "kestro still runs after xsecurelock ended"
    [ -z "$(hacks_of "$home")" ] || fail "a saver still runs after xsecurelock ended: $(hacks_of "$home")"
done
echo "PASS"
