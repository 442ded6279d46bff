#!/usr/bin/env bash
# Times CorvantisShuffle on two data sets: the benchmark's ten sequences of
# 1,000 bp (bench/make_data.sh) shuffled into 20 copies, the size of one set
# of controls; and one record of 5,000,000 bp shuffled once, the speed per
# letter on a long stretch. Both word lengths, fixed seeds. Prints the wall,
# user and system seconds and the peak resident memory of each invocation.
#
# Usage: bench/shuffle_bench.sh [-b BUILD_DIR] [-n REPEATS] [-o OUT_DIR]
#   -b  directory holding CorvantisShuffle (default build)
#   -n  timed invocations per case (default 3)
#   -o  where the data and the copies go (default out/shuffle-bench)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

build=build
repeats=3
out=out/shuffle-bench
while getopts "b:n:o:" option; do
  case $option in
    b) build=$OPTARG ;;
    n) repeats=$OPTARG ;;
    o) out=$OPTARG ;;
    *) sed -n '8,11p' "${BASH_SOURCE[0]}" >&2; exit 1 ;;
  esac
done

shuffle=$build/CorvantisShuffle
if [[ ! -x "$shuffle" ]]; then
  echo "shuffle_bench.sh: $shuffle not found; build first:" >&2
  echo "  cmake -S . -B build -DCMAKE_BUILD_TYPE=Release && cmake --build build -j2" >&2
  exit 1
fi

mkdir -p "$out"
sh bench/make_data.sh "$out/sequences.fa"
# One long record; Park-Miller as in make_data.sh, so every awk writes the same file.
awk -v seed=20240611 'BEGIN {
  state = seed
  print ">long 5,000,000 bp"
  line = ""
  for (i = 0; i < 5000000; i++) {
    state = (state * 16807) % 2147483647
    line = line substr("ACGT", int(state / 2147483647 * 4) + 1, 1)
    if (length(line) == 60) { print line; line = "" }
  }
  if (line != "") print line
}' > "$out/long.fa"

gnu_time=
if [[ -x /usr/bin/time ]] && /usr/bin/time -v true 2> /dev/null; then
  gnu_time=/usr/bin/time
fi

echo "CorvantisShuffle benchmark; $(nproc) cores; load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-34s %-3s %9s %8s %8s %14s\n' case rep "wall s" "user s" "sys s" "peak RSS KiB"
run_case() {
  local label=$1
  shift
  for ((rep = 1; rep <= repeats; rep++)); do
    rm -rf "$out/copies"
    local start end wall user sys rss
    start=$(date +%s%N)
    if [[ -n "$gnu_time" ]]; then
      "$gnu_time" -v -o "$out/time.txt" "$shuffle" "$@" -o "$out/copies" 2> "$out/shuffle.log"
      user=$(awk -F': ' '/User time/ { print $2 }' "$out/time.txt")
      sys=$(awk -F': ' '/System time/ { print $2 }' "$out/time.txt")
      rss=$(awk -F': ' '/Maximum resident set size/ { print $2 }' "$out/time.txt")
    else
      TIMEFORMAT='%U %S'
      { time "$shuffle" "$@" -o "$out/copies" 2> "$out/shuffle.log"; } 2> "$out/time.txt"
      read -r user sys < "$out/time.txt"
      rss=unavailable
    fi
    end=$(date +%s%N)
    wall=$(awk -v a="$start" -v b="$end" 'BEGIN { printf("%.3f", (b - a) / 1e9) }')
    printf '%-34s %-3s %9s %8s %8s %14s\n' "$label" "$rep" "$wall" "$user" "$sys" "$rss"
  done
}

run_case "10 x 1,000 bp, -n 20, -k 2" -f "$out/sequences.fa" -n 20 -k 2 --seed 1
run_case "10 x 1,000 bp, -n 20, -k 1" -f "$out/sequences.fa" -n 20 -k 1 --seed 1
run_case "1 x 5,000,000 bp, -n 1, -k 2" -f "$out/long.fa" -n 1 -k 2 --seed 1
run_case "1 x 5,000,000 bp, -n 1, -k 1" -f "$out/long.fa" -n 1 -k 1 --seed 1
run_case "1 x 5,000,000 bp, -n 10, -k 2" -f "$out/long.fa" -n 10 -k 2 --seed 1
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
