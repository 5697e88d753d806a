#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what is missing, builds kestro, and runs the saver ("kestro /s") on
# this X display; the fourth key press, click or pointer movement ends it.
# Without a display that answers, it says so and draws the preview strip of
# the saver's phases (kestro-preview) into the build folder instead.
# KESTRO_BUILD_DIR picks another build folder than build/default.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh build linux
build=${KESTRO_BUILD_DIR:-build/default}
# Without the tests, whose packages tools/test.sh installs (its preset turns them back on).
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKESTRO_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target kestro kestro-preview

if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  echo "Running kestro /s on display $DISPLAY; the fourth key press, click or pointer movement ends it."
  exec "$build/runtime/x11/kestro" /s
fi

if [ -n "${DISPLAY:-}" ]; then
  echo "The X display $DISPLAY does not answer, so the saver cannot run here."
else
  echo "There is no X display (DISPLAY is not set), so the saver cannot run here."
fi
mkdir -p "$build/preview"
"$build/tools/preview/kestro-preview" "$build/preview"
echo "Instead, the saver's phases are drawn in $build/preview/strip.png (every frame: $build/preview/frames.png)."
