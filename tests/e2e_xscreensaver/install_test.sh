#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# cmake --install puts the hack where Debian's xscreensaver daemon looks for
# hacks, and its description where xscreensaver looks for descriptions, named
# and shaped as the daemon's own: <name>.xml, name = the program, command
# -root. The standalone kestro goes to bin/ under the same name: two programs,
# each with its own command line. Staged under DESTDIR; the build folder is
# the argument.
set -euo pipefail
fail() { echo "FAIL: $*" >&2; exit 1; }
build=${1:?the build folder}
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT

DESTDIR=$stage cmake --install "$build" --prefix /usr >/dev/null
hack=$stage/usr/libexec/xscreensaver/kestro
standalone=$stage/usr/bin/kestro
xml=$stage/usr/share/xscreensaver/config/kestro.xml
[ -x "$hack" ] || fail "no executable at /usr/libexec/xscreensaver/kestro"
[ -x "$standalone" ] || fail "no executable at /usr/bin/kestro"
[ -f "$xml" ] || fail "no description at /usr/share/xscreensaver/config/kestro.xml"

# Each answers a command line that is not its own in its own way, without a display.
st=0; out=$(env -u DISPLAY "$hack" /s 2>&1) || st=$?
[ "$st" -eq 1 ] && grep -q '^usage: kestro' <<<"$out" || fail "the hack took the standalone's /s (status $st): $out"
st=0; out=$(env -u DISPLAY "$standalone" -root 2>&1) || st=$?
[ "$st" -eq 0 ] && [[ $out == "kestro: start it as \"kestro /s\""* ]] ||
    fail "the standalone kestro took -root (status $st): $out"

xmllint --noout "$xml" || fail "kestro.xml is not well-formed"
[ "$(xmllint --xpath 'string(/screensaver/@name)' "$xml")" = kestro ] || fail "the description's name is not kestro"
[ "$(xmllint --xpath 'string(/screensaver/command/@arg)' "$xml")" = -root ] ||
    fail "the description's command is not 'kestro -root'"
[ "$(xmllint --xpath 'count(/screensaver/command)' "$xml")" = 1 ] || fail "the description has more than one command"
[ -n "$(xmllint --xpath 'normalize-space(/screensaver/_description)' "$xml")" ] || fail "the description has no text"
[ -n "$(xmllint --xpath 'string(/screensaver/@_label)' "$xml")" ] || fail "the description has no label"
echo "PASS"
