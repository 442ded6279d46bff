#!/usr/bin/python3
"""Compares ranking scores and grouping rules offline, on Corvantis outputs
already made by bench/run_planted.sh, so every candidate is judged on the
same runs.

Reproduces MotifGrouping's grouping (runs by decreasing ll; a run joins the
first group whose representative it matches: 40% of the sites of one run and
20% of the other's match) for two site rules: "half" (overlap by half the
shorter site, the former rule) and "any" (a shared position, the current
one). For each candidate score it counts the data sets whose first group's
representative is the planted motif (its sites cover at least half of the
known sites, as in bench/measure_ranking.py).

Usage: bench/rank_candidates.py DATADIR...
"""
import glob
import os
import sys

from known_sites import known_sites


def read_gff(path):
    runs, current = [], None
    for line in open(path):
        if line.startswith("#id: "):
            f = dict(p.split(": ", 1) for p in line[1:].rstrip("\n").split("\t"))
            current = dict(ll=float(f["ll"]), ic=float(f["ic"]), cs=float(f["cs"]),
                           order=len(runs), sites=[])
            runs.append(current)
        elif current is not None and not line.startswith("#") and line.strip():
            f = line.split("\t")
            current["sites"].append((f[0], int(f[3]), int(f[4])))
    return runs


def overlap(a, b):
    return min(a[2], b[2]) - max(a[1], b[1]) + 1 if a[0] == b[0] else -1


def half(a, b):
    o = overlap(a, b)
    return o > 0 and 2 * o >= min(a[2] - a[1] + 1, b[2] - b[1] + 1)


def any_position(a, b):
    return overlap(a, b) > 0


def share(a, b, match):
    if not a["sites"]:
        return 0.0
    return sum(1 for s in a["sites"] if any(match(s, o) for o in b["sites"])) / len(a["sites"])


def runs_match(a, b, match):
    ab, ba = share(a, b, match), share(b, a, match)
    return max(ab, ba) >= 0.4 and min(ab, ba) >= 0.2


def group(runs, match):
    groups = []
    for r in sorted(range(len(runs)), key=lambda i: -runs[i]["ll"]):
        home = next((g for g in groups if runs_match(runs[g[0]], runs[r], match)), None)
        if home is None:
            home = []
            groups.append(home)
        home.append(r)
    return groups


def is_hit(sites, known):
    return 2 * sum(1 for k in known if any(half(s, k) for s in sites)) >= len(known)


def sum_of_ic(runs, g):
    return sum(runs[m]["ic"] for m in g)


CANDIDATES = [  # name, score of a group (a list of run indexes, representative first)
    ("best ll (the best single run)", lambda runs, g: runs[g[0]]["ll"]),
    ("support", lambda runs, g: len(g)),
    ("sum of ll (former score)", lambda runs, g: sum(runs[m]["ll"] for m in g)),
    ("mean ll", lambda runs, g: sum(runs[m]["ll"] for m in g) / len(g)),
    ("sum of ll / width", lambda runs, g: sum(runs[m]["ll"] for m in g)
     / (runs[g[0]]["sites"][0][2] - runs[g[0]]["sites"][0][1] + 1)),
    ("sum of ll / sites", lambda runs, g: sum(runs[m]["ll"] for m in g)
     / len(runs[g[0]]["sites"])),
    ("ic of the representative", lambda runs, g: runs[g[0]]["ic"]),
    ("support x cs", lambda runs, g: len(g) * runs[g[0]]["cs"]),
    ("support x ic (chosen)", lambda runs, g: len(g) * runs[g[0]]["ic"]),
    ("support x ic^2", lambda runs, g: len(g) * runs[g[0]]["ic"] ** 2),
    ("sum of the runs' ic", sum_of_ic),
    ("sum of ll x ic", lambda runs, g: sum(runs[m]["ll"] for m in g) * runs[g[0]]["ic"]),
]


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    sets = []
    for pattern in sys.argv[1:]:
        sets += sorted(d for d in glob.glob(os.path.join(pattern, "*"))
                       if os.path.exists(os.path.join(d, "motifs.gff")))
    for rule_name, rule in (("half", half), ("any", any_position)):
        hits = [0] * len(CANDIDATES)
        some = 0
        for directory in sets:
            runs, known = read_gff(os.path.join(directory, "motifs.gff")), known_sites(directory)
            groups = group(runs, rule)
            some += any(is_hit(runs[g[0]]["sites"], known) for g in groups)
            for i, (_, score) in enumerate(CANDIDATES):
                if groups:
                    first = max(groups, key=lambda g: (score(runs, g), runs[g[0]]["ll"],
                                                       -runs[g[0]]["order"]))
                    hits[i] += is_hit(runs[first[0]]["sites"], known)
        print("sites match: %s; %d data sets, %d with some group the planted motif"
              % (rule_name, len(sets), some))
        for (name, _), h in zip(CANDIDATES, hits):
            print("  %-32s %4d  %3.0f%%  %3.0f%%" % (name, h, 100.0 * h / max(len(sets), 1),
                                                     100.0 * h / max(some, 1)))


if __name__ == "__main__":
    main()
