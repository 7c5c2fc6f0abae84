#!/bin/sh
# Draws the time of one count against D, log-log, from the JSON output of
# count_bench's point/ benchmarks. Usage: plot_growth.sh bench.json out.svg
# Trial division is drawn up to 10^8: above that a count takes seconds.
set -eu
json=$1
svg=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Google Benchmark writes one "name" and its counters a line each.
LC_ALL=C awk -v dir="$work" '
  /"name": "point\// {
    name = $0; sub(/.*"name": "point\//, "", name); sub(/".*/, "", name)
    split(name, part, "/"); method = part[1]; D = part[2]
  }
  /"seconds_per_count":/ && method != "" {
    value = $0; sub(/.*"seconds_per_count": /, "", value); sub(/,.*/, "", value)
    if (!(method == "trial_division" && D + 0 > 100000000)) print D, value * 1e6 >> (dir "/" method ".dat")
    method = ""
  }' "$json"

plot=""
add() {  # file, colour, title
  if [ -s "$work/$1.dat" ]; then
    sort -n "$work/$1.dat" > "$work/$1.sorted"
    plot="$plot${plot:+, }'$work/$1.sorted' using 1:2 with linespoints lw 2 lc rgb '$2' title '$3'"
  fi
}
add trial_division "#9400d3" "trial division (to 10^8)"
add by_roots "#228b22" "count by roots (the count before the walk)"
add pari_sum "#b22222" "PARI/GP, class numbers summed over square divisors"
add by_walk_portable_vectors "#ff8c00" "count by the walk, portable_vectors path"
add by_walk "#1e50c8" "count by the walk, the path chosen"

gnuplot <<GNUPLOT
set terminal svg size 800,520 dynamic font "sans,12"
set output '$svg'
set logscale xy
set xrange [500:4e9]
set format x "10^{%L}"
set format y "10^{%L}"
set xlabel "D"
set ylabel "microseconds a count"
set key top left
set grid
set title "The time of one count of reduced forms of discriminant -D"
plot $plot
GNUPLOT
echo "wrote $svg"
