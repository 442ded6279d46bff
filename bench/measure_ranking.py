#!/usr/bin/python3
"""Measures how often the report's first group is the planted motif, against
how often the single run with the best ll is, over all data sets and over
those where some group's representative is the planted motif (the only sets
a ranking can get right).

For every data set directory under DATADIR that holds motifs.gff and
motifs.mat (bench/run_planted.sh) and the known sites (planted.tsv from
bench/planted_data.py: 1-based inclusive; or sites.tsv of the bundled
examples: 0-based start, exclusive end), runs CorvantisReport and counts a
hit when a motif's sites cover at least half of the known sites (a reported
site covers a known one when they share a sequence and overlap by at least
half the shorter of the two, on either strand).

Usage: bench/measure_ranking.py BUILD DATADIR...
"""
import glob
import os
import subprocess
import sys
import tempfile

from known_sites import is_hit, known_sites


def best_ll_sites(gff):
    best, current, sites = None, None, {}
    for line in open(gff):
        if line.startswith("#id: "):
            fields = dict(p.split(": ", 1) for p in line[1:].rstrip("\n").split("\t"))
            current = fields["id"]
            sites[current] = []
            if best is None or float(fields["ll"]) > best[1]:
                best = (current, float(fields["ll"]))
        elif current and not line.startswith("#") and line.strip():
            f = line.split("\t")
            sites[current].append((f[0], int(f[3]), int(f[4])))
    return sites[best[0]] if best else []


def group_sites(build, directory):
    """The sites of every group's representative, by rank."""
    with tempfile.TemporaryDirectory() as out:
        subprocess.run([os.path.join(build, "CorvantisReport"), "-g",
                        os.path.join(directory, "motifs.gff"), "-m",
                        os.path.join(directory, "motifs.mat"), "-o", out],
                       check=True, stderr=subprocess.DEVNULL)
        groups = {}
        with open(os.path.join(out, "sites.tsv")) as table:
            next(table)
            for line in table:
                f = line.split("\t")
                groups.setdefault(int(f[0]), []).append((f[2], int(f[3]), int(f[4])))
        return groups


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    build = sys.argv[1]
    sets = []
    for pattern in sys.argv[2:]:
        sets += sorted(d for d in glob.glob(os.path.join(pattern, "*"))
                       if os.path.exists(os.path.join(d, "motifs.gff")))
    ranked = best = some = 0
    for directory in sets:
        known = known_sites(directory)
        groups = group_sites(build, directory)
        r = is_hit(groups.get(1, []), known)
        b = is_hit(best_ll_sites(os.path.join(directory, "motifs.gff")), known)
        s = any(is_hit(sites, known) for sites in groups.values())
        ranked += r
        best += b
        some += s
        print("%s\tfirst_group=%d\tbest_ll_run=%d\tsome_group=%d" % (directory, r, b, s))
    n = len(sets)
    print("data sets: %d, with some group the known motif: %d" % (n, some))
    for name, hits in (("first group", ranked), ("best-ll run", best)):
        print("%s is the known motif: %d (%.0f%% of all, %.0f%% of those with some group)"
              % (name, hits, 100.0 * hits / max(n, 1), 100.0 * hits / max(some, 1)))


if __name__ == "__main__":
    main()
