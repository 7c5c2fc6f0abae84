#!/usr/bin/env bash
# What `make release` must refuse, in a clone that has just made a release:
# a changed tracked file (and the artefacts of the run go), unless
# RELEASE_DIRTY=1, whose release is marked -dirty; a tag v* on the commit
# that names another version; any one place that states a version other
# than CMakeLists.txt's (version_test.sh, each place changed in turn); a
# changelog entry dated before the commit it follows.
#   refusals_test.sh CLONE
set -euo pipefail
clone=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
fail() { echo "FAIL: $1"; exit 1; }
cd "$clone"
version=$(sed -n '/^project/s/.* VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)
artefacts=build-release/artefacts
[ -d $artefacts ] || fail "no release in $clone to start from"
release() { env -u SOURCE_DATE_EPOCH make --no-print-directory release RELEASE_DIR=build-release "$@" > make.log 2>&1; }

echo X >> packaging/windows/README.txt
if release; then fail "make release took a tree with a changed tracked file"; fi
grep -q '^ M packaging/windows/README.txt$' make.log || fail "the refusal does not name the changed file: $(tail -5 make.log)"
grep -qF 'RELEASE_DIRTY=1' make.log || fail "the refusal does not say how to override it"
[ ! -e $artefacts ] || fail "the refused run left $artefacts"
echo "a changed tracked file: refused, no artefacts left"

release RELEASE_DIRTY=1 JOBS="${JOBS:-4}" || fail "make release RELEASE_DIRTY=1 failed: $(tail -20 make.log)"
ls $artefacts/classno-"$version"-dirty-win64.zip $artefacts/classno_"$version"+dirty_*.deb \
  $artefacts/classno-"$version"-dirty.tar.gz >/dev/null || fail "the dirty release is not marked: $(ls $artefacts)"
unzip -p $artefacts/classno-"$version"-dirty-win64.zip "*/README.txt" | grep -qF "classno $version-dirty for Windows" ||
  fail "the dirty release's README.txt does not say $version-dirty"
tar -xzOf $artefacts/classno-"$version"-dirty.tar.gz classno-"$version"-dirty/packaging/windows/README.txt |
  tail -n 1 | grep -qx X || fail "the dirty source archive is not the tree as it stands"
echo "RELEASE_DIRTY=1: a release marked $version-dirty, its source archive the changed tree"
git checkout -q packaging/windows/README.txt

git tag -a v0.0.1 -m "a tag of another version"
if release; then fail "make release took a commit tagged v0.0.1 for version $version"; fi
grep -qF "the commit is tagged v0.0.1, but CMakeLists.txt says version $version" make.log ||
  fail "the refusal does not name the tag: $(tail -5 make.log)"
[ ! -e $artefacts ] || fail "the refused run left $artefacts"
git tag -d v0.0.1 >/dev/null
echo "a tag of another version: refused"

# Each place that states the version, changed alone.
bash "$here/version_test.sh" . >/dev/null || fail "the versions differ before any change"
changes=(
  "CMakeLists.txt|s/^project(classno VERSION $version /project(classno VERSION 9.8.7 /"
  "packaging/changelog|1s/($version)/(9.8.7)/"
  "doc/classno.1|1s/\"classno $version\"/\"classno 9.8.7\"/"
  "packaging/windows/classno.1|1s/\"classno $version for Windows\"/\"classno 9.8.7 for Windows\"/"
  "doc/classno.1|1s/^\\.TH CLASSNO 1 [0-9-]*/.TH CLASSNO 1 2000-01-01/"
  "packaging/windows/README.txt|1s/@CLASSNO_VERSION@/9.8.7/"
  "packaging/web/README.txt|1s/@VERSION@/9.8.7/"
  "README.md|0,/classno_$version/s/classno_$version/classno_9.8.7/"
)
for change in "${changes[@]}"; do
  file=${change%%|*} script=${change#*|}
  sed -i "$script" "$file"
  git diff --quiet -- "$file" && fail "the change $script does not touch $file"
  if found=$(bash "$here/version_test.sh" . 2>&1); then fail "a changed version in $file passes: $found"; fi
  echo "changed in $file alone: $(grep -m1 FAIL <<<"$found")"
  git checkout -q -- "$file"
done

# An entry dated before the work it follows, committed.
sed -i '0,/^ -- .*>  .*/s/^\( -- .*>  \).*/\1Sat, 01 Jan 2000 00:00:00 +0000/' packaging/changelog
sed -i '1s/^\(\.TH CLASSNO 1\) [0-9-]*/\1 2000-01-01/' doc/classno.1 packaging/windows/classno.1
git -c user.name=test -c user.email=test@localhost commit -q -am "an entry dated before its parent"
if found=$(bash "$here/version_test.sh" . 2>&1); then fail "an entry dated before its parent passes: $found"; fi
echo "an entry dated before the commit it follows: $(grep -m1 FAIL <<<"$found")"
git reset -q --hard HEAD~1
