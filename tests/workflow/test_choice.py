#!/usr/bin/python3
"""The regulons step's choice of each group's motif (workflow/scripts/corvantis/choice.py):
the weight of a match, the margin, the support with copies counted once, and the choice
against a search over every candidate on random evidence.

    /usr/bin/python3 tests/workflow/test_choice.py
"""
import math
import os
import random
import sys
import unittest

SOURCE = os.path.abspath(os.path.join(os.path.dirname(__file__), os.pardir, os.pardir))
sys.path.insert(0, os.path.join(SOURCE, "workflow", "scripts"))
sys.dont_write_bytecode = True
from corvantis import choice  # noqa: E402


class Weights(unittest.TestCase):
    def test_a_match_weighs_how_far_below_the_threshold_its_e_lies(self):
        self.assertAlmostEqual(choice.choice_weight(0.05 / math.e ** 3, 0.05), 3.0)
        self.assertEqual(choice.choice_weight(0.05, 0.05), 0.0)
        self.assertEqual(choice.choice_weight(0.2, 0.05), 0.0)
        # E = 0 weighs as the smallest p.
        self.assertAlmostEqual(choice.choice_weight(0.0, 1.0), -math.log(choice.SMALLEST_P))

    def test_the_margin_grows_as_the_log_of_the_groups_beyond_the_base(self):
        self.assertEqual(choice.choice_margin(100, 0), 0.0)
        self.assertEqual(choice.choice_margin(10, 10), 0.0)
        self.assertAlmostEqual(choice.choice_margin(40, 10), math.log(4))

    def test_the_choice_evalue_is_the_graphs_when_not_set(self):
        self.assertEqual(choice.choice_evalue({"evalue": 0.05}), 0.05)
        self.assertEqual(choice.choice_evalue({"evalue": 0.05, "choice_evalue": 1}), 1.0)
        self.assertEqual(choice.compared_evalue({"evalue": 0.05, "choice_evalue": 1}), 1.0)
        self.assertEqual(choice.compared_evalue({"evalue": 0.05, "choice_evalue": 0.01}), 0.05)

    def test_a_run_of_one_letter_holds_no_bits(self):
        self.assertEqual(choice.composition_bits([[1, 0, 0, 0]] * 6), 0.0)
        self.assertAlmostEqual(choice.composition_bits([[0.25] * 4] * 3), 2.0)
        self.assertLess(choice.composition_bits([[0.5, 0, 0, 0.5]] * 8), choice.UNEVEN_BITS + 1e-9)


class FakeCopies:
    """Copies of one stretch: the pairs given, whatever their sites."""

    def __init__(self, pairs, group_of):
        self.pairs = {frozenset(p) for p in pairs}
        self.group_of = group_of

    def __call__(self, one, two):
        return frozenset((one, two)) in self.pairs


class Support(unittest.TestCase):
    def test_copies_of_one_stretch_count_once_the_best_of_them(self):
        group_of = {"a1": "A", "b1": "B", "c1": "C", "d1": "D"}
        best = {"a1": {"B": 3.0, "C": 2.0, "D": 1.0}}
        matched = {"a1": {"B": "b1", "C": "c1", "D": "d1"}}
        nearest = ["B", "C", "D"]
        self.assertEqual(choice.support_of("a1", nearest, best), 6.0)
        copies = FakeCopies([("b1", "c1")], group_of)
        self.assertEqual(choice.support_of("a1", nearest, best, matched, copies), 4.0)


def searched_choice(own, best, neighbours, margin, prior):
    """The choice by its definition: the nearest groups by summed best matches (ties by
    name), each candidate's support over them, and the candidate of the largest support and
    prior, where another than the first must beat the first by more than the margin."""
    similarity = {}
    for motif in own:
        for group, weight in best[motif].items():
            similarity[group] = similarity.get(group, 0.0) + weight
    nearest = sorted(similarity, key=lambda g: (-similarity[g], g))[:neighbours]
    support = {m: sum(best[m].get(g, 0.0) for g in nearest) for m in own}
    score = {m: support[m] + prior.get(m, 0.0) for m in own}
    rivals = [m for m in own[1:] if score[m] > score[own[0]] + margin]
    if not rivals:
        return own[0], support[own[0]]
    top = max(score[m] for m in rivals)
    chosen = next(m for m in rivals if score[m] == top)
    return chosen, support[chosen]


class Choose(unittest.TestCase):
    def test_hand_computed(self):
        # gA's rank 2 matches gB and gC well; its rank 1 matches only gD, a little.
        candidates = {"gA": ["gA:1", "gA:2"], "gB": ["gB:1"], "gC": ["gC:1"], "gD": ["gD:1"]}
        best = {"gA:1": {"gD": 2.0}, "gA:2": {"gB": 13.23, "gC": 8.62},
                "gB:1": {"gA": 13.23}, "gC:1": {"gA": 8.62}, "gD:1": {"gA": 2.0}}
        chosen = choice.choose(candidates, best, 2)
        self.assertEqual(chosen["gA"][0], "gA:2")
        self.assertAlmostEqual(chosen["gA"][1], 21.85)
        self.assertEqual(chosen["gD"], ("gD:1", 2.0))
        # A margin above the lead keeps rank 1; a prior can move the choice back.
        self.assertEqual(choice.choose(candidates, best, 2, margin=21.85)["gA"][0], "gA:1")
        self.assertEqual(choice.choose(candidates, best, 2, prior={"gA:1": 30.0})["gA"][0],
                         "gA:1")

    def test_agrees_with_the_search_on_random_evidence(self):
        draw = random.Random(11)
        for _ in range(300):
            groups = ["g%d" % i for i in range(draw.randint(2, 6))]
            candidates = {g: ["%s:%d" % (g, r) for r in range(1, draw.randint(1, 4) + 1)]
                          for g in groups}
            best = {m: {h: draw.choice([0.5, 1.0, 2.0, draw.random() * 5])
                        for h in groups if h != g and draw.random() < 0.6}
                    for g in groups for m in candidates[g]}
            prior = {m: -draw.random() for g in groups for m in candidates[g]
                     if draw.random() < 0.3}
            neighbours = draw.randint(1, 4)
            margin = draw.choice([0.0, 0.5, 2.0])
            got = choice.choose(candidates, best, neighbours, margin, prior=prior)
            for group, own in candidates.items():
                expected = searched_choice(own, best, neighbours, margin, prior)
                self.assertEqual(got[group][0], expected[0], (own, best, prior, margin))
                self.assertAlmostEqual(got[group][1], expected[1])


class Position(unittest.TestCase):
    def test_the_term_is_the_mean_squared_distance_from_the_center(self):
        # A 300-base sequence whose start codon lies 50 bases before its end: base 250 is
        # offset 0, and a site over bases 141..160 has its middle at -100.
        sites = [{"sequence": "s", "first": "141", "last": "160"},
                 {"sequence": "s", "first": "241", "last": "260"},
                 {"sequence": "gone", "first": "1", "last": "2"}]
        self.assertEqual(choice.site_offset(sites[0], 300, 50), -100.0)
        term = choice.position_term(sites, {"s": 300}, 50, -100.0, 50.0)
        self.assertAlmostEqual(term, (0.0 - 0.5 * 2.0 ** 2) / 2)
        self.assertEqual(choice.position_term(sites[2:], {"s": 300}, 50, 0.0, 1.0), 0.0)


if __name__ == "__main__":
    unittest.main()
