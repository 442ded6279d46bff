"""The parts of the workflow that the Snakefile and the batch runner share:
finding the groups, batching them, each group's seed and its stamp.

Imported by workflow/Snakefile and workflow/scripts/run_groups.py; it needs
nothing but the standard library.
"""
import hashlib
import os
import re

from corvantis.formats import table_rows

# Group names become folder names and HTML links, so they stay plain.
GROUP_NAME = re.compile(r"[A-Za-z0-9][A-Za-z0-9._-]*")
# The workflow's own files in the results folder, which no group's folder may
# take, nor their temporaries (<name>.part).
RESULT_FILES = ("summary.tsv", "index.html", "choices.tsv", "regulons.tsv", "regulons.html")
FASTA_SUFFIXES = (".fa.gz", ".fa")
# In a group's folder: every file the group wrote, one path a line, written
# just before its status.tsv.
FILE_LIST = "files.txt"


class GroupError(Exception):
    """A problem with the list of groups; stops the workflow before it starts."""


def group_seed(base_seed, group):
    """The seed of one group: the first 8 hex digits of sha256("<base>:<group>").

    A whole number from 0 to 4294967295 that does not depend on which other
    groups are in the run, on their order or on the batch size, so a group
    gives the same results alone or among thousands.
    """
    digest = hashlib.sha256(("%s:%s" % (base_seed, group)).encode("utf-8")).hexdigest()
    return int(digest[:8], 16)


def _check_name(name, where):
    if not GROUP_NAME.fullmatch(name):
        raise GroupError("%s: the group name '%s' should hold only letters, digits, '.', '-' "
                         "and '_', and start with a letter or digit" % (where, name))
    if name in RESULT_FILES or (name.endswith(".part") and
                                name[:-len(".part")] in RESULT_FILES):
        raise GroupError("%s: the group name '%s' is taken by the workflow's own results "
                         "(%s)" % (where, name, ", ".join(RESULT_FILES)))


def groups_from_folder(folder):
    """(name, fasta, root, start) for every <name>.fa and <name>.fa.gz; root "" means the
    first record, start "" the setting upstream_start."""
    groups = {}
    for entry in sorted(os.listdir(folder)):
        for suffix in FASTA_SUFFIXES:
            if entry.endswith(suffix) and len(entry) > len(suffix):
                name = entry[:-len(suffix)]
                _check_name(name, os.path.join(folder, entry))
                if name in groups:
                    raise GroupError("%s: the group %s has both a .fa and a .fa.gz file" %
                                     (folder, name))
                groups[name] = (name, os.path.abspath(os.path.join(folder, entry)), "", "")
                break
    return [groups[name] for name in sorted(groups)]


def groups_from_table(table):
    """Reads a table of group, FASTA path, (optional) root and (optional) upstream
    start, tab-separated: the bases from each start codon's first base to its
    sequence's 3' end in that group, in place of the setting upstream_start.

    Lines starting with '#' and empty lines are skipped, as is a first line
    reading "group<TAB>fasta...". Relative paths are taken from the table's folder.
    """
    base = os.path.dirname(os.path.abspath(table))
    groups = {}
    for number, fields in table_rows(table, "group"):
        where = "%s line %d" % (table, number)
        if len(fields) not in (2, 3, 4) or not fields[1]:
            raise GroupError("%s: expected group, FASTA path and optionally the root and "
                             "the upstream start, separated by tabs" % where)
        name = fields[0]
        _check_name(name, where)
        if name in groups:
            raise GroupError("%s: the group %s is listed twice" % (where, name))
        root = fields[2] if len(fields) >= 3 else ""
        start = fields[3] if len(fields) == 4 else ""
        if start and not (start.isascii() and start.isdigit()):
            raise GroupError("%s: the upstream start should be a whole number from 0, not "
                             "'%s'" % (where, start))
        groups[name] = (name, os.path.join(base, fields[1]), root, start)
    return [groups[name] for name in sorted(groups)]


def misplaced_groups(source):
    """A warning when the folder looks like a data set's top rather than its
    folder of groups: a sequences.fa (taken as one group) beside a groups/
    folder of FASTA files. None otherwise."""
    inner = os.path.join(source, "groups")
    if not (os.path.isfile(os.path.join(source, "sequences.fa")) and os.path.isdir(inner)):
        return None
    return ("groups=%s holds sequences.fa and a folder groups/; the groups are probably in "
            "%s (give groups=%s)" % (source, inner, inner))


def find_groups(source):
    if os.path.isdir(source):
        return groups_from_folder(source)
    if os.path.isfile(source):
        return groups_from_table(source)
    raise GroupError("groups=%s is neither a folder of FASTA files nor a table" % source)


def batches(groups, size):
    """Consecutive runs of `size` groups in name order, named b00000, b00001, ...

    Batches only decide how many groups one job runs; which groups are
    recomputed is decided per group by its stamp (run_groups.py), so a
    group that moves to another batch is not computed again.
    """
    size = max(1, int(size))
    chunks = [groups[i:i + size] for i in range(0, len(groups), size)]
    return {"b%05d" % i: chunk for i, chunk in enumerate(chunks)}


def file_digest(path):
    digest = hashlib.sha256()
    with open(path, "rb") as data:
        for block in iter(lambda: data.read(1 << 20), b""):
            digest.update(block)
    return digest.hexdigest()


def write_file_list(folder):
    """Lists the group's results: every file under its folder but the list,
    status.tsv, the logs and the controls (which only made the report)."""
    paths = []
    for root, folders, files in os.walk(folder):
        if root == folder:
            folders[:] = [name for name in folders if name not in ("logs", "controls")]
        folders.sort()
        for name in sorted(files):
            path = os.path.relpath(os.path.join(root, name), folder)
            if path not in (FILE_LIST, "status.tsv"):
                paths.append(path)
    temporary = os.path.join(folder, FILE_LIST + ".part")
    with open(temporary, "w", encoding="utf-8", errors="surrogateescape") as out:
        out.writelines(path + "\n" for path in paths)
    os.replace(temporary, os.path.join(folder, FILE_LIST))


def missing_file(folder):
    """The first file of a finished group that is gone (status.tsv, its file
    list or a listed file), or None when all are there."""
    for name in ("status.tsv", FILE_LIST):
        if not os.path.isfile(os.path.join(folder, name)):
            return os.path.join(folder, name)
    with open(os.path.join(folder, FILE_LIST), encoding="utf-8",
              errors="surrogateescape") as listing:
        for line in listing:
            path = os.path.join(folder, line.rstrip("\n"))
            if not os.path.exists(path):
                return path
    return None
