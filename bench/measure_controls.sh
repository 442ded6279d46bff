#!/bin/sh
# Runs the whole control pipeline (scripts/corvantis-controls) on every data
# set under DATADIR made by bench/control_data.py: one order-2 background
# from the set's sequences, root s01, both strands, width 8, RUNS runs for
# the real run and for each of CONTROLS controls; set k uses seed 1000 + k.
# ORDER (default 2) is the background's Markov order.
# Then bench/summarize_controls.py DATADIR tells how often p <= 0.05 and 0.1.
#
# Usage: sh bench/measure_controls.sh DATADIR [RUNS] [CONTROLS] [JOBS] [BUILD] [ORDER]
set -eu

data=$1
runs=${2:-20}
controls=${3:-19}
jobs=${4:-2}
build=${5:-build}
order=${6:-2}
here=$(cd "$(dirname "$0")/.." && pwd)

k=0
for set in "$data"/*/; do
  set=${set%/}
  [ -f "$set/sequences.fa" ] || continue
  k=$((k + 1))
  rm -rf "$set/controls" "$set/real.gff" "$set/real.gff.options" "$set/real.mat"
  "$build/CorvantisBackground" -f "$set/sequences.fa" -k "$order" \
    -o "$set/background.bg" -l "$set/background.list" 2> /dev/null
  "$here/scripts/corvantis-controls" -n "$controls" --seed $((1000 + k)) -j "$jobs" \
    -B "$build" -d "$set/controls" -- -f "$set/sequences.fa" -b "$set/background.list" \
    -i s01 -s 1 -w 8 -r "$runs" --quiet -o "$set/real.gff" -m "$set/real.mat" \
    2> "$set/controls.log"
done
