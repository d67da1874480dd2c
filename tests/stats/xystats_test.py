"""xystats against an independent computation: exact fractions and Python's statistics module.

Each sample file is written here with known pairs, run through xystats, and every number of its
row compared with the same statistic worked out exactly on the pairs' values (the nearest double
of each typed text, which Python's float() also gives) and rounded once at the end. The reading
of the awkward lines (empty values, a third value, a pair over two lines, a lone value, a word)
is spelled out pair by pair in the cases, and xybinner's own count of the same files is checked
against n.

Usage: xystats_test.py XYSTATS [XYBINNER PTYRUN]
"""

import csv
import decimal
import io
import math
import os
import pathlib
import random
import statistics
import subprocess
import sys
import tempfile
import unittest
from fractions import Fraction

XYSTATS = None
XYBINNER = None
PTYRUN = None

HEADER = ("sample,stem,age,n,x_mean,x_sd,x_se,x_min,x_q1,x_median,x_q3,x_max,x_skewness,x_kurtosis,"
          "y_mean,y_sd,y_se,y_min,y_q1,y_median,y_q3,y_max,y_skewness,y_kurtosis,r_xy")
STATISTICS = ["mean", "sd", "se", "min", "q1", "median", "q3", "max", "skewness", "kurtosis"]

decimal.getcontext().prec = 60


def signed_root(square, sign):
    """sign * sqrt(square) for an exact non-negative Fraction, to well beyond double precision."""
    root = (decimal.Decimal(square.numerator) / decimal.Decimal(square.denominator)).sqrt()
    return float(root) * sign


def expected_variable(values):
    """The statistics of one variable, exactly from the Fractions, each rounded once."""
    v = [Fraction(a) for a in values]
    n = len(v)
    out = dict.fromkeys(STATISTICS)
    if n == 0:
        return out
    out["mean"] = float(statistics.mean(v))
    out["min"], out["max"] = float(min(v)), float(max(v))
    if n == 1:
        out["q1"] = out["median"] = out["q3"] = float(v[0])
    else:
        # "inclusive": the order statistics at (n - 1) p, interpolated (R's type 7).
        q = statistics.quantiles(v, n=4, method="inclusive")
        out["q1"], out["median"], out["q3"] = (float(a) for a in q)
    if n < 2:
        return out
    var = statistics.variance(v)  # exact with Fractions, divisor n - 1
    out["sd"] = signed_root(var, 1)
    out["se"] = signed_root(var / n, 1)
    if var == 0:
        return out
    m = statistics.mean(v)
    m3 = sum((a - m) ** 3 for a in v)
    m4 = sum((a - m) ** 4 for a in v)
    if n >= 3:
        # SKEW: n / ((n-1)(n-2)) * sum(((x - mean) / sd)^3); squared it is rational.
        k = Fraction(n, (n - 1) * (n - 2))
        out["skewness"] = signed_root(k * k * m3 * m3 / var ** 3, 1 if m3 >= 0 else -1)
    if n >= 4:
        kurt = (Fraction(n * (n + 1), (n - 1) * (n - 2) * (n - 3)) * m4 / var ** 2
                - Fraction(3 * (n - 1) ** 2, (n - 2) * (n - 3)))
        out["kurtosis"] = float(kurt)
    return out


def expected_row(pairs):
    xs = [x for x, _ in pairs]
    ys = [y for _, y in pairs]
    row = {"n": len(pairs)}
    for name, values in (("x", xs), ("y", ys)):
        for k, v in expected_variable(values).items():
            row[name + "_" + k] = v
    row["r_xy"] = None
    if len(pairs) >= 2:
        fx, fy = [Fraction(a) for a in xs], [Fraction(a) for a in ys]
        mx, my = sum(fx) / len(fx), sum(fy) / len(fy)
        sxy = sum((a - mx) * (b - my) for a, b in zip(fx, fy))
        sxx = sum((a - mx) ** 2 for a in fx)
        syy = sum((b - my) ** 2 for b in fy)
        if sxx > 0 and syy > 0:
            row["r_xy"] = signed_root(sxy * sxy / (sxx * syy), 1 if sxy >= 0 else -1)
    return row


def close(got, want, name):
    """Within a few units in the last place; moments (a sum of many rounded terms) a little more,
    and near zero against the scale of the values."""
    if got == want:
        return True
    exact_kind = name.split("_")[-1] in ("min", "max", "n")
    if exact_kind:
        return False
    tolerance = 8 * sys.float_info.epsilon if name.split("_")[-1] in ("mean", "q1", "median", "q3") else 1e-13
    return abs(got - want) <= tolerance * max(abs(want), 1e-300 if name.endswith(("mean", "q1", "median", "q3", "sd", "se")) else 1.0)


def sample_text(pairs):
    return "".join("%r %r\n" % (x, y) for x, y in pairs)


class Folder:
    def __init__(self):
        self.dir = tempfile.TemporaryDirectory()
        self.path = pathlib.Path(self.dir.name)

    def write(self, name, data):
        (self.path / name).write_bytes(data if isinstance(data, bytes) else data.encode())

    def run(self, *arguments):
        return subprocess.run([XYSTATS, *arguments], cwd=self.path, capture_output=True, timeout=120)

    def rows(self, name="stats.csv"):
        text = (self.path / name).read_bytes().decode("utf-8")
        lines = text.split("\n")
        assert lines[0] == HEADER, lines[0]
        return list(csv.DictReader(io.StringIO(text)))


def stem(k):
    return "S%015d" % k


def awkward_samples():
    """(name, file bytes, the pairs xybinner takes from it)."""
    rnd = random.Random(7)
    cases = [
        ("one pair", None, [(1.5, 2.25)]),
        ("two pairs", None, [(0.1, 3.0), (0.2, 1.0)]),
        ("three pairs", None, [(1.0, 10.0), (2.0, 5.0), (10.0, 1.0)]),
        ("four pairs", None, [(1.0, 4.0), (2.0, 3.0), (3.0, 2.0), (5.0, 0.0)]),
        ("ties", None, [(2.0, 1.0), (2.0, 1.0), (3.0, 1.5), (3.0, 1.5), (3.0, 2.0), (7.0, 2.0)]),
        ("X all equal", None, [(4.3, 1.0), (4.3, 2.0), (4.3, 5.0), (4.3, 9.0)]),
        ("both all equal", None, [(0.1, 0.7)] * 5),
        ("huge values", None, [(1e300, 1.7e308), (-1e300, -1.7e308), (3e299, 1.6e308), (5e300, 1e308), (2e300, -1.5e308)]),
        ("tiny values", None, [(1e-300, 5e-324), (3e-300, 1e-323), (2e-300, 2.5e-323), (7e-301, 5e-324), (2e-299, 3e-323)]),
        ("a large offset", None, [(1e15 + k, 1e-5 * k * k) for k in (1, 2, 3, 4, 6, 9)]),
        ("many values", None, [(rnd.uniform(0, 14), rnd.lognormvariate(1, 1)) for _ in range(5000)]),
    ]
    # What xybinner reads from lines that are not one plain pair: an empty value takes the
    # previous pair's (even the previous sample's), the rest of a line is dropped, a pair runs
    # over two lines, a lone value at the end is left, D is an exponent, r*c repeats.
    odd = b"1.5 2\n3 , 4.25\n,7\n8\n9\n6 1 99 99\n2*0.5\n1.25D1 3e0\n4"
    odd_pairs = [(1.5, 2.0), (3.0, 4.25), (3.0, 7.0), (8.0, 9.0), (6.0, 1.0), (0.5, 0.5), (12.5, 3.0)]
    cases.append(("odd lines", odd, odd_pairs))
    carried = b", 5\n2 2\r\n"  # the first X taken from the sample before ("odd lines": 12.5)
    cases.append(("carried from the sample before, CR LF", carried, [(12.5, 5.0), (2.0, 2.0)]))
    return cases


class Statistics(unittest.TestCase):
    def test_every_statistic_against_exact_arithmetic(self):
        folder = Folder()
        cases = awkward_samples()
        lines = []
        for k, (name, data, pairs) in enumerate(cases):
            folder.write(stem(k) + ".txt", data if data is not None else sample_text(pairs))
            lines.append(stem(k) + ".txt\n")
        folder.write("list.txt", "".join(lines))
        result = folder.run("list.txt", "-o", "stats.csv")
        self.assertEqual(result.returncode, 0, result.stderr)
        rows = folder.rows()
        self.assertEqual(len(rows), len(cases))
        for (name, _, pairs), row in zip(cases, rows):
            with self.subTest(name):
                self.assertEqual(row["stem"], stem(cases.index((name, _, pairs))))
                want = expected_row(pairs)
                self.assertEqual(int(row["n"]), want["n"])
                for key, value in want.items():
                    if key == "n":
                        continue
                    text = row[key]
                    if value is None:
                        self.assertEqual(text, "", key)
                        continue
                    self.assertNotEqual(text, "", key)
                    # 17 significant digits, as C's %.17g writes them.
                    self.assertEqual(text, "%.17g" % float(text), key)
                    self.assertTrue(close(float(text), value, key), "%s: %s, expected %r" % (key, text, value))
                # Every sample is named with its n on the console.
                self.assertIn(("%s: n = %d\n" % (stem(cases.index((name, _, pairs))), want["n"])).encode(),
                              result.stdout)
        out = result.stdout.decode()
        self.assertIn("1 pair: no sd, se, skewness, kurtosis or r_xy", out)
        self.assertIn("2 pairs: no skewness or kurtosis", out)
        self.assertIn("3 pairs: no kurtosis", out)
        self.assertIn("every X value is the same: no skewness, kurtosis or r_xy", out)
        self.assertIn("1 pair has an empty value, which takes the previous pair's (at line 3)", out)
        self.assertIn("1 line holds more than two values; the rest of the line is dropped (at line 6)", out)
        self.assertIn("1 pair runs over two lines (at line 4-5)", out)
        self.assertIn("one value is left at the end of the file, not counted (at line 9)", out)
        self.assertTrue(out.endswith("stats.csv: %d samples\n" % len(cases)), out)

    def test_many_samples_and_what_xybinner_counts(self):
        folder = Folder()
        rnd = random.Random(11)
        samples = []
        for k in range(300):
            n = rnd.choice([1, 2, 3, 4, 5, 17, 100])
            pairs = [(round(rnd.uniform(0, 13.4), rnd.choice([0, 1, 2, 3])), round(rnd.uniform(0, 53.9), 2))
                     for _ in range(n)]
            samples.append(pairs)
            folder.write(stem(k) + ".txt", sample_text(pairs))
        folder.write("list.txt", "".join(stem(k) + ".txt\n" for k in range(len(samples))))
        result = folder.run("list.txt", "-o", "stats.csv")
        self.assertEqual(result.returncode, 0, result.stderr)
        for pairs, row in zip(samples, folder.rows()):
            want = expected_row(pairs)
            for key, value in want.items():
                got = row[key]
                if value is None:
                    self.assertEqual(got, "", key)
                else:
                    self.assertTrue(close(float(got), value, key), (key, got, value))
        if XYBINNER is None:
            return
        # xybinner counts the same pairs: its grid files' counts add up to each n.
        (folder.path / "stats.csv").unlink()
        folder.write("answers", "14,54\n1,2\nlist.txt\n1\ngo\n")
        subprocess.run([PTYRUN, "--console", "answers", "--stdout", "xybinner.out", "--stderr", "xybinner.err",
                        "--status", "xybinner.status", "--", XYBINNER], cwd=folder.path, capture_output=True,
                       timeout=300)
        self.assertEqual((folder.path / "xybinner.status").read_text().strip(), "exit 0")
        for k, pairs in enumerate(samples):
            grid = (folder.path / (stem(k) + "_grd.txt")).read_text().replace(",", " ").split()
            self.assertEqual(sum(int(c) for c in grid), len(pairs), stem(k))


class NamesAndAges(unittest.TestCase):
    def folder(self):
        folder = Folder()
        folder.write("AAAAAAAAAAAAAAAA.txt", "1 2\n3 4\n")
        folder.write("BBBBBBBBBBBBBBBB.txt", "5 6\n")
        folder.write("list.txt", "AAAAAAAAAAAAAAAA.txt\nBBBBBBBBBBBBBBBB.txt\n")
        return folder

    def names(self, rows):
        return [(r["sample"], r["stem"], r["age"]) for r in rows]

    def test_the_stem_table_in_both_forms_and_the_converter_list(self):
        cases = [
            ("comma, byte-order mark", "\ufeffstem,sample,age,pairs,left_out\n"
             "AAAAAAAAAAAAAAAA,\"Core 1, 10 cm\",1.25,2,0\nBBBBBBBBBBBBBBBB,\"Müller \"\"B\"\"\",3,1,0\n",
             [("Core 1, 10 cm", "1.25"), ('Müller "B"', "3")]),
            ("semicolon, decimal commas", "\ufeffstem;sample;age;pairs;left_out\n"
             "AAAAAAAAAAAAAAAA;Core 1;1,25;2;0\nBBBBBBBBBBBBBBBB;\"a;b\";0,5;1;0\n",
             [("Core 1", "1.25"), ("a;b", "0.5")]),
            ("no byte-order mark, no ages", "stem,sample,age,pairs,left_out\n"
             "AAAAAAAAAAAAAAAA,one,,2,0\n", [("one", ""), ("", "")]),
        ]
        for what, table, want in cases:
            with self.subTest(what):
                folder = self.folder()
                folder.write("stems.csv", table.encode("utf-8"))
                result = folder.run("list.txt", "-o", "stats.csv")
                self.assertEqual(result.returncode, 0, result.stderr)
                got = self.names(folder.rows())
                self.assertEqual(got, [(s, "AAAAAAAAAAAAAAAA", a) for s, a in want[:1]] +
                                 [(s, "BBBBBBBBBBBBBBBB", a) for s, a in want[1:]])
                raw = (folder.path / "stats.csv").read_bytes()
                self.assertFalse(raw.startswith(b"\xef\xbb\xbf"))
        # The converter list's ages (as F6.3 reads them) take the place of the table's.
        folder = self.folder()
        folder.write("stems.csv", "stem,sample,age\nAAAAAAAAAAAAAAAA,one,9\n")
        folder.write("age_list.txt", " 1.500 AAAAAAAAAAAAAAAA_grd.txt\n12.25  BBBBBBBBBBBBBBBB_grd.txt\n")
        result = folder.run("list.txt", "--ages", "age_list.txt", "--names", "stems.csv", "-o", "stats.csv")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(self.names(folder.rows()),
                         [("one", "AAAAAAAAAAAAAAAA", "1.5"), ("", "BBBBBBBBBBBBBBBB", "12.25")])


class Refusals(unittest.TestCase):
    def test_samples_that_xybinner_cannot_read_and_the_command_line(self):
        folder = Folder()
        folder.write("GOODGOODGOODGOOD.txt", "1 2\n3 4\n")
        folder.write("WORDWORDWORDWORD.txt", "X Y\n1 2\n")
        folder.write("list.txt", "GOODGOODGOODGOOD.txt\nWORDWORDWORDWORD.txt\nMISSINGMISSINGMI.txt\n"
                                 "GOODGOODGOODGOOD.txt\n")
        result = folder.run("list.txt", "-o", "stats.csv")
        self.assertEqual(result.returncode, 1, result.stderr)
        rows = folder.rows()
        self.assertEqual([r["n"] for r in rows], ["2", "", "", ""])
        self.assertEqual([list(r.values())[3:].count("") for r in rows], [4, 22, 22, 22])
        out = result.stdout.decode()
        self.assertIn("line 2 WORDWORDWORDWORD: no statistics: xybinner stops reading WORDWORDWORDWORD.txt at line 1", out)
        self.assertIn("line 3 MISSINGMISSINGMI: no statistics: MISSINGMISSINGMI.txt cannot be opened", out)
        self.assertIn("line 4 GOODGOODGOODGOOD: no statistics: the same sample file as line 1", out)
        # Never over an existing file.
        before = (folder.path / "stats.csv").read_bytes()
        again = folder.run("list.txt", "-o", "stats.csv")
        self.assertEqual(again.returncode, 2)
        self.assertEqual(again.stderr, b"xystats: stats.csv exists; give a new name (nothing is overwritten)\n")
        self.assertEqual((folder.path / "stats.csv").read_bytes(), before)
        for arguments, status in ((["--help"], 0), (["--version"], 0), ([], 2), (["list.txt"], 2),
                                  (["list.txt", "-o", "x.csv", "extra"], 2), (["nolist.txt", "-o", "x.csv"], 2),
                                  (["list.txt", "--names", "none.csv", "-o", "x.csv"], 2),
                                  (["list.txt", "--ages", "none.txt", "-o", "x.csv"], 2)):
            with self.subTest(arguments):
                r = folder.run(*arguments)
                self.assertEqual(r.returncode, status, r.stderr)
                self.assertFalse((folder.path / "x.csv").exists())
                if arguments == ["--version"]:
                    self.assertTrue(r.stdout.startswith(b"xystats 1.0.0\n"))


if __name__ == "__main__":
    XYSTATS = os.path.abspath(sys.argv[1])
    if len(sys.argv) > 3:
        XYBINNER, PTYRUN = os.path.abspath(sys.argv[2]), os.path.abspath(sys.argv[3])
    unittest.main(argv=sys.argv[:1])
