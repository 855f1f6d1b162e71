#!/usr/bin/env bash
# The README's example program, exactly as the README shows it (the files
# between its "<!-- example: NAME -->" markers), built in WORK against the
# vgakit installed under PREFIX and run there with vgademo's command line,
# headless: it must print its line and write its picture and its animation,
# and its --help must be vgademo's. Shared by the install test and the
# package test.
# Usage: readme_example.sh PREFIX SOURCE_DIR CXX_COMPILER WORK
set -euo pipefail
prefix=$1 source=$2 cxx=$3 work=$4
fail() { echo "README example: $*" >&2; exit 1; }

mkdir -p "$work/app"
awk -v dir="$work/app" '
    /^<!-- example: .* -->$/ { name = $3; next }
    name != "" && /^```/ { if (out) { close(out); out = ""; name = "" } else out = dir "/" name; next }
    out { print > out }
' "$source/README.md"
[ -f "$work/app/CMakeLists.txt" ] && [ -f "$work/app/hello.cpp" ] || fail "no example found in README.md"

generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
cmake -S "$work/app" -B "$work/app/build" "${generator[@]}" -DCMAKE_PREFIX_PATH="$prefix" \
    -DCMAKE_CXX_COMPILER="$cxx" >"$work/configure.log" 2>&1 || { cat "$work/configure.log"; fail "configure failed"; }
cmake --build "$work/app/build" >"$work/build.log" 2>&1 || { cat "$work/build.log"; fail "build failed"; }
out=$(cd "$work/app/build" && ./hello --headless --png hello.png --webp hello.webp)
[ "$out" = "hello: nine circles" ] || fail "the example printed '$out'"
[ "$(head -c 4 "$work/app/build/hello.webp")" = RIFF ] || fail "hello.webp is not a WebP file"
help=$(cd "$work/app/build" && ./hello --help)
case "$help" in hello*--capture-from*) ;; *) fail "hello --help is not vgademo's command line" ;; esac
# An 8-bit indexed PNG of 320 x 200.
head -c 26 "$work/app/build/hello.png" | od -An -tx1 | tr -d ' \n' | grep -q '^89504e470d0a1a0a0000000d4948445200000140000000c80803' \
    || fail "hello.png is not the 320 x 200 indexed picture"
