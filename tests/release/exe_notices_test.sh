#!/usr/bin/env bash
# Every part of classno.exe has its notice in the ZIP's LICENSES.txt: the
# link map names each member of a library that the link took, each library
# belongs to one part, and each part other than classno's own needs its
# entry in the list and its section (a heading underlined with dashes). A
# library that no part claims fails, so a new static dependency cannot come
# in without its notice.
#   exe_notices_test.sh CLASSNO_MAP LICENSES_TXT
set -euo pipefail
map=$1 licences=$2
fail() { echo "FAIL: $1"; exit 1; }
[ -s "$map" ] || fail "no link map $map"

# The objects the link read whole (LOAD) and the library members it took.
objects=$(sed -n 's/^LOAD \(.*\.o\)$/\1/p' "$map"
  sed -n '/^Archive member included/,/^Discarded input sections/p' "$map" | grep -oE '^[^ ]+\.a\([^)]*\)')
gdtoa='-(dmisc|dtoa|g__fmt|g_dfmt|g_ffmt|g_xfmt|gdtoa|gethex|gmisc|hd_init|hexnan|misc|qnan|smisc|strtodg|strtodnrp|strtof|strtopx|sum|ulp|mingw_pformat)\.o\)$'
parts=""
while read -r object; do
  case $object in
    libclassno_*.a\(*|*/libclassno_*.a\(*|*objects.a\(*|*CMakeFiles/*) part="" ;;
    */libmingwex.a\(*) if [[ $object =~ $gdtoa ]]; then part="gdtoa, in the MinGW-w64 runtime"; else
        part="MinGW-w64 runtime"; fi ;;
    */libmingw32.a\(*|*/libmoldname.a\(*|*/libmsvcrt.a\(*|*/crt2.o|*/x86_64-w64-mingw32/lib/lib*32.a\(*)
      part="MinGW-w64 runtime" ;;
    */libpthread.a\(*|*/libwinpthread.a\(*) part="winpthreads" ;;
    */libgcc.a\(*|*/libgcc_eh.a\(*|*/libstdc++.a\(*|*/libsupc++.a\(*|*/crtbegin.o|*/crtend.o)
      part="GCC runtime libraries" ;;
    *) fail "no part claims $object: give its notice in LICENSES.txt and name it here" ;;
  esac
  [ -z "$part" ] || parts+="$part"$'\n'
done <<<"$objects"

text=$(tr -d '\r' < "$licences")
grep -qE '^  classno: ' <<<"$text" || fail "LICENSES.txt does not list classno's own part"
while read -r part; do
  [ -n "$part" ] || continue
  grep -qxF "  $part" <<<"$text" || fail "LICENSES.txt does not list $part"
  grep -A1 -xF "$part" <<<"$text" | tail -n 1 | grep -qxE -- '-+' || fail "LICENSES.txt has no section $part"
  echo "classno.exe holds $part: listed, with its notice"
done < <(sort -u <<<"$parts")
