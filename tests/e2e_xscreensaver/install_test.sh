#!/usr/bin/env bash
# cmake --install with the prefix /usr puts kestro where Debian's xscreensaver
# daemon looks for hacks, and its description where xscreensaver looks for
# descriptions, named and shaped as the daemon's own: <name>.xml, name = the
# program, command /s.
# Staged under DESTDIR; the build folder is the argument.
set -euo pipefail
fail() { echo "FAIL: $*" >&2; exit 1; }
build=${1:?the build folder}
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT

DESTDIR=$stage cmake --install "$build" --prefix /usr >/dev/null
hack=$stage/usr/libexec/xscreensaver/kestro
xml=$stage/usr/share/xscreensaver/config/kestro.xml
[ -x "$hack" ] || fail "no executable at /usr/libexec/xscreensaver/kestro"
[ -f "$xml" ] || fail "no description at /usr/share/xscreensaver/config/kestro.xml"

xmllint --noout "$xml" || fail "kestro.xml is not well-formed"
[ "$(xmllint --xpath 'string(/screensaver/@name)' "$xml")" = kestro ] || fail "the description's name is not kestro"
[ "$(xmllint --xpath 'string(/screensaver/command/@arg)' "$xml")" = /s ] || fail "the description's command is not 'kestro /s'"
[ "$(xmllint --xpath 'count(/screensaver/command)' "$xml")" = 1 ] || fail "the description has more than one command"
[ -n "$(xmllint --xpath 'normalize-space(/screensaver/_description)' "$xml")" ] || fail "the description has no text"
[ -n "$(xmllint --xpath 'string(/screensaver/@_label)' "$xml")" ] || fail "the description has no label"
echo "PASS"
