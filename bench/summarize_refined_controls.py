#!/usr/bin/python3
"""Summarizes bench/measure_refined_controls.sh over one or more batches.

For every data set: the first-ranked group's p_value and p_gumbel
(summary.tsv, read by header name) and, where planted.tsv exists, those of
the planted motif's group: the group whose refined sites (sites.tsv) cover
the most planted sites, at least half of them (a site covers a planted one
when they share a sequence and overlap by at least half the shorter).
Prints, per batch: the share with p <= 0.05 and the mean p, for p_value and
p_gumbel; and the CPU seconds of Corvantis and of CorvantisReport.

Usage: bench/summarize_refined_controls.py DATADIR...
"""
import os
import sys

from known_sites import covers, known_sites, read_tsv


def planted_rank(directory, sites):
    planted = known_sites(directory)
    by_rank = {}
    for row in sites:
        by_rank.setdefault(row["rank"], []).append(
            (row["sequence"], int(row["first"]), int(row["last"])))
    best, best_count = None, 0
    for rank, reported in by_rank.items():
        count = sum(1 for p in planted if any(covers(r, p) for r in reported))
        if count > best_count:
            best, best_count = rank, count
    return best if 2 * best_count >= len(planted) else None


def number(text):
    return 1.0 if text == "NA" else float(text)


def cpu(path):
    with open(path) as f:
        return sum(float(a) + float(b) for a, b in (line.split() for line in f if line.strip()))


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    for data in sys.argv[1:]:
        first, planted, found, first_is_planted = [], [], 0, 0
        corvantis = report = 0.0
        sets = sorted(d for d in (os.path.join(data, n) for n in os.listdir(data))
                      if os.path.exists(os.path.join(d, "report", "summary.tsv")))
        for d in sets:
            summary = read_tsv(os.path.join(d, "report", "summary.tsv"))
            corvantis += cpu(os.path.join(d, "c", "cpu.txt"))
            report += cpu(os.path.join(d, "c", "report_cpu.txt"))
            if summary:
                first.append((number(summary[0]["p_value"]), number(summary[0]["p_gumbel"])))
            else:
                first.append((1.0, 1.0))
            if os.path.exists(os.path.join(d, "planted.tsv")):
                rank = planted_rank(d, read_tsv(os.path.join(d, "report", "sites.tsv")))
                if rank is None:
                    planted.append((1.0, 1.0))
                    continue
                found += 1
                first_is_planted += rank == "1"
                row = next(r for r in summary if r["rank"] == rank)
                planted.append((number(row["p_value"]), number(row["p_gumbel"])))
        n = len(sets)
        print("%s: %d sets; CPU: Corvantis %.1f s, CorvantisReport %.1f s (%.1f%%)"
              % (data, n, corvantis, report, 100.0 * report / max(corvantis, 1e-9)))
        for title, values in (("first group", first), ("planted motif's group", planted)):
            if not values:
                continue
            for name, i in (("p_value", 0), ("p_gumbel", 1)):
                small = sum(1 for v in values if v[i] <= 0.05)
                print("  %-22s %-8s p <= 0.05: %2d of %d (%.0f%%), mean p %.3f"
                      % (title, name, small, len(values), 100.0 * small / len(values),
                         sum(v[i] for v in values) / len(values)))
        if planted:
            print("  planted motif found by some group: %d of %d; ranked first: %d"
                  % (found, n, first_is_planted))


if __name__ == "__main__":
    main()
