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
# apt and dpkg run one at a time: while another run holds the package
# database's locks (an unattended upgrade, another build's install), this one
# says so and waits for them, at most lock_wait seconds. DPkg::Lock::Timeout
# makes apt itself wait for dpkg's lock; apt-get update's lock of the package
# lists has no such option, so the wait before each call takes that one in.
lock_wait=1800
apt_locks=" /var/lib/dpkg/lock-frontend /var/lib/dpkg/lock /var/lib/apt/lists/lock /var/cache/apt/archives/lock "
lock_holder() { lslocks -n -o PID,PATH 2>/dev/null | awk -v locks="$apt_locks" 'index(locks, " " $2 " ") { print $1; exit }'; }
wait_for_apt() {
  local holder waited=0
  holder=$(lock_holder)
  [ -n "$holder" ] || return 0
  echo "Waiting for another apt or dpkg to finish (process $holder, $(ps -o comm= -p "$holder" 2>/dev/null || echo gone)):" \
       "at most $((lock_wait / 60)) minutes"
  while [ -n "$(lock_holder)" ]; do
    [ "$waited" -lt "$lock_wait" ] || { echo "$0: apt or dpkg still holds the package database" >&2; exit 1; }
    sleep 1   # nothing to wait on: the lock is another program's fcntl lock
    waited=$((waited + 1))
  done
}

if [ ${#missing[@]} -gt 0 ]; then
  as_root=()
  [ "$(id -u)" -eq 0 ] || as_root=(sudo)
  echo "Installing: ${missing[*]}"
  # The variable goes on env's command line: sudo clears the caller's
  # environment, and apt would then ask its questions on a terminal. Its output
  # stays visible, so anything that still waits for an answer shows.
  apt=("${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get)
  wait_for_apt
  "${apt[@]}" update -qq -o DPkg::Lock::Timeout="$lock_wait"
  wait_for_apt
  "${apt[@]}" install -y -qq -o DPkg::Lock::Timeout="$lock_wait" --no-install-recommends "${missing[@]}"
fi

# The web page's browser tests: puppeteer-core as tests/e2e_web/package-lock.json pins it.
web_tests="$here/../tests/e2e_web"
if [[ " $* " == *" web-test "* ]] && [ ! "$web_tests/node_modules/.package-lock.json" -nt "$web_tests/package-lock.json" ]; then
  (cd "$web_tests" && npm ci --no-audit --no-fund --loglevel=error)
fi
