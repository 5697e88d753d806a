#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The hack's one-copy rule against what another user leaves in the lock's
# places. Two real users: the hacks run as one (kestro-e2e), and the other
# (kestro-e2e-other) has planted, before the hacks' first run, a kestro-UID
# folder or a lock file of its own, or a FIFO or a link where the lock goes.
# In each row a second hack on the same window either ends at once, the lock
# held in the next usable place, or, where no place can hold it, both run and
# each says so on standard error. Each row has a /tmp of its own (a mount
# namespace), so the system's /tmp is not touched; this needs root, without
# which the test is skipped (status 77).
. "$(dirname "$0")/lib.sh"

[ "$(id -u)" -eq 0 ] && unshare --mount --propagation private true 2>/dev/null ||
    { echo "SKIP: two users and a /tmp of its own need root"; exit 77; }
as_hack_user
victim=$hack_user
other=kestro-e2e-other
id "$other" >/dev/null 2>&1 ||
    useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$other" ||
    id "$other" >/dev/null 2>&1 || fail "cannot create the user $other"
victim_uid=$(id -u "$victim")

start_xvfb 640x480 -br
start_probe host 400x300+10+10 4D4DB1
window=$probe_id
lock_file="kestro-windows-$DISPLAY.lock"

# A namespace whose /tmp is the row's own folder (with the X server's socket
# folder mounted in), kept by a process that waits; commands enter it with
# `in_row`. Inside, the hack is /tmp/kestro.
row_ns=""
row_dir=""
new_row() {
    local tmp="$scratch/row.$1"
    row_dir=$tmp
    mkdir -m 1777 "$tmp" "$tmp/.X11-unix"
    install -m 755 "$KESTRO_HACK" "$tmp/kestro"
    mkfifo "$scratch/ready.$1"
    unshare --mount --propagation private -- sh -c \
        'mount --bind /tmp/.X11-unix "$0/.X11-unix" && mount --rbind "$0" /tmp && echo ready && exec sleep infinity' \
        "$tmp" >"$scratch/ready.$1" &
    row_ns=$!
    track "$row_ns"
    read -r _ <"$scratch/ready.$1" || fail "the row's namespace did not start"
}
in_row() { nsenter --target "$row_ns" --mount -- "$@"; }
as_other() { in_row runuser -u "$other" -- "$@"; }
# A private folder of the victim's, as a session's runtime folder is.
private_dir() { in_row install -d -m 700 -o "$victim" "$1"; }

# Starts the hack in the row as the victim, on the window, with the umask and
# environment given ("UMASK VAR=VALUE..."); its pid goes to $hack_pid, its
# standard error to FILE.
hack_pid=""
start_hack() {
    local errors=$1 mask=$2; shift 2
    : >"$errors"
    in_row runuser -u "$victim" -- env -i DISPLAY="$DISPLAY" "$@" \
        sh -c 'umask "$0" && exec /tmp/kestro -window-id "$1"' "$mask" "$window" 2>"$errors" &
    hack_pid=$!
    track "$hack_pid"
}

said_no_place() { grep -q "no private folder can hold the lock file" "$1"; }

# Whether the copy whose standard error is FILE is under way: it said it has
# no lock, or a copy holds the window's byte of a lock file in the row's /tmp
# (an open-file-description lock in /proc/locks).
under_way() {
    said_no_place "$1" && return 0
    local inodes
    inodes=$(find "$row_dir" -name 'kestro-windows-*' -type f -printf '%i ' 2>/dev/null)
    [ -n "$inodes" ] || return 1
    awk -v inodes="$inodes" -v byte=$((window)) '
        BEGIN { n = split(inodes, list, " "); for (i = 1; i <= n; i++) wanted[list[i]] = 1 }
        $2 == "OFDLCK" && $4 == "WRITE" && $7 == byte { split($6, id, ":"); if (id[3] in wanted) found = 1 }
        END { exit !found }' /proc/locks
}

# One row: NAME EXPECT UMASK [VAR=VALUE...], after the row's set-up was
# done. EXPECT: "one" (the second copy ends) or "none" (no place: both run
# and say so).
check_row() {
    local name=$1 expect=$2 mask=$3; shift 3
    note "$name"
    start_hack "$scratch/$name.first" "$mask" "$@"
    local first=$hack_pid i
    # kestro takes the lock, or says it has no place for it, before it draws
    # anything: looked for after each drawing.
    for ((i = 0; i < 20; i++)); do
        under_way "$scratch/$name.first" || await_drawn "$window" || break
    done
    under_way "$scratch/$name.first" || fail "$name: the first copy neither took a lock nor said it has none"
    start_hack "$scratch/$name.second" "$mask" "$@"
    local second=$hack_pid
    if [ "$expect" = one ]; then
        wait_end "$second" "$end_cap" || fail "$name: a second copy runs beside the first on the same window"
        [ "$ended_status" -eq 0 ] || fail "$name: the second copy ended with status $ended_status"
        for copy in first second; do
            [ ! -s "$scratch/$name.$copy" ] || fail "$name: the $copy copy said: $(cat "$scratch/$name.$copy")"
        done
    else
        await "$end_cap" modify "$scratch/$name.second" -- said_no_place "$scratch/$name.second" || true
        said_no_place "$scratch/$name.first" || fail "$name: the first copy did not say it has no lock"
        said_no_place "$scratch/$name.second" || fail "$name: the second copy did not say it has no lock"
        kill -0 "$second" 2>/dev/null || fail "$name: without a lock the second copy ended"
    fi
    kill -0 "$first" 2>/dev/null || fail "$name: the first copy ended"
    kill "$first" "$second" "$row_ns" 2>/dev/null || true
    wait "$first" "$second" "$row_ns" 2>/dev/null || true
}

folder=/tmp/kestro-$victim_uid

new_row 1
check_row nothing_planted one 022

new_row 2
as_other mkdir -m 700 "$folder"
check_row tmp_folder_of_another_user none 022

new_row 3
as_other mkdir -m 000 "$folder"
check_row tmp_folder_of_another_user_mode_0000 none 022

new_row 4
as_other mkdir -m 500 "$folder"
check_row tmp_folder_of_another_user_mode_0500 none 022

new_row 5
in_row install -d -m 1777 /tmp/shared
as_other mkdir -m 700 "/tmp/shared/kestro-$victim_uid"
check_row tmpdir_folder_of_another_user one 022 TMPDIR=/tmp/shared

new_row 6
in_row install -d -m 700 -o "$other" /tmp/run
check_row runtime_dir_of_another_user one 022 XDG_RUNTIME_DIR=/tmp/run

new_row 7
private_dir /tmp/run
as_other mkfifo -m 666 "/tmp/shared-fifo"
in_row mv /tmp/shared-fifo "/tmp/run/$lock_file"
check_row lock_file_is_a_fifo one 022 XDG_RUNTIME_DIR=/tmp/run

new_row 8
private_dir /tmp/run
as_other touch /tmp/victim-of-link
in_row ln -s /tmp/victim-of-link "/tmp/run/$lock_file"
check_row lock_file_is_a_link one 022 XDG_RUNTIME_DIR=/tmp/run

new_row 9
private_dir /tmp/run
in_row install -m 666 -o "$victim" /dev/null "/tmp/run/$lock_file"
check_row lock_file_writable_by_all one 022 XDG_RUNTIME_DIR=/tmp/run

new_row 10
private_dir /tmp/run
in_row install -m 644 -o "$other" /dev/null "/tmp/run/$lock_file"
check_row lock_file_of_another_user one 022 XDG_RUNTIME_DIR=/tmp/run

new_row 11
check_row tight_umask one 0277
mode=$(stat -c %a "$scratch/row.11/kestro-$victim_uid")
[ "$mode" = 700 ] || fail "under umask 0277 the folder was made with mode $mode"

new_row 12
in_row install -d -m 500 -o "$victim" "$folder"
check_row tmp_folder_of_ours_read_only one 022
mode=$(stat -c %a "$scratch/row.12/kestro-$victim_uid")
[ "$mode" = 700 ] || fail "the folder of ours was left with mode $mode"
echo "PASS"
