#!/bin/sh
# Times CorvantisCompare all against all on generated motif sets of 500 and
# 5,000 groups x 5 motifs (bench/make_motifs.py), and measures the recall of
# its prefilter against --all-pairs on the 500-group set.
# Usage: bench/compare_bench.sh [BUILD_DIR] [THREADS]   (defaults: build, 2)
# The generator seeds differ from those the prefilter was tuned on (3).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-build}
threads=${2:-2}
tool="$build/CorvantisCompare"
work=$(mktemp -d "${TMPDIR:-/tmp}/compare-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT

for groups in 500 5000; do
  /usr/bin/python3 "$here/make_motifs.py" "$groups" 5 "$groups" "$work/g$groups.meme" 2>/dev/null
  echo "== $groups groups x 5 motifs, -j $threads"
  nice -n 10 /usr/bin/time -f "wall %e s, user %U s, system %S s, max RSS %M kB" \
    "$tool" -q "$work/g$groups.meme" -t "$work/g$groups.meme" -j "$threads" \
    -o "$work/g$groups.tsv"
done

echo "== recall of the prefilter, 500 groups"
nice -n 10 "$tool" -q "$work/g500.meme" -t "$work/g500.meme" -j "$threads" --all-pairs \
  -o "$work/g500_all.tsv" 2>/dev/null
/usr/bin/python3 "$here/compare_recall.py" "$work/g500_all.tsv" "$work/g500.tsv"
