#!/usr/bin/python3
"""The regulons step's clustering (workflow/scripts/corvantis/clustering.py): the alignment
maps recover where motifs planted on one strip of DNA lie, whichever motif is the query and on
whichever strand, and the merged motif of aligned sites, checked by hand.

    /usr/bin/python3 tests/workflow/test_clustering.py
"""
import os
import random
import sys
import unittest

SOURCE = os.path.abspath(os.path.join(os.path.dirname(__file__), os.pardir, os.pardir))
sys.path.insert(0, os.path.join(SOURCE, "workflow", "scripts"))
sys.dont_write_bytecode = True
from corvantis import clustering  # noqa: E402


def comparison(query, target, placed, widths):
    """CorvantisCompare's offset and orientation of two planted motifs: the target's first
    column (its last, read reverse-complemented, for "-") faces query column offset.
    placed[m] = (a, s): column x of m lies at a + s * x on the strip."""
    (aq, sq), (at, st) = placed[query], placed[target]
    if sq == st:
        return -st * (aq - at), "+"
    return st * (aq - at) - widths[target] + 1, "-"


class AlignmentMaps(unittest.TestCase):
    def test_recover_the_planted_placements(self):
        draw = random.Random(5)
        for _ in range(200):
            count = draw.randint(2, 7)
            motifs = ["m%d" % i for i in range(count)]
            widths = {m: draw.randint(4, 20) for m in motifs}
            placed = {}
            for m in motifs:
                strand = draw.choice([1, -1])
                start = draw.randint(0, 30)
                placed[m] = (start if strand == 1 else start + widths[m] - 1, strand)
            # A random connected graph: a tree, plus a few more edges.
            pairs = [(motifs[draw.randrange(i)], motifs[i]) for i in range(1, count)]
            pairs += [tuple(draw.sample(motifs, 2)) for _ in range(draw.randint(0, 3))]
            edges = {}
            for a, b in pairs:
                query, target = (a, b) if draw.random() < 0.5 else (b, a)
                offset, orientation = comparison(query, target, placed, widths)
                key = tuple(sorted((a, b)))
                edges[key] = (1.0, query, target, offset, orientation, 1e-5)
            graph = clustering.similarity_graph([{"id": m} for m in motifs], edges)
            order = {m: i for i, m in enumerate(motifs)}
            reference = draw.choice(motifs)
            maps = clustering.alignment_maps(graph, motifs, reference, widths, order)
            ar, sr = placed[reference]
            for m in motifs:
                am, sm = placed[m]
                self.assertEqual(maps[m], (sr * (am - ar), sr * sm), (m, reference, edges))

    def test_only_members_are_walked(self):
        edges = {("a", "b"): (1.0, "a", "b", 0, "+", 0.0), ("b", "c"): (1.0, "b", "c", 2, "+", 0.0)}
        graph = clustering.similarity_graph([{"id": m} for m in "abc"], edges)
        maps = clustering.alignment_maps(graph, ["a", "c"], "a", {m: 6 for m in "abc"},
                                         {"a": 0, "b": 1, "c": 2})
        self.assertEqual(maps, {"a": (0, 1)})


def site(text):
    return {"site": text}


class MergedMotif(unittest.TestCase):
    def test_hand_computed(self):
        # a is the reference; b lies on the other strand, its column x on column 3 - x, so
        # its TCGT reads ACGA there; c was compared with a pad of 1, so its site's column x is
        # its matrix's x + 1, on the reference's x + 2.
        maps = {"a": (0, 1), "b": (3, -1), "c": (1, 1)}
        sites = {"a": [site("ACGT"), site("acga")], "b": [site("TCGT")], "c": [site("GTTT")]}
        rows, total = clustering.merged_motif(maps, sites, {"a": 0, "b": 0, "c": 1})
        self.assertEqual(total, 4)

        def column(a, c, g, t):
            return [(n + 0.25) / (a + c + g + t + 1.0) for n in (a, c, g, t)]

        # Columns 4 and 5 hold c's site alone, less than half of the 4 sites: cut.
        self.assertEqual(rows, [column(3, 0, 0, 0), column(0, 3, 0, 0), column(0, 0, 4, 0),
                                column(2, 0, 0, 2)])

    def test_nothing_covered_by_half_the_sites_gives_no_columns(self):
        self.assertEqual(clustering.merged_motif({}, {}, {}), ([], 0))


if __name__ == "__main__":
    unittest.main()
