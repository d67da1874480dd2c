"""The panel of the samples' statistics (stackview --stats), true to the sample files and drawn.

Usage: test_stats_panel.py BUILD_DIR

A small table goes through xyrun, whose xystats writes stats.csv; stackview is then given it.
What the panel must hold is worked out here from the table itself with Python's statistics
module (mean, sd with n - 1, median, quartiles at (n - 1) p), and each value is also compared
with its cell of the file, which must read back as the same double. One sample has a single
pair, so its sd is an empty cell, which must stay empty (not 0). The page is drawn in headless
Chromium: no script error, the plots' traces, and the table's cells as shortened text, names
holding < & " as the characters they are. Statistics files that do not fit the point files are
refused with status 2 and no page.
"""

import csv
import html.parser
import json
import math
import pathlib
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import browser  # noqa: E402

BUILD = None
# Name, typed age, number of pairs.
SAMPLES = [('Core <b>7</b> & "A"', "0.5", 40), ("Kern Über 2", "1.25", 50), ("Core 9", "2.0", 60), ("Lone", "3", 1)]


def pairs_of(k, count):
    return [((i * 7 + k) % 14 + 0.25 + 0.01 * i, ((i * 5 + 3 * k) % 27) * 2 + 0.5) for i in range(count)]


def write_table(path):
    lines = ["Sample,Length X (mm),Length Y (mm),Age (Ma)"]
    for k, (name, age, count) in enumerate(SAMPLES):
        quoted = '"%s"' % name.replace('"', '""') if any(c in name for c in ',"') else name
        for x, y in pairs_of(k, count):
            lines.append(",".join([quoted, "%.2f" % x, "%.2f" % y, age]))
    path.write_text("\n".join(lines) + "\n", encoding="utf-8")


def expected_statistics(k, count):
    """Mean, sd, quartiles and median of X and Y of one sample, from the values the table holds."""
    pairs = [(float("%.2f" % x), float("%.2f" % y)) for x, y in pairs_of(k, count)]
    out = {"n": count}
    for axis, values in (("x", [p[0] for p in pairs]), ("y", [p[1] for p in pairs])):
        out[axis + "_mean"] = statistics.fmean(values)
        out[axis + "_sd"] = statistics.stdev(values) if count > 1 else None
        out[axis + "_median"] = statistics.median(values)
        if count > 1:
            q1, _, q3 = statistics.quantiles(values, n=4, method="inclusive")
        else:
            q1 = q3 = values[0]
        out[axis + "_q1"], out[axis + "_q3"] = q1, q3
    return out


def short(value):
    """A value as the table shows it: 4 significant digits, no trailing zeros; nothing for none."""
    return "" if value is None else "%.4g" % value


def page_data(html):
    text = pathlib.Path(html).read_text(encoding="utf-8")
    return json.loads(re.search(r'<script id="points" type="application/json">(.*?)</script>', text, re.S).group(1))


class TableCells(html.parser.HTMLParser):
    """The text of each row of cells of #stats-table in a DOM dump, and the tags inside its cells."""

    def __init__(self, text):
        super().__init__(convert_charrefs=True)
        self.rows, self.inner_tags, self.inside, self.cell = [], [], False, None
        self.feed(text)

    def handle_starttag(self, tag, attrs):
        if tag == "table" and dict(attrs).get("id") == "stats-table":
            self.inside = True
        elif self.inside and tag == "tr":
            self.rows.append([])
        elif self.inside and tag in ("td", "th"):
            self.cell = ""
        elif self.cell is not None:
            self.inner_tags.append(tag)

    def handle_endtag(self, tag):
        if tag == "table":
            self.inside = False
        elif self.inside and tag in ("td", "th"):
            self.rows[-1].append(self.cell)
            self.cell = None

    def handle_data(self, data):
        if self.cell is not None:
            self.cell += data


class StatsPanel(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = pathlib.Path(tempfile.mkdtemp(prefix="stats-panel-"))
        table = cls.scratch / "table.csv"
        write_table(table)
        cls.folder = cls.scratch / "run"
        result = subprocess.run([str(BUILD / "run" / "xyrun"), str(table), str(cls.folder), "--sample", "1", "--x", "2",
                                 "--y", "3", "--age", "4", "--dx", "1", "--dy", "2", "--scaling", "3"],
                                capture_output=True, text=True, stdin=subprocess.DEVNULL)
        assert result.returncode == 0, result.stdout + result.stderr
        with open(cls.folder / "stats.csv", newline="", encoding="utf-8") as f:
            cls.csv_rows = list(csv.reader(f))

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.scratch)

    def view(self, stats, out):
        files = sorted(p.name for p in self.folder.glob("*_XYZF.txt"))
        args = [str(BUILD / "viewer" / "stackview"), "-o", out, "--ages", "age_list.txt", "--names", "stems.csv",
                "--grid", "14 54 1 2", "--x-name", "Length X (mm)", "--y-name", "Length Y (mm)", "--stats", stats, *files]
        result = subprocess.run(args, capture_output=True, text=True, cwd=self.folder, stdin=subprocess.DEVNULL)
        return result, self.folder / out

    def test_the_page_holds_the_statistics_of_the_sample_files(self):
        result, html = self.view("stats.csv", "checked.html")
        self.assertEqual(result.returncode, 0, result.stderr)
        data = page_data(html)
        stats = data["stats"]
        header, *cells = self.csv_rows
        self.assertEqual(stats["columns"], header[2:])
        by_stem = {row[1]: row for row in cells}
        self.assertEqual(len(stats["rows"]), len(SAMPLES))
        for sample, row in zip(data["samples"], stats["rows"]):
            k = [name for name, _, _ in SAMPLES].index(sample["name"])
            name, age, count = SAMPLES[k]
            with self.subTest(sample=name):
                self.assertEqual(row["sample"], name)
                # Every value is its cell's double, and an empty cell is null.
                file_row = by_stem[row["stem"]]
                for column, cell, value in zip(header[2:], file_row[2:], row["values"]):
                    self.assertEqual(value, float(cell) if cell else None, column)
                values = dict(zip(stats["columns"], row["values"]))
                self.assertEqual(values["age"], float(age))
                for column, want in expected_statistics(k, count).items():
                    if want is None:
                        self.assertIsNone(values[column], column)
                    else:
                        self.assertTrue(math.isclose(values[column], want, rel_tol=1e-12, abs_tol=1e-12),
                                        "%s: %r, not %r" % (column, values[column], want))

    def test_drawn_in_a_browser_with_the_table_as_text(self):
        result, html = self.view("stats.csv", "drawn.html")
        self.assertEqual(result.returncode, 0, result.stderr)
        page = browser.Page(html)
        self.assertEqual(re.search(r'<pre id="errors">(.*?)</pre>', page.dom, re.S).group(1), "")
        drawn = re.search(r'<pre id="drawn-stats"[^>]*>(.*?)</pre>', page.dom, re.S).group(1)
        lines = drawn.replace("&amp;", "&").splitlines()
        # Four samples on each of the eight traces (no sd of the lone pair is a bar, not a point).
        for axis in "XY":
            for trace in ("quartiles", "median", "mean \u00b1 sd"):
                self.assertIn("%s %s\t4" % (axis, trace), lines)
        self.assertEqual(lines[-1], "4 rows")
        table = TableCells(page.dom)
        self.assertEqual(table.inner_tags, [], "markup made from a name")
        head, *rows = table.rows
        self.assertEqual(head, ["sample", "age", "n", "x_mean", "x_sd", "x_q1", "x_median", "x_q3",
                                "y_mean", "y_sd", "y_q1", "y_median", "y_q3"])
        # Youngest first, as the ages go.
        self.assertEqual([r[0] for r in rows], [name for name, _, _ in SAMPLES])
        for k, (name, age, count) in enumerate(SAMPLES):
            expected = expected_statistics(k, count)
            with self.subTest(sample=name):
                shown = dict(zip(head, rows[k]))
                self.assertEqual(shown["age"], short(float(age)))
                for column in head[2:]:
                    self.assertEqual(shown[column], short(expected[column]), column)
        self.assertEqual(dict(zip(head, rows[3]))["x_sd"], "")   # a gap, not 0
        self.assertTrue(page.screenshot.startswith(b"\x89PNG"))

    def test_files_that_are_not_the_samples_statistics_are_refused(self):
        header, *cells = self.csv_rows
        made = []
        def written(rows, raw=None):
            made.append(None)
            path = self.scratch / ("wrong%d.csv" % len(made))
            if raw is not None:
                path.write_bytes(raw)
            else:
                with open(path, "w", newline="", encoding="utf-8") as f:
                    csv.writer(f, lineterminator="\n").writerows(rows)
            return str(path)
        other_stem = [cells[0][:1] + ["Other_sample____"] + cells[0][2:]] + cells[1:]
        long_name = [[("n" * 5000)] + cells[0][1:]] + cells[1:]
        not_a_number = [cells[0][:4] + ["3.9x"] + cells[0][5:]] + cells[1:]
        cases = [
            ("a stem of no sample", written([header] + other_stem), "is no sample of the point files"),
            ("a sample without a row", written([header] + cells[:-1]), "holds no row for sample"),
            ("a stem twice", written([header] + cells[:-1] + cells[:1]), "a second time"),
            ("more rows than samples", written([header] + cells + cells[:1]), "more rows than the 4 samples"),
            ("a cell past its bound", written([header] + long_name), "a cell longer than 4096 bytes"),
            ("a cell that is not a number", written([header] + not_a_number), "x_mean is 3.9x, not a number"),
            ("another header", written([["stem", "sample"]] + cells), "not the statistics header"),
            ("one endless line", written(None, b"sample," + b"9" * 10_000_000), "a cell longer than 4096 bytes"),
        ]
        for what, path, words in cases:
            with self.subTest(what):
                result, html = self.view(path, "refused.html")
                self.assertEqual(result.returncode, 2, result.stderr)
                self.assertIn(words, result.stderr)
                self.assertIn(pathlib.Path(path).name, result.stderr)
                self.assertFalse(html.exists())


if __name__ == "__main__":
    BUILD = pathlib.Path(sys.argv.pop(1)).resolve()
    unittest.main(verbosity=2)
