#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The layout's rules on includes, read from the sources: the program logic
# (startup/, saver/, config/) includes the standard library, runtime/runtime.h
# and runtime/script.h only; runtime/common includes no binding; and no
# binding (a folder of runtime/ other than common/) includes another. The
# Linux program's entry (runtime/linux), which picks X11 or Wayland at start,
# is no binding: it may include those two, and nothing includes it. Nor is
# runtime/posix, what the Linux programs share that is no display server's:
# it includes common code only, and only X11, Wayland and the entry include it.
# Prints every include that breaks a rule, and fails if there is one.
# Usage: layout_includes_test.sh SOURCE_DIR
set -u
cd "$1" || exit 1
broken=0
say() { echo "FAIL: $1 includes $2: $3"; broken=1; }

# Every quoted include of the C++ sources under a folder, as "file include" lines.
includes() {
    grep -rHo --include='*.h' --include='*.cpp' '^#include "[^"]*"' "$@" 2>/dev/null |
        sed 's/:#include "\(.*\)"$/ \1/'
}

while read -r file header; do
    case $header in
        runtime/runtime.h | runtime/script.h | startup/* | saver/* | config/*) ;;
        *) say "$file" "$header" "the program logic sees the contract and itself only" ;;
    esac
done < <(includes startup saver config)

while read -r file header; do
    case $header in
        runtime/runtime.h | runtime/script.h | runtime/common/*) ;;
        runtime/*) say "$file" "$header" "common code depends on no binding" ;;
    esac
done < <(includes runtime/common)

while read -r file header; do
    case $header in
        runtime/runtime.h | runtime/common/* | runtime/linux/* | runtime/posix/* | runtime/x11/* | runtime/wayland/*) ;;
        runtime/*) say "$file" "$header" "the Linux entry picks X11 or Wayland, nothing else" ;;
    esac
done < <(includes runtime/linux)

while read -r file header; do
    case $header in
        runtime/runtime.h | runtime/common/* | runtime/posix/*) ;;
        runtime/*) say "$file" "$header" "the POSIX pieces depend on no binding" ;;
    esac
done < <(includes runtime/posix)

for binding in runtime/*/; do
    binding=${binding%/}
    case $binding in runtime/common | runtime/linux | runtime/posix) continue ;; esac
    # The Linux bindings may use the POSIX pieces; no other binding runs on them.
    shared=runtime/common
    case $binding in runtime/x11 | runtime/wayland) shared=runtime/posix ;; esac
    while read -r file header; do
        case $header in
            runtime/runtime.h | runtime/script.h | runtime/common/* | "$shared"/* | "$binding"/*) ;;
            runtime/*) say "$file" "$header" "no binding includes another" ;;
        esac
    done < <(includes "$binding")
done

[ "$broken" -eq 0 ] && echo PASS
exit "$broken"
