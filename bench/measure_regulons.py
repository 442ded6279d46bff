#!/usr/bin/python3
"""How often each group's choice, and how often its rank 1, is the planted motif.

    bench/measure_regulons.py GROUPS RESULTS [LABEL]

GROUPS is a folder written by bench/regulon_data.py (planted.tsv,
regulons.tsv); RESULTS the workflow's results folder for it (choices.tsv
and every group's report/sites.tsv). For each group that holds a planted
site, a motif "is the planted motif" when at least half of its sites
overlap a planted site by at least half the shorter width; nPC counts
nucleotides over all sequences of the group: TP / (TP + FN + FP). "top K"
is the best any of the group's candidates (those the workflow compared, in
RESULTS/.regulons/motifs.tsv; else the first K ranks with sites, K from
REGULON_TOP) could have done; "best-ll run" is the Corvantis run with the largest ll. REGULON=rN
in the environment measures only the groups of that regulon. Also counts the groups without a planted motif whose
choice lies in a regulon, the planted groups whose choice is the planted motif and
lies in a regulon, and how many regulons are pure (all member groups
from one planted regulon). Prints one line of figures per measure.
"""
import os
import sys

from known_sites import gff_runs


def rows(path):
    with open(path, encoding="utf-8") as text:
        lines = [line.rstrip("\n").split("\t") for line in text if line.strip()]
    header = [h.lstrip("#") for h in lines[0]]
    return [dict(zip(header, line)) for line in lines[1:]]


def positions(first, last):
    return set(range(int(first), int(last) + 1))


def overlap_enough(site, planted):
    shared = len(positions(site["first"], site["last"]) & positions(planted["first"],
                                                                     planted["last"]))
    shorter = min(int(site["last"]) - int(site["first"]), int(planted["last"]) -
                  int(planted["first"])) + 1
    return 2 * shared >= shorter


def judge(sites, planted):
    """(is the planted motif, nPC) of one motif's sites against the group's planted sites."""
    by_sequence = {}
    for p in planted:
        by_sequence.setdefault(p["sequence"], []).append(p)
    hits = sum(1 for s in sites if any(overlap_enough(s, p)
                                       for p in by_sequence.get(s["sequence"], [])))
    tp = fn = fp = 0
    sequences = {s["sequence"] for s in sites} | set(by_sequence)
    for sequence in sequences:
        found = set()
        for s in sites:
            if s["sequence"] == sequence:
                found |= positions(s["first"], s["last"])
        known = set()
        for p in by_sequence.get(sequence, []):
            known |= positions(p["first"], p["last"])
        tp += len(found & known)
        fn += len(known - found)
        fp += len(found - known)
    return bool(sites) and 2 * hits >= len(sites), tp / float(tp + fn + fp) if tp else 0.0


def sequence_count(fasta):
    with open(fasta) as text:
        return sum(1 for line in text if line.startswith(">"))


def best_ll_run(gff):
    """The sites of the Corvantis run with the largest ll, as the report's sites.tsv names them."""
    runs = gff_runs(gff)
    best = max(runs, key=lambda run: run[0])[1] if runs else []
    return [{"sequence": s, "first": first, "last": last} for s, first, last in best]


def main(argv):
    if len(argv) not in (3, 4):
        sys.stderr.write(__doc__)
        return 2
    groups, results = argv[1], argv[2]
    label = argv[3] if len(argv) == 4 else results
    planted = {}
    for p in rows(os.path.join(groups, "planted.tsv")):
        planted.setdefault(p["group"], []).append(p)
    truth = {r["group"]: r["regulon"] for r in rows(os.path.join(groups, "regulons.tsv"))}
    only = os.environ.get("REGULON")
    if only:
        planted = {g: p for g, p in planted.items() if truth.get(g) == only}
    choices = {c["group"]: c for c in rows(os.path.join(results, "choices.tsv"))}
    top = int(os.environ.get("REGULON_TOP", "5"))
    counts = {"choice": [0, 0.0], "rank 1": [0, 0.0], "best-ll run": [0, 0.0],
              "top K": [0, 0.0]}
    # The candidates the workflow compared; the first `top` ranks with sites if it kept none.
    compared = {}
    candidates = os.path.join(results, ".regulons", "motifs.tsv")
    if os.path.exists(candidates):
        for m in rows(candidates):
            compared.setdefault(m["group"], []).append(m["rank"])
    measured = left_out = found_in_regulon = 0
    # Rank 1 and the best-ll run again by the group's number of sequences: the report ranks
    # groups of 2 or 3 and groups of 4 by different rules without --orthologs.
    by_size = {}
    for group in sorted(planted):
        choice = choices.get(group)
        if choice is None or choice["rank"] == "NA":
            left_out += 1
            continue
        measured += 1
        by_rank = {}
        for site in rows(os.path.join(results, group, "report", "sites.tsv")):
            by_rank.setdefault(site["rank"], []).append(site)
        # A group that joined a regulon by expansion has its hits under the regulon's name.
        numbered = [rank for rank in by_rank if rank.isdigit()]
        ranked = compared.get(group) or sorted(numbered, key=int)[:top]
        judged = {rank: judge(by_rank[rank], planted[group]) for rank in ranked}
        first = min(numbered, key=int, default="")
        outcome = {}
        for name, rank in (("choice", choice["rank"]), ("rank 1", first)):
            outcome[name] = hit, npc = judged.get(rank) or (
                judge(by_rank[rank], planted[group]) if rank in by_rank else (False, 0.0))
            counts[name][0] += hit
            counts[name][1] += npc
            if name == "choice" and hit and choice["regulon"] not in (".", ""):
                found_in_regulon += 1
        hit, npc = judge(best_ll_run(os.path.join(results, group, "motifs.gff")), planted[group])
        counts["best-ll run"][0] += hit
        counts["best-ll run"][1] += npc
        size = "4 or more" if sequence_count(os.path.join(groups, group + ".fa")) >= 4 else "2-3"
        tally = by_size.setdefault(size, {"groups": 0, "rank 1": [0, 0.0],
                                          "best-ll run": [0, 0.0]})
        tally["groups"] += 1
        tally["best-ll run"][0] += hit
        tally["best-ll run"][1] += npc
        hit, npc = outcome["rank 1"]
        tally["rank 1"][0] += hit
        tally["rank 1"][1] += npc
        if judged:
            counts["top K"][0] += any(hit for hit, _ in judged.values())
            counts["top K"][1] += max(npc for _, npc in judged.values())
    for name, (hits, npc) in counts.items():
        print("%s\t%s\t%d/%d planted groups\tmean nPC %.3f" %
              (label, name, hits, measured, npc / measured if measured else 0.0))
    for size, tally in sorted(by_size.items()):
        for name in ("rank 1", "best-ll run"):
            hits, npc = tally[name]
            print("%s\t%s, %s sequences\t%d/%d planted groups\tmean nPC %.3f" %
                  (label, name, size, hits, tally["groups"], npc / tally["groups"]))
    if left_out:
        print("%s\tleft out\t%d planted groups had no choice" % (label, left_out))
    print("%s\tplanted groups whose choice is the planted motif and in a regulon\t%d/%d" %
          (label, found_in_regulon, measured))
    unplanted_in_regulon = sum(1 for g, c in choices.items()
                               if truth.get(g) == "." and c["regulon"] not in (".", ""))
    print("%s\tunplanted groups whose choice is in a regulon\t%d/%d" %
          (label, unplanted_in_regulon, sum(1 for g in choices if truth.get(g) == ".")))
    regulons = {}
    for g, c in choices.items():
        if c["regulon"] not in (".", ""):
            regulons.setdefault(c["regulon"], set()).add(truth.get(g))
    pure = sum(1 for labels in regulons.values() if len(labels) == 1 and "." not in labels)
    print("%s\tregulons of chosen motifs that are pure\t%d/%d" % (label, pure, len(regulons)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
