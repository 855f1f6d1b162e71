#!/usr/bin/env bash
# The kit as someone outside this tree gets it: install the build into a
# fresh prefix, build the README's example program against that copy and run
# it headless, and run the installed vgademo from a moved copy of the prefix
# (so that nothing in it depends on where it was built or first installed).
# Usage: install_test.sh BUILD_DIR SOURCE_DIR CXX_COMPILER
set -euo pipefail
build=$1 source=$2 cxx=$3
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "install test: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$tmp/prefix" >/dev/null
if grep -qiE 'gtest|cli11|benchmark' "$tmp"/prefix/lib/cmake/vgakit/*.cmake; then
    fail "the installed package refers to a test, command-line or benchmark library"
fi

# The example's files, exactly as the README shows them.
mkdir "$tmp/app"
awk -v dir="$tmp/app" '
    /^<!-- example: .* -->$/ { name = $3; next }
    name != "" && /^```/ { if (out) { close(out); out = ""; name = "" } else out = dir "/" name; next }
    out { print > out }
' "$source/README.md"
[ -f "$tmp/app/CMakeLists.txt" ] && [ -f "$tmp/app/hello.cpp" ] || fail "no example found in README.md"

generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
cmake -S "$tmp/app" -B "$tmp/app/build" "${generator[@]}" -DCMAKE_PREFIX_PATH="$tmp/prefix" \
    -DCMAKE_CXX_COMPILER="$cxx" >"$tmp/configure.log" 2>&1 || { cat "$tmp/configure.log"; fail "configure failed"; }
cmake --build "$tmp/app/build" >"$tmp/build.log" 2>&1 || { cat "$tmp/build.log"; fail "build failed"; }
# The whole command line of vgademo: headless here, with a picture and an
# animation of its own.
out=$(cd "$tmp/app/build" && ./hello --headless --png hello.png --webp hello.webp)
[ "$out" = "hello: nine circles" ] || fail "the example printed '$out'"
[ "$(head -c 4 "$tmp/app/build/hello.webp")" = RIFF ] || fail "hello.webp is not a WebP file"
help=$(cd "$tmp/app/build" && ./hello --help)
case "$help" in hello*--capture-from*) ;; *) fail "hello --help is not vgademo's command line" ;; esac
# An 8-bit indexed PNG of 320 x 200.
head -c 26 "$tmp/app/build/hello.png" | od -An -tx1 | tr -d ' \n' | grep -q '^89504e470d0a1a0a0000000d4948445200000140000000c80803' \
    || fail "hello.png is not the 320 x 200 indexed picture"

# vgademo finds the installed data files by its own location, wherever the
# prefix is.
mv "$tmp/prefix" "$tmp/moved"
(cd "$tmp" && ./moved/bin/vgademo --headless --scene pan --frames 30 --png pan.png) || fail "the installed vgademo failed"
[ -s "$tmp/pan.png" ] || fail "the installed vgademo wrote no picture"
echo "install test: passed"
