#!/usr/bin/env python3
"""The benchmark of the kit's programs and tools against floors and peers, run by scripts/bench.

Usage: bench.py --build DIR [--work DIR] [--rounds N] [--big] [--only 1,2,3,4,5,M]
                [--report FILE] [--numpy-python PYTHON] [--smoke]

Workloads (made by a seeded generator, kept in the work folder):
  1  one sample of 10^6 pairs, 14 by 27 classes, converter-ready (--big: also 10^7)
  2  2000 samples of 300 pairs, 14 by 27 classes, converter-ready
  3  the 10^6 pairs into n by n classes, n = 14, 100, 1000, 5000, both grid forms, and a
     sample without pairs on the same grids
  4  cubestacker4 on 2000 grid files, scaling option 1, combined and per sample
  5  empty sample lists: start-up and the dialogue, against a C hello-world
  M  xybinner with 10000 by 10000 classes: the memory of the largest grid (one run)
  P  xyprep on a table of 10^6 rows and 100 samples (--big: also 10^7), against a mawk split
     and pandas (bench/prep_workload.py)
  V  stackview's page in headless Chromium: ready and a turn of the 3-D view, stacks of 100,
     200 and 2646 samples (bench/view_bench.py, at most 5 rounds), after the other workloads
Peers: the floors (bench/gridder_floor, bench/converter_floor), numpy (np.loadtxt and
np.fromstring with np.histogram2d) and awk for workloads 1 and 2.

First every job runs once and its outputs are checked: the programs' against the model in
reference.py, the floors' byte for byte against the programs', the peers' counts against the
model's. Then come the timed rounds: in each, every case runs its jobs once in a shuffled
order; every run must write the same bytes as the checked one. The programs get their
answers on standard input and run without a controlling terminal, so their closing pause
fails at once ("s_paus: can't open con!", status 1) after every file is complete.
--smoke runs tiny sizes once, for the test suite: it checks that all outputs agree.
"""

import argparse
import datetime
import json
import os
import shutil
import subprocess
import sys
import time
from pathlib import Path

from cases import ALL_PEERS, Workloads, find_tools, power
from prep_workload import prep_case
from measure import CheckFailed, Runner, check_round, median, timed_rounds
from report import Report

SIZES = {
    "full": {"pairs": 10**6, "big pairs": 10**7, "samples": 2000, "classes": [14, 100, 1000, 5000],
             "start-up repeats": 20, "class-count repeats": 3, "rounds": 7,
             "prep rows": 10**6, "big prep rows": 10**7, "prep samples": 100},
    "smoke": {"pairs": 3000, "big pairs": 30000, "samples": 5, "classes": [14, 100],
              "start-up repeats": 2, "class-count repeats": 1, "rounds": 1,
              "prep rows": 3000, "big prep rows": 30000, "prep samples": 5},
}
ROOT = Path(__file__).resolve().parent.parent


def log(text):
    print("bench %s: %s" % (time.strftime("%H:%M:%S"), text), file=sys.stderr, flush=True)


def machine_lines(rounds, command):
    cpu = "unknown processor"
    try:
        for line in Path("/proc/cpuinfo").read_text().splitlines():
            if line.startswith("model name"):
                cpu = line.split(":", 1)[1].strip()
                break
    except OSError:
        pass
    commit = subprocess.run(["git", "-C", str(ROOT), "describe", "--always", "--dirty"],
                            capture_output=True, text=True).stdout.strip() or "unknown"
    return ["Measured %s at commit %s on %s, %d cores (load average %.2f at the start); %d timed rounds."
            % (datetime.date.today().isoformat(), commit, cpu, os.cpu_count(), os.getloadavg()[0], rounds),
            "", "Command: `%s`" % command, ""]


def prep_cases(work, build, tools, sizes, big, log):
    """xyprep's cases: the table of 10^6 rows with every peer; with --big also 10^7 rows (no pandas)."""
    pandas = tools.numpy_python if tools.numpy_python and subprocess.run(
        [tools.numpy_python, "-c", "import pandas"], capture_output=True).returncode == 0 else None
    if pandas is None:
        log("pandas not found: the pandas peer is left out")
    cases = [prep_case(work, build, tools, sizes["prep rows"], sizes["prep samples"], log, pandas)]
    if big:
        cases.append(prep_case(work, build, tools, sizes["big prep rows"], sizes["prep samples"], log))
    return cases


def view_results(build, work, rounds):
    """Workload V: bench/view_bench.py run on its own (it checks every page before timing), its medians read back."""
    if shutil.which("chromium") is None:
        log("chromium not found: workload V is left out (scripts/install-deps test installs it)")
        return []
    results = work / "view-results.json"
    results.unlink(missing_ok=True)
    log("workload V: stackview's pages in Chromium, %d rounds" % rounds)
    done = subprocess.run([sys.executable, str(Path(__file__).resolve().parent / "view_bench.py"),
                           "--build", str(build), "--work", str(work / "view"), "--rounds", str(rounds),
                           "--json", str(results)], stdout=subprocess.DEVNULL)
    if done.returncode != 0:
        log("CHECK FAILED: the view's benchmark (bench/view_bench.py) failed")
        return None
    return json.loads(results.read_text())


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build", type=Path, required=True, help="a Release build folder of the project")
    parser.add_argument("--work", type=Path, help="where the workloads are kept (default: BUILD/bench-work)")
    parser.add_argument("--rounds", type=int, help="timed rounds (default 7; smoke 1)")
    parser.add_argument("--big", action="store_true", help="add the sample of 10^7 pairs to workload 1")
    parser.add_argument("--only", default="1,2,3,4,5,M,P,V", help="the workloads to run, e.g. 1,3")
    parser.add_argument("--report", type=Path, help="write the Markdown results here as well")
    parser.add_argument("--numpy-python", default="/usr/bin/python3", help="the interpreter for the numpy peers")
    parser.add_argument("--smoke", action="store_true", help="tiny sizes, one round: check that all outputs agree")
    parser.add_argument("--command", default="scripts/bench", help=argparse.SUPPRESS)
    args = parser.parse_args()

    sizes = SIZES["smoke" if args.smoke else "full"]
    rounds = args.rounds if args.rounds is not None else sizes["rounds"]
    only = set(args.only.split(","))
    build = args.build.resolve()
    work = (args.work or build / ("bench-smoke" if args.smoke else "bench-work")).resolve()
    tools = find_tools(build, args.numpy_python, log)
    w = Workloads(work, tools, sizes, log)

    started = time.time()
    header = machine_lines(rounds, args.command)
    cases = []
    if "1" in only:
        cases.append(w.one_sample(sizes["pairs"], ALL_PEERS))
        if args.big:
            cases.append(w.one_sample(sizes["big pairs"], ("fromstring",)))
    if "2" in only:
        cases.append(w.many_samples())
    if "3" in only:
        cases += w.class_counts()
    if "4" in only:
        cases += w.converter()
    if "5" in only:
        cases.append(w.start_up())
    largest = w.largest_grid() if "M" in only and not args.smoke else None
    if "P" in only:
        cases += prep_cases(work, build, tools, sizes, args.big, log)

    runner = Runner(build / "bench" / "timed_run", work / "scratch")
    try:
        check_round(runner, cases + ([largest] if largest else []), log)
        log("every output checked")
        loads = timed_rounds(runner, cases, rounds, log)
    except CheckFailed as e:
        log("CHECK FAILED: %s" % e)
        return 1
    if rounds == 0:
        return 0
    view = None
    if "V" in only and not args.smoke:
        view = view_results(build, work, min(rounds, 5))
        if view is None:
            return 1
    # Every round's times, for a closer look than the table gives.
    (work / "results.json").write_text(json.dumps(
        [{"case": c.key, "title": c.title, "jobs": [{"tool": j.tool, "seconds": j.times, "peak_kib": j.peak_kib,
                                                     "output_bytes": j.output_bytes} for j in c.jobs]}
         for c in cases], indent=1))

    report = Report(cases, header)
    gridder_one = [c for c in cases if c.key.startswith("1-")]
    for case in gridder_one:
        report.gridder(case)
    if report.case("2"):
        report.gridder(report.case("2"))
    if "3" in only:
        report.class_counts(sizes["classes"], power(sizes["pairs"]))
    for key in ("4-combined", "4-per sample"):
        if report.case(key):
            report.converter(report.case(key))
    if report.case("5"):
        report.start_up(report.case("5"))
    for case in [c for c in cases if c.key.startswith("P-")]:
        report.prep(case, int(case.key[2:]))
    memory = [("xybinner, " + c.title, c.job("xybinner").peak_kib) for c in gridder_one]
    if report.case("2"):
        memory.append(("xybinner, " + report.case("2").title, report.case("2").job("xybinner").peak_kib))
    report.memory(memory, largest.jobs[0] if largest else None)
    if view is not None:
        report.view(view)
    text = report.text([report.noise(), "",
                        "Load average at the start of each round: median %.2f, %.2f to %.2f."
                        % (median(loads), min(loads), max(loads)), "",
                        "Whole run: %.0f s; load average %.2f at the end." % (time.time() - started, os.getloadavg()[0])])
    print(text)
    if args.report:
        args.report.write_text(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
