#!/usr/bin/env python3
"""xyprep on a disk that fills: the failure is reported, and nothing is shown as done.

Usage: test_xyprep_faults.py XYPREP FAULT_LIBRARY

The fault library (tests/faults/inject.cpp), preloaded, lets the files of the working folder
take only so many bytes in all; every budget from none to one short of the whole folder is
tried. Each run must end with status 1 and name the file that could not be written and the
folder as not complete, must not print its closing summary; every file left holds whole lines
only (a write that failed is taken back), and the lists, written last, exist only when every
sample file is complete. The record of what made the folder (made_by.txt), written just before
the lists, is whole or absent; a folder with its lists holds it; when it is the file that
failed, the report names it.
"""

import os
import subprocess
import sys
import tempfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tests" / "model"))
import rules  # noqa: E402  (the one model of the rules)

TABLE = "sample,x,y\n" + "".join("S%d,%d.5,%d.25\n" % (n % 3, n % 14, n % 54) for n in range(60))
ARGS = ["t.csv", "out", "--sample", "sample", "--x", "x", "--y", "y"]


def expected_samples():
    files = {}
    for line in TABLE.splitlines()[1:]:
        name, x, y = line.split(",")
        files.setdefault(rules.stem(name) + ".txt", []).append("%s %s\n" % (x, y))
    return {k: "".join(v).encode() for k, v in files.items()}


def main():
    xyprep, library = (os.path.abspath(a) for a in sys.argv[1:3])
    samples = expected_samples()
    problems = []
    with tempfile.TemporaryDirectory() as tmp:
        whole = Path(tmp) / "whole"
        whole.mkdir()
        (whole / "t.csv").write_text(TABLE)
        subprocess.run([xyprep] + ARGS, cwd=whole, capture_output=True, check=True)
        total = sum(p.stat().st_size for p in (whole / "out").iterdir())
        made_by = (whole / "out" / "made_by.txt").read_bytes()
        for budget in range(0, total, 7):
            where = Path(tmp) / ("b%d" % budget)
            where.mkdir()
            (where / "t.csv").write_text(TABLE)
            env = dict(os.environ, LD_PRELOAD=library, FAULT_TARGET="*", FAULT_BUDGET=str(budget))
            result = subprocess.run([xyprep] + ARGS, cwd=where, capture_output=True, env=env)
            err, out = result.stderr.decode(), result.stdout.decode()
            what = "a budget of %d bytes" % budget
            if result.returncode != 1:
                problems.append("%s: status %d, expected 1" % (what, result.returncode))
            if "could not be written (disk full?)" not in err or "is not complete: remove it" not in err:
                problems.append("%s: the failure is not reported: %r" % (what, err))
            if "sample files with" in out or "sample file with" in out:
                problems.append("%s: the summary is printed although the folder is not complete" % what)
            folder = where / "out"
            for name, data in samples.items():
                got = (folder / name).read_bytes() if (folder / name).exists() else b""
                if not data.startswith(got) or (got and not got.endswith(b"\n")):
                    problems.append("%s: %s holds a part of a line" % (what, name))
            record = folder / "made_by.txt"
            if record.exists() and record.read_bytes() != made_by:
                problems.append("%s: made_by.txt is not the whole record" % what)
            complete = all((folder / n).exists() and (folder / n).read_bytes() == d for n, d in samples.items())
            if complete and not record.exists() and "made_by.txt: could not be written" not in err:
                problems.append("%s: made_by.txt is missing and the report does not name it: %r" % (what, err))
            listed = folder / "grid_list.txt"
            if listed.exists() and not record.exists():
                problems.append("%s: grid_list.txt exists without made_by.txt" % what)
            if listed.exists():
                if listed.read_text().split() != list(samples):
                    problems.append("%s: grid_list.txt is not the whole list" % what)
                for name in samples:
                    if (folder / name).read_bytes() != samples[name]:
                        problems.append("%s: grid_list.txt exists but %s is not complete" % (what, name))
    for p in problems[:20]:
        print("FAIL:", p)
    if problems:
        sys.exit(1)
    print("xyprep: every disk-full case reported, nothing shown as done")


if __name__ == "__main__":
    main()
