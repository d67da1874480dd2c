"""The benchmark's own model of what the programs must write, to check every tool's output.

Written apart from the programs, sharing no code with them or with the floors: sample files
read and counted into cells, and grid files read back into counts, by the rules of
tests/model/rules.py (values read as the nearest double and then rounded to single precision,
classes by the exact comparisons k*w <= v < (k+1)*w, converter-ready records, cubestacker4's
point records in single-precision arithmetic). Standard library only, so that the checks run
where numpy is not installed.
"""

import math
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "tests" / "model"))
import rules  # noqa: E402  (the one model of the rules)
from rules import class_count, f32, ready_record  # noqa: E402,F401  (the benchmark's cases use them from here)

_separators = bytes.maketrans(b",\t\r", b"   ")


def read_pairs(path):
    """The X and Y values of a sample file as the benchmark writes it: two values a line."""
    tokens = path.read_bytes().translate(_separators).split()
    values = [rules.read_real(t) for t in tokens]
    return values[0:len(values) - len(values) % 2:2], values[1::2]


def count_pairs(xs, ys, dx, dy, nx, ny):
    """Counts of the pairs in cells, as {j * nx + i: count} for the cells with a count."""
    counts = {}
    for x, y in zip(xs, ys):
        i, j = rules.class_of(x, dx, nx), rules.class_of(y, dy, ny)
        if i is not None and j is not None:
            cell = j * nx + i
            counts[cell] = counts.get(cell, 0) + 1
    return counts


def _check_total(path, got, nx, ny):
    if got != nx * ny:
        raise ValueError("%s: %d counts, not %d by %d" % (path.name, got, nx, ny))


def grid_file_counts(path, converter_ready, nx, ny):
    """The counts of a grid file of either form, as {cell: count} for the cells not 0.

    A count the labelled form shows as "****" (10000 or more) is None."""
    counts = {}
    with open(path, "rb") as f:
        if converter_ready:
            index, rest = 0, b""
            while True:
                piece = f.read(1 << 22)
                data = rest + piece
                cut = data.rfind(b"\n") + 1 if piece else len(data)
                data, rest = data[:cut], data[cut:]
                tokens = data.replace(b",", b" ").split()
                for k, t in enumerate(tokens):
                    if t != b"0":
                        counts[index + k] = int(t)
                index += len(tokens)
                if not piece:
                    break
            _check_total(path, index, nx, ny)
            return counts
        lines_per_row = math.ceil(nx / 100)
        lines = f.read().split(b"\n")
        rows = lines[4 + lines_per_row + 1:]
        if rows and rows[-1] == b"":
            rows.pop()
        if len(rows) != ny * lines_per_row:
            raise ValueError("%s: %d row lines, not %d" % (path.name, len(rows), ny * lines_per_row))
        index = 0
        for r in range(0, len(rows), lines_per_row):
            text = b",".join([rows[r][17:]] + rows[r + 1:r + lines_per_row])
            for k, t in enumerate(text.split(b",")):
                t = t.strip()
                if t == b"":
                    continue
                if t == b"****":
                    counts[index] = None
                elif t != b"0":
                    counts[index] = int(t)
                index += 1
        _check_total(path, index, nx, ny)
        return counts


def same_counts(got, expected):
    """Whether counts read back from a grid file are the expected ones; None stands for 10000 or more."""
    if got.keys() != expected.keys():
        return False
    return all(g == e or (g is None and e >= 10000) for g, e in zip(got.values(), (expected[k] for k in got)))


# cubestacker4's grid (27 grid rows of Y classes 2 wide, 14 counts a row of X classes 1 wide), as
# the build's table of delivered builds states it: set by use_build before the first check.
NROW = NCOL = DX = DY = None


def use_build(build_dir, program="cubestacker4"):
    """Takes the converter's grid from the build folder's table of delivered builds."""
    global NROW, NCOL, DX, DY
    grid = rules.delivered_builds(build_dir)[program]
    NROW, NCOL, DX, DY = grid["nrow"], grid["ncol"], grid["x_width"], grid["y_width"]


def point_records(age, zmax, counts):
    """cubestacker4's records of one grid under scaling option 1, the grid row running fastest.

    counts are the grid file's first 378 values, grid row by grid row; age and zmax are the
    single-precision values read. Each field is computed in single precision."""
    grid = [counts[i * NCOL:(i + 1) * NCOL] for i in range(NROW)]
    return "".join(record + "\n" for record in rules.point_records(1, grid, DX, DY, age, zmax))


def read_grid_values(path):
    """The values of a converter-ready grid file in the order read."""
    return [rules.read_real(t) for t in path.read_bytes().replace(b",", b" ").split()]
