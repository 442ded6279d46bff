#!/usr/bin/python3
"""Writes planted data sets whose sequences hold several sites of the motif.

The layout of bench/planted_data.py (one set per directory NNN under OUTDIR,
sequences.fa and planted.tsv, root "s01", 5 to 12 sequences of 300 to
1,500 bp with their own base composition, substitutions at a per-set rate,
low-complexity stretches in half the sets), with the arrangements of real
regulons: 60% of the motifs are palindromes (a half-site and its reverse
complement, with an odd or even spacer), and every sequence with a site holds
a second one with probability 0.5 (a third with 0.25), placed as one of

- tandem:      the next copy 0 to 4 bases after the first ends (ArgR, LexA);
- overlapping: the next copy overlapping the first by 4 to 7 bases (Fur);
- distant:     anywhere else in the sequence, at least 10 bases apart (CRP).

The arrangement is chosen per set, so a batch holds all three. planted.tsv
gives each site as the forward strand finally reads (a later copy of an
overlapping array overwrites the end of the one before), with strand "+".

Usage: bench/multisite_data.py OUTDIR COUNT [SEED]
"""
import os

from planted_data import (background, make_sets, mutate, random_sequence, reverse_complement,
                          write_set)

ARRANGEMENTS = ("tandem", "overlapping", "distant")


def make_motif(rng, width):
    if rng.random() >= 0.6:
        return background(rng, width, 0.5)
    half = background(rng, width // 2, 0.5)
    spacer = background(rng, width % 2, 0.5)
    return half + spacer + reverse_complement(half)


def next_start(rng, arrangement, previous, width, length, taken):
    """A start for a further copy, or None when the sequence has no room."""
    for _ in range(50):
        if arrangement == "tandem":
            at = previous + width + rng.randint(0, 4)
        elif arrangement == "overlapping":
            at = previous + width - rng.randint(4, min(7, width - 1))
        else:
            at = rng.randint(0, length - width)
        if at < 0 or at + width > length:
            continue
        if arrangement == "distant" and any(abs(at - t) < width + 10 for t in taken):
            continue
        if arrangement != "distant" and any(t != previous and abs(at - t) < width for t in taken):
            continue
        return at
    return None


def make_set(rng, directory):
    width = rng.randint(10, 20)
    count = rng.randint(5, 12)
    rate = rng.choice([0.0, 0.05, 0.1, 0.15])
    with_repeats = rng.random() < 0.5
    arrangement = rng.choice(ARRANGEMENTS)
    motif = make_motif(rng, width)
    os.makedirs(directory, exist_ok=True)
    fasta, planted = [], []
    for i in range(count):
        name = "s%02d" % (i + 1)
        seq = random_sequence(rng, with_repeats)
        length = len(seq)
        if i == 0 or rng.random() < 0.75:
            copies = 1 + (rng.random() < 0.5) + (rng.random() < 0.25)
            at = rng.randint(0, length - width)
            if arrangement != "distant":  # room for the array to the right
                at = rng.randint(0, max(0, length - copies * (width + 4)))
            taken = []
            while at is not None and len(taken) < copies:
                taken.append(at)
                at = next_start(rng, arrangement, at, width, length, taken)
            for at in taken:
                site = mutate(rng, motif, rate)
                strand = rng.choice("+-")
                forward = site if strand == "+" else reverse_complement(site)
                seq = seq[:at] + forward + seq[at + width:]
            for at in taken:  # as the sequence finally reads
                forward = seq[at:at + width]
                strand = "+"
                planted.append((name, at + 1, at + width, strand, forward))
        fasta.append(">%s\n" % name)
        fasta.extend(seq[j:j + 60] + "\n" for j in range(0, len(seq), 60))
    write_set(directory, fasta, sorted(planted, key=lambda r: (r[0], r[1])))
    return arrangement


def main():
    make_sets(make_set, __doc__, 20261217)


if __name__ == "__main__":
    main()
