#!/usr/bin/python3
"""Measures the refined report against the planted (or known) sites.

For every data set directory under DATADIR that holds motifs.gff, motifs.mat,
sequences.fa (bench/run_planted.sh, or a copy of a real set) and the known
sites (planted.tsv: 1-based inclusive; or sites.tsv of a real set: 0-based
start, exclusive end), runs CorvantisReport with -f and without, and counts:

- runs:   the runs whose sites hit the known motif (cover at least half of the
          known sites; a site covers a known one when they share a sequence
          and overlap by at least half the shorter, on either strand);
- T rank 1, former rank 1, best ll: whether the rank-1 sites of the refined
          report (sites.tsv, rank 1), of the report without -f, and of the
          run with the best ll hit the known motif;
- nPC:    nucleotide-level performance coefficient TP / (TP + FN + FP) of
          those sites against the known sites, strands ignored.

Usage: bench/measure_refinement.py BUILD [--min-runs N] DATADIR...
"""
import glob
import os
import subprocess
import sys
import tempfile

from known_sites import gff_runs, is_hit, known_sites


def positions(sites):
    return {(s[0], p) for s in sites for p in range(s[1], s[2] + 1)}


def npc(reported, known):
    r, k = positions(reported), positions(known)
    union = len(r | k)
    return len(r & k) / union if union else 0.0


def rank1_sites(build, directory, refine):
    with tempfile.TemporaryDirectory() as out:
        args = [os.path.join(build, "CorvantisReport"), "-g",
                os.path.join(directory, "motifs.gff"), "-m",
                os.path.join(directory, "motifs.mat"), "-o", out]
        if refine:
            args += ["-f", os.path.join(directory, "sequences.fa")]
        subprocess.run(args, check=True, stderr=subprocess.DEVNULL)
        sites = []
        with open(os.path.join(out, "sites.tsv")) as table:
            header = next(table).rstrip("\n").split("\t")
            col = {name: i for i, name in enumerate(header)}
            for line in table:
                f = line.rstrip("\n").split("\t")
                if f[col["rank"]] == "1":
                    sites.append((f[col["sequence"]], int(f[col["first"]]), int(f[col["last"]])))
        return sites


def main():
    args = sys.argv[1:]
    if len(args) < 2:
        sys.exit(__doc__)
    build = args.pop(0)
    min_runs = 5
    if args[0] == "--min-runs":
        min_runs = int(args[1])
        args = args[2:]
    sets = []
    for pattern in args:
        sets += sorted(d for d in glob.glob(os.path.join(pattern, "*"))
                       if os.path.exists(os.path.join(d, "motifs.gff")))
    rows = []
    for directory in sets:
        known = known_sites(directory)
        runs = gff_runs(os.path.join(directory, "motifs.gff"))
        found = sum(1 for _, s in runs if is_hit(s, known))
        best = max(runs, key=lambda r: r[0])[1] if runs else []
        refined = rank1_sites(build, directory, True)
        former = rank1_sites(build, directory, False)
        row = (directory, found, is_hit(refined, known), is_hit(former, known),
               is_hit(best, known), npc(refined, known), npc(former, known), npc(best, known))
        rows.append(row)
        print("%s\truns=%d\tT_rank1=%d\tformer_rank1=%d\tbest_ll=%d\tnPC=%.3f/%.3f/%.3f" % row)
    for title, chosen in (("all sets", rows),
                          ("sets where >= %d runs found the motif" % min_runs,
                           [r for r in rows if r[1] >= min_runs])):
        n = len(chosen)
        if not n:
            continue
        print("%s: %d" % (title, n))
        for name, i, j in (("refined rank 1", 2, 5), ("former rank 1", 3, 6),
                           ("best-ll run", 4, 7)):
            hits = sum(r[i] for r in chosen)
            print("  %-15s hits %d (%.0f%%), mean nPC %.3f"
                  % (name, hits, 100.0 * hits / n, sum(r[j] for r in chosen) / n))


if __name__ == "__main__":
    main()
