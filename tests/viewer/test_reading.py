#!/usr/bin/python3
"""stackview's reading of point files, one table of cases, through its CSV of the stack.

Usage: test_reading.py BUILD_DIR

stackview is the one reader of point files: its view, scripts/plot-points and
scripts/paraview-points.py all show what `stackview --csv` writes. Each case is a few files
written here, and either the rows and left-out lines that a reading of them must give (worked
out by hand from the records, not taken from the program), or the refusal, its status and its
words. Memory stays small on a line of many megabytes, and the CSV is a new file as the view is.
"""

import csv
import pathlib
import resource
import shutil
import subprocess
import sys
import tempfile
import unittest

BUILD = None          # set from the command line
ASTERISKS = "asterisks (a value too wide for its field)"


def stackview(*args, cwd):
    return subprocess.run([str(BUILD / "viewer" / "stackview"), *map(str, args)], capture_output=True,
                          stdin=subprocess.DEVNULL, cwd=cwd)


def row(sample, name, file, line, variant, z_text, x, y, z, f):
    """A row as read back: the numbers as the doubles their texts give."""
    return (sample, name, file, line, variant, z_text, float(x), float(y), float(z), float(f))


A = "   0.5,   1.0, -2.500,  3.00"   # the grid's first cell
B = "   1.5,   1.0, -2.500,  0.00"
C = "   0.5,   3.0, -2.500,  7.00"

# (what, files: name -> lines or bytes, arguments before the files, rows, standard error)
READ = [
    ("a per-sample file: one sample named by its stem",
     {"S1_XYZFn.txt": [A, B, C]}, [],
     [row(1, "S1", "S1_XYZFn.txt", 1, "n", "-2.500", 0.5, 1, -2.5, 3),
      row(1, "S1", "S1_XYZFn.txt", 2, "n", "-2.500", 1.5, 1, -2.5, 0),
      row(1, "S1", "S1_XYZFn.txt", 3, "n", "-2.500", 0.5, 3, -2.5, 7)], ""),
    ("a combined file: a sample starts at the grid's first cell, also at one age",
     {"ALL_XYZFn.txt": [A, B, A, C]}, [],
     [row(1, "ALL #1", "ALL_XYZFn.txt", 1, "n", "-2.500", 0.5, 1, -2.5, 3),
      row(1, "ALL #1", "ALL_XYZFn.txt", 2, "n", "-2.500", 1.5, 1, -2.5, 0),
      row(2, "ALL #2", "ALL_XYZFn.txt", 3, "n", "-2.500", 0.5, 1, -2.5, 3),
      row(2, "ALL #2", "ALL_XYZFn.txt", 4, "n", "-2.500", 0.5, 3, -2.5, 7)], ""),
    ("a change of Z starts a sample; the stem loses the blanks of a short grid name",
     {"AB    _XYZFsn.txt": ["0.0370,0.0189, -0.500,  5.00", "0.1111,0.0189, -0.750,  1.25"]}, [],
     [row(1, "AB #1", "AB    _XYZFsn.txt", 1, "sn", "-0.500", 0.037, 0.0189, -0.5, 5),
      row(2, "AB #2", "AB    _XYZFsn.txt", 2, "sn", "-0.750", 0.1111, 0.0189, -0.75, 1.25)], ""),
    ("asterisks are left out and named; the sample still starts at the first cell",
     {"ALL_XYZF.txt": [A, "   1.5,   1.0, -2.500,******", "   0.5,   1.0,*******,  7.00",
                       "   1.5,   1.0,*******,******", "   0.5,   1.0, -9.000, 12.00"]}, [],
     [row(1, "ALL #1", "ALL_XYZF.txt", 1, "counts", "-2.500", 0.5, 1, -2.5, 3),
      row(2, "ALL #2", "ALL_XYZF.txt", 5, "counts", "-9.000", 0.5, 1, -9, 12)],
     "stackview: ALL_XYZF.txt line 2 left out: F is " + ASTERISKS + "\n"
     "stackview: ALL_XYZF.txt line 3 left out: Z is " + ASTERISKS + "\n"
     "stackview: ALL_XYZF.txt line 4 left out: Z and F are " + ASTERISKS + "\n"),
    ("more than three left out: the first three, then how many",
     {"ALL_XYZF.txt": [A] + ["   1.5,   1.0, -2.500,******"] * 5}, [],
     [row(1, "ALL", "ALL_XYZF.txt", 1, "counts", "-2.500", 0.5, 1, -2.5, 3)],
     "".join("stackview: ALL_XYZF.txt line %d left out: F is %s\n" % (n, ASTERISKS) for n in (2, 3, 4))
     + "stackview: ALL_XYZF.txt: 5 records left out in all\n"),
    ("CR LF line ends, and a last line without its line end",
     {"S_XYZFn.txt": (A + "\r\n" + C).encode()}, [],
     [row(1, "S", "S_XYZFn.txt", 1, "n", "-2.500", 0.5, 1, -2.5, 3),
      row(1, "S", "S_XYZFn.txt", 2, "n", "-2.500", 0.5, 3, -2.5, 7)], ""),
    ("a suffix in upper case, as Windows may show a name",
     {"A_XYZFSN.TXT": ["0.0370,0.0189, -0.500,  5.00"]}, [],
     [row(1, "A", "A_XYZFSN.TXT", 1, "sn", "-0.500", 0.037, 0.0189, -0.5, 5)], ""),
    ("a renamed file with its variant given",
     {"points.csv": [A]}, ["--variant", "counts"],
     [row(1, "points.csv", "points.csv", 1, "counts", "-2.500", 0.5, 1, -2.5, 3)], ""),
    ("per-sample files in the order given",
     {"B_XYZFn.txt": [C], "A_XYZFn.txt": [A]}, [],
     [row(1, "B", "B_XYZFn.txt", 1, "n", "-2.500", 0.5, 3, -2.5, 7),
      row(2, "A", "A_XYZFn.txt", 1, "n", "-2.500", 0.5, 1, -2.5, 3)], ""),
    ("an empty file: no sample", {"E_XYZFn.txt": []}, [], [], ""),
]

RECORD = "0.0370,0.0189, -0.500,  5.00"
# (what, files, arguments, status, standard error)
REFUSED = [
    ("a header line", {"A_XYZFsn.txt": ["X,Y,Z,F", RECORD]}, [], 2,
     "stackview: A_XYZFsn.txt line 1: field X is not a number: X,Y,Z,F\n"),
    ("three fields", {"B_XYZFsn.txt": [RECORD, "0.1,0.2,-0.3"]}, [], 2,
     "stackview: B_XYZFsn.txt line 2: not a point record X,Y,Z,F: 0.1,0.2,-0.3\n"),
    ("five fields", {"E_XYZFsn.txt": [RECORD + ",1"]}, [], 2,
     "stackview: E_XYZFsn.txt line 1: not a point record X,Y,Z,F: " + RECORD + ",1\n"),
    ("nan", {"N_XYZFn.txt": [A, "   1.5,   1.0, -2.500,   nan"]}, [], 2,
     "stackview: N_XYZFn.txt line 2: field F is not a finite number, not a point file:    1.5,   1.0, -2.500,   nan\n"),
    ("inf", {"N_XYZFn.txt": ["   inf,   1.0, -2.500,  1.00"]}, [], 2,
     "stackview: N_XYZFn.txt line 1: field X is not a finite number, not a point file:    inf,   1.0, -2.500,  1.00\n"),
    ("-infinity", {"N_XYZFn.txt": ["0.5,1.0,-infinity,1"]}, [], 2,
     "stackview: N_XYZFn.txt line 1: field Z is not a finite number, not a point file: 0.5,1.0,-infinity,1\n"),
    ("a number too large for a double", {"N_XYZFn.txt": ["0.5,1e999,-2.5,1"]}, [], 2,
     "stackview: N_XYZFn.txt line 1: field Y is not a number: 0.5,1e999,-2.5,1\n"),
    ("binary bytes shown escaped", {"G_XYZFn.txt": b"\x1b[2J\x00\xff\\,1,2\n"}, [], 2,
     "stackview: G_XYZFn.txt line 1: not a point record X,Y,Z,F: \\x1B[2J\\x00\\xFF\\\\,1,2\n"),
    ("a long line cut in the quotation", {"L_XYZFn.txt": ("%s,%s" % ("7" * 70, "8" * 20)).encode()}, [], 2,
     "stackview: L_XYZFn.txt line 1: not a point record X,Y,Z,F: " + "7" * 60 + "...\n"),
    ("a line longer than any record", {"L_XYZFn.txt": [A, "1," * 65]}, [], 2,
     "stackview: L_XYZFn.txt line 2: longer than 128 characters, not a point record X,Y,Z,F: " + "1," * 30 + "...\n"),
    ("two variants", {"C_XYZFsn.txt": [RECORD], "C_XYZFn.txt": [A]}, [], 2,
     "stackview: one view shows one variant; these files mix them\n"),
    ("a name without the variant", {"points.csv": [RECORD]}, [], 2,
     "stackview: the name of points.csv does not tell the variant; give --variant\n"),
    ("a file that is not there", {}, ["F_XYZFsn.txt"], 2, "stackview: F_XYZFsn.txt: cannot be read\n"),
]


class Reading(unittest.TestCase):
    def setUp(self):
        self.temp = pathlib.Path(tempfile.mkdtemp(prefix="stackview-reading-"))

    def tearDown(self):
        shutil.rmtree(self.temp)

    def folder(self, files):
        folder = pathlib.Path(tempfile.mkdtemp(dir=self.temp))
        for name, content in files.items():
            data = content if isinstance(content, bytes) else "".join(line + "\n" for line in content).encode()
            (folder / name).write_bytes(data)
        return folder

    def test_what_is_read(self):
        for what, files, arguments, rows, stderr in READ:
            with self.subTest(what):
                folder = self.folder(files)
                result = stackview("--csv", "stack.csv", *arguments, *files, cwd=folder)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(result.stderr.decode(), stderr)
                with open(folder / "stack.csv", newline="") as table:
                    header, *lines = list(csv.reader(table))
                # Columns are added at the end only: these ten keep their places.
                self.assertEqual(header[:10], ["sample", "name", "file", "line", "variant", "z_text", "x", "y", "z", "f"])
                got = [(int(s), n, f, int(l), v, z, *map(float, numbers[:4])) for s, n, f, l, v, z, *numbers in lines]
                self.assertEqual(got, rows)
                left_out = stderr.count(" left out:") if " in all" not in stderr else 5
                samples = len({r[0] for r in rows})
                self.assertEqual(result.stdout.decode(),
                                 "stack.csv: %d samples, %d records, %d left out\n" % (samples, len(rows), left_out))

    def test_what_is_refused(self):
        for what, files, arguments, status, stderr in REFUSED:
            with self.subTest(what):
                folder = self.folder(files)
                for output in (["--csv", "stack.csv"], ["-o", "view.html"]):
                    result = stackview(*output, *files, *arguments, cwd=folder)
                    self.assertEqual((result.returncode, result.stderr.decode()), (status, stderr))
                    self.assertEqual(sorted(p.name for p in folder.iterdir()), sorted(files))

    def test_a_line_of_many_megabytes_is_refused_without_being_held(self):
        folder = self.folder({"L_XYZFn.txt": [A]})
        with open(folder / "L_XYZFn.txt", "ab") as data:
            for _ in range(100):
                data.write(b"9" * (1 << 20))
        before = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss
        result = stackview("--csv", "stack.csv", "L_XYZFn.txt", cwd=folder)
        peak_kb = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss
        self.assertEqual(result.returncode, 2)
        self.assertEqual(result.stderr.decode(), "stackview: L_XYZFn.txt line 2: longer than 128 characters, "
                         "not a point record X,Y,Z,F: " + "9" * 60 + "...\n")
        # The peak of every child so far: this run's, unless an earlier one was larger.
        self.assertLess(max(before, peak_kb), 40 * 1024)

    def test_the_csv_is_a_new_file(self):
        folder = self.folder({"S_XYZFn.txt": [A], "stack.csv": ["mine"]})
        result = stackview("--csv", "stack.csv", "S_XYZFn.txt", cwd=folder)
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stderr.decode(), "stackview: stack.csv exists; give a new name (nothing is overwritten)\n")
        self.assertEqual((folder / "stack.csv").read_text(), "mine\n")
        both = stackview("--csv", "a.csv", "-o", "v.html", "S_XYZFn.txt", cwd=folder)
        self.assertEqual(both.returncode, 2)
        self.assertEqual(sorted(p.name for p in folder.iterdir()), ["S_XYZFn.txt", "stack.csv"])

    def test_windows_device_names_are_refused_as_new_files(self):
        folder = self.folder({"S_XYZFn.txt": [A]})
        for name, device in (("NUL.html", "NUL"), ("con", "CON"), ("sub/Aux.view.html", "AUX"), ("com7.csv", "COM7"),
                             ("LPT1", "LPT1"), ("prn .html", "PRN")):
            for option in ("-o", "--csv"):
                with self.subTest(name=name, option=option):
                    result = stackview(option, name, "S_XYZFn.txt", cwd=folder)
                    self.assertEqual(result.returncode, 2)
                    self.assertTrue(result.stderr.decode().startswith(
                        "stackview: %s names the device %s on Windows, not a file; give another name\n" % (name, device)),
                        result.stderr)
        for name in ("console.csv", "COM0.csv", "COM10.csv", "nul_view.csv", "LPT.csv"):
            with self.subTest(name=name):
                self.assertEqual(stackview("--csv", name, "S_XYZFn.txt", cwd=folder).returncode, 0)
        self.assertEqual(sorted(p.name for p in folder.iterdir()),
                         sorted(["S_XYZFn.txt", "console.csv", "COM0.csv", "COM10.csv", "nul_view.csv", "LPT.csv"]))


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: test_reading.py BUILD_DIR")
    BUILD = pathlib.Path(sys.argv[1]).resolve()
    unittest.main(argv=sys.argv[:1], verbosity=2)
