#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# kestro-sim whose reader goes away after 100 bytes ends with status 1 and its
# one-line message, however its parent left SIGPIPE: at its default, as a
# shell pipeline does, or ignored.
# Usage: sim_closed_reader_test.sh KESTRO_SIM default|ignore
set -u
sim=$1 sigpipe=$2
errors=$(mktemp)
trap 'rm -f "$errors"' EXIT
env --"$sigpipe"-signal=PIPE "$sim" --seconds 600 /s 2>"$errors" | head -c 100 >/dev/null
status=${PIPESTATUS[0]}
[ "$status" -eq 1 ] || { echo "FAIL: status $status, standard error: $(cat "$errors")"; exit 1; }
[ "$(cat "$errors")" = "kestro-sim: cannot write the trace to standard output" ] ||
    { echo "FAIL: standard error: $(cat "$errors")"; exit 1; }
echo PASS
