#!/usr/bin/env python3
"""Runs the example pipeline on a build and recounts every sample to check its output.

Usage: test_pipeline.py BUILD_DIR

The pipeline (scripts/pipeline) runs in a fresh temporary folder. Every sample data file
of examples/ is then counted into cells here, by this file's own reader and the rules of
tests/model/rules.py, and the counts are compared with the sample's grid file and with its point records: number of records,
cell order, class centres, Z from the age and F from the counts. The temporary folder is
removed when everything matches and kept (its path printed) otherwise.
"""

import pathlib
import re
import shutil
import subprocess
import sys
import tempfile

ROOT = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tests" / "model"))
import rules  # noqa: E402  (the one model of the rules)
from rules import f32  # noqa: E402
EXAMPLES = ROOT / "examples"

# What the pipeline answers: gridder settings, converter scaling option and output mode.
SPECIES = {
    "leptoporus": dict(gridder_list="leptoporus.txt", converter_list="lepto_ages.txt",
                       dx=1, dy=2, nx=14, ny=27, option=1, combined=False,
                       stdout="cubestacker4-leptoporus.stdout"),
    "menardii": dict(gridder_list="menardii.txt", converter_list="menardii_ages.txt",
                     dx=50, dy=100, nx=14, ny=16, option=2, combined=True,
                     stdout="cubestacker3-menardii.stdout"),
}


class Failures:
    """Collects mismatches; a few per file are enough to show a fault."""

    def __init__(self):
        self.messages = []
        self.per_file = {}

    def add(self, where, text):
        n = self.per_file.get(where, 0)
        self.per_file[where] = n + 1
        if n < 3:
            self.messages.append("%s: %s" % (where, text))
        elif n == 3:
            self.messages.append("%s: further mismatches not shown" % where)


def fixed(value, width, decimals):
    """An Fw.d field, which the example data never fill with asterisks."""
    text = rules.f_edit(value, width, decimals)
    assert "*" not in text, "the example data give %r for F%d.%d" % (value, width, decimals)
    return text


def recount(path, sp):
    """Counts the X,Y pairs of a sample data file into cells: counts[Y class][X class], the
    values read and classed as the gridder reads and classes them."""
    counts = [[0] * sp["nx"] for _ in range(sp["ny"])]
    for number, line in enumerate(path.read_text().splitlines(), 1):
        fields = re.split(r"[ \t,]+", line.strip())
        if fields == [""]:
            continue
        assert len(fields) == 2, "%s line %d is not one X,Y pair" % (path, number)
        i = rules.class_of(rules.read_real(fields[0]), sp["dx"], sp["nx"])
        j = rules.class_of(rules.read_real(fields[1]), sp["dy"], sp["ny"])
        if i is not None and j is not None:
            counts[j][i] += 1
    return counts


def read_lines(path, failures):
    if not path.is_file():
        failures.add(path.name, "missing")
        return None
    data = path.read_bytes()
    if data and not data.endswith(b"\n"):
        failures.add(path.name, "last line has no line end")
    return data.decode("ascii").splitlines()


def check_grid(path, counts, failures):
    """Converter-ready form: one line per Y class, " n" counts joined by commas."""
    lines = read_lines(path, failures)
    if lines is None:
        return
    if len(lines) != len(counts):
        failures.add(path.name, "%d lines, expected %d" % (len(lines), len(counts)))
    for j, (got, row) in enumerate(zip(lines, counts), 1):
        want = rules.ready_record(row).rstrip("\n")
        if got != want:
            failures.add(path.name, "Y class %d: %r, expected %r" % (j, got, want))


def point_records(sp, counts, age, zmax):
    """The expected records of one sample, rows (Y classes) running fastest."""
    records = rules.point_records(sp["option"], counts, sp["dx"], sp["dy"], age, zmax)
    for record in records:
        assert "*" not in record, "the example data give %r" % record
    return records


def compare_points(name, got, want, failures):
    if len(got) != len(want):
        failures.add(name, "%d records, expected %d" % (len(got), len(want)))
    for n, (g, w) in enumerate(zip(got, want), 1):
        if g != w:
            failures.add(name, "record %d: %r, expected %r" % (n, g, w))


def check_console(path, line, failures):
    lines = path.read_text().splitlines() if path.is_file() else []
    if line not in lines:
        failures.add(path.name, "no line %r" % line)


def check_species(run, name, sp, failures):
    source, work = EXAMPLES / name, run / name
    records = (source / sp["gridder_list"]).read_text().splitlines()
    stems = [rec[:rules.STEM_LENGTH] for rec in records]
    samples = []                        # (age, grid file name) in converter-list order
    for rec in (source / sp["converter_list"]).read_text().splitlines():
        samples.append((f32(rules.f_field(rec[0:6], 3)), rec[7:31].rstrip()))
    assert sorted(g[:rules.STEM_LENGTH] for _, g in samples) == sorted(stems), name + ": lists disagree"
    zmax = f32(max(rules.f_field(rec[0:6], 3) for rec in
                   (source / sp["converter_list"]).read_text().splitlines()))

    counts = {rec[:rules.STEM_LENGTH]: recount(source / rules.sample_file_name(rec), sp) for rec in records}
    for rec in records:
        check_grid(work / rules.grid_file_name(rec), counts[rec[:rules.STEM_LENGTH]], failures)

    expected_files = {p.name for p in source.glob("*.txt")}
    expected_files |= {rules.grid_file_name(rec) for rec in records}
    suffix = rules.POINT_FILE_ENDING[sp["option"]]
    combined = []
    for age, grid in samples:
        want = point_records(sp, counts[grid[:rules.STEM_LENGTH]], age, zmax)
        if sp["combined"]:
            combined += want
        else:
            point = grid[:rules.STEM_LENGTH] + suffix
            expected_files.add(point)
            got = read_lines(work / point, failures)
            if got is not None:
                compare_points(point, got, want, failures)
    if sp["combined"]:
        point = "ALL" + suffix
        expected_files.add(point)
        got = read_lines(work / point, failures)
        if got is not None:
            compare_points(point, got, combined, failures)

    for p in source.glob("*.txt"):
        if (work / p.name).is_file() and (work / p.name).read_bytes() != p.read_bytes():
            failures.add(p.name, "the copy in the run folder was changed")
    present = {p.name for p in work.iterdir()}
    for extra in sorted(present - expected_files):
        failures.add(name, "unexpected file %r" % extra)

    console = run / "console"
    check_console(console / ("xybinner-%s.stdout" % name),
                  " %d files gridded" % len(stems), failures)
    check_console(console / sp["stdout"], "The maximum age is %s Ma" % fixed(zmax, 6, 3), failures)
    files = 1 if sp["combined"] else len(samples)
    check_console(console / sp["stdout"], ". . .%3d files treated. . ." % files, failures)


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: test_pipeline.py BUILD_DIR")
    build = pathlib.Path(sys.argv[1]).resolve()
    temp = pathlib.Path(tempfile.mkdtemp(prefix="pipeline-"))
    run = temp / "run"
    result = subprocess.run(["bash", str(ROOT / "scripts" / "pipeline"), str(build), str(run)],
                            stdin=subprocess.DEVNULL)
    if result.returncode != 0:
        print("scripts/pipeline failed (exit %d); run folder kept: %s"
              % (result.returncode, run))
        sys.exit(1)
    failures = Failures()
    for name, sp in SPECIES.items():
        check_species(run, name, sp, failures)
    if failures.messages:
        print("\n".join(failures.messages))
        print("run folder kept: %s" % run)
        sys.exit(1)
    shutil.rmtree(temp)
    print("pipeline.example: every grid file and point record matches the recount")


if __name__ == "__main__":
    main()
