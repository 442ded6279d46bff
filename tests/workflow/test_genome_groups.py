#!/usr/bin/python3
"""The groups step's own parts on hand-made genomes (no Prodigal, no search
tool): windows on both strands against slices cut by hand, windows that do
not fit, overlaps against a brute-force comparison, GFF3 reading and its
errors, translation, reciprocal best hits, the operons' first genes, and the
files of two small genomes with their orthologs given.

    /usr/bin/python3 tests/workflow/test_genome_groups.py
"""
import contextlib
import io
import json
import os
import random
import shutil
import sys
import tempfile
import unittest

SOURCE = os.path.abspath(os.path.join(os.path.dirname(__file__), os.pardir, os.pardir))
sys.path.insert(0, os.path.join(SOURCE, "workflow", "scripts"))
sys.dont_write_bytecode = True
from corvantis import formats  # noqa: E402
from corvantis import groups as corvantis_groups  # noqa: E402
import genome_groups  # noqa: E402

COMPLEMENT = {"A": "T", "C": "G", "G": "C", "T": "A"}


def by_hand(record, strand, start, up, down):
    """The window read off the record base by base: up bases before the start
    codon's first base to down bases from it, in the gene's direction."""
    step = 1 if strand == "+" else -1
    bases = [record[start - 1 + step * offset] for offset in range(-up, down)]
    return "".join(bases if strand == "+" else (COMPLEMENT[b] for b in bases))


def genome(seed, length):
    draw = random.Random(seed)
    return "".join(draw.choice("ACGT") for _ in range(length))


def gff_line(record, left, right, strand, tags):
    return "%s\ttest\tCDS\t%d\t%d\t.\t%s\t0\t%s\n" % (record, left, right, strand, tags)


class Windows(unittest.TestCase):
    def test_windows_on_both_strands_and_at_the_ends(self):
        record = genome(1, 2000)
        cases = [  # strand, left, right: (from, to) or None when it does not fit
            ("+", 501, 800, (151, 550)),
            ("-", 100, 400, (351, 750)),
            ("+", 1900, 1990, (1550, 1949)),
            ("+", 351, 700, (1, 400)),
            ("-", 1000, 1650, (1601, 2000)),
            ("+", 350, 700, None),
            ("-", 1000, 1651, None),
            ("-", 1000, 1049, (1000, 1399)),
        ]
        for strand, left, right, expected in cases:
            gene = genome_groups.Gene(["g"], "chr", left, right, strand, True)
            bounds = genome_groups.window(gene, 350, 50, len(record))
            self.assertEqual(bounds, expected, (strand, left, right))
            if bounds:
                self.assertEqual(genome_groups.cut(record, bounds, strand),
                                 by_hand(record, strand, gene.start, 350, 50))
        no_start = genome_groups.Gene(["g"], "chr", 501, 800, "+", False)
        self.assertIsNone(genome_groups.window(no_start, 350, 50, len(record)))

    def test_overlaps_against_brute_force(self):
        draw = random.Random(7)
        rows = []
        for number in range(300):
            low = draw.randint(1, 20000)
            rows.append({"group": "g%d" % (number % 120), "species": draw.choice("ab"),
                         "record": draw.choice(["r1", "r2"]), "from": low,
                         "to": low + draw.randint(0, 500)})
        genome_groups.mark_overlaps(rows)
        for row in rows:
            expected = sorted({other["group"] for other in rows
                               if other["group"] != row["group"] and
                               (other["species"], other["record"]) ==
                               (row["species"], row["record"]) and
                               other["from"] <= row["to"] and row["from"] <= other["to"]})
            self.assertEqual(sorted(set(row["overlaps"])), expected)


class Reading(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp()

    def tearDown(self):
        shutil.rmtree(self.folder)

    def write(self, name, text):
        path = os.path.join(self.folder, name)
        with open(path, "w") as out:
            out.write(text)
        return path

    def test_gff_names_parts_and_partial_starts(self):
        path = self.write("a.gff", "##gff-version 3\n"
                          "chr\ttest\tgene\t10\t99\t.\t+\t.\tID=gene1;Name=abcD\n"
                          + gff_line("chr", 10, 39, "+", "ID=cds1;Parent=gene1")
                          + gff_line("chr", 50, 99, "+", "ID=cds1;Parent=gene1")
                          + gff_line("chr", 200, 290, "-", "ID=cds2;gene=xyzA;locus_tag=b02")
                          + gff_line("chr", 300, 390, "-", "ID=2_1;partial=01")
                          + "##FASTA\n>chr\nACGT\n")
        genes = genome_groups.read_gff(path, {"chr": "A" * 400})
        self.assertEqual([(g.names[0], g.left, g.right, g.start, g.has_start) for g in genes],
                         [("abcD", 10, 99, 10, True), ("xyzA", 200, 290, 290, True),
                          ("2_1", 300, 390, 390, False)])
        self.assertEqual(genes[0].segments, [(10, 39), (50, 99)])

    def test_gff_errors_name_file_and_line(self):
        cases = [
            ("chr\ttest\tCDS\t1\t9\t.\t+\t0\n", "line 2: expected 9 "
             "tab-separated columns of GFF3, found 8"),
            (gff_line("chrX", 1, 9, "+", "ID=a"), "line 2: the record chrX is not in the "
             "genome's FASTA file"),
            (gff_line("chr", 1, 9, ".", "ID=a"), "line 2: a CDS needs whole-number bounds and "
             "strand + or -"),
        ]
        for line, error in cases:
            path = self.write("bad.gff", "##gff-version 3\n" + line)
            with self.assertRaises(genome_groups.StepError) as caught:
                genome_groups.read_gff(path, {"chr": "A" * 400})
            self.assertEqual(str(caught.exception), "%s %s" % (path, error))

    def test_translation_reads_the_start_as_m(self):
        record = "CC" + "GTGAAACTGTAA" + "GG" + "TTACAGCATCAC" + "AA"
        forward = genome_groups.Gene(["f"], "chr", 3, 14, "+", True)
        reverse = genome_groups.Gene(["r"], "chr", 17, 28, "-", True)
        self.assertEqual(genome_groups.protein(forward, record), "MKL")
        self.assertEqual(genome_groups.protein(reverse, record), "MML")
        partial = genome_groups.Gene(["p"], "chr", 3, 14, "+", False)
        self.assertEqual(genome_groups.protein(partial, record), "VKL")

    def test_reciprocal_best_hits(self):
        forward = genome_groups.best_hits([("a1", "b1", 50.0), ("a1", "b2", 80.0),
                                           ("a2", "b2", 90.0), ("a3", "b3", 40.0),
                                           ("a3", "b4", 40.0)])
        backward = genome_groups.best_hits([("b2", "a2", 90.0), ("b2", "a1", 80.0),
                                            ("b1", "a1", 50.0), ("b3", "a3", 40.0)])
        self.assertEqual(forward, {"a1": "b2", "a2": "b2", "a3": "b3"})
        self.assertEqual(genome_groups.reciprocal_best_hits(forward, backward),
                         [("a2", "b2"), ("a3", "b3")])

    def test_first_gene_of_each_operon(self):
        genes = {}
        for name, left, strand in [("p1", 100, "+"), ("p2", 400, "+"), ("m1", 900, "-"),
                                   ("m2", 1500, "-"), ("lone", 3000, "+")]:
            genes[name] = genome_groups.Gene([name, "b" + name], "chr", left, left + 200,
                                             strand, True)
            genes[name].name = name
        table = self.write("operons.tsv", "# operon\tgene\nopA\tp2\nopA\tbp1\nopB\tm1\n"
                           "opB\tm2\nopC\tlone\nopC\tnowhere\n")
        with contextlib.redirect_stderr(io.StringIO()) as warning:
            self.assertEqual(genome_groups.first_genes(table, genes), {"p1", "m2", "lone"})
        self.assertEqual(warning.getvalue(), "genome_groups: warning: 1 genes of %s are not "
                         "among the reference's genes (first: nowhere)\n" % table)
        bad = self.write("bad.tsv", "opA\tp1\textra\n")
        with self.assertRaises(genome_groups.StepError) as caught:
            genome_groups.first_genes(bad, genes)
        self.assertEqual(str(caught.exception), "%s line 1: expected operon and gene, "
                         "separated by a tab" % bad)


class Files(unittest.TestCase):
    """Two genomes with GFF3 annotations through the genes and windows steps."""

    def test_groups_files(self):
        folder = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, folder)
        reference, other = genome(2, 3000), genome(3, 2500)
        inputs = {
            "ref": (reference, [("chr1", 401, 700, "+", "ID=c1;gene=aaaA"),
                                ("chr1", 100, 390, "-", "ID=c2;gene=bbbB"),
                                ("chr1", 2960, 2998, "+", "ID=c3;gene=cccC")]),
            "oth": (other, [("con", 1001, 1300, "-", "ID=o1;gene=aaaA"),
                            ("con", 2001, 2300, "+", "ID=o2;gene=bbbB"),
                            ("con", 1500, 1700, "+", "ID=o3;gene=cccC")]),
        }
        settings = {"genomes": [], "operons": "", "upstream": 350, "downstream": 50,
                    "folder": os.path.join(folder, "groups"),
                    "table": os.path.join(folder, "groups.tsv"),
                    "list": os.path.join(folder, "groups.list")}
        for name, (sequence, genes) in inputs.items():
            record = genes[0][0]
            fasta = os.path.join(folder, name + ".fa")
            with open(fasta, "w") as out:
                out.write(">%s description\n%s\n" % (record, sequence))
            gff = os.path.join(folder, name + ".gff")
            with open(gff, "w") as out:
                out.writelines(gff_line(*gene) for gene in genes)
            paths = [os.path.join(folder, name + suffix)
                     for suffix in (".plain.fa", ".genes.tsv", ".faa", ".annotation.gff")]
            self.assertEqual(genome_groups.main(["genes", name, fasta, gff] + paths), 0)
            settings["genomes"].append({"name": name, "reference": name == "ref",
                                        "genes": paths[1], "plain": paths[0],
                                        "orthologs": os.path.join(folder, name + ".rbh")})
        with open(os.path.join(folder, "oth.rbh"), "w") as out:
            out.write("aaaA\taaaA\nbbbB\tbbbB\ncccC\tcccC\n")
        self.assertEqual(genome_groups.main(["windows", json.dumps(settings)]), 0)

        # bbbB's reference window (341..740, minus) overlaps aaaA's (51..450, plus);
        # cccC's reference window would end past the record, so it has no group.
        with open(settings["table"]) as table:
            self.assertEqual(table.read(), "".join("\t".join(row) + "\n" for row in [
                genome_groups.GROUPS_TSV_HEADER,
                ("aaaA", "ref_aaaA", "ref", "chr1", "401", "+", "51", "450", "50", "bbbB"),
                ("aaaA", "oth_aaaA", "oth", "con", "1300", "-", "1251", "1650", "50", "-"),
                ("bbbB", "ref_bbbB", "ref", "chr1", "390", "-", "341", "740", "50", "aaaA"),
                ("bbbB", "oth_bbbB", "oth", "con", "2001", "+", "1651", "2050", "50", "-")]))
        with open(settings["list"]) as table:
            self.assertEqual(table.read(), "group\tfasta\troot\tupstream_start\n"
                             "aaaA\tgroups/aaaA.fa\tref_aaaA\t50\n"
                             "bbbB\tgroups/bbbB.fa\tref_bbbB\t50\n")
        self.assertEqual(sorted(os.listdir(settings["folder"])), ["aaaA.fa", "bbbB.fa"])
        sequences = formats.read_sequences(os.path.join(settings["folder"], "aaaA.fa"))
        self.assertEqual(list(sequences), ["ref_aaaA", "oth_aaaA"])
        self.assertEqual(sequences["ref_aaaA"], by_hand(reference, "+", 401, 350, 50))
        self.assertEqual(sequences["oth_aaaA"], by_hand(other, "-", 1300, 350, 50))
        # The workflow reads the list as any groups table.
        self.assertEqual([group[0] for group in corvantis_groups.find_groups(settings["list"])],
                         ["aaaA", "bbbB"])


if __name__ == "__main__":
    unittest.main()
