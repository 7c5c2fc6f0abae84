# Cross build for 64-bit Arm Linux with Debian's cross compiler
# (g++-aarch64-linux-gnu); its programs run here under QEMU's user-mode
# emulator (qemu-user-static), as CMakeLists.txt sets it up.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(CLASSNO_ARM64_TRIPLE aarch64-linux-gnu)
set(CMAKE_C_COMPILER ${CLASSNO_ARM64_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${CLASSNO_ARM64_TRIPLE}-g++)

# Libraries and packages only from the cross tree (and from the GoogleTest
# built for it, passed in CMAKE_FIND_ROOT_PATH by the caller); programs from
# the host.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${CLASSNO_ARM64_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

