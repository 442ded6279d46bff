#!/usr/bin/python3
"""scripts/corvantis-controls with the real programs on the bundled example:
the whole pipeline, the reuse of a complete real run only, each copy's own
background, signals, the lock on its folder and the checks of its arguments.

    /usr/bin/python3 tests/workflow/test_controls.py BUILD_DIR
"""
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

SOURCE = os.path.abspath(os.path.join(os.path.dirname(__file__), os.pardir, os.pardir))
SCRIPT = os.path.join(SOURCE, "scripts", "corvantis-controls")
FASTA = os.path.join(SOURCE, "examples", "footprint", "sequences.fa")
BUILD = None  # set from the command line
# Runs that keep Corvantis busy on the example for a few seconds.
SLOW_RUNS = 400


def controls(*args, **keywords):
    return subprocess.run(["/usr/bin/python3", SCRIPT] + [str(a) for a in args],
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                          **keywords)


def read(path):
    with open(path, encoding="utf-8") as text:
        return text.read()


def settings_of(path):
    lines = read(path).splitlines()
    return dict(line.split(" ", 1) for line in lines[1:])


def fasta_rows(path):
    """(identifier, sequence) of every record."""
    rows = []
    for line in read(path).splitlines():
        if line.startswith(">"):
            rows.append([line[1:].split()[0], ""])
        elif rows:
            rows[-1][1] += line.strip()
    return [tuple(row) for row in rows]


def running(pid):
    try:
        os.kill(pid, 0)
    except ProcessLookupError:
        return False
    return True


class Work(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="corvantis-controls.")
        self.addCleanup(shutil.rmtree, self.work, True)
        self.bin = self.file("bin")
        os.mkdir(self.bin)
        for program in ("Corvantis", "CorvantisShuffle", "CorvantisBackground",
                        "CorvantisReport"):
            os.symlink(os.path.join(BUILD, program), os.path.join(self.bin, program))

    def file(self, *parts):
        return os.path.join(self.work, *parts)

    def pooled_list(self, order=2):
        listing = self.file("bg.list")
        subprocess.run([os.path.join(BUILD, "CorvantisBackground"), "-f", FASTA, "-k", str(order),
                        "-o", self.file("bg.bg"), "-l", listing], check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        return listing

    def wrap_corvantis(self, shell):
        """Corvantis replaced by a shell script; "$real" is the program."""
        path = os.path.join(self.bin, "Corvantis")
        os.remove(path)
        with open(path, "w") as out:
            out.write("#!/bin/sh\nreal=%s\n%s\n" % (os.path.join(BUILD, "Corvantis"), shell))
        os.chmod(path, 0o755)

    def real_options(self, listing, runs=10, width=8):
        return ["-f", FASTA, "-b", listing, "-i", "hsa", "-s", "1", "-w", width, "-r", runs,
                "--quiet", "-o", self.file("real.gff"), "-m", self.file("real.mat")]


class Pipeline(Work):
    def test_whole_pipeline_each_copy_with_its_own_background(self):
        # Of order 2: a copy keeps its dinucleotides, so an order-1 model of it
        # would be the real one's.
        listing = self.pooled_list(order=2)
        folder = self.file("c")
        result = controls("-n", 3, "--seed", 11, "-j", 2, "-d", folder, "-B", self.bin, "--",
                          *self.real_options(listing))
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn("report: %s/report/report.html" % folder, result.stderr)
        real = settings_of(folder + "/real.settings")
        self.assertEqual((real["width"], real["strand"], real["runs"], real["seed"]),
                         ("8", "1", "10", "11"))
        # Beside the real GFF, where the report compares it with each control's.
        self.assertEqual(read(self.file("real.gff.options")), read(folder + "/real.settings"))
        for i in (1, 2, 3):
            made = settings_of("%s/gff/control_%d.gff.options" % (folder, i))
            for key in ("width", "strand", "runs", "prior", "threshold", "root"):
                self.assertEqual(made[key], real[key], key)
            self.assertEqual(made["seed"], str(11 + i))
            self.assertEqual(made["list"], "%s/background/copy_%d.list" % (folder, i))
            # The copy's model: of the real list's order, estimated from the copy.
            model = "%s/background/copy_%d.bg" % (folder, i)
            self.assertIn("#Order = 2\n", read(model))
            self.assertNotEqual(read(model).split("#snf")[1], read(self.file("bg.bg"))
                                .split("#snf")[1])
            self.assertEqual(read(made["list"]).count(model), 8)
        summary = read(folder + "/report/summary.tsv").splitlines()
        header = summary[0].split("\t")
        p_values = [row.split("\t")[header.index("p_value")] for row in summary[1:]]
        self.assertTrue(p_values and all(p in ("0.25", "0.5", "0.75", "1") for p in p_values),
                        p_values)

    def test_column_controls_shuffle_the_mafft_alignment_of_the_group(self):
        listing = self.pooled_list()
        folder = self.file("c")
        result = controls("-n", 2, "--seed", 4, "--kind", "columns", "-d", folder, "-B", self.bin,
                          "--", *self.real_options(listing, runs=3))
        self.assertEqual(result.returncode, 0, result.stderr)
        aligned = fasta_rows(folder + "/aligned.fa")
        original = fasta_rows(FASTA)
        self.assertEqual([name for name, _ in aligned], [name for name, _ in original])
        self.assertEqual(len({len(row) for _, row in aligned}), 1)
        self.assertGreater(len(aligned[0][1]), max(len(row) for _, row in original) - 1)
        for i in (1, 2):
            copy = fasta_rows("%s/shuffled/shuffle_%d.fa" % (folder, i))
            self.assertEqual([name for name, _ in copy], [name for name, _ in original])
            for (_, before), (_, after) in zip(original, copy):
                self.assertEqual(sorted(after.upper()), sorted(before.upper()))
                self.assertNotEqual(after.upper(), before.upper())
        summary = read(folder + "/report/summary.tsv").splitlines()
        p_values = [row.split("\t")[summary[0].split("\t").index("p_value")]
                    for row in summary[1:]]
        self.assertTrue(p_values and all(p in ("0.333333", "0.666667", "1") for p in p_values),
                        p_values)

    def test_per_sequence_list_gives_per_sequence_models_of_each_copy(self):
        listing = self.file("bg.list")
        subprocess.run([os.path.join(BUILD, "CorvantisBackground"), "-f", FASTA, "-k", "0",
                        "-d", self.file("models"), "-l", listing], check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        folder = self.file("c")
        result = controls("-n", 1, "--seed", 3, "-d", folder, "-B", self.bin, "--",
                          *self.real_options(listing, runs=3))
        self.assertEqual(result.returncode, 0, result.stderr)
        pairs = [line.split("\t") for line in read(folder + "/background/copy_1.list")
                 .splitlines()]
        self.assertEqual(len(pairs), 8)
        self.assertEqual(len({model for _, model in pairs}), 8)
        for _, model in pairs:
            self.assertIn("#Order = 0\n", read(model))

    def test_models_shared_by_some_sequences_are_estimated_from_those_of_each_copy(self):
        identifiers = [line[1:].split()[0] for line in read(FASTA).splitlines()
                       if line.startswith(">")]
        background = os.path.join(BUILD, "CorvantisBackground")
        for order in (1, 2):
            subprocess.run([background, "-f", FASTA, "-k", str(order), "-o",
                            self.file("m%d.bg" % order)], check=True,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        listing = self.file("bg.list")
        with open(listing, "w") as out:
            for number, identifier in enumerate(identifiers):
                out.write("%s\t%s\n" % (identifier, self.file("m%d.bg" % (1 + number % 2))))
        folder = self.file("c")
        result = controls("-n", 1, "--seed", 3, "-d", folder, "-B", self.bin, "--",
                          *self.real_options(listing, runs=3))
        self.assertEqual(result.returncode, 0, result.stderr)
        prefix = folder + "/background/copy_1"
        expected = "".join("%s\t%s/share_%d.bg\n" % (identifier, prefix, 1 + number % 2)
                           for number, identifier in enumerate(identifiers))
        self.assertEqual(read(prefix + ".list"), expected)
        copy = read(folder + "/shuffled/shuffle_1.fa")
        for share in (1, 2):
            self.assertIn("#Order = %d\n" % share, read("%s/share_%d.bg" % (prefix, share)))
            part = read("%s/share_%d.fa" % (prefix, share))
            headers = [line[1:].split()[0] for line in part.splitlines()
                       if line.startswith(">")]
            self.assertEqual(headers, identifiers[share - 1::2])
            # Records of the copy, as they are there.
            for record in part.split("\n>"):
                self.assertIn(record.lstrip(">"), copy)

    def test_a_complete_real_run_is_used_again_only_with_the_same_options(self):
        listing = self.pooled_list()
        folder = self.file("c")
        first = controls("-n", 1, "--seed", 5, "-d", folder, "-B", self.bin, "--",
                         *self.real_options(listing, runs=3))
        self.assertEqual(first.returncode, 0, first.stderr)
        gff = read(self.file("real.gff"))
        again = controls("-n", 1, "--seed", 5, "-d", folder, "-B", self.bin, "--",
                         *self.real_options(listing, runs=3))
        self.assertEqual(again.returncode, 0, again.stderr)
        self.assertIn("using the complete real run %s" % self.file("real.gff"), again.stderr)
        # Another width: made again, and the controls follow the real run's width.
        wider = controls("-n", 1, "--seed", 5, "-d", folder, "-B", self.bin, "--",
                         *self.real_options(listing, runs=3, width=10))
        self.assertEqual(wider.returncode, 0, wider.stderr)
        self.assertNotIn("using the complete", wider.stderr)
        self.assertEqual(settings_of(folder + "/gff/control_1.gff.options")["width"], "10")
        self.assertNotEqual(read(self.file("real.gff")), gff)
        # A GFF changed behind the script's back is not the run it completed.
        with open(self.file("real.gff"), "a") as out:
            out.write("#\n")
        changed = controls("-n", 1, "--seed", 5, "-d", folder, "-B", self.bin, "--",
                           *self.real_options(listing, runs=3, width=10))
        self.assertEqual(changed.returncode, 0, changed.stderr)
        self.assertNotIn("using the complete", changed.stderr)

    def test_outputs_of_a_failed_run_are_not_taken_for_a_real_run(self):
        listing = self.pooled_list()
        subprocess.run([os.path.join(BUILD, "Corvantis"), "-f", self.file("nosuch.fa"), "-b",
                        listing, "-i", "hsa", "-o", self.file("real.gff"), "-m",
                        self.file("real.mat")], stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
        folder = self.file("c")
        result = controls("-n", 1, "--seed", 5, "-d", folder, "-B", self.bin, "--",
                          *self.real_options(listing, runs=3))
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertNotIn("using the complete", result.stderr)
        self.assertTrue(read(self.file("real.gff")).count("#id: block_hsa_") >= 1)

    def test_controls_must_run_with_the_real_runs_settings(self):
        listing = self.pooled_list()
        # A Corvantis that widens the controls' motifs behind the pipeline's back.
        self.wrap_corvantis('case "$*" in *shuffle_*) exec "$real" "$@" -w 12 ;; '
                            'esac\nexec "$real" "$@"')
        result = controls("-n", 1, "--seed", 5, "-d", self.file("c"), "-B", self.bin, "--",
                          *self.real_options(listing, runs=2))
        self.assertEqual(result.returncode, 255)
        self.assertIn("--Error-- corvantis-controls: control 1 ran with width 12, not 8\n",
                      result.stderr)

    def test_a_failing_control_is_fatal_and_names_its_log(self):
        listing = self.pooled_list()
        folder = self.file("c")
        # A report of earlier controls, which must not stay as if it were of these.
        earlier = controls("-n", 3, "--seed", 1, "-d", folder, "-B", self.bin, "--",
                           *self.real_options(listing, runs=2))
        self.assertEqual(earlier.returncode, 0, earlier.stderr)
        self.assertTrue(os.path.exists(folder + "/report/summary.tsv"))
        self.wrap_corvantis('case "$*" in *shuffle_2.fa*) echo "--Error-- broken" >&2; '
                            'exit 3 ;; esac\nexec "$real" "$@"')
        for jobs in ("1", "2"):
            result = controls("-n", 3, "--seed", 1, "-j", jobs, "-d", folder, "-B", self.bin,
                              "--", *self.real_options(listing, runs=2))
            self.assertEqual(result.returncode, 255, jobs)
            self.assertIn("--Error-- corvantis-controls: Corvantis failed on control 2 "
                          "(Corvantis (status 3): broken); see %s/logs/control_2.log\n" % folder,
                          result.stderr)
            self.assertFalse(os.path.exists(folder + "/report"))

    def test_sigterm_stops_every_program_and_leaves_no_complete_run(self):
        listing = self.pooled_list()
        folder = self.file("c")
        # Each Corvantis records its process, so the test can see it stopped.
        self.wrap_corvantis('echo $$ >> %s\nexec "$real" "$@"' % self.file("pids"))
        # Stopped in the real run, then in the controls (two at a time).
        for stage, runs, started in (("real", 100000, 1), ("controls", SLOW_RUNS, 3)):
            process = subprocess.Popen(
                ["/usr/bin/python3", SCRIPT, "-n", "4", "--seed", "2", "-j", "2", "-d", folder,
                 "-B", self.bin, "--"] + [str(a) for a in self.real_options(listing, runs=runs)],
                stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
            # Generous: a sanitizer build on a busy machine takes minutes to
            # finish the real run before the controls start.
            deadline = time.monotonic() + 300
            while time.monotonic() < deadline:
                if os.path.exists(self.file("pids")) and len(
                        read(self.file("pids")).split()) >= started:
                    break
                time.sleep(0.05)
            time.sleep(0.3)
            process.send_signal(signal.SIGTERM)
            _, err = process.communicate(timeout=60)
            self.assertEqual(process.returncode, -signal.SIGTERM, err)
            self.assertIn("stopped by SIGTERM", err)
            pids = [int(pid) for pid in read(self.file("pids")).split()]
            self.assertGreaterEqual(len(pids), started, stage)
            for pid in pids:
                self.assertFalse(running(pid), "%s: Corvantis %d still runs" % (stage, pid))
            self.assertFalse(os.path.exists(folder + "/report"), stage)
            # The real run counts once it is complete, and only then.
            self.assertEqual(os.path.exists(folder + "/real.stamp"), stage == "controls")
            os.remove(self.file("pids"))
        rerun = controls("-n", 1, "--seed", 2, "-d", folder, "-B", self.bin, "--",
                         *self.real_options(listing, runs=SLOW_RUNS))
        self.assertEqual(rerun.returncode, 0, rerun.stderr)
        self.assertIn("using the complete real run", rerun.stderr)

    def test_sighup_stops_every_program_unless_it_was_ignored(self):
        listing = self.pooled_list()
        folder = self.file("c")
        self.wrap_corvantis('echo $$ >> %s\nexec "$real" "$@"' % self.file("pids"))
        # As under nohup, then as from a terminal that hangs up.
        for ignored, runs in ((True, SLOW_RUNS // 4), (False, 100000)):
            process = subprocess.Popen(
                ["/usr/bin/python3", SCRIPT, "-n", "1", "--seed", "2", "-d", folder, "-B",
                 self.bin, "--"] + [str(a) for a in self.real_options(listing, runs=runs)],
                stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                preexec_fn=lambda: signal.signal(signal.SIGHUP, signal.SIG_IGN) if ignored
                else None)
            deadline = time.monotonic() + 60
            while not os.path.exists(self.file("pids")) and time.monotonic() < deadline:
                time.sleep(0.05)
            time.sleep(0.3)
            process.send_signal(signal.SIGHUP)
            _, err = process.communicate(timeout=120)
            pids = [int(pid) for pid in read(self.file("pids")).split()]
            os.remove(self.file("pids"))
            if ignored:
                self.assertEqual(process.returncode, 0, err)
                self.assertEqual(len(pids), 2)
                continue
            self.assertEqual(process.returncode, -signal.SIGHUP, err)
            self.assertIn("stopped by SIGHUP", err)
            self.assertFalse(running(pids[0]), "Corvantis %d still runs" % pids[0])

    def test_a_second_run_into_the_same_folder_is_refused(self):
        listing = self.pooled_list()
        folder = self.file("c")
        self.wrap_corvantis('touch %s; exec "$real" "$@"' % self.file("started"))
        first = subprocess.Popen(
            ["/usr/bin/python3", SCRIPT, "-n", "1", "--seed", "2", "-d", folder, "-B",
             self.bin, "--"] + [str(a) for a in self.real_options(listing, runs=100000)],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            deadline = time.monotonic() + 60
            while not os.path.exists(self.file("started")) and time.monotonic() < deadline:
                time.sleep(0.05)
            second = controls("-n", 1, "--seed", 2, "-d", folder, "-B", self.bin, "--",
                              *self.real_options(listing, runs=2))
            self.assertEqual(second.returncode, 255)
            self.assertRegex(second.stderr, r"^--Error-- corvantis-controls: the folder %s is "
                             r"in use by another corvantis-controls \(process %d on .* since "
                             r".*\); wait until it ends, or give another -d\n$" %
                             (folder, first.pid))
        finally:
            first.send_signal(signal.SIGINT)
            first.wait(60)
        self.assertEqual(first.returncode, -signal.SIGINT)


class Folders(Work):
    """The pipeline clears parts of its folder, so it removes only what it made."""

    def run_into(self, folder, listing, gff=None, seed=3):
        options = self.real_options(listing, runs=2)
        if gff:
            options[options.index("-o") + 1] = gff
        return controls("-n", 1, "--seed", seed, "-d", folder, "-B", self.bin, "--", *options)

    def plant(self, folder, paths):
        for path in paths:
            os.makedirs(os.path.dirname(os.path.join(folder, path)), exist_ok=True)
            with open(os.path.join(folder, path), "w") as out:
                out.write("the user's\n")

    def assert_refused(self, result, folder, path):
        self.assertEqual(result.returncode, 255, result.stderr)
        self.assertTrue(result.stderr.endswith(
            "--Error-- corvantis-controls: the folder %s holds %s/%s, which corvantis-controls "
            "did not make; it clears parts of its folder, so give a new or empty folder (-d)\n"
            % (folder, folder, path)), result.stderr)

    def test_a_folder_holding_what_it_did_not_make_is_refused_and_kept(self):
        listing = self.pooled_list()
        user = ["background/model.bg", "gff/notes.txt", "logs/x.log", "report/summary.tsv",
                "seqs.fa"]
        folder = self.file("mine")
        self.plant(folder, user)
        self.assert_refused(self.run_into(folder, listing), folder, "seqs.fa")
        os.remove(os.path.join(folder, "seqs.fa"))
        user.remove("seqs.fa")
        self.assert_refused(self.run_into(folder, listing), folder, "background/model.bg")
        for path in user:
            self.assertEqual(read(os.path.join(folder, path)), "the user's\n", path)
        self.assertFalse(os.path.exists(self.file("real.gff")))
        # Its own folder, into which the user put a file since.
        folder = self.file("c")
        self.assertEqual(self.run_into(folder, listing).returncode, 0)
        self.plant(folder, ["gff/notes.txt"])
        self.assert_refused(self.run_into(folder, listing), folder, "gff/notes.txt")
        self.assertEqual(read(folder + "/gff/notes.txt"), "the user's\n")
        self.assertTrue(os.path.exists(folder + "/gff/control_1.gff"))
        self.assertTrue(os.path.exists(folder + "/report/summary.tsv"))

    def test_the_real_run_may_write_in_the_folder_but_not_where_the_controls_go(self):
        listing = self.pooled_list()
        folder = self.file("c")
        for _ in range(2):
            result = self.run_into(folder, listing, gff=folder + "/real.gff")
            self.assertEqual(result.returncode, 0, result.stderr)
        # Only a folder the pipeline made has a gff/: a real run into it is refused
        # before the controls clear it.
        gff = os.path.join(folder, "gff", "motifs.gff")
        result = self.run_into(folder, listing, gff=gff)
        self.assertEqual(result.returncode, 255)
        self.assertTrue(result.stderr.endswith(
            "--Error-- corvantis-controls: the real run's file %s lies where corvantis-controls "
            "writes the controls' files; write it elsewhere\n" % gff), result.stderr)
        self.assertIn("#id: block_hsa_", read(gff))

    def test_models_rewritten_under_the_same_list_make_the_real_run_again(self):
        listing = self.pooled_list(order=2)
        folder = self.file("c")
        self.assertEqual(self.run_into(folder, listing).returncode, 0)
        self.pooled_list(order=0)
        again = self.run_into(folder, listing)
        self.assertEqual(again.returncode, 0, again.stderr)
        self.assertNotIn("using the complete", again.stderr)
        self.assertIn("#Order = 0\n", read(folder + "/background/copy_1.bg"))


class Arguments(unittest.TestCase):
    def test_dry_run_prints_the_commands_and_runs_nothing(self):
        folder = tempfile.mkdtemp(prefix="corvantis-controls.") + "/c"
        self.addCleanup(shutil.rmtree, os.path.dirname(folder), True)
        result = controls("-n", 1, "--seed", 5, "-d", folder, "--dry-run", "--", "-f", "in.fa",
                          "-b", "bg.list", "-i", "r", "-o", "out.gff", "-m", "out.mat")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(
            result.stdout,
            "Corvantis -f in.fa -b bg.list -i r -o out.gff -m out.mat --seed 5 --settings "
            "{d}/real.settings\n"
            "CorvantisShuffle -f '<fasta>' -n 1 -k 2 --seed 5 -o {d}/shuffled\n"
            "CorvantisBackground -f {d}/shuffled/shuffle_1.fa -k '<order>' -o "
            "{d}/background/copy_1.bg -l {d}/background/copy_1.list\n"
            "Corvantis -f {d}/shuffled/shuffle_1.fa -b {d}/background/copy_1.list -i '<root>' "
            "-s '<strand>' -w '<width>' -r '<runs>' -p '<prior>' -t '<threshold>' --seed 6 "
            "--quiet -o {d}/gff/control_1.gff --settings {d}/gff/control_1.gff.options\n"
            "CorvantisReport -g '<gff>' -m '<matrix>' -f '<fasta>' -b '<list>' -o {d}/report "
            "--control {d}/gff/control_1.gff\n".format(d=folder))
        self.assertFalse(os.path.exists(folder))
        result = controls("-n", 1, "--seed", 5, "--kind", "columns", "-d", folder, "--dry-run",
                          "--", "-f", "in.fa", "-b", "bg.list", "-i", "r", "-o", "out.gff")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn("\nmafft --quiet --auto '<fasta>' > {d}/aligned.fa\n"
                      "CorvantisShuffle --columns -f {d}/aligned.fa -n 1 --seed 5 -o "
                      "{d}/shuffled\n".format(d=folder), result.stdout)

    def test_without_seed_the_clock_seed_is_printed(self):
        result = controls("-n", 1, "-d", "c", "--dry-run", "--", "-f", "in.fa", "-o", "o.gff")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertRegex(result.stderr, r"^Seed = ([0-9]+) \(give --seed \1 to run the same "
                         r"controls again\)\n$")
        seed = result.stderr.split()[2]
        self.assertIn("--seed %s --settings" % seed, result.stdout)

    def test_help_goes_to_standard_output_with_status_zero(self):
        result = controls("--help")
        self.assertEqual(result.returncode, 0)
        self.assertTrue(result.stdout.startswith("Usage: corvantis-controls"))
        self.assertEqual(result.stderr, "")

    def test_bad_arguments_are_fatal_with_one_error_line(self):
        tail = ["--", "-f", "in.fa", "-o", "out.gff", "-m", "out.mat"]
        cases = [
            (["-d", "c", "--seed", "1"] + tail, "no number of controls given (-n)"),
            (["-n", "0", "-d", "c", "--seed", "1"] + tail,
             "the number of controls (-n) should be an integer from 1 to 100000, not '0'"),
            (["-n", "100001", "-d", "c", "--seed", "1"] + tail,
             "the number of controls (-n) should be an integer from 1 to 100000, not '100001'"),
            (["-n", "x", "-d", "c", "--seed", "1"] + tail,
             "the number of controls (-n) should be an integer from 1 to 100000, not 'x'"),
            (["-n", "2", "--seed", "1"] + tail, "no folder given (-d)"),
            (["-n", "2", "-d", "c", "-k", "3", "--seed", "1"] + tail,
             "the word length (-k) should be 1 or 2, not '3'"),
            (["-n", "2", "-d", "c", "--seed", "-4"] + tail,
             "the seed (--seed) should be an integer from 0 to 999999999999999999, not '-4'"),
            (["-n", "2", "-d", "c", "-j", "0", "--seed", "1"] + tail,
             "the number of jobs (-j) should be an integer from 1 to 64, not '0'"),
            (["-n", "2", "-d", "c", "--seed", "1", "--"], "no Corvantis options given after --"),
            (["-n"], "-n needs a value"),
            (["-n", "2", "-d", "c", "--kind", "blocks", "--seed", "1"] + tail,
             "the kind of control (--kind) should be shuffle or columns, not 'blocks'"),
            (["-n", "2", "-d", "c", "--kind", "columns", "-k", "1", "--seed", "1"] + tail,
             "-k keeps the words of each sequence, which --kind columns does not shuffle; give "
             "one of them"),
            (["-n", "2", "-d", "c", "--seed", "1", "--", "-f", "in.fa", "-s", "yes"],
             "the Corvantis option -s should be a whole number, not 'yes'"),
            (["-n", "2", "-d", "c", "--seed", "1", "--", "-w", "abc", "-o", "o.gff"],
             "the Corvantis option -w should be a whole number, not 'abc'"),
            # Corvantis's getopt reads a value joined to its option, or after switches.
            (["-n", "2", "-d", "c", "--seed", "1", "--", "-f", "in.fa", "-syes"],
             "the Corvantis option -s should be a whole number, not 'yes'"),
            (["-n", "2", "-d", "c", "--seed", "1", "--", "-vw", "8x", "-f", "in.fa"],
             "the Corvantis option -w should be a whole number, not '8x'"),
        ]
        for args, error in cases:
            result = controls(*args)
            self.assertEqual(result.returncode, 255, error)
            self.assertEqual(result.stderr, "--Error-- corvantis-controls: %s\n" % error)
        unknown = controls("-x")
        self.assertEqual(unknown.returncode, 255)
        self.assertTrue(unknown.stderr.startswith("Usage: corvantis-controls"))
        self.assertTrue(unknown.stderr.endswith(
            "--Error-- corvantis-controls: unknown option '-x' (Corvantis options follow --)\n"))


class RealRunErrors(Work):
    def test_what_only_the_real_runs_settings_tell_is_checked_after_it(self):
        listing = self.pooled_list()
        cases = [
            (["-f", FASTA, "-b", listing, "-i", "hsa", "-r", "2", "--quiet"],
             "the real run of Corvantis failed: the Corvantis options give no GFF file (-o) "
             "for the real run"),
            (["-f", FASTA, "-b", listing, "-i", "hsa", "-r", "2", "--quiet", "-o",
              self.file("g.gff")],
             "the Corvantis options give no matrix file (-m), which the report needs (or give "
             "--report)"),
            (["-f", self.file("nosuch.fa"), "-b", listing, "-i", "hsa", "-o",
              self.file("g.gff")], "the real run of Corvantis failed: Corvantis (status 255)"),
        ]
        for options, error in cases:
            result = controls("-n", 1, "--seed", 1, "-d", self.file("c"), "-B", self.bin, "--",
                              *options)
            self.assertEqual(result.returncode, 255, error)
            self.assertTrue(result.stderr.endswith("--Error-- corvantis-controls: %s\n" % error),
                            result.stderr)


if __name__ == "__main__":
    BUILD = os.path.abspath(sys.argv.pop(1))
    unittest.main()
