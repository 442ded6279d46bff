#!/usr/bin/python3
"""Checks the lexA, recA and purR groups of bench/groups_bench.sh against
windows cut by hand, without Prodigal: the E. coli genes where GenBank
U00096.2 puts them, translated with Biopython; each ortholog's start codon
where tblastn (ncbi-blast+) aligns that protein's first residues to its
genome. Prints, per gene and genome, the window of groups.tsv, the one by
hand and their distance in bases.

    bench/check_groups.py RESULTS/_groups
"""
import csv
import os
import subprocess
import sys
import tempfile

from Bio.Seq import Seq

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir,
                                "workflow", "scripts"))
from corvantis import formats  # noqa: E402

# GenBank U00096.2 (E. coli K-12 MG1655): first base, last base, strand.
ECOLI = {"lexA": (4255138, 4255746, "+"), "recA": (2820730, 2821791, "-"),
         "purR": (1735868, 1736893, "+")}
UP, DOWN = 350, 50


def hand_window(start, strand):
    return (start - UP, start + DOWN - 1) if strand == "+" else (start - DOWN + 1, start + UP)


def tblastn(query, genome):
    """{gene: (record, start codon, strand, first aligned residue)} of the best hit."""
    run = subprocess.run(["tblastn", "-query", query, "-subject", genome, "-evalue", "1e-20",
                          "-outfmt", "6 qseqid sseqid qstart sstart send bitscore"],
                         check=True, capture_output=True, text=True)
    best = {}
    for line in run.stdout.splitlines():
        gene, record, qstart, sstart, send, score = line.split("\t")
        if gene not in best or float(score) > best[gene][-1]:
            qstart, sstart, send = int(qstart), int(sstart), int(send)
            strand = "+" if sstart < send else "-"
            # The first aligned codon, moved back to residue 1 of the E. coli protein.
            start = sstart - 3 * (qstart - 1) if strand == "+" else sstart + 3 * (qstart - 1)
            best[gene] = (record, start, strand, qstart, float(score))
    return best


def main(folder):
    genes = os.path.join(folder, "genes")
    ecoli = formats.read_sequences(os.path.join(genes, "ecoli.fa"))["K-12-MG1655"]
    rows = {}
    with open(os.path.join(folder, "groups.tsv"), encoding="utf-8") as table:
        for row in csv.DictReader(table, delimiter="\t"):
            rows[row["sequence"]] = row
    by_species = {}
    for row in rows.values():
        by_species.setdefault(row["group"], {})[row["species"]] = row
    hand = {}
    with tempfile.NamedTemporaryFile("w", suffix=".faa") as query:
        for gene, (left, right, strand) in ECOLI.items():
            dna = Seq(ecoli[left - 1:right])
            protein = (dna if strand == "+" else dna.reverse_complement()).translate(table=11)
            query.write(">%s\n%s\n" % (gene, str(protein).rstrip("*")))
            start = left if strand == "+" else right
            hand[(gene, "ecoli")] = ("K-12-MG1655", start, strand, 1)
        query.flush()
        for genome in ("vibrio", "kpneu"):
            for gene, hit in tblastn(query.name, os.path.join(genes, genome + ".fa")).items():
                hand[(gene, genome)] = hit[:4]
    print("gene\tgenome\tgroup\tgroups.tsv window\tby hand\tdistance\tfirst residue aligned")
    failures = 0
    for gene in ECOLI:
        record, start, strand, _ = hand[(gene, "ecoli")]
        group = next((name for name, members in by_species.items()
                      if members["ecoli"]["record"] == record and
                      int(members["ecoli"]["start_codon"]) == start), None)
        for genome in ("ecoli", "vibrio", "kpneu"):
            record, start, strand, first = hand[(gene, genome)]
            low, high = hand_window(start, strand)
            row = by_species.get(group, {}).get(genome)
            if row is None:
                print("%s\t%s\t%s\tmissing\t%d..%d%s" % (gene, genome, group, low, high, strand))
                failures += 1
                continue
            distance = max(abs(int(row["window_from"]) - low), abs(int(row["window_to"]) - high))
            same = row["record"] == record and row["strand"] == strand
            failures += not same or distance > 10
            print("%s\t%s\t%s\t%s..%s%s\t%d..%d%s\t%s\t%d" % (
                gene, genome, group, row["window_from"], row["window_to"], row["strand"], low,
                high, strand, distance if same else "other place", first))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
