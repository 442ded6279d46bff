"""Regulon expansion: a group whose own choice lies in no regulon may still hold a regulon's
site that its report ranked low or missed, since a degenerate site (CRP's, FNR's) is seldom
the most conserved block of its window. Each such group is scanned with every regulon's
merged motif, and joins the regulon that its sequences match best, when they match it better
than chance would.

For one motif and one group: the motif scores each window as the sum of its columns'
log-odds against the group's letter frequencies (order 0, both strands pooled, so that a
window and its reverse complement are drawn alike), on a grid of 1/SCALE nats, so that the
distribution of a random window's score is exact on that grid. Each sequence's best window
on either strand has window p pi, the chance that a random window scores at least as high,
and sequence p 1 - (1 - pi)^(2 (L - W + 1)) over its windows on both strands. The
sequences' -ln p sum to T, whose upper tail under n independent uniform p-values is the
Gamma(n, 1) tail; the group's p is that tail times the number of regulons (Bonferroni),
at most 1."""
import math

import numpy

CODES = numpy.full(256, -1, dtype=numpy.int64)
for _code, _letter in enumerate("ACGT"):
    CODES[ord(_letter)] = CODES[ord(_letter.lower())] = _code
# Grid steps per nat: the window scores are exact sums of rounded column scores.
SCALE = 100


def letter_codes(sequence):
    """The sequence as 0-3 for A, C, G, T and -1 for any other letter."""
    return CODES[numpy.frombuffer(sequence.encode("latin-1"), dtype=numpy.uint8)]


def group_background(sequences):
    """The group's letter frequencies, A with T and C with G pooled (both strands), with one
    pseudo-count per letter."""
    counts = numpy.ones(4)
    for codes in sequences:
        counts += numpy.bincount(codes[codes >= 0], minlength=4)
    counts = (counts + counts[::-1]) / 2.0
    return counts / counts.sum()


def integer_matrix(rows, background):
    """The motif's log-odds (rows of four probabilities) against the background, in grid
    steps."""
    ratios = numpy.log(numpy.asarray(rows, dtype=float) / background)
    return numpy.rint(ratios * SCALE).astype(numpy.int64)


def score_tails(matrix, background):
    """(low, tails): tails[k] is the chance that a window of background letters scores
    low + k or more; low is the lowest score."""
    distribution = numpy.ones(1)
    for column in matrix:
        shift = column - column.min()
        grown = numpy.zeros(len(distribution) + shift.max())
        for letter in range(4):
            grown[shift[letter]:shift[letter] + len(distribution)] += \
                background[letter] * distribution
        distribution = grown
    return int(matrix.min(axis=1).sum()), numpy.cumsum(distribution[::-1])[::-1]


def best_window(codes, matrix):
    """(score, start, strand) of the best-scoring window of the sequence on either strand,
    start 0-based on the given strand's forward reading; the first on a tie, + before -; and
    the number of windows without a letter other than A, C, G or T. None when there is no
    such window."""
    width = len(matrix)
    count = len(codes) - width + 1
    if count < 1:
        return None
    unknown = numpy.concatenate(([0], numpy.cumsum(codes < 0)))
    clean = unknown[width:] - unknown[:count] == 0
    if not clean.any():
        return None
    letters = numpy.where(codes < 0, 0, codes)
    # The reverse strand's window at i is the motif's reverse complement read forward.
    reverse = matrix[::-1, ::-1]
    best = None
    for strand, scoring in (("+", matrix), ("-", reverse)):
        scores = numpy.zeros(count, dtype=numpy.int64)
        for j in range(width):
            scores += scoring[j][letters[j:j + count]]
        scores[~clean] = numpy.iinfo(numpy.int64).min
        i = int(numpy.argmax(scores))
        if best is None or scores[i] > best[0]:
            best = (int(scores[i]), i, strand)
    return best + (int(clean.sum()),)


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


def scan_group(rows, codes, background):
    """(p, hits) of one motif on one group: codes {identifier: letter_codes}, background the
    group's; hits are (identifier, start, strand, score in nats, window p, sequence p) of each
    sequence's best window, start 0-based on the forward strand. p is 1 without a hit."""
    matrix = integer_matrix(rows, background)
    low, tails = score_tails(matrix, background)
    hits = []
    for name, letters in codes.items():
        found = best_window(letters, matrix)
        if found is None:
            continue
        score, start, strand, windows = found
        window = float(tails[score - low])
        hits.append((name, start, strand, score / SCALE, window, sequence_p(window, windows)))
    if not hits:
        return 1.0, []
    return combined_p([hit[5] for hit in hits]), hits


def expand(motifs, groups, alpha):
    """{group: (regulon, p, hits)} for each group that joins a regulon: motifs is
    [(regulon, rows)], groups {group: {identifier: text}}. A group joins the regulon of
    smallest p (the first on a tie), p times the number of regulons, when that is alpha or
    less."""
    motifs = [(name, rows) for name, rows in motifs if len(rows) > 0]
    joined = {}
    for group in sorted(groups):
        codes = {name: letter_codes(text) for name, text in groups[group].items()}
        background = group_background(codes.values())
        best = None
        for name, rows in motifs:
            p, hits = scan_group(rows, codes, background)
            if hits and (best is None or p < best[1]):
                best = (name, p, hits)
        if best is not None:
            p = min(1.0, best[1] * len(motifs))
            if p <= alpha:
                joined[group] = (best[0], p, best[2])
    return joined
