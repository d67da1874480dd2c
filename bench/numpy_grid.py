"""numpy peers of the gridder: the same sample list and answers as xybinner, counts out.

Usage: numpy_grid.py loadtxt|fromstring XMAX YMAX DX DY LIST

For each sample of the list, the values are parsed to doubles, rounded to single precision
as the gridder reads them, and counted with np.histogram2d between the exact class bounds
k * width (the top bound moved down by one unit, since histogram2d counts a value on it).
The counts go to STEM_cnt.txt: one line per Y class, the X classes' counts separated by
commas. loadtxt is the plain way (np.loadtxt, commas made blanks); fromstring the fastest
other parse found (np.fromstring over the bytes with every separator made a blank; about as
fast as np.loadtxt's parser in numpy 1.24, faster than np.array of the split bytes or a
vectorised digit parser written in numpy).
"""

import io
import sys

import numpy as np

SEPARATORS = bytes.maketrans(b",\t\r", b"   ")


def class_count(limit, width):
    t = float(np.float32(limit) / np.float32(width))
    return int(t + 0.5) if t >= 0 else int(t - 0.5)


def bounds(width, n):
    edges = np.arange(n + 1, dtype=np.float64) * np.float64(width)
    edges[-1] = np.nextafter(edges[-1], -np.inf)
    return edges


def values_loadtxt(data):
    return np.loadtxt(io.BytesIO(data.replace(b",", b" ")), dtype=np.float64).ravel()


def values_fromstring(data):
    return np.fromstring(data.translate(SEPARATORS), dtype=np.float64, sep=" ")


def main():
    mode, xmax, ymax, dx, dy, sample_list = sys.argv[1:]
    read_values = {"loadtxt": values_loadtxt, "fromstring": values_fromstring}[mode]
    xmax, ymax, dx, dy = (np.float32(float(a)) for a in (xmax, ymax, dx, dy))
    nx, ny = class_count(xmax, dx), class_count(ymax, dy)
    xedges, yedges = bounds(dx, nx), bounds(dy, ny)
    with open(sample_list, "rb") as names:
        for record in names:
            stem = record.rstrip(b"\r\n").decode().ljust(16)[:16]
            with open(stem.rstrip() + ".txt", "rb") as sample:
                values = read_values(sample.read())
            values = values[:values.size - values.size % 2].astype(np.float32).astype(np.float64)
            counts, _, _ = np.histogram2d(values[0::2], values[1::2], bins=[xedges, yedges])
            np.savetxt(stem.rstrip() + "_cnt.txt", counts.T, fmt="%d", delimiter=",")


if __name__ == "__main__":
    main()
