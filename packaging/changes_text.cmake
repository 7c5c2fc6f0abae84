# CHANGES.txt for the ZIPs, made from the Debian changelog, the one list of
# each release's changes: a heading with the version and date an entry, its
# items as they are, without Debian's frame (distribution, urgency, trailer).
#   cmake -DCHANGELOG=packaging/changelog -DOUTPUT=CHANGES.txt [-DLINE_END=CRLF]
#         -P changes_text.cmake
cmake_minimum_required(VERSION 3.20)
file(STRINGS "${CHANGELOG}" lines)
set(text "classno: the changes of each release\n=====================================\n")
set(items "")
foreach(line IN LISTS lines)
  if(line MATCHES "^classno \\(([^)]+)\\) ")
    set(version "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^  \\* (.*)$")
    string(APPEND items "- ${CMAKE_MATCH_1}\n")
  elseif(line MATCHES "^    (.*)$")
    string(APPEND items "  ${CMAKE_MATCH_1}\n")
  elseif(line MATCHES "^ -- .*>  [A-Z][a-z][a-z], 0?([0-9]+) ([A-Z][a-z][a-z]) ([0-9]+) ")
    set(heading "${version}, ${CMAKE_MATCH_1} ${CMAKE_MATCH_2} ${CMAKE_MATCH_3}")
    string(REGEX REPLACE "." "-" rule "${heading}")
    string(APPEND text "\n${heading}\n${rule}\n${items}")
    set(items "")
  elseif(NOT line STREQUAL "")
    message(FATAL_ERROR "${CHANGELOG}: a line not in Debian's changelog form: ${line}")
  endif()
endforeach()
if(LINE_END STREQUAL "CRLF")
  string(REPLACE "\n" "\r\n" text "${text}")
endif()
file(WRITE "${OUTPUT}" "${text}")
