#!/usr/bin/env bash
# Times CorvantisScan against a naive per-window scanner (bench/naive_scan.cpp,
# built here with g++ -O2) as whole processes, on the data of scan_bench.sh:
# 10 Mb, one 20-bp motif, both strands, one order-2 model for both records.
# CorvantisScan runs with -b and --pvalue 1e-4 (p-value table, q-values and
# all); the naive scanner with the score threshold of about the same hits.
# Prints user + system seconds of each and their ratio, per repetition.
#
# Usage: bench/scan_naive_bench.sh [-b BUILD_DIR] [-n REPEATS] [-o OUT_DIR]
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
build=build
repeats=3
out=out/scan_bench
while getopts "b:n:o:" option; do
  case $option in
    b) build=$OPTARG ;;
    n) repeats=$OPTARG ;;
    o) out=$OPTARG ;;
    *) sed -n '9p' "${BASH_SOURCE[0]}" >&2; exit 1 ;;
  esac
done
if [[ ! -s "$out/genome.list" ]]; then
  bench/scan_bench.sh -b "$build" -n 0 -o "$out" > /dev/null
fi
g++ -O2 -std=c++17 -o "$out/naive_scan" bench/naive_scan.cpp

# The score of the weakest hit CorvantisScan reports: the naive threshold.
"$build/CorvantisScan" -m "$out/motif.meme" -f "$out/genome.fa" -b "$out/genome.list" \
  -o "$out/hits.gff" 2> /dev/null
threshold=$(awk '!/^#/ { if (min == "" || $6 < min) min = $6 } END { print min }' "$out/hits.gff")

echo "CorvantisScan against a naive scanner: 10 Mb, 20-bp motif, both strands, order-2 model"
echo "$(nproc) cores; load average before: $(cut -d' ' -f1-3 /proc/loadavg); naive threshold $threshold"
printf '%-6s %10s %10s %8s %8s\n' rep "scan CPU" "naive CPU" ratio hits
for ((rep = 1; rep <= repeats; rep++)); do
  /usr/bin/time -f "%U %S" -o "$out/time.txt" "$build/CorvantisScan" -m "$out/motif.meme" \
    -f "$out/genome.fa" -b "$out/genome.list" -o "$out/hits.gff" 2> /dev/null
  read -r user sys < "$out/time.txt"
  scan=$(awk -v u="$user" -v s="$sys" 'BEGIN { print u + s }')
  /usr/bin/time -f "%U %S" -o "$out/time.txt" "$out/naive_scan" "$out/motif.meme" \
    "$out/genome.bg" "$out/genome.fa" "$threshold" > "$out/naive.gff" 2> /dev/null
  read -r user sys < "$out/time.txt"
  naive=$(awk -v u="$user" -v s="$sys" 'BEGIN { print u + s }')
  hits="$(grep -vc '^#' "$out/hits.gff")/$(wc -l < "$out/naive.gff")"
  awk -v r="$rep" -v a="$scan" -v b="$naive" -v h="$hits" \
    'BEGIN { printf("%-6s %10.2f %10.2f %8.2f %8s\n", r, a, b, a / b, h) }'
done
