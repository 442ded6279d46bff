"""The workflow reads FASTA as the programs do: the same table of tricky inputs
as the C++ readers' test (tests/data/fasta/identifiers.tsv), identifiers and
sequences both, through the workflow's one FASTA reader.

Usage: /usr/bin/python3 tests/workflow/test_identifiers.py
"""
import os
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, "workflow", "scripts"))

from corvantis import formats  # noqa: E402

ESCAPES = {"n": b"\n", "r": b"\r", "t": b"\t", "f": b"\f", "\\": b"\\"}


def unescape(field):
    text = bytearray()
    i = 0
    while i < len(field):
        if field[i] == "\\" and i + 1 < len(field):
            text += ESCAPES.get(field[i + 1], field[i + 1].encode())
            i += 2
        else:
            text += field[i].encode()
            i += 1
    return bytes(text)


def listed(field):
    return [] if field == "-" else field.split("|")


def cases():
    table = os.path.join(ROOT, "tests", "data", "fasta", "identifiers.tsv")
    with open(table, encoding="utf-8") as lines:
        for line in lines:
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            name, text, ids, sequences = line.split("\t")
            yield name, unescape(text), listed(ids), listed(sequences)


def main():
    failures = 0
    count = 0
    with tempfile.TemporaryDirectory() as folder:
        for name, text, expected, letters in cases():
            count += 1
            path = os.path.join(folder, name + ".fa")
            with open(path, "wb") as out:
                out.write(text)
            records = [(identifier, sequence.decode("latin-1"))
                       for identifier, _, sequence, _ in formats.fasta_records(path)]
            got = ([identifier for identifier, _ in records],
                   [sequence for _, sequence in records], formats.read_identifiers(path))
            if got != (expected, letters, expected):
                failures += 1
                print("FAIL %s: expected %r and %r, got %r" % (name, expected, letters, got))
            elif formats.read_sequences(path) != dict(reversed(records)):
                failures += 1
                print("FAIL %s: read_sequences %r" % (name, formats.read_sequences(path)))
    if count < 10:
        print("FAIL: only %d cases in the table" % count)
        return 1
    print("%d cases, %d failed" % (count, failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
