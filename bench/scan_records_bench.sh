#!/usr/bin/env bash
# Times CorvantisScan on the same 3 Mb of sequence cut two ways: 100,000
# records of 30 bp, and one record of 3 Mb (fixed seed, uniform letters),
# for four 12-bp motifs, both strands, a pooled order-1 model (-k 1). The
# per-record set-up is the difference between the two seconds-per-Mb
# figures. Prints user + system seconds and seconds per Mb for each shape.
#
# Usage: bench/scan_records_bench.sh [-b BUILD_DIR] [-n REPEATS] [-o OUT_DIR]
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
build=build
repeats=3
out=out/scan_records_bench
while getopts "b:n:o:" option; do
  case $option in
    b) build=$OPTARG ;;
    n) repeats=$OPTARG ;;
    o) out=$OPTARG ;;
    *) sed -n '8p' "${BASH_SOURCE[0]}" >&2; exit 1 ;;
  esac
done
[[ -x "$build/CorvantisScan" ]] || { echo "scan_records_bench.sh: $build/CorvantisScan not found; build first" >&2; exit 1; }
mkdir -p "$out"

if [[ ! -s "$out/short.fa" ]]; then
  /usr/bin/python3 - "$out" <<'PY'
import random, sys
out = sys.argv[1]
rng = random.Random(30)
text = "".join(rng.choice("ACGT") for _ in range(3_000_000))
with open(out + "/short.fa", "w") as f:
    for r in range(100_000):
        f.write(">r%d\n%s\n" % (r, text[30 * r:30 * r + 30]))
with open(out + "/long.fa", "w") as f:
    f.write(">one\n")
    for i in range(0, len(text), 60):
        f.write(text[i:i + 60] + "\n")
with open(out + "/motifs.meme", "w") as f:
    f.write("MEME version 4\n\nALPHABET= ACGT\n\n")
    for m in range(4):
        f.write("MOTIF m%d\nletter-probability matrix: alength= 4 w= 12 nsites= 20 E= 0\n" % m)
        for j in range(12):
            w = [rng.uniform(0.02, 1.0) ** 3 for _ in range(4)]
            s = sum(w)
            f.write(" ".join("%.6f" % (x / s) for x in w) + "\n")
        f.write("\n")
PY
fi

echo "CorvantisScan per-record set-up: 3 Mb as 100,000 x 30 bp and as 1 x 3 Mb, 4 motifs of 12 bp, both strands, -k 1"
echo "binary: $build/CorvantisScan; $(nproc) cores; load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-8s %7s %9s %9s\n' shape "wall s" "CPU s" "CPU s/Mb"
for shape in short long; do
  for ((rep = 1; rep <= repeats; rep++)); do
    /usr/bin/time -f "%e %U %S" -o "$out/time.txt" "$build/CorvantisScan" -m "$out/motifs.meme" \
      -f "$out/$shape.fa" -k 1 --pvalue 1e-5 -o "$out/hits.gff" 2> "$out/scan.log"
    read -r wall user sys < "$out/time.txt"
    awk -v l="$shape" -v w="$wall" -v u="$user" -v s="$sys" \
      'BEGIN { printf("%-8s %7.2f %9.2f %9.3f\n", l, w, u + s, (u + s) / 3.0) }'
  done
done
