#!/usr/bin/env bash
# Builds both products and runs every test: unit tests (also under the
# sanitizers), the Linux end-to-end tests under Xvfb, the Windows ones under Wine,
# the web page's in headless Chromium.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
jobs=$(nproc)

cmake --preset sanitize >/dev/null
cmake --build --preset sanitize -j "$jobs"
ctest --preset sanitize -j "$jobs"

# Kestro.scr first: configuring the default preset registers the Wine tests for it.
cmake --preset windows >/dev/null
cmake --build --preset windows -j "$jobs"

# The web page too, for its browser tests.
cmake --preset web >/dev/null
cmake --build --preset web -j "$jobs"

cmake --preset default >/dev/null
cmake --build --preset default -j "$jobs"
ctest --preset default -j "$jobs"
