"""The choice of each group's motif among its candidates, with the other groups' evidence
(regulons.py tells the rule), and where a group's candidates lie, as a term of that choice.

Known sites of real regulators sit in a band upstream of the gene: on 320 real ortholog
groups cut from 350 bases upstream to 50 into the gene, their middles lie around 110 bases
before the start codon, most within 50 bases of it either way. A candidate elsewhere, in
the coding part or far upstream, is more often a conserved block of another kind. The
position term is the mean, over the candidate's sites, of -((d - center) / spread)^2 / 2,
where d is the distance from the start codon's first base to the site's middle (negative
upstream), times a weight; it is added to the candidate's support. It needs each group's
start codon, and so applies only to the groups whose upstream start is above 0."""
import math

from corvantis import groups as corvantis_groups
from corvantis import shared_dna

# A candidate whose letters, summed over its columns, hold less entropy than this is a run
# of one letter or two (an A/T tract): it matches its like in every AT-rich region.
UNEVEN_BITS = 1.0
SMALLEST_P = 1e-300

# The rules a choice may follow: "position" adds the position term to the support,
# "support" is the support alone.
RULES = ("position", "support")


def start_codons(settings):
    """{group: bases from its start codon's first base to each sequence's 3' end}, for the
    groups where that is known (above 0): the groups table's own, or upstream_start. None
    with upstream off, where the reports do not place the start codon either."""
    if "groups" not in settings or not settings.get("upstream", True):
        return {}
    default = int(settings.get("upstream_start", 0))
    starts = {}
    for name, _, _, start in corvantis_groups.find_groups(str(settings["groups"])):
        bases = int(start) if start else default
        if bases > 0:
            starts[name] = bases
    return starts


def site_offset(site, length, start):
    """The site's middle, from the start codon's first base (negative upstream)."""
    return (int(site["first"]) - 1 + int(site["last"])) / 2.0 - (length - start)


def position_term(sites, lengths, start, center, spread):
    """The mean of -((offset - center) / spread)^2 / 2 over the sites whose sequence is known;
    0 when none is."""
    terms = [-0.5 * ((site_offset(s, lengths[s["sequence"]], start) - center) / spread) ** 2
             for s in sites if s["sequence"] in lengths]
    return sum(terms) / len(terms) if terms else 0.0


def position_prior(settings, candidates, sites, sequences):
    """{motif: weight x its position term} for the candidates of groups whose start codon is
    known, when the rule is "position"; {} otherwise."""
    weight = float(settings.get("position_weight", 0.0))
    if settings.get("choice_rule", "support") != "position" or weight == 0.0:
        return {}
    center = float(settings["position_center"])
    spread = float(settings["position_spread"])
    starts = start_codons(settings)
    prior = {}
    for group, own in candidates.items():
        if group not in starts or group not in sequences:
            continue
        lengths = {name: len(text) for name, text in sequences[group].items()}
        for motif in own:
            prior[motif] = weight * position_term(sites.get(motif, []), lengths, starts[group],
                                                  center, spread)
    return prior


def choice_evalue(settings):
    """The E-value up to which a match supports a choice (the graph's when not set)."""
    return float(settings.get("choice_evalue", settings["evalue"]))


def compared_evalue(settings):
    """The E-value up to which the comparisons are kept: what the graph or a choice may use."""
    return max(float(settings["evalue"]), choice_evalue(settings))


def composition_bits(rows):
    """The entropy, in bits, of the motif's letters summed over its columns."""
    totals = [sum(row[i] for row in rows) for i in range(4)]
    whole = sum(totals)
    if whole <= 0:
        return 2.0
    return -sum(t / whole * math.log2(t / whole) for t in totals if t > 0)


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
    most similar other groups, plus its prior (position_prior) where one is given, where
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
