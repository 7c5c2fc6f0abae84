# The Debian package of a cross build (64-bit Arm): made for the target's
# architecture, its Depends from the cross dpkg-shlibdeps over the libraries
# of Debian's cross tree. Included from debian_package.cmake.
if(CMAKE_SYSTEM_PROCESSOR STREQUAL "aarch64")
  set(classno_deb_architecture arm64)
else()
  message(FATAL_ERROR "no Debian architecture known for a cross build to ${CMAKE_SYSTEM_PROCESSOR}")
endif()
execute_process(COMMAND dpkg-architecture -a${classno_deb_architecture} -qDEB_HOST_MULTIARCH
  OUTPUT_VARIABLE classno_cross_triple OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${classno_deb_architecture})
# CPack's own call of dpkg-shlibdeps would take the build machine's view;
# cpack runs this one (cross_shlibdeps.cmake) before it packs.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
set(CLASSNO_CROSS_SHLIBDEPS_ARCH ${classno_deb_architecture})
set(CLASSNO_CROSS_SHLIBDEPS_LIBRARIES /usr/${classno_cross_triple}/lib)
set(CLASSNO_CROSS_SHLIBDEPS_BINARY ${PROJECT_BINARY_DIR}/classno${CMAKE_EXECUTABLE_SUFFIX})
set(CLASSNO_CROSS_SHLIBDEPS_FOLDER ${PROJECT_BINARY_DIR}/cross-shlibdeps)
file(WRITE ${CLASSNO_CROSS_SHLIBDEPS_FOLDER}/debian/control "Source: classno\n")
configure_file(${CMAKE_CURRENT_LIST_DIR}/cross_shlibdeps.cmake.in ${PROJECT_BINARY_DIR}/cross_shlibdeps.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/cross_shlibdeps.cmake)
