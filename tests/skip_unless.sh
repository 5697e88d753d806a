#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a test only when what it needs is there. Otherwise it says what is
# missing and exits 77, which CTest reports as a skipped test (the suites set
# SKIP_RETURN_CODE 77), so a missing tool shows as skipped, never as absent.
#   skip_unless.sh [file=PATH | program=NAME]... -- COMMAND [ARG]...
set -euo pipefail
missing=()
while [ $# -gt 0 ] && [ "$1" != -- ]; do
  case $1 in
    file=*) [ -e "${1#file=}" ] || missing+=("${1#file=}") ;;
    program=*) command -v "${1#program=}" >/dev/null || missing+=("the program ${1#program=}") ;;
    *) echo "skip_unless.sh: what is $1?" >&2; exit 2 ;;
  esac
  shift
done
[ "${1:-}" = -- ] || { echo "usage: skip_unless.sh [file=PATH | program=NAME]... -- COMMAND..." >&2; exit 2; }
shift
if [ ${#missing[@]} -gt 0 ]; then
  printf 'skipped, missing: %s\n' "${missing[@]}"
  exit 77
fi
exec "$@"
