"""The regulons step: compares the groups' top motifs across groups, clusters them, and
chooses each group's motif with the other groups' evidence.

    regulons.py collect SETTINGS_JSON BATCH_TABLE [BATCH_TABLE ...]
    regulons.py compare SETTINGS_JSON CHUNK OUT.tsv [THREADS]
    regulons.py finish SETTINGS_JSON COMPARE.tsv [COMPARE.tsv ...]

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
shared_dna.py finds it in the groups= sequences) hold copies of one stretch, which agree
whatever they are: copies join no regulon together and count as one group in a regulon and
once in a choice's support; a copy supports its twin's choice unless copy_support is false.
With expansion above 0, every group whose choice lies in no regulon is scanned with each
regulon's merged motif (regulon_expansion.py) and joins the best at p <= expansion: its
choice is then the regulon (rank: the regulon's name), and its hits are added to its
report's sites.tsv under that rank, so that the choice's sites are read where they always are.
It writes results/choices.tsv,
results/regulons.tsv, results/regulons.html and, in results/_regulons/, each
regulon's merged motif (MEME) and its page of aligned logos.
"""
import html
import json
import math
import os
import subprocess
import sys
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import corvantis_groups  # noqa: E402
import regulon_choice  # noqa: E402
import regulon_expansion  # noqa: E402
import shared_dna  # noqa: E402
from run_groups import read_table  # noqa: E402

CHOICE_COLUMNS = ["group", "rank", "regulon", "support", "consensus", "status", "shared_dna",
                  "expansion_p", "chosen_by", "position"]
REGULON_COLUMNS = ["regulon", "groups", "width", "sites", "consensus", "members", "shared_dna",
                   "expanded"]
MOTIF_COLUMNS = ["id", "group", "rank", "width", "consensus", "sites", "pad"]
SITE_COLUMNS = ["id", "sequence", "first", "last", "strand", "site"]
GROUP_COLUMNS = ["group", "status", "candidates"]
COMPLEMENT = str.maketrans("ACGTacgtNn", "TGCAtgcaNn")
MIN_GROUPS = 3
# A candidate whose letters, summed over its columns, hold less entropy than this is a run
# of one letter or two (an A/T tract): it matches its like in every AT-rich region.
UNEVEN_BITS = 1.0
# Group names start with a letter or digit, so no group's folder can be this one.
PAGES = "_regulons"
SMALLEST_P = 1e-300
# The widest motif CorvantisCompare takes.
COMPARE_WIDTH = 64
# CorvantisCompare's header; its tables are read by column name.
COMPARE_HEADER = ("query\ttarget\toffset\torientation\toverlap\tscore\tp\tE\tq\tquery_name\t"
                  "target_name\n")


class StepFailed(Exception):
    pass


def choice_evalue(settings):
    """The E-value up to which a match supports a choice (the graph's when not set)."""
    return float(settings.get("choice_evalue", settings["evalue"]))


def compared_evalue(settings):
    """The E-value up to which the comparisons are kept: what the graph or a choice may use."""
    return max(float(settings["evalue"]), choice_evalue(settings))


def work_folder(settings):
    return os.path.join(settings["results"], ".regulons")


def write_table(path, columns, rows):
    temporary = path + ".part"
    with open(temporary, "w", encoding="utf-8") as out:
        out.write("\t".join(columns) + "\n")
        for row in rows:
            out.write("\t".join(" ".join(str(row[c]).split()) for c in columns) + "\n")
    os.replace(temporary, path)


def write_text(path, text):
    temporary = path + ".part"
    with open(temporary, "w", encoding="utf-8") as out:
        out.write(text)
    os.replace(temporary, path)


def read_rows(path):
    header, rows = read_table(path)
    return [dict(zip(header, row)) for row in rows]


# -- MEME text -------------------------------------------------------------

def read_meme(path):
    """[(id, rows)] in file order; rows are lists of 4 floats."""
    motifs = []
    with open(path, encoding="utf-8") as text:
        lines = text.read().splitlines()
    i = 0
    while i < len(lines):
        words = lines[i].split()
        i += 1
        if len(words) >= 2 and words[0] == "MOTIF":
            identifier = words[1]
            while i < len(lines) and not lines[i].startswith("letter-probability"):
                i += 1
            fields = lines[i].replace("=", " = ").split() if i < len(lines) else []
            width = int(fields[fields.index("w") + 2]) if "w" in fields else 0
            rows = [[float(v) for v in lines[i + 1 + k].split()[:4]] for k in range(width)]
            motifs.append((identifier, rows))
            i += 1 + width
    return motifs


def meme_text(motifs, evalue=None):
    """MEME text of [(id, name, rows, nsites)]; with evalue, every motif's E= field says it
    (readers such as Biopython's need the field; 1 claims nothing)."""
    out = ["MEME version 4\n\nALPHABET= ACGT\n\nstrands: + -\n\n"
           "Background letter frequencies\nA 0.25 C 0.25 G 0.25 T 0.25\n\n"]
    for identifier, name, rows, nsites in motifs:
        out.append("MOTIF %s %s\n\nletter-probability matrix: alength= 4 w= %d nsites= %d%s\n" %
                   (identifier, name, len(rows), nsites,
                    "" if evalue is None else " E= %s" % evalue))
        out.extend(" ".join("%.6f" % v for v in row) + "\n" for row in rows)
        out.append("\n")
    return "".join(out)


def consensus(rows):
    """The matrices' own consensus: an upper-case letter above 0.66, a two-base code when
    the second is above 0.33, else n (the same rule as the motif files' #Consensus)."""
    pair = "mrwsy.k"
    out = []
    for row in rows:
        m1 = m2 = 0.0
        i1 = i2 = 0
        for j, value in enumerate(row):
            if value > m1:
                m2, i2, m1, i1 = m1, i1, value, j
            elif value > m2:
                m2, i2 = value, j
        if m1 > 0.66:
            out.append("ACGT"[i1])
        elif m2 > 0.33:
            a, b = min(i1, i2), max(i1, i2)
            out.append(pair[2 * a + b - 1])
        else:
            out.append("n")
    return "".join(out)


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


def site_text(sequence, first, last, strand):
    """Positions first to last (1-based, inclusive) of the sequence, read on the strand; N
    where they lie outside it."""
    text = "".join(sequence[i] if 0 <= i < len(sequence) else "N"
                   for i in range(first - 1, last)).upper()
    return text.translate(COMPLEMENT)[::-1] if strand == "-" else text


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
                        sequences = corvantis_groups.read_sequences(fasta[name])
                    except KeyError:
                        status, candidates = "failed: the group is no longer in groups=", []
                    except (OSError, corvantis_groups.GroupError) as problem:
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


def run_compare(settings, queries, targets, out, options):
    command = [settings["compare"], "-q", queries, "-t", targets, "-o", out] + options
    result = subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    if result.returncode != 0:
        message = result.stderr.decode("utf-8", "replace").strip().splitlines()
        raise StepFailed("%s failed (status %d): %s" % (" ".join(command), result.returncode,
                                                        (message or [""])[-1]))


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

def read_edges(tables, group_of, order, evalue):
    """{(a, b): (weight, query, target, offset, orientation, E)}, a before b in motif order;
    of the two directions of a pair, the one with the smaller p."""
    edges = {}
    for table in tables:
        for row in read_rows(table):
            query, target = row["query"], row["target"]
            if query not in group_of or target not in group_of:
                raise StepFailed("%s names a motif %s or %s that was not compared" %
                                 (table, query, target))
            if group_of[query] == group_of[target] or float(row["E"]) > evalue:
                continue
            weight = -math.log(max(float(row["p"]), SMALLEST_P))
            key = (query, target) if order[query] < order[target] else (target, query)
            if key not in edges or weight > edges[key][0]:
                edges[key] = (weight, query, target, int(row["offset"]), row["orientation"],
                              float(row["E"]))
    return edges


def composition_bits(rows):
    """The entropy, in bits, of the motif's letters summed over its columns."""
    totals = [sum(row[i] for row in rows) for i in range(4)]
    whole = sum(totals)
    if whole <= 0:
        return 2.0
    return -sum(t / whole * math.log2(t / whole) for t in totals if t > 0)


def similarity_graph(motifs, edges):
    import networkx
    graph = networkx.Graph()
    graph.add_nodes_from(m["id"] for m in motifs)
    for (a, b), (weight, query, target, offset, orientation, _) in sorted(edges.items()):
        graph.add_edge(a, b, weight=weight, query=query, target=target, offset=offset,
                       orientation=orientation)
    return graph


def communities(graph, seed):
    import networkx
    if graph.number_of_edges() == 0:
        return [{m} for m in graph]
    return networkx.community.louvain_communities(graph, weight="weight", seed=seed)


def choice_weight(e_value, threshold):
    """What a match adds to a choice: ln(threshold / E), how far below the threshold its E
    lies; nothing at or above it. E, not p: a group's most similar groups are the best of
    all the others, and a motif common to every group (a ribosome binding site) finds
    closer partners the more groups there are, while a regulon's members stay as many;
    E = p x the number of targets takes that selection out of the weight."""
    if not e_value < threshold:
        return 0.0
    return math.log(threshold / max(e_value, SMALLEST_P))


def choice_margin(groups, base):
    """How much more support than rank 1 another candidate needs: ln(groups / base), 0 up
    to base groups (and with base 0). A group's neighbours are the best of all the other
    groups, and chance matches add more to the best of more groups, about ln(groups)."""
    if base <= 0 or groups <= base:
        return 0.0
    return math.log(groups / base)


def support_of(motif, nearest, best, matched=None, copies=None):
    """The sum of the motif's best match in each of the nearest groups; matches with copies
    of one stretch of DNA (matched[motif][group]: the candidate matched there) count once,
    the best of them."""
    weights = {g: best[motif].get(g, 0.0) for g in nearest}
    if copies is not None:
        partners = [matched[motif][g] for g in nearest if g in matched[motif]]
        for piece in shared_dna.pieces(partners, copies):
            kept = max(piece, key=lambda m: weights[copies.group_of[m]])
            for m in piece:
                if m != kept:
                    weights[copies.group_of[m]] = 0.0
    return sum(weights[g] for g in nearest)


def choose(candidates, best, neighbours, margin=0.0, matched=None, copies=None, prior=None):
    """{group: (motif id, support)}: the candidate with the most support from the group's
    most similar other groups, plus its prior (regulon_choice.py) where one is given, where
    another candidate must beat the first by more than `margin`: the first is the report's
    own rank 1, and a regulator whose sites vary as much as most real ones do finds few
    matches, so a little chance support elsewhere would outvote it. The first candidate
    when nothing matched and no prior tells them apart."""
    prior = prior or {}
    choices = {}
    for group, own in sorted(candidates.items()):
        similarity = {}
        for motif in own:
            for other, weight in best[motif].items():
                similarity[other] = similarity.get(other, 0.0) + weight
        nearest = sorted(similarity, key=lambda g: (-similarity[g], g))[:neighbours]
        first = support_of(own[0], nearest, best, matched, copies)
        chosen, bar = (own[0], first), first + prior.get(own[0], 0.0) + margin
        for motif in own[1:]:
            support = support_of(motif, nearest, best, matched, copies)
            if support + prior.get(motif, 0.0) > bar:
                chosen, bar = (motif, support), support + prior.get(motif, 0.0)
        choices[group] = chosen
    return choices


def alignment_maps(graph, members, reference, widths, order):
    """{motif: (a, s)}: column x of the motif lies on column a + s * x of the reference,
    read on the other strand when s is -1; found along the significant alignments,
    breadth first from the reference."""
    maps = {reference: (0, 1)}
    queue = [reference]
    member_set = set(members)
    while queue:
        known = queue.pop(0)
        for other in sorted(graph[known], key=order.get):
            if other not in member_set or other in maps:
                continue
            edge = graph[known][other]
            # The target's first column (reverse-complemented for "-") faces query column
            # offset, so query column x faces target column shift + r * x.
            r = 1 if edge["orientation"] == "+" else -1
            shift = -edge["offset"] if r == 1 else widths[edge["target"]] - 1 + edge["offset"]
            base, sign = maps[known]
            if known == edge["target"]:
                maps[other] = (base + sign * shift, sign * r)
            else:
                maps[other] = (base - sign * r * shift, sign * r)
            queue.append(other)
    return maps


def merged_motif(maps, sites, pads):
    """Probabilities, with 0.25 pseudo-counts, of the span of columns that at least half of
    the aligned sites cover; and the number of sites. Column x of a site is column
    x + pad of the matrix its motif was compared as."""
    counts = {}
    total = 0
    for motif, (base, sign) in sorted(maps.items()):
        for site in sites.get(motif, []):
            text = site["site"].upper()
            if sign == -1:
                text = text.translate(COMPLEMENT)
            total += 1
            for x, letter in enumerate(text, pads[motif]):
                column = counts.setdefault(base + sign * x, [0, 0, 0, 0])
                if letter in "ACGT":
                    column["ACGT".index(letter)] += 1
    covered = [p for p in sorted(counts) if 2 * sum(counts[p]) >= total]
    if not covered:
        return [], total
    rows = []
    for p in range(covered[0], covered[-1] + 1):
        column = counts.get(p, [0, 0, 0, 0])
        rows.append([(c + 0.25) / (sum(column) + 1.0) for c in column])
    return rows, total


def find_regulons(graph, found, group_of, order, copies=None, dissolved=None):
    """[(members, groups)]: communities spanning at least MIN_GROUPS groups, most groups
    first; members keep one motif per group, the one most tied to the rest. Members that
    are copies of one stretch of DNA count as one group: a community left with fewer than
    MIN_GROUPS is no regulon, and its sorted groups go to `dissolved`."""
    regulons = []
    for community in found:
        spanned = sorted({group_of[m] for m in community})
        if len(spanned) < MIN_GROUPS:
            continue
        strength = {m: sum(graph[m][n]["weight"] for n in graph[m] if n in community)
                    for m in community}
        kept = {}
        for m in sorted(community, key=order.get):
            g = group_of[m]
            if g not in kept or strength[m] > strength[kept[g]]:
                kept[g] = m
        members = sorted(kept.values(), key=order.get)
        if copies is not None and len(shared_dna.pieces(members, copies)) < MIN_GROUPS:
            dissolved.append(spanned)
            continue
        reference = max(members, key=lambda m: (strength[m], -order[m]))
        regulons.append((members, spanned, reference, sorted(community, key=order.get)))
    regulons.sort(key=lambda r: (-len(r[1]), order[r[0][0]]))
    return regulons


def read_groups(settings, wanted):
    """{group: {identifier: sequence}} of the wanted groups, read from groups= ({} when the
    settings name no groups)."""
    if "groups" not in settings:
        return {}
    return {name: corvantis_groups.read_sequences(path)
            for name, path, *_ in corvantis_groups.find_groups(str(settings["groups"]))
            if name in wanted}


def copy_pairs(members, copies):
    """"a/b,c/d": the pairs of members' groups whose members are copies of one stretch."""
    return ",".join("%s/%s" % (copies.group_of[one], copies.group_of[two])
                    for i, one in enumerate(members) for two in members[i + 1:]
                    if copies(one, two))


def sites_shared_with(motif, partners, copies):
    """The groups on whose shared DNA with the motif's group at least half its sites lie;
    partners is shared_dna.partners."""
    return [other for other in partners.get(copies.group_of[motif], [])
            if copies.on_shared(motif, other)]


def hit_sites(hits, width):
    """The expansion's hits as sites: sequence, first, last (1-based), strand."""
    return [{"sequence": name, "first": start + 1, "last": start + width, "strand": strand}
            for name, start, strand, *_ in hits]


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
    prior = regulon_choice.position_prior(settings, candidates, sites, sequences)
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


def first_svg(page):
    """The first <svg> element of a page CorvantisCompare wrote: the query's logo."""
    try:
        with open(page, encoding="utf-8") as text:
            content = text.read()
    except OSError:
        return ""
    start = content.find("<svg")
    end = content.find("</svg>", start)
    return content[start:end + len("</svg>")] if start >= 0 and end > start else ""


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
            # The merged motif against itself: the page's first logo is the motif alone.
            scratch = os.path.join(folder, name + ".logo.html")
            run_compare(settings, meme, meme, os.devnull, ["--evalue", "1e9", "--html", scratch])
            logo = first_svg(scratch)
            os.remove(scratch)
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


def main(argv):
    if len(argv) < 3 or argv[1] not in ("collect", "compare", "finish"):
        sys.stderr.write(__doc__)
        return 2
    settings = json.loads(argv[2])
    try:
        if argv[1] == "collect":
            collect(settings, argv[3:])
        elif argv[1] == "compare":
            compare(settings, argv[3], argv[4], argv[5] if len(argv) > 5 else "1")
        else:
            finish(settings, argv[3:])
    except (StepFailed, OSError, corvantis_groups.GroupError) as problem:
        sys.stderr.write("regulons: %s\n" % problem)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
