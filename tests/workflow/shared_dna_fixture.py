#!/usr/bin/python3
"""Writes a generated results folder for the regulons step: six groups of two sequences each
(a root and a mutated copy, as two species' windows), with one reported motif each.

- tA and tB are divergent twins: their windows share one 60-base stretch, tB's the reverse
  complement of tA's, and their motif is the block X on it; tC holds X in DNA of its own.
  The three agree only because two of them are copies of one stretch.
- iD, iE and iF each hold the block Y in DNA of their own: a regulon of independent sites.

    shared_dna_fixture.py FOLDER
"""
import os
import random
import sys

RNG = random.Random(20)
COMPLEMENT = str.maketrans("ACGT", "TGCA")


def dna(length):
    return "".join(RNG.choice("ACGT") for _ in range(length))


def reverse(text):
    return text.translate(COMPLEMENT)[::-1]


def mutated(text, keep):
    """A copy with about one base in eight changed, outside the range keep."""
    out = list(text)
    for i in range(len(out)):
        if not keep[0] <= i < keep[1] and RNG.random() < 0.125:
            out[i] = RNG.choice([b for b in "ACGT" if b != out[i]])
    return "".join(out)


X, Y = dna(16), dna(16)
STRETCH = dna(20) + X + dna(24)
STRETCH_COPY = mutated(STRETCH, (20, 36))


def window(left, middle, right):
    return dna(left) + middle + dna(right)


def group_sequences(name):
    """[(identifier, sequence, first, strand)]: the block's 1-based first base and strand."""
    if name == "tA":
        return [("tA_1", window(50, STRETCH, 90), 71, "+"),
                ("tA_2", window(50, STRETCH_COPY, 90), 71, "+")]
    if name == "tB":
        return [("tB_1", window(70, reverse(STRETCH), 70), 95, "-"),
                ("tB_2", window(70, reverse(STRETCH_COPY), 70), 95, "-")]
    block = X if name == "tC" else Y
    root = window(100, block, 84)
    return [(name + "_1", root, 101, "+"),
            (name + "_2", mutated(root, (100, 116)), 101, "+")]


def meme(sites):
    rows = []
    for column in range(16):
        letters = [site[column] for site in sites]
        rows.append(" ".join("%.6f" % ((letters.count(b) + 0.25) / (len(letters) + 1.0))
                             for b in "ACGT"))
    return ("MEME version 4\n\nALPHABET= ACGT\n\nstrands: + -\n\nBackground letter "
            "frequencies\nA 0.25 C 0.25 G 0.25 T 0.25\n\nMOTIF block_1 %s\n\n"
            "letter-probability matrix: alength= 4 w= 16 nsites= %d\n%s\n\n" %
            (sites[0], len(sites), "\n".join(rows)))


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="ascii") as out:
        out.write(text)


def main(folder):
    names = ["iD", "iE", "iF", "tA", "tB", "tC"]
    write(os.path.join(folder, ".batches", "b00000.tsv"),
          "group\tstatus\n" + "".join("%s\tok\n" % n for n in names))
    for name in names:
        sequences = group_sequences(name)
        write(os.path.join(folder, "groups", name + ".fa"),
              "".join(">%s\n%s\n" % (i, s) for i, s, _, _ in sequences))
        sites = []
        lines = "rank\tmotif\tsequence\tfirst\tlast\tstrand\tsite\n"
        for identifier, sequence, first, strand in sequences:
            text = sequence[first - 1:first + 15]
            site = reverse(text) if strand == "-" else text
            sites.append(site)
            lines += "1\tblock_1\t%s\t%d\t%d\t%s\t%s\n" % (identifier, first, first + 15,
                                                           strand, site)
        report = os.path.join(folder, name, "report")
        write(os.path.join(report, "sites.tsv"), lines)
        write(os.path.join(report, "summary.tsv"),
              "rank\tscore\tsupport\trepresentative\twidth\tconsensus\n"
              "1\t9\t2\tblock_1\t16\t%s\n" % sites[0])
        write(os.path.join(report, "motifs.meme"), meme(sites))


if __name__ == "__main__":
    main(sys.argv[1])
