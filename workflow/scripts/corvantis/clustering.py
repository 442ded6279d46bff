"""The regulons step's clustering (networkx is imported where it is used, so that the
pages' readers need not load it): the graph of significant similarities between candidates of
different groups, its Louvain communities, the regulons among them, and each regulon's merged
motif from its members' aligned sites."""
import math

from corvantis import shared_dna
from corvantis.choice import SMALLEST_P
from corvantis.compare import StepFailed
from corvantis.formats import COMPLEMENT, read_rows

MIN_GROUPS = 3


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


def alignment_maps(graph, members, reference, widths, order):
    """{motif: (a, s)}: column x of the motif lies on column a + s * x of the reference,
    read on the other strand when s is -1; found along the significant alignments,
    breadth first from the reference."""
    import networkx
    maps = {reference: (0, 1)}
    walk = networkx.bfs_edges(graph.subgraph(members), reference,
                              sort_neighbors=lambda nodes: sorted(nodes, key=order.get))
    for known, other in walk:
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


def copy_pairs(members, copies):
    """"a/b,c/d": the pairs of members' groups whose members are copies of one stretch."""
    return ",".join("%s/%s" % (copies.group_of[one], copies.group_of[two])
                    for i, one in enumerate(members) for two in members[i + 1:]
                    if copies(one, two))
