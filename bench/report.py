"""The results as Markdown: one table per workload, the targets, and how noisy the rounds were.

Times are medians of a job's round times. A ratio is formed within each round (the tool's
time over the baseline's in the same round) and its median over the rounds is shown with
its middle half (the quartiles of the rounds' ratios): on a shared machine absolute times
drift from round to round, ratios hold.
"""

from cases import WITHOUT_PAIRS
from measure import Job, median

MIB = 1024 * 1024


def ms(seconds):
    value = seconds * 1000
    return "%.3g ms" % value if value < 1000 else "%.3g s" % seconds


def mib(kib):
    return "%.1f MiB" % (kib / 1024)


def spread(values):
    """The median of the values and their quartiles."""
    values = sorted(values)
    n = len(values)
    return median(values), values[(n - 1) // 4], values[n - 1 - (n - 1) // 4]


def paired(a, b, combine=lambda x, y: x / y):
    """The median of a's time combined with b's, round by round, and the quartiles."""
    return spread(combine(x, y) for x, y in zip(a.times, b.times))


def ratio_text(r):
    return "%.2f (%.2f–%.2f)" % r


class Report:
    def __init__(self, cases, header):
        self.cases = {c.key: c for c in cases}
        self.lines = list(header)
        self.targets = []

    def case(self, key):
        return self.cases.get(key)

    def table(self, head, rows):
        self.lines.append("")
        self.lines.append("| " + " | ".join(head) + " |")
        self.lines.append("|" + "|".join("---" if k == 0 else "---:" for k in range(len(head))) + "|")
        for row in rows:
            self.lines.append("| " + " | ".join(row) + " |")
        self.lines.append("")

    def view(self, stacks):
        """Workload V: the medians over the rounds of each stack's ready time, turn and heap."""
        self.lines.append("### stackview's page in headless Chromium (software WebGL)")
        self.lines.append("")
        if not stacks:
            self.lines.append("Not measured: Chromium was not found.")
            self.lines.append("")
            return
        rows = []
        for s in stacks:
            shown = "all" if s["step"] == 1 else "every %dth sample" % s["step"]
            rows.append(["%d samples of 14 × 27" % s["samples"], "{:,}".format(s["records"]),
                         "%.1f MB" % (s["page_bytes"] / 1e6), shown, "%.2f s" % s["written"],
                         "%.2f s (%.2f–%.2f)" % spread(s["ready"]), "%.3f s (%.3f–%.3f)" % spread(s["turn"]),
                         "%.0f MB" % (median(s["heap"]) / 1e6)])
            if s["samples"] == 200:
                ready, turn = median(s["ready"]), median(s["turn"])
                self.target("stackview, 200 samples of 14 × 27: page ready in at most 5 s", "%.2f s" % ready, ready <= 5)
                self.target("stackview, 200 samples of 14 × 27: a turn of the 3-D view in at most 0.3 s",
                            "%.3f s" % turn, turn <= 0.3)
        self.table(["stack", "records", "page", "3-D view shows", "written", "ready (quartiles)", "turn (quartiles)",
                    "heap"], rows)

    def target(self, what, measured, met):
        self.targets.append("| %s | %s | %s |" % (what, measured, "met" if met else "**not met**"))

    def tools_table(self, case):
        base = case.job(case.baseline)
        self.lines.append("### " + case.title)
        self.table(["tool", "median", "× %s, paired (quartiles)" % case.baseline, "peak RSS"],
                   [[j.tool, ms(median(j.times)), ratio_text(paired(j, base)), mib(j.peak_kib)] for j in case.jobs])

    def gridder(self, case):
        self.tools_table(case)
        program, base = case.job("xybinner"), case.job(case.baseline)
        r = paired(program, base)
        # One large sample is the input path's own measure; many small ones add opening files.
        most = 0.6 if case.key.startswith("1-") else 1.0
        self.target("%s: xybinner / floor (from_chars), at most %.1f" % (case.title, most), ratio_text(r), r[0] <= most)
        numpy_jobs = [j for j in case.jobs if j.tool.startswith("numpy")]
        if numpy_jobs:
            # numpy's fastest: the faster of its parses in each round.
            fastest = Job("numpy's fastest", [], None, times=[min(t) for t in zip(*(j.times for j in numpy_jobs))])
            r = paired(fastest, program)
            self.lines.append("xybinner is %.1f times as fast as numpy's fastest (the faster numpy peer of each "
                              "round), paired (quartiles %.1f–%.1f)." % r)
            self.lines.append("")
            least = 8 if case.key == "1-1000000" else 6
            self.target("%s: xybinner at least %d times as fast as numpy's fastest" % (case.title, least),
                        "%.1f" % r[0], r[0] >= least)

    def class_counts(self, sizes, pairs):
        self.lines.append("### %s pairs into n by n classes" % pairs)
        self.lines.append("")
        self.lines.append("Counting is the time with the pairs less the time with a sample without pairs "
                          "(same grid, the two runs alternating in each round, each round's time the median "
                          "of its runs); its ratio to the 14 by 14 grid is paired by round. "
                          "Written: the grid file's size over the time the run without pairs takes beyond "
                          "the 14 by 14 run without pairs (so clearing and writing the larger grid). "
                          "In the converter-ready form the difference holds the writing of the lines of "
                          "mixed counts too, since the grid without pairs is all zeros, written a line at "
                          "a time; labelled rows are written cell by cell whatever they hold. The "
                          "counting's target is therefore judged on the labelled form, as what the largest "
                          "grid adds to the counting at 14 by 14 against what it adds to the floor's, "
                          "round by round: the same pairs into the same cells, so the memory of the large "
                          "table costs both alike.")
        for form in ("converter-ready", "labelled"):
            rows = []
            small = self.case("3-%s-%d" % (form, sizes[0]))
            for n in sizes:
                case = self.case("3-%s-%d" % (form, n))
                row = ["%d × %d" % (n, n)]
                added = {}  # by tool: what this grid adds to the counting at the smallest, round by round
                for tool in ("xybinner", "floor (from_chars)"):
                    f, e = case.job(tool), case.job(tool + WITHOUT_PAIRS)
                    sf, se = small.job(tool), small.job(tool + WITHOUT_PAIRS)
                    counting = [a - b for a, b in zip(f.times, e.times)]
                    base = [a - b for a, b in zip(sf.times, se.times)]
                    flat = spread(c / b for c, b in zip(counting, base))
                    added[tool] = [c - b for c, b in zip(counting, base)]
                    size = f.output_bytes
                    extra = [a - b for a, b in zip(e.times, se.times)]
                    rates = [size / MIB / x for x in extra if x > 0]
                    measurable = n != sizes[0] and size >= MIB and rates
                    rate = "%.0f MiB/s" % median(rates) if measurable else "–"
                    row += [ms(median(f.times)), ms(median(counting)), ratio_text(flat), rate]
                    # The counting is the same in both forms; the labelled form's runs spend most of
                    # their time writing, so their difference is judged only where it is not lost in
                    # that time's spread (the labelled ratio is shown with its quartiles).
                    if tool == "xybinner" and n == sizes[-1] and n != sizes[0]:
                        if measurable:
                            self.target("%d × %d %s: grid file written at 300 MB/s or more" % (n, n, form),
                                        "%.0f MB/s" % (median(rates) * MIB / 1e6), median(rates) * MIB / 1e6 >= 300)
                row += ["%.1f MiB" % (case.job("xybinner").output_bytes / MIB), mib(case.job("xybinner").peak_kib)]
                rows.append(row)
                if form == "labelled" and n == sizes[-1] and n != sizes[0]:
                    ours, floors = added["xybinner"], added["floor (from_chars)"]
                    what = ("%d × %d %s: what the grid adds to the counting at %d × %d, xybinner / floor "
                            "(at most 1.5; %s and %s)" % (n, n, form, sizes[0], sizes[0],
                                                           ms(median(ours)), ms(median(floors))))
                    if all(x > 0 for x in floors):
                        r = spread(a / b for a, b in zip(ours, floors))
                        self.target(what, ratio_text(r), r[0] <= 1.5)
                    else:
                        self.target(what, "not measured: the floor's addition was not above 0 in every round",
                                    False)
            self.lines.append("")
            self.lines.append("#### %s" % form)
            self.table(["classes", "xybinner", "counting", "vs 14 × 14", "written", "floor", "counting",
                        "vs 14 × 14", "written", "grid file", "xybinner peak RSS"], rows)

    def converter(self, case):
        self.tools_table(case)
        r = paired(case.job("cubestacker4"), case.job(case.baseline))
        self.target("%s: cubestacker4 / floor (to_chars), at most 1.0" % case.title, ratio_text(r), r[0] <= 1.0)

    def start_up(self, case):
        base = case.job(case.baseline)
        self.lines.append("### " + case.title)
        rows = []
        for j in case.jobs:
            over = paired(j, base, lambda x, y: (x - y) * 1000)
            rows.append([j.tool, ms(median(j.times)), "%.2f ms (%.2f–%.2f)" % over, mib(j.peak_kib)])
            if j is not base:
                self.target("%s: %s over the C hello-world (at most 0.5 ms)" % (case.title, j.tool),
                            "%.2f ms" % over[0], over[0] <= 0.5)
        self.table(["tool", "median of %d runs a round" % case.repeat, "over the hello-world, paired (quartiles)",
                    "peak RSS"], rows)

    def prep(self, case, rows):
        """xyprep against the mawk split: the ratio, the time per row and the peak memory."""
        self.tools_table(case)
        program = case.job("xyprep")
        per_row = spread(t / rows * 1e9 for t in program.times)
        self.lines.append("xyprep: %.0f ns a row (quartiles %.0f–%.0f)." % per_row)
        self.lines.append("")
        if case.baseline:
            r = paired(program, case.job(case.baseline))
            self.target("%s: xyprep / mawk, at most 0.2" % case.title, ratio_text(r), r[0] <= 0.2)
        if rows >= 10**7:
            self.target("%s: at most 150 ns a row" % case.title, "%.0f ns" % per_row[0], per_row[0] <= 150)
        self.target("%s: xyprep's peak resident memory under 40 MiB whatever the table's size" % case.title,
                    mib(program.peak_kib), program.peak_kib < 40 * 1024)

    def memory(self, rows_14_27, largest):
        self.lines.append("### Peak resident memory")
        rows = [[title, mib(kib)] for title, kib in rows_14_27]
        if rows_14_27:
            worst = max(kib for _, kib in rows_14_27)
            self.target("14 by 27: peak resident memory under 16 MB whatever the sample size",
                        mib(worst), worst * 1024 < 16e6)
        if largest is not None:
            counts = 10000 * 10000 * 4
            rows.append(["xybinner, 10000 × 10000, one sample without pairs", mib(largest.peak_kib)])
            self.target("10000 × 10000: about the %s of its counts and no more (at most 16 MB more)"
                        % mib(counts / 1024), mib(largest.peak_kib), largest.peak_kib * 1024 <= counts + 16e6)
        self.table(["run", "peak RSS"], rows)

    def noise(self):
        """The line that says how much a job's time varied between rounds."""
        spreads = sorted(max(j.times) / min(j.times) - 1 for c in self.cases.values() for j in c.jobs
                         if len(j.times) > 1 and min(j.times) > 0)
        if not spreads:
            return ""
        return ("Noise: between rounds a job's time varied by %.0f %% (median over jobs), %.0f %% at most "
                "(largest over smallest round time)." % (100 * median(spreads), 100 * spreads[-1]))

    def text(self, closing=()):
        out = list(self.lines)
        if self.targets:
            out += ["### Targets", "", "| target | measured | |", "|---|---:|---|"] + self.targets + [""]
        return "\n".join(out + list(closing)) + "\n"
