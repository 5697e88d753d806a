#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# One X server, one lock, however $DISPLAY spells the server: with a hack in a
# window, a second hack on that window ends at once whether its display name
# has leading zeros (300 of them make a name longer than a file name may be),
# a number that the X library wraps round to the same server, or names the
# local socket another way.
. "$(dirname "$0")/lib.sh"

start_xvfb 640x480 -br
number=${DISPLAY#:}
host_colour=4D4DB1
start_probe host 300x200+10+10 "$host_colour"
window=$probe_id
lock_file="$XDG_RUNTIME_DIR/kestro-windows-:$number.lock"
spellings=(
    ":$number" ":0$number" "$(printf ':%0300d' "$number")" ":$((number + 4294967296))"
    "unix/:$number" "unix:$number" ":$number.0"
)

# Whether a copy holds the lock of the window: an open-file-description lock
# in /proc/locks on the lock file's inode, starting at the window's byte.
window_locked() {
    local inode
    inode=$(stat -c %i "$lock_file" 2>/dev/null) || return 1
    awk -v inode="$inode" -v byte=$((window)) '
        $2 == "OFDLCK" && $4 == "WRITE" && $6 ~ (":" inode "$") && $7 == byte { found = 1 }
        END { exit !found }' /proc/locks
}

# The first hack under one spelling, then a second under another: the second
# ends at once, silently, and the first goes on.
expect_one_lock() {
    local first_name=$1 second_name=$2 i
    note "${first_name:0:24}... then ${second_name:0:24}..."
    DISPLAY=$first_name "$KESTRO_HACK" -window-id "$window" 2>"$scratch/first" &
    local first=$!
    track "$first"
    # kestro takes the lock before it draws anything: looked for after each drawing.
    for ((i = 0; i < 20; i++)); do
        window_locked || await_drawn "$window" || break
    done
    window_locked || fail "$first_name: the first copy took no lock: $(cat "$scratch/first")"
    DISPLAY=$second_name "$KESTRO_HACK" -window-id "$window" 2>"$scratch/second" &
    local second=$!
    track "$second"
    wait_end "$second" "$end_cap" || fail "$second_name runs beside $first_name on the same window"
    [ "$ended_status" -eq 0 ] || fail "the second copy ended with status $ended_status"
    [ ! -s "$scratch/first" ] && [ ! -s "$scratch/second" ] || fail "kestro said: $(cat "$scratch/first" "$scratch/second")"
    kill -0 "$first" 2>/dev/null || fail "the first copy ended"
    kill "$first"
    wait "$first" 2>/dev/null || true
}

for spelling in "${spellings[@]:1}"; do
    expect_one_lock "${spellings[0]}" "$spelling"
done
expect_one_lock "${spellings[2]}" "${spellings[0]}"   # the long name holds the lock too
for file in "$XDG_RUNTIME_DIR"/kestro-windows-*; do
    [ "$file" = "$lock_file" ] || fail "another lock file: $file"
done
echo "PASS"
