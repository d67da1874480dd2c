"""The benchmark's own model of what the programs must write, to check every tool's output.

Written apart from the programs, sharing no code with them or with the floors:
values read as the nearest double and then rounded to single precision, classes by the
exact comparisons (k-1)*w <= v < k*w with the bounds exact in double, grid files read back
into counts, and cubestacker4's point records in single-precision arithmetic.
Standard library only, so that the checks run where numpy is not installed.
"""

import bisect
import math
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "tests" / "model"))
from rules import f32, percent, point_record  # noqa: E402  (the one model of the rules)

_separators = bytes.maketrans(b",\t\r", b"   ")


def read_pairs(path):
    """The X and Y values of a sample file as the benchmark writes it: two values a line."""
    tokens = path.read_bytes().translate(_separators).split()
    values = [f32(float(t)) for t in tokens]
    return values[0:len(values) - len(values) % 2:2], values[1::2]


def class_count(limit, width):
    """Classes of the width up to the limit: the single-precision quotient, nearest integer."""
    t = f32(f32(limit) / f32(width))
    return int(t + 0.5) if t >= 0 else int(t - 0.5)


def _classes(values, width, n):
    """The 0-based class of every value, or -1 outside [0, n*width)."""
    bounds = [k * width for k in range(n + 1)]  # exact: k has 14 bits, width 24
    result = []
    for v in values:
        k = bisect.bisect_right(bounds, v) - 1
        result.append(k if 0 <= k < n else -1)
    return result


def count_pairs(xs, ys, dx, dy, nx, ny):
    """Counts of the pairs in cells, as {j * nx + i: count} for the cells with a count."""
    dx, dy = f32(dx), f32(dy)
    counts = {}
    for i, j in zip(_classes(xs, dx, nx), _classes(ys, dy, ny)):
        if i >= 0 and j >= 0:
            cell = j * nx + i
            counts[cell] = counts.get(cell, 0) + 1
    return counts


def ready_record(row):
    """One converter-ready record: the counts as list-directed integers, separated by commas.

    A new line begins before an item when the line holds something and its length plus the
    item's length (the digits of a count, 1 for a comma) reaches 80; a count brings its own
    blank, a comma that begins a line gets one."""
    out, line = [], 0
    for k, count in enumerate(row):
        items = [("%d" % count, True)] if k == 0 else [(",", False), ("%d" % count, True)]
        for text, is_count in items:
            if line > 0 and line + len(text) >= 80:
                out.append("\n")
                line = 0
            piece = " " + text if is_count or line == 0 else text
            out.append(piece)
            line += len(piece)
    out.append("\n")
    return "".join(out)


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


# cubestacker4 (build 4.1): 27 grid rows, the centres of the measured Y; 14 counts a row, of X.
NROW, NCOL = 27, 14
ROW_CENTRES = [float(2 * i - 1) for i in range(1, NROW + 1)]
COLUMN_CENTRES = [j - 0.5 for j in range(1, NCOL + 1)]


def point_records(age, zmax, counts):
    """cubestacker4's records of one grid under scaling option 1, the grid row running fastest.

    counts are the grid file's first 378 values, grid row by grid row; age and zmax are the
    single-precision values read. Each field is computed in single precision."""
    nspec = 0.0
    for c in counts:
        nspec = f32(nspec + c)
    out = []
    for j in range(NCOL):
        for i in range(NROW):
            freq = percent(counts[i * NCOL + j], nspec)
            out.append(point_record(1, COLUMN_CENTRES[j], ROW_CENTRES[i], COLUMN_CENTRES[-1], ROW_CENTRES[-1],
                                    age, zmax, freq) + "\n")
    return "".join(out)


def read_grid_values(path):
    """The values of a converter-ready grid file in the order read."""
    return [f32(float(t)) for t in path.read_bytes().replace(b",", b" ").split()]
