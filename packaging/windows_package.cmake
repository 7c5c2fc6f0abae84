# The Windows executable as Windows expects it, and `make package-windows`:
# build-windows/classno-<version>-win64.zip for Windows users. Included from
# the top-level CMakeLists.txt after the program's target.

# The version and copyright that Explorer shows, and the manifest, compiled
# by windres into the program.
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE CLASSNO_COPYRIGHT REGEX "^Copyright " LIMIT_COUNT 1)
string(REGEX REPLACE "^Copyright \\(c\\) [0-9]+ " "" CLASSNO_AUTHORS "${CLASSNO_COPYRIGHT}")
set(CLASSNO_WINDOWS_VERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0)
string(REPLACE "." "," CLASSNO_WINDOWS_VERSION_COMMAS ${CLASSNO_WINDOWS_VERSION})
set(windows_dir ${PROJECT_SOURCE_DIR}/packaging/windows)
configure_file(${windows_dir}/classno.manifest.in ${PROJECT_BINARY_DIR}/classno.manifest @ONLY)
configure_file(${windows_dir}/classno.rc.in ${PROJECT_BINARY_DIR}/classno.rc @ONLY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)
set(resources ${PROJECT_BINARY_DIR}/classno_resources.o)
add_custom_command(OUTPUT ${resources}
  COMMAND ${CMAKE_RC_COMPILER} -O coff -i classno.rc -o ${resources}
  DEPENDS ${PROJECT_BINARY_DIR}/classno.rc ${PROJECT_BINARY_DIR}/classno.manifest
  WORKING_DIRECTORY ${PROJECT_BINARY_DIR}
  COMMENT "Compiling the version information and the manifest")
target_sources(classno PRIVATE ${resources})

# Stripped: the MinGW runtime's static libraries bring debug sections and
# thousands of symbols that no user needs. No time stamp in the PE header, so
# that one source builds one file. Subsystem and OS version 6.0: Vista, the
# oldest Windows with every function the program imports (GetTickCount64).
# The link map lists every member of the runtime's libraries that the
# program holds, whose notices LICENSES.txt must give (tests/release).
target_link_options(classno PRIVATE -s -Wl,--no-insert-timestamp -Wl,-Map=${PROJECT_BINARY_DIR}/classno.map
  -Wl,--major-subsystem-version,6,--minor-subsystem-version,0
  -Wl,--major-os-version,6,--minor-os-version,0)

# The ZIP: classno.exe; README.txt, LICENSE.txt, LICENSES.txt (every part of
# the program and its licence) and CHANGES.txt (from the Debian changelog)
# with Windows line ends; and the manual as HTML, made from a Windows page of
# its own (the manual page of the Linux build speaks of signals, TZ, locales
# and /dev/null).
configure_file(${windows_dir}/README.txt ${PROJECT_BINARY_DIR}/README.txt @ONLY NEWLINE_STYLE CRLF)
configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_BINARY_DIR}/LICENSE.txt @ONLY NEWLINE_STYLE CRLF)
configure_file(${windows_dir}/LICENSES.txt ${PROJECT_BINARY_DIR}/LICENSES.txt @ONLY NEWLINE_STYLE CRLF)
set(changes ${PROJECT_BINARY_DIR}/CHANGES.txt)
add_custom_command(OUTPUT ${changes}
  COMMAND ${CMAKE_COMMAND} -DCHANGELOG=${PROJECT_SOURCE_DIR}/packaging/changelog -DOUTPUT=${changes} -DLINE_END=CRLF
    -P ${PROJECT_SOURCE_DIR}/packaging/changes_text.cmake
  DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog ${PROJECT_SOURCE_DIR}/packaging/changes_text.cmake
  COMMENT "Writing CHANGES.txt from the changelog")
add_custom_target(classno_changes ALL DEPENDS ${changes})
set(zip_docs ${PROJECT_BINARY_DIR}/README.txt ${PROJECT_BINARY_DIR}/LICENSE.txt ${PROJECT_BINARY_DIR}/LICENSES.txt
  ${changes})

find_program(CLASSNO_MANDOC mandoc)
if(CLASSNO_MANDOC)
  set(manual_html ${PROJECT_BINARY_DIR}/classno.html)
  add_custom_command(OUTPUT ${manual_html}
    COMMAND ${CLASSNO_MANDOC} -T html ${windows_dir}/classno.1 > ${manual_html}
    DEPENDS ${windows_dir}/classno.1
    COMMENT "Rendering the Windows manual page as HTML")
  add_custom_target(classno_manual_html ALL DEPENDS ${manual_html})
  list(APPEND zip_docs ${manual_html})
else()
  message(STATUS "mandoc not found: no manual for the ZIP (make package-windows installs it)")
endif()
install(TARGETS classno RUNTIME DESTINATION .)
install(FILES ${zip_docs} DESTINATION .)

# Members sorted, stamped with SOURCE_DATE_EPOCH, no owners: the same bytes
# from every clone of a commit.
find_program(CLASSNO_PYTHON python3)
set(windows_zip ${PROJECT_BINARY_DIR}/classno-${CLASSNO_VERSION}-win64.zip)
if(CLASSNO_MANDOC AND CLASSNO_PYTHON)
  add_custom_target(windows_zip
    COMMAND ${CLASSNO_PYTHON} ${PROJECT_SOURCE_DIR}/packaging/deterministic_zip.py
      ${windows_zip} classno-${CLASSNO_VERSION}-win64 $<TARGET_FILE:classno> ${zip_docs}
    DEPENDS classno ${manual_html} ${changes}
    COMMENT "Writing ${windows_zip}")
else()
  add_custom_target(windows_zip
    COMMAND ${CMAKE_COMMAND} -E echo "the ZIP needs mandoc and python3: make package-windows installs them"
    COMMAND ${CMAKE_COMMAND} -E false)
endif()
