#!/usr/bin/env bash
# The ZIP for Windows users: exactly classno.exe, README.txt, CHANGES.txt,
# LICENSE.txt, LICENSES.txt and classno.html under classno-VERSION-win64/;
# the texts in CR LF; the version in README.txt, CHANGES.txt and the manual;
# nothing in them that only a Linux user can do; no link to a file that is
# not there; every part of the executable with its notice (exe_notices_test.sh
# over the link map); the executable stripped and with its resources
# (tests/windows/exe_test.sh).
#   windows_zip_test.sh ZIP VERSION LICENSE CLASSNO_MAP
set -euo pipefail
zip=$1 version=$2 license=$3 map=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $zip: $1"; exit 1; }

top=classno-$version-win64
listing=$(unzip -Z1 "$zip" | sort | tr '\n' ' ')
expected="$top/CHANGES.txt $top/LICENSE.txt $top/LICENSES.txt $top/README.txt $top/classno.exe $top/classno.html "
[ "$listing" = "$expected" ] || fail "holds $listing, not $expected"
unzip -q "$zip" -d "$work"
folder=$work/$top

for text in README.txt CHANGES.txt LICENSE.txt LICENSES.txt; do
  # Every line ends in CR LF: no LF without its CR, no CR without its LF.
  if LC_ALL=C grep -q $'[^\r]$\|^$' "$folder/$text"; then fail "$text has a line end without CR"; fi
  [ "$(tail -c 2 "$folder/$text" | od -An -tx1 | tr -d ' ')" = 0d0a ] || fail "$text does not end in CR LF"
  [ "$(tr -d '\n' < "$folder/$text" | tr -cd '\r' | wc -c)" = "$(tr -cd '\n' < "$folder/$text" | wc -c)" ] ||
    fail "$text has a CR that ends no line"
done
tr -d '\r' < "$folder/LICENSE.txt" | cmp -s - "$license" || fail "LICENSE.txt is not LICENSE"
grep -qF "classno $version for Windows" "$folder/README.txt" || fail "README.txt does not name version $version"
# The release's own changes come first; the manual's foot names the version.
[[ "$(sed -n 4p "$folder/CHANGES.txt")" == "${version%%-*}, "* ]] ||
  fail "CHANGES.txt does not begin with ${version%%-*}: $(sed -n 4p "$folder/CHANGES.txt")"
grep -qF "classno ${version%%-*} for Windows" "$folder/classno.html" || fail "classno.html does not name version ${version%%-*}"
bash "$(dirname "$0")/exe_notices_test.sh" "$map" "$folder/LICENSES.txt"
# What a Windows user needs from it: starting, redirecting, ending, the status.
for phrase in Explorer 'Command Prompt' '.\classno.exe' '< numbers.txt >' '| classno.exe' 'Ctrl-Z, Enter' Ctrl-C \
    %ERRORLEVEL% '$LASTEXITCODE' 141; do
  grep -qF -- "$phrase" "$folder/README.txt" || fail "README.txt does not say $phrase"
done

# What a Windows user cannot do or does not have: signals, POSIX environment
# variables and locales, Unix files and commands, shell prompts, the build.
linux_only='\bTZ\b|SIG(INT|PIPE|XFSZ)|\bsignal|ulimit|LC_ALL|LC_CTYPE|\bLANG\b|locale|iconv|/dev/|/usr/|\bseq\b|\bawk\b|\btr -d|printf|\bman (-l )?classno|\$ [a-z]|make (run|install|package)|apt-get|sudo|Debian'
manual_text=$(sed -e 's/<[^>]*>//g' "$folder/classno.html")
for text in "$(tr -d '\r' < "$folder/README.txt")" "$manual_text"; do
  found=$(grep -oE "$linux_only" <<<"$text" | sort -u | tr '\n' ' ' || true)
  [ -z "$found" ] || fail "Linux-only words in the ZIP: $found"
done
grep -qF 'Ctrl-Z' <<<"$manual_text" || fail "the manual does not say how the input ends"
grep -qF '141' <<<"$manual_text" || fail "the manual does not give the broken pipe's status"

# Links: to an anchor of the page, or to a file of the ZIP.
for target in $(grep -oE '(href|src)="[^"]*"' "$folder/classno.html" | sed -E 's/^[a-z]+="(.*)"$/\1/' | sort -u); do
  case $target in
    \#*) grep -qF "id=\"${target#\#}\"" "$folder/classno.html" || fail "classno.html links to a missing anchor $target" ;;
    *) [ -f "$folder/$target" ] || fail "classno.html links to $target, which is not in the ZIP" ;;
  esac
done

bash "$(dirname "$0")/../windows/exe_test.sh" "$folder/classno.exe" "$version" "$license"
echo "$zip: the files for Windows, CR LF, no Linux-only words, no dangling link"
