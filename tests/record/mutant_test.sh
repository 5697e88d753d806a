#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A replay catches a binding that breaks the loop's rules: kestro built from a
# copy of the sources with a deliberate fault (tick_outside_wait.patch: the
# X11 binding runs its timers from its pump, ahead of the loop) records a run
# under Xvfb, and kestro-sim --replay must say it differs, at a tick.
#   mutant_test.sh SOURCE-DIR KESTRO-SIM WORK-DIR
# Anyone can run it so; the copy, its build and the recording stay in WORK-DIR.
set -euo pipefail
source_dir=$1 sim=$2 work=$3
here=$(dirname "$0")
fail() { echo "FAIL: $*" >&2; exit 1; }
cap() { awk -F'\t' -v f="$1" '$1 == "caps" && $2 == f { print $3 }' "$source_dir/tests/scenarios.tsv"; }
window_cap=$(cap window_seconds) end_cap=$(cap end_seconds)

rm -rf "$work/src"
mkdir -p "$work/src"
# The sources only: no build folders, no release output, no history.
tar -C "$source_dir" --exclude=./build --exclude=./dist --exclude=./.git -cf - . | tar -C "$work/src" -xf -
patch -s -p1 -d "$work/src" <"$here/tick_outside_wait.patch"
cmake -S "$work/src" -B "$work/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKESTRO_TESTS=OFF -DKESTRO_SIM=OFF \
    >"$work/configure.log" 2>&1 || fail "configure: $(tail -n 20 "$work/configure.log")"
cmake --build "$work/build" --target kestro -j "$(nproc)" >"$work/build.log" 2>&1 ||
    fail "build: $(tail -n 20 "$work/build.log")"
kestro="$work/build/runtime/linux/kestro"   # the standalone program, not the hack

xvfb=""
saver=""
cleanup() { for pid in $saver $xvfb; do kill "$pid" 2>/dev/null || true; done; }
trap cleanup EXIT
rm -f "$work/display"
mkfifo "$work/display"
Xvfb -displayfd 5 -screen 0 640x480x24 -nolisten tcp 5>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb=$!
read -r -t "$window_cap" number <"$work/display" || fail "Xvfb did not start"
export DISPLAY=":$number" XDG_RUNTIME_DIR="$work/runtime"
mkdir -p -m 700 "$XDG_RUNTIME_DIR"

recording="$work/recording.jsonl"
rm -f "$recording"
KESTRO_RECORD=$recording "$kestro" /s &
saver=$!
# The first frame tick recorded: the fault has had its chance. tail -F waits on
# the file's changes (it need not exist yet); the saver writes a record every
# step, so tail meets the closed pipe at once once grep has its line.
{ timeout "$window_cap" tail -F -n +1 "$recording" 2>/dev/null || true; } | grep -q -m 1 '"event":"tick"' ||
    fail "no tick recorded"
for _ in 1 2 3 4; do xdotool key x; done
timeout "$end_cap" tail --pid="$saver" -f /dev/null || fail "four keys did not end the mutant"
saver=""

status=0
said=$("$sim" --replay "$recording") || status=$?
echo "$said"
[ "$status" -eq 1 ] || fail "the replay's status is $status, not 1 (differs)"
grep -q '"event":"tick"' <<<"$said" || fail "the first difference is not at a tick"
echo "PASS: the mutant's recording does not replay"
