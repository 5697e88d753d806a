#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The release: every artefact, and a SHA256SUMS file over them, in dist/.
# Each tools/release/<name>.sh DIST_DIR makes one kind of artefact (deb.sh the
# Debian package) and installs what it needs through tools/install-deps.sh;
# a new kind of artefact is one more script there. Run it from a clean clone.
set -euo pipefail
cd "$(dirname "$0")/.."
dist=$PWD/dist
rm -rf "$dist"
mkdir -p "$dist"

for step in tools/release/*.sh; do
  echo "== $step"
  bash "$step" "$dist"
done

(cd "$dist" && find . -maxdepth 1 -type f ! -name SHA256SUMS -printf '%P\n' | LC_ALL=C sort |
   xargs -r -d '\n' sha256sum -- >SHA256SUMS)
echo "== $dist"
(cd "$dist" && ls -l && sha256sum --check --quiet SHA256SUMS)
