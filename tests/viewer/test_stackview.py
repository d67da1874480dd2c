#!/usr/bin/python3
"""Writes views of the example's stacks with stackview and opens them in headless Chromium.

Usage: test_stackview.py BUILD_DIR

The example pipeline (scripts/pipeline) runs in a temporary folder; stackview then writes a
view of each species, which Chromium opens with the network off. The page must show no script
error, ask for nothing but itself, and draw for every sample one trace holding exactly the
records with F above 0 that this test counts in the point files itself; the screenshot must
show the drawing. Small hand-made files cover samples of one age (markers of different shapes),
asterisk fields, a point's hover label in the 3-D view after a turn and after its sample was
hidden and shown again (in a browser driven on its DevTools pipe, bench/devtools.py, so that the
mouse and the frames run on the real clock), files that are not point files, an existing view,
and a disk that fills up while the view is written.
Needs Debian's chromium and python3-pil.
"""

import html
import json
import io
import pathlib
import re
import resource
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

from PIL import Image

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import browser  # noqa: E402

ROOT = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tests" / "model"))
from example_run import run_example  # noqa: E402
sys.path.insert(0, str(ROOT / "bench"))
import devtools  # noqa: E402  (Chromium driven on its DevTools pipe, on the real clock)
BUILD = None          # set from the command line


def stackview(*args, limit_bytes=None, die_at_limit=False, cwd=None):
    def limited():
        if limit_bytes is not None:
            resource.setrlimit(resource.RLIMIT_FSIZE, (limit_bytes, limit_bytes))
            # Ignored, the signal turns the write past the limit into an error the program sees.
            signal.signal(signal.SIGXFSZ, signal.SIG_DFL if die_at_limit else signal.SIG_IGN)
    return subprocess.run([str(BUILD / "viewer" / "stackview"), *map(str, args)], capture_output=True,
                          text=True, stdin=subprocess.DEVNULL, preexec_fn=limited, cwd=cwd)


def records_of(path):
    """The file's records as lists of four field texts."""
    return [line.split(",") for line in path.read_text().splitlines()]


def drawn_count(fields):
    """A record the 3-D view draws: no asterisks, F above 0."""
    return not any(set(f.strip()) == {"*"} for f in fields) and float(fields[3]) > 0


def element_text(dom, element_id):
    match = re.search(r'<pre id="%s"[^>]*>(.*?)</pre>' % element_id, dom, re.S)
    assert match, "no #%s in the page" % element_id
    return html.unescape(match.group(1))


def drawn_traces(page):
    """(trace name, points in the 3-D scene) for every trace, and the number of grid maps."""
    lines = element_text(page.dom, "drawn").splitlines()
    assert lines, "the page did not finish drawing (#drawn is empty)"
    traces = [tuple(line.split("\t")) for line in lines]
    assert traces[-1][0] == "grid maps"
    return [(name, int(count)) for name, count in traces[:-1]], int(traces[-1][1])


def legend_symbols(dom):
    """The marker shape (its SVG path) of each trace in the 3-D view's legend, by trace name."""
    items = re.findall(r'class="legendtext"[^>]*data-unformatted="([^"]*)".*?class="scatterpts"[^>]* d="([^"]*)"',
                       dom.split('id="grid"')[0])
    return {html.unescape(name): path for name, path in items}


# Run in the page once it has drawn, in a browser on the real clock: turns the camera, rests the
# mouse on the middle of the 3-D view as a mouse would and waits for plotly's label there; then
# hides the sample and shows it again, as a click in the legend does, and hovers once more. The
# value is the lines of each label, or "(no label)".
HOVER_3D = """
new Promise(function (resolve) {
  // plotly draws the scene, and the buffer in which it finds the point under the mouse, in
  // the frames that follow a change.
  function frames(n) {
    return new Promise(function (done) {
      (function next(k) { if (k === 0) done(); else requestAnimationFrame(function () { next(k - 1); }); })(n);
    });
  }
  function until(test) {
    return new Promise(function (done) {
      var start = Date.now();
      (function poll() {
        var value = test();
        if (value || Date.now() - start > 5000) return done(value);
        setTimeout(poll, 50);
      })();
    });
  }
  function moveTo(fx, fy) {
    var box = document.querySelector('#stack canvas').getBoundingClientRect();
    var x = box.left + fx * box.width, y = box.top + fy * box.height;
    document.elementFromPoint(x, y).dispatchEvent(new MouseEvent('mousemove', {clientX: x, clientY: y, bubbles: true}));
  }
  function label() {
    var text = document.querySelector('#stack .hovertext text.nums');
    return text && Array.from(text.querySelectorAll('tspan.line')).map(function (l) { return l.textContent; }).join(' | ');
  }
  function hoverMiddle() {
    return frames(3).then(function () { moveTo(0.5, 0.5); return until(label); })
      .then(function (text) {
        labels.push(text || '(no label)');
        moveTo(0.02, 0.02);
        return until(function () { return !label(); });
      });
  }
  var labels = [];
  until(function () { return document.getElementById('drawn').textContent; })
    .then(function () { return Plotly.relayout('stack', {'scene.camera.eye': {x: 0.3, y: 2.2, z: 1.1}}); })
    .then(hoverMiddle)
    .then(function () { return Plotly.restyle('stack', {visible: 'legendonly'}); })
    .then(function () { return Plotly.restyle('stack', {visible: true}); })
    .then(hoverMiddle)
    .catch(function (error) { labels.push('failed: ' + error); })
    .then(function () { resolve(labels); });
})
"""


class ViewChecks(unittest.TestCase):

    def open_view(self, view):
        page = browser.Page(view)
        self.assertEqual(element_text(page.dom, "errors"), "", "the page reported a script error")
        # Offline: the page asks for nothing but itself.
        self.assertEqual({url for url in page.requested if not url.startswith(("file:", "data:", "blob:"))},
                         set())
        text = view.read_text(encoding="utf-8")
        self.assertIsNone(re.search(r'<(script|link|img|iframe)[^>]*(src|href)=', text))
        return page

    def check_screenshot(self, page):
        """Not blank: the drawing fills much of the 3-D view's part of the page in many colours."""
        picture = Image.open(io.BytesIO(page.screenshot)).convert("RGB")
        width, height = picture.size
        stack_part = picture.crop((0, 100, width, 850))
        colours = stack_part.getcolors(maxcolors=1 << 20)
        self.assertGreater(len(colours), 200)
        inked = sum(count for count, rgb in colours if sum(rgb) < 600)
        self.assertGreater(inked / (stack_part.size[0] * stack_part.size[1]), 0.02)


class ExampleViews(ViewChecks):
    """The two stacks of the bundled example, as scripts/run-example shows them."""

    @classmethod
    def setUpClass(cls):
        cls.temp, cls.run_dir = run_example(BUILD, "stackview-")

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.temp)

    def test_leptoporus_per_sample_files(self):
        folder = self.run_dir / "leptoporus"
        files = sorted(folder.glob("*_XYZFsn.txt"))
        self.assertEqual(len(files), 18)
        max_age = max(float(line[0:6]) for line in (folder / "lepto_ages.txt").read_text().splitlines())
        view = self.temp / "leptoporus.html"
        result = stackview("--max-age", max_age, "-o", view, *files)
        self.assertEqual(result.returncode, 0, result.stderr)

        # One trace per file, named by its stem and the age its Z stands for.
        expected = []
        for path in files:
            records = records_of(path)
            self.assertEqual(len(records), 378)
            z = float(records[0][2])
            expected.append(("%s, %.3f Ma" % (path.name[:16], -z * max_age + 0.0),
                             sum(drawn_count(r) for r in records)))
        page = self.open_view(view)
        traces, maps = drawn_traces(page)
        self.assertEqual(traces, expected)
        self.assertEqual(maps, 18)
        self.assertEqual(result.stdout, "%s: 18 samples, %d points\n" % (view, sum(n for _, n in expected)))
        self.check_screenshot(page)
        for title in ("X: class centre / largest X centre", "Z = -age / maximum age"):
            self.assertIn(title, view.read_text())

    def test_menardii_combined_file(self):
        folder = self.run_dir / "menardii"
        ages = [float(line[0:6]) for line in (folder / "menardii_ages.txt").read_text().splitlines()]
        records = records_of(folder / "ALL_XYZFn.txt")
        self.assertEqual(len(records), 19 * 224)
        view = self.temp / "menardii.html"
        result = stackview("-o", view, folder / "ALL_XYZFn.txt")
        self.assertEqual(result.returncode, 0, result.stderr)

        # The combined file holds the samples one after the other, 224 records each, in list order.
        expected = [("ALL #%d, %.3f Ma" % (k + 1, age),
                     sum(drawn_count(r) for r in records[224 * k:224 * (k + 1)]))
                    for k, age in enumerate(ages)]
        page = self.open_view(view)
        traces, maps = drawn_traces(page)
        self.assertEqual(traces, expected)
        self.assertEqual(maps, 19)
        self.check_screenshot(page)
        self.assertIn("X: class centre of the measured X", view.read_text())


class HandMadeFiles(ViewChecks):
    """Small point files for what the example does not hold."""

    def setUp(self):
        self.temp = pathlib.Path(tempfile.mkdtemp(prefix="stackview-"))

    def tearDown(self):
        shutil.rmtree(self.temp)

    def write(self, name, *lines):
        path = self.temp / name
        path.write_bytes("".join(line + "\r\n" for line in lines).encode())   # as Windows writes them
        return path

    def test_samples_of_one_age_and_asterisk_fields(self):
        # Three samples of option 3 in a combined file, each from the grid's first cell on; the
        # first two have the same age. A count of 1000 or more is asterisks, so is an age of 100.
        path = self.write("ALL_XYZF.txt",
                          "   0.5,   1.0, -2.500,  3.00",
                          "   1.5,   1.0, -2.500,******",
                          "   0.5,   3.0, -2.500,  0.00",
                          "   0.5,   1.0, -2.500,  7.00",
                          "   1.5,   1.0, -2.500,  1.00",
                          "   0.5,   3.0, -2.500,  2.00",
                          "   0.5,   1.0,*******,  4.00",
                          "   1.5,   1.0,*******,  5.00")
        view = self.temp / "view.html"
        result = stackview("-o", view, path)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn("%s line 2 left out: F is asterisks" % path, result.stderr)
        self.assertIn("%s line 7 left out: Z is asterisks" % path, result.stderr)
        self.assertEqual(result.stderr.count("left out:"), 3)
        self.assertEqual(result.stdout, "%s: 2 samples, 4 points\n" % view)
        page = self.open_view(view)
        traces, maps = drawn_traces(page)
        self.assertEqual(traces, [("ALL #1, 2.500 Ma", 1), ("ALL #2, 2.500 Ma", 3)])
        self.assertEqual(maps, 2)
        # Told apart: the two samples of one age have markers of different shapes.
        symbols = legend_symbols(page.dom)
        self.assertEqual(sorted(symbols), ["ALL #1, 2.500 Ma", "ALL #2, 2.500 Ma"])
        self.assertNotEqual(symbols["ALL #1, 2.500 Ma"], symbols["ALL #2, 2.500 Ma"])
        self.assertIn("F: specimens in the cell", view.read_text())

    def test_a_point_of_the_3d_view_shows_its_label_after_a_turn_and_a_legend_toggle(self):
        # One sample of a 2 x 2 grid with F above 0 in one cell: its point is the centre of the
        # scene, under the middle of the 3-D view however the camera turns about it.
        path = self.write("ALL_XYZF.txt",
                          "   0.5,   1.0, -2.500,  0.00",
                          "   1.5,   1.0, -2.500,  0.00",
                          "   0.5,   3.0, -2.500,  7.00",
                          "   1.5,   3.0, -2.500,  0.00")
        view = self.temp / "view.html"
        result = stackview("-o", view, path)
        self.assertEqual(result.returncode, 0, result.stderr)
        chromium = devtools.Browser()
        try:
            chromium.open(view.as_uri())
            for _ in range(600):
                if chromium.evaluate("location.protocol === 'file:' && document.readyState === 'complete'"):
                    break
                time.sleep(0.05)
            labels = chromium.evaluate(HOVER_3D)
            errors = chromium.evaluate("document.getElementById('errors').textContent")
        finally:
            chromium.close()
        self.assertEqual(errors, "", "the page reported a script error")
        # The record of line 3, its Z with plotly's minus sign.
        label = "ALL (2.500 Ma) | X 0.5, Y 3, Z \u22122.5 | F 7 | ALL_XYZF.txt line 3"
        self.assertEqual(labels, [label, label])

    def test_a_large_stack_is_thinned_in_3d_and_says_so(self):
        # 250 samples of a 2 x 2 grid in one file, each of its own age, F 0 in one cell of three
        # samples in four: past 200 samples the 3-D view shows every 2nd, from the first.
        lines, expected = [], []
        for k in range(250):
            z = -(1.0 + 0.01 * k)
            fs = [0 if (k % 4 and c == k % 4) else c + 1 for c in range(4)]
            lines += ["%6.1f,%6.1f,%7.3f,%6.2f" % (0.5 + c % 2, 1.0 + 2 * (c // 2), z, f) for c, f in enumerate(fs)]
            expected.append(("ALL #%d, %.3f Ma" % (k + 1, -z), sum(f > 0 for f in fs)))
        path = self.write("ALL_XYZF.txt", *lines)
        view = self.temp / "view.html"
        result = stackview("-o", view, path)
        self.assertEqual(result.returncode, 0, result.stderr)
        page = self.open_view(view)
        traces, maps = drawn_traces(page)
        self.assertEqual(traces, expected[::2])
        self.assertEqual(maps, 250)      # the grid view offers every sample
        status = re.search(r'<p id="status"[^>]*>(.*?)</p>', page.dom, re.S).group(1)
        self.assertIn("The 3-D view shows 125 of 250 samples, every 2nd sample from the first", status)
        self.assertIn("%d points" % sum(n for _, n in expected[::2]), status)
        # The samples share one grid: its X and Y are in the page once.
        data = re.search(r'<script id="points" type="application/json">(.*?)</script>', view.read_text(), re.S)
        self.assertEqual(len(json.loads(data.group(1))["grids"]), 1)

    def test_the_browser_sees_what_a_page_fetches(self):
        # The check of the views' requests, on a page that does ask for something.
        page = self.temp / "fetching.html"
        page.write_text("<html><body><script>fetch('http://example.invalid/x.js').catch(function(){});"
                        "</script></body></html>")
        self.assertIn("http://example.invalid/x.js", browser.Page(page).requested)

    def test_files_that_cannot_be_shown(self):
        record = "0.0370,0.0189, -0.500,  5.00"
        cases = [
            ("a header line", [self.write("A_XYZFsn.txt", "X,Y,Z,F", record)], 2,
             "line 1: field X is not a number"),
            ("three fields", [self.write("B_XYZFsn.txt", record, "0.1,0.2,-0.3")], 2,
             "line 2: not a point record"),
            ("five fields", [self.write("E_XYZFsn.txt", record + ",1")], 2, "line 1: not a point record"),
            ("two variants", [self.write("C_XYZFsn.txt", record),
                              self.write("C_XYZFn.txt", "   0.5,   1.0, -2.500,  5.00")], 2,
             "one view shows one variant"),
            ("a name without the variant", [self.write("points.csv", record)], 2,
             "does not tell the variant"),
            ("a file that is not there", [self.temp / "F_XYZFsn.txt"], 2, "cannot be read"),
            ("only asterisks", [self.write("D_XYZF.txt", "   0.5,   1.0,*******,  7.00")], 1,
             "no record left to show"),
        ]
        for what, files, status, message in cases:
            with self.subTest(what):
                view = self.temp / ("%s.html" % what)
                result = stackview("-o", view, *files)
                self.assertEqual(result.returncode, status, result.stderr)
                self.assertIn(message, result.stderr)
                self.assertFalse(view.exists())
        self.assertEqual(stackview("-o", self.temp / "v.html", "--variant", "xyz", files[0]).returncode, 2)

    def test_a_renamed_file_with_its_variant_given(self):
        path = self.write("points.csv", "0.0370,0.0189, -0.500,  5.00", "0.1111,0.0189, -0.500,  0.00")
        view = self.temp / "view.html"
        result = stackview("--variant", "sn", "-o", view, path)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn("Z = -age / maximum age", view.read_text())
        self.assertIn('"name":"points.csv","file":"points.csv","age":"age / maximum age 0.500"', view.read_text())

    def test_an_existing_file_is_never_overwritten(self):
        path = self.write("S_XYZFn.txt", "   0.5,   1.0, -2.500,  5.00")
        view = self.write("view.html", "a page of its own")
        result = stackview("-o", view, path)
        self.assertEqual(result.returncode, 1)
        self.assertIn("exists", result.stderr)
        self.assertEqual(view.read_bytes(), b"a page of its own\r\n")
        self.assertEqual(sorted(p.name for p in self.temp.iterdir()), ["S_XYZFn.txt", "view.html"])

    def test_a_full_disk_leaves_no_cut_view(self):
        # The file size limit stands in for a full disk: the page is some megabytes, the limit 1 MiB.
        path = self.write("S_XYZFn.txt", "   0.5,   1.0, -2.500,  5.00")
        view = self.temp / "view.html"
        result = stackview("-o", view, path, limit_bytes=1 << 20)
        self.assertEqual(result.returncode, 1)
        self.assertIn("cannot write %s.partial-1 (File too large)" % view, result.stderr)
        self.assertEqual(sorted(p.name for p in self.temp.iterdir()), ["S_XYZFn.txt"])

        # The signal of the file size limit, at its default, would kill the run in the middle of
        # the write and leave the cut file: stackview ignores it, and the failed write is reported
        # as above. A second run then writes the view.
        killed = stackview("-o", view, path, limit_bytes=1 << 20, die_at_limit=True)
        self.assertEqual(killed.returncode, 1)
        self.assertEqual(killed.stderr, "stackview: cannot write %s.partial-1 (File too large); %s.partial-1 is "
                         "removed, nothing was written under %s\n" % (view, view, view))
        self.assertEqual(sorted(p.name for p in self.temp.iterdir()), ["S_XYZFn.txt"])
        again = stackview("-o", view, path)
        self.assertEqual(again.returncode, 0, again.stderr)
        self.assertTrue(view.read_text().rstrip().endswith("</html>"))


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: test_stackview.py BUILD_DIR")
    BUILD = pathlib.Path(sys.argv[1]).resolve()
    unittest.main(argv=sys.argv[:1], verbosity=2)
