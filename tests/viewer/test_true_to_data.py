"""The view true to the run's data: ages as typed, the samples' names, the measurements' units and
the ridges, checked against the table that made the run and the grid files it wrote.

Usage: test_true_to_data.py BUILD_DIR

A small table is run through xyrun (typed ages 0.5, 1.25 and 2.0; names with a comma and a
letter beyond ASCII; a semicolon table with decimal commas and one with commas and points), then
stackview is given the run's lists and settings. What the page must hold is worked out here from
the table and the grid files, not from the page: the ages as typed, the names as written, the
class centres from the widths, and each ridge as the grid's row and column sums. The page is then
drawn in headless Chromium and its ridges exported as SVG.
"""

import csv
import json
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import browser  # noqa: E402

BUILD = None
SAMPLES = [("Core 7, 10 cm", "0.5"), ("Kern Über 2", "1.25"), ("Core 9", "2.0")]
# The ages as the view shows them: the typed value in Ma (2.0 is the number 2).
SHOWN_AGES = {"Core 7, 10 cm": "0.5 Ma", "Kern Über 2": "1.25 Ma", "Core 9": "2 Ma"}


def write_table(path, semicolons):
    """Pairs spread over the grid of 14 X classes of 1 and 27 Y classes of 2, a few per sample."""
    d, comma = (";", True) if semicolons else (",", False)
    lines = [d.join(["Sample", "Length X (mm)", "Length Y (mm)", "Age (Ma)"])]
    for k, (name, age) in enumerate(SAMPLES):
        for i in range(40 + 10 * k):
            x = "%.2f" % ((i * 7 + k) % 14 + 0.25 + 0.01 * i)
            y = "%.2f" % (((i * 5 + 3 * k) % 27) * 2 + 0.5)
            cells = ['"%s"' % name if "," in name else name, x, y, age]
            if comma:
                cells = [c.replace(".", ",") if c is not cells[0] else c for c in cells]
            lines.append(d.join(cells))
    path.write_text("\n".join(lines) + "\n", encoding="utf-8")


def page_data(html):
    text = pathlib.Path(html).read_text(encoding="utf-8")
    return json.loads(re.search(r'<script id="points" type="application/json">(.*?)</script>', text, re.S).group(1))


def grid_sums(grid_file):
    """The grid file's rows (one per Y class) of X class counts: column sums and row sums."""
    rows = [[int(v) for v in line.replace(",", " ").split()] for line in grid_file.read_text().splitlines() if line.strip()]
    return [sum(r[j] for r in rows) for j in range(len(rows[0]))], [sum(r) for r in rows]


class TrueToData(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = pathlib.Path(tempfile.mkdtemp(prefix="true-to-data-"))
        cls.runs = {}
        for semicolons, scaling in ((True, "3"), (False, "1")):
            table = cls.scratch / ("table%s.csv" % scaling)
            write_table(table, semicolons)
            folder = cls.scratch / ("run%s" % scaling)
            result = subprocess.run([str(BUILD / "run" / "xyrun"), str(table), str(folder), "--sample", "1", "--x", "2",
                                     "--y", "3", "--age", "4", "--dx", "1", "--dy", "2", "--scaling", scaling],
                                    capture_output=True, text=True, stdin=subprocess.DEVNULL)
            assert result.returncode == 0, result.stdout + result.stderr
            cls.runs[scaling] = folder

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.scratch)

    def view(self, scaling, *extra, out="view-true.html"):
        folder = self.runs[scaling]
        suffix = {"1": "_XYZFsn.txt", "3": "_XYZF.txt"}[scaling]
        files = sorted(p.name for p in folder.glob("*" + suffix))
        args = [str(BUILD / "viewer" / "stackview"), *extra, *files]
        if out.endswith(".html"):
            args[1:1] = ["-o", out]
        else:
            args[1:1] = ["--csv", out]
        result = subprocess.run(args, capture_output=True, text=True, cwd=folder, stdin=subprocess.DEVNULL)
        return result, folder / out

    LISTS = ["--ages", "age_list.txt", "--names", "stems.csv", "--grid", "14 54 1 2",
             "--x-name", "Length X (mm)", "--y-name", "Length Y (mm)"]

    def test_ages_names_units_and_ridges_in_the_page(self):
        for scaling, extra in (("3", []), ("1", ["--max-age", "2"])):
            with self.subTest(scaling=scaling):
                result, html = self.view(scaling, *extra, *self.LISTS, out="view-%s.html" % scaling)
                self.assertEqual(result.returncode, 0, result.stderr)
                data = page_data(html)
                self.assertEqual(sorted(s["name"] for s in data["samples"]), sorted(n for n, _ in SAMPLES))
                for s in data["samples"]:
                    self.assertEqual(s["age"], SHOWN_AGES[s["name"]])
                self.assertEqual((data["axes"]["x"], data["axes"]["y"]), ("Length X (mm)", "Length Y (mm)"))
                self.assertEqual(data["classes"]["x"], [k + 0.5 for k in range(14)])
                self.assertEqual(data["classes"]["y"], [2 * k + 1 for k in range(27)])
                self.assertTrue(data["classes"]["measured"])
                # Every place of a grid holds a class centre in mm.
                for grid in data["grids"]:
                    self.assertTrue(set(grid["x"]) <= set(data["classes"]["x"]))
                    self.assertTrue(set(grid["y"]) <= set(data["classes"]["y"]))
                for s in data["samples"]:
                    x_sums, y_sums = grid_sums(self.runs[scaling] / (s["stem"] + "_grd.txt"))
                    if scaling == "3":   # F is the count itself
                        self.assertEqual(s["ridges"]["x"], x_sums)
                        self.assertEqual(s["ridges"]["y"], y_sums)
                    else:                # F in % of the sample's specimens, each with 2 decimals
                        total = sum(x_sums)
                        for got, count in zip(s["ridges"]["x"], x_sums):
                            self.assertAlmostEqual(got, 100 * count / total, delta=0.005 * 27 + 1e-9)
                        for got, count in zip(s["ridges"]["y"], y_sums):
                            self.assertAlmostEqual(got, 100 * count / total, delta=0.005 * 14 + 1e-9)

    def test_the_csv_ends_with_the_same_ages_names_and_centres(self):
        result, table = self.view("1", "--max-age", "2", *self.LISTS, out="stack.csv")
        self.assertEqual(result.returncode, 0, result.stderr)
        with open(table, newline="", encoding="utf-8") as f:
            reader = csv.reader(f)
            header = next(reader)
            rows = [dict(zip(header, r)) for r in reader]
        self.assertEqual(header[:10], "sample,name,file,line,variant,z_text,x,y,z,f".split(","))
        self.assertEqual(header[10:], ["age", "sample_name", "x_centre", "y_centre"])
        for r in rows:
            self.assertEqual(r["age"] + " Ma", SHOWN_AGES[r["sample_name"]])
            # Scaled X is the centre over the largest centre, 13.5 mm; Y over 53 mm.
            self.assertAlmostEqual(float(r["x_centre"]), float(r["x"]) * 13.5, delta=0.00005 * 13.5)
            self.assertAlmostEqual(float(r["y_centre"]), float(r["y"]) * 53, delta=0.00005 * 53)

    def test_lists_that_do_not_fit_are_refused(self):
        cases = [
            ("an age list that another maximum age made", ["--max-age", "3", "--ages", "age_list.txt"], "not the list"),
            ("a list of sample files, not of ages", ["--ages", "grid_list.txt"], "hold no age"),
            ("a grid of other classes", ["--grid", "14 54 1 3"], "the point files hold 27 Y classes"),
            ("a grid that is not four numbers", ["--grid", "14 54 1"], "four numbers"),
            ("a table without stems", ["--names", "age_list.txt"], "names no \"stem\""),
        ]
        for what, extra, words in cases:
            with self.subTest(what):
                result, html = self.view("1", *extra, out="refused.html")
                self.assertEqual(result.returncode, 2, result.stderr)
                self.assertIn(words, result.stderr)
                self.assertFalse(html.exists())

    def test_drawn_in_a_browser_with_the_ridges_exported_as_svg(self):
        result, html = self.view("3", *self.LISTS, out="drawn.html")
        self.assertEqual(result.returncode, 0, result.stderr)
        # The page, with a script after its own that exports the ridges as the page's button does.
        text = html.read_text(encoding="utf-8")
        exporter = ("<script>setTimeout(function(){Plotly.toImage('ridges',{format:'svg'}).then(function(url){"
                    "var p=document.createElement('pre');p.id='svg';p.textContent=decodeURIComponent(url.split(',')[1]);"
                    "document.body.appendChild(p);});},3000);</script>")
        exported = html.with_name("exported.html")
        exported.write_text(text.replace("</body>", exporter + "\n</body>"), encoding="utf-8")
        page = browser.Page(exported)
        self.assertEqual(re.search(r'<pre id="errors">(.*?)</pre>', page.dom, re.S).group(1), "")
        drawn = re.search(r'<pre id="drawn"[^>]*>(.*?)</pre>', page.dom, re.S).group(1)
        self.assertEqual(re.search(r'<pre id="drawn-ridges"[^>]*>(.*?)</pre>', page.dom, re.S).group(1), "6 ridges\n")
        for name, age in SHOWN_AGES.items():
            self.assertIn("%s, %s\t" % (name.replace("&", "&amp;"), age), drawn)
        svg = re.search(r'<pre id="svg">(.*?)</pre>', page.dom, re.S)
        self.assertIsNotNone(svg, "the ridges were not exported")
        svg = svg.group(1)
        self.assertTrue(svg.startswith("&lt;svg"), svg[:80])
        # The ridges, the samples' names with their ages, and the axes' names are in the picture.
        self.assertEqual(svg.count('class="js-fill"'), 6)
        for name, age in SHOWN_AGES.items():
            self.assertIn("%s, %s" % (name, age), svg)
        self.assertIn("Length Y (mm)", svg)


if __name__ == "__main__":
    BUILD = pathlib.Path(sys.argv.pop(1)).resolve()
    unittest.main(verbosity=2)
