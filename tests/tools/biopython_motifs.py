#!/usr/bin/python3
"""Reads a motif file with Biopython's Bio.motifs, independently of Corvantis,
and prints each motif's identifier and probabilities, one position per line:

  MOTIF <id>
  <A> <C> <G> <T>

Usage: biopython_motifs.py FORMAT FILE, FORMAT one of minimal (MEME text),
jaspar, pfm (four plain rows) and transfac.
"""
import sys

from Bio import motifs


def identifier(motif, form):
    if form == "minimal":
        return motif.name
    if form == "jaspar":
        return motif.matrix_id
    if form == "transfac":
        return motif.get("ID", motif.get("AC"))
    return "-"


def main():
    form, path = sys.argv[1], sys.argv[2]
    with open(path) as handle:
        found = motifs.parse(handle, form)
        for motif in found:
            print("MOTIF", identifier(motif, form))
            pwm = motif.pwm
            for i in range(motif.length):
                print(" ".join(repr(float(pwm[letter][i])) for letter in "ACGT"))


if __name__ == "__main__":
    main()
