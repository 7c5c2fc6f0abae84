#!/usr/bin/env bash
# One version: CMakeLists.txt's project() states it, and every other place
# that states a version must say the same: the newest entry of the Debian
# changelog, the .TH lines of both manual pages (whose dates are the
# entry's), the names of the artefacts, "version X.Y.Z", the tag vX.Y.Z and
# `X.Y.Z in README.md and doc/. The README.txt files and the executable's resources take it from the
# build (@...VERSION@), which release_test.sh checks in the artefacts. The
# entry is dated no earlier than the work before it: the commit that wrote it
# comes after its parents.
#   version_test.sh SOURCE_DIR
set -euo pipefail
source=$(cd "$1" && pwd)
cd "$source"
status=0
differs() { echo "FAIL: $1"; status=1; }

version=$(sed -n '/^project/s/.* VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)
[ -n "$version" ] || { echo "FAIL: CMakeLists.txt states no version"; exit 1; }
changelog=$(dpkg-parsechangelog -l packaging/changelog -S Version)
[ "$changelog" = "$version" ] || differs "packaging/changelog's newest entry is $changelog, CMakeLists.txt $version"
entry_time=$(dpkg-parsechangelog -l packaging/changelog -S Timestamp)
entry_date=$(date -u -d "@$entry_time" +%F)
for page in doc/classno.1 packaging/windows/classno.1; do
  heading=$(sed -n '1p' "$page")
  [[ $heading =~ ^\.TH\ CLASSNO\ 1\ ([0-9-]+)\ \"classno\ ([^ \"]+) ]] || { differs "$page: no .TH line"; continue; }
  [ "${BASH_REMATCH[2]}" = "$version" ] || differs "$page says classno ${BASH_REMATCH[2]}, CMakeLists.txt $version"
  [ "${BASH_REMATCH[1]}" = "$entry_date" ] || differs "$page is dated ${BASH_REMATCH[1]}, the changelog's entry $entry_date"
done
grep -qF 'classno @CLASSNO_VERSION@ for Windows' packaging/windows/README.txt ||
  differs "packaging/windows/README.txt does not take its version from the build"
grep -qF 'classno @VERSION@' packaging/web/README.txt || differs "packaging/web/README.txt does not take its version from the build"
# classno_1.2.0_amd64.deb, classno-1.2.0-win64.zip, "version 1.2.0" ...
for doc in README.md doc/*.md; do
  [ -f "$doc" ] || continue
  while read -r named; do
    [ -z "$named" ] || [ "${named##*[-_ v\`]}" = "$version" ] || differs "$doc names $named, CMakeLists.txt version $version"
  done < <(grep -oE '(classno[-_]|[Vv]ersion |\bv|-v |`)[0-9]+\.[0-9]+\.[0-9]+' "$doc" | sort -u)
done

# Only in the project's own repository (a source archive may be unpacked in
# another one), and where it holds the commit that wrote the entry.
written=""
if [ "$(git rev-parse --show-toplevel 2>/dev/null)" = "$source" ]; then
  written=$(git log -1 --format=%H -- packaging/changelog 2>/dev/null || true)
fi
if [ -n "$written" ]; then
  for parent in $(git log -1 --format=%P "$written"); do
    parent_time=$(git log -1 --format=%ct "$parent")
    [ "$entry_time" -ge "$parent_time" ] ||
      differs "the changelog's entry is dated $(date -u -d "@$entry_time" +%FT%TZ), before the commit it follows ($(date -u -d "@$parent_time" +%FT%TZ))"
  done
else
  echo "no history of packaging/changelog: the date of its entry against its commit is not checked"
fi
[ $status -eq 0 ] && echo "version $version: the changelog, both manual pages, the READMEs and the docs agree"
exit $status
