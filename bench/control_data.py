#!/usr/bin/python3
"""Writes data sets for measuring the shuffled-control p-values.

null:    sequence with no motif, each set from its own seed: 8 sequences of
         600 to 1,000 bp, each with its own GC content (0.35 to 0.6), letters
         drawn independently. A dinucleotide shuffle of such a sequence is
         as likely as the sequence itself, so real data and controls are
         exchangeable and the best group's p should be uniform.
planted: the same kind of background, 6 to 10 sequences of 400 to 1,000 bp,
         one motif of 10 to 20 bp; the root (s01) always holds a copy, every
         other sequence one with probability 0.8, on either strand, with a
         per-set substitution rate of 0, 0.05 or 0.1. planted.tsv lists them.

Set k (from 1) of a kind uses the seed SEED * 1000 + k, so every set can be
made again alone.

Usage: bench/control_data.py null|planted OUTDIR COUNT [SEED]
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


def write_fasta(path, named):
    with open(path, "w") as out:
        for name, seq in named:
            out.write(">%s\n" % name)
            out.writelines(seq[j:j + 60] + "\n" for j in range(0, len(seq), 60))


def null_set(rng, directory):
    named = [("s%02d" % (i + 1), background(rng, rng.randint(600, 1000), rng.uniform(0.35, 0.6)))
             for i in range(8)]
    write_fasta(os.path.join(directory, "sequences.fa"), named)


def planted_set(rng, directory):
    width = rng.randint(10, 20)
    rate = rng.choice([0.0, 0.05, 0.1])
    motif = background(rng, width, 0.5)
    named, planted = [], []
    for i in range(rng.randint(6, 10)):
        name = "s%02d" % (i + 1)
        length = rng.randint(400, 1000)
        seq = background(rng, length, rng.uniform(0.35, 0.6))
        if i == 0 or rng.random() < 0.8:
            site = mutate(rng, motif, rate)
            strand = rng.choice("+-")
            at = rng.randint(0, length - width)
            forward = site if strand == "+" else reverse_complement(site)
            seq = seq[:at] + forward + seq[at + width:]
            planted.append((name, at + 1, at + width, strand, site))
        named.append((name, seq))
    write_fasta(os.path.join(directory, "sequences.fa"), named)
    with open(os.path.join(directory, "planted.tsv"), "w") as out:
        out.write("#seq\tfirst\tlast\tstrand\tsite\n")
        for row in planted:
            out.write("%s\t%d\t%d\t%s\t%s\n" % row)


def main():
    if len(sys.argv) not in (4, 5) or sys.argv[1] not in ("null", "planted"):
        sys.exit(__doc__)
    kind, outdir, count = sys.argv[1], sys.argv[2], int(sys.argv[3])
    seed = int(sys.argv[4]) if len(sys.argv) == 5 else 11
    for k in range(1, count + 1):
        directory = os.path.join(outdir, "%03d" % k)
        os.makedirs(directory, exist_ok=True)
        rng = random.Random(seed * 1000 + k)
        (null_set if kind == "null" else planted_set)(rng, directory)


if __name__ == "__main__":
    main()
