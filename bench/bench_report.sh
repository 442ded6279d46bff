#!/bin/sh
# Times CorvantisReport against the Corvantis run it reports on: 100 runs of a
# data set of 20 sequences of 1,000 bp (made by bench/planted_data.py with a
# fixed seed, then cut to that shape), both strands, width 8.
#
# Usage: sh bench/bench_report.sh [BUILD] [WORKDIR]
set -eu

build=${1:-build}
work=${2:-$(mktemp -d /tmp/corvantis-bench-report-XXXXXX)}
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

now() { date +%s.%N; }
t0=$(now)
"$build/Corvantis" -f "$work/sequences.fa" -b "$work/bg.list" -i s01 -s 1 -w 8 -r 100 \
  -o "$work/motifs.gff" -m "$work/motifs.mat" 2>/dev/null
t1=$(now)
"$build/CorvantisReport" -g "$work/motifs.gff" -m "$work/motifs.mat" -f "$work/sequences.fa" \
  -b "$work/bg.list" -o "$work/report" 2>/dev/null
t2=$(now)

runs=$(grep -c '^#id:' "$work/motifs.gff" || true)
groups=$(($(wc -l < "$work/report/summary.tsv") - 1))
awk -v a="$t0" -v b="$t1" -v c="$t2" -v runs="$runs" -v groups="$groups" 'BEGIN {
  printf "Corvantis, 100 runs of 20 x 1,000 bp: %.2f s (%d motifs reported)\n", b - a, runs
  printf "CorvantisReport on its output:       %.3f s (%d groups)\n", c - b, groups
  printf "report / Corvantis:                  %.1f%%\n", 100 * (c - b) / (b - a)
}'
ls -l "$work/report"
