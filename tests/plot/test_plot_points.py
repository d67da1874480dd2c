#!/usr/bin/python3
"""Draws the example's stacks with scripts/plot-points and checks what the figures hold.

Usage: test_plot_points.py BUILD_DIR

The example pipeline (scripts/pipeline) runs in a temporary folder. Each stack is then drawn
and its figure compared with the point files as this test reads them itself: one layer per
sample at the Z that the converter's age list gives, one point per record with F above 0
at its X, Y and Z, coloured and sized by F, axes labelled for the variant and spanning the
values of the files. Small hand-made point files cover the count variant, asterisk fields
and files that are not point files: plot-points reads them through stackview, and draws what
stackview reads. The ParaView script, with a stand-in for ParaView, is checked to get the same
samples from stackview as the picture. Needs matplotlib (Debian's python3-matplotlib).
"""

import collections
import csv
import importlib.machinery
import importlib.util
import os
import pathlib
import resource
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import types
import unittest

ROOT = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tests" / "model"))
from rules import f32, z_value  # noqa: E402  (the one model of the rules)
from example_run import run_example  # noqa: E402
PLOT_POINTS = ROOT / "scripts" / "plot-points"
BUILD = None          # set from the command line


def load_script(name, path):
    loader = importlib.machinery.SourceFileLoader(name, str(path))
    module_spec = importlib.util.spec_from_loader(name, loader)
    module = importlib.util.module_from_spec(module_spec)
    loader.exec_module(module)
    return module


plot_points = load_script("plot_points", PLOT_POINTS)


class StandInParaView:
    """What paraview-points.py asks of ParaView's simple module while it loads a data set: the
    CSV files its readers are given, and the columns its points are made of."""

    def __init__(self):
        self.readers = []
        self.points = []

    def CSVReader(self, **settings):
        self.readers.append(settings)
        return types.SimpleNamespace(**settings)

    def TableToPoints(self, **settings):
        self.points.append(settings)
        return types.SimpleNamespace(**settings)


def load_paraview_points(stand_in):
    paraview = types.ModuleType("paraview")
    paraview.simple = stand_in
    sys.modules["paraview"] = paraview
    sys.modules["paraview.simple"] = stand_in
    try:
        return load_script("paraview_points", ROOT / "scripts" / "paraview-points.py")
    finally:
        del sys.modules["paraview"], sys.modules["paraview.simple"]


def records_of(path):
    """The point records of a file as (x, y, z, f) tuples: four comma-separated numbers."""
    return [tuple(float(v) for v in line.split(","))
            for line in path.read_text().splitlines()]




def ages_of(age_list):
    """The ages of a converter sample list, columns 1-6, in list order."""
    return [float(line[0:6]) for line in age_list.read_text().splitlines()]


def drawn(figure):
    """What the figure shows: the points of its scatters as (x, y, z, colour value, size), the
    scatter that the colour bar belongs to, and its frames."""
    axes = figure.axes[0]
    points = []
    for collection in axes.collections:
        xs, ys, zs = collection._offsets3d        # the data coordinates given to scatter
        points += zip(xs, ys, zs, collection.get_array(), collection.get_sizes())
    [scatter] = [c for c in axes.collections if getattr(c, "colorbar", None) is not None]
    frames = [line.get_data_3d()[2] for line in axes.lines]
    return axes, scatter, points, frames


def markers_by_z(figure):
    """For every Z, the marker paths of the points drawn at it, one per scatter."""
    found = collections.defaultdict(list)
    for collection in figure.axes[0].collections:
        for z in sorted(set(collection._offsets3d[2])):
            found[z].append(collection.get_paths()[0].vertices.tobytes())
    return found


def run_plot(*args):
    return subprocess.run([sys.executable, str(PLOT_POINTS), *map(str, args)],
                          capture_output=True, text=True, stdin=subprocess.DEVNULL)


def png_size(path):
    data = path.read_bytes()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "%s is not a PNG" % path
    return struct.unpack(">II", data[16:24])


class ExampleStacks(unittest.TestCase):
    """The two stacks of the bundled example, as scripts/run-example draws them."""

    @classmethod
    def setUpClass(cls):
        cls.temp, cls.run_dir = run_example(BUILD, "plot-")

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.temp)

    def check_stack(self, files, expected_z, labels):
        """Layers at the expected Z, every record with F > 0 drawn once, the axes labelled."""
        stack = plot_points.load(files)
        figure = plot_points.draw(stack, "test")
        axes, scatter, points, frames = drawn(figure)
        records = [r for path in files for r in records_of(path)]

        # One layer per sample, at the sample's Z, in file order.
        self.assertEqual([layer.z for layer in stack.layers], expected_z)
        # One frame at every layer: samples of one age share it.
        self.assertTrue(all(len(set(frame)) == 1 for frame in frames))
        self.assertEqual(sorted(frame[0] for frame in frames), sorted(set(expected_z)))

        # Every record with F above 0 is one point at its X, Y, Z, with its F as the colour.
        want = collections.Counter(r for r in records if r[3] > 0)
        got = collections.Counter((x, y, z, f) for x, y, z, f, _ in points)
        self.assertEqual(got, want)
        self.assertGreater(len(want), 100)

        # The size grows with F, and the colour scale runs from 0 to the largest F.
        by_f = sorted(points, key=lambda p: p[3])
        sizes = [p[4] for p in by_f]
        self.assertEqual(sizes, sorted(sizes))
        self.assertLess(sizes[0], sizes[-1])
        self.assertEqual((scatter.norm.vmin, scatter.norm.vmax), (0, max(r[3] for r in records)))

        # The axes span the values of the files, and say what the variant's values mean.
        for limits, column in ((axes.get_xlim(), 0), (axes.get_ylim(), 1), (axes.get_zlim(), 2)):
            values = [r[column] for r in records]
            self.assertLessEqual(limits[0], min(values))
            self.assertGreaterEqual(limits[1], max(values))
        self.assertEqual((axes.get_xlabel(), axes.get_ylabel(), axes.get_zlabel()), labels[:3])
        self.assertEqual(scatter.colorbar.ax.get_ylabel(), labels[3])
        return stack

    def test_leptoporus_per_sample_files_scaled(self):
        folder = self.run_dir / "leptoporus"
        files = sorted(folder.glob("*_XYZFsn.txt"))
        self.assertEqual(len(files), 18)
        # Z is minus the age over the maximum age typed (the largest age), three decimals;
        # the files are in name order, so the ages are taken by grid file name.
        ages = {line[7:23]: float(line[0:6]) for line in
                (folder / "lepto_ages.txt").read_text().splitlines()}
        zmax = f32(max(ages.values()))
        expected_z = [float("%.3f" % z_value(1, f32(ages[f.name[:16]]), zmax)) for f in files]
        stack = self.check_stack(files, expected_z,
                                 ("X: class centre / largest X centre", "Y: class centre / largest Y centre",
                                  "Z = -age / maximum age", "F: % of the sample's specimens"))
        # Each layer carries the age it stands for: with the maximum age given, in Ma.
        texts = " ".join(t.get_text() for t in plot_points.draw(stack, "test", max_age=zmax).axes[0].texts)
        for z in expected_z:
            self.assertIn("%.3f Ma" % (-z * zmax + 0.0), texts)

    def test_menardii_combined_file_unscaled(self):
        folder = self.run_dir / "menardii"
        ages = ages_of(folder / "menardii_ages.txt")
        self.assertEqual(len(ages), 19)
        stack = self.check_stack([folder / "ALL_XYZFn.txt"], [-a for a in ages],
                                 ("X: class centre of the measured X", "Y: class centre of the measured Y",
                                  "Z = -age (Ma)", "F: % of the sample's specimens"))
        figure = plot_points.draw(stack, "test")
        texts = " ".join(t.get_text() for t in figure.axes[0].texts)
        for age in ages:
            self.assertIn("%.3f Ma" % age, texts)
        # Two samples of the example share an age: each has a marker of its own at that layer.
        shared = [age for age in set(ages) if ages.count(age) > 1]
        self.assertEqual(len(shared), 1)
        self.assertEqual(len(set(markers_by_z(figure)[-shared[0]])), 2)
        first, second = [k + 1 for k, age in enumerate(ages) if age == shared[0]]
        self.assertIn("ALL #%d" % first, texts)
        self.assertIn("ALL #%d" % second, texts)

    def test_the_paraview_script_gets_the_samples_of_the_picture(self):
        # Every data set the ParaView script finds in the run folder is the stack that the
        # picture draws from the same files: the same samples, records and numbers.
        stand_in = StandInParaView()
        paraview_points = load_paraview_points(stand_in)
        sets = paraview_points.point_sets(self.run_dir)
        self.assertIn(("menardii-ALL-n", "n", [self.run_dir / "menardii" / "ALL_XYZFn.txt"]), sets)
        self.assertIn("leptoporus-sn", [name for name, _, _ in sets])
        with tempfile.TemporaryDirectory() as folder:
            for name, variant, files in sets:
                with self.subTest(name):
                    self.assertIsNotNone(paraview_points.load(name, files, pathlib.Path(folder)))
                    reader = stand_in.readers[-1]
                    self.assertEqual(reader["HaveHeaders"], 1)
                    self.assertEqual(stand_in.points[-1]["XColumn"], "x")
                    with open(reader["FileName"][0], newline="") as table:
                        rows = list(csv.DictReader(table))
                    seen = [(row["name"], float(row["z"]), float(row["x"]), float(row["y"]), float(row["f"]))
                            for row in rows]
                    stack = plot_points.load(files)
                    drawn_samples = [(layer.name, layer.z, x, y, f) for layer in stack.layers
                                     for x, y, f in zip(layer.x, layer.y, layer.f)]
                    self.assertEqual(seen, drawn_samples)
                    self.assertEqual({row["variant"] for row in rows}, {variant})
                    self.assertEqual(len(rows), sum(len(records_of(f)) for f in files))

    def test_the_program_writes_a_picture_and_never_overwrites_it(self):
        picture = self.temp / "menardii-stack.png"
        result = run_plot("-o", picture, self.run_dir / "menardii" / "ALL_XYZFn.txt")
        self.assertEqual(result.returncode, 0, result.stderr)
        points = sum(1 for r in records_of(self.run_dir / "menardii" / "ALL_XYZFn.txt") if r[3] > 0)
        self.assertEqual(result.stdout, "%s: 19 samples, %d points\n" % (picture, points))
        self.assertEqual(png_size(picture), (800, 700))
        before = picture.read_bytes()
        again = run_plot("-o", picture, self.run_dir / "menardii" / "ALL_XYZFn.txt")
        self.assertEqual(again.returncode, 1)
        self.assertIn("exists", again.stderr)
        self.assertEqual(picture.read_bytes(), before)


class HandMadeFiles(unittest.TestCase):
    """Small point files for the count variant, asterisk fields and what is not a point file."""

    def setUp(self):
        self.temp = pathlib.Path(tempfile.mkdtemp(prefix="plot-"))

    def tearDown(self):
        shutil.rmtree(self.temp)

    def write(self, name, *lines):
        path = self.temp / name
        path.write_text("".join(line + "\n" for line in lines))
        return path

    def test_counts_with_asterisk_fields_are_skipped_and_named(self):
        # Two samples of option 3; the second is older than 100 Ma (Z asterisks) in one
        # record, and one count of the first is 1000 or more (F asterisks).
        path = self.write("ALL_XYZF.txt",
                          "   0.5,   1.0, -2.500,  3.00",
                          "   0.5,   3.0, -2.500,******",
                          "   1.5,   1.0, -2.500,  0.00",
                          "   0.5,   1.0,*******,  7.00",
                          "   0.5,   1.0, -9.000, 12.00",
                          "   1.5,   3.0, -9.000,999.00")
        picture = self.temp / "stack.png"
        result = run_plot("-o", picture, path)
        self.assertEqual(result.returncode, 0, result.stderr)
        # Named by stackview, which reads the files for the picture.
        self.assertEqual(result.stderr, "stackview: %s line 2 left out: F is asterisks (a value too wide for its field)\n"
                         "stackview: %s line 4 left out: Z is asterisks (a value too wide for its field)\n"
                         % (path, path))
        self.assertEqual(result.stdout, "%s: 2 samples, 3 points\n" % picture)
        png_size(picture)

        stack = plot_points.load([path])
        self.assertEqual(stack.variant, "counts")
        self.assertEqual(stack.left_out, 2)
        self.assertIn("2 records skipped (asterisks)", plot_points.draw(stack, "test").axes[0].get_title())
        axes, scatter, points, frames = drawn(plot_points.draw(stack, "test"))
        self.assertEqual(sorted((x, y, z, f) for x, y, z, f, _ in points),
                         [(0.5, 1.0, -9.0, 12.0), (0.5, 1.0, -2.5, 3.0), (1.5, 3.0, -9.0, 999.0)])
        self.assertEqual(scatter.colorbar.ax.get_ylabel(), "F: specimens in the cell")
        self.assertEqual(len(frames), 2)

    def test_files_that_cannot_be_drawn(self):
        # What stackview refuses (tests/viewer/test_reading.py has every case), plot-points
        # refuses with stackview's word and status; what it reads with no record left, it cannot draw.
        record = "0.0370,0.0189, -0.500,  5.00"
        cases = [
            ("three fields", [self.write("B_XYZFsn.txt", record, "0.1,0.2,-0.3")], 2,
             "stackview: %s line 2: not a point record X,Y,Z,F: 0.1,0.2,-0.3\n" % (self.temp / "B_XYZFsn.txt")),
            ("a name without the variant", [self.write("points.csv", record)], 2,
             "stackview: the name of %s does not tell the variant; give --variant\n" % (self.temp / "points.csv")),
            ("only asterisks", [self.write("D_XYZF.txt", "   0.5,   1.0,*******,  7.00")], 1,
             "stackview: %s line 1 left out: Z is asterisks (a value too wide for its field)\n"
             "plot-points: no record left to draw\n" % (self.temp / "D_XYZF.txt")),
        ]
        for what, files, status, message in cases:
            with self.subTest(what):
                picture = self.temp / ("%s.png" % what)
                result = run_plot("-o", picture, *files)
                self.assertEqual(result.returncode, status, result.stderr)
                self.assertEqual(result.stderr, message)
                self.assertFalse(picture.exists())
                self.assertEqual([p for p in self.temp.iterdir() if ".partial" in p.name], [])

    def test_without_stackview_the_picture_names_it(self):
        path = self.write("S_XYZFn.txt", "   0.5,   1.0, -2.500,  5.00")
        result = subprocess.run([sys.executable, str(PLOT_POINTS), "-o", str(self.temp / "p.png"), str(path)],
                                capture_output=True, text=True,
                                env=dict(os.environ, STACKVIEW=str(self.temp / "no-stackview")))
        self.assertEqual(result.returncode, 2)
        self.assertIn("needs stackview", result.stderr)
        self.assertFalse((self.temp / "p.png").exists())

    def test_samples_of_one_age_in_a_combined_file_stay_apart(self):
        # Two samples of one age, one after the other: each begins at the grid's first cell.
        path = self.write("ALL_XYZFn.txt",
                          "   0.5,   1.0, -2.500,  5.00", "   1.5,   1.0, -2.500,  3.00",
                          "   0.5,   1.0, -2.500,  7.00", "   1.5,   1.0, -2.500,  0.00")
        stack = plot_points.load([path])
        self.assertEqual([(layer.name, layer.f) for layer in stack.layers], [("ALL #1", [5.0, 3.0]), ("ALL #2", [7.0, 0.0])])
        figure = plot_points.draw(stack, "test")
        self.assertEqual(len(set(markers_by_z(figure)[-2.5])), 2)
        [label] = [t.get_text() for t in figure.axes[0].texts]
        self.assertIn("2.500 Ma (ALL #1", label)
        self.assertIn("ALL #2", label)

    def test_size_and_resolution(self):
        path = self.write("S_XYZFn.txt", "   0.5,   1.0, -2.500,  5.00", "   1.5,   3.0, -2.500,  2.00")
        for args, pixels in ((["--size", "6", "4", "--dpi", "300"], (1800, 1200)), ([], (800, 700))):
            with self.subTest(args):
                picture = self.temp / ("%d.png" % len(args))
                result = run_plot(*args, "-o", picture, path)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(png_size(picture), pixels)
        self.assertEqual(run_plot("--dpi", "0", "-o", self.temp / "z.png", path).returncode, 2)

    def test_a_full_disk_leaves_no_cut_picture(self):
        # A file size limit below the picture's size stands in for a full disk; killed by it,
        # the run stands for an interruption while saving.
        path = self.write("S_XYZFn.txt", *("%6.1f,%6.1f, -2.500,%6.2f" % (x + 0.5, 2 * y + 1, (x * y) % 7 + 1)
                                           for x in range(14) for y in range(27)))
        picture = self.temp / "stack.png"
        for die in (False, True):
            with self.subTest(killed=die):
                def limited():
                    resource.setrlimit(resource.RLIMIT_FSIZE, (20000, 20000))
                    signal.signal(signal.SIGXFSZ, signal.SIG_DFL if die else signal.SIG_IGN)
                result = subprocess.run([sys.executable, str(PLOT_POINTS), "--dpi", "200", "-o", str(picture),
                                         str(path)], capture_output=True, text=True, preexec_fn=limited)
                self.assertNotEqual(result.returncode, 0)
                self.assertFalse(picture.exists())
                if not die:
                    self.assertEqual(sorted(p.name for p in self.temp.iterdir()), ["S_XYZFn.txt"])
        result = run_plot("-o", picture, path)
        self.assertEqual(result.returncode, 0, result.stderr)
        png_size(picture)

    def test_variant_given_for_a_renamed_file(self):
        path = self.write("points.csv", "0.0370,0.0189, -0.500,  5.00", "0.1111,0.0189, -0.500,  0.00")
        stack = plot_points.load([path], "sn")
        axes, scatter, points, frames = drawn(plot_points.draw(stack, "test"))
        self.assertEqual([p[:4] for p in points], [(0.037, 0.0189, -0.5, 5.0)])
        self.assertEqual(axes.get_zlabel(), "Z = -age / maximum age")


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: test_plot_points.py BUILD_DIR")
    BUILD = pathlib.Path(sys.argv[1]).resolve()
    os.environ["STACKVIEW"] = str(BUILD / "viewer" / "stackview")
    unittest.main(argv=sys.argv[:1], verbosity=2)
