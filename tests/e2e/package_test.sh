#!/usr/bin/env bash
# Installing: the manual page renders cleanly, `cmake --install` honours the
# prefix and DESTDIR, and the Debian package unpacked into a temporary root
# runs a dialogue and carries the manual page, copyright and changelog.
# lintian (on the package) and mandoc (on the manual page) run when they are
# installed; any error or warning of theirs fails the test.
# Usage: package_test.sh BUILD_DIR SOURCE_DIR [EMULATOR...]
# A cross build's program runs under the emulator given after the folders.
set -euo pipefail
build=$1
source=$2
shift 2
emulator=("$@")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
trap 'echo "package test failed at line $LINENO" >&2' ERR

warnings=$(groff -man -ww -z "$source/doc/classno.1" 2>&1)
if [ -n "$warnings" ]; then
  echo "groff warns about the manual page:"
  echo "$warnings"
  exit 1
fi

if command -v mandoc >/dev/null; then
  warnings=$(mandoc -T lint -W warning "$source/doc/classno.1" 2>&1 || true)
  if [ -n "$warnings" ]; then
    echo "mandoc warns about the manual page:"
    echo "$warnings"
    exit 1
  fi
else
  echo "mandoc is not installed: its lint of the manual page is skipped"
fi

# Under umask 077 too, the folders the install makes are 755 and its files
# 644 (the program 755); a folder that was there keeps its mode.
mkdir -p "$work/destdir/opt" && chmod 711 "$work/destdir/opt"
(umask 077 && DESTDIR="$work/destdir" cmake --install "$build" --prefix /opt/classno >/dev/null)
test -x "$work/destdir/opt/classno/bin/classno"
test -f "$work/destdir/opt/classno/share/man/man1/classno.1.gz"
test "$(stat -c %a "$work/destdir/opt")" = 711
modes=$(cd "$work/destdir/opt" && find classno -printf '%m %y %p\n' |
  awk '!($2 == "d" && $1 == 755) && !($2 == "f" && $1 == 644) && $3 != "classno/bin/classno"')
test -z "$modes" || { echo "installed under umask 077 with modes: $modes"; exit 1; }
test "$(stat -c %a "$work/destdir/opt/classno/bin/classno")" = 755

(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/package" >/dev/null)
deb=$(ls "$work"/package/classno_*.deb)
fields=$(dpkg-deb -f "$deb" Package Version Maintainer Section Priority Depends)
grep -q '^Package: classno$' <<<"$fields"
grep -q '^Section: math$' <<<"$fields"
grep -q '^Priority: optional$' <<<"$fields"
grep -q '^Depends: .*libc6' <<<"$fields"
if grep -q '^Maintainer: .*@localhost' <<<"$fields"; then
  echo "the maintainer's address is on localhost"
  exit 1
fi
dpkg-deb -x "$deb" "$work/root"
doc="$work/root/usr/share/doc/classno"
grep -q '^License: MIT$' "$doc/copyright"
zcat "$doc/changelog.gz" | head -n 1 | grep -q "^classno ($(dpkg-deb -f "$deb" Version))"
# Compressed without name or time stamp (gzip -n): the flags and time bytes
# of the header are zero.
test "$(od -An -tx1 -j3 -N5 "$work/root/usr/share/man/man1/classno.1.gz" | tr -d ' ')" = 0000000000
zcat "$work/root/usr/share/man/man1/classno.1.gz" | cmp - "$source/doc/classno.1"

if command -v lintian >/dev/null; then
  # As root lintian adds a notice on standard error; only its tags count.
  findings=$(lintian "$deb" 2>/dev/null || true)
  if grep -q '^[EW]: ' <<<"$findings"; then
    echo "lintian finds errors or warnings in the package:"
    echo "$findings"
    exit 1
  fi
else
  echo "lintian is not installed: its check of the package is skipped"
fi
# The newest changelog entry is signed by the package's maintainer, the
# default one and one set by -DCLASSNO_MAINTAINER (the changelog alone built).
signed() { zcat "$1" | grep -m1 '^ -- ' | sed 's/^ -- \(.*>\)  .*/\1/'; }
test "$(signed "$doc/changelog.gz")" = "$(dpkg-deb -f "$deb" Maintainer)"
maintainer="Ann Example <ann@example.net>"
cmake -S "$source" -B "$work/maintained" -DCLASSNO_TESTS=OFF -DCLASSNO_MAINTAINER="$maintainer" >/dev/null
cmake --build "$work/maintained" --target classno_compressed_docs >/dev/null
test "$(signed "$work/maintained/changelog.gz")" = "$maintainer"
grep -qF "set(CPACK_DEBIAN_PACKAGE_MAINTAINER \"$maintainer\")" "$work/maintained/CPackConfig.cmake"
# Only that line differs from packaging/changelog.
test "$(diff <(zcat "$work/maintained/changelog.gz") "$source/packaging/changelog" | grep -c '^[<>]')" = 2
output=$(printf '23\n0\n' | "${emulator[@]}" "$work/root/usr/bin/classno" | LC_ALL=C tr -d '\r')
LC_ALL=C grep -a -q '^input D = ' <<<"$output"
LC_ALL=C grep -a -q $'^\x97\xde\x90\x94 = 3$' <<<"$output"
echo "installed and packaged classno works"
