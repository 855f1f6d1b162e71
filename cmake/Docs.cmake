# The reference: an HTML page for every routine of the run-time layer, the
# kit, the scenes and the host's three headers for programs of one's own, made
# by Doxygen from the headers' /// comments (cmake --build build --target
# docs; build/docs/html/index.html). The target exists only where Doxygen is
# found; the test docs.reference runs the same configuration with warnings as
# errors, so that a routine added without its comment fails ./test.
find_package(Doxygen QUIET)
if(NOT DOXYGEN_FOUND)
  message(STATUS "Doxygen not found: no docs target (the reference)")
  return()
endif()

# The kit's three private headers (the column walk, the shape list, the
# circle walk) are not part of what a program of its own calls.
file(GLOB VGAKIT_REFERENCE_HEADERS CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/src/dos/*.h ${CMAKE_SOURCE_DIR}/src/core/*.h ${CMAKE_SOURCE_DIR}/src/planar/*.h
  ${CMAKE_SOURCE_DIR}/src/image/*.h ${CMAKE_SOURCE_DIR}/src/scenes/*.h)
list(FILTER VGAKIT_REFERENCE_HEADERS EXCLUDE REGEX "/planar/(colwalk|pageruns|primwalk)\\.h$")
list(APPEND VGAKIT_REFERENCE_HEADERS ${CMAKE_SOURCE_DIR}/src/host/program.h ${CMAKE_SOURCE_DIR}/src/host/run.h
  ${CMAKE_SOURCE_DIR}/src/host/scene_registry.h)
set(VGAKIT_REFERENCE_MAINPAGE ${CMAKE_SOURCE_DIR}/docs/reference.md)

set(DOXYGEN_PROJECT_BRIEF "The planar 256-colour VGA kit, its run-time layer and its host")
set(DOXYGEN_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/docs)
set(DOXYGEN_USE_MDFILE_AS_MAINPAGE ${VGAKIT_REFERENCE_MAINPAGE})
# Files named as they are included: "planar/prim.h".
set(DOXYGEN_STRIP_FROM_PATH ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/docs)
set(DOXYGEN_STRIP_FROM_INC_PATH ${CMAKE_SOURCE_DIR}/src)
set(DOXYGEN_FULL_PATH_NAMES YES)
# The first sentence of a comment is the routine's line in the lists.
set(DOXYGEN_JAVADOC_AUTOBRIEF YES)
# A header's declarations in the order it gives them, which groups them.
set(DOXYGEN_SORT_MEMBER_DOCS NO)
set(DOXYGEN_DISTRIBUTE_GROUP_DOC YES)
set(DOXYGEN_EXTRACT_ALL NO)
set(DOXYGEN_EXTRACT_STATIC YES)
set(DOXYGEN_EXCLUDE_SYMBOLS "dos::detail")
set(DOXYGEN_WARN_IF_UNDOCUMENTED YES)
set(DOXYGEN_WARN_IF_DOC_ERROR YES)
set(DOXYGEN_WARN_NO_PARAMDOC NO)
set(DOXYGEN_WARN_FORMAT "$file:$line: $text")
set(DOXYGEN_QUIET YES)
set(DOXYGEN_GENERATE_LATEX NO)
set(DOXYGEN_GENERATE_TREEVIEW YES)
set(DOXYGEN_HAVE_DOT NO)
set(DOXYGEN_MACRO_EXPANSION YES)
set(DOXYGEN_PREDEFINED "__attribute__(x)=")
doxygen_add_docs(docs ${VGAKIT_REFERENCE_MAINPAGE} ${VGAKIT_REFERENCE_HEADERS}
  COMMENT "Making the reference in ${CMAKE_BINARY_DIR}/docs/html")
set(VGAKIT_DOXYFILE ${CMAKE_CURRENT_BINARY_DIR}/Doxyfile.docs)
