#!/usr/bin/python3
"""The groups step: from genomes to ortholog groups of upstream windows.

    genome_groups.py genes NAME FASTA GFF3|- PLAIN GENES_TSV PROTEINS ANNOTATION
    genome_groups.py orthologs REFERENCE_PROTEINS PROTEINS OUT_TSV WORK_DIR THREADS
    genome_groups.py windows SETTINGS_JSON

(the workflow runs the windows step as its groups checkpoint's script, with the settings as
the job's params)

genes: the genome's genes, from its GFF3 or else called by Prodigal, and
their proteins (translated with Biopython, code 11). orthologs: the
reciprocal best hits between the reference's proteins and one other
genome's, by DIAMOND. windows: for each reference gene (or each operon's
first gene), the window from `upstream` bases before its start codon to
`downstream` bases into it, on the gene's strand, in the reference and in
each ortholog; writes groups/<gene>.fa (reference first), groups.tsv and
the workflow's table of groups.
"""
import bz2
import gzip
import json
import lzma
import os
import re
import subprocess
import sys
import zlib

from Bio.Seq import Seq

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from corvantis import formats  # noqa: E402

# Prodigal trains on one genome from 20 kb on; its authors advise the
# metagenome mode below 100 kb.
PRODIGAL_SINGLE_MIN = 100000
# Names in file names, FASTA identifiers and HTML links stay plain.
UNSAFE = re.compile(r"[^A-Za-z0-9._-]")
# DIAMOND 2.1.3 now and then stops for good, waiting on a lock (about one run
# in a hundred here, on any input); such a run is ended and started again.
# Under heavy load the sensitive search of 5,300 proteins took 90 s.
SEARCH_SECONDS = 120
SEARCH_SECONDS_PER_PROTEIN = 0.1
SEARCH_ATTEMPTS = 3
# The columns of a genome's table of genes.
GENE_COLUMNS = ("gene", "record", "left", "right", "strand", "has_start", "names")
GROUPS_TSV_HEADER = ("group", "sequence", "species", "record", "start_codon", "strand",
                     "window_from", "window_to", "upstream_start", "overlaps")


class StepError(Exception):
    """Bad input to the groups step; the message names the file."""


def open_compressed(path):
    """A binary reader of a plain, gzip, bzip2 or xz file, by its first bytes."""
    with open(path, "rb") as probe:
        magic = probe.read(6)
    if magic.startswith(b"\x1f\x8b"):
        return gzip.open(path, "rb")
    if magic.startswith(b"\xfd7zXZ"):
        return lzma.open(path, "rb")
    if magic.startswith(b"BZh"):
        return bz2.open(path, "rb")
    return open(path, "rb")


def unpack(source, target):
    """Writes the FASTA file source unpacked; Prodigal reads plain files only."""
    try:
        with open_compressed(source) as data, open(target + ".part", "wb") as out:
            for block in iter(lambda: data.read(1 << 20), b""):
                out.write(block)
    except (OSError, EOFError, lzma.LZMAError, zlib.error) as problem:
        raise StepError("cannot read %s: %s" % (source, getattr(problem, "strerror", None) or
                                                problem))
    os.replace(target + ".part", target)


def attributes(text):
    pairs = (item.split("=", 1) for item in text.strip().split(";") if "=" in item)
    return {key.strip(): value.strip() for key, value in pairs}


class Gene:
    """One coding sequence: its names, record, 1-based bounds and strand."""

    def __init__(self, names, record, left, right, strand, has_start):
        self.names = [name for name in names if name]
        self.record, self.left, self.right, self.strand = record, left, right, strand
        self.has_start = has_start
        self.segments = [(left, right)]

    @property
    def start(self):
        """The first base of the start codon."""
        return self.left if self.strand == "+" else self.right


def read_gff(path, records):
    """The CDS features of a GFF3 file as Genes in file order; the parts of one
    CDS (one ID) are joined. The name is the gene's name where there is one."""
    genes, by_id, parents = [], {}, {}
    with open_compressed(path) as data:
        for number, raw in enumerate(data, 1):
            line = raw.decode("utf-8", "replace").rstrip("\r\n")
            if line.startswith("##FASTA"):
                break
            if not line or line.startswith("#"):
                continue
            fields = line.split("\t")
            if len(fields) != 9:
                raise StepError("%s line %d: expected 9 tab-separated columns of GFF3, found "
                                "%d" % (path, number, len(fields)))
            seqid, _, kind, left, right, _, strand, _, text = fields
            tags = attributes(text)
            if kind != "CDS":
                if "ID" in tags:
                    parents[tags["ID"]] = tags
                continue
            if not (left.isdigit() and right.isdigit()) or strand not in ("+", "-"):
                raise StepError("%s line %d: a CDS needs whole-number bounds and strand + or -"
                                % (path, number))
            if seqid not in records:
                raise StepError("%s line %d: the record %s is not in the genome's FASTA file"
                                % (path, number, seqid))
            left, right = int(left), int(right)
            key = tags.get("ID") or "line%d" % number
            if key in by_id:
                gene = by_id[key]
                gene.segments.append((left, right))
                gene.left, gene.right = min(gene.left, left), max(gene.right, right)
                continue
            parent = parents.get(tags.get("Parent", ""), {})
            names = [tags.get("gene"), parent.get("gene"), parent.get("Name"), tags.get("Name"),
                     tags.get("locus_tag"), parent.get("locus_tag"), tags.get("ID"), key]
            partial = tags.get("partial", "00")
            has_start = partial[0 if strand == "+" else -1] != "1"
            gene = Gene(names, seqid, left, right, strand, has_start)
            by_id[key] = gene
            genes.append(gene)
    return genes


def call_genes(plain, annotation, total):
    """Prodigal's genes of the genome, its GFF3 kept as the annotation."""
    command = ["prodigal", "-q", "-f", "gff", "-i", plain, "-o", annotation + ".part"]
    if total < PRODIGAL_SINGLE_MIN:
        command += ["-p", "meta"]
    try:
        run = subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    except OSError as problem:
        raise StepError("cannot run prodigal (Debian package prodigal): %s" % problem.strerror)
    if run.returncode != 0:
        raise StepError("prodigal on %s failed: %s" %
                        (plain, run.stderr.decode("utf-8", "replace").strip()))
    os.replace(annotation + ".part", annotation)


def protein(gene, record):
    """The gene's protein: translation table 11, the start codon read as M."""
    parts = [record[left - 1:right] for left, right in sorted(gene.segments)]
    dna = Seq("".join(parts))
    if gene.strand == "-":
        dna = dna.reverse_complement()
    dna = dna[:len(dna) - len(dna) % 3]
    text = str(dna.translate(table=11)).rstrip("*").replace("*", "X")
    return ("M" + text[1:]) if gene.has_start and text else text


def unique_names(genes):
    """One plain name per gene; a name two genes share gets -2, -3, ..."""
    seen = {}
    for gene in genes:
        name = UNSAFE.sub("_", gene.names[0]) or "gene"
        if not name[0].isalnum():
            name = "g" + name
        seen[name] = seen.get(name, 0) + 1
        gene.name = name if seen[name] == 1 else "%s-%d" % (name, seen[name])


def genes_step(name, fasta, gff, plain, table, proteins, annotation):
    unpack(fasta, plain)
    records = formats.read_sequences(plain)
    if not records:
        raise StepError("%s holds no FASTA record" % fasta)
    if gff == "-":
        call_genes(plain, annotation, sum(len(s) for s in records.values()))
        gff = annotation
    else:
        with open_compressed(gff) as data, open(annotation, "wb") as out:
            out.write(data.read())
    genes = read_gff(gff, records)
    if not genes:
        raise StepError("%s holds no CDS of %s" % (gff, fasta))
    unique_names(genes)
    with open(proteins + ".part", "w", encoding="utf-8") as faa:
        for gene in genes:
            faa.write(">%s\n%s\n" % (gene.name, protein(gene, records[gene.record])))
    formats.write_fields(table, [GENE_COLUMNS] + [
        [gene.name, gene.record, gene.left, gene.right, gene.strand, int(gene.has_start),
         ",".join(gene.names)] for gene in genes])
    os.replace(proteins + ".part", proteins)


def search(query, subject, work, threads):
    """Each query's hits in subject (DIAMOND blastp): [(query, subject, bitscore)].
    --sensitive finds 9 % more pairs between E. coli and Vibrio than the default
    mode, for 30 CPU seconds more over three genomes (docs/performance.md)."""
    out = os.path.join(work, "%s-%s.tsv" % (os.path.basename(query), os.path.basename(subject)))
    command = ["diamond", "blastp", "--sensitive", "--quiet", "-q", query, "-d", subject,
               "-o", out,
               "--threads", str(threads), "--evalue", "1e-5", "--max-target-seqs", "5",
               "--outfmt", "6", "qseqid", "sseqid", "bitscore"]
    with open(query, "rb") as proteins:
        limit = SEARCH_SECONDS + SEARCH_SECONDS_PER_PROTEIN * proteins.read().count(b">")
    for attempt in range(SEARCH_ATTEMPTS):
        try:
            run = subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                 timeout=limit)
            break
        except subprocess.TimeoutExpired:
            run = None
        except OSError as problem:
            raise StepError("cannot run diamond (Debian package diamond-aligner): %s" %
                            problem.strerror)
    if run is None:
        raise StepError("diamond on %s and %s did not end within %d s, %d times" %
                        (query, subject, limit, SEARCH_ATTEMPTS))
    if run.returncode != 0:
        raise StepError("diamond on %s and %s failed: %s" %
                        (query, subject, run.stderr.decode("utf-8", "replace").strip()))
    return [(q, s, float(score)) for q, s, score in formats.read_fields(out)]


def best_hits(hits):
    """{query: subject} of each query's best hit; a tie in score keeps the first."""
    best = {}
    for query, subject, score in hits:
        if query not in best or score > best[query][1]:
            best[query] = (subject, score)
    return {query: subject for query, (subject, _) in best.items()}


def reciprocal_best_hits(forward, backward):
    """The pairs (a, b) where b is a's best hit and a is b's."""
    return sorted((a, b) for a, b in forward.items() if backward.get(b) == a)


def orthologs_step(reference, proteins, out, work, threads):
    os.makedirs(work, exist_ok=True)
    pairs = reciprocal_best_hits(best_hits(search(reference, proteins, work, threads)),
                                 best_hits(search(proteins, reference, work, threads)))
    formats.write_fields(out, pairs)


def read_genes(path):
    genes = {}
    for name, record, left, right, strand, has_start, names in formats.read_table(path)[1]:
        gene = Gene(names.split(","), record, int(left), int(right), strand, has_start == "1")
        gene.name = name
        genes[name] = gene
    return genes


def window(gene, upstream, downstream, length):
    """(from, to) on the record, 1-based, of the gene's window, or None when the
    window does not fit within the record (or the gene has no start codon)."""
    if not gene.has_start:
        return None
    if gene.strand == "+":
        low, high = gene.start - upstream, gene.start + downstream - 1
    else:
        low, high = gene.start - downstream + 1, gene.start + upstream
    return (low, high) if low >= 1 and high <= length else None


def cut(record, bounds, strand):
    text = record[bounds[0] - 1:bounds[1]]
    return text if strand == "+" else str(Seq(text).reverse_complement())


def first_genes(path, genes):
    """The first gene, in the direction of transcription, of each operon of a
    table of operon and gene (reference gene names), tab-separated."""
    by_name = {}
    for gene in genes.values():
        for name in [gene.name] + gene.names:
            by_name.setdefault(name, gene)
    operons, unknown = {}, []
    for number, fields in formats.table_rows(path):
        if len(fields) != 2:
            raise StepError("%s line %d: expected operon and gene, separated by a tab" %
                            (path, number))
        if fields[1] not in by_name:
            unknown.append(fields[1])
            continue
        operons.setdefault(fields[0], []).append(by_name[fields[1]])
    if unknown:
        sys.stderr.write("genome_groups: warning: %d genes of %s are not among the reference's "
                         "genes (first: %s)\n" % (len(unknown), path, unknown[0]))
    if not operons:
        raise StepError("%s names no gene of the reference" % path)
    firsts = []
    for members in operons.values():
        plus = [gene for gene in members if gene.strand == "+"]
        minus = [gene for gene in members if gene.strand == "-"]
        if plus and minus:
            raise StepError("%s: the operon holds genes on both strands" % path)
        firsts.append(min(plus, key=lambda g: g.start) if plus else
                      max(minus, key=lambda g: g.start))
    return {gene.name for gene in firsts}


def mark_overlaps(rows):
    """Each row's overlaps: the other groups whose windows share bases with its
    window in the same genome and record."""
    for row in rows:
        row["overlaps"] = []
    places = {}
    for row in rows:
        places.setdefault((row["species"], row["record"]), []).append(row)
    for spans in places.values():
        spans.sort(key=lambda row: row["from"])
        open_rows = []
        for row in spans:
            open_rows = [other for other in open_rows if other["to"] >= row["from"]]
            for other in open_rows:
                if other["group"] != row["group"]:
                    other["overlaps"].append(row["group"])
                    row["overlaps"].append(other["group"])
            open_rows.append(row)


def windows_step(settings):
    genomes = settings["genomes"]
    reference = next(g for g in genomes if g["reference"])
    others = [g for g in genomes if not g["reference"]]
    genes = {g["name"]: read_genes(g["genes"]) for g in genomes}
    sequences = {g["name"]: formats.read_sequences(g["plain"]) for g in genomes}
    orthologs = {}
    for genome in others:
        orthologs[genome["name"]] = dict(formats.read_fields(genome["orthologs"]))
    chosen = genes[reference["name"]]
    if settings.get("operons"):
        keep = first_genes(settings["operons"], chosen)
        chosen = {name: gene for name, gene in chosen.items() if name in keep}
    up, down = settings["upstream"], settings["downstream"]
    rows, order = [], []
    for name, gene in chosen.items():
        members = [(reference["name"], gene)] + [
            (g["name"], genes[g["name"]][orthologs[g["name"]][name]])
            for g in others if name in orthologs[g["name"]]]
        group = []
        for species, member in members:
            record = sequences[species][member.record]
            bounds = window(member, up, down, len(record))
            if bounds is None and not group:
                break
            if bounds is not None:
                group.append({"group": name, "sequence": "%s_%s" % (species, member.name),
                              "species": species, "record": member.record,
                              "start": member.start, "strand": member.strand,
                              "from": bounds[0], "to": bounds[1],
                              "text": cut(record, bounds, member.strand)})
        if len(group) >= 2:
            rows += group
            order.append(name)
    mark_overlaps(rows)
    write_groups(settings, rows, order)


def write_groups(settings, rows, order):
    folder, down = settings["folder"], settings["downstream"]
    os.makedirs(folder, exist_ok=True)
    by_group = {}
    for row in rows:
        by_group.setdefault(row["group"], []).append(row)
    for name in order:
        with open(os.path.join(folder, name + ".fa"), "w", encoding="utf-8") as fasta:
            for row in by_group[name]:
                fasta.write(">%s %s:%d-%d(%s)\n%s\n" % (row["sequence"], row["record"],
                                                        row["from"], row["to"], row["strand"],
                                                        row["text"]))
    formats.write_fields(settings["table"], [GROUPS_TSV_HEADER] + [
        [row["group"], row["sequence"], row["species"], row["record"], row["start"],
         row["strand"], row["from"], row["to"], down,
         ",".join(sorted(set(row["overlaps"]))) or "-"] for row in rows])
    relative = os.path.relpath(folder, os.path.dirname(os.path.abspath(settings["list"])))
    formats.write_fields(settings["list"], [["group", "fasta", "root", "upstream_start"]] + [
        [name, os.path.join(relative, name + ".fa"), by_group[name][0]["sequence"], down]
        for name in sorted(order)])


def guarded(call):
    """Runs one step: 0, or 255 once standard error says why."""
    try:
        call()
    except (StepError, formats.FormatError) as problem:
        sys.stderr.write("genome_groups: %s\n" % problem)
        return 255
    except OSError as problem:
        sys.stderr.write("genome_groups: %s: %s\n" % (problem.filename, problem.strerror))
        return 255
    return 0


def main(arguments):
    if arguments[:1] == ["genes"] and len(arguments) == 8:
        return guarded(lambda: genes_step(*arguments[1:]))
    if arguments[:1] == ["orthologs"] and len(arguments) == 6:
        return guarded(lambda: orthologs_step(*arguments[1:]))
    if arguments[:1] == ["windows"] and len(arguments) == 2:
        return guarded(lambda: windows_step(json.loads(arguments[1])))
    sys.stderr.write(__doc__)
    return 2


def windows_job(job):
    """The windows step as the workflow's groups checkpoint runs it (its script directive):
    the settings are the job's params; standard error goes to its log, which is shown when
    the step fails."""
    sys.stderr.flush()
    saved = os.dup(2)
    try:
        with open(job.log[0], "w") as log:
            os.dup2(log.fileno(), 2)
            status = guarded(lambda: windows_step(job.params.settings))
            sys.stderr.flush()
    finally:
        os.dup2(saved, 2)
        os.close(saved)
    if status != 0:
        with open(job.log[0], encoding="utf-8", errors="replace") as log:
            sys.stderr.write(log.read())
        return 1
    return 0


if __name__ == "__main__":
    # Snakemake's script directive hands the job over as `snakemake`.
    if "snakemake" in globals():
        sys.exit(windows_job(globals()["snakemake"]))
    sys.exit(main(sys.argv[1:]))
