#!/usr/bin/env bash
# The kit as someone outside this tree gets it: install the build into a
# fresh prefix, build the README's example program and the example programs
# of examples/ against that copy and run them headless, and run the
# installed vgademo from a moved copy of the prefix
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

bash "$source/tests/install/readme_example.sh" "$tmp/prefix" "$source" "$cxx" "$tmp/example"

generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
cmake -S "$source/examples" -B "$tmp/examples" "${generator[@]}" -DCMAKE_PREFIX_PATH="$tmp/prefix" \
    -DCMAKE_CXX_COMPILER="$cxx" >"$tmp/examples.log" 2>&1 && cmake --build "$tmp/examples" >>"$tmp/examples.log" 2>&1 \
    || { cat "$tmp/examples.log"; fail "the examples do not build against the installed package"; }
for example in flipbar copper spritemap modes; do
    (cd "$tmp" && "$tmp/examples/$example" --headless --frames 30 --png "$example.png" >/dev/null) \
        || fail "the example $example failed"
done

# vgademo finds the installed data files by its own location, wherever the
# prefix is.
mv "$tmp/prefix" "$tmp/moved"
(cd "$tmp" && ./moved/bin/vgademo --headless --scene pan --frames 30 --png pan.png) || fail "the installed vgademo failed"
[ -s "$tmp/pan.png" ] || fail "the installed vgademo wrote no picture"
echo "install test: passed"
