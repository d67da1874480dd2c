"""The benchmark's input files, made by a seeded generator: the same bytes on every machine.

A sample file is a realistic cloud of X,Y pairs for the 14 by 27 grid of cubestacker4
(X from 0 to 14, Y from 0 to 54, three morphotypes), one pair a line, written the way
measuring software and hand edits write them: mostly two decimals, some with one, three or
four, some with exponents; values exactly on class boundaries, negative values and values
beyond the grid; separators "a b", "a,b", tabs and blanks around commas; some CR LF line
ends, a few blank lines. Every line holds two values and nothing else, so a reader that
takes the values two at a time reads the same pairs as list-directed input.

Folders are made once and kept: a folder whose stamp matches its parameters is reused.
"""

import json
import math
import random
import shutil

from reference import count_pairs, read_pairs, ready_record

# Bump when the bytes written change, so that kept folders are made again.
GENERATOR_VERSION = 1
SEED = 20261220

# mean X, sd X, mean Y, sd Y, correlation of X and Y, weight
MORPHOTYPES = [
    (5.2, 0.8, 16.0, 3.0, 0.55, 0.30),
    (7.4, 1.0, 26.0, 4.5, 0.60, 0.45),
    (9.6, 1.2, 38.0, 6.0, 0.50, 0.25),
]
SEPARATORS = [" ", ",", "\t", ", ", "  ", " , "]
SEPARATOR_WEIGHTS = [60, 12, 10, 8, 6, 4]
X_LIMIT, Y_LIMIT = 14, 54  # the grid of cubestacker4: dx 1, dy 2


def stem(k):
    """The 16-character stem of sample k (1-based)."""
    return "SAMPLE%010d" % k


def value_text(rng, v):
    u = rng.random()
    if u < 0.90:
        text = "%.2f" % v
    elif u < 0.94:
        text = "%.3f" % v
    elif u < 0.96:
        text = "%.1f" % v
    elif u < 0.98:
        text = "%.4f" % v
    elif u < 0.99:
        text = "%.3E" % v
    else:
        text = "%.2e" % v
    return "-0.01" if text.strip("-0.") == "" and text.startswith("-") else text


def boundary_text(rng, k):
    """A value exactly on a class boundary, in one of the ways it gets written."""
    return rng.choice(["%d", "%d.", "%d.0", "%d.00", "%dE0"]) % k


def coordinate(rng, v, limit, width):
    u = rng.random()
    if u < 0.015:
        return boundary_text(rng, width * rng.randint(0, limit // width + 1))
    if u < 0.020:
        return "%.2f" % -(0.01 + 2 * rng.random())
    if u < 0.025:
        return "%.2f" % (limit + 6 * rng.random())
    return value_text(rng, v)


def sample_text(rng, pairs):
    lines = []
    weights = [m[5] for m in MORPHOTYPES]
    for _ in range(pairs):
        mx, sx, my, sy, rho, _w = rng.choices(MORPHOTYPES, weights)[0]
        z1, z2 = rng.gauss(0, 1), rng.gauss(0, 1)
        x = mx + sx * z1
        y = my + sy * (rho * z1 + math.sqrt(1 - rho * rho) * z2)
        line = (coordinate(rng, x, X_LIMIT, 1)
                + rng.choices(SEPARATORS, SEPARATOR_WEIGHTS)[0]
                + coordinate(rng, y, Y_LIMIT, 2))
        u = rng.random()
        if u < 0.03:
            line = " " + line
        elif u < 0.05:
            line += " "
        if rng.random() < 0.002:
            line = "\n" + line
        lines.append(line + ("\r\n" if rng.random() < 0.2 else "\n"))
    return "".join(lines).encode("ascii")


class Folder:
    """A folder of input files, made unless a kept one has the same parameters."""

    def __init__(self, path, params):
        self.path = path
        self.params = dict(params, generator=GENERATOR_VERSION, seed=SEED)
        self.stamp = path / ".made"

    def ready(self):
        try:
            return json.loads(self.stamp.read_text()) == self.params
        except (OSError, ValueError):
            return False

    def start(self):
        shutil.rmtree(self.path, ignore_errors=True)
        self.path.mkdir(parents=True)

    def done(self):
        self.stamp.write_text(json.dumps(self.params))


def gridder_samples(path, name, samples, pairs, log):
    """samples files of pairs pairs each, and the gridder's sample list 'list.txt'."""
    folder = Folder(path, dict(kind="gridder samples", name=name, samples=samples, pairs=pairs))
    if folder.ready():
        return path
    log("making %s: %d sample(s) of %d pairs" % (path.name, samples, pairs))
    folder.start()
    rng = random.Random("%d %s" % (SEED, name))
    with open(path / "list.txt", "w", newline="\n") as sample_list:
        for k in range(1, samples + 1):
            (path / (stem(k) + ".txt")).write_bytes(sample_text(rng, pairs))
            sample_list.write(stem(k) + ".txt\n")
    folder.done()
    return path


def empty_sample(path):
    """One sample file without pairs, in 'list.txt'."""
    folder = Folder(path, dict(kind="empty sample"))
    if not folder.ready():
        folder.start()
        (path / (stem(1) + ".txt")).write_bytes(b"")
        (path / "list.txt").write_bytes((stem(1) + ".txt\n").encode())
        folder.done()
    return path


def empty_lists(path):
    """An empty gridder sample list 'list.txt' and an empty converter sample list 'ages.txt'."""
    folder = Folder(path, dict(kind="empty lists"))
    if not folder.ready():
        folder.start()
        (path / "list.txt").write_bytes(b"")
        (path / "ages.txt").write_bytes(b"")
        folder.done()
    return path


def converter_grids(path, samples_path, samples, log):
    """The grid files of the gridder samples (14 by 27, converter-ready) and 'ages.txt'.

    The counts are the reference counts of each sample, written as the gridder writes them;
    with 300 pairs a sample no count reaches 1000, so no record is longer than a line."""
    folder = Folder(path, dict(kind="converter grids", samples=samples,
                               source=json.loads((samples_path / ".made").read_text())))
    if folder.ready():
        return path
    log("making %s: %d grid files" % (path.name, samples))
    folder.start()
    with open(path / "ages.txt", "w", newline="\n") as ages:
        for k in range(1, samples + 1):
            xs, ys = read_pairs(samples_path / (stem(k) + ".txt"))
            counts = count_pairs(xs, ys, 1.0, 2.0, 14, 27)
            rows = []
            for j in range(27):
                row = [counts.get(j * 14 + i, 0) for i in range(14)]
                assert max(row) < 1000
                rows.append(ready_record(row))
            (path / (stem(k) + "_grd.txt")).write_text("".join(rows))
            # Ages grow down the core, 0.004 Ma a sample, always with a point as F6.3 expects.
            ages.write("%6.3f %s\n" % (0.001 + 0.004 * k, stem(k) + "_grd.txt"))
    folder.done()
    return path
