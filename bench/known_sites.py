"""The known sites of a benchmark data set and how reported sites are judged
against them, shared by the measurement scripts in bench/.

A site is (sequence, first, last), 1-based with both ends included. A site
covers another when they lie in the same sequence and overlap by at least
half the shorter of the two, on either strand.
"""
import csv
import os


def read_tsv(path):
    with open(path) as f:
        return list(csv.DictReader(f, delimiter="\t"))


def known_sites(directory):
    """planted.tsv (1-based, both ends included) or a real set's sites.tsv (0-based start)."""
    planted = os.path.join(directory, "planted.tsv")
    path, shift = (planted, 0) if os.path.exists(planted) else (
        os.path.join(directory, "sites.tsv"), 1)
    sites = []
    for line in open(path):
        if not line.startswith("#"):
            f = line.split("\t")
            sites.append((f[0], int(f[1]) + shift, int(f[2])))
    return sites


def covers(a, b):
    if a[0] != b[0]:
        return False
    overlap = min(a[2], b[2]) - max(a[1], b[1]) + 1
    return overlap > 0 and 2 * overlap >= min(a[2] - a[1] + 1, b[2] - b[1] + 1)


def is_hit(reported, known):
    """True when the reported sites cover at least half of the known ones."""
    found = sum(1 for k in known if any(covers(r, k) for r in reported))
    return 2 * found >= len(known)


def gff_runs(gff):
    """[(ll, [(sequence, first, last)])], one entry per run of a Corvantis GFF."""
    runs, current = [], None
    for line in open(gff):
        if line.startswith("#id: "):
            fields = dict(p.split(": ", 1) for p in line[1:].rstrip("\n").split("\t"))
            current = (float(fields["ll"]), [])
            runs.append(current)
        elif current and not line.startswith("#") and line.strip():
            f = line.split("\t")
            current[1].append((f[0], int(f[3]), int(f[4])))
    return runs
