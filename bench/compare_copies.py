#!/usr/bin/python3
"""How often CorvantisCompare finds a motif's reverse complement and a shifted
copy at E < 0.01 against a database of 500 random motifs.

Queries: QUERIES motifs of 8 to 20 columns, each column sampled from 10 to 30
sites of a random letter kept with probability 0.6 to 0.9. The database: 500
random motifs (KIND sites: sampled the same way, conservation 0.6; KIND
dirichlet: every column uniform on the simplex), plus per query its reverse
complement and a copy shifted by 1 to 3 columns (the columns lost at one end,
as many random columns added at the other). Prints, per kind of copy, how many
were found at E < 0.01, and the copies that were not.

Usage: bench/compare_copies.py BUILD KIND QUERIES SEED WORKDIR
"""
import os
import random
import subprocess
import sys

HEADER = ("MEME version 4\n\nALPHABET= ACGT\n\nstrands: + -\n\n"
          "Background letter frequencies\nA 0.25 C 0.25 G 0.25 T 0.25\n\n")


def sampled(rng, width, sites, conservation):
    rows = []
    for _ in range(width):
        letter, counts = rng.randrange(4), [0, 0, 0, 0]
        for _ in range(sites):
            counts[letter if rng.random() < conservation else rng.randrange(4)] += 1
        rows.append([c / sites for c in counts])
    return rows


def dirichlet(rng, width):
    rows = []
    for _ in range(width):
        v = [rng.expovariate(1.0) for _ in range(4)]
        rows.append([x / sum(v) for x in v])
    return rows


def write(out, name, rows):
    out.write("MOTIF %s\nletter-probability matrix: alength= 4 w= %d nsites= 20 E= 1\n"
              % (name, len(rows)))
    for row in rows:
        out.write(" ".join("%.6f" % x for x in row) + "\n")
    out.write("\n")


def main(argv):
    if len(argv) != 6 or argv[2] not in ("sites", "dirichlet"):
        sys.exit(__doc__)
    build, kind, count, seed, work = argv[1], argv[2], int(argv[3]), int(argv[4]), argv[5]
    rng = random.Random(seed)
    os.makedirs(work, exist_ok=True)
    queries, targets = os.path.join(work, "queries.meme"), os.path.join(work, "targets.meme")
    with open(queries, "w") as q, open(targets, "w") as t:
        q.write(HEADER)
        t.write(HEADER)
        for k in range(500):
            width = rng.randint(8, 20)
            rows = (sampled(rng, width, rng.randint(10, 30), 0.6) if kind == "sites"
                    else dirichlet(rng, width))
            write(t, "random%d" % k, rows)
        for k in range(count):
            width = rng.randint(8, 20)
            rows = sampled(rng, width, rng.randint(10, 30), rng.choice([0.6, 0.7, 0.8, 0.9]))
            write(q, "q%d" % k, rows)
            write(t, "q%d_reverse" % k, [r[::-1] for r in reversed(rows)])
            shift = rng.randint(1, 3)
            flank = sampled(rng, shift, 20, 0.6)
            write(t, "q%d_shifted" % k,
                  flank + rows[:-shift] if rng.random() < 0.5 else rows[shift:] + flank)
    table = os.path.join(work, "matches.tsv")
    subprocess.run([os.path.join(build, "CorvantisCompare"), "-q", queries, "-t", targets,
                    "--evalue", "1e9", "-o", table], check=True, stderr=subprocess.DEVNULL)
    found = {"reverse": 0, "shifted": 0}
    with open(table) as matches:
        columns = next(matches).rstrip("\n").split("\t")
        for line in matches:
            row = dict(zip(columns, line.rstrip("\n").split("\t")))
            query, _, copy = row["target"].partition("_")
            if query != row["query"] or copy not in found:
                continue
            if float(row["E"]) < 0.01:
                found[copy] += 1
            else:
                print("missed %s: overlap %s, E %s" % (row["target"], row["overlap"], row["E"]))
    for copy, hits in found.items():
        print("%s\t%s copies found at E < 0.01: %d of %d" % (kind, copy, hits, count))


if __name__ == "__main__":
    main(sys.argv)
