"""Runs one batch of ortholog groups, one after another, and writes the batch's table.

The workflow runs it as the script of its batch rule: the job's params give the settings and
the batch's groups, each (group, FASTA, root, start), its output the batch table and its log
the file that takes standard error. START, when not empty, is the group's own upstream_start.

For every group, in results/<group>/: the background models and their list
(background/), motifs.gff, motifs.mat, the control GFFs (controls/), the
report (report/), the tools' standard error (logs/), the commands run
(commands.txt) and status.tsv, one row that the merge step reads.

A group whose status.tsv carries the same stamp as now (a digest of its
FASTA bytes, root, seed, options and given models) and whose files, listed
in its files.txt, are all there is not computed again: Snakemake reruns a
whole batch when any of its inputs changed, and the stamp keeps that from
redoing the batch's other groups. status.tsv is written last, so a group cut
short leaves none and is computed again.

The real run, the controls and the report are those of corvantis-controls
(corvantis/controls.py). SIGTERM, SIGINT or SIGHUP stops the running program,
and the script ends by the same signal without writing the batch table. The
hidden temporaries that a program killed outright left in a group's folder
are removed before the group runs.

A group that fails is written down as "failed: <reason>" and the batch
goes on; this script ends with a nonzero status only when it cannot write
the batch table itself, so one bad FASTA file never stops the workflow.
"""
import hashlib
import json
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from corvantis import controls as corvantis_controls  # noqa: E402
from corvantis import formats  # noqa: E402
from corvantis import groups as corvantis_groups  # noqa: E402
from corvantis.formats import read_table  # noqa: E402

# The report's columns of the top motif, read by name; absent ones are NA.
TOP_COLUMNS = ["p_value", "z_score", "T", "p_gumbel", "ranked_by", "support", "runs", "consensus",
               "width", "ll", "sequences", "flag"]
COLUMNS = ["group", "status"] + TOP_COLUMNS + ["sites", "root", "seed"]
STAMP = "stamp"
# Everything a group writes, status.tsv last; cleared before the group is
# computed again.
OUTPUTS = ["background", "controls", "logs", "report", "motifs.gff", "motifs.gff.options",
           "motifs.mat", "commands.txt", corvantis_groups.FILE_LIST, "status.tsv"]


class GroupFailed(Exception):
    pass


class Group:
    def __init__(self, name, fasta, root, settings, results):
        self.name = name
        self.fasta = os.path.abspath(fasta)
        self.root = root
        self.settings = settings
        self.folder = os.path.join(results, name)
        self.seed = corvantis_groups.group_seed(settings["base_seed"], name)
        # Every command runs inside the group's folder, so the background
        # list's relative paths hold wherever results/ is moved.
        self.runner = corvantis_controls.Runner(settings["tools"], self.folder)

    @property
    def commands(self):
        return self.runner.commands

    def run(self, tool, args, log):
        try:
            self.runner.run(tool, args, log)
        except corvantis_controls.PipelineError as problem:
            raise GroupFailed(str(problem))

    def stamp(self, models):
        digest = hashlib.sha256()
        shared = {key: self.settings[key] for key in
                  ("width", "strands", "runs", "prior", "threshold", "background", "order",
                   "controls", "species_pattern", "report_controls", "orthologs",
                   "upstream")}
        # Stamps written before the start codon could be placed stay valid.
        if self.settings.get("upstream_start", 0):
            shared["upstream_start"] = self.settings["upstream_start"]
        # So do those of shuffled controls, the only kind there was.
        if int(self.settings["controls"]) and self.control_kind() != "shuffle":
            shared["control_kind"] = self.control_kind()
        digest.update(json.dumps([self.name, self.root, self.seed, shared], sort_keys=True)
                      .encode("utf-8"))
        digest.update(corvantis_groups.file_digest(self.fasta).encode("ascii"))
        for path in models:
            digest.update(corvantis_groups.file_digest(path).encode("ascii"))
        return digest.hexdigest()[:16]

    def control_kind(self):
        return self.settings.get("control_kind", "shuffle")

    def background(self, given):
        os.makedirs(os.path.join(self.folder, "background"), exist_ok=True)
        kind = self.settings["background"]
        order = self.settings["order"]
        if kind == "pooled":
            self.run("CorvantisBackground", ["-f", self.fasta, "-k", order, "-o",
                                             "background/pooled.bg", "-l",
                                             "background/background.list"],
                     "logs/background.log")
        elif kind == "per_sequence":
            self.run("CorvantisBackground", ["-f", self.fasta, "-k", order, "-d",
                                             "background/models", "-l",
                                             "background/background.list"],
                     "logs/background.log")
        else:
            with open(os.path.join(self.folder, "background", "background.list"), "w") as out:
                for identifier, model in given:
                    out.write("%s\t%s\n" % (identifier, model))
            self.commands.append("# background/background.list pairs each sequence with its "
                                 "species' model (species_pattern %s)" %
                                 self.settings["species_pattern"])

    def corvantis_options(self):
        s = self.settings
        return ["-f", self.fasta, "-b", "background/background.list", "-i", self.root, "-s",
                s["strands"], "-w", s["width"], "-r", s["runs"], "-p", s["prior"], "-t",
                s["threshold"], "--quiet", "-o", "motifs.gff", "-m", "motifs.mat"]

    def gene_start_options(self):
        start = int(self.settings.get("upstream_start", 0))
        return ["--start-codon", str(start)] if start > 0 else ["--upstream"]

    def compute(self, given):
        os.makedirs(os.path.join(self.folder, "logs"), exist_ok=True)
        self.background(given)
        try:
            real = corvantis_controls.real_run(self.runner, self.corvantis_options(), self.seed,
                                               "motifs.gff.options", "logs/corvantis.log")
            report = corvantis_controls.report_arguments(real, "report")
            if self.settings.get("orthologs"):
                report.append("--orthologs")
            if self.settings.get("upstream"):
                report.extend(self.gene_start_options())
            count = int(self.settings["controls"])
            if count > 0:
                # Copy i runs with seed S+i, as corvantis-controls does.
                # Models of a species were not fitted to this group's sequences:
                # the copies keep them. Models estimated from the group are
                # estimated again from each copy.
                controls = corvantis_controls.Controls(
                    self.runner, real, count, self.seed, "controls",
                    shuffle_log="logs/shuffle.log",
                    own_models=self.settings["background"] != "given",
                    kind=self.control_kind())
                controls.run()
                report += corvantis_controls.control_arguments(
                    controls, self.settings["report_control_fasta"])
            self.runner.run("CorvantisReport", report, "logs/report.log")
        except corvantis_controls.PipelineError as problem:
            raise GroupFailed(str(problem))
        # The copies and their models are as large as the input and are made
        # again from the seed.
        for part in ("shuffled", "background", "plain.fa"):
            corvantis_controls.clear(os.path.join(self.folder, "controls", part))
        return top_motif(os.path.join(self.folder, "report"))


def top_motif(report):
    """The rank-1 group of the report: support, p-value (when the report has it), sites."""
    header, rows = read_table(os.path.join(report, "summary.tsv"))
    if not rows:
        return {}
    first = dict(zip(header, rows[0]))
    top = {key: first.get(key, "NA") for key in TOP_COLUMNS}
    header, rows = read_table(os.path.join(report, "sites.tsv"))
    sites = []
    for row in rows:
        site = dict(zip(header, row))
        if site.get("rank") == first.get("rank"):
            sites.append("%s:%s-%s%s" % (site["sequence"], site["first"], site["last"],
                                         site["strand"]))
    top["sites"] = ",".join(sites)
    return top


def given_models(settings, identifiers, name):
    """(identifier, model path) per sequence, each sequence's species found by the pattern."""
    table = settings["background_models"]
    base = os.path.dirname(os.path.abspath(table))
    models = {species: os.path.join(base, path)
              for species, path in formats.species_models(table)}
    pattern = re.compile(settings["species_pattern"])
    pairs = []
    for identifier in identifiers:
        match = pattern.search(identifier)
        species = (match.group(1) if match and match.groups() else
                   match.group(0) if match else None)
        if species is None:
            raise GroupFailed("species_pattern %s does not match the sequence %s" %
                              (settings["species_pattern"], identifier))
        if species not in models:
            raise GroupFailed("no background model for the species %s (sequence %s) in %s" %
                              (species, identifier, table))
        pairs.append((identifier, models[species]))
    return pairs


def process(name, fasta, root, start, settings, results):
    if start:
        settings = dict(settings, upstream_start=int(start))
    group = Group(name, fasta, root, settings, results)
    row = {"group": name, "seed": group.seed, "root": root}
    os.makedirs(group.folder, exist_ok=True)
    corvantis_controls.sweep_temporaries(group.folder)
    status_file = os.path.join(group.folder, "status.tsv")
    try:
        identifiers = formats.read_identifiers(group.fasta)
        if not identifiers:
            raise GroupFailed("%s holds no FASTA record" % group.fasta)
        if not group.root:
            group.root = identifiers[0]
        row["root"] = group.root
        given = (given_models(settings, identifiers, name) if settings["background"] == "given"
                 else [])
        stamp = group.stamp(sorted({model for _, model in given}))
    except OSError as problem:
        stamp = None
        failure = "cannot read %s: %s" % (problem.filename or group.fasta,
                                           problem.strerror or problem)
    except (GroupFailed, formats.FormatError, re.error) as problem:
        stamp = None
        failure = str(problem)
    else:
        failure = None
        old = read_status(status_file)
        if (old and old.get(STAMP) == stamp and
                corvantis_groups.missing_file(group.folder) is None):
            return old
    # status.tsv goes first: a group cut short from here on has none.
    for output in OUTPUTS[::-1]:
        corvantis_controls.clear(os.path.join(group.folder, output))
    if failure is None:
        try:
            top = group.compute(given)
            row.update(top)
            # A report of no motif ran well but has nothing to rank.
            row["status"] = "ok" if top else "no motif"
        except (GroupFailed, OSError, EOFError) as problem:
            failure = str(problem)
    if failure is not None:
        row["status"] = "failed: " + failure
    with open(os.path.join(group.folder, "commands.txt"), "w") as out:
        out.write("# group %s, seed %d = first 8 hex digits of sha256(\"%s:%s\")\n" %
                  (name, group.seed, settings["base_seed"], name))
        out.writelines(command + "\n" for command in group.commands)
    corvantis_groups.write_file_list(group.folder)
    row[STAMP] = stamp or "none"
    write_status(status_file, row)
    return row


def read_status(path):
    try:
        header, rows = read_table(path)
    except OSError:
        return None
    return dict(zip(header, rows[0])) if rows and header == COLUMNS + [STAMP] else None


def write_rows(path, rows, columns):
    """A table of the rows, NA in every empty or missing cell."""
    formats.write_table(path, columns, rows, missing="NA")


def write_status(path, row):
    write_rows(path, [row], COLUMNS + [STAMP])


def run_batch(settings, batch_table, groups):
    """Runs the groups, each (name, FASTA, root, start), and writes the batch table."""
    results = settings["results"]
    rows = [process(name, fasta, root, start, settings, results)
            for name, fasta, root, start in groups]
    os.makedirs(os.path.dirname(batch_table) or ".", exist_ok=True)
    write_rows(batch_table, rows, COLUMNS)
    return 0


def interrupted_main(job):
    # Standard error goes to the job's log, for this process and every program it runs.
    with open(job.log[0], "w") as log:
        os.dup2(log.fileno(), 2)
    corvantis_controls.handle_signals()
    try:
        return run_batch(job.params.settings, job.output[0], job.params.groups)
    except corvantis_controls.Interrupted as stop:
        corvantis_controls.stop_all()
        sys.stderr.write("run_groups.py: %s; the group under way is computed again next "
                         "time\n" % stop)
        corvantis_controls.end_by_signal(stop.signum)


if __name__ == "__main__":
    # Snakemake's script directive hands the job over as `snakemake`.
    if "snakemake" not in globals():
        sys.stderr.write(__doc__)
        sys.exit(2)
    sys.exit(interrupted_main(globals()["snakemake"]))
