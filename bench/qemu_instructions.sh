#!/usr/bin/env bash
# Instructions that counts take in the 64-bit Arm build, counted under QEMU
# from its log of the blocks it translates and of each block it runs
# (-d in_asm,exec,nochain): a measure that holds where time under an
# emulator means nothing. Used by `make bench-arm64`:
#   qemu_instructions.sh COUNT_RUNS ROOT
# COUNT_RUNS is the Arm build's bench/count_runs, ROOT the root QEMU runs it
# over. Prints
# 1. a count near 2^31 on every path the build has: 201 counts of
#    D = 2^31 - 1 - 4i less a run of the first alone (which also makes the
#    tables), over 200;
# 2. trial division against the count by the walk near their crossover, on the
#    path the program takes: each over the 20 D below each D of a list, less
#    a run of the first alone, over 20.
set -euo pipefail
runs=$1 root=$2

# Each block's size from its translation, then the sizes of the blocks run.
count_awk='
function key(pc) { sub(/^0x/, "", pc); sub(/^0+/, "", pc); return pc }
/^IN:/ { block = 1; first = ""; n = 0; next }
block && /^0x[0-9a-f]+:/ { if (first == "") first = key(substr($1, 1, length($1) - 1)); n++; next }
block { if (first != "") size[first] = n; block = 0 }
/^Trace / { split($4, field, "/"); total += size[key(field[2])] }
END { printf "%d\n", total }'

# The instructions of one run of count_runs with these arguments.
instructions() {
  qemu-aarch64-static -L "$root" -d in_asm,exec,nochain "$runs" "$@" 2>&1 >/dev/null | awk "$count_awk"
}

# PATH METHOD FIRST_D STEP N: the instructions a count, over the N counts
# after the first.
per_count() {
  local one all
  one=$(instructions "$1" "$2" "$3" "$4" 1)
  all=$(instructions "$1" "$2" "$3" "$4" $(($5 + 1)))
  echo $(((all - one) / $5))
}

# The paths of this build by number, widest first; the name of each.
path_name() { qemu-aarch64-static -L "$root" "$runs" "$1" count 1 1 0 2>/dev/null | sed 's/: .*//'; }
paths=()
for path in $(seq 0 15); do
  name=$(path_name "$path") || continue
  [ -n "$name" ] && paths+=("$path")
done

echo "Instructions a count near 2^31 (200 counts of D = 2^31 - 1 - 4i):"
for path in "${paths[@]}"; do
  printf '  %-28s %9d\n' "$(path_name "$path"):" "$(per_count "$path" count 2147483647 4 200)"
done

chosen=${paths[0]}
echo "Trial division against the count by the walk on the $(path_name "$chosen") path (the 20 D below each):"
printf '  %8s %16s %12s\n' D "trial division" "walk"
for D in 1000 1500 2000 2500 3000 3500 4000 5000 6000 8000 12000 16000; do
  printf '  %8d %16d %12d\n' "$D" "$(per_count "$chosen" trial_division "$D" 1 20)" \
    "$(per_count "$chosen" walk "$D" 1 20)"
done
