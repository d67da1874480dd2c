"""The rules of the programs' numbers, written once for the checks that recompute their output.

Shared by the benchmark (bench/), the pipeline test (tests/pipeline/) and the pictures' test
(tests/plot/); written apart from the programs, sharing no code with them. Standard library
only, so that the checks run where numpy is not installed.

Import it with the folder on the path:
    sys.path.insert(0, str(ROOT / "tests" / "model")); import rules
"""

import struct

_single = struct.Struct("<f")


def f32(value):
    """The value rounded to single precision (to nearest, ties to even), as the programs compute."""
    return _single.unpack(_single.pack(value))[0]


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
