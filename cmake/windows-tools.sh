#!/usr/bin/env bash
# Installs what the Windows build needs when it is missing, and says so:
#   windows-tools.sh build     the cross compiler
#   windows-tools.sh test      also Wine, GoogleTest's sources and tmux
#   windows-tools.sh package   also mandoc, for the manual as HTML, and python3,
#                              which writes the ZIP
# Not as root, it prints the command to run instead and fails.
set -euo pipefail
packages=(g++-mingw-w64-x86-64-posix:x86_64-w64-mingw32-g++-posix)
case "${1:-build}" in
    test) packages+=(wine:wine wine64 googletest tmux:tmux) ;;
    package) packages+=(mandoc:mandoc python3:python3) ;;
esac
exec sh "$(dirname "$0")/need_packages.sh" "${packages[@]}"
