"""The same mistake in the command line of each tool: the same words, on standard error, status 2,
the tool's name first and its usage line after; --help and -h on standard output with status 0."""
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

TOOLS = {}

# tool -> a command line that is right but for the mistake each case makes.
MISTAKES = [
    # (what, tool, arguments, the words expected after "TOOL: ")
    ("unknown option", "xyscan", ["list.txt", "--bogus"], "unknown option --bogus"),
    ("unknown option", "xyprep", ["t.csv", "new", "--bogus", "--sample", "s", "--x", "x", "--y", "y"],
     "unknown option --bogus"),
    ("unknown option", "stackview", ["--bogus", "-o", "v.html", "A_XYZFsn.txt"], "unknown option --bogus"),
    ("missing value", "xyprep", ["t.csv", "new", "--sample", "s", "--x", "x", "--y"], "--y needs a value"),
    ("missing value", "stackview", ["A_XYZFsn.txt", "-o"], "-o needs a value"),
    ("not a number", "xyscan", ["list.txt", "14", "5x4"], "YMAX is not a number: 5x4"),
    ("not a number", "xyscan", ["list.txt", "14", "54", "1", "2,0"], "DY is not a number: 2,0"),
    ("not a number", "xyprep", ["t.csv", "new", "--sample", "s", "--x", "x", "--y", "y", "--dx", "1", "--dy", "w"],
     "--dy is not a number: w"),
    ("not a number", "stackview", ["--max-age", "old", "-o", "v.html", "A_XYZFsn.txt"],
     "--max-age is not a number: old"),
    ("a tool's own check", "stackview", ["--max-age", "inf", "-o", "v.html", "A_XYZFsn.txt"],
     "--max-age needs a finite age above 0, not inf"),
    ("a tool's own check", "stackview", ["--max-age", "nan", "-o", "v.html", "A_XYZFsn.txt"],
     "--max-age needs a finite age above 0, not nan"),
    ("a tool's own check", "stackview", ["--max-age", "0", "-o", "v.html", "A_XYZFsn.txt"],
     "--max-age needs a finite age above 0, not 0"),
    ("too many arguments", "xyscan", ["list.txt", "14", "54", "1", "2", "3"], "too many arguments: 3"),
    ("too many arguments", "xyscan", ["--ages", "ages.txt", "cubestacker4", "more"], "too many arguments: more"),
    ("too many arguments", "xyprep", ["t.csv", "new", "extra", "--sample", "s", "--x", "x", "--y", "y"],
     "too many arguments: extra"),
    ("too few arguments", "xyscan", [], "too few arguments: LIST is missing"),
    ("too few arguments", "xyscan", ["list.txt", "14"], "too few arguments: YMAX is missing"),
    ("too few arguments", "xyscan", ["list.txt", "14", "54", "1"], "too few arguments: DY is missing"),
    ("too few arguments", "xyscan", ["--ages"], "too few arguments: CONVERTER_LIST is missing"),
    ("too few arguments", "xyprep", ["t.csv", "--sample", "s", "--x", "x", "--y", "y"],
     "too few arguments: FOLDER is missing"),
    ("too few arguments", "stackview", ["-o", "v.html"], "too few arguments: POINT_FILE is missing"),
]


def run(tool, args, where):
    return subprocess.run([str(TOOLS[tool])] + args, cwd=where, capture_output=True, timeout=60)


class UsageMistakes(unittest.TestCase):
    def setUp(self):
        self.temp = tempfile.TemporaryDirectory()
        self.where = Path(self.temp.name)

    def tearDown(self):
        self.temp.cleanup()

    def usage_lines(self, tool):
        """The usage line that a mistake shows, as the help's synopsis gives it (after "usage: "):
        the help's second paragraph, after the version's."""
        result = run(tool, ["--help"], self.where)
        synopsis = result.stdout.decode().split("\n\n")[1].split("\n")
        prefix = "usage: "
        return [(prefix if k == 0 else " " * len(prefix)) + line for k, line in enumerate(synopsis)]

    def test_each_mistake_in_the_same_words(self):
        for what, tool, args, words in MISTAKES:
            with self.subTest(what=what, tool=tool, args=args):
                result = run(tool, args, self.where)
                self.assertEqual(result.returncode, 2, result.stderr)
                self.assertEqual(result.stdout, b"")
                lines = result.stderr.decode().split("\n")
                self.assertEqual(lines[0], "%s: %s" % (tool, words))
                self.assertEqual(lines[1:-1], self.usage_lines(tool))
                self.assertEqual(lines[-1], "")
                self.assertEqual(sorted(p.name for p in self.where.iterdir()), [], "a file was made")

    def test_help_on_standard_output(self):
        for tool in TOOLS:
            for flag in ("--help", "-h"):
                with self.subTest(tool=tool, flag=flag):
                    result = run(tool, [flag], self.where)
                    self.assertEqual(result.returncode, 0)
                    self.assertEqual(result.stderr, b"")
                    self.assertTrue(result.stdout.decode().startswith(tool + " "), result.stdout[:80])
                    self.assertGreater(result.stdout.count(b"\n"), 10)


    def test_help_not_shown_is_a_failure(self):
        for tool in TOOLS:
            with self.subTest(tool=tool), open("/dev/full", "wb") as full:
                result = subprocess.run([str(TOOLS[tool]), "--help"], stdout=full, stderr=subprocess.PIPE, timeout=60)
                self.assertEqual(result.returncode, 1)
                self.assertEqual(result.stderr.decode(), tool + ": the help could not be written to standard output\n")

    def test_a_report_not_shown_is_a_failure(self):
        # xyscan's report is its whole result: on a full standard output the check has not been made.
        record = "SAMPLE0000000001.txt"
        (self.where / record).write_text("1 2\n3 4\n")
        (self.where / "list.txt").write_text(record + "\n")
        with open("/dev/full", "wb") as full:
            result = subprocess.run([str(TOOLS["xyscan"]), "list.txt", "14", "54", "1", "2"], cwd=self.where,
                                    stdout=full, stderr=subprocess.PIPE, timeout=60)
        self.assertEqual(result.returncode, 2)
        self.assertEqual(result.stderr.decode(), "xyscan: the report could not be written to standard output\n")


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit("usage: test_usage_mistakes.py XYSCAN XYPREP STACKVIEW")
    for name, path in zip(("xyscan", "xyprep", "stackview"), sys.argv[1:]):
        TOOLS[name] = Path(path).resolve()
    unittest.main(argv=sys.argv[:1], verbosity=2)
