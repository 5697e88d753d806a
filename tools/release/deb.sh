#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Debian package, kestro_<version>-<revision>_<arch>.deb, made the way
# Debian's packagers make one: dpkg-buildpackage on debian/, in a scratch copy
# of the source files here (what git tracks, and new files it does not ignore;
# no build folders), checked with lintian, written into DIST_DIR.
#   tools/release/deb.sh DIST_DIR
set -euo pipefail
dist=$(mkdir -p "${1:?the folder to write the package into}" && cd "$1" && pwd)
cd "$(dirname "$0")/../.."
tools/install-deps.sh build linux package

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tools/source_copy.sh "$work/kestro"

# dpkg-buildpackage writes the package beside the source folder, into $work. Its files' times
# are the release's (dpkg otherwise takes debian/changelog's).
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(cmake -P cmake/source_date_epoch.cmake)}
(cd "$work/kestro" && DEB_BUILD_OPTIONS="nocheck parallel=$(nproc)" dpkg-buildpackage -us -uc -b >"$work/build.log" 2>&1) ||
    { tail -n 40 "$work/build.log" >&2; echo "dpkg-buildpackage failed" >&2; exit 1; }
deb=$(find "$work" -maxdepth 1 -name 'kestro_*.deb')
[ -n "$deb" ] || { echo "dpkg-buildpackage made no kestro_*.deb" >&2; exit 1; }

# lintian keeps a cache file (mldbm-elf-*) in $TMPDIR and leaves it: in the scratch folder.
TMPDIR="$work" lintian --fail-on error,warning "$deb"
cp "$deb" "$dist/"
echo "$dist/$(basename "$deb")"
