#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Values that a message repeats back (options, window ids, $XSCREENSAVER_WINDOW,
# display names, kestro-sim's options) reach standard error quoted: no terminal
# control sequence gets through, and a value of 100 kB is cut short. Each row
# is refused with status 1 (kestro-sim: 2) as before.
. "$(dirname "$0")/lib.sh"
[ -x "${KESTRO_SIM:-}" ] || fail "KESTRO_SIM is not an executable: ${KESTRO_SIM:-unset}"

escapes=$'\e]0;owned\a\e[2J\e[31m\x9b1m'   # retitle the terminal, clear it, colour, an 8-bit CSI
huge=$(head -c 100000 /dev/zero | tr '\0' 7)

# Runs a command with XSCREENSAVER_WINDOW ("-": unset); expects the status and
# standard error to be short, printable ASCII lines only.
expect_quoted() {
    local variable=$1 status=$2; shift 2
    note "$(printf "%q " "$@" | head -c 150)"
    local rc=0
    if [ "$variable" = - ]; then
        env -u XSCREENSAVER_WINDOW "$@" 2>"$scratch/stderr" </dev/null >/dev/null || rc=$?
    else
        XSCREENSAVER_WINDOW=$variable "$@" 2>"$scratch/stderr" </dev/null >/dev/null || rc=$?
    fi
    [ "$rc" -eq "$status" ] || fail "status $rc, not $status: $(head -c 300 "$scratch/stderr" | cat -v)"
    [ -s "$scratch/stderr" ] || fail "nothing said"
    LC_ALL=C grep -q '[^ -~]' "$scratch/stderr" &&
        fail "a byte that is not printable ASCII got through: $(head -c 300 "$scratch/stderr" | cat -v)"
    local size
    size=$(wc -c <"$scratch/stderr")
    [ "$size" -le 1000 ] || fail "$size bytes said"
}

for value in "$escapes" "$huge"; do
    expect_quoted - 1 "$KESTRO_HACK" -window-id "$value"
    expect_quoted - 1 "$KESTRO_HACK" "--$value"
    expect_quoted - 1 "$KESTRO_HACK" -root -display ":65000$value"   # no such display, nothing looked up
    expect_quoted "$value" 1 "$KESTRO_HACK" -root
    expect_quoted - 2 "$KESTRO_SIM" "--$value" /s
done
echo "PASS"
