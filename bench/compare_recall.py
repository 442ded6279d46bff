#!/usr/bin/python3
"""Recall of CorvantisCompare's prefilter: the share of the matches of a full
comparison (--all-pairs) that the default run also reports, at several
E-value limits. Self-matches are left out.

Usage: compare_recall.py FULL.tsv PREFILTERED.tsv
"""
import csv
import sys


def evalues(path):
    with open(path, newline="") as handle:
        rows = csv.DictReader(handle, delimiter="\t")
        return {(r["query"], r["target"]): float(r["E"]) for r in rows if r["query"] != r["target"]}


def main():
    full, fast = evalues(sys.argv[1]), evalues(sys.argv[2])
    print("E limit\tmatches (all pairs)\tfound with the prefilter\trecall")
    for limit in (10, 1, 0.1, 0.01, 0.001):
        wanted = {k for k, e in full.items() if e <= limit}
        found = sum(1 for k in wanted if k in fast and fast[k] <= limit)
        print("%g\t%d\t%d\t%.4f" % (limit, len(wanted), found, found / max(1, len(wanted))))


if __name__ == "__main__":
    main()
