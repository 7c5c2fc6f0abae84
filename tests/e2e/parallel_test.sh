#!/bin/sh
# A batch split by GNU parallel into chunks, each counted by its own process
# on 4 jobs and put back in order, gives the counts of one process: each
# chunk's dialogue ends at the end of its input.
# Usage: parallel_test.sh [EMULATOR...] path/to/classno
# (a cross build's program after the emulator it runs under)
set -eu
if ! command -v parallel >/dev/null 2>&1; then
  echo "GNU parallel is not installed (Debian package parallel): skipped"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The counts stand on the result lines, the only ones ending in " = " and digits.
counts() { LC_ALL=C awk '/ = [0-9]+\r$/ { sub(/\r$/, ""); print $NF }'; }

seq 1 50000 | "$@" | counts > "$work/one_process"
# Blocks of 32 KiB: about ten chunks, so that the 4 jobs really share them.
seq 1 50000 | parallel --will-cite --pipe --block 32k -k -j 4 "$@" | counts > "$work/parallel"

lines=$(wc -l < "$work/one_process")
if [ "$lines" -ne 50000 ]; then
  echo "one process gave $lines counts, not 50000"
  exit 1
fi
if ! cmp "$work/one_process" "$work/parallel"; then
  echo "the counts through parallel differ from one process's"
  diff "$work/one_process" "$work/parallel" | head -5
  exit 1
fi
echo "50000 counts through parallel --pipe -k -j 4 equal one process's"
