"""The regulons step's pages: results/regulons.html, each regulon's page of aligned logos, and
the index page's columns of each group's chosen motif and its regulon."""
import html
import os
import subprocess
import urllib.parse

from corvantis.clustering import MIN_GROUPS
from corvantis.compare import COMPARE_WIDTH, StepFailed, run_compare
from corvantis.formats import hit_sites, meme_text, read_table, write_text

# Group names start with a letter or digit, so no group's folder can be this one.
PAGES = "_regulons"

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


def inline_logo(settings, meme):
    """The first motif's logo from CorvantisLogo, as an element to put inside a page."""
    result = subprocess.run([settings["logo"], "-m", meme], stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE)
    if result.returncode != 0:
        message = result.stderr.decode("utf-8", "replace").strip().splitlines()
        raise StepFailed("%s -m %s failed (status %d): %s" % (settings["logo"], meme,
                                                             result.returncode,
                                                             (message or [""])[-1]))
    # A file's SVG opens with an XML declaration and names its namespace; inside HTML
    # neither belongs.
    document = result.stdout.decode("utf-8").split("\n", 1)[1].rstrip("\n")
    return document.replace(' xmlns="http://www.w3.org/2000/svg"', "", 1)


def shared_text(shared, dissolved):
    """The page's paragraph on DNA that groups share, empty when none do."""
    if not shared:
        return ""
    out = ["<p>%d pairs of groups share DNA (the same 30 bases or more, on either strand): "
           "%s. Two candidates that lie on DNA their groups share are copies of one stretch: "
           "they make no regulon together, count as one group in a regulon and once in "
           "another group's support." % (len(shared), ", ".join("%s/%s" % (html.escape(a), html.escape(b))
                                                  for a, b in sorted(shared)))]
    if dissolved:
        out.append(" Communities that rest on such copies, and are no regulon: %s." %
                   "; ".join(html.escape(", ".join(groups)) for groups in dissolved))
    return "".join(out) + "</p>\n"


def expansion_table(name, joined, width):
    """The page's table of the groups that joined the regulon by expansion, empty when none
    did."""
    rows = []
    for group in sorted(g for g in joined if joined[g][0] == name):
        _, p, hits = joined[group]
        link = urllib.parse.quote(group) + "/report/report.html"
        where = ", ".join("%s %d..%d %s" % (html.escape(s["sequence"]), s["first"], s["last"],
                                            s["strand"]) for s in hit_sites(hits, width))
        rows.append("<tr><td><a href=\"%s\">%s</a></td><td>%.3g</td><td>%s</td></tr>\n" %
                    (link, html.escape(group), p, where))
    if not rows:
        return ""
    return ("<p>Joined by expansion (each sequence's best window of the merged motif; p of the "
            "group, Bonferroni over the regulons):</p>\n<table>\n<thead><tr><th>group</th>"
            "<th>p</th><th>sites</th></tr></thead>\n<tbody>\n" + "".join(rows) +
            "</tbody>\n</table>\n")


def write_pages(settings, pages, by_id, choices, matrices, shared=({}, []), joined=None):
    """results/_regulons/<R>.meme (the merged motif), <R>_members.meme (the members'
    motifs) and <R>.html (the merged motif aligned with each member, with logos that
    CorvantisCompare draws with the report's logo code), and results/regulons.html."""
    results = settings["results"]
    folder = os.path.join(results, PAGES)
    os.makedirs(folder, exist_ok=True)
    chosen_by = {}
    for group, (motif, _) in choices.items():
        chosen_by[motif] = group
    out = ["<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
           "<title>Corvantis: %d regulons</title>\n<style>\n"
           "body{font-family:sans-serif;margin:1em}table{border-collapse:collapse}"
           "td,th{padding:2px 8px;border-bottom:1px solid #ddd;text-align:left;"
           "vertical-align:top}.s{font-family:monospace}\n</style>\n</head>\n<body>\n"
           "<h1>Corvantis: %d regulons</h1>\n<p>Motifs of at least %d groups that resemble "
           "each other (CorvantisCompare, E &le; %s), clustered into Louvain communities; "
           "each logo is the merged motif of its members' aligned sites. The table is "
           "<a href=\"regulons.tsv\">regulons.tsv</a>; each group's choice is in "
           "<a href=\"choices.tsv\">choices.tsv</a>.</p>\n" %
           (len(pages), len(pages), MIN_GROUPS, html.escape(str(settings["evalue"]))),
           shared_text(*shared)]
    for name, rows, text, total, members, pairs in pages:
        meme = os.path.join(folder, name + ".meme")
        write_text(meme, meme_text([(name, text, rows, total)], 1))
        write_text(os.path.join(folder, name + "_members.meme"), meme_text(
            [(m, by_id[m]["consensus"], matrices[m], int(by_id[m]["sites"])) for m in members],
            1))
        logo = ""
        if 0 < len(rows) <= COMPARE_WIDTH:
            logo = inline_logo(settings, meme)
            run_compare(settings, meme, os.path.join(folder, name + "_members.meme"), os.devnull,
                        ["--evalue", "1e9", "--html", os.path.join(folder, name + ".html")])
        out.append("<h2 id=\"%s\">%s: %d groups</h2>\n<p><span class=\"s\">%s</span>, %d sites "
                   "(<a href=\"%s/%s.meme\">MEME</a>; <a href=\"%s/%s.html\">aligned with "
                   "each member</a>)</p>\n%s\n<table>\n<thead><tr><th>group</th><th>rank</th>"
                   "<th>consensus</th><th>sites</th><th>chosen</th></tr></thead>\n<tbody>\n" %
                   (name, name, len(members), html.escape(text), total, PAGES, name, PAGES, name,
                    logo))
        if pairs:
            out.append("<p>Copies of one stretch of DNA, counted as one group: %s.</p>\n" %
                       html.escape(pairs.replace(",", ", ")))
        for m in members:
            group = by_id[m]["group"]
            link = urllib.parse.quote(group) + "/report/report.html"
            out.append("<tr><td><a href=\"%s\">%s</a></td><td>%s</td><td class=\"s\">%s</td>"
                       "<td>%s</td><td>%s</td></tr>\n" %
                       (link, html.escape(group), by_id[m]["rank"],
                        html.escape(by_id[m]["consensus"]), by_id[m]["sites"],
                        "yes" if chosen_by.get(m) == group else "no"))
        out.append("</tbody>\n</table>\n")
        out.append(expansion_table(name, joined or {}, len(rows)))
    out.append("</body>\n</html>\n")
    write_text(os.path.join(results, "regulons.html"), "".join(out))
