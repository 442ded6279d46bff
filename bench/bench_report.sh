#!/bin/sh
# Times CorvantisReport against the Corvantis runs it reports on: 100 runs of a
# data set of 20 sequences of 1,000 bp (made by bench/planted_data.py with a
# fixed seed, then cut to that shape), both strands, width 8; then CONTROLS
# shuffled copies (CorvantisShuffle -k 2), each with its own order-2
# background and 100 runs, and the report with every group refined and every
# control refined on its copy (--control, --control-fasta). CPU seconds
# (user + system) of each step, so that a busy machine does not count.
#
# Usage: sh bench/bench_report.sh [BUILD] [WORKDIR] [CONTROLS]
set -eu

build=${1:-build}
work=${2:-$(mktemp -d /tmp/corvantis-bench-report-XXXXXX)}
controls=${3:-5}
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$work"

# 20 x 1,000 bp: one planted set of 12 sequences is not enough, so two sets
# are pooled and every sequence is cut or padded to 1,000 bp.
/usr/bin/python3 "$here/planted_data.py" "$work/sets" 8 4242
/usr/bin/python3 - "$work" <<'PY'
import glob, sys
work = sys.argv[1]
records = []
for path in sorted(glob.glob(work + "/sets/*/sequences.fa")):
    name, seq = None, []
    for line in open(path):
        if line.startswith(">"):
            if name: records.append("".join(seq))
            name, seq = line, []
        else:
            seq.append(line.strip())
    records.append("".join(seq))
records = [r for r in records if len(r) >= 1000][:20]
assert len(records) == 20, "not enough long sequences"
with open(work + "/sequences.fa", "w") as out:
    for i, r in enumerate(records):
        out.write(">s%02d\n%s\n" % (i + 1, r[:1000]))
PY

"$build/CorvantisBackground" -f "$work/sequences.fa" -k 2 -o "$work/bg.bg" -l "$work/bg.list" 2>/dev/null

# CPU seconds of a command, appended to the file $1.
cpu() {
  file=$1
  shift
  /usr/bin/time -f "%U %S" -a -o "$file" "$@" 2>/dev/null
}
seconds() { awk '{ s += $1 + $2 } END { printf "%.3f", s }' "$1"; }

rm -f "$work"/*.cpu
cpu "$work/corvantis.cpu" "$build/Corvantis" -f "$work/sequences.fa" -b "$work/bg.list" -i s01 \
  -s 1 -w 8 -r 100 --seed 1 -o "$work/motifs.gff" -m "$work/motifs.mat"
cpu "$work/report.cpu" "$build/CorvantisReport" -g "$work/motifs.gff" -m "$work/motifs.mat" \
  -f "$work/sequences.fa" -b "$work/bg.list" -o "$work/report"
cpu "$work/unrefined.cpu" "$build/CorvantisReport" -g "$work/motifs.gff" -m "$work/motifs.mat" \
  -b "$work/bg.list" -o "$work/unrefined"

"$build/CorvantisShuffle" -f "$work/sequences.fa" -n "$controls" -k 2 --seed 7 \
  -o "$work/shuffled" 2>/dev/null
gffs=""
fastas=""
i=1
while [ "$i" -le "$controls" ]; do
  copy="$work/shuffled/shuffle_$i.fa"
  "$build/CorvantisBackground" -f "$copy" -k 2 -o "$work/c$i.bg" -l "$work/c$i.list" 2>/dev/null
  cpu "$work/controls.cpu" "$build/Corvantis" -f "$copy" -b "$work/c$i.list" -i s01 -s 1 -w 8 \
    -r 100 --seed $((1 + i)) -o "$work/c$i.gff"
  gffs="$gffs $work/c$i.gff"
  fastas="$fastas $copy"
  i=$((i + 1))
done
# shellcheck disable=SC2086
cpu "$work/controlled.cpu" "$build/CorvantisReport" -g "$work/motifs.gff" -m "$work/motifs.mat" \
  -f "$work/sequences.fa" -b "$work/bg.list" -o "$work/controlled" --control $gffs \
  --control-fasta $fastas

runs=$(grep -c '^#id:' "$work/motifs.gff" || true)
groups=$(($(wc -l < "$work/report/summary.tsv") - 1))
real=$(seconds "$work/corvantis.cpu")
all=$(awk -v a="$real" -v b="$(seconds "$work/controls.cpu")" 'BEGIN { print a + b }')
awk -v real="$real" -v all="$all" -v report="$(seconds "$work/report.cpu")" \
  -v unrefined="$(seconds "$work/unrefined.cpu")" -v controlled="$(seconds "$work/controlled.cpu")" \
  -v runs="$runs" -v groups="$groups" -v n="$controls" 'BEGIN {
  printf "Corvantis, 100 runs of 20 x 1,000 bp:   %.2f s CPU (%d motifs reported)\n", real, runs
  printf "CorvantisReport without -f:             %.3f s (%.1f%%)\n", unrefined, 100 * unrefined / real
  printf "CorvantisReport with -f (%d groups):    %.3f s (%.1f%%)\n", groups, report, 100 * report / real
  printf "Corvantis on %d shuffled copies too:     %.2f s CPU in all\n", n, all
  printf "CorvantisReport with -f and %d controls: %.3f s (%.1f%% of all the Corvantis runs)\n", n, controlled, 100 * controlled / all
}'
