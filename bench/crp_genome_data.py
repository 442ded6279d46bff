#!/usr/bin/python3
"""Data for measuring CorvantisScan genome-wide on E. coli K-12 with a CRP motif.

Writes into OUT_DIR (never into the repository):
  mg1655.fa      the genome of Debian's ragout-examples (U00096.2 coordinates)
  mg1655.gff     Prodigal's gene calls on it (prodigal -f gff)
  crp.meme       a CRP matrix from the 24 literature sites of the crp0 data set,
                 each counted on both strands (the site is a palindrome), plus 0.5
  crp_sites.tsv  the known CRP sites of the ecoli_operons_train set (RegulonDB),
                 mapped to genome coordinates: first, last (1-based), text

The shared data are read where they are; they stay out of the repository.
Usage: bench/crp_genome_data.py OUT_DIR
"""
import gzip
import os
import subprocess
import sys

GENOME = "/usr/share/doc/ragout/examples/E.Coli/references/MG1655-K12.fasta.gz"
CRP0 = "/work/shared/data/crp0/sites.tsv"
OPERONS = "/work/shared/data/ecoli_operons_train"


def revcomp(s):
    return s[::-1].translate(str.maketrans("ACGTacgt", "TGCAtgca"))


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    fasta = os.path.join(out, "mg1655.fa")
    if not os.path.exists(fasta):
        with gzip.open(GENOME, "rt") as src, open(fasta, "w") as dst:
            dst.write(src.read())
    genome = "".join(l.strip() for l in open(fasta) if not l.startswith(">")).upper()
    gff = os.path.join(out, "mg1655.gff")
    if not os.path.exists(gff):
        subprocess.run(["prodigal", "-q", "-i", fasta, "-f", "gff", "-o", gff], check=True,
                       stdout=subprocess.DEVNULL)

    sites = [l.split("\t")[4].strip() for l in open(CRP0) if not l.startswith("#")]
    counts = [[0.5] * 4 for _ in range(len(sites[0]))]
    for site in sites + [revcomp(s) for s in sites]:
        for j, c in enumerate(site):
            counts[j]["ACGT".index(c)] += 1
    with open(os.path.join(out, "crp.meme"), "w") as f:
        f.write("MEME version 4\n\nALPHABET= ACGT\n\nMOTIF CRP crp0\n")
        f.write("letter-probability matrix: alength= 4 w= %d nsites= %d E= 0\n"
                % (len(counts), 2 * len(sites)))
        for row in counts:
            f.write(" ".join("%.6f" % (x / sum(row)) for x in row) + "\n")

    windows = {}
    for line in open(os.path.join(OPERONS, "groups.tsv")):
        if line.startswith("#"):
            continue
        field = line.rstrip("\n").split("\t")
        if field[2] == "root":
            windows[field[1]] = (field[6], int(field[7]), int(field[8]))
    mapped = set()
    for line in open(os.path.join(OPERONS, "sites.tsv")):
        field = line.rstrip("\n").split("\t")
        if line.startswith("#") or field[5] != "CRP" or field[0] not in windows:
            continue
        strand, first, last = windows[field[0]]
        start, end = int(field[1]), int(field[2])
        if strand == "+":
            a, b = first + start, first + end - 1
        else:
            a, b = last - (end - 1), last - start
        text = genome[a - 1:b]
        if field[4] not in (text, revcomp(text)):
            sys.exit("site %s %s does not match the genome at %d-%d" % (field[0], field[4], a, b))
        mapped.add((a, b, text))
    with open(os.path.join(out, "crp_sites.tsv"), "w") as f:
        f.write("#first\tlast\tsite\n")
        for a, b, text in sorted(mapped):
            f.write("%d\t%d\t%s\n" % (a, b, text))
    print("%d CRP sites mapped, %d genes called" %
          (len(mapped), sum(1 for l in open(gff) if not l.startswith("#"))))


main()
