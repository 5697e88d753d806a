#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds both products and runs every test: unit tests (also under the
# sanitizers), a Release build with g++ and a build with clang++, the Linux
# end-to-end tests under Xvfb, the Windows ones under Wine, the web page's in
# headless Chromium, the release built twice to the same bytes, and the Debian
# package, built, installed and run.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh build linux test windows xscreensaver package web web-test
jobs=$(nproc)

cmake --preset sanitize >/dev/null
cmake --build --preset sanitize -j "$jobs"
ctest --preset sanitize -j "$jobs"

# Kestro.scr first: configuring the default preset registers the Wine tests for it.
cmake --preset windows >/dev/null
cmake --build --preset windows -j "$jobs"

# Another build type and another compiler, warnings as errors: kestro and kestro-sim, no tests.
for preset in release clang; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
done

# The web page too, for its browser tests.
cmake --preset web >/dev/null
cmake --build --preset web -j "$jobs"

cmake --preset default >/dev/null
cmake --build --preset default -j "$jobs"

# The release, twice: in a copy of this tree in another folder, then here a minute later at
# least, reusing the builds above; every artefact must come out the same. Then its Debian
# package, installed and run with the default build's tests.
release_dir=$(mktemp -d)
trap 'rm -rf "$release_dir"' EXIT   # however a step ends
tests/release/reproducible_test.sh "$release_dir"
tests/package/deb_test.sh "$release_dir"/here/kestro_*.deb build/default

ctest --preset default -j "$jobs"
