#!/usr/bin/env bash
# Times CorvantisScan against the plain scanner (bench/plain_scan.cpp, built
# here with g++ -O2: a loop of W look-ups per window and strand in one table
# of log-odds, no context, no p-value, no count) as whole processes, on the
# data of scan_bench.sh: 10 Mb, one 20-bp motif, both strands, -b with one
# order-2 model, --pvalue 1e-4. The plain scanner's threshold gives it about
# as many hits. The runs are interleaved (plain, CorvantisScan, and the
# binary given with -c, in turn), since other work shares the machine; each
# time is user + system CPU seconds. Prints every repetition, then the
# medians and their ratios to the plain scanner's.
#
# Usage: bench/scan_plain_bench.sh [-b BUILD_DIR] [-c OTHER_SCAN_BINARY] [-n REPEATS] [-o OUT_DIR]
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
build=build
other=
repeats=9
out=out/scan_bench
while getopts "b:c:n:o:" option; do
  case $option in
    b) build=$OPTARG ;;
    c) other=$OPTARG ;;
    n) repeats=$OPTARG ;;
    o) out=$OPTARG ;;
    *) sed -n '12p' "${BASH_SOURCE[0]}" >&2; exit 1 ;;
  esac
done
if [[ ! -s "$out/genome.list" ]]; then
  bench/scan_bench.sh -b "$build" -n 0 -o "$out" > /dev/null
fi
g++ -O2 -std=c++17 -o "$out/plain_scan" bench/plain_scan.cpp

scan=(-m "$out/motif.meme" -f "$out/genome.fa" -b "$out/genome.list" --pvalue 1e-4)
"$build/CorvantisScan" "${scan[@]}" -o "$out/hits.gff" 2> /dev/null
hits=$(grep -vc '^#' "$out/hits.gff")
# The plain scanner's threshold: the score of its hits-th best window.
"$out/plain_scan" "$out/motif.meme" "$out/genome.bg" "$out/genome.fa" 0 2> /dev/null |
  cut -f6 | sort -gr | sed -n "${hits}p" > "$out/threshold.txt"
threshold=$(cat "$out/threshold.txt")

cpu() {  # the command's user + system seconds
  /usr/bin/time -f "%U %S" -o "$out/time.txt" "$@" > /dev/null 2>&1
  awk '{ print $1 + $2 }' "$out/time.txt"
}

echo "CorvantisScan against a plain scanner: 10 Mb, 20-bp motif, both strands, order-2 model"
echo "$(nproc) cores; load average before: $(cut -d' ' -f1-3 /proc/loadavg); $hits hits, plain threshold $threshold"
printf '%-5s %9s %9s %9s\n' rep plain scan "${other:+other}"
: > "$out/times.txt"
for ((rep = 1; rep <= repeats; rep++)); do
  p=$(cpu "$out/plain_scan" "$out/motif.meme" "$out/genome.bg" "$out/genome.fa" "$threshold")
  s=$(cpu "$build/CorvantisScan" "${scan[@]}" -o "$out/hits.gff")
  o=-
  [[ -n "$other" ]] && o=$(cpu "$other" "${scan[@]}" -o "$out/other.gff")
  printf '%-5s %9s %9s %9s\n' "$rep" "$p" "$s" "$o"
  echo "$p $s $o" >> "$out/times.txt"
done
/usr/bin/python3 - "$out/times.txt" <<'PY'
import statistics, sys
rows = [line.split() for line in open(sys.argv[1])]
plain = statistics.median(float(r[0]) for r in rows)
scan = statistics.median(float(r[1]) for r in rows)
print("median: plain %.3f s, CorvantisScan %.3f s (ratio %.2f)" % (plain, scan, scan / plain), end="")
if rows[0][2] != "-":
    other = statistics.median(float(r[2]) for r in rows)
    print(", other %.3f s (ratio %.2f)" % (other, other / plain), end="")
print()
PY
