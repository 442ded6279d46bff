"""The file formats the workflow shares with the programs, each read or written in one place:
FASTA (as the programs read it), MEME motifs and the matrices' consensus, the background list,
a background model's order, the settings file of a complete run, and tab-separated tables."""
import collections
import csv
import gzip
import os
import re
import zlib

# The bytes the programs take out of a sequence line: blank, tab, line feed, carriage return
# and form feed, wherever they are.
SEQUENCE_SPACE = b" \t\n\r\f"
SETTINGS_HEADER = "# settings of a complete Corvantis run"
SETTINGS_KEYS = ("width", "strand", "runs", "prior", "threshold", "seed", "fasta", "list", "root",
                 "gff", "matrix")
COMPLEMENT = str.maketrans("ACGTacgtNn", "TGCAtgcaNn")
# Lines of a model file searched for its order; the header comes first.
MODEL_HEADER_LINES = 64


class FormatError(Exception):
    """A file that cannot be read; the message names it."""


# -- FASTA -------------------------------------------------------------------

def is_gzip(path):
    """Whether the file is gzip, by its first bytes, as the programs decide it."""
    with open(path, "rb") as probe:
        return probe.read(2) == b"\x1f\x8b"


def fasta_identifier(header):
    """The identifier of a header line (bytes, '>' included, line feed removed),
    as the programs take it: the text after the first byte up to the first
    blank or tab (the whole line when there is none), without leading '>',
    blanks and tabs, and without carriage returns and form feeds. So
    '>  b c' has the empty identifier and '>>seq5 x' the identifier 'seq5'.
    """
    cut = min((i for i in (header.find(b" "), header.find(b"\t")) if i >= 0), default=-1)
    word = header if cut < 0 else header[1:cut]
    word = word.lstrip(b"> \t")
    for byte in (b"\r", b"\f", b"\n"):
        word = word.replace(byte, b"")
    return word.decode("utf-8", "replace")


def fasta_lines(path):
    """The lines of a FASTA file, plain or gzip (by its first bytes), as bytes. A
    file that cannot be read or unpacked raises FormatError naming it."""
    try:
        opener = gzip.open if is_gzip(path) else open
        with opener(path, "rb") as data:
            yield from data
    except FileNotFoundError:
        raise
    except (OSError, EOFError, zlib.error) as problem:
        why = getattr(problem, "strerror", None) or str(problem) or type(problem).__name__
        raise FormatError("cannot read %s: %s" % (path, why))


class FastaRecord(collections.namedtuple("FastaRecord", "identifier header sequence text")):
    """A record: its identifier, its header line (bytes, without the line feed), its
    sequence (bytes) and, when asked for, its lines as they are in the file."""


def fasta_records(path, letters=True, text=False):
    """Every record of a FASTA file (FastaRecord), in file order, as the programs read them.
    A line that begins with '>' is a header; one that ends the file without a line feed
    holds no record, and a line that begins with a blank is a sequence line whatever
    follows. Text before the first header is skipped. The sequence is its lines' bytes with
    every blank, tab, carriage return and form feed taken out, so that the programs'
    positions index it; case and every other byte stay. Without `letters` the sequence is
    not read (b""); with `text`, the record's lines are kept as they are, up to its last
    line that is not empty."""
    identifier = header = None
    parts, lines = [], []

    def record():
        whole = b"".join(lines).rstrip(b"\n") + b"\n" if text else b""
        return FastaRecord(identifier, header, b"".join(parts), whole)

    for line in fasta_lines(path):
        if line.startswith(b">"):
            if header is not None:
                yield record()
            if not line.endswith(b"\n"):
                return
            header = line[:-1]
            identifier, parts, lines = fasta_identifier(header), [], []
        elif header is not None and letters:
            parts.append(line.translate(None, SEQUENCE_SPACE))
        if header is not None and text:
            lines.append(line)
    if header is not None:
        yield record()


def read_identifiers(path, limit=100000):
    """The record identifiers of a FASTA file, up to one past `limit`."""
    identifiers = []
    for identifier, *_ in fasta_records(path, letters=False):
        identifiers.append(identifier)
        if len(identifiers) > limit:
            break
    return identifiers


def read_sequences(path):
    """{identifier: sequence} of a FASTA file (fasta_records), the sequences as text; the
    first record of a name wins, as in the background list."""
    sequences = {}
    for identifier, _, sequence, _ in fasta_records(path):
        sequences.setdefault(identifier, sequence.decode("latin-1"))
    return sequences


def site_text(sequence, first, last, strand):
    """Positions first to last (1-based, inclusive) of the sequence, read on the strand; N
    where they lie outside it."""
    text = "".join(sequence[i] if 0 <= i < len(sequence) else "N"
                   for i in range(first - 1, last)).upper()
    return text.translate(COMPLEMENT)[::-1] if strand == "-" else text


def hit_sites(hits, width):
    """A scan's hits (sequence, start from 0, strand, ...) of a motif `width` wide as sites:
    sequence, first, last (1-based), strand."""
    return [{"sequence": name, "first": start + 1, "last": start + width, "strand": strand}
            for name, start, strand, *_ in hits]


# -- MEME motifs -------------------------------------------------------------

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


# -- the background list, a model's order, a run's settings --------------------

def read_list(path):
    """(identifier, model path) as Corvantis pairs them: the identifier ends
    at the first blank or tab, the path is the rest of the line, and the first
    line of an identifier counts."""
    try:
        with open(path, "rb") as data:
            text = data.read().decode("utf-8", "surrogateescape")
    except OSError as problem:
        raise FormatError("cannot read the background list %s: %s" %
                          (path, problem.strerror or problem))
    pairs = []
    seen = set()
    for line in text.split("\n"):
        cut = re.search(r"[ \t]", line)
        if cut is None:
            continue
        identifier, model = line[:cut.start()], line[cut.start() + 1:]
        if identifier not in seen:
            seen.add(identifier)
            pairs.append((identifier, model))
    return pairs


def model_order(path):
    """The order of a background model file, from its #Order line."""
    try:
        with open(path, encoding="utf-8", errors="replace") as text:
            for number, line in enumerate(text, 1):
                match = re.match(r"#Order\s*=\s*([0-9]+)\s*$", line)
                if match:
                    return int(match.group(1))
                if number >= MODEL_HEADER_LINES:
                    break
    except OSError as problem:
        raise FormatError("cannot read the background model %s: %s" %
                          (path, problem.strerror or problem))
    raise FormatError("the background model %s gives no #Order line" % path)


def read_settings(path):
    """The settings of a complete run, as strings by key; None when the file
    does not exist, which means that the run did not complete."""
    try:
        with open(path, encoding="utf-8", errors="surrogateescape") as text:
            lines = text.read().split("\n")
    except FileNotFoundError:
        return None
    except OSError as problem:
        raise FormatError("cannot read %s: %s" % (path, problem.strerror or problem))
    if lines[0] != SETTINGS_HEADER:
        raise FormatError("%s is not a settings file of a complete Corvantis run" % path)
    settings = {}
    for line in lines[1:]:
        if line:
            key, _, value = line.partition(" ")
            settings[key] = value
    missing = [key for key in SETTINGS_KEYS if key not in settings]
    if missing:
        raise FormatError("%s gives no %s" % (path, ", ".join(missing)))
    return settings


# -- tab-separated tables ----------------------------------------------------

# Fields end at tabs and rows at line feeds; no field is quoted. A field may be as long as a
# group's list of sites.
csv.field_size_limit(1 << 30)
csv.register_dialect("corvantis-tsv", delimiter="\t", quoting=csv.QUOTE_NONE, quotechar=None,
                     escapechar=None, lineterminator="\n", strict=False)


def read_fields(path):
    """The fields of every line of a table, every field a string; an empty line is one
    empty field."""
    with open(path, encoding="utf-8") as text:
        return [fields or [""] for fields in csv.reader(_lines(text), "corvantis-tsv")]


def read_table(path):
    """(header, rows) of a table, every field a string."""
    rows = read_fields(path)
    if not rows:
        return [], []
    return rows[0], rows[1:]


def _lines(text):
    """The lines of a text file without their line feed."""
    for line in text:
        yield line[:-1] if line.endswith("\n") else line


def read_rows(path):
    """The rows of a table as {column: field}."""
    header, rows = read_table(path)
    return [dict(zip(header, row)) for row in rows]


def cell(value):
    """A value as one field: its words joined by single blanks."""
    return " ".join(str(value).split())


def write_table(path, columns, rows, missing=None):
    """Writes the rows ({column: value}) under a header of the columns, whole or not at all
    (path.part, then renamed). A value that is empty, or a missing column, is written as
    `missing` when given."""
    write_fields(path, [columns] + [[_field(row, column, missing) for column in columns]
                                    for row in rows])


def write_fields(path, rows):
    """Writes rows of fields, each a line, whole or not at all (path.part, then renamed)."""
    temporary = path + ".part"
    with open(temporary, "w", encoding="utf-8", newline="") as out:
        csv.writer(out, "corvantis-tsv").writerows(rows)
    os.replace(temporary, path)


def _field(row, column, missing):
    if missing is None:
        return cell(row[column])
    value = row.get(column, "")
    return cell(value) if value != "" else missing


def write_text(path, text):
    """Writes the text whole or not at all (path.part, then renamed)."""
    temporary = path + ".part"
    with open(temporary, "w", encoding="utf-8") as out:
        out.write(text)
    os.replace(temporary, path)


def table_rows(path, header=None):
    """(line number, fields) of each line of a tab-separated table, leaving out
    empty lines, lines starting with '#' and a first line whose first field is
    `header`."""
    with open(path, encoding="utf-8") as lines:
        for number, line in enumerate(lines, 1):
            line = line.rstrip("\r\n")
            if not line.strip() or line.startswith("#"):
                continue
            fields = line.split("\t")
            if number == 1 and fields[0] == header:
                continue
            yield number, fields


def species_models(path):
    """(species, model path as written) of each line of a table of species' background models,
    tab-separated; the path is the rest of the line after the first tab."""
    return [(fields[0], "\t".join(fields[1:])) for _, fields in table_rows(path)]
