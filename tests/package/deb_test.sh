#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Debian package as a user gets it: lintian finds no error or warning, it
# holds exactly the files of the table below, it installs with apt, the
# installed /usr/bin/kestro passes the Linux end-to-end tests and the installed
# hack those in another client's window, under the real xscreensaver daemon
# (after the installed kestro-xscreensaver add), MATE's saver and xsecurelock,
# and purging it leaves none of its files behind.
#
# Installs and purges the package kestro on this machine (CI's, as root).
#   deb_test.sh PACKAGE.deb BUILD_DIR   (BUILD_DIR: the default preset's, which has the test programs)
set -euo pipefail
fail() { echo "FAIL: $*" >&2; exit 1; }
note() { echo "-- $*"; }
deb=$(realpath "${1:?the package}")
build=$(cd "${2:?the build folder}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)

note "lintian"
lintian --fail-on error,warning "$deb" || fail "lintian found errors or warnings"

note "contents"
# Every file and link in the package; folders are left to lintian.
expected="/usr/bin/kestro
/usr/bin/kestro-xscreensaver
/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/kestro/kestro-dialog.so
/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/kestro/kestro-wayland.so
/usr/libexec/xscreensaver/kestro
/usr/share/applications/screensavers/kestro.desktop
/usr/share/doc/kestro/README.Debian
/usr/share/doc/kestro/README.md.gz
/usr/share/doc/kestro/changelog.Debian.gz
/usr/share/doc/kestro/changelog.gz
/usr/share/doc/kestro/copyright
/usr/share/lintian/overrides/kestro
/usr/share/man/man1/kestro-xscreensaver.1.gz
/usr/share/man/man6/kestro.6.gz
/usr/share/xscreensaver/config/kestro.xml"
contents=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { s = $6; for (i = 7; i <= NF; i++) s = s " " $i; sub(/^\./, "", s); print s }' | sort)
[ "$contents" = "$expected" ] || fail "the package holds:
$contents
and should hold:
$expected"
[ "$(dpkg-deb -f "$deb" Section)" = x11 ] || fail "the section is not x11"
# The modules' libraries, which kestro loads only with them.
for library in libfltk1.3 libwayland-client0 libxkbcommon0; do
    [[ $(dpkg-deb -f "$deb" Depends) == *$library* ]] || fail "Depends lacks $library: $(dpkg-deb -f "$deb" Depends)"
done
[[ $(dpkg-deb -f "$deb" Recommends) == *xscreensaver* ]] || fail "xscreensaver is not recommended"

note "install"
purge() { dpkg --purge kestro >/dev/null 2>&1 || true; }
purge   # left by an earlier run
trap purge EXIT
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "$deb" >/dev/null
while read -r path _; do
    [ -e "$path" ] || fail "$path is not installed"
done <<<"$expected"
[ "$(man -w kestro)" = /usr/share/man/man6/kestro.6.gz ] || fail "man does not find kestro(6)"

note "the Linux end-to-end tests on the installed /usr/bin/kestro"
KESTRO_BIN=/usr/bin/kestro ctest --test-dir "$build" -L e2e -LE xscreensaver -j 4 --output-on-failure ||
    fail "the installed kestro fails the end-to-end tests"

desktop-file-validate /usr/share/applications/screensavers/kestro.desktop || fail "the desktop entry is not valid"

note "the installed hack in another client's window, under the daemon that finds it by name after kestro-xscreensaver add, and under MATE's saver and xsecurelock"
for name in foreign_window daemon settings list_daemon list_settings mate xsecurelock; do
    KESTRO=/usr/bin/kestro KESTRO_HACK=/usr/libexec/xscreensaver/kestro KESTRO_INSTALLED=1 \
        KESTRO_XSCREENSAVER=/usr/bin/kestro-xscreensaver \
        X_PROBE=$build/tests/e2e_xscreensaver/xscreensaver_probe bash "$here/../e2e_xscreensaver/${name}_test.sh" ||
        fail "the installed hack fails xscreensaver_$name"
done

note "purge"
mapfile -t owned < <(dpkg -L kestro)
dpkg --purge kestro >/dev/null
for path in "${owned[@]}"; do
    [ "$path" = /. ] && continue
    if [ -d "$path" ] && [ ! -L "$path" ]; then
        # A folder may stay only where another package has it too.
        dpkg -S "$path" >/dev/null 2>&1 || fail "folder left behind: $path"
    elif [ -e "$path" ] || [ -L "$path" ]; then
        fail "left behind: $path"
    fi
done
echo "PASS"
