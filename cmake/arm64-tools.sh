#!/usr/bin/env bash
# Installs what the 64-bit Arm build needs when it is missing, and says so:
#   arm64-tools.sh build     the cross compiler
#   arm64-tools.sh test      also QEMU's user-mode emulator and GoogleTest's
#                            sources
#   arm64-tools.sh package   also dpkg-shlibdeps, for the package's Depends
# Not as root, it prints the command to run instead and fails.
set -euo pipefail
packages=(g++-aarch64-linux-gnu:aarch64-linux-gnu-g++)
case "${1:-build}" in
    test) packages+=(qemu-user-static:qemu-aarch64-static googletest) ;;
    package) packages+=(dpkg-dev:dpkg-shlibdeps) ;;
esac
exec sh "$(dirname "$0")/need_packages.sh" "${packages[@]}"
