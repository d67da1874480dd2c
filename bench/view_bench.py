#!/usr/bin/env python3
"""The benchmark of stackview's page in headless Chromium (SwiftShader): ready time and a turn.

Usage: view_bench.py --build DIR [--work DIR] [--rounds N] [--only 100,200,2646] [--report FILE]
                     [--json FILE]

Workloads (made by a seeded generator, kept in the work folder): stacks of full 14 x 27 grids
in one combined point file, of 100, 200 and 2646 samples (the last 10^6 records), some four
cells in ten empty. stackview writes each page once; first every page is opened and checked:
no script error, and for every trace the 3-D scene drew exactly the records with F above 0 of
its sample, counted here from the generator's own values; a thinned page must say on the page
how many samples it shows, and draw just those. Then come the timed rounds: each opens every
page once, in a shuffled order, in a new browser, and reads in the page
  ready  from the start of the page's load until the script fills #drawn (both charts drawn),
  turn   the median of 5 camera turns: the camera moved, until the second frame after it,
  heap   the JavaScript heap in use once ready.
The table gives the medians over the rounds.
"""

import argparse
import datetime
import json
import os
import random
import re
import statistics
import subprocess
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from devtools import Browser  # noqa: E402

GRID = (14, 27)         # X classes, Y classes
SIZES = {"100": 100, "200": 200, "2646": 2646}

# Set before the page's own scripts: the time at which #drawn is first filled.
READY_PROBE = """
new MutationObserver(function (_, observer) {
  var drawn = document.getElementById('drawn');
  if (drawn && drawn.textContent) { window.benchReadyAt = performance.now(); observer.disconnect(); }
}).observe(document, {childList: true, characterData: true, subtree: true});
"""

WAIT_READY = """
new Promise(function (resolve) {
  var start = Date.now();
  (function wait() {
    if (window.benchReadyAt !== undefined) return resolve(window.benchReadyAt);
    if (Date.now() - start > %d) return resolve(null);
    setTimeout(wait, 20);
  })();
})
"""

# Five turns of the camera about the stack's axis, each timed until the scene is drawn anew:
# two frames (plotly draws a changed scene in its next frame), then one pixel read back, which
# waits until the renderer has finished every pixel of the frame.
TURNS = """
(function () {
  var times = [], gl = document.getElementById('stack')._fullLayout.scene._scene.glplot.gl;
  var pixel = new Uint8Array(4);
  function frame() { return new Promise(function (r) { requestAnimationFrame(function () { r(); }); }); }
  function turn(k) {
    var angle = 0.4 * (k + 1), start = performance.now();
    return Plotly.relayout('stack', {'scene.camera.eye': {x: 2.4 * Math.cos(angle), y: -2.4 * Math.sin(angle), z: 0.9}})
      .then(frame).then(frame).then(function () {
        gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, pixel);
        times.push(performance.now() - start);
      });
  }
  var chain = frame();
  for (var k = 0; k < 5; k++) chain = chain.then(turn.bind(null, k));
  return chain.then(function () { return times; });
})()
"""


def log(text):
    print("view bench %s: %s" % (time.strftime("%H:%M:%S"), text), file=sys.stderr, flush=True)


def point_file(path, samples, seed):
    """A combined file of option 3 (one record per cell, from the grid's first cell on, X
    fastest), and for every sample its age text and the number of its cells with F above 0."""
    rng = random.Random(seed)
    lines, expected = [], []
    for k in range(samples):
        z = -(0.010 + 0.013 * k)
        drawn = 0
        for j in range(GRID[1]):
            for i in range(GRID[0]):
                f = 0 if rng.random() < 0.4 else rng.randint(1, 60)
                drawn += f > 0
                lines.append("%6.1f,%6.1f,%7.3f,%6.2f" % (0.5 + i, 1.0 + 2 * j, z, f))
        expected.append(("ALL #%d, %.3f Ma" % (k + 1, -float("%.3f" % z)), drawn))
    path.write_text("\n".join(lines) + "\n")
    return expected


class CheckFailed(Exception):
    pass


def drawn_lines(browser):
    text = browser.evaluate("document.getElementById('drawn').textContent")
    return [tuple(line.split("\t")) for line in text.splitlines()]


def check_page(browser, expected):
    """The page drew without an error, and drew exactly what it says it shows."""
    errors = browser.evaluate("document.getElementById('errors').textContent")
    if errors:
        raise CheckFailed("the page reported: " + errors)
    lines = drawn_lines(browser)
    if not lines or lines[-1][0] != "grid maps":
        raise CheckFailed("#drawn has no grid maps line: %r" % lines[-3:])
    traces = [(name, int(count)) for name, count in lines[:-1]]
    status = browser.evaluate("document.getElementById('status').textContent")
    shown = re.search(r"every (\d+)(?:st|nd|rd|th) sample", status)
    step = int(shown.group(1)) if shown else 1
    if shown and not re.search(r"\b%d of %d samples\b" % (len(traces), len(expected)), status):
        raise CheckFailed("the note does not say how many samples are shown: %r" % status)
    wanted = expected[::step]
    if traces != wanted:
        diff = next(i for i, (a, b) in enumerate(zip(traces + [None] * len(wanted), wanted)) if a != b)
        raise CheckFailed("trace %d: drew %r, the file holds %r (%d traces, %d expected)"
                          % (diff, traces[diff] if diff < len(traces) else None, wanted[diff], len(traces), len(wanted)))
    if int(lines[-1][1]) != len(expected):
        raise CheckFailed("the grid view offers %s samples of %d" % (lines[-1][1], len(expected)))
    return step


def measure(page, timeout_s):
    browser = Browser()
    try:
        browser.before_every_page(READY_PROBE)
        browser.open(page.as_uri())
        ready = browser.evaluate(WAIT_READY % (timeout_s * 1000))
        if ready is None:
            raise CheckFailed("%s: not drawn within %d s" % (page.name, timeout_s))
        heap = browser.call("Runtime.getHeapUsage", session=True)["usedSize"]
        turns = browser.evaluate(TURNS)
        return browser, ready / 1000, statistics.median(turns) / 1000, heap
    except BaseException:
        browser.close()
        raise


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build", type=Path, required=True, help="a build folder holding viewer/stackview")
    parser.add_argument("--work", type=Path, help="where the workloads are kept (default: BUILD/view-bench-work)")
    parser.add_argument("--rounds", type=int, default=3, help="timed rounds (default 3)")
    parser.add_argument("--only", default=",".join(SIZES), help="the stacks to run, by their samples: 100,200")
    parser.add_argument("--timeout", type=int, default=240, help="seconds a page may take to draw")
    parser.add_argument("--report", type=Path, help="write the Markdown results here as well")
    parser.add_argument("--json", type=Path, help="write each stack's medians here as JSON (for bench.py)")
    parser.add_argument("--command", default="scripts/bench-view", help=argparse.SUPPRESS)
    args = parser.parse_args()

    build = args.build.resolve()
    work = (args.work or build / "view-bench-work").resolve()
    work.mkdir(parents=True, exist_ok=True)
    stackview = build / "viewer" / "stackview"
    cases = []
    for key in args.only.split(","):
        samples = SIZES[key]
        folder = work / ("stack-%d" % samples)
        folder.mkdir(exist_ok=True)
        points = folder / "ALL_XYZFn.txt"
        expected = point_file(points, samples, seed=samples)
        page = folder / "view.html"
        page.unlink(missing_ok=True)
        start = time.monotonic()
        result = subprocess.run([str(stackview), "-o", str(page), str(points)], capture_output=True, text=True,
                                stdin=subprocess.DEVNULL)
        written = time.monotonic() - start
        if result.returncode != 0:
            log("CHECK FAILED: stackview on %d samples: %s" % (samples, result.stderr))
            return 1
        cases.append({"samples": samples, "records": samples * GRID[0] * GRID[1], "page": page,
                      "expected": expected, "bytes": page.stat().st_size, "written": written, "times": []})
        log("%d samples: page of %.1f MB written in %.2f s" % (samples, page.stat().st_size / 1e6, written))

    try:
        for case in cases:
            browser, ready, turn, heap = measure(case["page"], args.timeout)
            try:
                case["step"] = check_page(browser, case["expected"])
            finally:
                browser.close()
            log("%d samples checked: ready %.2f s, turn %.3f s" % (case["samples"], ready, turn))
        log("every page checked")
        started = time.time()
        loads = []
        for round_number in range(args.rounds):
            loads.append(os.getloadavg()[0])
            order = list(cases)
            random.Random(round_number).shuffle(order)
            for case in order:
                browser, ready, turn, heap = measure(case["page"], args.timeout)
                browser.close()
                case["times"].append((ready, turn, heap))
            log("round %d of %d done" % (round_number + 1, args.rounds))
    except CheckFailed as e:
        log("CHECK FAILED: %s" % e)
        return 1

    commit = subprocess.run(["git", "-C", str(Path(__file__).resolve().parent), "describe", "--always", "--dirty"],
                            capture_output=True, text=True).stdout.strip() or "unknown"
    lines = ["Measured %s at commit %s, %d cores, %s; %d timed rounds (load average at their starts %s)."
             % (datetime.date.today().isoformat(), commit, os.cpu_count(),
                subprocess.run(["chromium", "--version"], capture_output=True, text=True).stdout.strip(),
                args.rounds, ", ".join("%.1f" % load for load in loads)),
             "", "Command: `%s`" % args.command, "",
             "| stack | records | page | shown in 3-D | written | ready | turn | heap |",
             "| --- | ---: | ---: | --- | ---: | ---: | ---: | ---: |"]
    for case in cases:
        ready = statistics.median(t[0] for t in case["times"])
        turn = statistics.median(t[1] for t in case["times"])
        heap = statistics.median(t[2] for t in case["times"])
        shown = "all" if case["step"] == 1 else "every %dth sample" % case["step"]
        lines.append("| %d samples of 14 x 27 | %d | %.1f MB | %s | %.2f s | %.2f s | %.3f s | %.0f MB |"
                     % (case["samples"], case["records"], case["bytes"] / 1e6, shown, case["written"], ready, turn,
                        heap / 1e6))
    lines += ["", "Timed rounds: %.0f s." % (time.time() - started)]
    text = "\n".join(lines) + "\n"
    print(text)
    if args.report:
        args.report.write_text(text)
    if args.json:
        args.json.write_text(json.dumps([{
            "samples": case["samples"], "records": case["records"], "page_bytes": case["bytes"],
            "step": case["step"], "written": case["written"],
            "ready": [t[0] for t in case["times"]], "turn": [t[1] for t in case["times"]],
            "heap": [t[2] for t in case["times"]]} for case in cases], indent=1))
    return 0


if __name__ == "__main__":
    sys.exit(main())
