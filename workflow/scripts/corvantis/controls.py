"""The controls pipeline: how high does Corvantis score on sequence with no motif?

One pipeline, used by scripts/corvantis-controls and by the workflow
(run_groups.py):

  1. the real run: Corvantis with the user's options, a seed and --settings,
     which writes the run's effective settings once its GFF and matrix files
     are complete;
  2. CorvantisShuffle: N shuffled copies of the real run's sequences; for
     ortholog groups (kind "columns"), mafft aligns them first and the
     copies shuffle the alignment's columns, keeping the conservation;
  3. for every copy, background models estimated from that copy, paired with
     the sequences as the real run's list pairs them and of the same order,
     then Corvantis on the copy with the real run's settings and seed S + i;
  4. CorvantisReport on the real run with every control's GFF and FASTA.

It never reads Corvantis's own options: everything it needs (the FASTA file,
the list, the root, the output files, width, strand, runs, prior, threshold)
comes from the settings file the real run wrote. A run counts only when that
file exists, since Corvantis writes it last, and only when its settings are
the ones asked for. SIGTERM and SIGINT stop every running program before this
process ends by the same signal.

Needs nothing but the standard library and the formats module.
"""
import concurrent.futures
import contextlib
import fcntl
import gzip
import os
import re
import shlex
import shutil
import signal
import socket
import subprocess
import sys
import time

from corvantis import formats

PROGRAMS = ("Corvantis", "CorvantisShuffle", "CorvantisBackground", "CorvantisReport")
# What a control shuffles: each sequence's own words, or the columns of the
# group's alignment, which keeps the conservation between orthologs that a
# shuffle of each sequence destroys.
KINDS = ("shuffle", "columns")
ALIGNER = "mafft"
ALIGNER_OPTIONS = ["--quiet", "--auto"]
SETTINGS_KEYS = formats.SETTINGS_KEYS
# What every control run shares with the real run.
SHARED_SETTINGS = ("width", "strand", "runs", "prior", "threshold")


class PipelineError(Exception):
    """A step failed; the message says which and why, without a prefix."""


@contextlib.contextmanager
def reading():
    """A file that cannot be read fails the step."""
    try:
        yield
    except formats.FormatError as problem:
        raise PipelineError(str(problem)) from None


class Interrupted(Exception):
    """SIGTERM or SIGINT arrived; every child has been told to stop."""

    def __init__(self, signum):
        super().__init__("stopped by %s" % signal.Signals(signum).name)
        self.signum = signum


def quoted(words):
    return " ".join(shlex.quote(str(word)) for word in words)


# Every program running, and the signal that asked us to stop, for the whole
# process: the handler reaches them from whatever the main thread is doing.
_children = set()
_stop_signal = []


# A handler that raised could unwind between the start of a child and its
# registration; this one only marks the stop and passes it on, and every
# wait checks the mark afterwards. The children get SIGTERM whatever came:
# one started in the background by a shell ignores SIGINT.
def _on_signal(signum, frame):
    if not _stop_signal:
        _stop_signal.append(signum)
    for child in list(_children):
        _stop(child, signal.SIGTERM)


def handle_signals():
    """From now on SIGTERM, SIGINT and SIGHUP stop every child; call from the
    main thread. A SIGHUP ignored at the start (nohup) stays ignored."""
    for signum in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        if signum != signal.SIGHUP or signal.getsignal(signum) != signal.SIG_IGN:
            signal.signal(signum, _on_signal)


def signal_descendants(pid, signum):
    """Sends signum to every process descended from pid, as /proc shows them."""
    parents = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open("/proc/%s/stat" % entry, "rb") as stat:
                    # The name, in parentheses, may hold blanks; the parent follows the state.
                    fields = stat.read().rsplit(b")", 1)[1].split()
            except (OSError, IndexError):
                continue
            parents.setdefault(int(fields[1]), []).append(int(entry))
    waiting = list(parents.get(pid, []))
    while waiting:
        child = waiting.pop()
        waiting.extend(parents.get(child, []))
        try:
            os.kill(child, signum)
        except OSError:
            pass


def check():
    """Raises Interrupted once a signal has arrived."""
    if _stop_signal:
        raise Interrupted(_stop_signal[0])


def stop_all(grace=10.0):
    """Waits for the children told to stop, killing those that outlive the grace time."""
    end = time.monotonic() + grace
    for child in list(_children):
        try:
            child.wait(max(0.0, end - time.monotonic()))
        except subprocess.TimeoutExpired:
            child.kill()
            child.wait()


class Runner:
    """Runs the programs inside one folder and records each command.

    tools maps each program name to the path to run. With dry_run the
    commands are printed on standard output instead of run.
    """

    def __init__(self, tools, folder=".", dry_run=False):
        self.tools = tools
        self.folder = folder
        self.dry_run = dry_run
        self.commands = []

    def path(self, name):
        """A path as the programs see it, from this process's folder."""
        return name if os.path.isabs(name) else os.path.join(self.folder, name)

    def check(self):
        check()

    def run(self, tool, args, log=None, output=None):
        """Runs one program; its standard error goes to the file log (relative
        to the folder), or to ours, and its standard output to the file output
        when given. Raises PipelineError when it fails."""
        check()
        command = [self.tools[tool]] + [str(word) for word in args]
        shown = quoted(command) + (" > " + output if output else "")
        self.commands.append(shown + (" 2> " + log if log else ""))
        if self.dry_run:
            print(shown, flush=True)
            return
        err = open(self.path(log), "wb") if log else None
        out = open(self.path(output), "wb") if output else None
        try:
            child = subprocess.Popen(command, cwd=self.folder, stdout=out or (
                subprocess.DEVNULL if log else None), stderr=err)
        except OSError as problem:
            raise PipelineError("cannot run %s: %s" % (command[0], problem.strerror or problem))
        finally:
            for stream in (err, out):
                if stream is not None:
                    stream.close()
        _children.add(child)
        if _stop_signal:
            _stop(child, signal.SIGTERM)
        try:
            status = child.wait()
        finally:
            _children.discard(child)
        check()
        if status != 0:
            raise PipelineError(reason(tool, status, self.path(log) if log else None))


def _stop(child, signum):
    try:
        child.send_signal(signum)
    except OSError:
        pass


def reason(tool, status, log):
    """The tool's last error line, else its last line, else its exit status."""
    lines = []
    if log:
        try:
            with open(log, encoding="utf-8", errors="replace") as text:
                lines = [line.strip() for line in text if line.strip()]
        except OSError:
            pass
    errors = [line for line in lines if line.startswith("--Error--")]
    what = ("killed by %s" % signal.Signals(-status).name if status < 0 and
            -status in signal.valid_signals() else "status %d" % status)
    message = (errors or lines or [""])[-1].replace("--Error--", "").strip()
    return "%s (%s)%s" % (tool, what, ": " + message[:300] if message else "")


def end_by_signal(signum):
    """Ends this process by the signal it got, as a shell expects of an interrupted program."""
    sys.stdout.flush()
    sys.stderr.flush()
    signal.signal(signum, signal.SIG_DFL)
    os.kill(os.getpid(), signum)
    os._exit(128 + signum)


class FolderLock:
    """An exclusive lock on a folder for as long as this process lives.

    flock(2) on FOLDER/.lock: the system drops it when the process ends in
    any way, so a killed run leaves no lock behind. The file names the holder
    for the message a second run gets.
    """

    NAME = ".lock"

    def __init__(self, folder):
        self.path = os.path.join(folder, self.NAME)
        self._file = None

    def acquire(self):
        """True when taken; False when another process holds it (see holder())."""
        os.makedirs(os.path.dirname(self.path) or ".", exist_ok=True)
        lock = open(self.path, "a+")
        try:
            fcntl.flock(lock, fcntl.LOCK_EX | fcntl.LOCK_NB)
        except BlockingIOError:
            lock.close()
            return False
        lock.seek(0)
        lock.truncate()
        lock.write("process %d on %s since %s\n" %
                   (os.getpid(), socket.gethostname(), time.strftime("%Y-%m-%d %H:%M:%S")))
        lock.flush()
        self._file = lock
        return True

    def holder(self):
        try:
            with open(self.path, encoding="utf-8", errors="replace") as text:
                return text.readline().strip() or "another process"
        except OSError:
            return "another process"


# -- settings files --------------------------------------------------------

def read_settings(path):
    """The settings of a complete run (formats.read_settings); None when the run did not
    complete."""
    with reading():
        return formats.read_settings(path)


def differences(settings, expected):
    """'key a, not b' for every setting that differs from the expected one."""
    return ["%s %s, not %s" % (key, settings.get(key), value)
            for key, value in expected.items() if settings.get(key) != str(value)]


def real_run(runner, options, seed, settings_file, log=None):
    """Corvantis with the user's options, then the seed and the settings file;
    returns the settings it wrote. The seed comes last because Corvantis takes
    the last --seed it is given."""
    path = runner.path(settings_file)
    if not runner.dry_run and os.path.lexists(path):
        os.remove(path)
    runner.run("Corvantis", list(options) + ["--seed", seed, "--settings", settings_file], log)
    if runner.dry_run:
        return None
    settings = read_settings(path)
    if settings is None:
        raise PipelineError("Corvantis ended without writing its settings file %s, which a "
                            "complete run writes last (a build without --settings?)" % path)
    if settings["gff"] == "-":
        raise PipelineError("the Corvantis options give no GFF file (-o) for the real run")
    return settings


# -- background models of the copies ---------------------------------------

def read_list(path):
    """(identifier, model path) as Corvantis pairs them (formats.read_list)."""
    with reading():
        return formats.read_list(path)


class ModelPlan:
    """How each copy gets its models, mirroring the real run's list: every
    model file of the list is estimated again from the copy's sequences that
    it serves, with the file's order. So one model for all sequences stays one
    (pooled), one model per sequence stays one per sequence, and models shared
    by some sequences (a species' model) are estimated from those together.
    """

    def __init__(self, runner, settings):
        if settings["list"] == "-":
            raise PipelineError("the real run used no background list (-b)")
        served = {}
        self.pairs = read_list(runner.path(settings["list"]))
        if not self.pairs:
            raise PipelineError("the background list %s pairs no sequence with a model" %
                                runner.path(settings["list"]))
        for identifier, model in self.pairs:
            served.setdefault(model, []).append(identifier)
        with reading():
            self.shares = [(formats.model_order(runner.path(model)), identifiers)
                           for model, identifiers in served.items()]
        orders = {order for order, _ in self.shares}
        if len(self.shares) == 1:
            self.kind = "pooled"
        elif all(len(ids) == 1 for _, ids in self.shares) and len(orders) == 1:
            self.kind = "per_sequence"
        else:
            self.kind = "shared"

    def estimate(self, runner, copy_fasta, prefix, log):
        """Writes the copy's models and prefix.list, its background list."""
        listing = prefix + ".list"
        if self.kind == "pooled":
            runner.run("CorvantisBackground", ["-f", copy_fasta, "-k", self.shares[0][0], "-o",
                                               prefix + ".bg", "-l", listing], log)
        elif self.kind == "per_sequence":
            runner.run("CorvantisBackground", ["-f", copy_fasta, "-k", self.shares[0][0], "-d",
                                               prefix, "-l", listing], log)
        else:
            self._estimate_shares(runner, copy_fasta, prefix, log)
        return listing

    def _estimate_shares(self, runner, copy_fasta, prefix, log):
        with reading():
            records = {}
            for record in formats.fasta_records(runner.path(copy_fasta), letters=False,
                                                text=True):
                records.setdefault(record.identifier, record.text)
        os.makedirs(runner.path(prefix), exist_ok=True)
        model_of = {}
        for number, (order, identifiers) in enumerate(self.shares, 1):
            part = os.path.join(prefix, "share_%d.fa" % number)
            model = os.path.join(prefix, "share_%d.bg" % number)
            with open(runner.path(part), "wb") as out:
                for identifier in identifiers:
                    if identifier not in records:
                        raise PipelineError("the copy %s holds no sequence %s" %
                                            (copy_fasta, identifier))
                    out.write(records[identifier])
            runner.run("CorvantisBackground", ["-f", part, "-k", order, "-o", model],
                       log.replace(".log", "_%d.log" % number))
            for identifier in identifiers:
                model_of[identifier] = model
        with open(runner.path(prefix + ".list"), "w", encoding="utf-8",
                  errors="surrogateescape") as out:
            for identifier, _ in self.pairs:
                out.write("%s\t%s\n" % (identifier, model_of[identifier]))


# -- the controls -----------------------------------------------------------

class Controls:
    """N controls of one real run, in folder (relative to the runner's):
    shuffled/shuffle_i.fa, background/copy_i.*, gff/control_i.gff with its
    settings in gff/control_i.gff.options, and logs/."""

    def __init__(self, runner, settings, count, seed, folder, word_length=2, jobs=1,
                 shuffle_log=None, own_models=True, kind="shuffle"):
        # own_models False: the copies keep the real run's list, for models
        # that were not fitted to the real sequences (a species' models).
        self.own_models = own_models
        self.kind = kind
        self.runner = runner
        self.settings = settings
        self.count = count
        self.seed = seed
        self.folder = folder
        self.word_length = word_length
        self.jobs = jobs
        self.shuffle_log = shuffle_log
        self.gffs = [self._file("gff", "control_%d.gff" % i) for i in range(1, count + 1)]
        self.fastas = [self._file("shuffled", "shuffle_%d.fa" % i) for i in range(1, count + 1)]

    def _file(self, *parts):
        return os.path.join(self.folder, *parts)

    def _value(self, key):
        return self.settings[key] if self.settings else "<%s>" % key

    def run(self):
        runner = self.runner
        if not runner.dry_run:
            for part in ("gff", "background", "logs"):
                clear(runner.path(self._file(part)))
                os.makedirs(runner.path(self._file(part)), exist_ok=True)
        if self.kind == "columns":
            shuffle = ["--columns", "-f", self._align(), "-n", self.count]
        else:
            shuffle = ["-f", self._value("fasta"), "-n", self.count, "-k", self.word_length]
        runner.run("CorvantisShuffle", shuffle + ["--seed", self.seed, "-o",
                                                  self._file("shuffled")], self.shuffle_log)
        plan = ModelPlan(runner, self.settings) if self.settings and self.own_models else None
        if self.jobs == 1 or runner.dry_run:
            for i in range(1, self.count + 1):
                self._control(plan, i)
            return
        failures = {}
        with concurrent.futures.ThreadPoolExecutor(max_workers=self.jobs) as pool:
            futures = {pool.submit(self._control, plan, i): i for i in range(1, self.count + 1)}
            for future in concurrent.futures.as_completed(futures):
                problem = future.exception()
                if isinstance(problem, Interrupted):
                    continue
                if problem is not None:
                    failures[futures[future]] = problem
                    # The controls not yet started are of no use any more.
                    for other in futures:
                        other.cancel()
        runner.check()
        if failures:
            raise failures[min(failures)]

    def _align(self):
        """Aligns the real run's sequences with mafft into FOLDER/aligned.fa,
        from a plain copy (FOLDER/plain.fa) when they are compressed."""
        fasta = self._value("fasta")
        if not self.runner.dry_run and is_gzip(self.runner.path(fasta)):
            plain = self._file("plain.fa")
            try:
                with gzip.open(self.runner.path(fasta), "rb") as data, \
                        open(self.runner.path(plain), "wb") as out:
                    shutil.copyfileobj(data, out)
            except (OSError, EOFError) as problem:
                raise PipelineError("cannot read %s: %s" % (self.runner.path(fasta), problem))
            fasta = plain
        aligned = self._file("aligned.fa")
        try:
            self.runner.run(ALIGNER, ALIGNER_OPTIONS + [fasta], self._file("logs", "mafft.log"),
                            output=aligned)
        except PipelineError as problem:
            raise PipelineError("the alignment of the controls failed: %s" % problem)
        return aligned

    def _control(self, plan, i):
        runner = self.runner
        log = self._file("logs", "control_%d.log" % i)
        prefix = self._file("background", "copy_%d" % i)
        if not self.own_models:
            listing = self._value("list")
        elif plan is None:
            listing = prefix + ".list"
            runner.run("CorvantisBackground", ["-f", self.fastas[i - 1], "-k", "<order>", "-o",
                                               prefix + ".bg", "-l", listing])
        else:
            try:
                listing = plan.estimate(runner, self.fastas[i - 1], prefix,
                                        self._file("logs", "background_%d.log" % i))
            except PipelineError as problem:
                raise PipelineError("the background of control %d: %s" % (i, problem))
        settings_file = self.gffs[i - 1] + ".options"
        options = ["-f", self.fastas[i - 1], "-b", listing, "-i", self._value("root")]
        for key, option in (("strand", "-s"), ("width", "-w"), ("runs", "-r"), ("prior", "-p"),
                            ("threshold", "-t")):
            options += [option, self._value(key)]
        options += ["--seed", self.seed + i, "--quiet", "-o", self.gffs[i - 1], "--settings",
                    settings_file]
        try:
            runner.run("Corvantis", options, log)
        except PipelineError as problem:
            raise PipelineError("Corvantis failed on control %d (%s); see %s" %
                                (i, problem, runner.path(log)))
        if runner.dry_run:
            return
        made = read_settings(runner.path(settings_file))
        if made is None:
            raise PipelineError("control %d ended without its settings file %s" %
                                (i, runner.path(settings_file)))
        expected = {key: self.settings[key] for key in SHARED_SETTINGS}
        expected["seed"] = self.seed + i
        wrong = differences(made, expected)
        if wrong:
            raise PipelineError("control %d ran with %s" % (i, "; ".join(wrong)))


def is_gzip(path):
    try:
        return formats.is_gzip(path)
    except OSError as problem:
        raise PipelineError("cannot read %s: %s" % (path, problem.strerror or problem))


def clear(path):
    """Removes a file or a folder tree, if there."""
    if os.path.isdir(path) and not os.path.islink(path):
        for root, folders, files in os.walk(path, topdown=False):
            for name in files:
                os.remove(os.path.join(root, name))
            for name in folders:
                target = os.path.join(root, name)
                (os.remove if os.path.islink(target) else os.rmdir)(target)
        os.rmdir(path)
    elif os.path.lexists(path):
        os.remove(path)


# -- what a controls folder may hold -----------------------------------------

# A temporary that a program writes beside its final file (mkstemp's
# ".<name>.XXXXXX") and that a killed program leaves behind.
TEMPORARY = r"\.(?P<name>[^/]+)\.[A-Za-z0-9]{6}"
# Every file the controls pipeline writes in its folder, relative to it.
OWN_FILES = re.compile(
    r"(real\.settings|real\.stamp(\.[0-9]+\.part)?|aligned\.fa|plain\.fa|logs/mafft\.log"
    r"|shuffled/shuffle_[0-9]+\.fa"
    r"|background/copy_[0-9]+\.(bg|list)|background/copy_[0-9]+/[^/]+"
    r"|gff/control_[0-9]+\.gff(\.options)?"
    r"|logs/(control|background)_[0-9]+(_[0-9]+)?\.log"
    r"|report/(summary\.tsv|sites\.tsv|motifs\.meme|motifs\.jaspar|motifs\.transfac"
    r"|report\.html))")
OWN_FOLDERS = ("shuffled", "background", "gff", "logs", "report")


def sweep_temporaries(folder):
    """Removes the stale temporaries (".<name>.XXXXXX") of a folder the caller
    owns, and of its subfolders: a program killed outright leaves its own."""
    for root, _, files in os.walk(folder):
        for name in files:
            if re.fullmatch(TEMPORARY, name):
                os.remove(os.path.join(root, name))


def is_temporary_of(path, pattern):
    """Whether path is a stale temporary of a file that pattern matches."""
    folder, name = os.path.split(path)
    match = re.fullmatch(TEMPORARY, name)
    return match is not None and pattern(os.path.join(folder, match.group("name")))


class OwnedFolder:
    """A folder of controls that holds nothing but what the pipeline made.

    FOLDER/.corvantis-controls marks a folder the pipeline made its own and
    lists the real run's files that the user placed in it. The pipeline
    clears parts of its folder, so a folder holding anything else (the
    user's files, another program's) is refused and nothing is removed.
    """

    MARKER = ".corvantis-controls"
    HEADER = "# a folder of corvantis-controls; it removes only what it made here"

    def __init__(self, folder):
        self.folder = folder
        self.marker = os.path.join(folder, self.MARKER)
        self.listed = set()

    def _ours(self, path):
        return (path in self.listed or OWN_FILES.fullmatch(path) is not None or
                path in (FolderLock.NAME, self.MARKER) or
                re.fullmatch(re.escape(self.MARKER) + r"\.[0-9]+\.part", path) is not None)

    def _foreign(self):
        """The first path in the folder that the pipeline did not make, or None."""
        for root, folders, files in os.walk(self.folder):
            folders.sort()
            here = os.path.relpath(root, self.folder)
            if here == ".":
                # Only its own parts are folders of the pipeline.
                for name in sorted(folders):
                    if name not in OWN_FOLDERS:
                        return name + "/"
            elif here.split(os.sep)[0] not in OWN_FOLDERS:
                continue
            for name in sorted(files):
                path = os.path.normpath(os.path.join(here, name))
                if not (self._ours(path) or is_temporary_of(path, self._ours)):
                    return path
        return None

    def claim(self):
        """Makes the folder the pipeline's, or raises PipelineError naming
        what in it the pipeline did not make."""
        try:
            with open(self.marker, encoding="utf-8", errors="surrogateescape") as text:
                lines = text.read().split("\n")
            self.listed = {line for line in lines[1:] if line}
        except FileNotFoundError:
            self.listed = set()
            lines = None
        foreign = self._foreign()
        if lines is None and foreign is None:
            foreign = next((name for name in sorted(os.listdir(self.folder))
                            if name != FolderLock.NAME), None)
        if foreign is not None:
            raise PipelineError(
                "the folder %s holds %s, which corvantis-controls did not make; it clears "
                "parts of its folder, so give a new or empty folder (-d)" %
                (self.folder, os.path.join(self.folder, foreign)))
        sweep_temporaries(self.folder)
        self._write()

    def adopt(self, paths):
        """Lists the real run's files that lie in the folder; raises
        PipelineError for one in a part that the pipeline clears."""
        top = os.path.realpath(self.folder)
        for path in paths:
            inside = os.path.relpath(os.path.realpath(path), top)
            if inside == os.pardir or inside.startswith(os.pardir + os.sep):
                continue
            if inside.split(os.sep)[0] in OWN_FOLDERS or OWN_FILES.fullmatch(inside):
                raise PipelineError("the real run's file %s lies where corvantis-controls "
                                    "writes the controls' files; write it elsewhere" % path)
            self.listed.add(inside)
        self._write()

    def _write(self):
        temporary = "%s.%d.part" % (self.marker, os.getpid())
        with open(temporary, "w", encoding="utf-8", errors="surrogateescape") as out:
            out.write("\n".join([self.HEADER] + sorted(self.listed)) + "\n")
        os.replace(temporary, self.marker)


def program_takes(program, option):
    """Whether a program knows an option, from its --help text."""
    try:
        text = subprocess.run([program, "--help"], stdout=subprocess.PIPE,
                              stderr=subprocess.STDOUT).stdout
    except OSError:
        return False
    return re.search(rb"(^|\s)" + re.escape(option.encode()) + rb"(\s|$)", text) is not None


def report_arguments(settings, folder):
    """The report of the real run into folder, from the real run's settings."""
    if settings is None:
        values = {key: "<%s>" % key for key in SETTINGS_KEYS}
    else:
        values = settings
        if values["matrix"] == "-":
            raise PipelineError("the Corvantis options give no matrix file (-m), which the "
                                "report needs (or give --report)")
    words = ["-g", values["gff"], "-m", values["matrix"], "-f", values["fasta"]]
    if values["list"] != "-":
        words += ["-b", values["list"]]
    return words + ["-o", folder]


def control_arguments(controls, with_fasta):
    """--control for every control GFF and, when the report takes it, the copy it was made from."""
    words = []
    for gff, fasta in zip(controls.gffs, controls.fastas):
        words += ["--control", gff] + (["--control-fasta", fasta] if with_fasta else [])
    return words
