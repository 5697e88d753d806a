#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# One X server, one lock, however $DISPLAY spells the server: with a hack in a
# window, a second hack on that window ends at once whether its display name
# has leading zeros (300 of them make a name longer than a file name may be),
# a number that the X library wraps round to the same server, or names the
# local socket another way.
. "$(dirname "$0")/lib.sh"

# An X server on a display number of the test's choosing (the first free one
# from 310), so that other spellings of it can be made.
number=""
for ((n = 310; n < 410; n++)); do
    : >"$scratch/display"
    Xvfb ":$n" -displayfd 5 -screen 0 640x480x24 -nolisten tcp -br 5>"$scratch/display" >"$scratch/xvfb.log" 2>&1 &
    xvfb_pid=$!
    while kill -0 "$xvfb_pid" 2>/dev/null && [ ! -s "$scratch/display" ]; do sleep 0.05; done
    if [ -s "$scratch/display" ]; then
        track "$xvfb_pid"
        number=$n
        break
    fi
    wait "$xvfb_pid" 2>/dev/null || true   # that number is taken
done
[ -n "$number" ] || fail "no free display number from 310 to 409"
export DISPLAY=":$number"
host_colour=4D4DB1

spellings=(
    ":$number" ":0$number" "$(printf ':%0300d' "$number")" ":$((number + 4294967296))"
    "unix/:$number" "unix:$number" ":$number.0"
)

# The first hack under one spelling, then a second under another: the second
# ends at once, silently, and the first goes on.
expect_one_lock() {
    local first_name=$1 second_name=$2
    note "${first_name:0:24}... then ${second_name:0:24}..."
    start_probe host 300x200+10+10 "$host_colour"
    local probe=$probe_pid
    DISPLAY=$first_name "$KESTRO_HACK" -window-id "$probe_id" 2>"$scratch/first" &
    local first=$!
    track "$first"
    expect_drawn "$probe_id" "$host_colour" "$scratch/drawn"
    DISPLAY=$second_name "$KESTRO_HACK" -window-id "$probe_id" 2>"$scratch/second" &
    local second=$!
    track "$second"
    wait_end "$second" 5 || fail "$second_name runs beside $first_name on the same window"
    [ "$ended_status" -eq 0 ] || fail "the second copy ended with status $ended_status"
    [ ! -s "$scratch/first" ] && [ ! -s "$scratch/second" ] || fail "kestro said: $(cat "$scratch/first" "$scratch/second")"
    kill -0 "$first" 2>/dev/null || fail "the first copy ended"
    kill "$first" "$probe"
    wait "$first" "$probe" 2>/dev/null || true
}

for spelling in "${spellings[@]:1}"; do
    expect_one_lock "${spellings[0]}" "$spelling"
done
expect_one_lock "${spellings[2]}" "${spellings[0]}"   # the long name holds the lock too
for file in "$XDG_RUNTIME_DIR"/kestro-windows-*; do
    [ "$file" = "$XDG_RUNTIME_DIR/kestro-windows-:$number.lock" ] || fail "another lock file: $file"
done
echo "PASS"
