#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Writes kestro-web-VERSION.zip into DIST_DIR: the web page (the files of the web
# build's site/ folder: the page, its modules, kestro.wasm) in one folder, ready
# to serve as static files. VERSION is the project's version in CMakeLists.txt.
set -euo pipefail
dist=$(realpath -m "${1:?usage: tools/release/web.sh DIST_DIR}")
cd "$(dirname "$0")/../.."
tools/install-deps.sh build web
version=$(sed -n 's/^project(Kestro VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
[ -n "$version" ] || { echo "web.sh: no project version in CMakeLists.txt" >&2; exit 1; }

cmake --preset web >/dev/null
cmake --build --preset web -j "$(nproc)" >/dev/null

name=kestro-web-$version
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
mkdir "$stage/$name"
cp build/web/site/* "$stage/$name/"
mkdir -p "$dist"
# Entries at the release's time, in a fixed order, with fixed modes: the same page, the same zip.
epoch=${SOURCE_DATE_EPOCH:-$(cmake -P cmake/source_date_epoch.cmake)}
python3 tools/reproducible_zip.py --time "$epoch" "$dist/$name.zip" "$stage" "$name"
echo "$dist/$name.zip"
