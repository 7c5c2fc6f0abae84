#!/usr/bin/env bash
# Installing: the manual page renders cleanly, `cmake --install` honours the
# prefix and DESTDIR, and the Debian package unpacked into a temporary root
# runs a dialogue and carries the manual page.
# Usage: package_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
trap 'echo "package test failed at line $LINENO" >&2' ERR

warnings=$(groff -man -ww -z "$source/doc/classno.1" 2>&1)
if [ -n "$warnings" ]; then
  echo "groff warns about the manual page:"
  echo "$warnings"
  exit 1
fi

DESTDIR="$work/destdir" cmake --install "$build" --prefix /opt/classno >/dev/null
test -x "$work/destdir/opt/classno/bin/classno"
test -f "$work/destdir/opt/classno/share/man/man1/classno.1"

(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/package" >/dev/null)
deb=$(ls "$work"/package/classno_*.deb)
fields=$(dpkg-deb -f "$deb" Package Version Maintainer)
grep -q '^Package: classno$' <<<"$fields"
dpkg-deb -x "$deb" "$work/root"
test -f "$work/root/usr/share/man/man1/classno.1"
output=$(printf '23\n0\n' | "$work/root/usr/bin/classno" | LC_ALL=C tr -d '\r')
LC_ALL=C grep -a -q '^input D = ' <<<"$output"
LC_ALL=C grep -a -q $'^\x97\xde\x90\x94 = 3$' <<<"$output"
echo "installed and packaged classno works"
