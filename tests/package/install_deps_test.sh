#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# tools/install-deps.sh for a user who is not root: apt-get runs through sudo
# with DEBIAN_FRONTEND still set, although sudo clears the caller's environment,
# and what apt-get prints reaches the user. The user, sudo and apt-get are
# stand-ins on PATH (installing a package is not for a test); the stand-in sudo
# keeps only PATH, as sudo's env_reset does.
#   install_deps_test.sh SOURCE_DIR
set -euo pipefail
fail() { echo "FAIL: $*" >&2; exit 1; }
source_dir=${1:?the source folder}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/tools" "$work/bin"
cp "$source_dir/tools/install-deps.sh" "$work/tools/"
printf '[probe]\nkestro-test-package-that-is-not-there\n' >"$work/tools/packages.txt"
cat >"$work/bin/id" <<'STUB'
#!/bin/sh
[ "$1" = -u ] && { echo 1000; exit 0; }
exec /usr/bin/id "$@"
STUB
cat >"$work/bin/sudo" <<'STUB'
#!/bin/sh
exec env -i PATH="$PATH" "$@"
STUB
cat >"$work/bin/apt-get" <<STUB
#!/bin/sh
echo "\$* with DEBIAN_FRONTEND=\${DEBIAN_FRONTEND:-unset}" >>"$work/apt.log"
echo "apt-get says: \$1"
STUB
chmod +x "$work/bin/"*

out=$(PATH="$work/bin:$PATH" bash "$work/tools/install-deps.sh" probe)
grep -q "install .*kestro-test-package-that-is-not-there with DEBIAN_FRONTEND=noninteractive" "$work/apt.log" ||
    fail "apt-get install did not run non-interactively: $(cat "$work/apt.log")"
grep -q "update.* with DEBIAN_FRONTEND=noninteractive" "$work/apt.log" || fail "apt-get update: $(cat "$work/apt.log")"
[[ $out == *"apt-get says: install"* ]] || fail "apt-get's output was hidden: $out"
echo "install-deps runs apt-get through sudo non-interactively, its output shown"
