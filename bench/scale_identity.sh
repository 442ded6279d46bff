#!/usr/bin/env bash
# Runs two builds of Corvantis on the same generated sets (bench/scale_data.py,
# 250 bp per sequence, one pooled order-2 background) with several sampler
# seeds and both strand modes, progress listings on, and compares the GFF
# file, the matrix file and standard error byte for byte. Prints one line
# per case and exits with 1 when any output differs.
#
# Usage: bench/scale_identity.sh [-r RUNS] [-s SEEDS] [-o OUT_DIR] BUILD_A BUILD_B [SIZE...]
#   -r  runs per invocation (default 2)
#   -s  sampler seeds, blank-separated (default "1 1800000000 424242")
#   -o  where the data and outputs go (default out/scale-identity)
#   SIZE  numbers of sequences (default 300 1000)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

runs=2
out=out/scale-identity
seeds=(1 1800000000 424242)
while getopts "r:s:o:" option; do
  case $option in
    r) runs=$OPTARG ;;
    s) read -r -a seeds <<< "$OPTARG" ;;
    o) out=$OPTARG ;;
    *) sed -n '8,12p' "${BASH_SOURCE[0]}" >&2; exit 1 ;;
  esac
done
shift $((OPTIND - 1))
if [[ $# -lt 2 ]]; then
  sed -n '8,12p' "${BASH_SOURCE[0]}" >&2
  exit 1
fi
builds=("$1" "$2")
shift 2
sizes=("$@")
[[ ${#sizes[@]} -gt 0 ]] || sizes=(300 1000)

differ=0
for n in "${sizes[@]}"; do
  dir=$out/$n
  mkdir -p "$dir"
  [[ -f "$dir/sequences.fa" ]] || /usr/bin/python3 bench/scale_data.py "$dir/sequences.fa" "$n"
  "${builds[0]}/CorvantisBackground" -f "$dir/sequences.fa" -k 2 -o "$dir/background.bg" \
    -l "$dir/background.list" 2> "$dir/background.log"
  for strand in 0 1; do
    for seed in "${seeds[@]}"; do
      for side in 0 1; do
        result=$dir/s$strand-$seed-$side
        "${builds[$side]}/Corvantis" -f "$dir/sequences.fa" -b "$dir/background.list" \
          -i s0001 -s "$strand" -w 8 -r "$runs" --seed "$seed" -o "$result.gff" \
          -m "$result.mat" 2> "$result.err" || echo "exit status $?" >> "$result.err"
      done
      verdict=identical
      for kind in gff mat err; do
        cmp -s "$dir/s$strand-$seed-0.$kind" "$dir/s$strand-$seed-1.$kind" ||
          { verdict="$kind differs"; differ=1; }
      done
      motifs=$(grep -c '^#id:' "$dir/s$strand-$seed-0.gff" || true)
      printf '%6s sequences  -s %s  --seed %-10s  %s motifs  %s\n' \
        "$n" "$strand" "$seed" "$motifs" "$verdict"
    done
  done
done
exit $differ
