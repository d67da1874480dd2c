"""xystats under what ends a run while it writes its file: failing writes, a full disk, a file
size limit, ending signals at a held write.

The statistics file is written under a temporary name and linked to its own name when complete;
whatever ends the run before that leaves no file (the temporary one removed), a report that
names what failed and what is left, and status 1; the console never says the file is written.
"""

import errno
import os
import signal
import sys
import unittest

import harness

BUILD = None          # set from the command line

SAMPLES = 1500
STEMS = ["F%015d" % k for k in range(SAMPLES)]
FILES = {stem + ".txt": ("%d.25 %d.5\n%d 0.125\n" % (k, k % 7, k % 13)).encode() for k, stem in enumerate(STEMS)}
FILES["list.txt"] = "".join(stem + ".txt\n" for stem in STEMS).encode()
STATS = "stats.csv"
PARTIAL = STATS + ".partial-1"
ARGUMENTS = ("list.txt", "-o", STATS)
SIGNAL_NAMES = harness.SIGNAL_NAMES


def removed(reason):
    return ("xystats: %s; %s is removed, nothing was written under %s\n" % (reason, PARTIAL, STATS)).encode()


def run(**options):
    return harness.run(BUILD, "xystats", FILES, b"", arguments=ARGUMENTS, type_answers=False, **options)


def new_files(result):
    return sorted(name for name in result.files if name not in FILES)


class FailingWrites(unittest.TestCase):
    def test_a_good_run_writes_the_file_and_says_so_last(self):
        result = run()
        self.assertEqual(result.status, "exit 0", result.stderr)
        self.assertEqual(new_files(result), [STATS])
        self.assertEqual(result.files[STATS].count(b"\n"), SAMPLES + 1)
        self.assertTrue(result.stdout.endswith(b"stats.csv: %d samples\n" % SAMPLES))

    def writes_of_the_file(self):
        result, events = harness.logged_run(BUILD, "xystats", FILES, b"", type_answers=False, arguments=ARGUMENTS)
        self.assertEqual(result.status, "exit 0", result.stderr)
        return harness.writes_of(events, PARTIAL)

    def test_a_write_that_fails_leaves_no_file(self):
        last = self.writes_of_the_file()
        self.assertGreater(last, 3)
        cases = [
            ("the last write fails", {"target": PARTIAL, "at": last}, "No space left on device"),
            ("the first write fails", {"target": PARTIAL, "at": 1}, "No space left on device"),
            ("the disk fills", {"target": PARTIAL, "budget": 100000}, "No space left on device"),
            ("an input/output error", {"target": PARTIAL, "at": 2, "errno": errno.EIO}, "Input/output error"),
        ]
        for what, fault, reason in cases:
            with self.subTest(what):
                result = run(fault=fault)
                self.assertEqual(result.status, "exit 1", result.stderr)
                self.assertEqual(result.stderr, removed("cannot write %s (%s)" % (PARTIAL, reason)))
                self.assertEqual(new_files(result), [])
                self.assertNotIn(b"stats.csv:", result.stdout)

    def test_a_file_size_limit_is_a_failed_write_not_a_kill(self):
        result = run(file_size_limit=1 << 16)
        self.assertEqual(result.status, "exit 1", result.stderr)
        self.assertEqual(result.stderr, removed("cannot write %s (File too large)" % PARTIAL))
        self.assertEqual(new_files(result), [])


class Signals(unittest.TestCase):
    def test_an_ending_signal_at_a_held_write_removes_the_temporary_file(self):
        for sig, held_writes in ((signal.SIGINT, 1), (signal.SIGTERM, 2), (signal.SIGHUP, 3)):
            with self.subTest(signal=sig.name, held_writes=held_writes):
                folder = harness.Folder(FILES)
                try:
                    gate = harness.Gate()
                    held = harness.Run(BUILD, "xystats", folder, fault=gate.settings(PARTIAL), pass_fds=gate.fds(),
                                       type_answers=False, arguments=ARGUMENTS)
                    gate.started()
                    self.assertEqual(gate.next_write(held), PARTIAL)
                    for _ in range(held_writes - 1):
                        gate.let_go()
                        self.assertEqual(gate.next_write(held), PARTIAL)
                    self.assertIn(PARTIAL, os.listdir(folder.path))
                    held.signal(sig)
                    gate.open_wide()
                    result = held.wait()
                    gate.close()
                finally:
                    folder.remove()
                self.assertEqual(result.status, "exit 1", result.stderr)
                self.assertEqual(result.stderr,
                                 removed("stopped by %s while writing %s" % (SIGNAL_NAMES[sig], PARTIAL)))
                self.assertEqual(new_files(result), [])
                self.assertNotIn(b"stats.csv:", result.stdout)


if __name__ == "__main__":
    harness.main(sys.modules[__name__])
