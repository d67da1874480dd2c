#!/usr/bin/env python3
"""xyrun from a spreadsheet export to the view, against the programs run by hand and a recount.

Usage: test_xyrun.py BUILD_DIR FAULT_LIBRARY [--windows WINDOWS_BUILD]

Tables as spreadsheets export them go through xyrun with each build and output option. Every
file that it leaves must be the file that the programs make when they are run by hand, in a
folder of the same name, with the answers that its record names; every grid file and point
record must match a recount of the table made here (tests/model/rules.py); the record must
name the table's SHA-256 and every file's. A run repeated from its record makes the same files;
a changed table is refused. A failing stage (a refused age, a full disk under xybinner, an
interrupt while xybinner writes) ends the run with the stage named and no record.

With --windows the same runs use xyrun.exe and the Windows programs beside it under Wine
($WINELOADER in $WINEPREFIX), at a console (tests/windows/wine-console): every file against the
recount and the record; the programs run by hand and the fault library are Linux's only.
"""

import csv
import hashlib
import io
import json
import os
import pathlib
import random
import select
import shlex
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

HERE = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parents[1] / "tests" / "model"))
import rules  # noqa: E402  (the one model of the programs' rules)

BUILD = FAULTS = WINDOWS = None  # from the command line
WINDOWS_ARGUMENT = "--windows" in sys.argv
TIMEOUT = 120


class Finished:
    """What a run under Wine left: its status and its two streams, with Windows line ends."""

    def __init__(self, returncode, stdout, stderr):
        self.returncode, self.stdout, self.stderr = returncode, stdout, stderr


def sha256(path):
    return hashlib.sha256(pathlib.Path(path).read_bytes()).hexdigest()


SAMPLES = [("Blau männlich 10 cm", "0,125"), ("Kern 7; 250 cm", "1,5"), ("Kern 9, 40 cm", "2,75"),
           ("Kern 9, 400 cm", "12")]


def german_export(rng, x_range=(1.5, 13.99), y_range=(4.0, 53.9)):
    """A German spreadsheet's CSV: a byte-order mark, ";", decimal commas, CR LF, umlauts, a
    quoted name holding the delimiter, blank and "NA" cells, values on class bounds."""
    lines = ["Präparat;Probe;Länge X (mm);Länge Y (mm);Alter (Ma)"]
    for n in range(120):
        name, age = SAMPLES[n % len(SAMPLES)]
        x, y = "%.2f" % rng.uniform(*x_range), "%.1f" % rng.uniform(*y_range)
        if n % 13 == 4:
            x = "NA"
        if n % 17 == 6:
            y = ""
        if n % 9 == 0:
            x, y = "%d.00" % rng.randint(2, 13), "%d" % (2 * rng.randint(2, 26))
        lines.append(";".join([str(n + 1), '"%s"' % name, x.replace(".", ","), y.replace(".", ","), age]))
    return ("\ufeff" + "\r\n".join(lines) + "\r\n").encode("utf-8")


def plain_export(rng):
    """A plain CSV with commas and decimal points, the ages in a table of their own."""
    lines = ["sample,x,y"]
    for n in range(90):
        name = ["A-1", "A-2", "B-7"][n % 3]
        lines.append("%s,%.3f,%.3f" % (name, rng.uniform(0.2, 2.9), rng.uniform(0.1, 1.9)))
    ages = "name,age\nA-1,0.5\nA-2,3.25\nB-7,7\n"
    return ("\n".join(lines) + "\n").encode(), ages.encode()


def recount(table, sample, xcol, ycol, nx, ny, dx, dy):
    """Per sample, in the order of first appearance: counts[Y class][X class]."""
    text = table.decode("utf-8-sig")
    delimiter = ";" if text.split("\n", 1)[0].count(";") else ","
    reader = csv.reader(io.StringIO(text, newline=""), delimiter=delimiter)
    header = next(reader)
    s, xi, yi = header.index(sample), header.index(xcol), header.index(ycol)
    counts = {}
    for row in reader:
        grid = counts.setdefault(row[s], [[0] * nx for _ in range(ny)])
        try:
            x, y = rules.read_real(row[xi].replace(",", ".")), rules.read_real(row[yi].replace(",", "."))
        except ValueError:
            continue
        i, j = rules.class_of(x, dx, nx), rules.class_of(y, dy, ny)
        if i is not None and j is not None:
            grid[j][i] += 1
    return counts


def xyrun(cwd, *args, **kw):
    if WINDOWS is None:
        return subprocess.run([str(BUILD / "run" / "xyrun"), *map(str, args)], cwd=cwd, capture_output=True,
                              text=True, stdin=subprocess.DEVNULL, timeout=TIMEOUT, **kw)
    with tempfile.TemporaryDirectory() as streams:
        out, err, status = (os.path.join(streams, n) for n in ("out", "err", "status"))
        subprocess.run([sys.executable, str(HERE.parents[1] / "tests" / "windows" / "wine-console"), "--console",
                        os.devnull, "--stdout", out, "--stderr", err, "--status", status, "--timeout", str(TIMEOUT),
                        "--", str(WINDOWS / "run" / "xyrun.exe"), *map(str, args)], cwd=cwd,
                       stdin=subprocess.DEVNULL, timeout=TIMEOUT + 30, **kw)
        texts = [pathlib.Path(f).read_bytes().decode("utf-8", "replace").replace("\r\n", "\n") for f in (out, err)]
        ended = pathlib.Path(status).read_text().split()
        return Finished(int(ended[1]) if ended[0] == "exit" else -1, *texts)


def shown_path(*parts):
    """A path as xyrun writes it on the platform under test."""
    return ("\\" if WINDOWS is not None else "/").join(parts)


def record_lines(folder, key):
    prefix = key + ": "
    return [line[len(prefix):] for line in (folder / "run_record.txt").read_text().splitlines()
            if line.startswith(prefix)]


def by_hand(temp, table_name, table, ages_table, folder_name, record_folder):
    """The programs run by hand in a folder of the same name, with the answers of the record."""
    arguments = record_lines(record_folder, "argument")
    (temp / table_name).write_bytes(table)
    if ages_table is not None:
        (temp / "ages.csv").write_bytes(ages_table)
    prep_args = [a for a in arguments]
    # xyprep takes xyrun's arguments but the converter's settings.
    drop = {"--build": 2, "--scaling": 2, "--max-age": 2, "--combined": 1}
    kept, k = [], 0
    while k < len(prep_args):
        if prep_args[k] in drop:
            k += drop[prep_args[k]]
            continue
        kept.append(prep_args[k])
        k += 1
    subprocess.run([str(BUILD / "prep" / "xyprep"), *kept], cwd=temp, check=True, capture_output=True)
    folder = temp / folder_name
    for program, folder_of in (("xybinner", "gridder"), (None, "converter")):
        answers = {}
        for line in (record_folder / "run_record.txt").read_text().splitlines():
            name, sep, answer = line.partition(" answer: ")
            if sep:
                answers.setdefault(name, []).append(answer)
        name = program or next(n for n in answers if n != "xybinner")
        (folder / "typed.txt").write_text("\n".join(answers[name]) + "\n")
        subprocess.run([str(BUILD / "tools" / "ptyrun"), "--console", "typed.txt", "--stdout", "out.txt", "--stderr",
                        "err.txt", "--", str(BUILD / folder_of / name)], cwd=folder, check=True,
                       stdin=subprocess.DEVNULL, timeout=TIMEOUT)
        for f in ("typed.txt", "out.txt", "err.txt"):
            (folder / f).unlink()
    stats = shlex.split(record_lines(record_folder, "xystats command")[0])[1:]
    subprocess.run([str(BUILD / "stats" / "xystats"), *stats], cwd=folder, check=True, capture_output=True)
    view = shlex.split(record_lines(record_folder, "stackview command")[0])[1:]
    subprocess.run([str(BUILD / "viewer" / "stackview"), *view], cwd=folder, check=True, capture_output=True)
    return folder


class Runs(unittest.TestCase):
    def setUp(self):
        self.temp = pathlib.Path(tempfile.mkdtemp(prefix="xyrun-"))

    def tearDown(self):
        shutil.rmtree(self.temp, ignore_errors=True)

    def check_run(self, table, ages_table, columns, options, answers, build):
        grid = rules.delivered_builds(BUILD)[build]
        nx, ny = grid["ncol"], grid["nrow"]
        mine = self.temp / "mine"
        mine.mkdir()
        (mine / "table.csv").write_bytes(table)
        extra = []
        if ages_table is not None:
            (mine / "ages.csv").write_bytes(ages_table)
            extra = ["--ages", "ages.csv"]
        result = xyrun(mine, "table.csv", "core", *columns, *extra, *options)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        folder = mine / "core"
        # One line per stage, in order, then the view's file.
        stages = [line.split()[0] for line in result.stdout.splitlines()]
        self.assertEqual(stages, ["prepare", "check", "grid", "ages", "convert", "stats", "view", "record",
                                  shown_path("core", "view.html")])
        self.assertEqual(result.stderr, "")

        # The answers typed, each with its decimal point, as the grid of the build needs them.
        got = [line.partition(" answer: ")[2] for line in (folder / "run_record.txt").read_text().splitlines()
               if " answer: " in line]
        self.assertEqual(got, answers)

        # The record: the table's SHA-256 and every file's.
        self.assertEqual(record_lines(folder, "table SHA-256"), [hashlib.sha256(table).hexdigest()])
        listed = {line.split("  ", 1)[1]: line.split("  ", 1)[0] for line in record_lines(folder, "file")}
        on_disk = sorted(p.name for p in folder.iterdir() if p.name != "run_record.txt")
        self.assertEqual(sorted(listed), on_disk)
        for name, digest in listed.items():
            self.assertEqual(digest, sha256(folder / name), name)

        # The same files as the programs run by hand with the record's answers.
        if WINDOWS is None:
            (self.temp / "hand").mkdir()
            hand = by_hand(self.temp / "hand", "table.csv", table, ages_table, "core", folder)
            self.assertEqual(sorted(p.name for p in hand.iterdir()), on_disk)
            for name in on_disk:
                self.assertEqual((hand / name).read_bytes(), (folder / name).read_bytes(), name)

        # Every grid file and point record against the recount of the table.
        xmax_ymax, dx_dy = answers[0].split(), answers[1].split()
        dx, dy = rules.read_real(dx_dy[0]), rules.read_real(dx_dy[1])
        counts = recount(table, columns[1], columns[3], columns[5], nx, ny, dx, dy)
        scaling, combined, zmax = int(answers[6]), answers[7] == "2", rules.read_real(answers[8])
        ages = {}
        for line in (folder / "age_list.txt").read_text().splitlines():
            ages[line[7:31].rstrip()] = rules.read_real(line[:6].strip())
        all_points = []
        for name, grid_counts in counts.items():
            grid_name = rules.grid_file_name(rules.stem(name) + ".txt")
            self.assertEqual((folder / grid_name).read_text(),
                             "".join(rules.ready_record(row) for row in grid_counts), name)
            points = rules.point_records(scaling, grid_counts, grid["x_width"], grid["y_width"], ages[grid_name], zmax)
            if combined:
                all_points += points
            else:
                file = folder / (rules.stem(name) + rules.POINT_FILE_ENDING[scaling])
                self.assertEqual(file.read_text().splitlines(), points, name)
        if combined:
            self.assertEqual((folder / ("ALL" + rules.POINT_FILE_ENDING[scaling])).read_text().splitlines(), all_points)
        # The view names each sample as the table does, with its age as typed and the axes' columns.
        view = (folder / "view.html").read_text(encoding="utf-8")
        for name in counts:
            self.assertIn(json.dumps(name, ensure_ascii=False), view)
        self.assertIn(columns[3], view)

        # The statistics count every pair of each sample that the grid counts.
        with open(folder / "stats.csv", newline="", encoding="utf-8") as f:
            n = {row["stem"]: int(row["n"]) for row in csv.DictReader(f)}
        self.assertEqual(n, {rules.stem(name): sum(map(sum, grid_counts)) for name, grid_counts in counts.items()})
        return folder, mine

    def test_a_german_export_with_the_advice_of_each_build(self):
        table = german_export(random.Random(3))
        columns = ["--sample", "Probe", "--x", "Länge X (mm)", "--y", "Länge Y (mm)"]
        # 14 x 27 classes of 1 and 2 hold X up to 13.99 and Y up to 53.9: the build's own.
        self.check_run(table, None, columns + ["--age", "Alter (Ma)"], [],
                       ["14.0 54.0", "1.0 2.0", "grid_list.txt", "1", "go",
                        "age_list.txt", "1", "1", "12.", "go"], "cubestacker4")
        shutil.rmtree(self.temp), self.temp.mkdir()
        # cubestacker3's 14 x 16 classes of 50 and 100 would hold them in one cell: the finest
        # widths of 1, 1.25, 1.5 times a power of two that cover them (14 of 1, 16 of 4).
        self.check_run(table, None, columns + ["--age", "Alter (Ma)"],
                       ["--build", "cubestacker3", "--combined", "--scaling", "2"],
                       ["14.0 64.0", "1.0 4.0", "grid_list.txt", "1", "go",
                        "age_list.txt", "2", "2", "12.", "go"], "cubestacker3")

    def test_the_export_saved_as_windows_1252_gives_the_same_files(self):
        utf8 = german_export(random.Random(6))
        ansi = utf8.decode("utf-8-sig").encode("cp1252")
        columns = ["--sample", "Probe", "--x", "Länge X (mm)", "--y", "Länge Y (mm)", "--age", "Alter (Ma)"]
        folders = []
        for name, table in (("utf8", utf8), ("ansi", ansi)):
            (self.temp / name).mkdir()
            (self.temp / name / "t.csv").write_bytes(table)
            result = xyrun(self.temp / name, "t.csv", "core", *columns)
            self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
            folders.append(self.temp / name / "core")
        names = sorted(p.name for p in folders[0].iterdir())
        self.assertIn(rules.stem("Blau männlich 10 cm") + ".txt", names)
        self.assertEqual(sorted(p.name for p in folders[1].iterdir()), names)
        for name in names:
            if name not in ("made_by.txt", "run_record.txt"):   # they name the table's SHA-256
                self.assertEqual((folders[1] / name).read_bytes(), (folders[0] / name).read_bytes(), name)

    def test_a_plain_table_with_an_ages_table_given_widths_and_maximum_age(self):
        table, ages = plain_export(random.Random(5))
        self.check_run(table, ages, ["--sample", "sample", "--x", "x", "--y", "y"],
                       ["--dx", "0.25", "--dy", "0.125", "--max-age", "10", "--combined", "--scaling", "3"],
                       ["3.5 3.375", "0.25 0.125", "grid_list.txt", "1", "go",
                        "age_list.txt", "3", "2", "10.0", "go"], "cubestacker4")

    def test_a_long_core_whose_point_files_no_command_line_would_hold(self):
        rng = random.Random(9)
        rows = ["sample,x,y,age"] + ["S%04d,%.2f,%.2f,%.3f" % (n // 2, rng.uniform(0, 13), rng.uniform(0, 50), (n // 2) / 200)
                                     for n in range(1800)]
        (self.temp / "long.csv").write_text("\n".join(rows) + "\n")
        result = xyrun(self.temp, "long.csv", "core", "--sample", "sample", "--x", "x", "--y", "y", "--age", "age")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn("cubestacker4: . . .900 files treated. . .", result.stdout)
        command = record_lines(self.temp / "core", "stackview command")[0]
        self.assertTrue(command.endswith(" '*_XYZFsn.txt'"), command)
        view = (self.temp / "core" / "view.html").read_text(encoding="utf-8")
        for n in (0, 449, 899):
            self.assertIn("S%04d" % n, view)

    def test_a_run_repeated_from_its_record_and_refused_for_a_changed_table(self):
        table, ages = plain_export(random.Random(8))
        (self.temp / "t.csv").write_bytes(table)
        (self.temp / "ages.csv").write_bytes(ages)
        first = xyrun(self.temp, "t.csv", "one", "--sample", "sample", "--x", "x", "--y", "y", "--ages", "ages.csv")
        self.assertEqual(first.returncode, 0, first.stderr)
        again = xyrun(self.temp, "--again", "one/run_record.txt", "two")
        self.assertEqual(again.returncode, 0, again.stderr)
        one, two = self.temp / "one", self.temp / "two"
        names = sorted(p.name for p in one.iterdir())
        self.assertEqual(sorted(p.name for p in two.iterdir()), names)
        for name in names:
            if name not in ("run_record.txt", "made_by.txt"):
                self.assertEqual((one / name).read_bytes(), (two / name).read_bytes(), name)
        # made_by.txt names the new folder; the new record names the one it repeats.
        self.assertIn("t.csv two --sample", (two / "made_by.txt").read_text())
        self.assertEqual(record_lines(two, "repeats"), ["one/run_record.txt"])
        self.assertEqual(record_lines(two, "argument")[1], "two")

        (self.temp / "t.csv").write_bytes(table + b"B-7,1.0,1.0\n")
        refused = xyrun(self.temp, "--again", "one/run_record.txt", "three")
        self.assertEqual(refused.returncode, 1)
        self.assertIn("t.csv has changed since the run of one/run_record.txt", refused.stderr)
        self.assertFalse((self.temp / "three").exists())


class Failures(unittest.TestCase):
    """A stage that fails ends the run there: its name, the program's own lines, what is left."""

    def setUp(self):
        self.temp = pathlib.Path(tempfile.mkdtemp(prefix="xyrun-fail-"))
        (self.temp / "t.csv").write_bytes(german_export(random.Random(4)))
        self.args = ["t.csv", "core", "--sample", "Probe", "--x", "Länge X (mm)", "--y", "Länge Y (mm)",
                     "--age", "Alter (Ma)"]

    def tearDown(self):
        shutil.rmtree(self.temp, ignore_errors=True)

    def test_an_existing_folder_is_left_as_it_is(self):
        (self.temp / "core").mkdir()
        (self.temp / "core" / "mine.txt").write_text("kept\n")
        result = xyrun(self.temp, *self.args)
        self.assertEqual(result.returncode, 1)
        self.assertIn("xyrun: prepare: core exists already", result.stderr)
        self.assertEqual([p.name for p in (self.temp / "core").iterdir()], ["mine.txt"])

    def test_an_age_that_xyprep_refuses_leaves_nothing(self):
        text = (self.temp / "t.csv").read_bytes().replace(b";12\r\n", b";123\r\n")
        (self.temp / "t.csv").write_bytes(text)
        result = xyrun(self.temp, *self.args)
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stdout, "")
        self.assertIn("xyrun: prepare: xyprep ended with status 1", result.stderr)
        self.assertIn("123", result.stderr)   # xyprep's own line names the age
        self.assertIn("nothing of this run is on disk", result.stderr)
        self.assertFalse((self.temp / "core").exists())

    def test_a_table_whose_every_row_is_left_out_goes_no_further(self):
        # The sample's column given as X: no row has a number there.
        args = ["t.csv", "core", "--sample", "Probe", "--x", "Probe", "--y", "Länge Y (mm)", "--age", "Alter (Ma)"]
        result = xyrun(self.temp, *args)
        self.assertEqual(result.returncode, 1)
        self.assertEqual([line.split()[0] for line in result.stdout.splitlines()], ["prepare"])
        self.assertIn("xyrun: check: xyprep wrote no sample file: every row of the table was left out", result.stderr)
        self.assertIn("rows left out", result.stderr)   # xyprep's own lines
        self.assertEqual(sorted(p.name for p in (self.temp / "core").iterdir()),
                         ["age_list.txt", "grid_list.txt", "made_by.txt", "stems.csv"])

    @unittest.skipIf(WINDOWS_ARGUMENT, "the fault library is Linux's")
    def test_a_full_disk_under_xybinner(self):
        stem = rules.stem("Kern 9, 40 cm")
        env = dict(os.environ, LD_PRELOAD=str(FAULTS), FAULT_TARGET=rules.grid_file_name(stem + ".txt"),
                   FAULT_BUDGET="100")
        result = xyrun(self.temp, *self.args, env=env)
        self.assertEqual(result.returncode, 1)
        self.assertEqual([line.split()[0] for line in result.stdout.splitlines()], ["prepare", "check"])
        self.assertIn("No space left on device", result.stderr)   # xybinner's own report
        self.assertIn("xyrun: grid: xybinner ended abnormally after its report", result.stderr)
        self.assertIn("core holds the prepared files and the grid files that xybinner wrote; no run record",
                      result.stderr)
        folder = self.temp / "core"
        self.assertFalse((folder / "run_record.txt").exists())
        # The samples gridded before it are complete.
        self.assertTrue((folder / rules.grid_file_name(rules.stem("Blau männlich 10 cm") + ".txt")).stat().st_size > 0)

    @unittest.skipIf(WINDOWS_ARGUMENT, "the fault library is Linux's")
    def test_an_interrupt_while_xybinner_writes(self):
        stem = rules.stem("Kern 7; 250 cm")
        gate_read, gate_write = os.pipe()
        notify_read, notify_write = os.pipe()
        env = dict(os.environ, LD_PRELOAD=str(FAULTS), FAULT_TARGET=rules.grid_file_name(stem + ".txt"),
                   FAULT_GATE_FD=str(gate_read), FAULT_NOTIFY_FD=str(notify_write))
        run = subprocess.Popen([str(BUILD / "run" / "xyrun"), *self.args], cwd=self.temp, env=env,
                               stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                               pass_fds=(gate_read, notify_write))
        os.close(gate_read), os.close(notify_write)
        with os.fdopen(notify_read, "rb") as notify:
            self.assertTrue(notify.readline())      # xybinner waits in its write of that grid file
            run.send_signal(signal.SIGINT)
            # xyrun passes the interrupt on. xybinner holds it while it changes a unit, so the
            # write may go on waiting: the gate opens once the write has been tried again
            # (another notice), xybinner has ended (the end of the notices), or after a while.
            select.select([notify], [], [], 3)
            os.close(gate_write)
            out, err = run.communicate(timeout=TIMEOUT)
        self.assertEqual(run.returncode, 1)
        self.assertIn("xyrun: grid: stopped by an interrupt (SIGINT)", err)
        self.assertFalse((self.temp / "core" / "run_record.txt").exists())


if __name__ == "__main__":
    BUILD = pathlib.Path(sys.argv[1]).resolve()
    FAULTS = pathlib.Path(sys.argv[2]).resolve()
    if WINDOWS_ARGUMENT:
        WINDOWS = pathlib.Path(sys.argv[sys.argv.index("--windows") + 1]).resolve()
    unittest.main(argv=sys.argv[:1], verbosity=2)
