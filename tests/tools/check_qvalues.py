#!/usr/bin/python3
"""Checks CorvantisScan's q-values against a Benjamini-Hochberg computation
of its own.

Usage: check_qvalues.py ALL.tsv STRICT.tsv QFILTERED.tsv Q
  ALL.tsv       a table of every window (--pvalue 1)
  STRICT.tsv    the same scan at a smaller --pvalue
  QFILTERED.tsv the same scan with --qvalue Q
"""
import re
import sys


def read(path):
    tested = None
    rows = {}
    with open(path) as f:
        for line in f:
            line = line.rstrip("\n")
            if line.startswith("#"):
                m = re.search(r"over (\d+) windows tested", line)
                if m:
                    tested = int(m.group(1))
                continue
            fields = line.split("\t")
            if fields[0] == "sequence":
                continue
            key = (fields[0], fields[1], int(fields[2]), fields[4])
            rows[key] = (float(fields[6]), float(fields[7]))
    return tested, rows


def close(a, b, rel=1e-4):
    return abs(a - b) <= rel * max(abs(a), abs(b)) + 1e-15


def main():
    all_path, strict_path, q_path, q_max = sys.argv[1], sys.argv[2], sys.argv[3], float(sys.argv[4])
    tested, rows = read(all_path)
    if tested != len(rows):
        sys.exit("windows tested %s, rows %d: the table should hold every window" % (tested, len(rows)))
    keys = sorted(rows, key=lambda k: rows[k][0])
    m = len(keys)
    bh = [0.0] * m
    running = 1.0
    for i in range(m - 1, -1, -1):
        p = rows[keys[i]][0]
        # Tied p-values share the largest rank among them.
        rank = i + 1
        while rank < m and rows[keys[rank]][0] == p:
            rank += 1
        running = min(running, m * p / rank, 1.0)
        bh[i] = running
    for key, q in zip(keys, bh):
        if not close(rows[key][1], q):
            sys.exit("q-value of %s is %g, Benjamini-Hochberg gives %g" % (key, rows[key][1], q))

    strict_tested, strict = read(strict_path)
    if strict_tested != tested:
        sys.exit("the strict scan tested %s windows, the full one %s" % (strict_tested, tested))
    p_max = max(p for p, q in strict.values())
    expected = {k for k, (p, q) in rows.items() if p <= p_max}
    if set(strict) != expected:
        sys.exit("the strict scan's rows are not the full scan's rows at p <= %g" % p_max)
    for key, (p, q) in strict.items():
        if rows[key] != (p, q):
            sys.exit("%s: %s in the strict scan, %s in the full one" % (key, (p, q), rows[key]))

    _, filtered = read(q_path)
    expected = {k for k, (p, q) in rows.items() if q <= q_max}
    if set(filtered) != expected:
        sys.exit("--qvalue %g kept %d rows, the full scan has %d at or below it"
                 % (q_max, len(filtered), len(expected)))
    print("checked %d rows, %d strict, %d at q <= %g" % (m, len(strict), len(filtered), q_max))


main()
