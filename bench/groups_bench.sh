#!/usr/bin/env bash
# The groups step on three whole Debian genomes: E. coli K-12 MG1655 (the
# reference) and V. cholerae N16961 (ragout-examples), K. pneumoniae MGH 78578
# (kleborate-examples), all genes by Prodigal. Prints the wall and CPU
# seconds of genomes -> groups on the cores given, then checks the lexA,
# recA and purR groups against windows cut by hand (bench/check_groups.py).
#
#   bench/groups_bench.sh [-b BUILD_DIR] [-o OUT_DIR] [-c CORES]
set -euo pipefail

source_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
out=out/groups_bench
cores=2
build=$source_dir/build
while getopts "b:o:c:" option; do
  case $option in
    b) build=$(cd "$OPTARG" && pwd) ;;
    o) out=$OPTARG ;;
    c) cores=$OPTARG ;;
    *) exit 2 ;;
  esac
done
mkdir -p "$out"
cd "$out"
rm -rf results .snakemake
printf 'name\tfasta\tgff\treference\n' > genomes.tsv
printf '%s\t%s\t\t%s\n' \
  ecoli /usr/share/doc/ragout/examples/E.Coli/references/MG1655-K12.fasta.gz yes \
  vibrio /usr/share/doc/ragout/examples/V.Cholerae/references/O1_biovar.fasta.gz no \
  kpneu /usr/share/doc/kleborate/examples/data/MGH78578.fna.xz no >> genomes.tsv
/usr/bin/time -f "genomes -> groups: wall %e s, CPU %U + %S s, peak RSS %M KB" \
  snakemake -s "$source_dir/workflow/Snakefile" --cores "$cores" --quiet \
  --config bin="$build" genomes=genomes.tsv results=results -- results/_groups/groups.list > snakemake.log 2>&1 ||
  { tail -20 snakemake.log; exit 1; }
tail -1 snakemake.log
echo "groups: $(($(wc -l < results/_groups/groups.list) - 1))," \
  "orthologs: $(cat results/_groups/genes/*.orthologs.tsv | wc -l)" \
  "($(wc -l < results/_groups/genes/vibrio.orthologs.tsv) vibrio," \
  "$(wc -l < results/_groups/genes/kpneu.orthologs.tsv) kpneu)"
/usr/bin/python3 "$source_dir/bench/check_groups.py" results/_groups
