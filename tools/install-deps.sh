#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian packages that the named purposes need (sections of
# tools/packages.txt, such as "build linux") and that are missing, as root or
# through sudo. Quiet when everything is there already.
#   tools/install-deps.sh PURPOSE...
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
list=$here/packages.txt
[ $# -gt 0 ] || { echo "usage: $0 PURPOSE...  (purposes: $(sed -n 's/^\[\([a-z0-9-]*\)\].*/\1/p' "$list" | xargs))" >&2; exit 2; }

wanted=()
for purpose in "$@"; do
  grep -q "^\[$purpose\]" "$list" || { echo "$0: no purpose [$purpose] in $list" >&2; exit 2; }
  # The package lines between "[purpose]" and the next "[...]" line, comments and blanks dropped.
  mapfile -t -O "${#wanted[@]}" wanted < <(
    awk -v want="[$purpose]" '/^\[/ { inside = ($1 == want); next } inside' "$list" |
      sed -e 's/#.*//' -e 's/[[:space:]]//g' -e '/^$/d')
done

# Names that installed packages provide count as there (another nodejs build
# may bring its own npm, and Debian's npm would conflict with it).
provided=" $(dpkg-query -W -f='${db:Status-Abbrev}|${Provides}\n' 2>/dev/null | sed -n 's/^ii *|//p' |
             tr ',' '\n' | sed 's/(.*)//; s/ //g' | tr '\n' ' ') "
missing=()
for p in $(printf '%s\n' "${wanted[@]}" | sort -u); do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" ||
    [[ "$provided" == *" $p "* ]] || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  as_root=()
  [ "$(id -u)" -eq 0 ] || as_root=(sudo)
  echo "Installing: ${missing[*]}"
  # The variable goes on env's command line: sudo clears the caller's
  # environment, and apt would then ask its questions on a terminal. Its output
  # stays visible, so anything that still waits for an answer shows.
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The web page's browser tests: puppeteer-core as tests/e2e_web/package-lock.json pins it.
web_tests="$here/../tests/e2e_web"
if [[ " $* " == *" web "* ]] && [ ! "$web_tests/node_modules/.package-lock.json" -nt "$web_tests/package-lock.json" ]; then
  (cd "$web_tests" && npm ci --no-audit --no-fund --loglevel=error)
fi
