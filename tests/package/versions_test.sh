#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The version lives in CMakeLists.txt alone; what repeats it by hand must agree:
# debian/changelog, which dpkg takes the package's version from (the project's
# version and a Debian revision), and CHANGELOG.md, which needs a section for it.
#   versions_test.sh VERSION SOURCE_DIR
set -euo pipefail
fail() { echo "FAIL: $*" >&2; exit 1; }
version=${1:?the project version} source=${2:?the source folder}

top=$(head -n 1 "$source/debian/changelog")
[[ $top =~ ^kestro\ \(([^\)]*)\) ]] || fail "debian/changelog does not begin with an entry for kestro: $top"
debian_version=${BASH_REMATCH[1]}
[[ $debian_version =~ ^${version//./\\.}-[1-9][0-9]*$ ]] ||
    fail "debian/changelog is at $debian_version, the project at $version: add an entry $version-1"

grep -Eq "^## \[${version//./\\.}\] - [0-9]{4}-[0-9]{2}-[0-9]{2}$" "$source/CHANGELOG.md" ||
    fail "CHANGELOG.md has no section \"## [$version] - YYYY-MM-DD\""
first=$(grep -m 1 '^## \[' "$source/CHANGELOG.md")
[[ $first == "## [$version] "* ]] || fail "CHANGELOG.md's newest section is not $version: $first"
echo "PASS"
