#!/usr/bin/python3
"""Summarizes bench/measure_controls.sh: for every data set, the p of the
first-ranked group and, where planted.tsv exists, the p of the planted
motif's group: the group whose representative's sites overlap the most
planted sites (by at least half the shorter site); it must cover at least
half of them, else the motif counts as not found.

Usage: bench/summarize_controls.py DATADIR
"""
import os
import sys

from known_sites import covers, known_sites, read_tsv


def planted_group_p(directory, summary):
    planted = known_sites(directory)
    sites = {}
    for row in read_tsv(os.path.join(directory, "controls", "report", "sites.tsv")):
        sites.setdefault(row["rank"], []).append((row["sequence"], int(row["first"]),
                                                  int(row["last"])))
    best_rank, best_hits = None, 0
    for rank, group in sites.items():
        hits = sum(any(covers(p, s) for s in group) for p in planted)
        if hits > best_hits:
            best_rank, best_hits = rank, hits
    if best_rank is None or 2 * best_hits < len(planted):
        return None, None
    row = next(r for r in summary if r["rank"] == best_rank)
    return float(row["p_value"]), int(best_rank)


def main():
    data = sys.argv[1]
    firsts, planted, ranks, missing = [], [], [], 0
    for name in sorted(os.listdir(data)):
        directory = os.path.join(data, name)
        path = os.path.join(directory, "controls", "report", "summary.tsv")
        if not os.path.exists(path):
            missing += 1
            continue
        summary = read_tsv(path)
        if not summary:
            firsts.append(1.0)
        else:
            firsts.append(float(summary[0]["p_value"]))
        if os.path.exists(os.path.join(directory, "planted.tsv")):
            p, rank = planted_group_p(directory, summary)
            planted.append(p)
            ranks.append(rank)
    n = len(firsts)
    print("sets: %d (without a report: %d)" % (n, missing))
    for level in (0.05, 0.1):
        k = sum(p <= level + 1e-12 for p in firsts)
        print("first group p <= %.2f: %d of %d (%.2f)" % (level, k, n, k / n if n else 0))
    print("first group p values: " + " ".join("%.3g" % p for p in firsts))
    if planted:
        found = [p for p in planted if p is not None]
        k = sum(p <= 0.05 + 1e-12 for p in found)
        print("planted motif found (a group covers half its sites): %d of %d" %
              (len(found), len(planted)))
        print("planted motif's group p <= 0.05: %d of %d (%.2f)" % (k, len(planted),
                                                                   k / len(planted)))
        print("planted motif's group rank: " + " ".join(str(r) if r else "-" for r in ranks))
        print("planted motif's group p: " + " ".join("%.3g" % p if p is not None else "-"
                                                     for p in planted))


if __name__ == "__main__":
    main()
