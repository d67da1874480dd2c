"""The workloads' cases: which tools run on which files with which answers, and their checks.

Every case runs the program first, so that the floors' outputs can be held against its
bytes; the program's own outputs are held against the benchmark's model (reference.py).
"""

import hashlib
import json
import shutil
import subprocess
from dataclasses import dataclass
from pathlib import Path

import reference
import workloads
from measure import Case, CheckFailed, Job, digest

HERE = Path(__file__).resolve().parent
PAUSE_100 = "PAUSE  100 statement executed\ns_paus: can't open con!\n"
PAUSE_200 = "PAUSE  200 statement executed\ns_paus: can't open con!\n"
FLOOR_NAMES = {"from_chars": "floor (from_chars)", "short_decimals": "floor (short decimals)", "scan": "floor (64-byte scan)"}
GRIDDER_FLOOR = FLOOR_NAMES["from_chars"]
ALL_PEERS = ("loadtxt", "fromstring", "awk")


@dataclass
class Tools:
    xybinner: Path
    cubestacker4: Path
    gridder_floor: Path
    converter_floor: Path
    hello: Path
    numpy_python: str = None     # an interpreter with numpy, or None to leave numpy out
    awk: str = None


@dataclass
class Grid:
    """The gridder's answers: limits, widths (as typed) and the form of the grid file."""
    xmax: str
    ymax: str
    dx: str
    dy: str
    converter_ready: bool

    @property
    def nx(self):
        return reference.class_count(float(self.xmax), float(self.dx))

    @property
    def ny(self):
        return reference.class_count(float(self.ymax), float(self.dy))

    def dialogue(self, sample_list):
        return "%s %s\n%s %s\n%s\n%d\n" % (self.xmax, self.ymax, self.dx, self.dy, sample_list,
                                          1 if self.converter_ready else 0)

    def key(self):
        return "%s-%s-%s-%s" % (self.xmax, self.ymax, self.dx, self.dy)


WITHOUT_PAIRS = " without pairs"  # the name of a job's run on a sample without pairs


def square_grid(n, converter_ready):
    """n by n classes over X 0 to 14 and Y 0 to 54, the widths typed with nine digits."""
    grid = Grid("14", "54", "%.9g" % (14 / n), "%.9g" % (54 / n), converter_ready)
    assert grid.nx == n and grid.ny == n
    return grid


class References:
    """Reference counts of every sample for a grid, made once and kept beside the inputs."""

    def __init__(self, folder):
        self.folder = folder
        folder.mkdir(parents=True, exist_ok=True)

    def counts(self, samples, stems, grid):
        """{stem: {cell: count}} for the sample files of stems in the folder samples."""
        stamp = json.loads((samples / ".made").read_text())
        path = self.folder / ("%s-%s.json" % (samples.name, grid.key()))
        try:
            kept = json.loads(path.read_text())
            if kept["stamp"] == stamp:
                return {s: {int(c): n for c, n in kept["counts"][s]} for s in stems}
        except (OSError, ValueError, KeyError):
            pass
        counts = {}
        for s in stems:
            xs, ys = reference.read_pairs(samples / (s + ".txt"))
            counts[s] = reference.count_pairs(xs, ys, float(grid.dx), float(grid.dy), grid.nx, grid.ny)
        path.write_text(json.dumps({"stamp": stamp, "counts": {s: sorted(c.items()) for s, c in counts.items()}}))
        return counts


def grid_files_check(expected, grid):
    def check(job):
        for stem, counts in expected.items():
            path = job.folder / (stem + "_grd.txt")
            try:
                got = reference.grid_file_counts(path, grid.converter_ready, grid.nx, grid.ny)
            except ValueError as e:
                raise CheckFailed("%s: %s" % (job.tool, e))
            if not reference.same_counts(got, counts):
                raise CheckFailed("%s: the counts of %s are not the reference counts" % (job.tool, path.name))
    return check


def count_lines_check(expected, grid):
    """For the peers' STEM_cnt.txt: ny lines of nx counts separated by commas."""
    def check(job):
        for stem, counts in expected.items():
            lines = (job.folder / (stem + "_cnt.txt")).read_text().split()
            got = {}
            for j, line in enumerate(lines):
                for i, value in enumerate(line.split(",")):
                    if value != "0":
                        got[j * grid.nx + i] = int(value)
            if len(lines) != grid.ny or any(line.count(",") != grid.nx - 1 for line in lines) or got != counts:
                raise CheckFailed("%s: the counts of %s_cnt.txt are not the reference counts" % (job.tool, stem))
    return check


def gridder_jobs(folder, stems, grid, expected, tools, floors, peers):
    """xybinner, then the floors of the conversions named, then the peers named in peers."""
    outputs = [s + "_grd.txt" for s in stems]
    program = Job("xybinner", [tools.xybinner], folder, answers=grid.dialogue("list.txt"), outputs=outputs,
                  status="exit 1", stdout_end=" %d files gridded\n" % len(stems), stderr=PAUSE_100,
                  check=grid_files_check(expected, grid))
    jobs = [program]
    answers = [grid.xmax, grid.ymax, grid.dx, grid.dy, "list.txt", "1" if grid.converter_ready else "0"]
    for conversion in floors:
        jobs.append(Job(FLOOR_NAMES[conversion], [tools.gridder_floor, conversion] + answers,
                        folder, outputs=outputs, same_as=program))
    counts = [s + "_cnt.txt" for s in stems]
    check = count_lines_check(expected, grid)
    limits = [grid.xmax, grid.ymax, grid.dx, grid.dy]
    if tools.numpy_python:
        for parse in [p for p in ("loadtxt", "fromstring") if p in peers]:
            jobs.append(Job("numpy %s" % parse, [tools.numpy_python, HERE / "numpy_grid.py", parse] + limits
                            + ["list.txt"], folder, outputs=counts, check=check))
    if tools.awk and "awk" in peers:
        jobs.append(Job("awk", [tools.awk, "-v", "xmax=" + grid.xmax, "-v", "ymax=" + grid.ymax,
                                "-v", "dx=" + grid.dx, "-v", "dy=" + grid.dy, "-f", HERE / "grid.awk",
                                "list.txt"], folder, outputs=counts, check=check))
    return jobs


def point_files_check(expected_by_output):
    def check(job):
        for name, text in expected_by_output().items():
            if (job.folder / name).read_bytes() != text.encode("ascii"):
                raise CheckFailed("%s: %s is not the reference point file" % (job.tool, name))
    return check


def i3(n):
    return "%3d" % n if n < 1000 else "***"


class Workloads:
    def __init__(self, work, tools, sizes, log):
        self.work = work
        self.tools = tools
        self.sizes = sizes
        self.log = log
        self.refs = References(work / "reference")

    CONVERTER_GRID = Grid("14", "54", "1", "2", True)

    def one_sample(self, pairs, peers):
        folder = workloads.gridder_samples(self.work / ("one-sample-%d" % pairs), "one", 1, pairs, self.log)
        stems = [workloads.stem(1)]
        grid = self.CONVERTER_GRID
        expected = self.refs.counts(folder, stems, grid)
        jobs = gridder_jobs(folder, stems, grid, expected, self.tools, ["from_chars", "short_decimals", "scan"], peers)
        return Case("1-%d" % pairs, "One sample of %s pairs, 14 by 27 classes, converter-ready" % power(pairs),
                    jobs, baseline=GRIDDER_FLOOR)

    def many_samples(self):
        samples, pairs = self.sizes["samples"], 300
        folder = self.many_samples_folder()
        stems = [workloads.stem(k) for k in range(1, samples + 1)]
        expected = self.refs.counts(folder, stems, self.CONVERTER_GRID)
        jobs = gridder_jobs(folder, stems, self.CONVERTER_GRID, expected, self.tools,
                            ["from_chars", "short_decimals", "scan"], ALL_PEERS)
        return Case("2", "%d samples of %d pairs, 14 by 27 classes, converter-ready" % (samples, pairs), jobs,
                    baseline=GRIDDER_FLOOR)

    def many_samples_folder(self):
        return workloads.gridder_samples(self.work / ("samples-%dx300" % self.sizes["samples"]), "many",
                                         self.sizes["samples"], 300, self.log)

    def class_counts(self):
        """For every size and form: the sample of the first workload, and a sample without pairs."""
        pairs = self.sizes["pairs"]
        full = workloads.gridder_samples(self.work / ("one-sample-%d" % pairs), "one", 1, pairs, self.log)
        empty = workloads.empty_sample(self.work / "empty-sample")
        stems = [workloads.stem(1)]
        cases = []
        for converter_ready in (True, False):
            form = "converter-ready" if converter_ready else "labelled"
            for n in self.sizes["classes"]:
                grid = square_grid(n, converter_ready)
                # The runs with and without pairs are one case, so that they alternate closely: the
                # counting is their difference, and the runs of a large grid are mostly writing.
                jobs = []
                for folder, suffix in ((full, ""), (empty, WITHOUT_PAIRS)):
                    expected = self.refs.counts(folder, stems, grid)
                    for job in gridder_jobs(folder, stems, grid, expected, self.tools, ["from_chars"], ()):
                        job.tool += suffix
                        jobs.append(job)
                cases.append(Case("3-%s-%d" % (form, n), "%d by %d, %s" % (n, n, form), jobs,
                                  baseline=GRIDDER_FLOOR, repeat=self.sizes["class-count repeats"]))
        return cases

    def converter(self):
        samples = self.sizes["samples"]
        folder = workloads.converter_grids(self.work / ("grids-%d" % samples), self.many_samples_folder(),
                                           samples, self.log)
        stems = [workloads.stem(k) for k in range(1, samples + 1)]
        per_sample = {}

        def expected_points():
            if not per_sample:
                zmax = reference.f32(10.0)
                for line in (folder / "ages.txt").read_text().splitlines():
                    age, name = reference.f32(float(line[:6])), line[7:31].rstrip()
                    values = reference.read_grid_values(folder / name)[:reference.NROW * reference.NCOL]
                    per_sample[name[:16] + "_XYZFsn.txt"] = reference.point_records(age, zmax, values)
            return per_sample

        def combined_points():
            return {"ALL_XYZFsn.txt": "".join(expected_points()[s + "_XYZFsn.txt"] for s in stems)}

        cases = []
        for bans, outputs, expected, closing in (
                ("2", ["ALL_XYZFsn.txt"], combined_points, 1),
                ("1", [s + "_XYZFsn.txt" for s in stems], expected_points, samples)):
            program = Job("cubestacker4", [self.tools.cubestacker4], folder, answers="ages.txt\n1\n%s\n10\n" % bans,
                          outputs=outputs, status="exit 1",
                          stdout_end=". . .%s files treated. . .\n" % i3(closing), stderr=PAUSE_200,
                          check=point_files_check(expected))
            floor = Job("floor (to_chars)", [self.tools.converter_floor, "ages.txt", "1", bans, "10"], folder,
                        outputs=outputs, same_as=program)
            mode = "combined" if bans == "2" else "per sample"
            cases.append(Case("4-" + mode, "cubestacker4, %d grid files, scaling option 1, %s" % (samples, mode),
                              [program, floor], baseline="floor (to_chars)"))
        return cases

    def start_up(self):
        folder = workloads.empty_lists(self.work / "empty-lists")
        jobs = [
            Job("C hello-world", [self.tools.hello], folder, stdout_end="Hello, world\n"),
            Job("xybinner", [self.tools.xybinner], folder, answers="14 54\n1 2\nlist.txt\n1\n", status="exit 1",
                stdout_end=" 0 files gridded\n", stderr=PAUSE_100),
            Job("cubestacker4", [self.tools.cubestacker4], folder, answers="ages.txt\n1\n1\n10\n", status="exit 1",
                stdout_end=". . .  0 files treated. . .\n", stderr=PAUSE_200),
        ]
        return Case("5", "Empty sample list: start-up and the dialogue", jobs, baseline="C hello-world",
                    repeat=self.sizes["start-up repeats"])

    def largest_grid(self):
        """10000 by 10000 classes, a sample without pairs: the memory of the counts."""
        folder = workloads.empty_sample(self.work / "empty-sample")
        grid = Grid("10000", "10000", "1", "1", True)
        zero = reference.ready_record([0] * grid.nx).encode("ascii")

        def check(job):
            path = job.folder / (workloads.stem(1) + "_grd.txt")
            expected = zero_digest(zero, grid.ny)
            if digest(path) != expected:
                raise CheckFailed("%s: %s is not %d records of %d zeros" % (job.tool, path.name, grid.ny, grid.nx))

        job = Job("xybinner", [self.tools.xybinner], folder, answers=grid.dialogue("list.txt"),
                  outputs=[workloads.stem(1) + "_grd.txt"], status="exit 1", stdout_end=" 1 files gridded\n",
                  stderr=PAUSE_100, check=check)
        return Case("M", "10000 by 10000 classes, converter-ready, one sample without pairs", [job])


def zero_digest(record, count):
    h = hashlib.blake2b(digest_size=16)
    for _ in range(count):
        h.update(record)
    return h.hexdigest()


def power(n):
    return "10^%d" % (len(str(n)) - 1) if str(n).strip("0") == "1" else str(n)


def find_tools(build, numpy_python, log):
    reference.use_build(build)
    tools = Tools(xybinner=build / "gridder" / "xybinner", cubestacker4=build / "converter" / "cubestacker4",
                  gridder_floor=build / "bench" / "gridder_floor", converter_floor=build / "bench" / "converter_floor",
                  hello=build / "bench" / "hello")
    if numpy_python and subprocess.run([numpy_python, "-c", "import numpy"], capture_output=True).returncode == 0:
        tools.numpy_python = numpy_python
    else:
        log("numpy not found for %s: the numpy peers are left out" % numpy_python)
    tools.awk = shutil.which("awk")
    if tools.awk is None:
        log("awk not found: the awk peer is left out")
    return tools
