#!/bin/sh
# Runs the refined control pipeline on every data set under DATADIR made by
# bench/control_data.py, with a background model per shuffled copy:
#   CorvantisBackground -k ORDER on the set; Corvantis (root s01, -s 1 -w 8,
#   RUNS runs, seed 1000 + k for set k); CorvantisShuffle -k 2 into CONTROLS
#   copies; for each copy its own CorvantisBackground -k ORDER and a Corvantis
#   run with the same options; then CorvantisReport -f with --control and
#   --control-fasta into DATADIR/<set>/report.
# Two Corvantis runs go at a time (xargs -P JOBS). Each set's CPU seconds of
# Corvantis (real run and controls) and of CorvantisReport go to times.tsv.
# bench/summarize_refined_controls.py DATADIR then counts the p-values.
#
# Usage: sh bench/measure_refined_controls.sh DATADIR [RUNS] [CONTROLS] [JOBS] [BUILD] [ORDER]
set -eu

data=$1
runs=${2:-20}
controls=${3:-19}
jobs=${4:-2}
build=$(cd "${5:-build}" && pwd)
order=${6:-2}

k=0
for set in "$data"/*/; do
  set=${set%/}
  [ -f "$set/sequences.fa" ] || continue
  k=$((k + 1))
  rm -rf "$set/c" "$set/report"
  mkdir -p "$set/c/gff" "$set/c/bg"
  seed=$((1000 + k))
  options="-i s01 -s 1 -w 8 -r $runs --quiet"
  start=$(date +%s.%N)
  "$build/CorvantisBackground" -f "$set/sequences.fa" -k "$order" \
    -o "$set/c/bg/real.bg" -l "$set/c/bg/real.list" 2> /dev/null
  "$build/CorvantisShuffle" -f "$set/sequences.fa" -n "$controls" -k 2 --seed "$seed" \
    -o "$set/c/shuffled" 2> /dev/null
  i=1
  while [ "$i" -le "$controls" ]; do
    "$build/CorvantisBackground" -f "$set/c/shuffled/shuffle_$i.fa" -k "$order" \
      -o "$set/c/bg/control_$i.bg" -l "$set/c/bg/control_$i.list" 2> /dev/null
    i=$((i + 1))
  done
  # One line per Corvantis run: real first, then the controls; user+sys CPU
  # seconds of each go to cpu.txt.
  {
    echo "-f $set/sequences.fa -b $set/c/bg/real.list -o $set/c/real.gff -m $set/c/real.mat --seed $seed"
    i=1
    while [ "$i" -le "$controls" ]; do
      echo "-f $set/c/shuffled/shuffle_$i.fa -b $set/c/bg/control_$i.list -o $set/c/gff/control_$i.gff --seed $((seed + i))"
      i=$((i + 1))
    done
  } | xargs -P "$jobs" -L 1 sh -c \
    'out=$0; program=$1; shift; /usr/bin/time -f "%U %S" -a -o "$out" "$program" '"$options"' "$@" > /dev/null 2>&1' \
    "$set/c/cpu.txt" "$build/Corvantis"
  gffs=""
  fastas=""
  i=1
  while [ "$i" -le "$controls" ]; do
    gffs="$gffs $set/c/gff/control_$i.gff"
    fastas="$fastas $set/c/shuffled/shuffle_$i.fa"
    i=$((i + 1))
  done
  # shellcheck disable=SC2086
  /usr/bin/time -f "%U %S" -o "$set/c/report_cpu.txt" \
    "$build/CorvantisReport" -g "$set/c/real.gff" -m "$set/c/real.mat" -f "$set/sequences.fa" \
    -o "$set/report" --control $gffs --control-fasta $fastas 2> "$set/c/report.log"
  corvantis=$(awk '{ s += $1 + $2 } END { print s }' "$set/c/cpu.txt")
  report=$(awk '{ print $1 + $2 }' "$set/c/report_cpu.txt")
  echo "$set	$corvantis	$report	$(echo "$(date +%s.%N) - $start" | bc)"
done
