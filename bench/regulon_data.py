#!/usr/bin/python3
"""Writes a batch of synthetic ortholog groups in which subsets of the groups share a motif.

Every group is one made-up gene's upstream region in 2 to 4 related species,
evolved from one ancestral sequence: each species' copy carries substitutions
at its own rate, except inside conserved elements, which change rarely. So,
as in real groups of a few close species, many blocks are conserved, and only
some of them are a regulator's site:

- an RBS-like element common to every group: a Shine-Dalgarno-like word
  (AGGAGG, with a substitution here and there) a few bases before the ATG that
  ends the region, followed by the start of the coding sequence;
- one to three random conserved blocks of 10 to 24 bp, each group's own;
- for the groups of a regulon only, one site of the regulon's motif (14 to 20
  bp; half of the regulons palindromic, as many bacterial regulators' sites
  are), each group holding its own instance of it, on either strand.

Writes into OUTDIR: <group>.fa (the root first, identifiers <species>_<group>),
planted.tsv (every planted regulator site, 1-based, both ends included, as in
the GFF) and regulons.tsv (each group's regulon, "." for none).

Usage: bench/regulon_data.py [--at-rich] OUTDIR GROUPS REGULONS SEED [SITES]

About two thirds of the groups are split evenly among the regulons; the rest
belong to none. The same arguments write the same files byte for byte.

SITES, a table of real sites whose last column is the site's text (as
/work/shared/data/crp0/sites.tsv), makes the first regulon real: each of its
groups holds one of these sites, drawn without replacement until all are used,
in place of an instance of a made-up motif.

--at-rich makes the upstream regions more like real enterobacterial ones: GC
0.30 to 0.40 instead of 0.40 to 0.55, and in every species' copy one to four
runs of A or T (6 to 12 bp, a substitution here and there) over positions
that are not conserved, each species its own. Without it the files are as
before, byte for byte.
"""
import os
import random
import sys

SPECIES = [("eco", 0.51), ("kpn", 0.57), ("sen", 0.52), ("vch", 0.47)]
COMPLEMENT = str.maketrans("ACGT", "TGCA")
NEUTRAL_RATE = (0.25, 0.45)  # substitutions per site, each species against the ancestor
CONSERVED_RATE = 0.04


def reverse_complement(s):
    return s.translate(COMPLEMENT)[::-1]


def random_sequence(rng, n, gc=0.5):
    weights = [(1 - gc) / 2, gc / 2, gc / 2, (1 - gc) / 2]
    return "".join(rng.choices("ACGT", weights=weights, k=n))


def substitute(rng, text, rate):
    return "".join(rng.choice([b for b in "ACGT" if b != c]) if rng.random() < rate else c
                   for c in text)


def regulon_motif(rng):
    """A consensus and the chance that each of its positions keeps its letter."""
    width = rng.randint(14, 20)
    if rng.random() < 0.5:
        half = random_sequence(rng, width // 2)
        middle = random_sequence(rng, width % 2)
        consensus = half + middle + reverse_complement(half)
    else:
        consensus = random_sequence(rng, width)
    keep = [rng.choice([0.95, 0.85, 0.7]) for _ in consensus]
    return consensus, keep


def instance(rng, consensus, keep):
    if keep is None:  # a real regulon: consensus is the list of its sites not yet used
        if len(consensus) == len(consensus.used):
            consensus.used.clear()
        text = rng.choice([t for t in consensus if t not in consensus.used])
        consensus.used.add(text)
        return text
    return "".join(c if rng.random() < k else rng.choice([b for b in "ACGT" if b != c])
                   for c, k in zip(consensus, keep))


class RealSites(list):
    """The sites of a real regulon, and those drawn since all were last used."""

    def __init__(self, path):
        super().__init__()
        for line in open(path):
            text = line.rstrip("\n").split("\t")[-1].upper()
            if not line.startswith("#") and text and set(text) <= set("ACGT") and text not in self:
                self.append(text)
        if not self:
            sys.exit("regulon_data.py: no site of A, C, G and T in the last column of " + path)
        self.used = set()


def rbs(rng):
    """AGGAGG with a substitution now and then, a 5-8 bp spacer, ATG, 15 bp of coding start."""
    word = "".join(c if rng.random() < 0.85 else rng.choice("ACGT") for c in "AGGAGG")
    return word + random_sequence(rng, rng.randint(5, 8), 0.35) + "ATG" + random_sequence(rng, 15)


def add_tracts(rng, seq, conserved):
    """seq with one to four A or T runs laid over positions that are not conserved."""
    seq = list(seq)
    for _ in range(rng.randint(1, 4)):
        width = rng.randint(6, 12)
        at = rng.randint(0, len(seq) - width)
        if any(conserved[at:at + width]):
            continue
        letter = rng.choice("AT")
        seq[at:at + width] = [letter if rng.random() < 0.9 else rng.choice("ACGT")
                              for _ in range(width)]
    return "".join(seq)


def make_group(rng, name, motif, at_rich=False):
    """FASTA text and planted sites of one group; motif is (consensus, keep) or None."""
    length = rng.randint(250, 400)
    gc = rng.uniform(0.3, 0.4) if at_rich else rng.uniform(0.4, 0.55)
    ancestor = list(random_sequence(rng, length, gc))
    conserved = [False] * length

    def place(text, at):
        ancestor[at:at + len(text)] = list(text)
        for i in range(at, at + len(text)):
            conserved[i] = True

    start = rbs(rng)
    place(start, length - len(start))
    free_end = length - len(start) - 5
    # Blocks go into disjoint slots so that none overwrites another.
    blocks = [random_sequence(rng, rng.randint(10, 24), gc) for _ in range(rng.randint(1, 3))]
    site = None
    if motif is not None:
        text = instance(rng, *motif)
        strand = rng.choice("+-")
        blocks.append(text if strand == "+" else reverse_complement(text))
        site = (len(blocks) - 1, strand, text)
    slot = free_end // len(blocks)
    where = []
    for i, block in enumerate(blocks):
        at = i * slot + rng.randint(0, max(0, slot - len(block) - 1))
        place(block, at)
        where.append(at)
    count = rng.randint(2, 4)
    records, sites = [], []
    for species, _ in SPECIES[:count]:
        rate = rng.uniform(*NEUTRAL_RATE)
        seq = "".join(substitute(rng, c, CONSERVED_RATE if keep else rate)
                      for c, keep in zip(ancestor, conserved))
        if at_rich:
            seq = add_tracts(rng, seq, conserved)
        identifier = "%s_%s" % (species, name)
        if site is not None:
            index, strand, _ = site
            at = where[index]
            width = len(blocks[index])
            text = seq[at:at + width]
            sites.append((name, identifier, at + 1, at + width, strand,
                          text if strand == "+" else reverse_complement(text)))
        lines = [seq[j:j + 60] for j in range(0, len(seq), 60)]
        records.append(">%s %s upstream of %s\n%s\n" % (identifier, species, name,
                                                        "\n".join(lines)))
    return "".join(records), sites


def main():
    args = sys.argv[1:]
    at_rich = args[:1] == ["--at-rich"]
    if at_rich:
        args = args[1:]
    if len(args) not in (4, 5):
        sys.stderr.write(__doc__)
        return 2
    outdir, groups, regulons, seed = args[0], int(args[1]), int(args[2]), int(args[3])
    if groups < 1 or regulons < 0 or 3 * regulons > groups:
        sys.stderr.write("regulon_data.py: at least 3 groups per regulon\n")
        return 2
    rng = random.Random(seed)
    motifs = [regulon_motif(rng) for _ in range(regulons)]
    if len(args) == 5 and regulons:
        motifs[0] = (RealSites(args[4]), None)
    members = (2 * groups // 3) // regulons if regulons else 0
    membership = [r for r in range(regulons) for _ in range(members)]
    membership += [None] * (groups - len(membership))
    rng.shuffle(membership)
    os.makedirs(outdir, exist_ok=True)
    planted = ["#group\tsequence\tfirst\tlast\tstrand\tsite\n"]
    table = ["group\tregulon\tconsensus\n"]
    for g in range(groups):
        name = "g%03d" % (g + 1)
        regulon = membership[g]
        motif = motifs[regulon] if regulon is not None else None
        fasta, sites = make_group(rng, name, motif, at_rich)
        with open(os.path.join(outdir, name + ".fa"), "w") as out:
            out.write(fasta)
        planted.extend("%s\t%s\t%d\t%d\t%s\t%s\n" % s for s in sites)
        table.append("%s\t%s\t%s\n" % (name, "." if regulon is None else "r%d" % (regulon + 1),
                                       "." if motif is None else
                                       motif[0] if motif[1] else "real"))
    with open(os.path.join(outdir, "planted.tsv"), "w") as out:
        out.writelines(planted)
    with open(os.path.join(outdir, "regulons.tsv"), "w") as out:
        out.writelines(table)
    return 0


if __name__ == "__main__":
    sys.exit(main())
