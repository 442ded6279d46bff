#!/usr/bin/env bash
# Writes a batch of groups that share planted motifs (bench/regulon_data.py),
# runs the workflow on it without controls, and measures how often each
# group's choice, and how often its rank 1, is the planted motif
# (bench/measure_regulons.py). Further KEY=VALUE words go to the workflow's
# --config, e.g. regulon_evalue=0.5. SITES=FILE in the environment gives the
# first regulon real sites, and AT_RICH=1 writes AT-rich regions
# (bench/regulon_data.py --at-rich).
#
#   bench/run_regulons.sh BUILD_DIR OUTDIR GROUPS REGULONS SEED [KEY=VALUE ...]
#
# The batches of docs/regulons.md: train 48 6 101, held-out 48 6 202. They run at
# width 8, and their groups end at the start codon (upstream_start 0), whatever the
# workflow's defaults for real groups.
set -euo pipefail

source_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bin=$(cd "${1:?usage: run_regulons.sh BUILD_DIR OUTDIR GROUPS REGULONS SEED [KEY=VALUE ...]}" && pwd)
out=${2:?}
groups=${3:?}
regulons=${4:?}
seed=${5:?}
shift 5
mkdir -p "$out"
out=$(cd "$out" && pwd)
/usr/bin/python3 "$source_dir/bench/regulon_data.py" ${AT_RICH:+--at-rich} "$out/groups" "$groups" "$regulons" "$seed" ${SITES:+"$SITES"}
# Snakemake keeps its records in the folder it runs in.
cd "$out"
nice -n 10 snakemake -s "$source_dir/workflow/Snakefile" --cores 2 --quiet \
  --config bin="$bin" groups="$out/groups" results="$out/results" controls=0 width=8 \
  upstream_start=0 "$@" \
  > "$out/snakemake.log" 2>&1 || { tail -20 "$out/snakemake.log" >&2; exit 1; }
/usr/bin/python3 "$source_dir/bench/measure_regulons.py" "$out/groups" "$out/results" \
  "$(basename "$out")"
