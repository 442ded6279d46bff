"""CorvantisCompare as the regulons step runs it."""
import subprocess

# The widest motif CorvantisCompare takes.
COMPARE_WIDTH = 64
# CorvantisCompare's header; its tables are read by column name.
COMPARE_HEADER = ("query\ttarget\toffset\torientation\toverlap\tscore\tp\tE\tq\tquery_name\t"
                  "target_name\n")


class StepFailed(Exception):
    pass


def run_compare(settings, queries, targets, out, options):
    command = [settings["compare"], "-q", queries, "-t", targets, "-o", out] + options
    result = subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    if result.returncode != 0:
        message = result.stderr.decode("utf-8", "replace").strip().splitlines()
        raise StepFailed("%s failed (status %d): %s" % (" ".join(command), result.returncode,
                                                        (message or [""])[-1]))
