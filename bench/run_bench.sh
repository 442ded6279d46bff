#!/usr/bin/env bash
# Times Corvantis on the fixed benchmark data set (bench/make_data.sh): ten
# sequences of 1,000 bp, one order-3 background model per sequence, root
# seq01, both strands, width 8, 100 runs. Prints wall-clock seconds per run,
# user and system time, and the peak resident memory of each repetition.
#
# Usage: bench/run_bench.sh [-b BUILD_DIR] [-r RUNS] [-n REPEATS] [-o OUT_DIR]
#   -b  directory holding Corvantis and CorvantisBackground (default build)
#   -r  runs per invocation, Corvantis -r (default 100)
#   -n  number of timed invocations (default 3)
#   -o  where the data, models, logs and GFF output go (default out/bench)
#
# Peak memory needs GNU time at /usr/bin/time; without it the script falls
# back on the shell's own timer and says that peak memory is unavailable.
# Every invocation seeds itself from the clock (the seed line is shown), so
# the sites found, and with them the work done, differ a little between
# repetitions; compare medians of several repetitions.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

build=build
runs=100
repeats=3
out=out/bench
while getopts "b:r:n:o:" option; do
  case $option in
    b) build=$OPTARG ;;
    r) runs=$OPTARG ;;
    n) repeats=$OPTARG ;;
    o) out=$OPTARG ;;
    *) sed -n '7,11p' "${BASH_SOURCE[0]}" >&2; exit 1 ;;
  esac
done

for program in Corvantis CorvantisBackground; do
  if [[ ! -x "$build/$program" ]]; then
    echo "run_bench.sh: $build/$program not found; build first:" >&2
    echo "  cmake -S . -B build -DCMAKE_BUILD_TYPE=Release && cmake --build build -j2" >&2
    exit 1
  fi
done

mkdir -p "$out"
sh bench/make_data.sh "$out/sequences.fa"
"$build/CorvantisBackground" -f "$out/sequences.fa" -k 3 -d "$out/models" \
  -l "$out/background.list" 2> "$out/background.log"

gnu_time=
if [[ -x /usr/bin/time ]] && /usr/bin/time -v true 2> /dev/null; then
  gnu_time=/usr/bin/time
fi

corvantis=("$build/Corvantis" -f "$out/sequences.fa" -b "$out/background.list" -i seq01
  -s 1 -w 8 -r "$runs" -o "$out/motifs.gff")

echo "Corvantis benchmark: 10 x 1,000 bp, order-3 models, -i seq01 -s 1 -w 8 -r $runs"
echo "binary: $build/Corvantis; $(nproc) cores; load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-4s %-12s %10s %12s %9s %9s %14s %8s\n' \
  rep seed "wall s" "s per run" "user s" "sys s" "peak RSS KiB" motifs
for ((rep = 1; rep <= repeats; rep++)); do
  start=$(date +%s%N)
  if [[ -n "$gnu_time" ]]; then
    "$gnu_time" -v -o "$out/time.txt" "${corvantis[@]}" 2> "$out/corvantis.log"
  else
    TIMEFORMAT='%U %S'
    { time "${corvantis[@]}" 2> "$out/corvantis.log"; } 2> "$out/time.txt"
  fi
  end=$(date +%s%N)
  wall=$(awk -v a="$start" -v b="$end" 'BEGIN { printf("%.3f", (b - a) / 1e9) }')
  per_run=$(awk -v w="$wall" -v r="$runs" 'BEGIN { printf("%.5f", w / r) }')
  if [[ -n "$gnu_time" ]]; then
    user=$(awk -F': ' '/User time/ { print $2 }' "$out/time.txt")
    sys=$(awk -F': ' '/System time/ { print $2 }' "$out/time.txt")
    rss=$(awk -F': ' '/Maximum resident set size/ { print $2 }' "$out/time.txt")
  else
    read -r user sys < "$out/time.txt"
    rss=unavailable
  fi
  seed=$(awk '/^Seed = / { print $3; exit }' "$out/corvantis.log")
  motifs=$(grep -c '^#id:' "$out/motifs.gff" || true)
  printf '%-4s %-12s %10s %12s %9s %9s %14s %8s\n' \
    "$rep" "$seed" "$wall" "$per_run" "$user" "$sys" "$rss" "$motifs"
done
if [[ -z "$gnu_time" ]]; then
  echo "peak memory unavailable: /usr/bin/time (GNU time) is not installed"
fi
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
