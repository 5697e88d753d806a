#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Copies this tree's source files into DEST_DIR: what git tracks and the new
# files it does not ignore (no build folders), the files a release is built from.
#   tools/source_copy.sh DEST_DIR
set -euo pipefail
dest=$(realpath -m "${1:?usage: tools/source_copy.sh DEST_DIR}")
cd "$(dirname "$0")/.."
mkdir -p "$dest"
git ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' f; do [ -e "$f" ] && printf '%s\0' "$f"; done |
    tar --null -T - -cf - | tar -x -C "$dest"
