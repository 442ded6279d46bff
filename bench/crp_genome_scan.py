#!/usr/bin/python3
"""CorvantisScan genome-wide on E. coli K-12 with a CRP motif: how many hits each
threshold gives and how many of them lie on known CRP sites.

Data from bench/crp_genome_data.py (run it first with the same OUT_DIR). Every case
scans both strands against an order-2 model estimated from the genome, with the
Prodigal genes given (--genes). A hit is on a known site when it overlaps one by
at least half the motif's width; hits on both strands at one place count once
("places"). Prints one row per case.

Usage: bench/crp_genome_scan.py OUT_DIR [BUILD_DIR]
"""
import os
import subprocess
import sys

CASES = [
    ("p <= 1e-5", ["--pvalue", "1e-5"]),
    ("p <= 1e-4", ["--pvalue", "1e-4"]),
    ("q <= 0.05", ["--qvalue", "0.05"]),
    ("q <= 0.25", ["--qvalue", "0.25"]),
    ("upstream 350, p <= 1e-5", ["--upstream-only", "350", "--pvalue", "1e-5"]),
    ("upstream 350, p <= 1e-4", ["--upstream-only", "350", "--pvalue", "1e-4"]),
    ("upstream 350, q <= 0.05", ["--upstream-only", "350", "--qvalue", "0.05"]),
    ("upstream 350, q <= 0.25", ["--upstream-only", "350", "--qvalue", "0.25"]),
    ("upstream 150, q <= 0.05", ["--upstream-only", "150", "--qvalue", "0.05"]),
]


def main():
    out = sys.argv[1]
    build = sys.argv[2] if len(sys.argv) > 2 else "build"
    known = [tuple(map(int, l.split("\t")[:2])) for l in open(os.path.join(out, "crp_sites.tsv"))
             if not l.startswith("#")]
    width = 22
    print("%d known CRP sites (RegulonDB, in the 320 operon windows of ecoli_operons_train)"
          % len(known))
    print("| case | hits | places | places on a known site | known sites found | windows tested |")
    print("|---|---|---|---|---|---|")
    for label, options in CASES:
        hits_file = os.path.join(out, "hits.gff")
        subprocess.run([os.path.join(build, "CorvantisScan"), "-m", os.path.join(out, "crp.meme"),
                        "-f", os.path.join(out, "mg1655.fa"), "-k", "2",
                        "--genes", os.path.join(out, "mg1655.gff"), "-o", hits_file] + options,
                       check=True, stderr=subprocess.DEVNULL)
        hits, places, tested = 0, set(), 0
        for line in open(hits_file):
            if line.startswith("# q-values"):
                tested = int(line.split()[4])
            if line.startswith("#"):
                continue
            field = line.split("\t")
            hits += 1
            places.add((int(field[3]), int(field[4])))

        def on_site(a, b, site):
            return min(b, site[1]) - max(a, site[0]) + 1 >= width // 2
        good = sum(1 for a, b in places if any(on_site(a, b, s) for s in known))
        found = sum(1 for s in known if any(on_site(a, b, s) for a, b in places))
        print("| %s | %d | %d | %d | %d | %s |" % (label, hits, len(places), good, found,
                                                 format(tested, ",")))


main()
