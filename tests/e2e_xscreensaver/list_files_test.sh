#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# kestro-xscreensaver on the ~/.xscreensaver files users have, run as such a
# user (not root, whom no permission stops), in a home whose path has a space:
# - the user's own settings and a short list, as a plain file, through a
#   symbolic link (and one to a file not made yet), with mode 600: add gives
#   the list one entry and changes nothing else, a second add changes nothing,
#   remove gives the file back byte for byte, and so does remove after select;
#   the file keeps owner and mode, a link stays a link;
# - a list cut off in the middle, a binary file, a file the user may not read,
#   may not write or that has a second name (a hard link), a file whose group
#   the user is not in (as root only), and what is no plain file (a directory,
#   a link that loops, a FIFO, a socket, a device): add, select and remove
#   leave it as it is at once, say why, and end with status 1.
# Nothing is ever left beside the file.
. "$(dirname "$0")/lib.sh"
[ -x "${KESTRO_XSCREENSAVER:-}" ] || fail "KESTRO_XSCREENSAVER is not an executable: ${KESTRO_XSCREENSAVER:-unset}"
as_hack_user
# The tool runs a hundred times here: as the user through setpriv, which
# starts in a fraction of runuser's time (no PAM session), so a loaded
# machine does not stretch the test past its cap.
[ ${#run_as[@]} -eq 0 ] ||
    run_as=(setpriv --reuid="$hack_user" --regid="$(id -g "$hack_user")" --init-groups --)

home="$scratch/a home"
mkdir -m 700 "$home"
chown "$hack_user" "$home"
settings=$home/.xscreensaver
tool() { "${run_as[@]}" env -i HOME="$home" "$KESTRO_XSCREENSAVER" "$@"; }
# Files are made as the user, so they are the user's.
as_user_sh() { "${run_as[@]}" sh -c "$1"; }

# The user's own settings, and a short list that ends as the settings program ends it.
printf '%b' '# XScreenSaver Preferences File\ntimeout:\t0:05:00\nlock:\t\tTrue\nmode:\t\tone\nselected:\t1\n' \
    'programs:\t\t\t\t\t\t\t\t      \\\n' \
    '\t\t\t\tmaze --root\t\t\t\t    \\n\\\n' \
    '- GL: \t\t\t\tsuperquadrics --root\t\t\t    \\n\\\n' \
    '\t\t\t\tattraction --root\t\t\t    \\n\\\n' \
    '\n\npointerHysteresis:  10\n' >"$scratch/own"
kestro_line=$(printf '\t\t\t\tkestro --root\t\t\t\t    \\n\\')

# add, add, remove on the file that ~/.xscreensaver is or leads to (REAL),
# which holds the own settings; its mode must stay MODE.
expect_round_trip() {
    local real=$1 mode=$2 said
    said=$(tool add) || fail "add failed: $said"
    [[ $said == "Added Kestro to the list of $real; a running xscreensaver picks the change up by itself" ]] ||
        fail "add said: $said"
    diff "$scratch/own" "$real" >"$scratch/diff" || true
    [ "$(cat "$scratch/diff")" = "9a10
> $kestro_line" ] || fail "add changed more than the list's one entry: $(cat "$scratch/diff")"
    [ "$(stat -c '%U %a' "$real")" = "$hack_user $mode" ] || fail "add changed owner or mode: $(stat -c '%U %a' "$real")"
    cp "$real" "$scratch/added"
    said=$(tool add) || fail "the second add failed: $said"
    [ "$said" = "Kestro is already in the list of $real: nothing changed" ] || fail "the second add said: $said"
    cmp -s "$real" "$scratch/added" || fail "the second add changed the file"
    said=$(tool remove) || fail "remove failed: $said"
    [[ $said == "Removed Kestro from the list of $real;"* ]] || fail "remove said: $said"
    cmp -s "$real" "$scratch/own" || fail "remove did not give the file back: $(diff "$scratch/own" "$real")"
    [ "$(stat -c '%U %a' "$real")" = "$hack_user $mode" ] || fail "remove changed owner or mode"
    said=$(tool remove) || fail "the second remove failed: $said"
    [ "$said" = "Kestro is not in the list of $real: nothing changed" ] || fail "the second remove said: $said"
    # select sets the one line that differs (mode: one is there), and remove puts it back.
    said=$(tool select) || fail "select failed: $said"
    [[ $said == "Added Kestro to the list of $real and made it the one saver (mode: one, selected: 3);"* ]] ||
        fail "select said: $said"
    grep -q "^selected:	3\$" "$real" || fail "select did not choose Kestro's entry: $(grep selected "$real")"
    said=$(tool remove) || fail "remove after select failed: $said"
    [[ $said == "Removed Kestro from the list of $real, and put back the mode and saver that select replaced;"* ]] ||
        fail "remove after select said: $said"
    cmp -s "$real" "$scratch/own" || fail "remove after select did not give the file back: $(diff "$scratch/own" "$real")"
    [ "$(stat -c '%U %a' "$real")" = "$hack_user $mode" ] || fail "select or remove changed owner or mode"
}

note "a plain file"
as_user_sh "umask 022; cat '$scratch/own' >'$settings'"
expect_round_trip "$settings" 644

note "mode 600"
chmod 600 "$settings"
expect_round_trip "$settings" 600
rm "$settings"

note "a symbolic link, as dotfile managers make"
as_user_sh "umask 022; mkdir '$home/dotfiles' && cat '$scratch/own' >'$home/dotfiles/xscreensaver' &&
            ln -s dotfiles/xscreensaver '$settings'"
expect_round_trip "$home/dotfiles/xscreensaver" 644
[ "$(readlink "$settings")" = dotfiles/xscreensaver ] || fail "the link was replaced: $(ls -l "$settings")"
note "a symbolic link to a file not made yet"
as_user_sh "rm '$home/dotfiles/xscreensaver'"
said=$(tool add) || fail "add failed: $said"
[[ $said == "Wrote $home/dotfiles/xscreensaver: "* ]] || fail "add said: $said"
[ "$(readlink "$settings")" = dotfiles/xscreensaver ] || fail "the link was replaced: $(ls -l "$settings")"
grep -q '^programs:' "$home/dotfiles/xscreensaver" || fail "the file the link leads to has no list"
rm -r "$settings" "$home/dotfiles"

# Files that are not xscreensaver's to read, or not the tool's to replace:
# each command leaves them as they are at once (a wait for a writer of a FIFO
# would be the timeout's status, 124), and says why.
# The file is the same one (its inode), not written (its time, to the
# nanosecond), with the same owner, mode and links.
file_state() { stat -c '%F %i %s %y %a %U %G %h' "$settings"; }
expect_left_by() {
    local command=$1 what=$2 pattern=$3 st said before
    before=$(file_state)
    st=0; said=$(timeout 20 "${run_as[@]}" env -i HOME="$home" "$KESTRO_XSCREENSAVER" "$command" 2>&1) || st=$?
    [ "$st" -eq 1 ] || fail "$what: $command ended with status $st: $said"
    [[ $said == "kestro-xscreensaver: "*" was left as it is: "*$pattern* ]] || fail "$what: $command said: $said"
    [ "$(file_state)" = "$before" ] || fail "$what: $command changed the file"
}
expect_left() {
    local command
    for command in add select remove; do expect_left_by "$command" "$@"; done
    rm -rf "$settings"
}
note "a list cut off in the middle"
head -c "$(grep -b -o 'superquadrics' "$scratch/own" | cut -d: -f1)" "$scratch/own" >"$settings"
chown "$hack_user" "$settings"
expect_left "a cut-off list" "its list of hacks (programs:, line 6) is cut off"
note "a binary file"
head -c 4096 /bin/sh >"$settings"
expect_left "a binary file" "it is not a text file"
note "a file the user may not read"
cp "$scratch/own" "$settings"
chown "$hack_user" "$settings"
chmod 000 "$settings"
expect_left "an unreadable file" "Permission denied"

# Files the user has and may read, but which are not to be replaced: add and
# select on the own settings, remove on them with Kestro listed.
with_kestro() {
    as_user_sh "umask 022; cat '$scratch/own' >'$settings'"
    [ "$1" != remove ] || tool add >/dev/null || fail "add failed"
}
for command in add select remove; do
    note "$command on a read-only file"
    with_kestro "$command"
    chmod 444 "$settings"
    expect_left_by "$command" "a read-only file" "it is read-only (mode 0444)"
    rm -f "$settings"
    note "$command on a file with two names"
    with_kestro "$command"
    as_user_sh "ln '$settings' '$home/xscreensaver.backup'"
    expect_left_by "$command" "a file with a hard link" "it has 2 hard links"
    cmp -s "$settings" "$home/xscreensaver.backup" || fail "the two names differ"
    rm -f "$settings" "$home/xscreensaver.backup"
    # Only root can give the user's file to another user, or a group the user is not in.
    [ "$(id -u)" -eq 0 ] || continue
    note "$command on another user's file, which the user may not write"
    with_kestro "$command"
    chown root "$settings"
    expect_left_by "$command" "another user's file" "you may not write to it (owner root, mode 0644)"
    rm -f "$settings"
    note "$command on a file of a group the user is not in"
    with_kestro "$command"
    chgrp root "$settings"
    expect_left_by "$command" "a file of another group" "cannot give the new file the group of $settings, root: "
    rm -f "$settings"
done

# What is no plain file: how each is made, and what is said.
kinds=(
    "a directory|mkdir '$settings'|$settings is a directory, not a plain file"
    "a link that loops|ln -s .xscreensaver '$settings'|too many links"
    "a FIFO|mkfifo '$settings'|$settings is a FIFO, not a plain file"
    "a socket|python3 -c 'import socket, sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])' '$settings'|$settings is a socket, not a plain file"
    "a device, through a link|ln -s /dev/null '$settings'|/dev/null is a character device, not a plain file"
)
for kind in "${kinds[@]}"; do
    IFS='|' read -r what make pattern <<<"$kind"
    note "$what"
    sh -c "$make"
    chown -h "$hack_user" "$settings"
    expect_left "$what" "$pattern"
done

leftover=$(find "$home" -mindepth 1)
[ -z "$leftover" ] || fail "left in the home: $leftover"

note "command lines"
st=0; out=$(tool --help) || st=$?
[ "$st" -eq 0 ] && [[ $out == "usage: kestro-xscreensaver add | select | remove"* ]] || fail "--help: status $st, $out"
for args in "" "foo" "add remove" "-x" "ADD" "select 1"; do
    st=0; tool $args >/dev/null 2>&1 || st=$?
    [ "$st" -eq 2 ] || fail "'$args' ended with status $st"
done
echo "PASS"
