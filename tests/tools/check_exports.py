#!/usr/bin/python3
"""Reads the report's motifs.meme, motifs.jaspar and motifs.transfac with
Biopython's Bio.motifs and compares them, motif by motif and value by value,
with the Corvantis matrix file they were made from (read here on its own).

MEME must hold the file's probabilities to 6 decimals (Biopython turns them
into probability x nsites rounded, which is compared too); JASPAR and TRANSFAC
hold counts that sum to the motif's number of sites in every column, each
within one site of probability times sites.

Biopython reads motifs.meme exactly as written (its reader needs every
motif's E=); each E= must be EVALUE, 1 by default (a run without controls).

Usage: check_exports.py MATRIX_FILE OUTDIR ORDER_OF_IDS SITES_PER_ID [EVALUE]
  ORDER_OF_IDS: comma-separated identifiers in the order of the exports
  SITES_PER_ID: comma-separated id=count
Prints "exports agree" and exits 0, or names the first difference and exits 1.
"""
import sys

from Bio import motifs


def read_matrix_file(path):
    matrices, current = {}, None
    for line in open(path):
        line = line.rstrip("\n")
        if line.startswith("#ID = "):
            current = line[6:]
            matrices[current] = []
        elif current and line and not line.startswith("#"):
            matrices[current].append([float(v) for v in line.split()[:4]])
    return matrices


def read_meme_probabilities(path):
    """The probabilities as written, which Biopython rounds to counts."""
    values, current = {}, None
    for line in open(path):
        words = line.split()
        if line.startswith("MOTIF "):
            current = words[1]
            values[current] = []
        elif current and len(words) == 4 and not line.startswith("A "):
            values[current].append([float(v) for v in words])
    return values


def fail(what):
    print(what)
    sys.exit(1)


def main():
    matrix_file, outdir, order, sites = sys.argv[1:5]
    evalue = float(sys.argv[5]) if len(sys.argv) > 5 else 1.0
    order = order.split(",") if order else []
    sites = dict((k, int(v)) for k, v in (p.split("=") for p in sites.split(",") if p))
    expected = read_matrix_file(matrix_file)

    # The file exactly as written: Biopython's reader requires every motif's E=.
    with open(outdir + "/motifs.meme") as handle:
        meme = motifs.parse(handle, "minimal")
    with open(outdir + "/motifs.jaspar") as handle:
        jaspar = motifs.parse(handle, "jaspar")
    with open(outdir + "/motifs.transfac") as handle:
        transfac = motifs.parse(handle, "transfac")
    meme_values = read_meme_probabilities(outdir + "/motifs.meme")
    for name, parsed in (("MEME", meme), ("JASPAR", jaspar), ("TRANSFAC", transfac)):
        if len(parsed) != len(order):
            fail("%s: %d motifs, expected %d" % (name, len(parsed), len(order)))

    for k, motif_id in enumerate(order):
        rows = expected[motif_id]
        n = sites[motif_id]
        ids = {"MEME": meme[k].name, "JASPAR": jaspar[k].matrix_id,
               "TRANSFAC": transfac[k].get("ID")}
        for name, found in ids.items():
            if found != motif_id:
                fail("%s motif %d is %r, expected %r" % (name, k + 1, found, motif_id))
        if meme[k].evalue != evalue:
            fail("MEME E= of %s: %r, expected %r" % (motif_id, meme[k].evalue, evalue))
        if meme[k].num_occurrences != n:
            fail("MEME nsites of %s: %r, expected %d" % (motif_id, meme[k].num_occurrences, n))
        for name, parsed in (("MEME", meme), ("JASPAR", jaspar), ("TRANSFAC", transfac)):
            if parsed[k].length != len(rows):
                fail("%s width of %s: %d, expected %d" % (name, motif_id, parsed[k].length, len(rows)))
        for i, row in enumerate(rows):
            for j, letter in enumerate("ACGT"):
                p = row[j]
                # Biopython keeps MEME probabilities as probability x nsites, rounded.
                got = meme[k].counts[letter][i]
                if got != round(float("%.6f" % p) * n):
                    fail("MEME %s row %d %s: %r, matrix file %r x %d sites" %
                         (motif_id, i + 1, letter, got, p, n))
                if abs(meme_values[motif_id][i][j] - p) > 5e-7 + 1e-9:
                    fail("MEME %s row %d %s: probability %r, matrix file %r" %
                         (motif_id, i + 1, letter, meme_values[motif_id][i][j], p))
                for name, parsed in (("JASPAR", jaspar), ("TRANSFAC", transfac)):
                    c = parsed[k].counts[letter][i]
                    if c != int(c) or abs(c - p * n) >= 1.0:
                        fail("%s %s row %d %s: %r, matrix file %r x %d sites" %
                             (name, motif_id, i + 1, letter, c, p, n))
            for name, parsed in (("JASPAR", jaspar), ("TRANSFAC", transfac)):
                total = sum(parsed[k].counts[b][i] for b in "ACGT")
                if total != n:
                    fail("%s %s row %d: counts sum to %r, expected %d" % (name, motif_id, i + 1, total, n))
    print("exports agree")


if __name__ == "__main__":
    main()
