#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Command lines and window ids the hack must refuse. A wrong command line, an
# id written wrongly, a display that is not there, a well-formed id of a
# window that is not there (any more) when the hack starts: a message on
# standard error and status 1. (A window that goes while the hack runs is the
# daemon's way to end it: window_vanishes.) In no case does any window appear,
# nor for -help and -version, which answer on standard output with status 0.
. "$(dirname "$0")/lib.sh"

start_xvfb 640x480
start_probe gone                    # a window that existed and was destroyed
gone=$probe_id
start_probe host 100x100+0+0 336699 # a window that is there, for ids written wrongly
live=$probe_id
start_watch "$scratch/created"

# Runs the hack with the given XSCREENSAVER_WINDOW ("-": unset) and arguments;
# expects the status, and standard error to match the pattern ("": empty).
expect_end() {
    local variable=$1 status=$2 pattern=$3; shift 3
    note "XSCREENSAVER_WINDOW=$variable kestro $*"
    if [ "$variable" = - ]; then
        env -u XSCREENSAVER_WINDOW "$KESTRO_HACK" "$@" 2>"$scratch/stderr" &
    else
        XSCREENSAVER_WINDOW=$variable "$KESTRO_HACK" "$@" 2>"$scratch/stderr" &
    fi
    local pid=$!
    track "$pid"
    wait_end "$pid" "$end_cap" || fail "kestro runs"
    [ "$ended_status" -eq "$status" ] || fail "kestro ended with status $ended_status, not $status"
    if [ -z "$pattern" ]; then
        [ ! -s "$scratch/stderr" ] || fail "kestro said: $(cat "$scratch/stderr")"
    else
        grep -q -- "$pattern" "$scratch/stderr" || fail "kestro did not say '$pattern': $(cat "$scratch/stderr")"
    fi
}

expect_end - 1 'unknown option "/s"' /s           # the standalone kestro's command line
expect_end - 1 'unknown option "-foo"' -root -foo
expect_end - 1 'unknown option "---root"' ---root
expect_end - 1 'unknown option "extra"' -root extra
expect_end - 1 '"-window-id" needs a value' -window-id
expect_end - 1 '"--display" needs a value' -root --display
expect_end - 1 'cannot open the display ":65000"' -root -display :65000   # no server there
expect_end - 1 'cannot open the display ":65000"' -window -display :65000

# The answers, whatever follows them; a wrong option before them is still wrong.
for args in "-help" "--help" "--help -foo" "-version" "--version -root" "-h"; do
    note "kestro $args"
    st=0; out=$(env -u DISPLAY "$KESTRO_HACK" $args 2>"$scratch/stderr") || st=$?
    if [ "$args" = -h ]; then
        [ "$st" -eq 1 ] && grep -q 'unknown option "-h"' "$scratch/stderr" || fail "kestro -h was taken (status $st)"
        continue
    fi
    [ "$st" -eq 0 ] && [ ! -s "$scratch/stderr" ] || fail "kestro $args: status $st, said $(cat "$scratch/stderr")"
    case $args in
        *help*) [[ $out == "usage: kestro "*"-version"* ]] || fail "kestro $args printed: $out" ;;
        *) [ "$out" = "kestro ${KESTRO_VERSION:?}" ] || fail "kestro $args printed: $out" ;;
    esac
done
expect_end - 1 'unknown option "-foo"' -foo --help

malformed=(
    ""                  # empty
    "0" "0x0" "00"      # zero
    "garbage" "0x" "0xZZ" "12ab" "0x12 34" "-5" "0x-1"
    " $live" "$live " "${live}x" "+$((live))" "0${live}" "$((live)).0"   # malformed, though the number names a window
    "99999999999999999999999" "0x1ffffffffffffffff"   # wider than any id
    "4294967296"        # one more than 32 bits
)
for id in "${malformed[@]}"; do
    expect_end "$id" 1 'XSCREENSAVER_WINDOW .* is not a window id' -root
    expect_end - 1 'is not a window id' --window-id "$id"
done

# Ids as they should be written, of windows that are not there: the server's
# range, never handed out; a window that was there; far outside any client's.
for id in "0x1fffff" "$gone" "$((gone))" "0x7fffffff" "0xdeadbeef"; do
    printf -v hex '0x%x' "$id"
    expect_end "$id" 1 "there is no window $hex on the display \"$DISPLAY\"" -root
    expect_end - 1 "there is no window $hex on the display \"$DISPLAY\"" -window-id "$id"
done
watch_caught_up "$scratch/created"
expect_no_window "$scratch/created"
echo "PASS"
