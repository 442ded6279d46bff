#!/bin/sh
# Runs Corvantis TIMES times on each bundled example with known sites
# (footprint: root hsa, width 8; crp0: root crp, width 16, as their READMEs
# run them), one directory per invocation under OUTDIR, each with motifs.gff,
# motifs.mat and the example's sites.tsv, for bench/measure_ranking.py.
# Invocation i uses sampler seed i (--seed), so the runs can be repeated.
#
# Usage: sh bench/run_examples.sh OUTDIR [TIMES] [BUILD]
set -eu

out=$1
times=${2:-5}
build=${3:-build}
root=$(cd "$(dirname "$0")/.." && pwd)

run() {  # name, order, root, width
  name=$1
  mkdir -p "$out/$name"
  "$build/CorvantisBackground" -f "$root/examples/$name/sequences.fa" -k "$2" \
    -o "$out/$name/background.bg" -l "$out/$name/background.list" 2>/dev/null
  i=1
  while [ "$i" -le "$times" ]; do
    d="$out/$name/$i"
    mkdir -p "$d"
    cp "$root/examples/$name/sites.tsv" "$d/sites.tsv"
    "$build/Corvantis" -f "$root/examples/$name/sequences.fa" -b "$out/$name/background.list" \
      -i "$3" -s 1 -w "$4" --seed "$i" --quiet -o "$d/motifs.gff" -m "$d/motifs.mat" \
      >/dev/null 2>&1
    i=$((i + 1))
  done
}

run footprint 2 hsa 8
run crp0 0 crp 16
