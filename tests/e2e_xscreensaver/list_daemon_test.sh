#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# kestro-xscreensaver add, as a user who has no ~/.xscreensaver, then the real
# xscreensaver daemon as that user: the file written holds every hack of the
# system's list, unchanged, and Kestro after them; told to run entry N (Kestro's
# place in the list), the daemon starts kestro by the name the entry gives, and
# the figure is drawn. The user's next add changes nothing. And a daemon that
# runs already picks the change up by itself: started after a remove, it runs
# Kestro's entry once add has put it back. After select, the daemon in its
# "only one" mode runs Kestro when it blanks; remove then leaves no mode: or
# selected: line, as the file had none.
. "$(dirname "$0")/lib.sh"
command -v xscreensaver >/dev/null || fail "the xscreensaver daemon is not installed"
[ -x "${KESTRO_XSCREENSAVER:-}" ] || fail "KESTRO_XSCREENSAVER is not an executable: ${KESTRO_XSCREENSAVER:-unset}"
app_defaults=/etc/X11/app-defaults/XScreenSaver

start_xvfb 800x600
as_hack_user
install_kestro
make_home
as_user() { "${run_as[@]}" env -i HOME="$home" PATH="$host_path" "$@"; }

note "kestro-xscreensaver add, as $hack_user"
said=$(as_user "$KESTRO_XSCREENSAVER" add) || fail "add failed: $said"
[ "$said" = "Wrote $home/.xscreensaver: xscreensaver's own list of hacks and Kestro; a running xscreensaver picks the change up by itself" ] ||
    fail "add said: $said"
settings=$home/.xscreensaver
[ "$(stat -c %U "$settings")" = "$hack_user" ] || fail "the file is not the user's: $(stat -c %U "$settings")"

# The list's entries, one a line, without their ends: the system's, then the user's.
entries() { sed -n "/^\\*\\{0,1\\}programs:/,/[^\\\\]\$/{/programs:/d; s/[[:space:]]*\\\\n\\\\\\{0,1\\}\$//; s/^[[:space:]]*//; p}" "$1"; }
entries "$app_defaults" >"$scratch/system"
entries "$settings" >"$scratch/user"
[ "$(wc -l <"$scratch/system")" -gt 100 ] || fail "the system's list was not read: $(wc -l <"$scratch/system") entries"
{ cat "$scratch/system"; echo "kestro --root"; } | cmp -s - "$scratch/user" ||
    fail "the list is not the system's and Kestro: $(diff "$scratch/system" "$scratch/user" | head)"
# Nothing but the list: comments, the list, blank lines.
others=$(grep -v -e '^#' -e '^$' "$settings" | grep -v -e '\\$' -e '\\n$' || true)
[ -z "$others" ] || fail "settings besides the list: $others"
place=$(wc -l <"$scratch/user")

note "the daemon, told to run entry $place"
start_daemon "$host_path"
xscreensaver-command -select "$place" >/dev/null || fail "the daemon refused -select $place"
wait_hack "$daemon_pid" "$scratch/daemon.log"
grep -q 'forked "kestro --root"' "$scratch/daemon.log" || fail "the daemon ran: $(grep forked "$scratch/daemon.log" | tail -n 3)"
expect_drawn root "" "$scratch/root.first"
expect_saver_shown root "" "$scratch/root"

# What of a daemon may outlive it for a moment: its helpers (xscreensaver-gfx
# ends after its hack, fading back first), which could still signal a child
# pid that the next daemon has taken on this busy machine, and the windows on
# the root that carry its version, which a daemon started meanwhile takes for
# a daemon running, and ends.
session_processes() { processes_of "$home"; }
daemon_windows() {
    local id
    for id in $(xwininfo -root -children | awk '$1 ~ /^0x/ { print $1 }'); do
        xprop -id "$id" _SCREENSAVER_VERSION 2>/dev/null | grep -q ' = ' && echo "$id"
    done
    return 0
}
# Generous waits: on a busy machine ending a daemon and its hack takes a while.
stop_daemon() {
    local windows id pid
    windows=$(daemon_windows)
    [ -n "$windows" ] || fail "the daemon has no window of its own"
    xscreensaver-command -exit >/dev/null
    wait_end "$daemon_pid" "$end_cap" || fail "the daemon did not exit"
    wait_gone "$hack_pid" "$end_cap" || fail "kestro still runs after the daemon exited"
    for pid in $(session_processes); do
        wait_gone "$pid" "$end_cap" || fail "$(tr '\0' ' ' <"/proc/$pid/cmdline") still runs after the daemon exited"
    done
    for id in $windows; do
        timeout "$end_cap" "$X_PROBE" destroyed "$id" || fail "the daemon's window $id stays after it exited"
    done
}
stop_daemon

before=$(md5sum <"$settings")
said=$(as_user "$KESTRO_XSCREENSAVER" add) || fail "the second add failed: $said"
[ "$said" = "Kestro is already in the list of $settings: nothing changed" ] || fail "the second add said: $said"
[ "$(md5sum <"$settings")" = "$before" ] || fail "the second add changed the file"

note "a running daemon, and add while it runs"
as_user "$KESTRO_XSCREENSAVER" remove >/dev/null || fail "remove failed"
start_daemon "$host_path"
# The daemon notices a change by the file's time in whole seconds: a change in
# the second it read the file would go unseen, so add waits for the next one.
# Here the clock is the thing waited for, so the wait is short naps on it.
while [ "$(date +%s)" -le "$(stat -c %Y "$settings")" ]; do sleep 0.1; done
as_user "$KESTRO_XSCREENSAVER" add >/dev/null || fail "add failed"
xscreensaver-command -select "$place" >/dev/null || fail "the daemon refused -select $place"
wait_hack "$daemon_pid" "$scratch/daemon.log"
grep -q 'forked "kestro --root"' "$scratch/daemon.log" || fail "the daemon ran: $(grep forked "$scratch/daemon.log" | tail -n 3)"
stop_daemon

note "select, and the daemon in its only-one mode"
said=$(as_user "$KESTRO_XSCREENSAVER" select) || fail "select failed: $said"
[[ $said == "Made Kestro the one saver of $settings (mode: one, selected: $((place - 1)));"* ]] || fail "select said: $said"
start_daemon "$host_path"
xscreensaver-command -activate >/dev/null || fail "the daemon refused -activate"
wait_hack "$daemon_pid" "$scratch/daemon.log"
grep -q 'forked "kestro --root"' "$scratch/daemon.log" || fail "the daemon ran: $(grep forked "$scratch/daemon.log" | tail -n 3)"
expect_drawn root "" "$scratch/one"
stop_daemon
said=$(as_user "$KESTRO_XSCREENSAVER" remove) || fail "remove failed: $said"
[[ $said == "Removed Kestro from the list of $settings, and put back the mode and saver that select replaced;"* ]] ||
    fail "remove said: $said"
left=$(grep -v '^#' "$settings" | grep -i -e '^mode:' -e '^selected:' -e 'kestro' || true)
[ -z "$left" ] || fail "remove left: $left"
echo "PASS"
