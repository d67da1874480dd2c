#!/usr/bin/env python3
"""From one table of measurements through every program, against a recount of the table.

Usage: test_table_pipeline.py BUILD_DIR

A spreadsheet export as a Windows user makes it (a byte-order mark, ";" between the cells,
decimal commas, CR LF, a header, "NA" cells, sample names with blanks and commas, an age
column) goes through xyprep, xyscan (the sample list with the grid of cubestacker4, and the
converter's list), xybinner and cubestacker4 (unscaled, all samples in one file). The table
is then read here with Python's csv module and counted into cells by the rules of
tests/model/rules.py, and every grid file and every point record must match that recount.
"""

import csv
import io
import random
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tests" / "model"))
import rules  # noqa: E402  (the one model of the rules)

BUILD = "cubestacker4"
NX = NY = DX = DY = None  # the build's grid, from the build folder's table of delivered builds


def make_table(rng):
    """Specimens of three cores and two years; rows in the order a collection is measured."""
    samples = [("Core %d, %d cm" % (core, depth), year, age)
               for core, depth, year, age in [(7, 10, 2001, "0,125"), (7, 250, 2001, "1,5"),
                                               (9, 40, 2003, "2,75"), (9, 400, 2003, "12")]]
    rows = []
    for n in range(160):
        name, year, age = samples[n % len(samples)]
        x = "%.2f" % rng.uniform(1.5, 13.99)
        y = "%.1f" % rng.uniform(4, 53.9)
        if n % 17 == 3:
            x = "NA"
        if n % 23 == 5:
            y = ""
        # Values on class bounds, where a wrong boundary rule would show.
        if n % 11 == 0:
            x = "%d.00" % rng.randint(2, 13)
            y = "%d" % (2 * rng.randint(2, 26))
        rows.append([str(n + 1), '"%s"' % name, str(year), x.replace(".", ","), y.replace(".", ","), age])
    text = "Specimen;Sample;Year;Length X (mm);Length Y (mm);Age (Ma)\r\n"
    text += "".join(";".join(r) + "\r\n" for r in rows)
    return b"\xef\xbb\xbf" + text.encode()


def recount(table_bytes):
    """Per sample in the order of first appearance: its counts[Y class][X class] and its age."""
    reader = csv.reader(io.StringIO(table_bytes.decode("utf-8-sig")), delimiter=";")
    header = next(reader)
    sample, xcol, ycol, agecol = (header.index(h) for h in ("Sample", "Length X (mm)", "Length Y (mm)", "Age (Ma)"))
    result = {}
    for row in reader:
        counts, _ = result.setdefault(row[sample], ([[0] * NX for _ in range(NY)], row[agecol].replace(",", ".")))
        try:
            x, y = rules.read_real(row[xcol].replace(",", ".")), rules.read_real(row[ycol].replace(",", "."))
        except ValueError:
            continue  # NA or empty: the row is left out
        i, j = rules.class_of(x, DX, NX), rules.class_of(y, DY, NY)
        if i is not None and j is not None:
            counts[j][i] += 1
    return result


def run_program(ptyrun, folder, program, answers, name):
    (folder / (name + ".answers")).write_text("\n".join(answers + ["go"]) + "\n")
    subprocess.run([ptyrun, "--console", name + ".answers", "--stdout", name + ".stdout", "--stderr",
                    name + ".stderr", "--status", name + ".status", "--timeout", "120", "--", program],
                   cwd=folder, stdin=subprocess.DEVNULL, check=False)
    status = (folder / (name + ".status")).read_text().strip()
    return status == "exit 0", status


def main():
    global NX, NY, DX, DY
    build = Path(sys.argv[1]).resolve()
    grid = rules.delivered_builds(build)[BUILD]
    NX, NY, DX, DY = grid["ncol"], grid["nrow"], grid["x_width"], grid["y_width"]
    programs = {p: build / d / p for d, p in [("prep", "xyprep"), ("scanner", "xyscan"), ("gridder", "xybinner"),
                                              ("converter", BUILD), ("tools", "ptyrun")]}
    problems = []
    temp = Path(tempfile.mkdtemp(prefix="table-pipeline-"))
    table = make_table(random.Random(15))
    (temp / "measurements.csv").write_bytes(table)
    prepared = temp / "prepared"
    prep = subprocess.run([programs["xyprep"], "measurements.csv", "prepared", "--sample", "Sample",
                           "--x", "Length X (mm)", "--y", "Length Y (mm)", "--age", "Age (Ma)"],
                          cwd=temp, capture_output=True, text=True)
    if prep.returncode != 0:
        sys.exit("xyprep failed (%d): %s" % (prep.returncode, prep.stderr))

    scan = subprocess.run([programs["xyscan"], "grid_list.txt", "14", "54", "1", "2"], cwd=prepared,
                          capture_output=True, text=True)
    if scan.returncode != 0:
        problems.append("xyscan of the prepared files: exit %d:\n%s" % (scan.returncode, scan.stdout))
    ages = subprocess.run([programs["xyscan"], "--ages", "age_list.txt", BUILD], cwd=prepared,
                          capture_output=True, text=True)
    if ages.returncode == 0:
        problems.append("xyscan --ages before gridding: the grid files do not exist yet, yet exit 0")

    ok, status = run_program(programs["ptyrun"], prepared, programs["xybinner"],
                             ["14,54", "1,2", "grid_list.txt", "1"], "xybinner")
    if not ok:
        problems.append("xybinner ended with " + status)
    ages = subprocess.run([programs["xyscan"], "--ages", "age_list.txt", BUILD], cwd=prepared,
                          capture_output=True, text=True)
    if ages.returncode != 0:
        problems.append("xyscan --ages after gridding: exit %d:\n%s" % (ages.returncode, ages.stdout))

    expected = recount(table)
    zmax = max(rules.read_real(age) for _, age in expected.values())
    ok, status = run_program(programs["ptyrun"], prepared, programs[BUILD],
                             ["age_list.txt", "2", "2", "%.3f" % zmax], BUILD)
    if not ok:
        problems.append("cubestacker4 ended with " + status)

    want_points = []
    for name, (counts, age) in expected.items():
        grid = prepared / rules.grid_file_name(rules.stem(name))
        got = grid.read_text() if grid.is_file() else None
        if got != "".join(rules.ready_record(row) for row in counts):
            problems.append("%s (%s): the grid file differs from the recount of the table" % (grid.name, name))
        want_points += rules.point_records(2, counts, DX, DY, rules.read_real(age), zmax)
    points = prepared / ("ALL" + rules.POINT_FILE_ENDING[2])
    got_points = points.read_text().splitlines() if points.is_file() else []
    if got_points != want_points:
        wrong = next((k for k, (g, w) in enumerate(zip(got_points, want_points)) if g != w), None)
        problems.append("ALL_XYZFn.txt: %d records, expected %d; first difference at record %s"
                        % (len(got_points), len(want_points), None if wrong is None else wrong + 1))

    for p in problems:
        print("FAIL:", p)
    if problems:
        print("folder kept: %s" % temp)
        sys.exit(1)
    shutil.rmtree(temp)
    print("table pipeline: every grid file and point record matches the recount of the table")


if __name__ == "__main__":
    main()
