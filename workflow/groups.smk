# The groups step, included by the Snakefile: with genomes= (a table or a
# list in the config), the ortholog groups are made from the genomes
# (scripts/genome_groups.py) and the workflow runs on them.
#
# Jobs: groups_genes reads each genome's genes from its GFF3, or calls them
# with Prodigal, and translates them; groups_orthologs finds the reciprocal
# best hits of the reference's proteins and one other genome's with DIAMOND;
# the checkpoint groups cuts the windows and writes, under results/_groups/,
# groups/<gene>.fa, groups.tsv and groups.list (the groups table the rest of
# the workflow reads). The groups are known only once the checkpoint ran, so
# whatever needs them asks groups_known(). A job that fails shows its log.

GROUP_STEP = os.path.join(os.path.normpath(str(config["results"])), "_groups")
GROUP_LIST = os.path.join(GROUP_STEP, "groups.list")
GENOME_FIELDS = ("name", "fasta", "gff", "reference")


def genome_table(path):
    """The genomes of a tab-separated table (name, FASTA, GFF3, reference; a
    first line "name<TAB>fasta..." is skipped), as the config's list holds
    them, paths taken from the table's folder."""
    base = os.path.dirname(os.path.abspath(path))
    genomes = []
    try:
        for number, fields in corvantis_groups.table_rows(path, "name"):
            if not 2 <= len(fields) <= 4:
                stop("%s line %d: expected name, FASTA, GFF3 (may be empty) and reference "
                     "(yes or no), separated by tabs" % (path, number))
            genome = dict(zip(GENOME_FIELDS, fields))
            for key in ("fasta", "gff"):
                if genome.get(key):
                    genome[key] = os.path.join(base, genome[key])
            genome["reference"] = genome.get("reference", "") or "no"
            genomes.append(genome)
    except (OSError, UnicodeDecodeError) as problem:
        stop("cannot read genomes=%s: %s" % (path, getattr(problem, "strerror", None) or
                                                 problem))
    return genomes


def genome_settings():
    """{name: genome} with absolute paths and a true-or-false reference, once
    the schema has passed the config."""
    genomes = {}
    for genome in config["genomes"]:
        name = str(genome["name"])
        if name in genomes:
            stop("genomes: the name %s is given twice" % name)
        genomes[name] = {"fasta": os.path.abspath(str(genome["fasta"])),
                         "gff": os.path.abspath(str(genome["gff"])) if genome.get("gff") else "",
                         "reference": str(genome.get("reference", "no")).lower() in
                         ("true", "1", "yes")}
    return genomes


if isinstance(config.get("genomes"), str) and config["genomes"]:
    config["genomes"] = genome_table(config["genomes"])
GENOMES = {}
if config.get("genomes"):
    # The list is checked against the schema before it is read.
    check_settings()
    GENOMES = genome_settings()
    REFERENCE = next(name for name, genome in GENOMES.items() if genome["reference"])
    config["groups"] = GROUP_LIST


def groups_known():
    """The groups: with genomes, those the checkpoint made (in the DAG this
    waits for it), read afresh."""
    if GENOMES:
        checkpoints.groups.get()
        GROUPS[:] = corvantis_groups.find_groups(GROUP_LIST)
        BATCHES.clear()
        BATCHES.update(corvantis_groups.batches(GROUPS, BATCH_SIZE))
    return GROUPS


def batch_tables(wildcards=None):
    groups_known()
    return expand(os.path.join(RESULTS, ".batches", "{batch}.tsv"), batch=sorted(BATCHES))


def genome_file(kind):
    return os.path.join(GROUP_STEP, "genes", "{genome}" + kind)


if GENOMES:

    wildcard_constraints:
        genome="|".join(re.escape(name) for name in GENOMES),

    rule groups_genes:
        input:
            lambda wildcards: [path for path in (GENOMES[wildcards.genome]["fasta"],
                                                 GENOMES[wildcards.genome]["gff"]) if path],
        output:
            plain=genome_file(".fa"),
            genes=genome_file(".genes.tsv"),
            proteins=genome_file(".faa"),
            annotation=genome_file(".gff"),
        log:
            genome_file(".log"),
        params:
            fasta=lambda wildcards: GENOMES[wildcards.genome]["fasta"],
            gff=lambda wildcards: GENOMES[wildcards.genome]["gff"] or "-",
        threads: 1
        resources:
            mem_mb=1000,
            runtime=30,
        shell:
            "{PYTHON:q} {SCRIPTS:q}/genome_groups.py genes {wildcards.genome:q} {params.fasta:q} "
            "{params.gff:q} {output.plain:q} {output.genes:q} {output.proteins:q} "
            "{output.annotation:q} 2> {log:q} || (cat {log:q} >&2; exit 1)"

    rule groups_orthologs:
        input:
            reference=genome_file(".faa").format(genome=REFERENCE),
            proteins=genome_file(".faa"),
        output:
            genome_file(".orthologs.tsv"),
        log:
            genome_file(".orthologs.log"),
        params:
            work=os.path.join(GROUP_STEP, "search"),
        threads: 2
        resources:
            mem_mb=2000,
            runtime=60,
        shell:
            "{PYTHON:q} {SCRIPTS:q}/genome_groups.py orthologs {input.reference:q} "
            "{input.proteins:q} {output:q} {params.work:q}/{wildcards.genome} {threads} "
            "2> {log:q} || (cat {log:q} >&2; exit 1)"

    checkpoint groups:
        input:
            genes=expand(genome_file(".genes.tsv"), genome=sorted(GENOMES)),
            orthologs=expand(genome_file(".orthologs.tsv"),
                             genome=sorted(set(GENOMES) - {REFERENCE})),
            operons=[os.path.abspath(str(config["operons"]))] if config.get("operons") else [],
        output:
            folder=directory(os.path.join(GROUP_STEP, "groups")),
            table=os.path.join(GROUP_STEP, "groups.tsv"),
            list=GROUP_LIST,
        log:
            os.path.join(GROUP_STEP, "groups.log"),
        params:
            settings=lambda wildcards, input, output: {
                "genomes": [{"name": name, "reference": name == REFERENCE,
                             "genes": genome_file(".genes.tsv").format(genome=name),
                             "plain": genome_file(".fa").format(genome=name),
                             "orthologs": genome_file(".orthologs.tsv").format(genome=name)}
                            for name in [REFERENCE] + sorted(set(GENOMES) - {REFERENCE})],
                "operons": input.operons[0] if input.operons else "",
                "upstream": int(config["window_upstream"]),
                "downstream": int(config["window_downstream"]),
                "folder": output.folder, "table": output.table, "list": output.list},
        threads: 1
        resources:
            mem_mb=2000,
            runtime=30,
        script:
            "scripts/genome_groups.py"
