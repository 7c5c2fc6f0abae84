#!/bin/sh
# Installs the Debian packages named on the command line that are missing:
# with apt-get as root, otherwise it prints the command to run and fails.
# The one installer of the build, the tests and the other platforms. An
# argument PACKAGE:COMMAND counts as present when COMMAND is on the PATH
# (npm, for one, may come with a nodejs that is not Debian's).
missing=""
for wanted in "$@"; do
  package=${wanted%%:*}
  command=${wanted#*:}
  [ "$command" != "$wanted" ] && command -v "$command" >/dev/null 2>&1 && continue
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' && continue
  missing="$missing $package"
done
[ -z "$missing" ] && exit 0
if [ "$(id -u)" -ne 0 ]; then
  # A minimal Debian has no sudo, and one with a root password needs none:
  # both ways, each with the update a fresh system needs first.
  install="apt-get install -y --no-install-recommends$missing"
  echo "missing packages:$missing; install them as root, with" >&2
  echo "  su -c 'apt-get update && $install'" >&2
  echo "or, where sudo is set up, with" >&2
  echo "  sudo apt-get update && sudo $install" >&2
  exit 1
fi
echo "installing:$missing"
apt-get -o DPkg::Lock::Timeout=900 update &&
  apt-get -o DPkg::Lock::Timeout=900 install -y --no-install-recommends $missing
