#!/usr/bin/python3
"""Reads CorvantisScan's GFF3 back: nine columns, the escapes decoded, the
attributes complete and consistent.

Usage: check_scan_gff3.py FILE.gff SEQUENCE_ID MOTIF_NAME
  The decoded sequence identifiers and motif names must include the given ones.
"""
import sys
from urllib.parse import unquote


def main():
    path, want_id, want_name = sys.argv[1], sys.argv[2], sys.argv[3]
    ids, names = set(), set()
    with open(path) as f:
        first = f.readline()
        if first != "##gff-version 3\n":
            sys.exit("first line: %r" % first)
        for number, line in enumerate(f, 2):
            if line.startswith("#"):
                continue
            fields = line.rstrip("\n").split("\t")
            if len(fields) != 9:
                sys.exit("line %d: %d columns" % (number, len(fields)))
            seqid, source, kind, start, end, score, strand, phase, attributes = fields
            if source != "CorvantisScan" or kind != "TF_binding_site" or strand not in "+-":
                sys.exit("line %d: %s %s %s" % (number, source, kind, strand))
            float(score)
            pairs = dict(item.split("=", 1) for item in attributes.split(";"))
            if sorted(pairs) != ["Name", "pvalue", "qvalue", "sequence"]:
                sys.exit("line %d: attributes %s" % (number, sorted(pairs)))
            if len(pairs["sequence"]) != int(end) - int(start) + 1:
                sys.exit("line %d: site length" % number)
            if not 0 < float(pairs["pvalue"]) <= float(pairs["qvalue"]) <= 1:
                sys.exit("line %d: p %s q %s" % (number, pairs["pvalue"], pairs["qvalue"]))
            ids.add(unquote(seqid))
            names.add(unquote(pairs["Name"]))
    if want_id not in ids or want_name not in names:
        sys.exit("identifiers %s, names %s" % (sorted(ids), sorted(names)))
    print("read %s: %d sequences, %d motifs" % (path, len(ids), len(names)))


main()
