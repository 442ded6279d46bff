"""The regulons step: compares the groups' top motifs across groups, clusters them, and
chooses each group's motif with the other groups' evidence.

    regulons.py collect SETTINGS_JSON BATCH_TABLE [BATCH_TABLE ...]
    regulons.py compare SETTINGS_JSON CHUNK OUT.tsv [THREADS]
    regulons.py finish SETTINGS_JSON COMPARE.tsv [COMPARE.tsv ...]

The workflow runs it as the script of its regulons rules, where each job's params give the
part and the settings (job_main).

collect reads every group that ran (its report's summary.tsv, sites.tsv and
MEME export, whose motifs are in rank order) and writes into
results/.regulons/ the candidates: the first `top` ranks that have sites in
the report, as one MEME file (motif ids <group>:<rank>), their table and
their sites, and the table of groups left out because they failed.

compare runs CorvantisCompare with the candidates of one chunk of groups
(cN: the N-th of `chunks` runs of consecutive groups) as queries against
all candidates; the workflow runs one job per chunk, so the all-against-all
comparison spreads over jobs.

finish joins the comparisons into a graph of the significant similarities
between motifs of different groups (E <= evalue; weight -ln p), splits it
into Louvain communities (networkx, fixed seed), calls a community that
spans at least 3 groups a regulon, and chooses each group's motif: among
its candidates, the one with the largest support, the sum of the weight of
its best match in each of the `neighbours` other groups most similar to
this one (similarity of two groups: the sum, over this group's candidates,
of the weight of each one's best match in the other group). A match weighs
ln(choice_evalue / E) there, counting up to choice_evalue, more lenient
than the graph's: a choice only orders a group's own candidates, where a
regulon claims that groups share a motif. A candidate whose letters, over
all its columns, hold less than 1 bit of entropy (an A or T run) counts in
neither. Another candidate replaces the first (rank 1 when it has sites)
only with more than ln(groups / margin_base) beyond the first's support, so
without any such match the group keeps it. Groups that share DNA (divergent operons;
corvantis/shared_dna.py finds it in the groups= sequences) hold copies of one stretch, which agree
whatever they are: copies join no regulon together and count as one group in a regulon and
once in a choice's support; a copy supports its twin's choice unless copy_support is false.
With expansion above 0, every group whose choice lies in no regulon is scanned with each
regulon's merged motif (corvantis/expansion.py) and joins the best at p <= expansion: its
choice is then the regulon (rank: the regulon's name), and its hits are added to its
report's sites.tsv under that rank, so that the choice's sites are read where they always are.
It writes results/choices.tsv,
results/regulons.tsv, results/regulons.html and, in results/_regulons/, each
regulon's merged motif (MEME) and its page of aligned logos.
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from corvantis import groups as corvantis_groups  # noqa: E402
from corvantis import expansion as regulon_expansion  # noqa: E402
from corvantis import shared_dna  # noqa: E402
from corvantis.choice import (UNEVEN_BITS, choice_evalue, choice_margin, choice_weight,  # noqa: E402
                              choose, composition_bits, compared_evalue, position_prior)
from corvantis.clustering import (alignment_maps, communities, copy_pairs,  # noqa: E402
                                  find_regulons, merged_motif, read_edges, similarity_graph)
from corvantis.compare import COMPARE_HEADER, COMPARE_WIDTH, StepFailed, run_compare  # noqa: E402
from corvantis.formats import (FormatError, consensus, hit_sites, meme_text,  # noqa: E402
                               read_meme, read_rows, read_sequences, site_text,
                               write_table, write_text)
from corvantis.pages import write_pages  # noqa: E402

CHOICE_COLUMNS = ["group", "rank", "regulon", "support", "consensus", "status", "shared_dna",
                  "expansion_p", "chosen_by", "position"]
REGULON_COLUMNS = ["regulon", "groups", "width", "sites", "consensus", "members", "shared_dna",
                   "expanded"]
MOTIF_COLUMNS = ["id", "group", "rank", "width", "consensus", "sites", "pad"]
SITE_COLUMNS = ["id", "sequence", "first", "last", "strand", "site"]
GROUP_COLUMNS = ["group", "status", "candidates"]


def work_folder(settings):
    return os.path.join(settings["results"], ".regulons")


# -- collect ---------------------------------------------------------------

def odd_matrix(rows):
    """Why a matrix cannot be compared, or None: no columns, or a column that is not four
    probabilities."""
    if not rows:
        return "its matrix has no columns"
    for number, row in enumerate(rows, 1):
        if len(row) != 4 or not all(0.0 <= v <= 1.0 for v in row) or \
                not abs(sum(row) - 1.0) < 0.01:
            return "column %d of its matrix is not four probabilities" % number
    return None


def group_candidates(name, report, top):
    """The group's first `top` ranks that have sites and a sound matrix:
    [(rank, rows, consensus, sites)], and why each other rank among them was skipped."""
    summary = read_rows(os.path.join(report, "summary.tsv"))
    sites = read_rows(os.path.join(report, "sites.tsv"))
    exported = read_meme(os.path.join(report, "motifs.meme"))
    by_rank = {}
    for site in sites:
        by_rank.setdefault(site["rank"], []).append(site)
    candidates, skipped = [], []
    # The export holds the groups in rank order, as the summary lists them.
    for (_, rows), row in zip(exported, summary):
        if len(candidates) == top:
            break
        rank = row["rank"]
        if not by_rank.get(rank):
            continue
        odd = odd_matrix(rows)
        if odd:
            skipped.append("rank %s skipped: %s" % (rank, odd))
            continue
        candidates.append((int(rank), rows, row.get("consensus", consensus(rows)),
                           by_rank[rank]))
    return candidates, skipped


def compared_matrix(rows, sites, sequences, width):
    """(rows, pad): the candidate as it is compared across groups. A candidate narrower
    than `width` covers only part of a site more often than not, and two such parts
    rarely overlap enough to match; so its sites are read again from the group's
    sequences, widened by `pad` positions on each side to at least `width` columns,
    as probabilities with 0.25 pseudo-counts. The report's matrix, pad 0, when
    `width` is 0 or the sites do not read back from the sequences as the report gives
    them."""
    if width <= 0:
        return rows, 0
    pad = max(0, -(-(width - len(rows)) // 2))
    counts = [[0, 0, 0, 0] for _ in range(len(rows) + 2 * pad)]
    for site in sites:
        sequence = sequences.get(site["sequence"])
        first, last = int(site["first"]), int(site["last"])
        if sequence is None or last - first + 1 != len(rows) or \
                site_text(sequence, first, last, site["strand"]) != site["site"].upper():
            return rows, 0
        widened = site_text(sequence, first - pad, last + pad, site["strand"])
        for column, letter in zip(counts, widened):
            if letter in "ACGT":
                column["ACGT".index(letter)] += 1
    return [[(c + 0.25) / (sum(column) + 1.0) for c in column] for column in counts], pad


def collect(settings, tables):
    folder = work_folder(settings)
    os.makedirs(folder, exist_ok=True)
    groups = []
    for table in tables:
        groups.extend(read_rows(table))
    groups.sort(key=lambda row: row["group"])
    width = int(settings.get("width", 0))
    fasta = {}
    if width > 0:
        fasta = {name: path for name, path, *_ in
                 corvantis_groups.find_groups(str(settings["groups"]))}
    motifs, compared, motif_rows, site_rows, group_rows = [], [], [], [], []
    for group in groups:
        name = group["group"]
        status, candidates, sequences, notes = group["status"], [], {}, []
        if status == "ok":
            report = os.path.join(settings["results"], name, "report")
            try:
                candidates, notes = group_candidates(name, report, int(settings["top"]))
            except (OSError, ValueError, IndexError, KeyError, StepFailed) as problem:
                status = "failed: cannot read the report: %s" % problem
            else:
                if not candidates:
                    status = "; ".join(["no motif with sites in the report"] + notes)
                elif width > 0:
                    try:
                        sequences = read_sequences(fasta[name])
                    except KeyError:
                        status, candidates = "failed: the group is no longer in groups=", []
                    except (OSError, corvantis_groups.GroupError, FormatError) as problem:
                        status, candidates = "failed: %s" % problem, []
        for rank, rows, text, sites in candidates:
            identifier = "%s:%d" % (name, rank)
            motifs.append((identifier, text, rows, len(sites)))
            widened, pad = compared_matrix(rows, sites, sequences, width)
            # Too wide to compare: still its group's to choose, with no support, like
            # a candidate that matched nothing.
            if len(widened) > COMPARE_WIDTH:
                notes.append("rank %d not compared: %d columns, more than CorvantisCompare "
                             "takes (%d)" % (rank, len(widened), COMPARE_WIDTH))
            else:
                compared.append((identifier, text, widened, len(sites)))
            motif_rows.append({"id": identifier, "group": name, "rank": rank, "width": len(rows),
                               "consensus": text, "sites": len(sites), "pad": pad})
            site_rows.extend({"id": identifier, "sequence": s["sequence"], "first": s["first"],
                              "last": s["last"], "strand": s["strand"], "site": s["site"]}
                             for s in sites)
        if status == "ok" and notes:
            status = "; ".join([status] + notes)
        elif status.startswith("failed"):
            status = "left out, " + status
        group_rows.append({"group": name, "status": status, "candidates": len(candidates)})
    write_text(os.path.join(folder, "motifs.meme"), meme_text(motifs))
    write_text(os.path.join(folder, "compared.meme"), meme_text(compared))
    write_table(os.path.join(folder, "sites.tsv"), SITE_COLUMNS, site_rows)
    write_table(os.path.join(folder, "groups.tsv"), GROUP_COLUMNS, group_rows)
    # Written last: the workflow's compare jobs wait for this table.
    write_table(os.path.join(folder, "motifs.tsv"), MOTIF_COLUMNS, motif_rows)


# -- compare ---------------------------------------------------------------

def chunk_groups(settings, chunk):
    """The groups of chunk cN: the N-th of `chunks` runs of consecutive groups in name order."""
    names = [row["group"] for row in read_rows(os.path.join(work_folder(settings),
                                                            "groups.tsv"))]
    number, count = int(chunk.lstrip("c")), int(settings["chunks"])
    return names[number * len(names) // count:(number + 1) * len(names) // count]


def compare(settings, chunk, out, threads):
    folder = work_folder(settings)
    wanted = set(chunk_groups(settings, chunk))
    targets = os.path.join(folder, "compared.meme")
    motifs = {m["id"]: m for m in read_rows(os.path.join(folder, "motifs.tsv"))}
    queries = [(identifier, motifs[identifier]["consensus"], rows,
                int(motifs[identifier]["sites"])) for identifier, rows in read_meme(targets)
               if motifs[identifier]["group"] in wanted]
    if not queries:
        write_text(out, COMPARE_HEADER)
        return
    query_file = out + ".queries.meme"
    write_text(query_file, meme_text(queries))
    try:
        run_compare(settings, query_file, targets, out + ".part",
                    ["--evalue", str(compared_evalue(settings)), "-j", str(threads)])
    finally:
        os.remove(query_file)
    os.replace(out + ".part", out)


# -- finish ----------------------------------------------------------------

def read_groups(settings, wanted):
    """{group: {identifier: sequence}} of the wanted groups, read from groups= ({} when the
    settings name no groups)."""
    if "groups" not in settings:
        return {}
    return {name: read_sequences(path)
            for name, path, *_ in corvantis_groups.find_groups(str(settings["groups"]))
            if name in wanted}


def sites_shared_with(motif, partners, copies):
    """The groups on whose shared DNA with the motif's group at least half its sites lie;
    partners is shared_dna.partners."""
    return [other for other in partners.get(copies.group_of[motif], [])
            if copies.on_shared(motif, other)]


def hits_shared_with(group, sites, partners, shared):
    """The groups on whose shared DNA with the group at least half the sites lie."""
    return [other for other in partners.get(group, [])
            if shared_dna.sites_on(shared[(min(group, other), max(group, other))][group], sites)]


def expansion_rows(regulon, hits, width, sequences, columns):
    """Rows of the report's sites.tsv for the hits of a group that joined a regulon: rank and
    motif the regulon's name, the site read on its strand, the score in nats, the window p as
    site_p and the sequence p as sequence_p; NA in any other column."""
    rows = []
    for (name, start, strand, score, window, chance), site in zip(hits, hit_sites(hits, width)):
        values = {"rank": regulon, "motif": regulon, "sequence": name, "first": site["first"],
                  "last": site["last"], "strand": strand, "score": "%.2f" % score,
                  "site": site_text(sequences[name], site["first"], site["last"], strand),
                  "site_p": "%.4g" % window, "sequence_p": "%.4g" % chance}
        rows.append("\t".join(str(values.get(c, "NA")) for c in columns) + "\n")
    return rows


def write_expansion_sites(results, names, joined, widths, sequences):
    """Each joined group's hits as sites of its report's sites.tsv, under the regulon's name as
    their rank, so that the choice's sites are read from one table, whichever way it was made;
    rows of an earlier run's expansion (a rank that is not a number) go first."""
    for name in names:
        path = os.path.join(results, name, "report", "sites.tsv")
        try:
            with open(path, encoding="utf-8") as text:
                lines = text.readlines()
        except OSError:
            continue
        if not lines:
            continue
        kept = [lines[0]] + [line for line in lines[1:] if line.split("\t", 1)[0].isdigit()]
        if name in joined:
            regulon, _, hits = joined[name]
            kept += expansion_rows(regulon, hits, widths[regulon], sequences[name],
                                   lines[0].rstrip("\n").split("\t"))
        if kept != lines:
            write_text(path, "".join(kept))


def finish(settings, tables):
    folder = work_folder(settings)
    results = settings["results"]
    motifs = read_rows(os.path.join(folder, "motifs.tsv"))
    groups = read_rows(os.path.join(folder, "groups.tsv"))
    sites = {}
    for site in read_rows(os.path.join(folder, "sites.tsv")):
        sites.setdefault(site["id"], []).append(site)
    matrices = dict(read_meme(os.path.join(folder, "motifs.meme")))
    order = {m["id"]: i for i, m in enumerate(motifs)}
    group_of = {m["id"]: m["group"] for m in motifs}
    by_id = {m["id"]: m for m in motifs}
    pads = {m["id"]: int(m.get("pad", 0)) for m in motifs}
    widths = {m["id"]: int(m["width"]) + 2 * pads[m["id"]] for m in motifs}
    candidates = {}
    for m in motifs:
        candidates.setdefault(m["group"], []).append(m["id"])
    evalue, choice = float(settings["evalue"]), choice_evalue(settings)
    edges = read_edges(tables, group_of, order, compared_evalue(settings))
    # Uneven candidates stay choosable as their group's first, but neither give nor get support
    # and join no regulon.
    uneven = {m for m, rows in matrices.items() if composition_bits(rows) < UNEVEN_BITS}
    edges = {pair: edge for pair, edge in edges.items() if not uneven.intersection(pair)}
    alpha = float(settings.get("expansion", 0.0))
    # Expansion scans the groups that ran, with or without a motif; not those left out.
    sequences = read_groups(settings, {g["group"] for g in groups if g["group"] in candidates or
                                       alpha > 0 and not g["status"].startswith("left out")})
    # Two copies of one stretch of DNA agree with each other whatever they are: no regulon.
    # A group's copy still supports its twin's choice, unless copy_support is false: a
    # block that both twins hold lies in their shared intergenic DNA, where sites are.
    shared = shared_dna.shared_dna({g: sequences[g] for g in candidates if g in sequences})
    copies = shared_dna.Copies(shared, sites, group_of)
    independent = {pair: edge for pair, edge in edges.items() if not copies(*pair)}
    if not settings.get("copy_support", True):
        edges = independent
    best = {m["id"]: {} for m in motifs}
    matched = {m["id"]: {} for m in motifs}
    for (a, b), edge in edges.items():
        weight = choice_weight(edge[5], choice)
        if weight <= 0.0:
            continue
        for one, two in ((a, b), (b, a)):
            if weight > best[one].get(group_of[two], 0.0):
                best[one][group_of[two]] = weight
                matched[one][group_of[two]] = two
    graph = similarity_graph(motifs, {k: e for k, e in independent.items() if e[5] <= evalue})
    dissolved = []
    regulons = find_regulons(graph, communities(graph, int(settings["seed"])), group_of, order,
                             copies, dissolved)
    regulon_of, regulon_rows, pages = {}, [], []
    for number, (members, spanned, reference, community) in enumerate(regulons, 1):
        name = "R%d" % number
        regulon_of.update((m, name) for m in community)
        rows, total = merged_motif(alignment_maps(graph, members, reference, widths, order),
                                   sites, pads)
        text = consensus(rows)
        pairs = copy_pairs(members, copies)
        regulon_rows.append({"regulon": name, "groups": len(spanned), "width": len(rows),
                             "sites": total, "consensus": text or ".",
                             "members": ",".join(members), "shared_dna": pairs or "."})
        pages.append((name, rows, text, total, members, pairs))
    prior = position_prior(settings, candidates, sites, sequences)
    choices = choose(candidates, best, int(settings["neighbours"]),
                     choice_margin(len(candidates), float(settings.get("margin_base", 0))),
                     matched, copies, prior)
    partners = shared_dna.partners(shared)
    outside = {g["group"]: sequences[g["group"]] for g in groups
               if g["group"] in sequences and not g["status"].startswith("left out")
               and regulon_of.get(choices.get(g["group"], (None,))[0], ".") == "."}
    joined = regulon_expansion.expand([(p[0], p[1]) for p in pages], outside, alpha) \
        if alpha > 0 else {}
    write_expansion_sites(results, [g["group"] for g in groups], joined,
                          {p[0]: len(p[1]) for p in pages}, outside)
    choice_rows = []
    for group in groups:
        name = group["group"]
        if name in joined:
            regulon, p, hits = joined[name]
            page = pages[int(regulon[1:]) - 1]
            choice_rows.append({"group": name, "rank": regulon, "regulon": regulon,
                                "support": "NA", "consensus": page[2] or ".",
                                "status": group["status"], "expansion_p": "%.3g" % p,
                                "chosen_by": "expansion", "position": ".",
                                "shared_dna": ",".join(hits_shared_with(
                                    name, hit_sites(hits, len(page[1])), partners, shared))
                                or "."})
        elif name in choices:
            motif, support = choices[name]
            choice_rows.append({"group": name, "rank": by_id[motif]["rank"],
                                "regulon": regulon_of.get(motif, "."),
                                "support": "%.2f" % support,
                                "consensus": by_id[motif]["consensus"],
                                "status": group["status"],
                                "shared_dna": ",".join(sites_shared_with(motif, partners, copies))
                                or ".", "expansion_p": ".",
                                "chosen_by": "support+position" if motif in prior else "support",
                                "position": "%.2f" % prior[motif] if motif in prior else "."})
        else:
            choice_rows.append({"group": name, "rank": "NA", "regulon": ".", "support": "NA",
                                "consensus": "NA", "status": group["status"],
                                "shared_dna": ".", "expansion_p": ".", "chosen_by": ".",
                                "position": "."})
    for row in regulon_rows:
        row["expanded"] = ",".join("%s:%.3g" % (g, joined[g][1]) for g in sorted(joined)
                                   if joined[g][0] == row["regulon"]) or "."
    write_pages(settings, pages, by_id, choices, matrices, (shared, dissolved), joined)
    write_table(os.path.join(results, "regulons.tsv"), REGULON_COLUMNS, regulon_rows)
    write_table(os.path.join(results, "choices.tsv"), CHOICE_COLUMNS, choice_rows)


def step(part, settings, arguments):
    """Runs one part of the step: 0, or 1 once standard error says why."""
    try:
        if part == "collect":
            collect(settings, arguments)
        elif part == "compare":
            compare(settings, arguments[0], arguments[1],
                    arguments[2] if len(arguments) > 2 else "1")
        else:
            finish(settings, arguments)
    except (StepFailed, OSError, corvantis_groups.GroupError, FormatError) as problem:
        sys.stderr.write("regulons: %s\n" % problem)
        return 1
    return 0


def main(argv):
    if len(argv) < 3 or argv[1] not in ("collect", "compare", "finish"):
        sys.stderr.write(__doc__)
        return 2
    return step(argv[1], json.loads(argv[2]), argv[3:])


def job_main(job):
    """One part as a job of the workflow (its script directive): the part, the settings and
    the guard's record of failures are the job's params; the part runs under the guard."""
    import regulon_guard
    part, settings, failed, log = job.params.part, job.params.settings, job.params.failed, \
        job.log[0]
    if part == "collect":
        return regulon_guard.guarded(failed, log, part, list(job.output),
                                     lambda: step(part, settings, list(job.input)))
    if part == "compare":
        chunk = job.wildcards.chunk
        return regulon_guard.guarded(
            failed, log, "compare " + chunk, list(job.output),
            lambda: step(part, settings, [chunk, job.output[0], str(job.threads)]))
    out = job.output
    regulon_guard.guarded(failed, log, part, [out.choices, out.table, out.page, out.pages + "/"],
                          lambda: step(part, settings, list(job.input.compared)))
    return regulon_guard.outcome(failed, out.outcome, out.choices, out.table, out.page,
                                 list(job.input.tables))


if __name__ == "__main__":
    # Snakemake's script directive hands the job over as `snakemake`.
    if "snakemake" in globals():
        sys.exit(job_main(globals()["snakemake"]))
    sys.exit(main(sys.argv))
