# Cross build for 64-bit Windows with MinGW-w64 (Debian: g++-mingw-w64-x86-64-posix).
# The posix thread model: GoogleTest's threads need it.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CLASSNO_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${CLASSNO_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${CLASSNO_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${CLASSNO_MINGW_TRIPLE}-windres)

# Libraries and packages only from the cross tree (and from the GoogleTest
# built for it, passed in CMAKE_FIND_ROOT_PATH by the caller); programs from
# the host.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${CLASSNO_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
