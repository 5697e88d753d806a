#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# cmake --install --prefix ~/.local --strip, by a user without root, into a
# scratch home: it succeeds, writes under the prefix only, puts each file where
# the table says, strips the binary, and the installed kestro runs.
#
# As root the install runs as nobody, allowed to read everything (as the build
# folder's owner could) but to write only the home it owns and the install
# manifest that cmake writes into the build folder.
#   install_home_test.sh BUILD_DIR
set -euo pipefail
fail() { echo "FAIL: $*" >&2; exit 1; }
build=$(cd "${1:?the build folder}" && pwd)
home=$(mktemp -d)
manifest=$build/install_manifest.txt
trap 'rm -rf "$home"; rm -f "$manifest"' EXIT
chmod 755 "$home"
prefix=$home/.local

as_user=()
if [ "$(id -u)" -eq 0 ]; then
    chown nobody:nogroup "$home"
    install -o nobody -g nogroup -m 644 /dev/null "$manifest"
    # no_setuid_fixup lets access(2) honour that one capability too (cmake checks
    # files with it), so a build folder inside a private folder of root's works.
    as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups --securebits=+no_setuid_fixup
             --inh-caps=+dac_read_search --ambient-caps=+dac_read_search --)
fi
"${as_user[@]}" env HOME="$home" cmake --install "$build" --prefix "$prefix" --strip >"$home/install.log" 2>&1 ||
    fail "the install failed: $(cat "$home/install.log")"

# Where each installed file goes, relative to the prefix.
expected=(
    bin/kestro
    bin/kestro-xscreensaver
    lib/kestro/kestro-dialog.so
    lib/kestro/kestro-wayland.so
    libexec/xscreensaver/kestro
    share/applications/screensavers/kestro.desktop
    share/xscreensaver/config/kestro.xml
    share/man/man6/kestro.6.gz
    share/man/man1/kestro-xscreensaver.1.gz
    share/doc/kestro/LICENSE
    share/doc/kestro/README.md
    share/doc/kestro/CHANGELOG.md
)
outside=$(grep -v "^$prefix/" "$manifest" || true)
[ -z "$outside" ] || fail "installed outside the prefix: $outside"
listed=$(sed "s|^$prefix/||" "$manifest" | sort)
[ "$listed" = "$(printf '%s\n' "${expected[@]}" | sort)" ] || fail "installed: $(echo $listed), expected: ${expected[*]}"
found=$(cd "$prefix" && find . ! -type d | sed 's|^\./||' | sort)
[ "$found" = "$listed" ] || fail "files under the prefix that the manifest does not list: $(echo $found)"

program=$prefix/bin/kestro hack=$prefix/libexec/xscreensaver/kestro
for binary in "$program" "$hack" "$prefix/bin/kestro-xscreensaver" "$prefix"/lib/kestro/kestro-{dialog,wayland}.so; do
    [[ $(readelf -S "$binary") != *.symtab* ]] || fail "$binary is not stripped"
done
# Both load and run: a command line that is none of the program's own ends it at
# once, and the hack refuses an option it does not know, without a display.
env -u DISPLAY "$program" /x || fail "the installed kestro failed to run"
st=0; env -u DISPLAY "$hack" -no-such-option 2>/dev/null || st=$?
[ "$st" -eq 1 ] || fail "the installed hack failed to run (status $st)"
# The options dialog's module, found where this install put it: the installed
# kestro /c shows the dialog on a server of the test's own.
coproc XVFB { exec Xvfb -displayfd 1 -screen 0 800x600x24 -nolisten tcp 2>/dev/null; }
xvfb_pid=$XVFB_PID
read -t 60 -r number <&"${XVFB[0]}" || fail "Xvfb did not start"
DISPLAY=:$number "$program" /c &
dialog_pid=$!
shown=$(DISPLAY=:$number timeout 60 xdotool search --sync --name '^Kestrova Screen Saver$' 2>/dev/null || true)
kill "$dialog_pid" "$xvfb_pid" 2>/dev/null || true
wait "$dialog_pid" "$xvfb_pid" 2>/dev/null || true
[ -n "$shown" ] || fail "the installed kestro /c showed no dialog"
# The Wayland module, found where this install put it: asked for a compositor
# that is not there, it is the module that says so (a kestro without it says
# it cannot load it).
said=$(env -u DISPLAY XDG_RUNTIME_DIR="$home" KESTRO_BACKEND=wayland WAYLAND_DISPLAY=wayland-none "$program" /s 2>&1) &&
    fail "the installed kestro /s ran without a compositor"
[[ $said == *"but cannot connect to the Wayland compositor wayland-none"* ]] ||
    fail "the installed kestro /s did not ask the compositor through its module: $said"
# The desktop entry names the hack where this install put it.
entry=$prefix/share/applications/screensavers/kestro.desktop
grep -qx "Exec=$hack --root" "$entry" || fail "the desktop entry runs: $(grep ^Exec "$entry")"
desktop-file-validate "$entry" || fail "the desktop entry is not valid"
page=$prefix/share/man/man6/kestro.6.gz
[[ $(zcat "$page") == *$'\n.TH KESTRO 6 '* ]] || fail "the manual page is not kestro(6)"
[[ $(zcat "$prefix/share/man/man1/kestro-xscreensaver.1.gz") == *$'\n.TH KESTRO-XSCREENSAVER 1 '* ]] ||
    fail "the manual page is not kestro-xscreensaver(1)"
# man -l with every groff warning on, as lintian renders it.
for page in "$page" "$prefix/share/man/man1/kestro-xscreensaver.1.gz"; do
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings=all -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "$(basename "$page") draws warnings: $warnings"
done
echo "PASS"
