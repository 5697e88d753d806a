#!/usr/bin/env bash
# $XSCREENSAVER_WINDOW that names no usable window: kestro /s ends at once and
# cleanly, and no window of any client appears meanwhile.
. "$(dirname "$0")/lib.sh"

start_xvfb 640x480
start_probe gone                    # a window that existed and was destroyed
gone=$probe_id
start_probe host 100x100+0+0 336699 # a window that is there, for ids written wrongly
live=$probe_id
start_watch "$scratch/created"

ids=(
    ""                  # set, but empty
    "0" "0x0" "00"      # zero
    "garbage" "0x" "0xZZ" "12ab" "0x12 34" "-5" "0x-1"
    " $live" "$live " "${live}x" "+$((live))" "0${live}" "$((live)).0"   # malformed, though the number names a window
    "99999999999999999999999" "0x1ffffffffffffffff"   # wider than any id
    "4294967296"        # one more than 32 bits
    "0x1fffff"          # the server's range, never handed out
    "$gone" "$((gone))" # a window that was there
)
for id in "${ids[@]}"; do
    note "XSCREENSAVER_WINDOW='$id'"
    XSCREENSAVER_WINDOW=$id "$KESTRO" /s &
    kestro_pid=$!
    track "$kestro_pid"
    wait_end "$kestro_pid" 3 || fail "kestro runs with window id '$id'"
    [ "$ended_status" -eq 0 ] || fail "kestro ended with status $ended_status for '$id'"
done
sleep 0.2                           # let the watcher report the last creation, if any
expect_no_window "$scratch/created"
echo "PASS"
