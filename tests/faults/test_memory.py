#!/usr/bin/env python3
"""Lines of any length in bounded memory, and an allocation that fails.

Usage: test_memory.py --build BUILD --inject LIBRARY [--sanitized ON|OFF]

Input files of 100 MB on one line (no line end at all, or one record with a long tail) must
be read as a reader that takes one value at a time reads them: a list-directed READ takes its
values and discards the rest of the line, a formatted READ keeps only the columns it uses, and
a bad value fails where it stands. The peak memory of such a run may exceed that of a run on a
small file by little more than a block. A grid of 10000 by 10000 classes under a memory limit
(and a long line under one) ends with the fatal report, never with an uncaught exception.
The memory limits are left out in a sanitizer build, whose shadow memory needs the address
space.
"""

import re
import sys
import unittest

import expectations
import harness

BUILD = None

LONG = 100 * 1000 * 1000      # bytes of a long line
GROWTH_KB = 8 * 1024          # what a long line may add to the peak memory of a run

GRIDDER_ANSWERS = b"14 54\n1 2\nsamples.txt\n1\n"   # 14 X classes of 1, 27 Y classes of 2
SAMPLE = "SAMPLE0000000001.txt"
GRID = "SAMPLE0000000001_grd.txt"
PAUSE_100 = (b"PAUSE  100 statement executed\n"
             b"To resume execution, type go.  Other input will terminate the job.\nSTOP\n")


def grid_with_one_pair_at(i, j):
    """The converter-ready grid file of 14 by 27 classes holding one pair, in X class i and
    Y class j: one record per Y class, its counts separated by commas."""
    rows = []
    for y in range(1, 28):
        rows.append(",".join(" %d" % (1 if (x, y) == (i, j) else 0) for x in range(1, 15)) + "\n")
    return "".join(rows).encode()


def write_long(path, head, unit, count, tail):
    with open(path, "wb") as f:
        f.write(head)
        block = unit * (1 << 16)
        for _ in range(count // (1 << 16)):
            f.write(block)
        f.write(unit * (count % (1 << 16)))
        f.write(tail)


def long_file(head, unit, tail=b""):
    """head, then unit repeated to about LONG bytes, then tail."""
    return (head, unit, LONG // len(unit), tail)


def run_with(program, files, long_files, answers, memory_limit=None):
    folder = harness.Folder(files)
    try:
        for name, (head, unit, count, tail) in long_files.items():
            write_long(folder.path / name, head, unit, count, tail)
            folder.inputs.add(name)
        # Freed memory waits in the sanitizer's quarantine; a small one keeps the peak honest.
        run = harness.Run(BUILD, program, folder, answers, memory_limit=memory_limit,
                          sanitizer_options="quarantine_size_mb=4", measure_peak=True)
        return run.wait()
    finally:
        folder.remove()


def fatal(op, message, unit, name, last_format, reading):
    return harness.report(op, message, unit, name, last_format, reading).encode()


def without_closing_line(stdout):
    return stdout[:stdout.rstrip(b"\n").rindex(b"\n") + 1]


class LongLines(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        small = run_with("xybinner", {"samples.txt": (SAMPLE + "\n").encode(), SAMPLE: b"1.5 2.5\n"}, {},
                         GRIDDER_ANSWERS)
        if small.status != "exit 0" or small.files[GRID] != grid_with_one_pair_at(2, 2):
            raise AssertionError("the small gridder run failed: %s %r" % (small.status, small.stderr))
        cls.small = small
        converter = run_with("cubestacker4", {"samples.txt": b" 2.000 " + GRID.encode() + b"\n",
                                              GRID: grid_with_one_pair_at(2, 2)}, {},
                             b"samples.txt\n3\n1\n30\n")
        if converter.status != "exit 0":
            raise AssertionError("the small converter run failed: %s %r" % (converter.status, converter.stderr))
        cls.small_converter = converter

    def assert_bounded(self, result, baseline):
        growth = result.peak_rss_kb - baseline.peak_rss_kb
        self.assertLess(growth, GROWTH_KB, "peak memory %d KiB, %d KiB more than on a small file"
                        % (result.peak_rss_kb, growth))

    def test_sample_file_without_line_end(self):
        list_file = {"samples.txt": (SAMPLE + "\n").encode()}
        report = fatal("invalid number", "incomprehensible list input", 15, SAMPLE, "list io", True)
        cases = [
            # what the file holds; the grid file and standard error it must give
            ("pairs", long_file(b"", b"1.5 2.5 "), grid_with_one_pair_at(2, 2), PAUSE_100),
            ("blanks, then a pair", long_file(b"", b" ", b"1.5 2.5"), grid_with_one_pair_at(2, 2), PAUSE_100),
            ("garbage", long_file(b"", b"abc "), b"", report),
            ("a value, blanks, then a bad one", long_file(b"1.5", b" ", b" x 2.5"), b"", report),
        ]
        for what, content, grid, stderr in cases:
            with self.subTest(sample=what):
                result = run_with("xybinner", list_file, {SAMPLE: content}, GRIDDER_ANSWERS)
                ends_well = stderr == PAUSE_100
                self.assertEqual(result.status, "exit 0" if ends_well else "signal 6", result.stderr[-500:])
                self.assertEqual(result.stderr, stderr)
                self.assertEqual(result.files, {GRID: grid})
                self.assertEqual(result.stdout,
                                 self.small.stdout if ends_well else without_closing_line(self.small.stdout))
                self.assert_bounded(result, self.small)

    def test_grid_file_on_one_line(self):
        # The first grid row takes 14 values and discards the rest of the line, meeting the end
        # of the file there; so the second fails at its start.
        result = run_with("cubestacker4", {"samples.txt": b" 2.000 " + GRID.encode() + b"\n"},
                          {GRID: long_file(b"", b" 1,", b" 1")}, b"samples.txt\n3\n1\n30\n")
        self.assertEqual(result.status, "signal 6", result.stderr[-500:])
        self.assertEqual(result.stderr, fatal("read start", "end of file", 15, GRID, "list io", True))
        self.assertEqual(result.files, {"SAMPLE0000000001_XYZF.txt": b""})
        self.assert_bounded(result, self.small_converter)

    def test_sample_list_records_with_long_tails(self):
        with self.subTest(program="xybinner"):
            result = run_with("xybinner", {SAMPLE: b"1.5 2.5\n"},
                              {"samples.txt": long_file(SAMPLE.encode(), b"x", b"\n")}, GRIDDER_ANSWERS)
            self.assertEqual(result.status, "exit 0", result.stderr[-500:])
            self.assertEqual(result.stderr, PAUSE_100)
            self.assertEqual(result.files, self.small.files)
            self.assert_bounded(result, self.small)
        with self.subTest(program="cubestacker4"):
            result = run_with("cubestacker4", {GRID: grid_with_one_pair_at(2, 2)},
                              {"samples.txt": long_file(b" 2.000 " + GRID.encode(), b"x", b"\n")},
                              b"samples.txt\n3\n1\n30\n")
            self.assertEqual(result.status, "exit 0", result.stderr[-500:])
            self.assertEqual(result.stdout, self.small_converter.stdout)
            self.assertEqual(result.files, self.small_converter.files)
            self.assert_bounded(result, self.small_converter)


# The fatal report of a failed allocation: its message, then the usual lines after the last
# statement, the list-directed READ of the last console answer.
OUT_OF_MEMORY = [re.compile(r"[a-z ]+: out of free space\n"),
                 re.compile(r"apparent state: unit \d+ (named .+|\(unnamed\))\n"),
                 "last format: list io\n",
                 "lately reading sequential formatted external IO\n"]


class MemoryLimit(unittest.TestCase):
    LIMIT = 256 * 1024 * 1024

    def setUp(self):
        if BUILD.sanitized:
            self.skipTest("a sanitizer build needs the address space for its shadow memory")

    def test_largest_grid(self):
        # 10000 by 10000 counts of 4 bytes do not fit in 256 MiB.
        result = run_with("xybinner", {"samples.txt": (SAMPLE + "\n").encode(), SAMPLE: b"1.5 2.5\n"}, {},
                          b"10000 10000\n1 1\nsamples.txt\n1\n", memory_limit=self.LIMIT)
        self.assertEqual(result.status, "signal 6", result.stderr)
        self.assertTrue(expectations.matches(OUT_OF_MEMORY, result.stderr),
                        "standard error:\n" + result.stderr.decode(errors="replace"))
        self.assertIn(b" 10000 Y-intervals\n", result.stdout)
        self.assertNotIn(b"files gridded", result.stdout)
        self.assertEqual(result.files, {})

    def test_long_line_under_a_limit(self):
        # A reader that keeps one block of a line needs no more memory for a long one.
        result = run_with("xybinner", {"samples.txt": (SAMPLE + "\n").encode()},
                          {SAMPLE: long_file(b"", b"1.5 2.5 ")}, GRIDDER_ANSWERS, memory_limit=self.LIMIT // 4)
        self.assertEqual(result.status, "exit 0", result.stderr[-500:])
        self.assertEqual(result.files, {GRID: grid_with_one_pair_at(2, 2)})



if __name__ == "__main__":
    harness.main(sys.modules[__name__])
