#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The hack under the real xscreensaver daemon records its run (KESTRO_RECORD
# in the daemon's environment, which its hacks inherit), and kestro-sim
# replays the recording identically: the daemon ends the hack with SIGTERM
# when it unblanks, and the recording ends with a stop record.
. "$(dirname "$0")/lib.sh"
command -v xscreensaver >/dev/null || fail "the xscreensaver daemon is not installed"
[ -x "${KESTRO_SIM:-}" ] || fail "KESTRO_SIM is not an executable: ${KESTRO_SIM:-unset}"

start_xvfb 800x600
as_hack_user
install_kestro
# In the home start_daemon_for_kestro makes, which the hack user can write.
recording="$scratch/home/recording.jsonl"
daemon_env=(KESTRO_RECORD="$recording")
start_daemon_for_kestro

note "blanking"
xscreensaver-command -activate >/dev/null
# A hundred steps of the figure recorded: the run is well under way.
await "$window_cap" create,modify "$home" -- has_lines_over "$recording" '^{"sprite"' 100 ||
    fail "the hack recorded no run: $(tail -n 15 "$scratch/daemon.log")"
started=$(hacks_of "$home")
[ -n "$started" ] || fail "no hack runs"

note "unblanking"
xscreensaver-command -deactivate >/dev/null
for pid in $started; do wait_gone "$pid" "$end_cap" || fail "kestro still runs after the daemon unblanked"; done
[ "$(tail -n 1 "$recording")" = '{"stop":"signal"}' ] || fail "the recording ends: $(tail -n 1 "$recording")"
has_line "$recording" '^{"event":"focus-gained","window":0}$' || fail "the daemon's window never counted as focused"

note "replaying"
said=$("$KESTRO_SIM" --replay "$recording") || fail "the replay differs: $said"
[[ $said == *agrees* ]] || fail "the replay said: $said"

xscreensaver-command -exit >/dev/null
wait_end "$daemon_pid" "$end_cap" || fail "the daemon did not exit"
echo "PASS"
