# `make package`: a Debian package of the program with its manual page, its
# copyright file and its changelog, as lintian expects them. Included from the
# top-level CMakeLists.txt after the program's own install rules.

set(CLASSNO_MAINTAINER "classno authors <classno@example.org>"
  CACHE STRING "Maintainer field of the Debian package")

# Debian compresses manual pages and changelogs with gzip -9n: the most
# compression, and no file name or time stamp, so the bytes are reproducible.
find_program(CLASSNO_GZIP gzip)
function(classno_gzip source output)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CLASSNO_GZIP} -9n -c ${source} > ${output}
    DEPENDS ${source}
    COMMENT "Compressing ${source}")
endfunction()

# The changelog as the package carries it: the newest entry signed by the
# maintainer of the control field, so that the two name the same person.
file(READ ${PROJECT_SOURCE_DIR}/packaging/changelog classno_changelog)
string(FIND "${classno_changelog}" "\n -- " classno_trailer)
string(SUBSTRING "${classno_changelog}" 0 ${classno_trailer} classno_newest_items)
string(SUBSTRING "${classno_changelog}" ${classno_trailer} -1 classno_changelog)
string(REGEX REPLACE "^\n -- [^\n]*>  " "\n -- ${CLASSNO_MAINTAINER}  " classno_changelog "${classno_changelog}")
file(WRITE ${PROJECT_BINARY_DIR}/changelog.new "${classno_newest_items}${classno_changelog}")
configure_file(${PROJECT_BINARY_DIR}/changelog.new ${PROJECT_BINARY_DIR}/changelog COPYONLY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog)

set(classno_manual_page ${PROJECT_SOURCE_DIR}/doc/classno.1)
set(classno_doc_dir ${CMAKE_INSTALL_DATAROOTDIR}/doc/classno)
if(CLASSNO_GZIP)
  classno_gzip(${classno_manual_page} ${PROJECT_BINARY_DIR}/classno.1.gz)
  classno_gzip(${PROJECT_BINARY_DIR}/changelog ${PROJECT_BINARY_DIR}/changelog.gz)
  add_custom_target(classno_compressed_docs ALL
    DEPENDS ${PROJECT_BINARY_DIR}/classno.1.gz ${PROJECT_BINARY_DIR}/changelog.gz)
  install(FILES ${PROJECT_BINARY_DIR}/classno.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${PROJECT_BINARY_DIR}/changelog.gz DESTINATION ${classno_doc_dir})
else()
  install(FILES ${classno_manual_page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${PROJECT_BINARY_DIR}/changelog DESTINATION ${classno_doc_dir})
endif()

# The copyright file in Debian's machine-readable format, made from LICENSE:
# the licence text indented by one blank, its empty lines written as " .".
file(READ ${PROJECT_SOURCE_DIR}/LICENSE classno_license)
string(REGEX REPLACE "^MIT License\n\n" "" classno_license "${classno_license}")
string(REGEX REPLACE "\n$" "" classno_license "${classno_license}")
string(REPLACE "\n\n" "\n.\n" classno_license "${classno_license}")
string(REPLACE "\n" "\n " classno_license "${classno_license}")
file(WRITE ${PROJECT_BINARY_DIR}/copyright
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: classno

Files: *
Copyright: 2026 the classno authors
License: MIT
 ${classno_license}
")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)
install(FILES ${PROJECT_BINARY_DIR}/copyright DESTINATION ${classno_doc_dir})
# The last file is in: the folders the install made, 755.
install(CODE "set(CLASSNO_FOLDERS_STEP set)")
install(SCRIPT ${CMAKE_CURRENT_LIST_DIR}/install_folders.cmake)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME classno)
# Debian takes a hyphen in a version for the start of a packaging revision,
# which a native package has none of: the -dirty mark is +dirty here.
string(REPLACE "-" "+" CPACK_PACKAGE_VERSION "${CLASSNO_VERSION}")
set(CPACK_PACKAGE_CONTACT "${CLASSNO_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CLASSNO_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "console calculator of class numbers of imaginary quadratic fields")
# CPack puts the summary first and indents these lines under it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "classno asks for a positive integer D and counts the reduced binary quadratic
forms of discriminant -D, the class number when -D is fundamental, framing
each count with two date-and-time stamps.")
set(CPACK_DEBIAN_PACKAGE_SECTION math)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Depends: as dpkg-shlibdeps finds it from the libraries the binary links.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/package_modes.cmake)
if(CMAKE_CROSSCOMPILING AND CMAKE_SYSTEM_NAME STREQUAL "Linux")
  include(${CMAKE_CURRENT_LIST_DIR}/cross_debian_package.cmake)
endif()
include(CPack)
