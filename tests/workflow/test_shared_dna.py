#!/usr/bin/python3
"""The stretches of DNA that groups share (workflow/scripts/corvantis/shared_dna.py) against a brute-force
comparison of every pair of groups, K-mer by K-mer, on generated groups with planted shared
stretches: one copied as it is, one reverse-complemented, one with a base changed every 40,
one of a repeat held by three groups between Ns (so that the later two share
no 20-mer that the first lacks); and two too short to count, 19 bases (under K) and 28
(under MIN_RUN); then which sites and candidates lie on shared DNA, and how copies make pieces."""
import os
import random
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                "workflow", "scripts"))
from corvantis import shared_dna  # noqa: E402

K = shared_dna.K


def reverse(text):
    return text.translate(str.maketrans("ACGT", "TGCA"))[::-1]


def generated_groups():
    rng = random.Random(5)

    def dna(length):
        return "".join(rng.choice("ACGT") for _ in range(length))

    plain, turned, changed, repeat, short = dna(70), dna(90), dna(100), dna(60), dna(19)
    brief = dna(28)
    edited = "".join(("A" if b != "A" else "C") if i % 40 == 12 else b
                     for i, b in enumerate(changed))
    return {
        "g1": {"a": dna(40) + "N" + plain + "N" + dna(50) + short + dna(30), "b": dna(200)},
        "g2": {"a": dna(120) + "N" + plain + "N" + dna(10)},
        "g3": {"a": dna(30) + reverse(turned) + dna(30), "b": dna(20) + "N" + repeat + "N" + dna(20)},
        "g4": {"a": dna(60) + turned + dna(60) + short},
        "g5": {"a": dna(10) + changed + dna(10), "b": dna(50) + "N" + repeat + "N" + dna(40)},
        "g6": {"a": dna(30) + edited + dna(30)},
        "g7": {"a": dna(15) + "N" + reverse(repeat) + "N" + dna(15)},
        "g8": {"a": dna(300), "b": "N" + brief + "N"},
        "g9": {"a": dna(50) + "N" + reverse(brief) + "N" + dna(50)},
    }


def brute_force(groups):
    """Every pair of groups compared K-mer by K-mer: {(a, b): {a: covered, b: covered}}."""
    def words(sequences):
        found = set()
        for sequence in sequences.values():
            for strand in (sequence, reverse(sequence)):
                found.update(strand[i:i + K] for i in range(len(strand) - K + 1))
        return {w for w in found if set(w) <= set("ACGT")}

    def covered(sequences, others):
        out = {}
        for identifier, sequence in sequences.items():
            marked = {p for i in range(len(sequence) - K + 1)
                      if sequence[i:i + K] in others or reverse(sequence[i:i + K]) in others
                      for p in range(i + 1, i + K + 1)}
            if marked:
                out[identifier] = marked
        return out

    def runs(covered):
        longest = 0
        for positions in covered.values():
            ordered = sorted(positions)
            start = 0
            for i in range(1, len(ordered) + 1):
                if i == len(ordered) or ordered[i] != ordered[i - 1] + 1:
                    longest = max(longest, i - start)
                    start = i
        return longest

    names = sorted(groups)
    shared = {}
    for i, a in enumerate(names):
        for b in names[i + 1:]:
            on_a, on_b = covered(groups[a], words(groups[b])), covered(groups[b], words(groups[a]))
            if runs(on_a) >= shared_dna.MIN_RUN and runs(on_b) >= shared_dna.MIN_RUN:
                shared[(a, b)] = {a: on_a, b: on_b}
    return shared


class SharedDnaTest(unittest.TestCase):
    def test_as_a_brute_force_comparison(self):
        groups = generated_groups()
        found = shared_dna.shared_dna(groups)
        self.assertEqual(found, brute_force(groups))
        self.assertEqual(sorted(found), [("g1", "g2"), ("g3", "g4"), ("g3", "g5"), ("g3", "g7"),
                                         ("g5", "g6"), ("g5", "g7")])
        # The whole plain stretch; the changed one where 39 bases run between changes.
        self.assertEqual(found[("g1", "g2")]["g2"], {"a": set(range(122, 192))})
        self.assertEqual(len(found[("g5", "g6")]["g6"]["a"]), 78)

    def test_sites_and_pieces(self):
        groups = generated_groups()
        found = shared_dna.shared_dna(groups)
        sites = {
            # g1's shared DNA is 42 to 111: on it; half on it; one base short of half;
            # on g2, half its sites on it, and none.
            "g1:1": [{"sequence": "a", "first": "41", "last": "56"}],
            "g1:2": [{"sequence": "a", "first": "104", "last": "119"}],
            "g1:3": [{"sequence": "a", "first": "105", "last": "120"}],
            "g2:1": [{"sequence": "a", "first": "130", "last": "145"},
                     {"sequence": "a", "first": "10", "last": "25"}],
            "g2:2": [{"sequence": "a", "first": "10", "last": "25"}],
            "g8:1": [{"sequence": "a", "first": "10", "last": "25"}],
        }
        group_of = {m: m.split(":")[0] for m in sites}
        copies = shared_dna.Copies(found, sites, group_of)
        table = [("g1:1", "g2:1", True), ("g1:2", "g2:1", True), ("g1:3", "g2:1", False),
                 ("g1:1", "g2:2", False), ("g1:1", "g8:1", False), ("g1:1", "g1:2", False)]
        for one, two, expected in table:
            self.assertEqual(copies(one, two), expected, (one, two))
            self.assertEqual(copies(two, one), expected, (two, one))
        self.assertEqual(shared_dna.pieces(["g1:1", "g8:1", "g2:1", "g2:2"], copies),
                         [["g1:1", "g2:1"], ["g8:1"], ["g2:2"]])
        self.assertEqual(shared_dna.partners(found)["g5"], ["g3", "g6", "g7"])


if __name__ == "__main__":
    unittest.main()
