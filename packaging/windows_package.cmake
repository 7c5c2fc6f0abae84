# What the Windows ZIP holds, side by side: classno.exe, README.md, LICENSE
# and the manual page rendered as HTML (there is no man on Windows).
install(TARGETS classno RUNTIME DESTINATION .)
install(FILES README.md LICENSE DESTINATION .)

find_program(CLASSNO_MANDOC mandoc)
if(CLASSNO_MANDOC)
  set(manual_html ${PROJECT_BINARY_DIR}/classno.html)
  add_custom_command(OUTPUT ${manual_html}
    COMMAND ${CLASSNO_MANDOC} -T html ${PROJECT_SOURCE_DIR}/doc/classno.1 > ${manual_html}
    DEPENDS ${PROJECT_SOURCE_DIR}/doc/classno.1
    COMMENT "Rendering the manual page as HTML")
  add_custom_target(classno_manual_html ALL DEPENDS ${manual_html})
  install(FILES ${manual_html} DESTINATION .)
else()
  message(STATUS "mandoc not found: the ZIP goes without the manual page")
endif()

set(CPACK_GENERATOR ZIP)  # build-windows/classno-<version>-win64.zip
set(CPACK_PACKAGE_NAME classno)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX "")
include(CPack)
