#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The release: every artefact, and a SHA256SUMS file over them, in DIST_DIR (dist/ by default).
# Each tools/release/<name>.sh DIST_DIR makes one kind of artefact (deb.sh the
# Debian package) and installs what it needs through tools/install-deps.sh;
# a new kind of artefact is one more script there. Run it from a clean clone.
# Every time an artefact stores is SOURCE_DATE_EPOCH, the date of CHANGELOG.md's newest
# section, so that one commit builds the same bytes in any folder at any time.
#   tools/release.sh [DIST_DIR]
set -euo pipefail
dist=$(realpath -m "${1:-dist}")
cd "$(dirname "$0")/.."
SOURCE_DATE_EPOCH=$(cmake -P cmake/source_date_epoch.cmake)
export SOURCE_DATE_EPOCH
rm -rf "$dist"
mkdir -p "$dist"

for step in tools/release/*.sh; do
  echo "== $step"
  bash "$step" "$dist"
done

(cd "$dist" && find . -maxdepth 1 -type f ! -name SHA256SUMS -printf '%P\n' | LC_ALL=C sort |
   xargs -r -d '\n' sha256sum -- >SHA256SUMS)
(cd "$dist" && sha256sum --check --quiet SHA256SUMS)
echo "== $dist (SOURCE_DATE_EPOCH=$SOURCE_DATE_EPOCH): name, size in bytes, SHA-256"
(cd "$dist" && while read -r sum name; do printf '%s  %s  %s\n' "$name" "$(stat -c %s -- "$name")" "$sum"; done <SHA256SUMS)
