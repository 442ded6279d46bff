#!/usr/bin/python3
"""Writes planted data sets with known answers for measuring the report's ranking.

Each data set (directory NNN under OUTDIR) holds sequences.fa and planted.tsv.
A data set has 5 to 12 sequences of 300 to 1,500 bp, each with its own base
composition, and one motif of 8 to 20 bp. The first sequence (the root, "s01")
always holds a copy; every other sequence holds one with probability 0.75.
Copies lie on either strand and carry substitutions at a per-data-set rate.
Half of the data sets also get the low-complexity stretches real promoters
have (a poly-A/T run or a dinucleotide repeat of 20 to 40 bp in some
sequences), since such stretches are where a sampler finds spurious motifs.

planted.tsv: sequence, first, last (1-based, forward strand, both included),
strand, site text read on its own strand.

Usage: bench/planted_data.py OUTDIR COUNT [SEED]
"""
import os
import random
import sys

COMPLEMENT = str.maketrans("ACGT", "TGCA")


def reverse_complement(s):
    return s.translate(COMPLEMENT)[::-1]


def background(rng, n, gc):
    weights = [(1 - gc) / 2, gc / 2, gc / 2, (1 - gc) / 2]
    return "".join(rng.choices("ACGT", weights=weights, k=n))


def mutate(rng, site, rate):
    return "".join(rng.choice([b for b in "ACGT" if b != c]) if rng.random() < rate else c
                   for c in site)


def low_complexity(rng):
    n = rng.randint(20, 40)
    unit = rng.choice(["A", "T", "AT", "CA", "TG", "GA", "AAT"])
    return (unit * n)[:n]


def random_sequence(rng, with_repeats):
    """300 to 1,500 bp of its own G+C content, with a low-complexity stretch
    in 60% of the sequences of a set with_repeats."""
    length = rng.randint(300, 1500)
    seq = background(rng, length, rng.uniform(0.35, 0.6))
    if with_repeats and rng.random() < 0.6:
        rep = low_complexity(rng)
        at = rng.randint(0, length - len(rep))
        seq = seq[:at] + rep + seq[at + len(rep):]
    return seq


def make_set(rng, directory):
    width = rng.randint(8, 20)
    count = rng.randint(5, 12)
    rate = rng.choice([0.0, 0.05, 0.1, 0.15])
    with_repeats = rng.random() < 0.5
    motif = background(rng, width, 0.5)
    os.makedirs(directory, exist_ok=True)
    fasta, planted = [], []
    for i in range(count):
        name = "s%02d" % (i + 1)
        seq = random_sequence(rng, with_repeats)
        length = len(seq)
        if i == 0 or rng.random() < 0.75:
            site = mutate(rng, motif, rate)
            strand = rng.choice("+-")
            at = rng.randint(0, length - width)
            forward = site if strand == "+" else reverse_complement(site)
            seq = seq[:at] + forward + seq[at + width:]
            planted.append((name, at + 1, at + width, strand, site))
        fasta.append(">%s\n" % name)
        fasta.extend(seq[j:j + 60] + "\n" for j in range(0, len(seq), 60))
    write_set(directory, fasta, planted)
    return width


def write_set(directory, fasta, planted):
    """sequences.fa from the FASTA lines, planted.tsv from the rows."""
    with open(os.path.join(directory, "sequences.fa"), "w") as out:
        out.writelines(fasta)
    with open(os.path.join(directory, "planted.tsv"), "w") as out:
        out.write("#seq\tfirst\tlast\tstrand\tsite\n")
        for row in planted:
            out.write("%s\t%d\t%d\t%s\t%s\n" % row)


def make_sets(make, usage, default_seed):
    """Writes COUNT sets with make(rng, directory), as the command line asks."""
    if len(sys.argv) not in (3, 4):
        sys.exit(usage)
    outdir, count = sys.argv[1], int(sys.argv[2])
    rng = random.Random(int(sys.argv[3]) if len(sys.argv) == 4 else default_seed)
    for k in range(count):
        make(rng, os.path.join(outdir, "%03d" % (k + 1)))


def main():
    make_sets(make_set, __doc__, 20240917)


if __name__ == "__main__":
    main()
