"""The peer of xyprep in pandas: the table read with read_csv, one file per sample in out/.

The cells are read as text, so that each value is written as typed (its comma made a point),
as xyprep writes it; the rows of each sample keep the table's order.
"""

import sys

import pandas as pd

table = pd.read_csv(sys.argv[1], sep=";", dtype=str, keep_default_na=False)
lines = table["length"].str.replace(",", ".", regex=False) + " " + table["width"].str.replace(",", ".", regex=False)
for name, group in lines.groupby(table["sample"], sort=False):
    with open("out/%s.txt" % name.ljust(16, "_"), "w", newline="\n") as out:
        out.write("\n".join(group) + "\n")
