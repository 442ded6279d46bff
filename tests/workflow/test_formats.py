#!/usr/bin/python3
"""The formats the workflow shares with the programs (workflow/scripts/corvantis/formats.py):
MEME and table round trips, the consensus rule, the background list, the table of species'
models, a model's order and a run's settings. FASTA has its own table, shared with the C++ readers (test_identifiers.py).

    /usr/bin/python3 tests/workflow/test_formats.py
"""
import os
import sys
import tempfile
import unittest

SOURCE = os.path.abspath(os.path.join(os.path.dirname(__file__), os.pardir, os.pardir))
sys.path.insert(0, os.path.join(SOURCE, "workflow", "scripts"))
sys.dont_write_bytecode = True
from corvantis import formats  # noqa: E402


class Files(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()

    def tearDown(self):
        self.folder.cleanup()

    def path(self, name, content=None):
        path = os.path.join(self.folder.name, name)
        if content is not None:
            with open(path, "wb") as out:
                out.write(content.encode("utf-8") if isinstance(content, str) else content)
        return path


class Meme(Files):
    def test_round_trip(self):
        motifs = [("g:1", "ACGT", [[0.7, 0.1, 0.1, 0.1], [0.25, 0.25, 0.25, 0.25]], 5),
                  ("g:2", "nn", [[0.1, 0.2, 0.3, 0.4]], 1)]
        path = self.path("m.meme", formats.meme_text(motifs))
        self.assertEqual(formats.read_meme(path), [(m[0], m[2]) for m in motifs])
        self.assertIn("letter-probability matrix: alength= 4 w= 2 nsites= 5 E= 1\n",
                      formats.meme_text(motifs, 1))

    def test_consensus_rule(self):
        self.assertEqual(formats.consensus([[0.7, 0.1, 0.1, 0.1], [0.4, 0.1, 0.1, 0.4],
                                            [0.1, 0.4, 0.4, 0.1], [0.3, 0.3, 0.2, 0.2],
                                            [0.1, 0.1, 0.1, 0.7]]), "AwsnT")


class Tables(Files):
    def test_round_trip_with_words_joined_and_missing_cells(self):
        path = self.path("t.tsv")
        formats.write_table(path, ["a", "b", "c"], [{"a": "x  y\tz", "b": "", "c": 3},
                                                    {"a": "1", "b": "q", "c": "\"quoted\""}])
        with open(path, encoding="utf-8") as text:
            self.assertEqual(text.read(), "a\tb\tc\nx y z\t\t3\n1\tq\t\"quoted\"\n")
        self.assertEqual(formats.read_rows(path), [{"a": "x y z", "b": "", "c": "3"},
                                                   {"a": "1", "b": "q", "c": "\"quoted\""}])
        formats.write_table(path, ["a", "b"], [{"a": "1", "b": ""}, {"a": 2}], missing="NA")
        self.assertEqual(formats.read_table(path), (["a", "b"], [["1", "NA"], ["2", "NA"]]))
        self.assertFalse(os.path.exists(path + ".part"))


class Runs(Files):
    def test_the_list_pairs_at_the_first_blank_or_tab_and_the_first_line_counts(self):
        path = self.path("l.list", "s1\tm 1.bg\ns2 m2.bg\nlonely\ns1\tother.bg\n")
        self.assertEqual(formats.read_list(path), [("s1", "m 1.bg"), ("s2", "m2.bg")])

    def test_species_models_skip_comments_and_empty_lines(self):
        path = self.path("m.tsv", "# species\tmodel\nhsa\thsa.bg\n\n  \nmmu\tm\tx.bg\r\nalone\n")
        self.assertEqual(formats.species_models(path),
                         [("hsa", "hsa.bg"), ("mmu", "m\tx.bg"), ("alone", "")])

    def test_a_models_order(self):
        self.assertEqual(formats.model_order(self.path("m.bg", "#Comment\n#Order = 3\n")), 3)
        with self.assertRaisesRegex(formats.FormatError, "gives no #Order line"):
            formats.model_order(self.path("n.bg", "#Order = x\n"))

    def test_settings_of_a_complete_run(self):
        self.assertIsNone(formats.read_settings(self.path("none")))
        lines = ["%s v%d" % (key, i) for i, key in enumerate(formats.SETTINGS_KEYS)]
        path = self.path("s", "\n".join([formats.SETTINGS_HEADER] + lines) + "\n")
        self.assertEqual(formats.read_settings(path)["fasta"], "v6")
        with self.assertRaisesRegex(formats.FormatError, "gives no gff, matrix$"):
            formats.read_settings(self.path("t", "\n".join([formats.SETTINGS_HEADER] +
                                                            lines[:-2])))
        with self.assertRaisesRegex(formats.FormatError, "is not a settings file"):
            formats.read_settings(self.path("u", "width 8\n"))


if __name__ == "__main__":
    unittest.main()
