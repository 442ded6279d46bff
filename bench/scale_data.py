#!/usr/bin/python3
"""Writes a data set of many short sequences for timing Corvantis as the set grows.

COUNT sequences of LENGTH bp (default 250), named s0001, s0002, ..., each
with its own G+C content (35 to 60 %). A 12-bp motif, with substitutions at
a rate of 0.1, is planted on either strand in the first sequence (the root)
and in about half of the others. The same SEED gives the same file.

Usage: bench/scale_data.py OUTFILE.fa COUNT [LENGTH] [SEED]
"""
import random
import sys

from planted_data import background, mutate, reverse_complement

WIDTH = 12
RATE = 0.1


def main():
    if len(sys.argv) not in (3, 4, 5):
        sys.exit(__doc__)
    path, count = sys.argv[1], int(sys.argv[2])
    length = int(sys.argv[3]) if len(sys.argv) >= 4 else 250
    rng = random.Random(int(sys.argv[4]) if len(sys.argv) == 5 else 20261217)
    motif = background(rng, WIDTH, 0.5)
    digits = max(4, len(str(count)))
    with open(path, "w") as out:
        for i in range(count):
            seq = background(rng, length, rng.uniform(0.35, 0.6))
            if i == 0 or rng.random() < 0.5:
                site = mutate(rng, motif, RATE)
                if rng.random() < 0.5:
                    site = reverse_complement(site)
                at = rng.randint(0, length - WIDTH)
                seq = seq[:at] + site + seq[at + WIDTH:]
            out.write(">s%0*d\n" % (digits, i + 1))
            out.writelines(seq[j:j + 60] + "\n" for j in range(0, length, 60))


if __name__ == "__main__":
    main()
