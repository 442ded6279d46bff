#!/bin/sh
# Runs Corvantis on the synthetic footprint example (examples/footprint).
# Run it from anywhere after building into build/ at the repository root:
#
#     cmake -S . -B build && cmake --build build
#     sh examples/run_example.sh
#
# It runs two commands. First, one order-2 background model from all eight
# sequences (both strands) and a list that pairs every sequence with it:
#
#     build/CorvantisBackground -f examples/footprint/sequences.fa -k 2 \
#         -o out/footprint/background.bg -l out/footprint/background.list
#
# Then Corvantis, with hsa as the root sequence, on both strands:
#
#     build/Corvantis -f examples/footprint/sequences.fa -b out/footprint/background.list \
#         -i hsa -s 1 -o out/footprint/motifs.gff -m out/footprint/motifs.mat
#
# Corvantis reports its progress on standard error; that goes to
# out/footprint/corvantis.log. Last, CorvantisReport groups and ranks the
# reported motifs and writes the report into out/footprint/report:
#
#     build/CorvantisReport -g out/footprint/motifs.gff -m out/footprint/motifs.mat \
#         -f examples/footprint/sequences.fa -b out/footprint/background.list \
#         -o out/footprint/report
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

build=${CORVANTIS_BUILD_DIR:-build}
data=examples/footprint
out=out/footprint

for program in Corvantis CorvantisBackground CorvantisReport; do
  if [ ! -x "$build/$program" ]; then
    echo "run_example.sh: $build/$program not found; build first:" >&2
    echo "  cmake -S . -B build && cmake --build build" >&2
    exit 1
  fi
done

mkdir -p "$out"

"$build/CorvantisBackground" -f "$data/sequences.fa" -k 2 \
  -o "$out/background.bg" -l "$out/background.list"

echo "Running Corvantis (progress in $out/corvantis.log) ..."
if ! "$build/Corvantis" -f "$data/sequences.fa" -b "$out/background.list" \
    -i hsa -s 1 -o "$out/motifs.gff" -m "$out/motifs.mat" 2> "$out/corvantis.log"; then
  echo "run_example.sh: Corvantis failed; see $out/corvantis.log" >&2
  exit 1
fi

motifs=$(grep -c '^#id:' "$out/motifs.gff" || true)
echo "Corvantis reported $motifs motifs."
echo "GFF output:     $root/$out/motifs.gff"
echo "Motif matrices: $root/$out/motifs.mat"
echo "The planted sites are listed in $data/README.md."

if ! "$build/CorvantisReport" -g "$out/motifs.gff" -m "$out/motifs.mat" -f "$data/sequences.fa" \
    -b "$out/background.list" -o "$out/report" 2> "$out/report.log"; then
  cat "$out/report.log" >&2
  exit 1
fi
echo "Ranked motifs:  $root/$out/report/summary.tsv"
echo "Report:         $root/$out/report/report.html (open it in a browser)"
