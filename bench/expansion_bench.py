#!/usr/bin/python3
"""Times regulon expansion (workflow/scripts/corvantis/expansion.py) at genome scale: GROUPS
random groups of three 400-base sequences (GC 0.30 to 0.60) scanned with REGULONS merged
motifs of 22 columns, one letter of each column at 0.7.

    bench/expansion_bench.py GROUPS REGULONS SEED
"""
import os
import random
import resource
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "workflow",
                                "scripts"))
from corvantis import expansion as regulon_expansion  # noqa: E402


def main(argv):
    if len(argv) != 4:
        sys.stderr.write(__doc__)
        return 2
    count, regulons, rng = int(argv[1]), int(argv[2]), random.Random(int(argv[3]))
    groups = {}
    for g in range(count):
        gc = rng.uniform(0.30, 0.60)
        weights = [(1 - gc) / 2, gc / 2, gc / 2, (1 - gc) / 2]
        groups["g%05d" % g] = {"g%05d_%d" % (g, s): "".join(rng.choices("ACGT", weights, k=400))
                               for s in range(3)}
    motifs = []
    for r in range(regulons):
        rows = []
        for _ in range(22):
            top = rng.randrange(4)
            rows.append([0.7 if x == top else 0.1 for x in range(4)])
        motifs.append(("R%d" % (r + 1), rows))
    started = time.perf_counter()
    joined = regulon_expansion.expand(motifs, groups, 0.01)
    seconds = time.perf_counter() - started
    peak = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss / 1024.0
    print("%d groups, %d regulons: %.1f s, %d joined, peak RSS %.0f MB" %
          (count, regulons, seconds, len(joined), peak))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
