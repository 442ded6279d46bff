#!/usr/bin/env bash
# Times Corvantis as the number of sequences grows: sets of 500, 1,000, 2,000
# and 4,000 sequences of 250 bp (bench/scale_data.py, a planted 12-bp motif),
# one pooled order-2 background model, root s0001, both strands, width 8,
# RUNS runs, a fixed sampler seed. Prints, per set size, the medians over
# the repetitions of the wall and CPU (user + system) seconds and the peak
# memory, then the CPU milliseconds per sequence and that cost relative to
# 1,000 sequences. CPU time is the measure on a shared machine: the wall
# time also counts the waits for a core.
#
# Usage: bench/scale_bench.sh [-b BUILD_DIR] [-r RUNS] [-n REPEATS] [-s SEED]
#                             [-o OUT_DIR] [SIZE...]
#   -b  directory holding Corvantis and CorvantisBackground (default build)
#   -r  runs per invocation, Corvantis -r (default 2)
#   -n  timed invocations per set size (default 3)
#   -s  sampler seed, Corvantis --seed (default 1800000000)
#   -o  where the data, models and outputs go (default out/scale)
#   SIZE  numbers of sequences (default 500 1000 2000 4000)
#
# The data and the seed are fixed, so every repetition does the same work;
# the GFF and matrix of the last repetition stay in OUT_DIR/N/ for comparing
# builds (bench/scale_identity.sh compares them byte for byte).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

build=build
runs=2
repeats=3
seed=1800000000
out=out/scale
while getopts "b:r:n:s:o:" option; do
  case $option in
    b) build=$OPTARG ;;
    r) runs=$OPTARG ;;
    n) repeats=$OPTARG ;;
    s) seed=$OPTARG ;;
    o) out=$OPTARG ;;
    *) sed -n '11,18p' "${BASH_SOURCE[0]}" >&2; exit 1 ;;
  esac
done
shift $((OPTIND - 1))
sizes=("$@")
[[ ${#sizes[@]} -gt 0 ]] || sizes=(500 1000 2000 4000)

for program in Corvantis CorvantisBackground; do
  if [[ ! -x "$build/$program" ]]; then
    echo "scale_bench.sh: $build/$program not found; build first:" >&2
    echo "  cmake -S . -B build -DCMAKE_BUILD_TYPE=Release && cmake --build build -j2" >&2
    exit 1
  fi
done
if [[ ! -x /usr/bin/time ]]; then
  echo "scale_bench.sh: needs GNU time at /usr/bin/time" >&2
  exit 1
fi

# Writes OUT/N/sequences.fa and its background list unless they are there.
make_set() {
  local dir=$out/$1
  mkdir -p "$dir"
  [[ -f "$dir/sequences.fa" ]] || /usr/bin/python3 bench/scale_data.py "$dir/sequences.fa" "$1"
  [[ -f "$dir/background.list" ]] ||
    "$build/CorvantisBackground" -f "$dir/sequences.fa" -k 2 -o "$dir/background.bg" \
      -l "$dir/background.list" 2> "$dir/background.log"
}

median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

echo "Corvantis from $build, -s 1 -w 8 -r $runs --seed $seed, $repeats repetitions"
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%9s %8s %8s %14s %14s %9s\n' sequences "wall s" "CPU s" "peak RSS KiB" \
  "CPU ms per seq" "vs 1,000"
base_cost=
for n in "${sizes[@]}"; do
  make_set "$n"
  dir=$out/$n
  : > "$dir/times.txt"
  for ((rep = 1; rep <= repeats; rep++)); do
    /usr/bin/time -f '%e %U %S %M' -o "$dir/time.txt" \
      "$build/Corvantis" -f "$dir/sequences.fa" -b "$dir/background.list" -i s0001 -s 1 \
      -w 8 -r "$runs" --seed "$seed" --quiet -o "$dir/motifs.gff" -m "$dir/motifs.mat" \
      2> "$dir/corvantis.log"
    cat "$dir/time.txt" >> "$dir/times.txt"
  done
  wall=$(cut -d' ' -f1 "$dir/times.txt" | median)
  cpu=$(awk '{ print $2 + $3 }' "$dir/times.txt" | median)
  rss=$(cut -d' ' -f4 "$dir/times.txt" | median)
  per=$(awk -v c="$cpu" -v n="$n" 'BEGIN { printf("%.3f", 1000 * c / n) }')
  [[ $n -eq 1000 ]] && base_cost=$per
  ratio=-
  [[ -n $base_cost ]] && ratio=$(awk -v a="$per" -v b="$base_cost" 'BEGIN { printf("%.2f", a / b) }')
  printf '%9s %8s %8s %14s %14s %9s\n' "$n" "$wall" "$cpu" "$rss" "$per" "$ratio"
done
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
