#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# One commit, the same release: tools/release.sh runs in a copy of this tree in
# another folder, and then here (reusing this tree's builds) once the clock has
# moved a minute past the first run's start; the two SHA256SUMS must be the
# same. For an artefact that differs it says which, and where (diffoscope if it
# is installed, otherwise the first differing bytes).
#   tests/release/reproducible_test.sh OUT_DIR
# leaves both releases in OUT_DIR/there and OUT_DIR/here (its package is the one
# tools/test.sh installs and tests next).
set -euo pipefail
out=$(realpath -m "${1:?usage: reproducible_test.sh OUT_DIR}")
cd "$(dirname "$0")/../.."
rm -rf "$out"

# The copy: the files tools/release/deb.sh takes, in a git index of its own (deb.sh asks git
# for the file list).
tools/source_copy.sh "$out/copy"
git -C "$out/copy" init -q && git -C "$out/copy" add -A

release() {   # release NAME SOURCE_DIR: tools/release.sh there, into $out/NAME
  echo "== release in $2 at $(date -u +%T)"
  "$2/tools/release.sh" "$out/$1" >"$out/$1.log" 2>&1 ||
      { tail -n 40 "$out/$1.log" >&2; echo "tools/release.sh failed in $2" >&2; exit 1; }
}

start=$(date +%s)
release there "$out/copy"
# A minute at least between the two, so that a time stamp shows; the first usually takes longer.
while [ "$(date +%s)" -lt $((start + 60)) ]; do sleep 1; done
release here "$PWD"

if cmp -s "$out/there/SHA256SUMS" "$out/here/SHA256SUMS"; then
  echo "== reproducible: the same $(wc -l <"$out/here/SHA256SUMS") artefacts, byte for byte"
  cat "$out/here/SHA256SUMS"
  exit 0
fi
echo "== NOT reproducible: the two releases differ" >&2
diff "$out/there/SHA256SUMS" "$out/here/SHA256SUMS" >&2 || true
for name in $( (cut -d' ' -f3 "$out/there/SHA256SUMS"; cut -d' ' -f3 "$out/here/SHA256SUMS") | sort -u); do
  a=$out/there/$name b=$out/here/$name
  if [ ! -f "$a" ] || [ ! -f "$b" ]; then echo "-- $name: made by one release only" >&2; continue; fi
  cmp -s "$a" "$b" && continue
  echo "-- $name differs (the first lines of where):" >&2
  if command -v diffoscope >/dev/null; then
    { diffoscope --text - "$a" "$b" 2>&1 || true; } | head -n 150 >&2
  else
    { cmp -l "$a" "$b" || true; } | head -n 20 >&2
  fi
done
exit 1
