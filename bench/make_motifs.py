#!/usr/bin/python3
"""Writes a MEME file of motifs shaped like the top motifs of many ortholog
groups, for timing and checking CorvantisCompare.

Each of GROUPS groups holds PER_GROUP motifs of width 8 to 20. A share of the
groups belongs to one of REGULONS regulons: one of its motifs is a noisy copy
(sites resampled, random shift of the ends, random strand) of the regulon's
motif. Every group also holds an RBS-like motif (AGGAGG core) and random
conserved blocks; the rest are random motifs of 10 to 30 sites each.

Usage: make_motifs.py GROUPS PER_GROUP SEED OUT.meme [REGULONS]
Motif ids: g<group>_m<rank>; the regulon members are listed on standard error
as "g<group>_m<rank>\tregulon<r>".
"""
import random
import sys

LETTERS = "ACGT"


def random_site_matrix(rng, width, sites, conservation):
    """Probabilities from `sites` sampled sites of a random consensus."""
    consensus = [rng.randrange(4) for _ in range(width)]
    return sample_sites(rng, consensus, sites, conservation)


def sample_sites(rng, consensus, sites, conservation):
    rows = []
    for c in consensus:
        counts = [0, 0, 0, 0]
        for _ in range(sites):
            counts[c if rng.random() < conservation else rng.randrange(4)] += 1
        rows.append([n / sites for n in counts])
    return rows


def reverse_complement(rows):
    return [row[::-1] for row in reversed(rows)]


def write_meme(out, motifs):
    out.write("MEME version 4\n\nALPHABET= ACGT\n\nstrands: + -\n\n"
              "Background letter frequencies\nA 0.25 C 0.25 G 0.25 T 0.25\n\n")
    for name, rows, sites in motifs:
        out.write("MOTIF %s\n\nletter-probability matrix: alength= 4 w= %d nsites= %d E= 0\n"
                  % (name, len(rows), sites))
        for row in rows:
            out.write(" ".join("%.6f" % v for v in row) + "\n")
        out.write("\n")


def main():
    groups, per_group, seed = int(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3])
    path = sys.argv[4]
    regulons = int(sys.argv[5]) if len(sys.argv) > 5 else max(1, groups // 20)
    rng = random.Random(seed)
    regulon_motifs = [[rng.randrange(4) for _ in range(rng.randrange(10, 19))]
                      for _ in range(regulons)]
    rbs = [LETTERS.index(c) for c in "AGGAGG"]
    motifs = []
    for g in range(groups):
        regulon = rng.randrange(regulons) if rng.random() < 0.5 else -1
        ranks = list(range(1, per_group + 1))
        rng.shuffle(ranks)
        slots = {}
        if regulon >= 0:
            slots[ranks.pop()] = "regulon"
        slots[ranks.pop()] = "rbs"
        for rank in range(1, per_group + 1):
            kind = slots.get(rank, "random")
            sites = rng.randrange(10, 31)
            name = "g%05d_m%d" % (g + 1, rank)
            if kind == "regulon":
                core = regulon_motifs[regulon]
                left, right = rng.randrange(0, 3), rng.randrange(0, 3)
                consensus = core[left:len(core) - right]
                rows = sample_sites(rng, consensus, sites, 0.8)
                if rng.random() < 0.5:
                    rows = reverse_complement(rows)
                sys.stderr.write("%s\tregulon%d\n" % (name, regulon + 1))
            elif kind == "rbs":
                flank = [rng.randrange(4) for _ in range(rng.randrange(2, 8))]
                rows = sample_sites(rng, flank + rbs, sites, 0.7)
            else:
                rows = random_site_matrix(rng, rng.randrange(8, 21), sites, 0.6)
            motifs.append((name, rows, sites))
    with open(path, "w") as out:
        write_meme(out, motifs)


if __name__ == "__main__":
    main()
