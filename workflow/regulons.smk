# The regulons step, included by the Snakefile (scripts/regulons.py tells
# what each part does). On by default; regulons=false leaves it out.
#
# Jobs: regulon_motifs gathers each group's top `regulon_top` motifs once all
# batches are done; regulon_compare compares one chunk of
# `regulon_chunk` groups' motifs against all of them with CorvantisCompare,
# so on a cluster the all-against-all comparison runs as parallel jobs;
# regulons joins the chunks, clusters, chooses and writes the pages.
#
# A part that fails (CorvantisCompare refusing a motif, a fault on odd data)
# stops neither the merge nor the page of finished groups: each part runs
# (scripts/regulons.py, the rules' script) under scripts/regulon_guard.py's
# guard, which writes the reason down and lets the job succeed, and the last part then keeps each group's rank 1 as its
# choice. The merge names the failure on the index, and the run ends with an
# error. The next run (not a dry one) drops the step's files after such a
# failure, so Snakemake runs the whole step again; the groups stay as they are.


def find_tool(name):
    """A program from where the other programs were found, else the PATH."""
    folder = os.path.dirname(TOOLS["Corvantis"])
    path = os.path.join(folder, name)
    if not os.access(path, os.X_OK):
        path = shutil.which(name)
    if path is None:
        stop("the regulons step needs %s, which is neither beside %s nor on the "
             "PATH; build it, or give regulons=false" % (name, TOOLS["Corvantis"]))
    return os.path.abspath(path)


REGULONS = switch("regulons", True)
REGULON_FOLDER = os.path.join(RESULTS, ".regulons")
REGULON_OUTPUTS = []
REGULON_CHOICES = []
REGULON_MERGE_OPTION = ""
REGULON_MERGE_INPUT = []
REGULON_OUTCOME = os.path.join(REGULON_FOLDER, "outcome.txt")
REGULON_FAILED = os.path.join(REGULON_FOLDER, "failed.txt")


def regulons_failure():
    """The reasons the regulons step failed in this run, one a line; empty when it did not."""
    if not REGULONS:
        return ""
    try:
        with open(REGULON_OUTCOME, encoding="utf-8") as text:
            return text.read().strip()
    except OSError:
        return ""


def forget_failed_regulons(dry):
    """After a failed step, its files are dropped so that Snakemake runs it again."""
    if not (regulons_failure() or os.path.exists(REGULON_FAILED)):
        return
    sys.stderr.write("Corvantis workflow: the regulons step failed last time; it runs again%s\n"
                     % (" in a run without -n" if dry else ""))
    if not dry:
        shutil.rmtree(REGULON_FOLDER)


if REGULONS:
    REGULON_CHUNK = int(config["regulon_chunk"])
    REGULON_SETTINGS = {"results": os.path.abspath(RESULTS), "top": int(config["regulon_top"]),
         "evalue": float(config["regulon_evalue"]),
         "choice_evalue": float(config["regulon_choice_evalue"]),
         "neighbours": int(config["regulon_neighbours"]),
         "margin_base": float(config["regulon_margin_base"]),
         "width": int(config["regulon_width"]),
         "expansion": float(config["regulon_expansion"]),
         "copy_support": switch("regulon_copy_support", True),
         "choice_rule": config.get("regulon_choice", "support"),
         "position_weight": float(config["regulon_position_weight"]),
         "position_center": float(config.get("regulon_position_center", 0.0)),
         "position_spread": float(config["regulon_position_spread"]),
         "upstream": UPSTREAM, "upstream_start": UPSTREAM_START,
         "groups": os.path.abspath(str(config["groups"])),
         "seed": config["base_seed"],
         "compare": find_tool("CorvantisCompare"),
         "logo": find_tool("CorvantisLogo")}
    REGULON_CHOICES = [os.path.join(RESULTS, "choices.tsv")]
    # The pages' folder too, so that one deleted is made again.
    REGULON_OUTPUTS = REGULON_CHOICES + [os.path.join(RESULTS, "regulons.tsv"),
                                         os.path.join(RESULTS, "regulons.html"),
                                         os.path.join(RESULTS, "_regulons")]
    REGULON_MERGE_INPUT = REGULON_CHOICES + [REGULON_OUTCOME]
    REGULON_MERGE_OPTION = "--choices %s --outcome %s" % (shlex.quote(REGULON_CHOICES[0]),
                                                          shlex.quote(REGULON_OUTCOME))
    if workflow.mode == Mode.default:
        forget_failed_regulons(dry_run())

    def regulon_chunks():
        """The compare jobs' number, once the groups are known."""
        return max(1, -(-len(groups_known()) // REGULON_CHUNK))

    def regulon_settings(wildcards):
        return dict(REGULON_SETTINGS, chunks=regulon_chunks())

    wildcard_constraints:
        chunk="c[0-9]+",

    localrules:
        regulon_motifs,
        regulons,

    rule regulon_motifs:
        input:
            batch_tables,
        output:
            motifs=os.path.join(REGULON_FOLDER, "motifs.tsv"),
            meme=os.path.join(REGULON_FOLDER, "motifs.meme"),
            compared=os.path.join(REGULON_FOLDER, "compared.meme"),
            sites=os.path.join(REGULON_FOLDER, "sites.tsv"),
            groups=os.path.join(REGULON_FOLDER, "groups.tsv"),
        log:
            os.path.join(REGULON_FOLDER, "collect.log"),
        params:
            part="collect",
            settings=regulon_settings,
            failed=REGULON_FAILED,
        threads: 1
        resources:
            mem_mb=1000,
            runtime=10,
        script:
            "scripts/regulons.py"

    rule regulon_compare:
        input:
            rules.regulon_motifs.output.motifs,
            rules.regulon_motifs.output.compared,
            rules.regulon_motifs.output.groups,
        output:
            os.path.join(REGULON_FOLDER, "compare", "{chunk}.tsv"),
        log:
            os.path.join(REGULON_FOLDER, "compare", "{chunk}.log"),
        params:
            part="compare",
            settings=regulon_settings,
            failed=REGULON_FAILED,
        # Snakemake lowers this to the cores it was given.
        threads: 4
        resources:
            mem_mb=int(config["mem_mb"]),
            runtime=60,
        script:
            "scripts/regulons.py"

    rule regulons:
        input:
            compared=lambda wildcards: expand(
                os.path.join(REGULON_FOLDER, "compare", "c{number}.tsv"),
                number=range(regulon_chunks())),
            motifs=rules.regulon_motifs.output,
            tables=batch_tables,
        output:
            choices=REGULON_CHOICES[0],
            table=os.path.join(RESULTS, "regulons.tsv"),
            page=os.path.join(RESULTS, "regulons.html"),
            pages=directory(os.path.join(RESULTS, "_regulons")),
            outcome=REGULON_OUTCOME,
        log:
            os.path.join(REGULON_FOLDER, "finish.log"),
        params:
            part="finish",
            settings=regulon_settings,
            failed=REGULON_FAILED,
        threads: 1
        resources:
            mem_mb=int(config["mem_mb"]),
            runtime=30,
        script:
            "scripts/regulons.py"
