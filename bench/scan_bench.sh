#!/usr/bin/env bash
# Times CorvantisScan on a 10 Mb genome-like file: two records of 5 Mb drawn
# from an order-2 Markov chain (fixed seed, 60-letter lines, a few runs of N),
# one 20-bp motif, both strands, --pvalue 1e-4. Prints wall, user and system
# seconds, peak memory, Mb per wall second and per CPU second (user +
# system, which a loaded machine does not inflate) for: the scan alone (-b, one order-2 model),
# the scan with the model estimated from the file (-k 2, two passes), and
# the scan of the gzip-compressed file.
#
# Usage: bench/scan_bench.sh [-b BUILD_DIR] [-n REPEATS] [-o OUT_DIR]
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
build=build
repeats=3
out=out/scan_bench
while getopts "b:n:o:" option; do
  case $option in
    b) build=$OPTARG ;;
    n) repeats=$OPTARG ;;
    o) out=$OPTARG ;;
    *) sed -n '9p' "${BASH_SOURCE[0]}" >&2; exit 1 ;;
  esac
done
for program in CorvantisScan CorvantisBackground; do
  [[ -x "$build/$program" ]] || { echo "scan_bench.sh: $build/$program not found; build first" >&2; exit 1; }
done
mkdir -p "$out"

if [[ ! -s "$out/genome.fa" ]]; then
  /usr/bin/python3 - "$out" <<'PY'
import random, sys
out = sys.argv[1]
rng = random.Random(2024)
# An AT-rich order-2 chain, so that the background matters.
trans = {}
for a in "ACGT":
    for b in "ACGT":
        w = [rng.uniform(0.5, 1.5) * (1.3 if c in "AT" else 1.0) for c in "ACGT"]
        s = sum(w)
        trans[a + b] = [x / s for x in w]
with open(out + "/genome.fa", "w") as f:
    for r in range(2):
        seq = ["A", "T"]
        for i in range(5_000_000 - 2):
            seq.append(rng.choices("ACGT", trans[seq[-2] + seq[-1]])[0])
        for start in range(100_000, 5_000_000, 1_000_000):
            seq[start:start + 100] = ["N"] * 100
        text = "".join(seq)
        f.write(">chr%d genome-like record\n" % (r + 1))
        for i in range(0, len(text), 60):
            f.write(text[i:i + 60] + "\n")
rng = random.Random(7)
with open(out + "/motif.meme", "w") as f:
    f.write("MEME version 4\n\nALPHABET= ACGT\n\nMOTIF bench20\n")
    f.write("letter-probability matrix: alength= 4 w= 20 nsites= 20 E= 0\n")
    for j in range(20):
        w = [rng.uniform(0.02, 1.0) ** 3 for _ in range(4)]
        s = sum(w)
        f.write(" ".join("%.6f" % (x / s) for x in w) + "\n")
PY
  gzip -c "$out/genome.fa" > "$out/genome.fa.gz"
  "$build/CorvantisBackground" -f "$out/genome.fa" -k 2 -o "$out/genome.bg" 2> /dev/null
  printf 'chr1\t%s\nchr2\t%s\n' "$out/genome.bg" "$out/genome.bg" > "$out/genome.list"
fi
megabases=$(awk '!/^>/ { n += length($0) } END { printf("%.3f", n / 1e6) }' "$out/genome.fa")

run() {  # label, then the arguments
  local label=$1
  shift
  for ((rep = 1; rep <= repeats; rep++)); do
    /usr/bin/time -f "%e %U %S %M" -o "$out/time.txt" "$build/CorvantisScan" "$@" \
      -o "$out/hits.gff" 2> "$out/scan.log"
    read -r wall user sys rss < "$out/time.txt"
    hits=$(grep -vc '^#' "$out/hits.gff" || true)
    awk -v l="$label" -v w="$wall" -v u="$user" -v s="$sys" -v r="$rss" -v m="$megabases" -v h="$hits" \
      'BEGIN { printf("%-14s %7.2f %7.2f %6.2f %9d %8.1f %9.1f %6d\n", l, w, u, s, r, m / w, m / (u + s), h) }'
  done
}

echo "CorvantisScan benchmark: $megabases Mb, 20-bp motif, both strands, --pvalue 1e-4"
echo "binary: $build/CorvantisScan; $(nproc) cores; load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-14s %7s %7s %6s %9s %8s %9s %6s\n' case "wall s" "user s" "sys s" "RSS KiB" "Mb/s" "Mb/CPU-s" hits
run "list -b" -m "$out/motif.meme" -f "$out/genome.fa" -b "$out/genome.list"
run "pooled -k 2" -m "$out/motif.meme" -f "$out/genome.fa" -k 2
run "gzip -b" -m "$out/motif.meme" -f "$out/genome.fa.gz" -b "$out/genome.list"
