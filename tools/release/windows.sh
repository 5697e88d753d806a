#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Writes Kestro's Windows downloads into DIST_DIR: the installer
# (Kestro-<version>-setup.exe) and the zip (Kestro-<version>-windows.zip).
# Builds the windows preset first; the version is the CMake project's.
# usage: tools/release/windows.sh DIST_DIR
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: $0 DIST_DIR" >&2; exit 2; }
mkdir -p "$1"
dist=$(cd "$1" && pwd)
cd "$(dirname "$0")/../.."
tools/install-deps.sh build windows   # the purposes this step needs

[ -f build/windows/CMakeCache.txt ] || cmake --preset windows >/dev/null
cmake --build --preset windows -j "$(nproc)" >/dev/null
# The build lists what it made for this version, one path a line.
while IFS= read -r file; do
  cp "$file" "$dist/"
  echo "$dist/$(basename "$file")"
done < build/windows/windows-downloads.txt
