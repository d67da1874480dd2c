"""xyprep's workload: a seeded table of measurements, and the peers that split it as xyprep does.

The table is what a spreadsheet in a decimal-comma locale exports: `;` between fields, decimal
commas, a specimen number, the sample's name and two measurements with one to three decimals,
rows of the samples interleaved at random. The generator writes beside it the digest of every
sample file that xyprep must make from it (the values as typed, the comma made a point), so the
outputs are checked against the generator's own account, not against a program's.

Peers, each writing the same sample files into a fresh folder:
  mawk    a split of the table by the sample column (bench/prep_split.awk)
  pandas  read_csv of the cells as text, the comma made a point, a file per group
"""

import hashlib
import json
import random
from pathlib import Path

from measure import Case, CheckFailed, Job, digest

HERE = Path(__file__).resolve().parent
GENERATOR_VERSION = 1
SEED = 20270101
OUT = "out"


def sample_name(k):
    return "Core%03d" % k


def file_name(k):
    """The sample file of sample k: its stem (the name padded with "_" to 16) and .txt."""
    return sample_name(k).ljust(16, "_") + ".txt"


def measurement(rng, mean, sd):
    decimals = rng.choices((1, 2, 3), (15, 70, 15))[0]
    return "%.*f" % (decimals, abs(rng.gauss(mean, sd)))


def make_table(folder, rows, samples, log):
    """folder/table.csv and folder/.made (the parameters and the expected digests); kept when current."""
    folder.mkdir(parents=True, exist_ok=True)
    stamp = {"version": GENERATOR_VERSION, "seed": SEED, "rows": rows, "samples": samples}
    made = folder / ".made"
    try:
        kept = json.loads(made.read_text())
        if kept["stamp"] == stamp and (folder / "table.csv").exists():
            return kept["digests"]
    except (OSError, ValueError, KeyError):
        pass
    log("making a table of %d rows, %d samples" % (rows, samples))
    rng = random.Random(SEED)
    hashes = {k: hashlib.blake2b(digest_size=16) for k in range(1, samples + 1)}
    means = {k: (rng.uniform(4, 10), rng.uniform(14, 40)) for k in range(1, samples + 1)}
    with open(folder / "table.csv", "w", newline="\n") as out:
        out.write("specimen;sample;length;width\n")
        chunk = []
        for n in range(1, rows + 1):
            k = rng.randint(1, samples)
            x = measurement(rng, means[k][0], 1.0)
            y = measurement(rng, means[k][1], 4.0)
            chunk.append("%d;%s;%s;%s\n" % (n, sample_name(k), x.replace(".", ","), y.replace(".", ",")))
            hashes[k].update(("%s %s\n" % (x, y)).encode("ascii"))
            if len(chunk) == 10000:
                out.write("".join(chunk))
                chunk = []
        out.write("".join(chunk))
    digests = {file_name(k): h.hexdigest() for k, h in hashes.items()}
    made.write_text(json.dumps({"stamp": stamp, "digests": digests}))
    return digests


def in_fresh_folder(command):
    """The command run after the output folder is removed (and, for a peer, made again)."""
    return ["/bin/sh", "-c", command]


def prep_case(work, build, tools, rows, samples, log, pandas_python=None):
    folder = work / ("prep-%dx%d" % (rows, samples))
    digests = make_table(folder, rows, samples, log)
    # The output folder exists before the first run, so that the runner sees no file it did not expect.
    (folder / OUT).mkdir(exist_ok=True)
    names = sorted(digests)
    outputs = [OUT + "/" + n for n in names]

    def check(job):
        for n in names:
            if digest(job.folder / OUT / n) != digests[n]:
                raise CheckFailed("%s: %s is not the generator's sample file" % (job.tool, n))

    xyprep = build / "prep" / "xyprep"
    program = Job("xyprep", in_fresh_folder("rm -rf %s && exec %s table.csv %s --sample sample --x length --y width"
                                            % (OUT, xyprep, OUT)), folder,
                  outputs=outputs + [OUT + "/grid_list.txt", OUT + "/stems.csv"], check=check)
    jobs = [program]
    if tools.awk:
        jobs.append(Job("mawk", in_fresh_folder("rm -rf %s && mkdir %s && exec %s -f %s table.csv"
                                                % (OUT, OUT, tools.awk, HERE / "prep_split.awk")),
                        folder, outputs=outputs, check=check))
    if pandas_python:
        jobs.append(Job("pandas", in_fresh_folder("rm -rf %s && mkdir %s && exec %s %s table.csv"
                                                  % (OUT, OUT, pandas_python, HERE / "prep_pandas.py")),
                        folder, outputs=outputs, check=check))
    return Case("P-%d" % rows, "xyprep, a table of %s rows and %d samples (`;`, decimal commas)"
                % (power(rows), samples), jobs, baseline="mawk" if tools.awk else None)


def power(n):
    return "10^%d" % (len(str(n)) - 1) if str(n).strip("0") == "1" else str(n)
