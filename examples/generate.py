#!/usr/bin/env python3
"""Writes the bundled example data: synthetic morphometric samples from sediment cores.

Two species, each in its own folder beside this script:
  leptoporus/  Calcidiscus leptoporus, measurements for the 14 x 27 grid of cubestacker4
               (gridder settings xmax 14, ymax 54, dx 1, dy 2)
  menardii/    G. menardii, measurements for the 14 x 16 grid of cubestacker3
               (gridder settings xmax 700, ymax 1600, dx 50, dy 100)
Each folder gets one sample data file per sample (X,Y pairs, one a line), the gridder's
sample list and the converter's sample list. The output depends only on SEED, so running
the script again rewrites the same bytes. Standard library only.

Usage: python3 examples/generate.py [OUTPUT_FOLDER]   (default: this script's folder)
"""

import math
import pathlib
import random
import sys

SEED = 20261220


class Species:
    """One species: its grid, its cores and the shape of its measurement clouds."""

    def __init__(self, folder, code, xmax, ymax, decimals, gridder_list, converter_list,
                 cores, morphotypes, mix):
        self.folder = folder                # sub-folder of the output folder
        self.code = code                    # last part of every 16-character stem
        self.xmax = xmax                    # every X lies in [0, xmax)
        self.ymax = ymax                    # every Y lies in [0, ymax)
        self.decimals = decimals            # decimals written for X and Y
        self.gridder_list = gridder_list    # at most 20 characters
        self.converter_list = converter_list  # at most 17 characters
        self.cores = cores                  # (core name, cm per kyr, sample depths in cm)
        self.morphotypes = morphotypes      # (mean x, sd x, mean y, sd y, correlation)
        self.mix = mix                      # age in Ma -> weights of the morphotypes


def lepto_mix(age):
    # Larger coccoliths become more common down-core; the age range is about 0.5 Ma.
    old = min(age / 0.5, 1.0)
    return (0.45 - 0.25 * old, 0.40, 0.15 + 0.25 * old)


def menardii_mix(age):
    # Tests grow larger towards the present; the age range is about 5 Ma.
    young = max(0.0, 1.0 - age / 5.0)
    return (1.0 - 0.6 * young, 0.6 * young)


SPECIES = [
    Species(
        folder="leptoporus", code="CL", xmax=14, ymax=54, decimals=2,
        gridder_list="leptoporus.txt", converter_list="lepto_ages.txt",
        cores=[
            ("CORE01", 3.2, [0, 120, 310, 560, 840, 1190, 1570]),
            ("CORE02", 5.5, [15, 260, 700, 1250, 1900]),
            ("CORE03", 2.1, [5, 90, 230, 400, 590, 810]),
        ],
        # small, intermediate and large morphotypes: coccolith length and a second,
        # correlated size measure
        morphotypes=[
            (5.0, 0.6, 22.0, 3.5, 0.55),
            (6.8, 0.7, 29.0, 4.0, 0.60),
            (9.0, 0.9, 37.0, 4.5, 0.65),
        ],
        mix=lepto_mix,
    ),
    Species(
        folder="menardii", code="GM", xmax=700, ymax=1600, decimals=1,
        gridder_list="menardii.txt", converter_list="menardii_ages.txt",
        cores=[
            ("CORE04", 1.3, [40, 900, 1850, 2900, 4100, 5600]),
            ("CORE05", 0.9, [20, 450, 1100, 1800, 2600]),
            ("CORE06", 1.8, [10, 700, 1600, 2700, 3900, 5200, 6800, 8300]),
        ],
        # test width and test length in micrometres
        morphotypes=[
            (330.0, 55.0, 640.0, 110.0, 0.80),
            (450.0, 70.0, 900.0, 150.0, 0.85),
        ],
        mix=menardii_mix,
    ),
]


class Source:
    """Seeded random numbers; the normal deviates are computed here so that they do not
    depend on the library's own algorithms."""

    def __init__(self, seed):
        self.rng = random.Random(seed)

    def uniform(self):
        return self.rng.random()

    def normal(self):
        # Box-Muller; 1 - u keeps the logarithm's argument above 0.
        u = 1.0 - self.rng.random()
        v = self.rng.random()
        return math.sqrt(-2.0 * math.log(u)) * math.cos(2.0 * math.pi * v)

    def integer(self, low, high):
        return low + int(self.uniform() * (high - low + 1))

    def choose(self, weights):
        r = self.uniform() * sum(weights)
        for k, w in enumerate(weights):
            r -= w
            if r < 0.0:
                return k
        return len(weights) - 1


def specimen(src, sp, weights, shift):
    """One X,Y pair as text, drawn again until it lies inside the grid."""
    mx, sx, my, sy, rho = sp.morphotypes[src.choose(weights)]
    while True:
        a = src.normal()
        b = rho * a + math.sqrt(1.0 - rho * rho) * src.normal()
        x = "%.*f" % (sp.decimals, (mx + sx * a) * shift)
        y = "%.*f" % (sp.decimals, (my + sy * b) * shift)
        if 0.0 <= float(x) < sp.xmax and 0.0 <= float(y) < sp.ymax:
            return x, y


def separator(src):
    # Most users separate with a blank; a few lines use a comma or a tab.
    r = src.uniform()
    if r < 0.02:
        return ","
    if r < 0.04:
        return "\t"
    return " "


def write_species(src, sp, out):
    folder = out / sp.folder
    folder.mkdir(parents=True, exist_ok=True)
    gridder_lines = []
    converter_lines = []
    for core, rate, depths in sp.cores:
        shift = 1.0 + 0.04 * src.normal()   # a core's own size offset
        for depth in depths:
            stem = "%s_%04dcm_%s" % (core, depth, sp.code)
            assert len(stem) == 16, stem
            age = depth / rate / 1000.0     # cm / (cm per kyr) = kyr; to Ma
            assert age < 10.0               # fits F6.3 with its decimal point
            nspec = src.integer(250, 1800)
            weights = sp.mix(age)
            lines = []
            for _ in range(nspec):
                x, y = specimen(src, sp, weights, shift)
                lines.append(x + separator(src) + y + "\n")
            (folder / (stem + ".txt")).write_text("".join(lines), newline="\n")
            gridder_lines.append(stem + ".txt\n")
            converter_lines.append("%6.3f %s\n" % (age, stem + "_grd.txt"))
    assert len(sp.gridder_list) <= 20 and len(sp.converter_list) <= 17
    (folder / sp.gridder_list).write_text("".join(gridder_lines), newline="\n")
    (folder / sp.converter_list).write_text("".join(converter_lines), newline="\n")


def main():
    out = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else pathlib.Path(__file__).parent
    src = Source(SEED)
    for sp in SPECIES:
        write_species(src, sp, out)


if __name__ == "__main__":
    main()
