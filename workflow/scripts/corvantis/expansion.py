"""Regulon expansion: a group whose own choice lies in no regulon may still hold a regulon's
site that its report ranked low or missed, since a degenerate site (CRP's, FNR's) is seldom
the most conserved block of its window. Each such group is scanned with every regulon's
merged motif, and joins the regulon that its sequences match best, when they match it better
than chance would.

For one motif and one group: the motif scores each window as the sum of its columns'
log-odds against the group's letter frequencies (order 0, both strands pooled, so that a
window and its reverse complement are drawn alike; the GC content rounded to 1/GC_STEPS),
on a grid of 1/SCALE nats, so that the distribution of a random window's score is exact on
that grid. Each sequence's best window on either strand has window p pi, the chance that a
random window scores at least as high, and sequence p 1 - (1 - pi)^(2 (L - W + 1)) over its
windows on both strands. The sequences' -ln p sum to T, whose upper tail under n independent
uniform p-values is the Gamma(n, 1) tail; the group's p is that tail times the number of
regulons (Bonferroni), at most 1.

All groups are scanned at once, their sequences laid end to end with one unknown letter
between them, so that a motif costs a few array operations over all of them; the score
distributions are shared by the groups of one rounded GC content."""
import math

import numpy

CODES = numpy.full(256, -1, dtype=numpy.int64)
for _code, _letter in enumerate("ACGT"):
    CODES[ord(_letter)] = CODES[ord(_letter.lower())] = _code
# Grid steps per nat: the window scores are exact sums of rounded letter scores.
SCALE = 100
# The background's GC content is rounded to this many steps, so that groups share the score
# distributions of one motif: 0.5%, well within the sampling error of a group's GC content
# (about 1.4% for three sequences of 400 bases).
GC_STEPS = 200
LOWEST = numpy.iinfo(numpy.int64).min
# Groups scanned together.
CHUNK = 250


def letter_codes(sequence):
    """The sequence as 0-3 for A, C, G, T and -1 for any other letter."""
    return CODES[numpy.frombuffer(sequence.encode("latin-1"), dtype=numpy.uint8)]


def group_gc(sequences):
    """The group's GC content with one pseudo-count per letter, in 1/GC_STEPS."""
    counts = numpy.ones(4)
    for codes in sequences:
        counts += numpy.bincount(codes[codes >= 0], minlength=4)
    return int(round((counts[1] + counts[2]) / counts.sum() * GC_STEPS))


def background(gc):
    """A, C, G, T frequencies of a GC content in 1/GC_STEPS, both strands alike."""
    g = gc / GC_STEPS / 2.0
    return numpy.array([0.5 - g, g, g, 0.5 - g])


def letter_scores(rows):
    """The motif's ln probabilities in grid steps."""
    return numpy.rint(numpy.log(numpy.asarray(rows, dtype=float)) * SCALE).astype(numpy.int64)


def background_scores(frequencies):
    return numpy.rint(numpy.log(frequencies) * SCALE).astype(numpy.int64)


def integer_matrix(rows, frequencies):
    """The motif's log-odds against the background in grid steps, each of the two logarithms
    rounded apart: a window's score is then its letters' motif part less their background
    part, which one pass over all groups' sequences adds up."""
    return letter_scores(rows) - background_scores(frequencies)


def score_tails(matrix, frequencies):
    """(low, tails): tails[k] is the chance that a window of background letters scores
    low + k or more; low is the lowest score."""
    distribution = numpy.ones(1)
    for column in matrix:
        shift = column - column.min()
        grown = numpy.zeros(len(distribution) + shift.max())
        for letter in range(4):
            grown[shift[letter]:shift[letter] + len(distribution)] += \
                frequencies[letter] * distribution
        distribution = grown
    return int(matrix.min(axis=1).sum()), numpy.cumsum(distribution[::-1])[::-1]


class Sequences:
    """Sequences laid end to end, one unknown letter after each: codes, where each starts,
    its length, and each letter's background score (as its group's background gives it)."""

    def __init__(self, groups):
        """groups: [(group, gc, {identifier: text})]."""
        codes, owners, starts, lengths, extra = [], [], [], [], []
        offset = 0
        for index, (_, gc, sequences) in enumerate(groups):
            scores = numpy.append(background_scores(background(gc)), 0)
            for name, letters in sequences.items():
                codes.append(numpy.append(letters, -1))
                extra.append(scores[numpy.append(letters, -1)])
                owners.append((index, name))
                starts.append(offset)
                lengths.append(len(letters))
                offset += len(letters) + 1
        self.codes = numpy.concatenate(codes) if codes else numpy.full(1, -1)
        self.owners = owners
        self.starts = numpy.array(starts, dtype=numpy.int64)
        self.lengths = numpy.array(lengths, dtype=numpy.int64)
        self.background = numpy.concatenate(extra) if extra else numpy.zeros(1, numpy.int64)
        self.unknown = numpy.concatenate(([0], numpy.cumsum(self.codes < 0)))
        self.background_sums = numpy.concatenate(([0], numpy.cumsum(self.background)))

    def best_windows(self, letters):
        """Per sequence (score, start, strand, windows) of the best window of the motif whose
        letter scores are given, on either strand (the first on a tie, + before -), start
        0-based on the forward strand; None for a sequence without a window free of letters
        other than A, C, G and T."""
        width = len(letters)
        count = len(self.codes) - width + 1
        out = [None] * len(self.owners)
        if count < 1:
            return out
        clean = self.unknown[width:] - self.unknown[:count] == 0
        known = numpy.where(self.codes < 0, 0, self.codes)
        extra = self.background_sums[width:] - self.background_sums[:count]
        best, strand = None, None
        # The reverse strand's window at i is the motif's reverse complement read forward.
        for scoring in (letters, letters[::-1, ::-1]):
            scores = numpy.zeros(count, dtype=numpy.int64)
            for j in range(width):
                scores += scoring[j][known[j:j + count]]
            scores -= extra
            scores[~clean] = LOWEST
            if best is None:
                best, strand = scores, numpy.zeros(count, dtype=bool)
            else:
                strand = scores > best
                best = numpy.where(strand, scores, best)
        # The sequences with their unknown letter after them tile the whole; a window that
        # starts in one sequence and reaches past its end holds that letter.
        tail = len(self.codes) - count
        best = numpy.concatenate((best, numpy.full(tail, LOWEST)))
        strand = numpy.concatenate((strand, numpy.zeros(tail, dtype=bool)))
        clean = numpy.concatenate((clean, numpy.zeros(tail, dtype=bool)))
        highest = numpy.maximum.reduceat(best, self.starts)
        segment = numpy.repeat(numpy.arange(len(self.starts)), self.lengths + 1)
        places = numpy.where(best == highest[segment], numpy.arange(len(best)), len(best))
        first = numpy.minimum.reduceat(places, self.starts)
        windows = numpy.add.reduceat(clean, self.starts)
        for k in numpy.flatnonzero(highest > LOWEST):
            i = int(first[k])
            out[k] = (int(highest[k]), i - int(self.starts[k]), "-" if strand[i] else "+",
                      int(windows[k]))
        return out


def sequence_p(window_p, windows):
    """The chance that the best of `windows` windows on each of two strands scores at least as
    high: 1 - (1 - window_p)^(2 windows)."""
    if window_p >= 1.0:
        return 1.0
    return -math.expm1(2 * windows * math.log1p(-window_p))


def gamma_tail(n, t):
    """P(X >= t) for X ~ Gamma(n, 1), the sum of n Exp(1): e^-t sum_{k<n} t^k / k!."""
    if t <= 0.0:
        return 1.0
    term, total = 1.0, 1.0
    for k in range(1, n):
        term *= t / k
        total += term
    return min(1.0, math.exp(-t) * total)


def combined_p(sequence_ps):
    """The group's p from its sequences' p-values: the Gamma(n, 1) tail of sum -ln p_i."""
    t = sum(-math.log(max(p, 1e-300)) for p in sequence_ps)
    return gamma_tail(len(sequence_ps), t)


def scan(rows, laid, gcs, tails=None):
    """[(p, hits)] per group of one motif: laid is Sequences of the groups, gcs their GC
    contents in order; hits are (identifier, start, strand, score in nats, window p,
    sequence p) of each sequence's best window, start 0-based on the forward strand. p is 1
    without a hit. tails keeps the motif's score distributions by GC content."""
    letters = letter_scores(rows)
    tails = {} if tails is None else tails
    found = [[] for _ in gcs]
    for (index, name), best in zip(laid.owners, laid.best_windows(letters)):
        if best is None:
            continue
        score, start, strand, windows = best
        gc = gcs[index]
        if gc not in tails:
            tails[gc] = score_tails(integer_matrix(rows, background(gc)), background(gc))
        low, tail = tails[gc]
        window = float(tail[score - low])
        found[index].append((name, start, strand, score / SCALE, window,
                             sequence_p(window, windows)))
    return [(combined_p([h[5] for h in hits]) if hits else 1.0, hits) for hits in found]


def expand(motifs, groups, alpha):
    """{group: (regulon, p, hits)} for each group that joins a regulon: motifs is
    [(regulon, rows)], groups {group: {identifier: text}}. A group joins the regulon of
    smallest p (the first on a tie), p times the number of regulons, when that is alpha or
    less."""
    motifs = [(name, rows) for name, rows in motifs if len(rows) > 0]
    names = sorted(groups)
    tails = [{} for _ in motifs]
    joined = {}
    # A chunk of groups at a time keeps the arrays small.
    for first in range(0, len(names), CHUNK):
        chunk = names[first:first + CHUNK]
        coded = [{k: letter_codes(v) for k, v in groups[g].items()} for g in chunk]
        gcs = [group_gc(c.values()) for c in coded]
        laid = Sequences([(g, gc, c) for g, gc, c in zip(chunk, gcs, coded)])
        best = [None] * len(chunk)
        for (name, rows), kept in zip(motifs, tails):
            for k, (p, hits) in enumerate(scan(rows, laid, gcs, kept)):
                if hits and (best[k] is None or p < best[k][1]):
                    best[k] = (name, p, hits)
        for group, found in zip(chunk, best):
            if found is not None and min(1.0, found[1] * len(motifs)) <= alpha:
                joined[group] = (found[0], min(1.0, found[1] * len(motifs)), found[2])
    return joined
