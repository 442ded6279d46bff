#!/usr/bin/python3
"""The workflow's merge step on hand-made batch tables: q-values by
Benjamini-Hochberg over p_gumbel (against a brute force), NA and failed
groups, the order by q and the index's columns; a failed regulons step
kept as each group's rank 1 and named on the index; the names a group may take,
and the groups table's columns.

    /usr/bin/python3 tests/workflow/test_merge.py
"""
import os
import re
import random
import shutil
import subprocess
import sys
import tempfile
import unittest

SOURCE = os.path.abspath(os.path.join(os.path.dirname(__file__), os.pardir, os.pardir))
SCRIPTS = os.path.join(SOURCE, "workflow", "scripts")
sys.path.insert(0, SCRIPTS)
sys.dont_write_bytecode = True
from corvantis import groups as corvantis_groups  # noqa: E402
import merge_groups  # noqa: E402
from corvantis import stats  # noqa: E402
from run_groups import COLUMNS  # noqa: E402


def brute_force_q(p_values):
    """q_i = min over every j with p_j >= p_i of p_j * m / #{k: p_k <= p_j}, capped at 1."""
    present = [p for p in p_values if p is not None]
    m = len(present)
    q_values = []
    for p in p_values:
        if p is None:
            q_values.append(None)
            continue
        q_values.append(min(1.0, min(other * m / sum(1 for k in present if k <= other)
                                     for other in present if other >= p)))
    return q_values


class QValues(unittest.TestCase):
    def test_agree_with_the_brute_force(self):
        draw = random.Random(7)
        for size in range(1, 30):
            p_values = [None if draw.random() < 0.2 else
                        draw.choice([0.0, 1.0, 0.05, draw.random(), draw.random() ** 4])
                        for _ in range(size)]
            got = stats.benjamini_hochberg(p_values)
            for mine, expected in zip(got, brute_force_q(p_values)):
                if expected is None:
                    self.assertIsNone(mine)
                else:
                    self.assertAlmostEqual(mine, expected, places=12, msg=p_values)

    def test_hand_computed(self):
        self.assertEqual(stats.benjamini_hochberg([0.01, 0.04, 0.03, None, 0.5]),
                         [0.04, 0.04 * 4 / 3, 0.04 * 4 / 3, None, 0.5])
        self.assertEqual(stats.benjamini_hochberg([None, None]), [None, None])

    def test_cells_that_are_no_p_value_count_as_none(self):
        for text in ("NA", "", "nan", "x", "-0.1", "1.5", None):
            self.assertIsNone(merge_groups.probability(text), text)
        self.assertEqual(merge_groups.probability("1e-5"), 1e-5)


class Merge(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="corvantis-merge.")
        self.addCleanup(shutil.rmtree, self.work, True)

    def batch(self, name, rows):
        path = os.path.join(self.work, name)
        with open(path, "w") as out:
            # Columns by name, in an order of their own: the merge reads the header.
            header = list(reversed(COLUMNS))
            out.write("\t".join(header) + "\n")
            for row in rows:
                out.write("\t".join(row.get(column, "NA") for column in header) + "\n")
        return path

    def test_summary_gains_q_and_is_ranked_by_it(self):
        first = self.batch("b0.tsv", [
            {"group": "a", "status": "ok", "p_gumbel": "0.2", "p_value": "0.01"},
            {"group": "b", "status": "ok", "p_gumbel": "0.001", "p_value": "0.05"},
            {"group": "c", "status": "failed: CorvantisBackground (status 255): bad"},
        ])
        second = self.batch("b1.tsv", [
            {"group": "d", "status": "ok", "p_gumbel": "NA", "p_value": "0.001"},
            {"group": "e", "status": "ok", "p_gumbel": "0.01", "p_value": "0.5"},
            {"group": "f", "status": "no motif"},
        ])
        summary = os.path.join(self.work, "summary.tsv")
        index = os.path.join(self.work, "index.html")
        subprocess.run(["/usr/bin/python3", os.path.join(SCRIPTS, "merge_groups.py"), summary,
                        index, first, second], check=True)
        with open(summary) as text:
            lines = text.read().splitlines()
        header = lines[0].split("\t")
        self.assertEqual(header[header.index("p_gumbel") + 1], "q_value")
        rows = [dict(zip(header, line.split("\t"))) for line in lines[1:]]
        self.assertEqual([(r["group"], r["q_value"]) for r in rows],
                         [("b", "0.003"), ("e", "0.015"), ("a", "0.2"), ("d", "NA"),
                          ("f", "NA"), ("c", "NA")])
        with open(index) as text:
            page = text.read()
        self.assertIn("<th>q-value</th><th>p (Gumbel)</th><th>p-value</th><th>T</th>", page)
        # A group whose report holds no motif ran, and its report is linked.
        self.assertIn("<p>5 ran, 1 failed.", page)
        self.assertIn("<td><a href=\"f/report/report.html\">f</a></td><td>no motif</td>", page)
        self.assertIn("<td class=\"n\">0.003</td><td class=\"n\">0.001</td>"
                      "<td class=\"n\">0.05</td>", page)
        order = [re.sub(r"<[^>]*>", "", line.split("</td><td>")[1])
                 for line in page.splitlines() if line.startswith("<tr><td class=\"n\">")]
        self.assertEqual(order, ["b", "e", "a", "d", "f", "c"])

    def test_a_failed_regulons_step_keeps_rank_1_and_the_index_says_so(self):
        table = self.batch("b0.tsv", [
            {"group": "ok", "status": "ok", "consensus": "ACGTAC"},
            {"group": "empty", "status": "no motif"},
            {"group": "bad", "status": "failed: cannot read bad.fa: gone"},
        ])
        path = {name: os.path.join(self.work, name) for name in
                ("failed.txt", "log", "out.tsv", "pages", "outcome.txt", "choices.tsv",
                 "regulons.tsv", "regulons.html", "summary.tsv", "index.html")}
        guard = ["/usr/bin/python3", os.path.join(SCRIPTS, "regulon_guard.py")]
        failing = ["/bin/sh", "-c", "echo first >&2; echo 'CorvantisCompare: no' >&2; exit 3"]
        # The failing part and the part after it: both succeed, leaving their outputs.
        for part in ("compare c0", "finish"):
            subprocess.run(guard + ["run", path["failed.txt"], path["log"], part, path["out.tsv"],
                                    path["pages"] + "/", "--"] + failing, check=True)
        self.assertTrue(os.path.isfile(path["out.tsv"]) and os.path.isdir(path["pages"]))
        subprocess.run(guard + ["outcome", path["failed.txt"], path["outcome.txt"],
                                path["choices.tsv"], path["regulons.tsv"], path["regulons.html"],
                                table], check=True)
        reason = "compare c0 ended with status 3: CorvantisCompare: no; its log is %s" % path["log"]
        with open(path["outcome.txt"]) as text:
            self.assertEqual(text.read(), reason + "\n")
        self.assertFalse(os.path.exists(path["failed.txt"]))
        with open(path["choices.tsv"]) as text:
            self.assertEqual(text.read().splitlines(), [
                "group\trank\tregulon\tsupport\tconsensus\tstatus\tshared_dna\texpansion_p\t"
                "chosen_by\tposition",
                "bad\tNA\t.\tNA\tNA\tleft out, failed: cannot read bad.fa: gone\t.\t.\t.\t.",
                "empty\tNA\t.\tNA\tNA\tno motif; regulons step failed\t.\t.\t.\t.",
                "ok\t1\t.\tNA\tACGTAC\tok; regulons step failed: rank 1 kept\t.\t.\t"
                "rank 1\t."])
        with open(path["regulons.tsv"]) as text:
            self.assertEqual(text.read(),
                             "regulon\tgroups\twidth\tsites\tconsensus\tmembers\tshared_dna\t"
                             "expanded\n")
        subprocess.run(["/usr/bin/python3", os.path.join(SCRIPTS, "merge_groups.py"), "--choices",
                        path["choices.tsv"], "--outcome", path["outcome.txt"],
                        path["summary.tsv"], path["index.html"], table], check=True)
        with open(path["index.html"]) as text:
            page = text.read()
        self.assertIn("<p class=\"f\">The regulons step failed: %s. The choices are each "
                      "group's rank 1" % reason, page)
        self.assertIn("<td>1 <span class=\"s\">ACGTAC</span></td><td>.</td>", page)
        # A step that succeeded leaves an empty record, and the page says nothing.
        subprocess.run(guard + ["outcome", path["failed.txt"], path["outcome.txt"],
                                path["choices.tsv"], path["regulons.tsv"], path["regulons.html"],
                                table], check=True)
        subprocess.run(["/usr/bin/python3", os.path.join(SCRIPTS, "merge_groups.py"), "--choices",
                        path["choices.tsv"], "--outcome", path["outcome.txt"],
                        path["summary.tsv"], path["index.html"], table], check=True)
        with open(path["index.html"]) as text:
            self.assertNotIn("regulons step failed", text.read())

    def test_tables_from_before_the_new_columns_still_merge(self):
        path = os.path.join(self.work, "old.tsv")
        with open(path, "w") as out:
            out.write("group\tstatus\tp_value\tsupport\n")
            for group, p in (("x", "0.5"), ("y", "0.1")):
                out.write("%s\tok\t%s\t3\n" % (group, p))
        summary = os.path.join(self.work, "summary.tsv")
        subprocess.run(["/usr/bin/python3", os.path.join(SCRIPTS, "merge_groups.py"), summary,
                        os.path.join(self.work, "index.html"), path], check=True)
        with open(summary) as text:
            lines = text.read().splitlines()
        self.assertEqual([line.split("\t")[0] for line in lines[1:]], ["y", "x"])
        header = lines[0].split("\t")
        self.assertTrue(all(line.split("\t")[header.index("q_value")] == "NA"
                            for line in lines[1:]))


class GroupNames(unittest.TestCase):
    def test_names_that_would_break_the_results_folder_are_refused(self):
        shape = ("the group name '%s' should hold only letters, digits, '.', '-' and '_', and "
                 "start with a letter or digit")
        taken = ("the group name '%s' is taken by the workflow's own results (summary.tsv, "
                 "index.html, choices.tsv, regulons.tsv, regulons.html)")
        cases = [("summary.tsv.fa", taken % "summary.tsv"),
                 ("index.html.fa.gz", taken % "index.html"),
                 ("regulons.html.part.fa", taken % "regulons.html.part"),
                 ("grp01\n.fa", shape % "grp01\n"),
                 ("_regulons.fa", shape % "_regulons"),
                 ("summary.tsv2.fa", None), ("choices.tsv.old.fa", None)]
        for entry, error in cases:
            with tempfile.TemporaryDirectory() as folder:
                open(os.path.join(folder, entry), "w").close()
                if error is None:
                    self.assertEqual(len(corvantis_groups.find_groups(folder)), 1, entry)
                    continue
                with self.assertRaises(corvantis_groups.GroupError) as caught:
                    corvantis_groups.find_groups(folder)
                self.assertEqual(str(caught.exception),
                                 "%s: %s" % (os.path.join(folder, entry), error))


class GroupTables(unittest.TestCase):
    def test_a_table_gives_each_group_its_root_and_upstream_start(self):
        with tempfile.TemporaryDirectory() as folder:
            table = os.path.join(folder, "groups.tsv")
            with open(table, "w") as out:
                out.write("group\tfasta\troot\tupstream_start\n"
                          "a\ta.fa\n" "b\tb.fa\tseqB\n" "c\tc.fa\t\t50\n" "d\td.fa\tseqD\t0\n")
            self.assertEqual(corvantis_groups.find_groups(table),
                             [("a", os.path.join(folder, "a.fa"), "", ""),
                              ("b", os.path.join(folder, "b.fa"), "seqB", ""),
                              ("c", os.path.join(folder, "c.fa"), "", "50"),
                              ("d", os.path.join(folder, "d.fa"), "seqD", "0")])
            self.assertEqual(corvantis_groups.find_groups(folder), [])
            columns = ("expected group, FASTA path and optionally the root and the upstream "
                       "start, separated by tabs")
            for line, error in [("e\te.fa\t\t-1", "the upstream start should be a whole "
                                 "number from 0, not '-1'"),
                                ("e\te.fa\t\t5x", "the upstream start should be a whole "
                                 "number from 0, not '5x'"),
                                ("e\te.fa\t\t50\tmore", columns)]:
                with open(table, "w") as out:
                    out.write(line + "\n")
                with self.assertRaises(corvantis_groups.GroupError) as caught:
                    corvantis_groups.find_groups(table)
                self.assertEqual(str(caught.exception), "%s line 1: %s" % (table, error))


if __name__ == "__main__":
    unittest.main()
