"""The rules of the programs' numbers and names, written once for the checks that recompute their output.

Shared by the benchmark (bench/), the pipeline tests (tests/pipeline/), the tests of xyprep, the
Windows zip and the pictures (tests/plot/); written apart from the programs, sharing no code
with them. Standard library only, so that the checks run where numpy is not installed.

Import it with the folder on the path:
    sys.path.insert(0, str(ROOT / "tests" / "model")); import rules
"""

import json
import math
import struct
from fractions import Fraction
from pathlib import Path

_single = struct.Struct("<f")


def delivered_builds(build_dir):
    """The delivered converter builds of a build folder, as their add_converter_build lines state
    them (the table that the build writes to converter/builds.json): program name to a dict of
    nrow, ncol (the gridder's Y and X classes) and y_width, x_width (their widths)."""
    table = json.loads((Path(build_dir) / "converter" / "builds.json").read_text())
    return {b["program"]: b for b in table}


def f32(value):
    """The value rounded to single precision (to nearest, ties to even), as the programs compute."""
    return _single.unpack(_single.pack(value))[0]


def read_real(text):
    """A number as the programs read it: the nearest double, then rounded to single precision."""
    return f32(float(text))


def f_field(text, decimals):
    """The exact value of an Fw.d field read by a formatted READ: blanks around it ignored, and
    without a point the last d digits are the decimals."""
    text = text.strip()
    return Fraction(text) if "." in text else Fraction(int(text), 10 ** decimals)


def class_count(limit, width):
    """The gridder's number of classes of the width up to the limit: the single-precision
    quotient, rounded to the nearest integer."""
    t = f32(f32(limit) / f32(width))
    return int(t + 0.5) if t >= 0 else int(t - 0.5)


def class_of(value, width, n):
    """The gridder's class (from 0) of a value read in single precision: the k with
    k * w <= value < (k + 1) * w, w the width in single precision and each product exact in
    double (k has at most 14 bits, w 24); None outside the n classes."""
    w = f32(width)
    if not math.isfinite(value):
        return None
    k = math.floor(value / w)
    while k * w > value:
        k -= 1
    while (k + 1) * w <= value:
        k += 1
    return k if 0 <= k < n else None


def centre(k, width):
    """The centre of class k (from 0) of the width, which the converters write for its cells."""
    return (k + 0.5) * width


STEM_LENGTH = 16


def stem(name):
    """xyprep's stem of a sample's name: its first 16 characters, every one but an ASCII letter,
    a digit and -_.+ made "_", padded with "_"."""
    safe = "".join(c if c.isascii() and (c.isalnum() or c in "-_.+") else "_" for c in name[:STEM_LENGTH])
    return safe.ljust(STEM_LENGTH, "_")


def sample_file_name(record):
    """The sample data file that a record of the gridder's list names: its first 16 characters,
    blanks included, and ".txt"."""
    return record.ljust(STEM_LENGTH)[:STEM_LENGTH] + ".txt"


def grid_file_name(record):
    """The grid file that the gridder writes for a record of its list: the 16 characters and "_grd.txt"."""
    return record.ljust(STEM_LENGTH)[:STEM_LENGTH] + "_grd.txt"


# The converters' point files under each scaling option: the grid file's stem (or "ALL" for all
# samples in one file) and this ending.
POINT_FILE_ENDING = {1: "_XYZFsn.txt", 2: "_XYZFn.txt", 3: "_XYZF.txt"}


def ready_record(row):
    """One converter-ready record of a grid file: the counts as list-directed integers,
    separated by commas, with its line end.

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


def f_edit(value, width, decimals):
    """Fw.d as the programs write it: "%.*f" right-justified, no sign when every digit is zero,
    the zero before the point dropped when the field is one column too narrow for it, and
    asterisks when the value still does not fit."""
    text = "%.*f" % (decimals, value)
    if text.startswith("-") and text.strip("-0.") == "":
        text = text[1:]
    magnitude = text.lstrip("-")
    if len(text) == width + 1 and magnitude.startswith("0."):
        return text[:len(text) - len(magnitude)] + magnitude[1:]
    return "*" * width if len(text) > width else text.rjust(width)


def percent(count, nspec):
    """A cell's share of the sample's specimens, in per cent: 100 times the count over the
    total, each step in single precision."""
    return f32(f32(count * 100.0) / nspec)


def z_value(option, age, zmax):
    """Z of a point record: minus the age over the maximum age (option 1), or minus the age."""
    return -f32(age / zmax) if option == 1 else -age


def point_record(option, x_centre, y_centre, x_last, y_last, age, zmax, freq):
    """One point record, without its line end: X, Y, Z and F, comma-separated. Option 1 divides
    the centres by the largest centre (F6.4), option 2 writes them as they are (F6.1); Z is
    F7.3 and F F6.2."""
    if option == 1:
        x, y = f_edit(f32(x_centre / x_last), 6, 4), f_edit(f32(y_centre / y_last), 6, 4)
    else:
        x, y = f_edit(x_centre, 6, 1), f_edit(y_centre, 6, 1)
    return ",".join((x, y, f_edit(z_value(option, age, zmax), 7, 3), f_edit(freq, 6, 2)))


def point_records(option, counts, dx, dy, age, zmax):
    """A grid's point records, without line ends, the grid row (Y class) running fastest:
    counts[Y class][X class], the classes' widths dx and dy, age and zmax as the converter read
    them. The total of the counts is summed in single precision, as F divides by it."""
    nrow, ncol = len(counts), len(counts[0])
    nspec = 0.0
    for row in counts:
        for c in row:
            nspec = f32(nspec + c)
    x_last, y_last = centre(ncol - 1, dx), centre(nrow - 1, dy)
    # Option 3 writes the count itself; options 1 and 2 the cell's share in per cent.
    return [point_record(option, centre(j, dx), centre(i, dy), x_last, y_last, age, zmax,
                         float(counts[i][j]) if option == 3 else percent(counts[i][j], nspec))
            for j in range(ncol) for i in range(nrow)]
