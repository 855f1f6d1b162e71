# Read by cpack for each package it makes. A Debian package made without
# dpkg-shlibdeps would name none of the libraries vgademo needs, and without
# file CPack cannot tell which files to ask it about: stop with what to
# install rather than make such a package.
if(CPACK_GENERATOR STREQUAL "DEB")
  find_program(VGAKIT_DPKG_SHLIBDEPS dpkg-shlibdeps)
  find_program(VGAKIT_FILE file)
  if(NOT VGAKIT_DPKG_SHLIBDEPS OR NOT VGAKIT_FILE)
    message(FATAL_ERROR "The Debian package needs dpkg-shlibdeps and file: sudo apt-get install dpkg-dev file")
  endif()
endif()
