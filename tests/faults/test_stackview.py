"""stackview under what ends a run: failing writes, a file size limit, ending signals at a held
write, a console that cannot be written, and too little memory.

The view is written under a temporary name and linked to its own name when complete; whatever
ends the run before that leaves no file at all (the temporary one removed) and a report that
names what failed and what is left, and the status is not 0. The fault library holds or fails
the writes of the temporary file ("view.html.partial-1"), as for the programs' files.
"""

import errno
import os
import signal
import sys
import unittest

import harness

BUILD = None          # set from the command line

RECORD_LINES = [("%6.1f,%6.1f,%7.3f,%6.2f\n" % (j + 0.5, i + 0.5, -0.5 * s - 0.5, (i * j + s) % 13))
                for s in range(4) for i in range(27) for j in range(14)]
POINTS = {"ALL_XYZFn.txt": "".join(RECORD_LINES).encode()}
VIEW = "view.html"
PARTIAL = VIEW + ".partial-1"
ARGUMENTS = ("-o", VIEW, "ALL_XYZFn.txt")
SIGNAL_NAMES = harness.SIGNAL_NAMES


def removed(reason):
    return ("stackview: %s; %s is removed, nothing was written under %s\n" % (reason, PARTIAL, VIEW)).encode()


def run(files=POINTS, arguments=ARGUMENTS, **options):
    return harness.run(BUILD, "stackview", files, b"", arguments=arguments, type_answers=False, **options)


class FailingWrites(unittest.TestCase):
    def test_a_good_run_writes_the_view_and_nothing_else(self):
        result = run()
        self.assertEqual(result.status, "exit 0", result.stderr)
        self.assertEqual(result.stdout, b"view.html: 4 samples, %d points\n"
                         % sum(1 for line in RECORD_LINES if float(line.split(",")[3]) > 0))
        self.assertEqual(sorted(result.files), [VIEW])
        self.assertTrue(result.files[VIEW].rstrip().endswith(b"</html>"))

    def writes_of_the_view(self):
        """How many writes a good run hands the system for the view (the library only watching)."""
        result, events = harness.logged_run(BUILD, "stackview", POINTS, b"", type_answers=False, arguments=ARGUMENTS)
        self.assertEqual(result.status, "exit 0", result.stderr)
        return harness.writes_of(events, PARTIAL)

    def test_a_write_that_fails_leaves_no_file(self):
        last = self.writes_of_the_view()
        self.assertGreater(last, 20)
        cases = [
            ("the last write fails", {"target": PARTIAL, "at": last}, "No space left on device"),
            ("the first write fails", {"target": PARTIAL, "at": 1}, "No space left on device"),
            ("a middle write fails", {"target": PARTIAL, "at": 20}, "No space left on device"),
            ("the disk fills", {"target": PARTIAL, "budget": 300000}, "No space left on device"),
            ("an input/output error", {"target": PARTIAL, "at": 3, "errno": errno.EIO}, "Input/output error"),
        ]
        for what, fault, reason in cases:
            with self.subTest(what):
                result = run(fault=fault)
                self.assertEqual(result.status, "exit 1", result.stderr)
                self.assertEqual(result.stderr, removed("cannot write %s (%s)" % (PARTIAL, reason)))
                self.assertEqual(result.files, {})
                self.assertEqual(result.stdout, b"")

    def test_a_file_size_limit_is_a_failed_write_not_a_kill(self):
        result = run(file_size_limit=1 << 20)
        self.assertEqual(result.status, "exit 1", result.stderr)
        self.assertEqual(result.stderr, removed("cannot write %s (File too large)" % PARTIAL))
        self.assertEqual(result.files, {})


class Signals(unittest.TestCase):
    def held_run(self, folder, ignored=()):
        """A run whose writes of the view wait at the gate; returns it with the first write held."""
        gate = harness.Gate()
        run = harness.Run(BUILD, "stackview", folder, fault=gate.settings(PARTIAL), pass_fds=gate.fds(),
                          type_answers=False, arguments=ARGUMENTS, ignored_signals=ignored)
        gate.started()
        self.assertEqual(gate.next_write(run), PARTIAL)
        return run, gate

    def test_an_ending_signal_at_a_held_write_removes_the_temporary_file(self):
        for sig, held_writes in ((signal.SIGINT, 1), (signal.SIGTERM, 5), (signal.SIGHUP, 30)):
            with self.subTest(signal=sig.name, held_writes=held_writes):
                folder = harness.Folder(POINTS)
                try:
                    run, gate = self.held_run(folder)
                    for _ in range(held_writes - 1):
                        gate.let_go()
                        self.assertEqual(gate.next_write(run), PARTIAL)
                    self.assertEqual(sorted(os.listdir(folder.path)), sorted(["ALL_XYZFn.txt", PARTIAL, ".run-stdout",
                                                                              ".run-stderr"]))
                    run.signal(sig)
                    gate.open_wide()
                    result = run.wait()
                    gate.close()
                finally:
                    folder.remove()
                self.assertEqual(result.status, "exit 1", result.stderr)
                self.assertEqual(result.stderr, removed("stopped by %s while writing %s" % (SIGNAL_NAMES[sig], PARTIAL)))
                self.assertEqual(result.files, {})
                self.assertEqual(result.stdout, b"")

    def test_a_signal_started_ignored_changes_nothing(self):
        folder = harness.Folder(POINTS)
        try:
            run, gate = self.held_run(folder, ignored=(signal.SIGHUP,))
            run.signal(signal.SIGHUP)
            gate.open_wide()
            result = run.wait()
            gate.close()
        finally:
            folder.remove()
        self.assertEqual(result.status, "exit 0", result.stderr)
        self.assertEqual(sorted(result.files), [VIEW])

    def test_each_run_after_a_stopped_one_starts_clean(self):
        # Before, every stopped run left a view.html.partial-N beside the last one.
        folder = harness.Folder(POINTS)
        try:
            for _ in range(3):
                run, gate = self.held_run(folder)
                run.signal(signal.SIGTERM)
                gate.open_wide()
                self.assertEqual(run.wait().status, "exit 1")
                gate.close()
            self.assertEqual(folder.outputs(), {})
        finally:
            folder.remove()


class Console(unittest.TestCase):
    def test_a_console_that_cannot_be_written_fails_the_run(self):
        full = os.open("/dev/full", os.O_WRONLY)
        try:
            cases = [
                ("standard output", dict(stdout=full),
                 b"stackview: standard output cannot be written; view.html is written whole\n"),
                ("standard error, with a record left out", dict(stderr=full), None),
            ]
            files = dict(POINTS, **{"ALL_XYZFn.txt": POINTS["ALL_XYZFn.txt"] + b"   0.5,   0.5,*******,  1.00\n"})
            for what, streams, stderr in cases:
                with self.subTest(what):
                    result = run(files=files, **streams)
                    self.assertEqual(result.status, "exit 1", result.stderr)
                    if stderr is not None:
                        self.assertTrue(result.stderr.endswith(stderr), result.stderr)
                    self.assertEqual(sorted(result.files), [VIEW])
            help_run = run(arguments=("--help",), stdout=full)
            self.assertEqual(help_run.status, "exit 1")
        finally:
            os.close(full)


class Memory(unittest.TestCase):
    def test_too_little_memory_for_the_stack_is_reported(self):
        if BUILD.sanitized:
            self.skipTest("a sanitizer build needs the address space for its shadow memory")
        # A million records under an address-space limit of 40 MiB: the records do not fit.
        lines = "".join(RECORD_LINES).encode()
        files = {"ALL_XYZFn.txt": lines * (10 ** 6 // len(RECORD_LINES))}
        result = run(files=files, memory_limit=40 << 20)
        self.assertEqual(result.status, "exit 1", result.stderr)
        self.assertEqual(result.stderr, b"stackview: out of memory while reading the point files (too many records "
                         b"for this computer's memory); nothing was written\n")
        self.assertEqual(result.files, {})


if __name__ == "__main__":
    harness.main(sys.modules[__name__])
