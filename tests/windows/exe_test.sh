#!/usr/bin/env bash
# classno.exe as Windows expects it, read with MinGW's binutils: stripped (no
# symbols, no debug sections), no time stamp in the PE header, a console
# program for Windows 6.0 (Vista) importing only KERNEL32 and msvcrt, and the
# version information and manifest that windres compiled in, each with the
# version.
#   exe_test.sh CLASSNO_EXE VERSION LICENSE
set -euo pipefail
exe=$1 version=$2 license=$3
export TZ=UTC
fail() { echo "FAIL: $1"; exit 1; }

sections=$(x86_64-w64-mingw32-objdump -h "$exe")
if grep -q ' \.debug' <<<"$sections"; then fail "debug sections: $(grep -o '\.debug[a-z_]*' <<<"$sections" | tr '\n' ' ')"; fi
grep -q ' \.rsrc ' <<<"$sections" || fail "no resource section"
x86_64-w64-mingw32-objdump -t "$exe" | grep -qx 'no symbols' || fail "symbols left in"

headers=$(x86_64-w64-mingw32-objdump -p "$exe")
expect_header() { grep -qE "$1" <<<"$headers" || fail "no header line $1"; }
expect_header '^Time/Date[[:space:]]+Thu Jan  1 00:00:00 1970$'  # 0, shown in UTC
expect_header '^MajorSubsystemVersion[[:space:]]+6$'
expect_header '^MinorSubsystemVersion[[:space:]]+0$'
expect_header '^MajorOSystemVersion[[:space:]]+6$'
expect_header '^Subsystem[[:space:]]+00000003[[:space:]]+\(Windows CUI\)$'
dlls=$(grep -o 'DLL Name: .*' <<<"$headers" | sort | tr '\n' ' ')
[ "$dlls" = "DLL Name: KERNEL32.dll DLL Name: msvcrt.dll " ] || fail "imports $dlls"

resources=$(x86_64-w64-mingw32-windres -i "$exe" -O rc)
copyright=$(grep -m1 '^Copyright ' "$license")
for value in "ProductName\", \"classno\"" "FileVersion\", \"$version\"" "ProductVersion\", \"$version\"" \
    "OriginalFilename\", \"classno.exe\"" "LegalCopyright\", \"$copyright\""; do
  grep -qF "VALUE \"$value" <<<"$resources" || fail "no version value $value"
done
# The numbers that Windows compares: the version without its -dirty mark.
numbers=${version%%-*}
grep -qF "FILEVERSION ${numbers//./, }, 0" <<<"$resources" || fail "FILEVERSION is not $numbers"
grep -qF "PRODUCTVERSION ${numbers//./, }, 0" <<<"$resources" || fail "PRODUCTVERSION is not $numbers"
grep -qF '1 24 /* RT_MANIFEST */' <<<"$resources" || fail "no manifest"
grep -qF "name=\"\"classno\"\" version=\"\"$numbers.0\"\"" <<<"$resources" || fail "the manifest's version is not $numbers.0"
grep -qF 'requestedExecutionLevel level=""asInvoker""' <<<"$resources" || fail "manifest without asInvoker"
# Windows 7, 8, 8.1, and 10 and 11
for os in 35138b9a-5d96-4fbd-8e2d-a2440225f93a 4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38 \
    1f676c76-80e1-4239-95bb-83d0f6d0da78 8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a; do
  grep -qF "supportedOS Id=\"\"{$os}\"\"" <<<"$resources" || fail "manifest without supportedOS $os"
done
echo "classno.exe: stripped, no time stamp, Windows 6.0 console, version $version and manifest"
