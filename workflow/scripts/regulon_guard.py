"""Keeps a failure of the regulons step from costing the groups' summary and index.

    regulon_guard.py run FAILED LOG PART OUTPUT [OUTPUT ...] -- COMMAND ...
    regulon_guard.py outcome FAILED OUTCOME CHOICES REGULONS PAGE BATCH_TABLE [...]

run runs one part of the step with its standard error in LOG (the workflow's jobs run
their part in their own process, guarded). When it fails,
or an earlier part failed (FAILED exists), it appends the reason to FAILED,
makes each OUTPUT that is missing (empty, or a folder when it ends in /),
and still succeeds, so Snakemake goes on to the merge.

outcome ends the step: after a failure it writes every group's rank 1 as
its choice, with a status that says why, an empty regulons table and a page
that names the failure, and moves the reasons from FAILED into OUTCOME.
OUTCOME is empty when the step succeeded; the merge and the end of the run
read it.
"""
import html
import os
import signal
import subprocess
import sys
import traceback

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from corvantis.formats import read_table, write_table, write_text  # noqa: E402
from regulons import CHOICE_COLUMNS, REGULON_COLUMNS  # noqa: E402

KEPT = "regulons step failed: rank 1 kept"
# A part stopped by these was interrupted, not faulty: the job fails as Snakemake expects.
INTERRUPTIONS = (signal.SIGINT, signal.SIGTERM, signal.SIGHUP)


def last_line(path):
    try:
        with open(path, encoding="utf-8", errors="replace") as log:
            lines = [line.strip() for line in log if line.strip()]
    except OSError:
        return ""
    return lines[-1] if lines else ""


def placeholders(outputs):
    for output in outputs:
        if output.endswith("/"):
            os.makedirs(output, exist_ok=True)
        elif not os.path.exists(output):
            open(output, "a").close()


def run(failed, log, part, outputs, command):
    if os.path.exists(failed):
        placeholders(outputs)
        return 0
    with open(log, "w") as errors:
        status = subprocess.call(command, stderr=errors)
    if -status in INTERRUPTIONS:
        return 1
    if status != 0:
        failure(failed, log, part, status, outputs)
    return 0


def guarded(failed, log, part, outputs, call):
    """As run, with the part a call in this process that returns its status: its standard
    error, and that of every program it runs, goes to LOG; a Python fault fails it with the
    account Python would give."""
    if os.path.exists(failed):
        placeholders(outputs)
        return 0
    sys.stderr.flush()
    saved = os.dup(2)
    try:
        with open(log, "w") as errors:
            os.dup2(errors.fileno(), 2)
            try:
                status = call()
            except Exception:
                traceback.print_exc()
                status = 1
            sys.stderr.flush()
    finally:
        os.dup2(saved, 2)
        os.close(saved)
    if status != 0:
        failure(failed, log, part, status, outputs)
    return 0


def failure(failed, log, part, status, outputs):
    """Records why the part failed in FAILED and makes its missing outputs."""
    why = last_line(log)
    with open(failed, "a", encoding="utf-8") as record:
        record.write("%s ended with status %d%s; its log is %s\n" %
                     (part, status, ": " + why if why else "", log))
    placeholders(outputs)


def kept_choice(row):
    """A group's row of choices.tsv when no regulon evidence could be weighed."""
    status = row.get("status", "")
    unweighed = {"group": row["group"], "rank": "NA", "regulon": ".", "support": "NA",
                 "consensus": "NA", "shared_dna": ".", "expansion_p": ".", "chosen_by": ".",
                 "position": "."}
    if status.startswith("failed"):
        return dict(unweighed, status="left out, " + status)
    if status == "ok" and row.get("consensus", "NA") != "NA":
        return dict(unweighed, rank="1", consensus=row["consensus"], status="ok; " + KEPT,
                    chosen_by="rank 1")
    return dict(unweighed, status="%s; regulons step failed" % status)


def failure_page(reasons):
    items = "".join("<li>%s</li>\n" % html.escape(reason) for reason in reasons)
    return ("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
            "<title>Corvantis: the regulons step failed</title>\n</head>\n<body>\n"
            "<h1>Corvantis: the regulons step failed</h1>\n<ul>\n%s</ul>\n"
            "<p><a href=\"choices.tsv\">choices.tsv</a> keeps each group's rank 1; "
            "<a href=\"index.html\">index.html</a> lists every group.</p>\n"
            "</body>\n</html>\n" % items)


def outcome(failed, out, choices, regulons, page, tables):
    if not os.path.exists(failed):
        open(out, "w").close()
        return 0
    with open(failed, encoding="utf-8") as record:
        reasons = [line.rstrip("\n") for line in record if line.strip()]
    rows = []
    for table in tables:
        header, lines = read_table(table)
        rows.extend(dict(zip(header, line)) for line in lines)
    write_table(choices, CHOICE_COLUMNS,
                [kept_choice(row) for row in sorted(rows, key=lambda r: r["group"])])
    write_table(regulons, REGULON_COLUMNS, [])
    write_text(page, failure_page(reasons))
    write_text(out, "".join(reason + "\n" for reason in reasons))
    os.remove(failed)
    return 0


def main(argv):
    if len(argv) > 5 and argv[1] == "run" and "--" in argv:
        split = argv.index("--")
        return run(argv[2], argv[3], argv[4], argv[5:split], argv[split + 1:])
    if len(argv) > 7 and argv[1] == "outcome":
        return outcome(argv[2], argv[3], argv[4], argv[5], argv[6], argv[7:])
    sys.stderr.write(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
