#!/usr/bin/env bash
# Two release folders of one commit, built from clones in different folders:
# every artefact must be the same bytes. On a difference, the members of the
# archives that differ are listed, to find the cause.
#   compare_releases.sh FIRST_FOLDER SECOND_FOLDER
set -euo pipefail
first=$1 second=$2
[ "$(ls "$first")" = "$(ls "$second")" ] || { echo "FAIL: the folders hold different files"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
for file in $(ls "$first"); do
  if cmp -s "$first/$file" "$second/$file"; then
    printf '%-32s %9d bytes, the same\n' "$file" "$(stat -c %s "$first/$file")"
    continue
  fi
  status=1
  echo "FAIL: $file differs"
  case $file in
    *.zip)
      for side in first second; do
        folder=$work/$side/$file && mkdir -p "$folder"
        unzip -q "${!side}/$file" -d "$folder"
        zipinfo -l "${!side}/$file" > "$work/$side-$file.listing"
      done
      diff "$work/first-$file.listing" "$work/second-$file.listing" || true
      diff -rq "$work/first/$file" "$work/second/$file" || true ;;
    *.deb)
      for side in first second; do
        folder=$work/$side/$file && mkdir -p "$folder"
        dpkg-deb -R "${!side}/$file" "$folder"
        { ar tv "${!side}/$file"; dpkg-deb -c "${!side}/$file"; } > "$work/$side-$file.listing"
      done
      diff "$work/first-$file.listing" "$work/second-$file.listing" || true
      diff -rq "$work/first/$file" "$work/second/$file" || true ;;
  esac
done
[ $status -eq 0 ] && echo "the two releases are byte for byte the same"
exit $status
