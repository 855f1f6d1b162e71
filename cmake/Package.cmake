# The Debian package: `cpack -G DEB` in the build tree makes
# vgakit_<version>_<arch>.deb of what `cmake --install` installs (vgademo,
# vgaassets, the demo's data files, the libraries, their headers and the
# CMake package), under /usr. The programs find their data files from their
# own location, so the package works wherever it is unpacked.
set(VGAKIT_DEB_MAINTAINER "vgakit maintainers <maintainers@vgakit.invalid>" CACHE STRING
  "The Maintainer field of the Debian package (cpack -G DEB)")

set(CPACK_PACKAGE_NAME vgakit)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${VGAKIT_DEB_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "DOS VGA demonstration and planar 256-colour graphics kit on an emulated PC")
# The long description as the control file shows it: lines under 80
# columns, an empty line between paragraphs.
set(CPACK_PACKAGE_DESCRIPTION [=[
A real-mode DOS VGA demonstration (a tile-map scroller, picture pans,
palette fades, a mosaic zoom, a line-scroll wave, a horizontal scroller)
and the planar 256-colour graphics kit under it, running on a software
model of the PC and its VGA adapter: planes, latches, registers, DAC and
scan-out, keyboard, BIOS and a virtual clock.

vgademo runs the scenes in a window or headless and records them as GIF,
WebP and PNG with scripted keys; vgaassets makes the demo's data files and
converts pictures. The static libraries, their headers and a CMake
package (find_package(vgakit)) let programs of one's own run on the same
machine.]=])
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# What vgademo and vgaassets link, as dpkg-shlibdeps finds it (dpkg-dev).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Building against the CMake package: a compiler, CMake, and for
# vgakit::host the development files of the libraries the host links.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
  "cmake, g++ | clang, pkg-config, libsdl2-dev, libpng-dev, libgif-dev, libwebp-dev, zlib1g-dev")
# A source package (package_source) holds the sources, not the build
# trees beside them.
set(CPACK_SOURCE_IGNORE_FILES "/\\.git/" "/build[^/]*/" "/out/")
# Checked when cpack runs (cmake/PackageChecks.cmake): without
# dpkg-shlibdeps CPack would make the package with no dependencies at all.
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/PackageChecks.cmake)
include(CPack)
