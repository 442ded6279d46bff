"""The index page's columns for the regulons step: each group's chosen motif and its regulon,
read from results/choices.tsv (written by regulons.py)."""
import html
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from run_groups import read_table  # noqa: E402

HEADER = "<th>chosen</th><th>regulon</th>"


def read_choices(path):
    """{group: row of choices.tsv}."""
    header, rows = read_table(path)
    return {row["group"]: row for row in (dict(zip(header, line)) for line in rows)}


def cells(choices, group):
    """The chosen motif (rank and consensus, linked to the group's report) and its regulon,
    linked to its place on regulons.html; empty cells for a group that was left out."""
    row = choices.get(group)
    if row is None or row.get("rank", "NA") == "NA":
        return "<td></td><td></td>"
    chosen = "%s <span class=\"s\">%s</span>" % (html.escape(row["rank"]),
                                                 html.escape(row["consensus"]))
    regulon = row["regulon"]
    if regulon != ".":
        regulon = "<a href=\"regulons.html#%s\">%s</a>" % (html.escape(regulon, quote=True),
                                                           html.escape(regulon))
    return "<td>%s</td><td>%s</td>" % (chosen, regulon)
