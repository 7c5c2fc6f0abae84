#!/usr/bin/env bash
# A release folder as `make release` leaves it: the three artefacts and a
# SHA256SUMS that verifies exactly them; the Debian package with its files
# and clean under lintian; the Windows ZIP (windows_zip_test.sh); the web
# site's archive with the page, the program, and the README.txt on hosting,
# every page's local link inside it.
#   release_test.sh RELEASE_FOLDER VERSION
set -euo pipefail
release=$(cd "$1" && pwd) version=$2
here=$(cd "$(dirname "$0")" && pwd)
source=$(cd "$here/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $1"; exit 1; }
cd "$release"

deb=$(ls classno_"$version"_*.deb)
windows_zip=classno-$version-win64.zip
web_zip=classno-$version-web.zip
export LC_ALL=C
artefacts=$(printf '%s\n' "$deb" "$windows_zip" "$web_zip" | sort | tr '\n' ' ')
[ "$(ls | tr '\n' ' ')" = "SHA256SUMS $artefacts" ] || fail "the folder holds $(ls | tr '\n' ' ')"
[ "$(awk '{print $2}' SHA256SUMS | sort | tr '\n' ' ')" = "$artefacts" ] ||
  fail "SHA256SUMS lists $(awk '{print $2}' SHA256SUMS | tr '\n' ' ')"
sha256sum --quiet -c SHA256SUMS || fail "SHA256SUMS does not verify"
# A changed byte is caught.
cp -r "$release" "$work/tampered"
printf 'x' >> "$work/tampered/$web_zip"
if (cd "$work/tampered" && sha256sum --quiet -c SHA256SUMS >/dev/null 2>&1); then fail "a changed archive still verifies"; fi

# The Debian package: its own manual page, copyright and changelog.
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "$deb is not version $version"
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

bash "$here/windows_zip_test.sh" "$windows_zip" "$version" "$source/LICENSE"

# The web site: one folder, the page, the program and the hosting notes.
top=classno-$version-web
unzip -q "$web_zip" -d "$work/web"
[ "$(ls "$work/web")" = "$top" ] || fail "$web_zip does not hold one folder $top"
site=$work/web/$top
for file in index.html README.txt nginx.conf .htaccess; do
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
echo "release $version in $release: SHA256SUMS verifies, package, Windows ZIP and web site complete"
