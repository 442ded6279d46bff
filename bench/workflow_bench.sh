#!/usr/bin/env bash
# Times the Snakemake workflow against the same tools in a plain shell loop.
#
# Data: 200 groups of 8 sequences x 600 bp from examples/groups/generate.py
# (every other group with a planted motif). Per group, in both cases: a
# pooled order-2 background, Corvantis -s 1 -w 8 -r 20 with the group's seed
# and --quiet, CorvantisReport; no controls. Cases:
#   loop-1      the tools in a shell loop, one group after another
#   loop-2      the same loop split over two processes (xargs -P 2)
#   workflow-N  snakemake --cores 2 with batch_size=N (results removed first)
# Then the dry run (snakemake -n) over 5,000 groups, with batch sizes 20
# and 1. Prints per case the wall seconds, the CPU seconds (user + system,
# children included; on a loaded machine these compare better than wall
# time) and the peak resident memory of the largest process (GNU time's
# maximum resident set size).
#
# Usage: bench/workflow_bench.sh [-b BUILD_DIR] [-n REPEATS] [-o OUT_DIR]
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

build=build
repeats=2
out=out/workflow-bench
while getopts "b:n:o:" option; do
  case $option in
    b) build=$OPTARG ;;
    n) repeats=$OPTARG ;;
    o) out=$OPTARG ;;
    *) sed -n '15p' "${BASH_SOURCE[0]}" >&2; exit 1 ;;
  esac
done
build=$(cd "$build" && pwd)
mkdir -p "$out"
out=$(cd "$out" && pwd)

[[ -d $out/groups200 ]] || /usr/bin/python3 examples/groups/generate.py "$out/groups200" 200 8 600 7
[[ -d $out/groups5000 ]] || /usr/bin/python3 examples/groups/generate.py "$out/groups5000" 5000 8 600 7

# One group with the workflow's commands. Roots and seeds (as the workflow
# derives them) are listed beforehand, untimed, so that the loop runs
# nothing but the tools.
one_group() {
  local name=$1 fasta=$2 root=$3 seed=$4 dir=$5/$1
  mkdir -p "$dir/background" "$dir/logs"
  cd "$dir" || return 1
  "$build/CorvantisBackground" -f "$fasta" -k 2 -o background/pooled.bg \
    -l background/background.list 2> logs/background.log
  "$build/Corvantis" -f "$fasta" -b background/background.list -i "$root" -s 1 -w 8 -r 20 \
    -p 0.5 -t 1.0 --quiet --seed "$seed" -o motifs.gff -m motifs.mat 2> logs/corvantis.log
  "$build/CorvantisReport" -g motifs.gff -m motifs.mat -f "$fasta" \
    -b background/background.list -o report 2> logs/report.log
}
for fasta in "$out"/groups200/*.fa; do
  name=$(basename "$fasta" .fa)
  printf '%s %s %s %d\n' "$name" "$fasta" "$(sed -n '1s/^>\([^ ]*\).*/\1/p' "$fasta")" \
    $((16#$(printf '1:%s' "$name" | sha256sum | cut -c1-8)))
done > "$out/groups200.list"

snake() {
  snakemake -s "$root/workflow/Snakefile" --cores 2 --config bin="$build" \
    groups="$out/groups200" controls=0 runs=20 "$@"
}
export -f one_group snake
export build root out

timed() {  # timed LABEL COMMAND...: wall and CPU seconds, peak RSS in kB, load average
  local label=$1
  shift
  /usr/bin/time -f "%e %U %S %M" -o "$out/time.txt" "$@" > "$out/$label.log" 2>&1
  read -r wall user system rss < "$out/time.txt"
  printf '%-14s wall %6.2f s   cpu %6.2f s (user %6.2f, sys %5.2f)   peak RSS %7d kB   load %s\n' \
    "$label" "$wall" "$(echo "$user + $system" | bc)" "$user" "$system" "$rss" \
    "$(cut -d' ' -f1 /proc/loadavg)"
}

echo "200 groups, 8 x 600 bp, 20 runs, no controls; $(nproc) cores"
for ((i = 1; i <= repeats; i++)); do
  rm -rf "$out/loop"
  timed loop-1 bash -c 'while read -r n f r s; do one_group $n $f $r $s "$2"; done < "$1"' _ \
    "$out/groups200.list" "$out/loop"
  rm -rf "$out/loop"
  timed loop-2 bash -c 'xargs -P 2 -L 1 bash -c "one_group \$0 \$1 \$2 \$3 $2" < "$1"' _ \
    "$out/groups200.list" "$out/loop"
  for size in 20 1; do
    rm -rf "$out/wf" "$out/.snakemake"
    timed "workflow-$size" bash -c 'cd "$1" && shift && "$@"' _ "$out" snake \
      results="$out/wf" batch_size=$size
  done
done
# The two must agree: same tools, same seeds.
cmp "$out/loop/grp001/motifs.gff" "$out/wf/grp001/motifs.gff"
echo "loop and workflow wrote the same motifs.gff for grp001"

echo "dry run (-n), 5,000 groups"
for size in 20 1; do
  rm -rf "$out/dry" "$out/.snakemake"
  timed "dry-run-$size" bash -c 'cd "$1" && shift && "$@"' _ "$out" snakemake \
    -s "$root/workflow/Snakefile" -n --cores 2 --config bin="$build" \
    groups="$out/groups5000" results="$out/dry" controls=0 batch_size=$size
done
