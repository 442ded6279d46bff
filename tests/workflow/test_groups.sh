#!/usr/bin/env bash
# The groups step end to end on slices of three Debian genomes (packages
# ragout-examples and kleborate-examples): 6 kb around lexA, recA and purR
# of E. coli K-12 MG1655 (plain FASTA with a GFF3 of the three genes),
# V. cholerae N16961 (gzip, genes by Prodigal) and K. pneumoniae MGH 78578
# (xz, genes by Prodigal). Each of the three groups holds both orthologs,
# every window lies where the start codons found by tblastn of the E. coli
# proteins put it, and the workflow then runs on the groups, with the start
# codon 50 bases before each sequence's end. A dry run before makes nothing,
# a rerun after has nothing to do. A genome cut short, and genome tables that
# do not fit the schema, are refused with messages naming them.
# Exits 77 (skipped) without the Debian packages.
#
#   tests/workflow/test_groups.sh BUILD_DIR
set -euo pipefail

source_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
bin=$(cd "${1:?usage: test_groups.sh BUILD_DIR}" && pwd)
ecoli=/usr/share/doc/ragout/examples/E.Coli/references/MG1655-K12.fasta.gz
vibrio=/usr/share/doc/ragout/examples/V.Cholerae/references/O1_biovar.fasta.gz
kpneu=/usr/share/doc/kleborate/examples/data/MGH78578.fna.xz
for need in "$ecoli" "$vibrio" "$kpneu"; do
  [[ -f $need ]] || { echo "SKIP: $need missing (ragout-examples, kleborate-examples)"; exit 77; }
done
for program in prodigal diamond snakemake; do
  command -v $program > /dev/null || { echo "SKIP: no $program"; exit 77; }
done
work=$(mktemp -d "${TMPDIR:-/tmp}/corvantis-groups.XXXXXX")
[[ -n ${KEEP_WORK:-} ]] || trap 'rm -rf "$work"' EXIT
cd "$work"
export LC_ALL=C

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Each gene's start codon (first base) in the whole genome, by tblastn of the
# E. coli proteins; in its slice it is base 3001.
/usr/bin/python3 - "$ecoli" "$vibrio" "$kpneu" << 'EOF'
import gzip, lzma, sys
starts = {  # genome: [(record, gene, start codon)]
    "ecoli": [("K-12-MG1655", "lexA", 4255138), ("K-12-MG1655", "recA", 2821791),
              ("K-12-MG1655", "purR", 1735868)],
    "vibrio": [("gi|12057212|gb|AE003852.1|", "lexA", 90642),
               ("gi|12057212|gb|AE003852.1|", "recA", 574696),
               ("gi|12057212|gb|AE003852.1|", "purR", 1859521)],
    "kpneu": [("CP000647.1", "lexA", 4849136), ("CP000647.1", "recA", 3327809),
              ("CP000647.1", "purR", 2190842)],
}
openers = {"ecoli": (gzip.open, open), "vibrio": (gzip.open, gzip.open),
           "kpneu": (lzma.open, lzma.open)}
for (name, places), path in zip(starts.items(), sys.argv[1:]):
    read, write = openers[name]
    records, key = {}, None
    with read(path, "rt") as text:
        for line in text:
            if line.startswith(">"):
                key = line[1:].split()[0]
                records[key] = []
            else:
                records[key].append(line.strip())
    suffix = {"ecoli": ".fa", "vibrio": ".fa.gz", "kpneu": ".fa.xz"}[name]
    with write(name + suffix, "wt") as out:
        for record, gene, start in places:
            sequence = "".join(records[record])
            out.write(">%s-%s\n%s\n" % (name, gene, sequence[start - 3001:start + 3000]))
EOF
# The E. coli genes as annotated (GenBank U00096.2), in slice coordinates.
printf '##gff-version 3\n' > ecoli.gff
printf 'ecoli-%s\thand\tCDS\t%s\t%s\t.\t%s\t0\tID=cds-%s;gene=%s\n' \
  lexA 3001 3609 + lexA lexA recA 1940 3001 - recA recA purR 3001 4026 + purR purR >> ecoli.gff
printf 'name\tfasta\tgff\treference\necoli\tecoli.fa\tecoli.gff\tyes\nvibrio\tvibrio.fa.gz\t\tno\nkpneu\tkpneu.fa.xz\t\tno\n' \
  > genomes.tsv

profile=$source_dir/workflow/profiles/default
workflow() {
  snakemake -s "$source_dir/workflow/Snakefile" --profile "$profile" --cores 2 \
    --config bin="$bin" runs=10 controls=0 genomes=genomes.tsv results=results "$@" \
    > snakemake.log 2>&1 || { cat snakemake.log >&2; fail "snakemake $* failed"; }
}

echo "== a dry run makes nothing"
workflow -n
[[ ! -e results ]] || fail "the dry run made results/: $(find results)"

echo "== three genome slices to groups and on to the results"
workflow
steps=results/_groups
# lexA and purR on the plus strand, recA on the minus strand, in every genome.
expected=$(
  for gene in lexA purR recA; do
    for genome in ecoli kpneu vibrio; do
      case $genome-$gene in
        ecoli-recA | kpneu-recA | vibrio-lexA) strand=- window=$'2952\t3351' ;;
        *) strand=+ window=$'2651\t3050' ;;
      esac
      printf '%s\t%s\t%s\t%s\n' "$gene" "$genome" "$genome-$gene" "3001"$'\t'"$strand"$'\t'"$window"
    done
  done
)
actual=$(tail -n +2 $steps/groups.tsv | cut -f1,3-8 | sort)
[[ $actual == "$expected" ]] || fail "groups.tsv:"$'\n'"$actual"$'\nexpected:\n'"$expected"
[[ $(head -1 $steps/groups.tsv) == $'group\tsequence\tspecies\trecord\tstart_codon\tstrand\twindow_from\twindow_to\tupstream_start\toverlaps' ]] ||
  fail "groups.tsv header: $(head -1 $steps/groups.tsv)"
[[ $(tail -n +2 $steps/groups.tsv | cut -f9,10 | sort -u) == $'50\t-' ]] ||
  fail "every start codon 50 bases from its end, and no overlaps"
[[ $(cat $steps/groups.list) == $'group\tfasta\troot\tupstream_start\nlexA\tgroups/lexA.fa\tecoli_lexA\t50\npurR\tgroups/purR.fa\tecoli_purR\t50\nrecA\tgroups/recA.fa\tecoli_recA\t50' ]] ||
  fail "groups.list: $(cat $steps/groups.list)"
for gene in lexA purR recA; do
  fasta=$steps/groups/$gene.fa
  [[ $(grep '>' "$fasta" | cut -d' ' -f1 | tr '\n' ' ') == ">ecoli_$gene "* ]] ||
    fail "$fasta should hold E. coli first: $(grep '>' "$fasta")"
  # Each window holds 350 bases before the start codon and 50 from it.
  awk '!/^>/ { if (length($0) != 400 || substr($0, 351, 3) !~ /^[ACGT]TG$/) exit 1 }' \
    "$fasta" || fail "$fasta: a window is not 400 bases with its start codon at 351"
  grep -q -- "--start-codon 50" "results/$gene/commands.txt" ||
    fail "the report of $gene does not place the start codon 50 bases from the end"
done
[[ $(tail -n +2 results/summary.tsv | cut -f1,2 | sort) == $'lexA\tok\npurR\tok\nrecA\tok' ]] ||
  fail "summary: $(cat results/summary.tsv)"
# The Prodigal calls are kept as the annotation of the genomes without one.
grep -q "Prodigal" $steps/genes/vibrio.gff || fail "no Prodigal annotation of vibrio"

echo "== a rerun has nothing to do"
workflow
grep -q "Nothing to be done" snakemake.log || fail "the rerun did something: $(cat snakemake.log)"

echo "== a genome cut short stops the step, naming the file"
head -c 2000 vibrio.fa.gz > cut.fa.gz
printf 'name\tfasta\tgff\treference\necoli\tecoli.fa\tecoli.gff\tyes\nvibrio\tcut.fa.gz\t\tno\n' > cut.tsv
if snakemake -s "$source_dir/workflow/Snakefile" --cores 1 --config bin="$bin" genomes=cut.tsv \
  results=cut > cut.log 2>&1; then
  fail "a genome cut short was taken"
fi
grep -qF "genome_groups: cannot read $work/cut.fa.gz: Compressed file ended before the end-of-stream marker was reached" cut.log ||
  { cat cut.log >&2; fail "no message naming the genome cut short"; }

echo "== genomes that do not fit the schema are refused"
refused() {  # refused TABLE MESSAGE
  printf "$1" > bad.tsv
  if snakemake -s "$source_dir/workflow/Snakefile" --cores 1 -n \
    --config bin="$bin" genomes=bad.tsv results=bad > bad.log 2>&1; then
    fail "genomes $1 accepted"
  fi
  grep -qF -- "$2" bad.log || { cat bad.log >&2; fail "genomes $1: no '$2'"; }
}
refused 'a\ta.fa\t\tyes\nb\tb.fa\t\tyes\n' "Too many items match the given schema (expected at most 1)"
refused 'a\ta.fa\t\tyes\n' "is too short"
refused 'a\ta.fa\t\tno\nb\tb.fa\t\tno\n' "does not contain items matching the given schema"
refused 'e_coli\ta.fa\t\tyes\nb\tb.fa\t\tno\n' "'e_coli' does not match"
refused 'a\ta.fa\t\tyes\nb\tb.fa\t\tmaybe\n' "'maybe' is not one of"
refused 'a\ta.fa\t\tyes\tmore\nb\tb.fa\n' "bad.tsv line 1: expected name, FASTA, GFF3"
echo "PASS"
