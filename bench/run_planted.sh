#!/bin/sh
# Runs Corvantis on every planted data set made by bench/planted_data.py:
# one order-2 background from all sequences of the set, root s01, both
# strands, width 8 (the user need not know the motif's width), RUNS runs,
# sampler seed SEED (so every ranking candidate is judged on the same runs).
# Leaves motifs.gff and motifs.mat in each set's directory.
#
# Usage: sh bench/run_planted.sh DATADIR [RUNS] [BUILD] [SEED]
set -eu

data=$1
runs=${2:-50}
build=${3:-build}
seed=${4:-1}

for set in "$data"/*/; do
  set=${set%/}
  [ -f "$set/sequences.fa" ] || continue
  "$build/CorvantisBackground" -f "$set/sequences.fa" -k 2 \
    -o "$set/background.bg" -l "$set/background.list" 2>/dev/null
  "$build/Corvantis" -f "$set/sequences.fa" -b "$set/background.list" -i s01 -s 1 -w 8 \
    -r "$runs" --seed "$seed" --quiet -o "$set/motifs.gff" -m "$set/motifs.mat" \
    >/dev/null 2>&1
done
