"""Merges the batch tables into results/summary.tsv and results/index.html.

    merge_groups.py [--choices CHOICES [--outcome OUTCOME]] SUMMARY INDEX BATCH_TABLE [...]

The summary gains q_value: Benjamini-Hochberg over the groups' p_gumbel
(the Gumbel-tail p-value of each group's top motif), counting only the
groups that have one; the others get NA.

Order, most significant first: groups that ran before failed ones; then
q_value (smallest first; NA counts as the largest), the top motif's p-value
(likewise), its z-score (largest first), its support (runs in the top
group, largest first) and its ll (largest first); ties by group name.
Without controls there is no q or p and the order is that of support and ll.

The index is one plain table in the same order (no script, no external
file), so a browser opens it at once even with tens of thousands of rows.
With --choices (the regulons step's choices.tsv) it also shows each group's
chosen motif and its regulon; with --outcome (the regulons step's record,
empty when it succeeded) the page says when the step failed, and why.
"""
import html
import math
import os
import sys
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from corvantis import pages  # noqa: E402
from corvantis.formats import read_table  # noqa: E402
from corvantis.stats import benjamini_hochberg  # noqa: E402
from run_groups import COLUMNS, write_rows  # noqa: E402

SUMMARY_COLUMNS = COLUMNS[:COLUMNS.index("p_gumbel") + 1] + ["q_value"] + COLUMNS[
    COLUMNS.index("p_gumbel") + 1:]


def number(text, missing):
    try:
        value = float(text)
    except (TypeError, ValueError):
        return missing
    return missing if math.isnan(value) else value


def probability(text):
    """A p-value from a table cell; None for NA, text that is no number, or one outside [0, 1]."""
    value = number(text, None)
    return value if value is not None and 0.0 <= value <= 1.0 else None


def add_q_values(rows):
    q_values = benjamini_hochberg([probability(row.get("p_gumbel")) if row["status"] == "ok"
                                   else None for row in rows])
    for row, q in zip(rows, q_values):
        row["q_value"] = "NA" if q is None else "%.6g" % q


def significance(row):
    return (0 if row["status"] == "ok" else 2 if row["status"].startswith("failed") else 1,
            number(row.get("q_value"), math.inf),
            number(row.get("p_value"), math.inf),
            -number(row.get("z_score"), -math.inf),
            -number(row.get("support"), -1),
            -number(row.get("ll"), -math.inf),
            row["group"])


def failure_note(failure):
    """A paragraph naming the regulons step's failure; nothing when it succeeded."""
    if not failure:
        return ""
    return ("<p class=\"f\">The regulons step failed: %s. The choices are each group's "
            "rank 1 (<a href=\"choices.tsv\">choices.tsv</a>); there are no regulons.</p>\n" %
            html.escape("; ".join(failure)))


def write_index(path, rows, choices=None, failure=None):
    failed = sum(1 for row in rows if row["status"].startswith("failed"))
    out = [
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
        "<title>Corvantis: %d groups</title>\n<style>\n"
        "body{font-family:sans-serif;margin:1em}table{border-collapse:collapse}"
        "td,th{padding:2px 8px;border-bottom:1px solid #ddd;text-align:left}"
        "td.n{text-align:right}.s{font-family:monospace}.f{color:#a00}\n"
        "</style>\n</head>\n<body>\n<h1>Corvantis: %d groups</h1>\n"
        "<p>%d ran, %d failed. Most significant first, by q-value (Benjamini-Hochberg over "
        "the groups' Gumbel p-values); the table is "
        "<a href=\"summary.tsv\">summary.tsv</a>.</p>\n%s<table>\n<thead><tr><th>#</th><th>group"
        "</th><th>status</th><th>q-value</th><th>p (Gumbel)</th><th>p-value</th><th>T</th>"
        "<th>support</th><th>consensus</th><th>flag</th>%s"
        "</tr></thead>\n<tbody>\n" % (len(rows), len(rows), len(rows) - failed, failed,
                                      failure_note(failure),
                                      pages.HEADER if choices is not None else "")
    ]
    for rank, row in enumerate(rows, 1):
        name = html.escape(row["group"])
        if not row["status"].startswith("failed"):
            link = urllib.parse.quote(row["group"]) + "/report/report.html"
            group = "<a href=\"%s\">%s</a>" % (link, name)
            status = html.escape(row["status"])
        else:
            group = name
            status = "<span class=\"f\">%s</span>" % html.escape(row["status"])
        support = "%s/%s" % (row.get("support", "NA"), row.get("runs", "NA"))
        numbers = "".join("<td class=\"n\">%s</td>" % html.escape(row.get(key, "NA"))
                          for key in ("q_value", "p_gumbel", "p_value", "T"))
        out.append("<tr><td class=\"n\">%d</td><td>%s</td><td>%s</td>%s"
                   "<td class=\"n\">%s</td><td class=\"s\">%s</td><td>%s</td>%s</tr>\n" %
                   (rank, group, status, numbers, html.escape(support),
                    html.escape(row.get("consensus", "NA")), html.escape(row.get("flag", "NA")),
                    pages.cells(choices, row["group"]) if choices is not None else ""))
    out.append("</tbody>\n</table>\n</body>\n</html>\n")
    temporary = path + ".part"
    with open(temporary, "w", encoding="utf-8") as page:
        page.writelines(out)
    os.replace(temporary, path)


def main(argv):
    choices = failure = None
    if len(argv) > 2 and argv[1] == "--choices":
        choices = pages.read_choices(argv[2])
        argv = argv[:1] + argv[3:]
    if len(argv) > 2 and argv[1] == "--outcome":
        with open(argv[2], encoding="utf-8") as outcome:
            failure = [line.strip() for line in outcome if line.strip()]
        argv = argv[:1] + argv[3:]
    if len(argv) < 3:
        sys.stderr.write(__doc__)
        return 2
    rows = []
    for table in argv[3:]:
        header, lines = read_table(table)
        rows.extend(dict(zip(header, line)) for line in lines)
    add_q_values(rows)
    rows.sort(key=significance)
    write_rows(argv[1], rows, SUMMARY_COLUMNS)
    write_index(argv[2], rows, choices, failure)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
