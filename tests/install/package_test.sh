#!/usr/bin/env bash
# The Debian package as a user gets it: cpack -G DEB from the build, its
# control fields, then unpacked with dpkg-deb -x into a temporary root (never
# installed into the system): its vgademo runs headless from there, finding
# its data files by its own location, and the README's example builds
# against the unpacked tree. Exits 77 (skipped) without dpkg-deb,
# dpkg-shlibdeps (dpkg-dev) or file, which the package needs.
# Usage: package_test.sh BUILD_DIR SOURCE_DIR CXX_COMPILER VERSION [CPACK]
set -euo pipefail
build=$1 source=$2 cxx=$3 version=$4 cpack=${5:-cpack}
for tool in dpkg-deb dpkg-shlibdeps file; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool missing (dpkg-dev, file)"; exit 77; }
done
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "package test: $*" >&2; exit 1; }

(cd "$tmp" && "$cpack" -G DEB -B "$tmp/out" --config "$build/CPackConfig.cmake") >"$tmp/cpack.log" 2>&1 ||
    { cat "$tmp/cpack.log"; fail "cpack -G DEB failed"; }
arch=$(dpkg --print-architecture)
deb="$tmp/out/vgakit_${version}_${arch}.deb"
[ -f "$deb" ] || { ls "$tmp/out"; fail "no vgakit_${version}_${arch}.deb"; }

# The control fields: named and versioned as the project, a maintainer, and
# dependencies computed from what the programs link.
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = vgakit ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)'"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
[ -n "$(field Section)" ] || fail "no Section"
[ "$(field Description | wc -l)" -gt 1 ] || fail "no long Description"
depends=$(field Depends)
for lib in libsdl2 libpng libgif libwebp libstdc++; do
    [[ $depends == *"$lib"* ]] || fail "Depends ($depends) does not name $lib"
done

dpkg-deb -x "$deb" "$tmp/root"
usr="$tmp/root/usr"
for f in bin/vgademo bin/vgaassets share/vgakit/space.pal lib/libvgakit_kit.a lib/libvgakit_host.a \
    include/vgakit/kit/planar/prim.h include/vgakit/runtime/dos/dos.h include/vgakit/host/host/run.h \
    lib/cmake/vgakit/vgakitConfig.cmake; do
    [ -e "$usr/$f" ] || fail "the package has no /usr/$f"
done
# Nothing in the CMake package points back at the build or the sources.
if grep -rlF -e "$build" -e "$source" "$usr/lib/cmake"; then
    fail "the CMake package names the build or source tree"
fi

# vgademo from the unpacked tree, started from elsewhere: the data files
# beside it, by its own location.
(cd "$tmp" && "$usr/bin/vgademo" --headless --scene pan --frames 30 --png pan.png) ||
    fail "the packaged vgademo failed"
[ -s "$tmp/pan.png" ] || fail "the packaged vgademo wrote no picture"

bash "$source/tests/install/readme_example.sh" "$usr" "$source" "$cxx" "$tmp/example"
echo "package test: passed"
