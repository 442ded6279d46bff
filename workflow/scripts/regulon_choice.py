"""Where a group's candidates lie, as a term of its choice.

Known sites of real regulators sit in a band upstream of the gene: on 320 real ortholog
groups cut from 350 bases upstream to 50 into the gene, their middles lie around 110 bases
before the start codon, most within 50 bases of it either way. A candidate elsewhere, in
the coding part or far upstream, is more often a conserved block of another kind. The
position term is the mean, over the candidate's sites, of -((d - center) / spread)^2 / 2,
where d is the distance from the start codon's first base to the site's middle (negative
upstream), times a weight; it is added to the candidate's support. It needs each group's
start codon, and so applies only to the groups whose upstream start is above 0."""
import corvantis_groups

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
