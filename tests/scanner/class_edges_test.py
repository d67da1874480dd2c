#!/usr/bin/env python3
"""xyscan's count of pairs on a class edge, checked against exact decimal arithmetic.

Usage: class_edges_test.py XYSCAN

For widths that binary cannot hold exactly (0.8, 4.3, 1.4, 0.1) a value typed on a printed
class bound may lie in the class below in xybinner, whose bounds are multiples of the width
as single precision holds it. Here each pair's class is worked out twice with fractions: from
the single-precision values (xybinner's rule) and from the decimals as typed (the researcher's
expectation); xyscan must count and name exactly the pairs where the two differ, and none for
widths exact in binary.
"""

import random
import re
import subprocess
import sys
import tempfile
from decimal import Decimal
from fractions import Fraction
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tests" / "model"))
import rules  # noqa: E402  (the one model of the rules)


def binary_class(value, width, n):
    """xybinner's class (from 0): k * w <= v < (k + 1) * w with both as single precision."""
    return rules.class_of(rules.read_real(value), float(width), n)


def decimal_class(value, width, n):
    k = int(Fraction(value) // Fraction(width))
    return k if 0 <= k < n else None


def sample_values(width, n, rng):
    """Every printed bound, and values with one to three decimals between them."""
    values = [str(Decimal(k) * Decimal(width)) for k in range(n)]
    top = float(Decimal(n) * Decimal(width))
    values += ["%.*f" % (rng.randint(1, 3), rng.uniform(0, top)) for _ in range(3 * n)]
    rng.shuffle(values)
    return values


def run_case(xyscan, folder, dx, dy, nx, ny, rng):
    xs = sample_values(dx, nx, rng)
    ys = sample_values(dy, ny, rng)
    ys = (ys * (len(xs) // len(ys) + 1))[: len(xs)]
    (folder / "EDGES00000000001.txt").write_text("".join("%s %s\n" % p for p in zip(xs, ys)))
    (folder / "list.txt").write_text("EDGES00000000001.txt\n")
    xmax, ymax = str(Decimal(nx) * Decimal(dx)), str(Decimal(ny) * Decimal(dy))
    expected = []  # (line, X classes or None, Y classes or None), classes from 1 as xyscan names them
    for line, (x, y) in enumerate(zip(xs, ys), start=1):
        bx, by = binary_class(x, dx, nx), binary_class(y, dy, ny)
        if bx is None or by is None:
            continue  # outside the grid: counted as such, not as an edge
        ex, ey = decimal_class(x, dx, nx), decimal_class(y, dy, ny)
        if (bx, by) != (ex, ey):
            expected.append((line, (bx, ex) if bx != ex else None, (by, ey) if by != ey else None))
    out = subprocess.run([xyscan, "list.txt", xmax, ymax, dx, dy], cwd=folder, capture_output=True, text=True)
    problems = []
    found = re.search(r"^(\d+) pairs? lies? in another class than decimal arithmetic gives", out.stdout, re.M)
    count = int(found.group(1)) if found else 0
    if count != len(expected):
        problems.append("widths %s %s: xyscan counts %d pairs on a class edge, exact arithmetic %d"
                        % (dx, dy, count, len(expected)))
    named = re.findall(r"^EDGES00000000001\.txt line (\d+) .*lies on a class edge: (.*) as decimal", out.stdout, re.M)
    for (line, text), (want_line, cx, cy) in zip(named, expected):
        parts = []
        for label, c in (("X", cx), ("Y", cy)):
            if c:
                parts.append("xybinner counts it in %s class %d, not %s" % (
                    label, c[0] + 1, "beyond the grid" if c[1] is None else "class %d" % (c[1] + 1)))
        if int(line) != want_line or text != ", and ".join(parts):
            problems.append("widths %s %s: named line %s \"%s\", expected line %d \"%s\""
                            % (dx, dy, line, text, want_line, ", and ".join(parts)))
    if len(named) != min(3, len(expected)):
        problems.append("widths %s %s: %d pairs named, expected %d" % (dx, dy, len(named), min(3, len(expected))))
    return problems, len(expected)


def main():
    xyscan = sys.argv[1]
    rng = random.Random(15)
    problems = []
    with tempfile.TemporaryDirectory() as tmp:
        for dx, dy, nx, ny, must_differ in [("0.8", "2", 14, 27, True), ("4.3", "1.4", 14, 27, True),
                                            ("0.1", "0.3", 14, 16, True), ("0.5", "2", 14, 27, False),
                                            ("0.25", "50", 14, 16, False)]:
            folder = Path(tmp) / ("w" + dx + "_" + dy)
            folder.mkdir()
            found, differing = run_case(xyscan, folder, dx, dy, nx, ny, rng)
            problems += found
            if must_differ and differing == 0:
                problems.append("widths %s %s: no pair on a class edge; the case shows nothing" % (dx, dy))
            if not must_differ and differing != 0:
                problems.append("widths %s %s exact in binary: %d pairs differ" % (dx, dy, differing))
    for p in problems:
        print("FAIL:", p)
    if problems:
        sys.exit(1)
    print("class edges: xyscan agrees with exact decimal arithmetic")


if __name__ == "__main__":
    main()
