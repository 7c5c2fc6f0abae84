#!/usr/bin/env bash
# A release folder as `make release` leaves it: the artefacts and a
# SHA256SUMS that verifies exactly them, each readable by all; one version
# in the sources (version_test.sh) and in every artefact, the web page's
# foot and service worker among them; the Debian packages (the build
# machine's and 64-bit Arm's) each with its files,
# their modes, its changelog signed by its maintainer, and clean under
# lintian; the Windows ZIP (windows_zip_test.sh); the web site's archive
# with the page, the program, the README.txt on hosting, the changes, and
# every part's licence, every page's local link inside it; the source
# archive as git archive makes it.
#   release_test.sh RELEASE_FOLDER VERSION BUILD_FOLDER
set -euo pipefail
release=$(cd "$1" && pwd) version=$2 build=$(cd "$3" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
source=$(cd "$here/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $1"; exit 1; }
cd "$release"

# Debian's version has +dirty where the others have -dirty.
numbers=${version%%-*} deb_version=${version//-/+}
# One Debian package an architecture: the build machine's and 64-bit Arm's.
debs=$(ls classno_"$deb_version"_*.deb)
grep -qx "classno_${deb_version}_arm64.deb" <<<"$debs" || fail "no 64-bit Arm package among $debs"
windows_zip=classno-$version-win64.zip
web_zip=classno-$version-web.zip
source_archive=classno-$version.tar.gz
export LC_ALL=C
bash "$here/version_test.sh" "$source"
artefacts=$(printf '%s\n' $debs "$windows_zip" "$web_zip" "$source_archive" | sort | tr '\n' ' ')
[ "$(ls | tr '\n' ' ')" = "SHA256SUMS $artefacts" ] || fail "the folder holds $(ls | tr '\n' ' ')"
[ "$(awk '{print $2}' SHA256SUMS | sort | tr '\n' ' ')" = "$artefacts" ] ||
  fail "SHA256SUMS lists $(awk '{print $2}' SHA256SUMS | tr '\n' ' ')"
sha256sum --quiet -c SHA256SUMS || fail "SHA256SUMS does not verify"
for file in *; do [ "$(stat -c %a "$file")" = 644 ] || fail "$file has mode $(stat -c %a "$file"), not 644"; done
# A changed byte is caught.
cp -r "$release" "$work/tampered"
printf 'x' >> "$work/tampered/$web_zip"
if (cd "$work/tampered" && sha256sum --quiet -c SHA256SUMS >/dev/null 2>&1); then fail "a changed archive still verifies"; fi

# Each Debian package: its own manual page, copyright and changelog, for the
# architecture its name gives.
for deb in $debs; do
  architecture=${deb##*_} && architecture=${architecture%.deb}
  [ "$(dpkg-deb -f "$deb" Architecture)" = "$architecture" ] || fail "$deb is not for $architecture"
  [ "$(dpkg-deb -f "$deb" Version)" = "$deb_version" ] || fail "$deb is not version $deb_version"
  # Folders 755, files 644, the program 755, whatever the umask of the build.
  while read -r mode path; do
    case $mode:$path in
      drwxr-xr-x:*/|-rwxr-xr-x:./usr/bin/*|-rw-r--r--:*) ;;
      *) fail "$deb holds $path with mode $mode" ;;
    esac
  done < <(dpkg-deb -c "$deb" | awk '{print $1, $6}')
  [ "$(ar tv "$deb" | awk '{print $1}' | sort -u)" = rw-r--r-- ] || fail "$deb has members of modes $(ar tv "$deb" | awk '{print $1}' | sort -u | tr '\n' ' ')"
  changelog=$(dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/classno/changelog.gz | zcat)
  [ "$(head -n 1 <<<"$changelog")" = "classno ($numbers) unstable; urgency=medium" ] ||
    fail "the package's changelog begins $(head -n 1 <<<"$changelog")"
  signed=$(grep -m1 '^ -- ' <<<"$changelog" | sed 's/^ -- \(.*>\)  .*/\1/')
  [ "$signed" = "$(dpkg-deb -f "$deb" Maintainer)" ] ||
    fail "the changelog's entry is signed $signed, the package's maintainer is $(dpkg-deb -f "$deb" Maintainer)"
  files=$(dpkg-deb -c "$deb" | awk '{print $6}' | sort | tr '\n' ' ')
  for file in ./usr/bin/classno ./usr/share/man/man1/classno.1.gz ./usr/share/doc/classno/copyright \
      ./usr/share/doc/classno/changelog.gz; do
    grep -qF " $file " <<<" $files" || fail "$deb has no $file"
  done
  dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/man/man1/classno.1.gz | zcat | cmp -s - "$source/doc/classno.1" ||
    fail "the package's manual page is not doc/classno.1"
  if command -v lintian >/dev/null; then
    findings=$(lintian "$deb" 2>/dev/null || true)
    if grep -q '^[EW]: ' <<<"$findings"; then fail "lintian: $findings"; fi
  else
    echo "lintian is not installed: its check of $deb is skipped"
  fi
done

bash "$here/windows_zip_test.sh" "$windows_zip" "$version" "$source/LICENSE" "$build/windows/classno.map"

# The web site: one folder, the page, the program and the hosting notes.
top=classno-$version-web
unzip -q "$web_zip" -d "$work/web"
[ "$(ls "$work/web")" = "$top" ] || fail "$web_zip does not hold one folder $top"
site=$work/web/$top
for file in index.html README.txt nginx.conf .htaccess CHANGES.txt LICENSE LICENSES.txt; do
  [ -f "$site/$file" ] || fail "$web_zip has no $file"
done
# The program's files, each named by a hash of its content.
for file in 'classno.*.js' 'classno.*.wasm'; do
  compgen -G "$site/$file" >/dev/null || fail "$web_zip has no $file"
done
for word in application/wasm Content-Security-Policy wasm-unsafe-eval http nginx.conf .htaccess immutable; do
  grep -qF "$word" "$site/README.txt" || fail "the web README.txt does not say $word"
done
grep -qF "classno $version" "$site/README.txt" || fail "the web README.txt does not name version $version"
[[ "$(sed -n 4p "$site/CHANGES.txt")" == "$numbers, "* ]] || fail "the web CHANGES.txt does not begin with $numbers"
# The page's foot names the version and the commit, the service worker's
# cache the version.
commit=$(git -C "$source" rev-parse --short HEAD 2>/dev/null || echo unknown)
grep -qF "<footer class=\"build\">classno $version, commit $commit</footer>" "$site/index.html" ||
  fail "the page's foot does not say classno $version, commit $commit: $(grep -o '<footer.*</footer>' "$site/index.html")"
grep -qE "cacheName = 'classno-$version-[0-9a-f]+'" "$site/service_worker.js" ||
  fail "the service worker's cache is not named by version $version: $(grep -o "cacheName = '[^']*'" "$site/service_worker.js")"
cmp -s "$site/LICENSE" "$source/LICENSE" || fail "the web site's LICENSE is not classno's"
# Every file of the site belongs to a part that LICENSES.txt lists, and
# every notice file it names is there.
licences=$(cat "$site/LICENSES.txt")
for file in $(cd "$site" && find . -type f | sed 's|^\./||' | sort); do
  case $file in
    xterm/*) part="  xterm.js, the terminal (xterm/)" ;;
    fonts/*) part="  Noto Sans Mono CJK JP, cut down (fonts/)" ;;
    # The modules, under their names or named by a hash of their content.
    classno.js|classno_simd.js|classno.[0-9a-f]*.js|classno_simd.[0-9a-f]*.js|*.wasm)
      part="  Emscripten's runtime, in classno.js, classno_simd.js and both .wasm" ;;
    *) part="  classno: the page, the program, README.txt and CHANGES.txt" ;;
  esac
  grep -qxF "$part" <<<"$licences" || fail "LICENSES.txt of the web site does not list the part of $file:$part"
done
for notice in $(grep -oE 'its notice in [^ ]+$' <<<"$licences" | awk '{print $4}'); do
  [ -s "$site/$notice" ] || fail "LICENSES.txt of the web site names $notice, which is not there"
done
for part in "Emscripten's runtime" "musl, Emscripten's C library" "compiler-rt, LLVM's builtins"; do
  grep -A1 -xF "$part" <<<"$licences" | tail -n 1 | grep -qxE -- '-+' || fail "LICENSES.txt has no section $part"
done
# Local links of the pages and of the page's modules.
for page in "$site"/*.html; do
  for target in $(grep -oE '(href|src)="[^"]*"' "$page" | sed -E 's/^[a-z]+="(.*)"$/\1/' | sort -u); do
    case $target in
      \#*|data:*|http:*|https:*|mailto:*) ;;
      *) [ -e "$site/${target%%[?#]*}" ] || fail "$(basename "$page") links to $target, which is not in $web_zip" ;;
    esac
  done
done
for module in "$site"/*.js; do
  for target in $(grep -oE "from '\./[^']*'|import\('\./[^']*'\)" "$module" | grep -oE "\./[^']*" | sort -u); do
    [ -f "$site/${target#./}" ] || fail "$(basename "$module") imports $target, which is not in $web_zip"
  done
done
# The source archive: git archive's, one folder, the commit's time on every
# member, modes 755 and 644 only, gzip without a name or a time.
top=classno-$version
[ "$(od -An -tx1 -j3 -N5 "$source_archive" | tr -d ' ')" = 0000000000 ] ||
  fail "$source_archive is compressed with a name or a time"
listing=$(tar -tvzf "$source_archive" --full-time --utc)
[ "$(awk '{print $6}' <<<"$listing" | sed 's|/.*||' | sort -u)" = "$top" ] || fail "$source_archive does not hold one folder $top"
stamp=$(date -u -d "@$SOURCE_DATE_EPOCH" '+%F %T')
[ "$(awk '{print $4 " " $5}' <<<"$listing" | sort -u)" = "$stamp" ] || fail "$source_archive has times other than $stamp"
[ "$(awk '{print $1}' <<<"$listing" | sort -u | tr '\n' ' ')" = "-rw-r--r-- -rwxr-xr-x drwxr-xr-x " ] ||
  fail "$source_archive has modes $(awk '{print $1}' <<<"$listing" | sort -u | tr '\n' ' ')"
for file in LICENSE CMakeLists.txt packaging/changelog; do
  tar -xzOf "$source_archive" "$top/$file" | cmp -s - "$source/$file" || fail "$source_archive has another $file"
done
echo "release $version in $release: SHA256SUMS verifies, package, Windows ZIP, web site and source archive complete"
