#!/usr/bin/python3
"""Writes synthetic ortholog groups: one FASTA file per group, the root first.

Each group is the upstream region of one made-up gene in a fixed set of
species; every species has its own G+C content, so per-species background
models make sense. A group whose index is in the planted set gets its own
random motif (12 to 20 bp), exactly once in the root and, with at most one
substitution, in most of the other sequences, on either strand. The other
groups hold no motif at all. planted.tsv lists every planted site.

Sequence identifiers are <species>_<group> (e.g. hsa_grp03), so that the
pattern ^([^_]+) names the species.

Usage: generate.py OUTDIR [COUNT [SEQUENCES [LENGTH [SEED]]]]
       (defaults: 12 groups, 8 sequences, 600 to 900 bp, seed 13;
        a fixed LENGTH gives every sequence exactly that many bp)

The same arguments write the same files byte for byte (Python's own
Mersenne Twister, seeded, no hash randomisation involved).
"""
import os
import random
import sys

SPECIES = [("hsa", 0.48), ("mmu", 0.45), ("rno", 0.44), ("bta", 0.50), ("cfa", 0.47),
           ("gga", 0.55), ("xtr", 0.38), ("dre", 0.36), ("ola", 0.42), ("tru", 0.52)]
COMPLEMENT = str.maketrans("ACGT", "TGCA")


def reverse_complement(s):
    return s.translate(COMPLEMENT)[::-1]


def random_sequence(rng, n, gc):
    weights = [(1 - gc) / 2, gc / 2, gc / 2, (1 - gc) / 2]
    return "".join(rng.choices("ACGT", weights=weights, k=n))


def one_mismatch(rng, site):
    at = rng.randrange(len(site))
    return site[:at] + rng.choice([b for b in "ACGT" if b != site[at]]) + site[at + 1:]


def make_group(rng, name, count, length, planted):
    """Returns the FASTA text and the planted sites of one group."""
    width = rng.randint(12, 20)
    motif = random_sequence(rng, width, 0.5)
    records, sites = [], []
    for i, (species, gc) in enumerate(SPECIES[:count]):
        size = length if length else rng.randint(600, 900)
        seq = random_sequence(rng, size, gc)
        # The root always holds the motif exactly; a few others lack it.
        if planted and (i == 0 or rng.random() < 0.85):
            site = motif if i == 0 or rng.random() < 0.5 else one_mismatch(rng, motif)
            strand = "+" if i == 0 or rng.random() < 0.7 else "-"
            at = rng.randint(0, size - width)
            forward = site if strand == "+" else reverse_complement(site)
            seq = seq[:at] + forward + seq[at + width:]
            sites.append((name, "%s_%s" % (species, name), at + 1, at + width, strand, site))
        lines = [seq[j:j + 60] for j in range(0, size, 60)]
        records.append(">%s_%s %s upstream of %s\n%s\n" % (species, name, species, name,
                                                          "\n".join(lines)))
    return "".join(records), sites


def main():
    args = sys.argv[1:]
    if not 1 <= len(args) <= 5:
        sys.stderr.write(__doc__)
        return 2
    outdir = args[0]
    count = int(args[1]) if len(args) > 1 else 12
    sequences = int(args[2]) if len(args) > 2 else 8
    length = int(args[3]) if len(args) > 3 else 0
    seed = int(args[4]) if len(args) > 4 else 13
    if not 2 <= sequences <= len(SPECIES):
        sys.stderr.write("generate.py: 2 to %d sequences per group\n" % len(SPECIES))
        return 2
    rng = random.Random(seed)
    os.makedirs(outdir, exist_ok=True)
    digits = max(2, len(str(count)))
    all_sites = []
    for g in range(1, count + 1):
        name = "grp%0*d" % (digits, g)
        # Every other group, starting with the first, carries a motif.
        text, sites = make_group(rng, name, sequences, length, planted=(g % 2 == 1))
        with open(os.path.join(outdir, name + ".fa"), "w") as out:
            out.write(text)
        all_sites.extend(sites)
    with open(os.path.join(outdir, "planted.tsv"), "w") as out:
        out.write("#group\tsequence\tfirst\tlast\tstrand\tsite\n")
        for row in all_sites:
            out.write("%s\t%s\t%d\t%d\t%s\t%s\n" % row)
    return 0


if __name__ == "__main__":
    sys.exit(main())
