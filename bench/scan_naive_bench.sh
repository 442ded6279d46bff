#!/usr/bin/env bash
# Times CorvantisScan against a scanner of every window (bench/naive_scan.cpp,
# built here with g++ -O2) as whole processes, on the data of scan_bench.sh:
# 10 Mb, one 20-bp motif, both strands, one order-2 model for both records.
# CorvantisScan runs with -b and --pvalue 1e-4 (p-value table, q-values and
# all). The other scanner is the naive one (position by position, motif term
# minus order-k background term), or with -p the plain one (W look-ups per
# window and strand in one table of log-odds, nothing more), with the
# threshold that gives it about as many hits. The runs are interleaved (the
# other scanner, CorvantisScan, and the binary given with -c, in turn), since
# other work shares the machine; each time is user + system CPU seconds.
# Prints every repetition, then the medians and their ratios.
#
# Usage: bench/scan_naive_bench.sh [-p] [-b BUILD_DIR] [-c OTHER_SCAN_BINARY] [-n REPEATS] [-o OUT_DIR]
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
build=build
other=
repeats=3
out=out/scan_bench
mode=
while getopts "pb:c:n:o:" option; do
  case $option in
    p) mode=--plain ;;
    b) build=$OPTARG ;;
    c) other=$OPTARG ;;
    n) repeats=$OPTARG ;;
    o) out=$OPTARG ;;
    *) sed -n '14p' "${BASH_SOURCE[0]}" >&2; exit 1 ;;
  esac
done
if [[ ! -s "$out/genome.list" ]]; then
  bench/scan_bench.sh -b "$build" -n 0 -o "$out" > /dev/null
fi
g++ -O2 -std=c++17 -o "$out/naive_scan" bench/naive_scan.cpp
naive=("$out/naive_scan" $mode "$out/motif.meme" "$out/genome.bg" "$out/genome.fa")

scan=(-m "$out/motif.meme" -f "$out/genome.fa" -b "$out/genome.list")
"$build/CorvantisScan" "${scan[@]}" -o "$out/hits.gff" 2> /dev/null
hits=$(grep -vc '^#' "$out/hits.gff")
if [[ -n "$mode" ]]; then
  # The plain scanner's threshold: the score of its hits-th best window.
  threshold=$("${naive[@]}" 0 2> /dev/null | cut -f6 | sort -gr | sed -n "${hits}p")
else
  # The score of the weakest hit CorvantisScan reports.
  threshold=$(awk '!/^#/ { if (min == "" || $6 < min) min = $6 } END { print min }' "$out/hits.gff")
fi

cpu() {  # the command's user + system seconds; its output in $out/last.out
  /usr/bin/time -f "%U %S" -o "$out/time.txt" "$@" > "$out/last.out" 2> /dev/null
  awk '{ print $1 + $2 }' "$out/time.txt"
}

echo "CorvantisScan against the $([[ -n $mode ]] && echo plain || echo naive) scanner: 10 Mb, 20-bp motif, both strands, order-2 model"
echo "$(nproc) cores; load average before: $(cut -d' ' -f1-3 /proc/loadavg); threshold $threshold"
printf '%-5s %9s %9s %9s %11s\n' rep other scan "${other:+-c}" hits
: > "$out/times.txt"
for ((rep = 1; rep <= repeats; rep++)); do
  n=$(cpu "${naive[@]}" "$threshold")
  found=$(wc -l < "$out/last.out")
  s=$(cpu "$build/CorvantisScan" "${scan[@]}" -o "$out/hits.gff")
  c=-
  [[ -n "$other" ]] && c=$(cpu "$other" "${scan[@]}" -o "$out/other.gff")
  printf '%-5s %9s %9s %9s %11s\n' "$rep" "$n" "$s" "$c" "$hits/$found"
  echo "$n $s $c" >> "$out/times.txt"
done
/usr/bin/python3 - "$out/times.txt" <<'PY'
import statistics, sys
rows = [line.split() for line in open(sys.argv[1])]
base = statistics.median(float(r[0]) for r in rows)
scan = statistics.median(float(r[1]) for r in rows)
print("medians: other scanner %.3f s, CorvantisScan %.3f s (ratio %.2f)" % (base, scan, scan / base),
      end="")
if rows[0][2] != "-":
    c = statistics.median(float(r[2]) for r in rows)
    print(", -c binary %.3f s (ratio %.2f)" % (c, c / base), end="")
print()
PY
