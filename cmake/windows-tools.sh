#!/usr/bin/env bash
# Installs what the Windows build needs when it is missing, and says so:
#   windows-tools.sh build     the cross compiler
#   windows-tools.sh test      also Wine, GoogleTest's sources and tmux
#   windows-tools.sh package   also mandoc, for the manual page as HTML
# Not as root, it prints the command to run instead and fails.
set -euo pipefail
packages=()
need() { if ! eval "$1" >/dev/null 2>&1; then packages+=("${@:2}"); fi; }
need 'command -v x86_64-w64-mingw32-g++-posix' g++-mingw-w64-x86-64-posix
case "${1:-build}" in
    test)
        need 'test -x /usr/lib/wine/wine64 && command -v wine' wine wine64
        need 'test -f /usr/src/googletest/CMakeLists.txt' googletest
        need 'command -v tmux' tmux
        ;;
    package) need 'command -v mandoc' mandoc ;;
esac
[ ${#packages[@]} -eq 0 ] && exit 0
command="apt-get install -y --no-install-recommends ${packages[*]}"
if [ "$(id -u)" -ne 0 ]; then
    echo "The Windows build needs: ${packages[*]}. As root, run:" >&2
    echo "  $command" >&2
    exit 1
fi
echo "Installing for the Windows build: ${packages[*]}"
apt-get update -qq
DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 install -y --no-install-recommends "${packages[@]}"
