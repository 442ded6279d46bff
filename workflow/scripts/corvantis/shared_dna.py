"""Stretches of DNA that two groups share: the window of each of two divergent operons holds
the same intergenic stretch, once on each strand, and two copies of one stretch agree as well
as any two sites of a regulon do. The regulons step counts such a stretch once.

Two groups share DNA when a sequence of one and a sequence of the other hold the same run of
at least MIN_RUN (30) bases, that is overlapping K-mers (K = 20), on either strand: chance
gives runs of 20 to 24 bases among 500 generated AT-rich groups, divergent operons share more
than 100. Found in two passes, each linear in the total length: an index of a
sample of the K-mers, chosen by their content so that both copies of a stretch keep the same
ones (about one in SAMPLE, so a shared run of 50 bases is missed once in about 7,500), names
the pairs that may share DNA; then each such pair's sequences are compared K-mer by K-mer,
which marks every base of each group that lies on a K-mer the other group holds too."""
import zlib

K = 20
MIN_RUN = 30
SAMPLE = 4
COMPLEMENT = str.maketrans("ACGTacgt", "TGCAtgca")


def strand_kmers(sequence):
    """(position, K-mer read on the given strand, its reverse complement) for every K-mer of
    the sequence without a letter other than A, C, G or T."""
    text = sequence.upper()
    reverse = text.translate(COMPLEMENT)[::-1]
    length = len(text)
    clean_from = 0
    for end, letter in enumerate(text):
        if letter not in "ACGT":
            clean_from = end + 1
        elif end + 1 - clean_from >= K:
            i = end + 1 - K
            yield i, text[i:end + 1], reverse[length - end - 1:length - i]


def sampled_kmers(sequence):
    """The strand-free form (the smaller of the two strands' readings) of the sequence's
    sampled K-mers: those whose CRC is a multiple of SAMPLE."""
    for _, word, other in strand_kmers(sequence):
        canonical = min(word, other).encode("ascii")
        if zlib.crc32(canonical) % SAMPLE == 0:
            yield canonical


def candidate_pairs(groups):
    """Sorted pairs (a, b), a < b, of groups whose sequences hold a sampled K-mer in common;
    groups is {group: {identifier: sequence}}."""
    owners = {}
    pairs = set()
    for group in sorted(groups):
        for sequence in groups[group].values():
            for canonical in sampled_kmers(sequence):
                # Most K-mers have one group: a name until a second comes.
                held = owners.setdefault(canonical, group)
                if held == group or isinstance(held, list) and held[-1] == group:
                    continue
                if not isinstance(held, list):
                    held = owners[canonical] = [held]
                pairs.update((other, group) for other in held)
                held.append(group)
    return sorted(pairs)


def covered_positions(sequences, words):
    """{identifier: set of 1-based positions} of the bases of the sequences that lie on a
    K-mer in words (either strand); sequences with none are left out."""
    covered = {}
    for identifier, sequence in sequences.items():
        marked = set()
        for i, word, other in strand_kmers(sequence):
            if word in words or other in words:
                marked.update(range(i + 1, i + K + 1))
        if marked:
            covered[identifier] = marked
    return covered


def kmer_set(sequences):
    return {word for sequence in sequences.values() for _, word, _ in strand_kmers(sequence)}


def longest_run(covered):
    """The most consecutive positions of any one sequence among the covered ones."""
    longest = 0
    for positions in covered.values():
        for p in positions:
            if p - 1 not in positions:
                end = p
                while end + 1 in positions:
                    end += 1
                longest = max(longest, end - p + 1)
    return longest


def shared_dna(groups):
    """{(a, b): {a: covered, b: covered}} for every pair of groups a < b that share DNA, where
    covered is {identifier: positions} of that group's bases on DNA the other group holds."""
    shared = {}
    for a, b in candidate_pairs(groups):
        on_a = covered_positions(groups[a], kmer_set(groups[b]))
        on_b = covered_positions(groups[b], kmer_set(groups[a]))
        if longest_run(on_a) >= MIN_RUN and longest_run(on_b) >= MIN_RUN:
            shared[(a, b)] = {a: on_a, b: on_b}
    return shared


def partners(shared):
    """{group: sorted groups it shares DNA with}."""
    out = {}
    for a, b in shared:
        out.setdefault(a, []).append(b)
        out.setdefault(b, []).append(a)
    return {group: sorted(others) for group, others in out.items()}


def site_on(covered, site):
    """Whether at least half of the site's bases lie on the covered positions."""
    positions = covered.get(site["sequence"], ())
    first, last = int(site["first"]), int(site["last"])
    inside = sum(1 for p in range(first, last + 1) if p in positions)
    return 2 * inside >= last - first + 1


def sites_on(covered, sites):
    """Whether at least half of a candidate's sites lie on the covered positions."""
    return bool(sites) and 2 * sum(1 for s in sites if site_on(covered, s)) >= len(sites)


class Copies:
    """Which pairs of candidates of two groups are copies of one stretch: both candidates'
    sites lie, at least half of them, on the DNA their two groups share."""

    def __init__(self, shared, sites, group_of):
        self.shared = shared
        self.sites = sites
        self.group_of = group_of
        self.known = {}

    def on_shared(self, motif, other_group):
        group = self.group_of[motif]
        key = (motif, other_group)
        if key not in self.known:
            pair = self.shared.get((min(group, other_group), max(group, other_group)))
            self.known[key] = pair is not None and \
                sites_on(pair[group], self.sites.get(motif, []))
        return self.known[key]

    def __call__(self, one, two):
        g, h = self.group_of[one], self.group_of[two]
        return g != h and self.on_shared(one, h) and self.on_shared(two, g)


def pieces(members, copies):
    """The members grouped into independent pieces of evidence: members joined, directly or
    through others, by copies of one stretch make one piece. Sorted lists, in member order."""
    piece_of = {m: i for i, m in enumerate(members)}
    for i, one in enumerate(members):
        for two in members[i + 1:]:
            if copies(one, two) and piece_of[one] != piece_of[two]:
                old, new = piece_of[two], piece_of[one]
                for m in members:
                    if piece_of[m] == old:
                        piece_of[m] = new
    found = {}
    for m in members:
        found.setdefault(piece_of[m], []).append(m)
    return list(found.values())
