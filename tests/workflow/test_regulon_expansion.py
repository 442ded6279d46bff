#!/usr/bin/python3
"""Regulon expansion's p-values (workflow/scripts/corvantis/expansion.py) against brute force:
every window of a tiny motif enumerated with its chance under the background, every window of
sequences of three groups laid end to end scored on both strands one by one, the Gamma tail
against its integral, and the choice of regulon and the Bonferroni bar on a small case."""
import itertools
import math
import os
import random
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                "workflow", "scripts"))
from corvantis import expansion  # noqa: E402

ROWS = [[0.7, 0.1, 0.1, 0.1], [0.05, 0.05, 0.85, 0.05], [0.25, 0.25, 0.4, 0.1],
        [0.1, 0.6, 0.2, 0.1]]
COMPLEMENT = str.maketrans("ACGT", "TGCA")


def window_score(matrix, word):
    return sum(int(matrix[j]["ACGT".index(letter)]) for j, letter in enumerate(word))


def brute_tail(matrix, background, score):
    """The chance that a window drawn letter by letter from the background scores at least
    `score`, summed over all 4^W windows."""
    total = 0.0
    for word in itertools.product(range(4), repeat=len(matrix)):
        if sum(int(matrix[j][x]) for j, x in enumerate(word)) >= score:
            total += math.prod(background[x] for x in word)
    return total


class Expansion(unittest.TestCase):
    def setUp(self):
        rng = random.Random(3)
        self.sequences = {"s%d" % i: "".join(rng.choice("AACGTT") for _ in range(n))
                          for i, n in enumerate((30, 17, 4))}
        self.codes = {k: expansion.letter_codes(v) for k, v in self.sequences.items()}
        self.gc = expansion.group_gc(self.codes.values())
        self.background = expansion.background(self.gc)
        self.matrix = expansion.integer_matrix(ROWS, self.background)

    def test_background_pools_both_strands(self):
        text = "".join(self.sequences.values())
        count = {b: text.count(b) + 1 for b in "ACGT"}
        gc = (count["C"] + count["G"]) / sum(count.values())
        self.assertEqual(self.gc, round(gc * expansion.GC_STEPS))
        self.assertEqual(list(expansion.background(expansion.GC_STEPS * 2 // 5)),
                         [0.3, 0.2, 0.2, 0.3])

    def test_every_tail_matches_enumeration(self):
        low, tails = expansion.score_tails(self.matrix, self.background)
        high = low + len(tails) - 1
        self.assertEqual(low, int(self.matrix.min(axis=1).sum()))
        self.assertEqual(high, int(self.matrix.max(axis=1).sum()))
        for score in range(low - 1, high + 2):
            want = brute_tail(self.matrix, self.background, score)
            got = float(tails[score - low]) if low <= score <= high else \
                (1.0 if score < low else 0.0)
            self.assertAlmostEqual(got, want, places=12, msg="score %d" % score)

    def test_best_windows_on_both_strands(self):
        # Two groups of other GC contents around this one: their letters score apart.
        width = len(ROWS)
        steps = expansion.GC_STEPS
        groups = [("x", steps * 3 // 10, {"x1": expansion.letter_codes("GGGGACGT")}),
                  ("g", self.gc, self.codes),
                  ("y", steps * 7 // 10, {"y1": expansion.letter_codes("AGNCATTGCA")})]
        laid = expansion.Sequences(groups)
        found = laid.best_windows(expansion.letter_scores(ROWS))
        self.assertEqual([o for o in laid.owners], [(0, "x1"), (1, "s0"), (1, "s1"),
                                                     (1, "s2"), (2, "y1")])
        for (index, name), best in zip(laid.owners, found):
            _, gc, sequences = groups[index]
            text = "".join("ACGTN"[c] for c in sequences[name])
            matrix = expansion.integer_matrix(ROWS, expansion.background(gc))
            scored = []
            for i in range(len(text) - width + 1):
                word = text[i:i + width]
                if "N" in word:
                    continue
                scored.append((window_score(matrix, word), -i, 1, "+"))
                scored.append((window_score(matrix, word.translate(COMPLEMENT)[::-1]), -i,
                               0, "-"))
            if not scored:
                self.assertIsNone(best)
                continue
            score, start, _, strand = max(scored)
            self.assertEqual(best, (score, -start, strand, len(scored) // 2), msg=name)

    def test_windows_with_other_letters_are_skipped(self):
        laid = expansion.Sequences([("g", expansion.GC_STEPS // 2,
                                     {"a": expansion.letter_codes("AGGCNAGGC"),
                                      "b": expansion.letter_codes("AGNCA")})])
        a, b = laid.best_windows(expansion.letter_scores(ROWS))
        self.assertEqual(a[3], 2)
        self.assertIsNone(b)

    def test_sequence_and_group_p(self):
        self.assertAlmostEqual(expansion.sequence_p(0.01, 27), 1 - 0.99 ** 54, places=14)
        self.assertEqual(expansion.sequence_p(1.0, 5), 1.0)
        # Gamma(n, 1) tail against a midpoint sum of its density from t on.
        for n, t in ((1, 0.7), (2, 3.0), (3, 9.5)):
            step = 1e-3
            integral = sum(((t + (k + 0.5) * step) ** (n - 1)) * math.exp(-(t + (k + 0.5) * step))
                           for k in range(60000)) * step / math.factorial(n - 1)
            self.assertAlmostEqual(expansion.gamma_tail(n, t), integral, places=6)
        self.assertAlmostEqual(expansion.combined_p([0.5]), 0.5, places=14)
        self.assertEqual(expansion.gamma_tail(2, 0.0), 1.0)

    def test_scan_and_join(self):
        laid = expansion.Sequences([("g", self.gc, self.codes)])
        [(p, hits)] = expansion.scan(ROWS, laid, [self.gc])
        ps = []
        for (name, start, strand, score, window, chance), best in zip(
                hits, laid.best_windows(expansion.letter_scores(ROWS))):
            self.assertEqual((start, strand), best[1:3])
            self.assertAlmostEqual(window, brute_tail(self.matrix, self.background,
                                                      round(score * expansion.SCALE)), places=12)
            ps.append(1 - (1 - window) ** (2 * best[3]))
            self.assertAlmostEqual(chance, ps[-1], places=12)
        self.assertEqual([h[0] for h in hits], ["s0", "s1", "s2"])
        self.assertAlmostEqual(p, expansion.gamma_tail(3, -sum(map(math.log, ps))), places=14)
        # A planted site joins its regulon; an unrelated motif, a zero-width one and a group
        # too short for any window do not; the Bonferroni factor counts the sound motifs.
        site = "TTGACATATAATGTCAA"
        planted = {"a": "CCGCGGCCGC" + site + "GGCGCCGCGC", "b": "GCGCCG" + site + "CCGCGG"}
        rows = [[0.91 if x == b else 0.03 for x in "ACGT"] for b in site]
        other = [[0.03 if x == b else 0.91 / 3 for x in "ACGT"] for b in site]
        motifs = [("R1", other), ("R2", rows), ("R3", [])]
        joined = expansion.expand(motifs, {"g": planted, "short": {"a": "ACGT"}}, 0.05)
        self.assertEqual(sorted(joined), ["g"])
        regulon, p, hits = joined["g"]
        codes = {k: expansion.letter_codes(v) for k, v in planted.items()}
        gc = expansion.group_gc(codes.values())
        [(alone, _)] = expansion.scan(rows, expansion.Sequences([("g", gc, codes)]), [gc])
        self.assertEqual(regulon, "R2")
        self.assertAlmostEqual(p, 2 * alone, places=20)
        self.assertEqual([(h[0], h[1], h[2]) for h in hits], [("a", 10, "+"), ("b", 6, "+")])
        self.assertEqual(expansion.expand(motifs, {"g": planted}, p / 3), {})

    def test_chunks_change_nothing(self):
        rng = random.Random(8)
        groups = {"g%d" % g: {"s%d" % s: "".join(rng.choice("ACGT") for _ in range(40))
                              for s in range(3)} for g in range(7)}
        motifs = [("R1", ROWS), ("R2", ROWS[::-1])]
        whole = expansion.expand(motifs, groups, 1.0)
        self.assertEqual(len(whole), 7)
        chunk = expansion.CHUNK
        try:
            expansion.CHUNK = 3
            self.assertEqual(expansion.expand(motifs, groups, 1.0), whole)
        finally:
            expansion.CHUNK = chunk


if __name__ == "__main__":
    unittest.main()
