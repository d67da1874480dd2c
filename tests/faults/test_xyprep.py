"""xyprep when its writes fail, its table cannot be read, a signal comes or its output is closed.

The tool's own cases beside the programs': a file size limit at every size up to the whole
folder, an ending signal held at each write of the folder, a read of the table failing at each
read, standard output on a full device. After each run the folder is in a state that the run
names: absent (nothing made, or what the run made removed), or "not complete" with every file
holding whole lines, and the lists only beside complete sample files; never a word of success
before the files are on disk.
"""

import os
import pathlib
import signal
import sys
import unittest

import harness

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "model"))
import made_by  # noqa: E402

BUILD = None

TABLE = "sample,x,y\n" + "".join("S%d,%d.5,%d.25\n" % (n % 3, n % 14, n % 54) for n in range(300))
ARGS = ["t.csv", "out", "--sample", "sample", "--x", "x", "--y", "y"]
DONE = b"sample files with"


def expected_files():
    """The complete folder, written out from the table by this test's own reading of it."""
    files = {}
    for line in TABLE.splitlines()[1:]:
        name, x, y = line.split(",")
        files.setdefault(name.ljust(16, "_") + ".txt", []).append("%s %s\n" % (x, y))
    samples = {k: "".join(v).encode() for k, v in files.items()}
    whole = dict(samples)
    whole["grid_list.txt"] = "".join(k + "\n" for k in samples).encode()
    whole["stems.csv"] = ("\ufeffstem,sample,age,pairs,left_out\n" + "".join(
        "%s,%s,,%d,0\n" % (k[:16], k[:2], v.count(b"\n")) for k, v in samples.items())).encode()
    whole["made_by.txt"] = made_by.record(ARGS, "t.csv", TABLE.encode())
    return samples, whole


SAMPLES, WHOLE = expected_files()


def run(**options):
    """One run of xyprep on the table; its result and the files of the folder out (None: absent).
    Standard output and error go to pipes, which no file size limit shortens."""
    folder = harness.Folder({"t.csv": TABLE.encode()})
    pipes = [os.pipe() for _ in range(2)]
    try:
        streams = dict(stdout=pipes[0][1], stderr=pipes[1][1])
        streams.update(options.pop("streams", {}))
        running = harness.Run(BUILD, "xyprep", folder, arguments=options.pop("arguments", ARGS),
                              type_answers=False, **streams, **options)
        for _, w in pipes:
            os.close(w)
        result = running.wait()
        for k, (r, _) in enumerate(pipes):
            text = b""
            while chunk := os.read(r, 65536):
                text += chunk
            setattr(result, ("stdout", "stderr")[k], text)
        out = folder.path / "out"
        files = {p.name: p.read_bytes() for p in out.iterdir()} if out.is_dir() else None
        return result, files
    finally:
        for r, _ in pipes:
            os.close(r)
        folder.remove()


class FolderState:
    def check_not_complete(self, result, files, what):
        """A failed run that made the folder: named as not complete; whole lines only."""
        self.assertEqual(result.status, "exit 1", what)
        self.assertIn(b"xyprep: the folder out is not complete: remove it and run again", result.stderr, what)
        self.assertNotIn(DONE, result.stdout, what)
        self.assertIsNotNone(files, what)
        for name, data in files.items():
            self.assertIn(name, WHOLE, what)
            self.assertTrue(WHOLE[name].startswith(data), "%s: %s is not a beginning of its lines" % (what, name))
            self.assertTrue(data == b"" or data.endswith(b"\n"), "%s: %s ends inside a line" % (what, name))
        if "grid_list.txt" in files:
            for name, data in SAMPLES.items():
                self.assertEqual(files.get(name), data, "%s: a list beside an incomplete %s" % (what, name))


class FileSizeLimit(unittest.TestCase, FolderState):
    def test_every_limit_reports_the_write(self):
        largest = max(len(data) for data in WHOLE.values())
        for limit in list(range(0, 64, 9)) + list(range(64, largest + 1, 97)):
            result, files = run(file_size_limit=limit)
            what = "a file size limit of %d bytes" % limit
            self.assertNotEqual(result.status, "signal %d" % signal.SIGXFSZ, what)
            self.check_not_complete(result, files, what)
            self.assertIn(b"could not be written: File too large", result.stderr, what)

    def test_a_limit_above_every_file(self):
        result, files = run(file_size_limit=max(len(d) for d in WHOLE.values()))
        self.assertEqual(result.status, "exit 0", result.stderr)
        self.assertEqual(files, WHOLE)


class Signals(unittest.TestCase):
    def test_a_signal_at_each_write_removes_what_the_run_made(self):


        for sig in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
            for at in range(1, len(WHOLE) + 1):
                what = "%s at write %d" % (signal.Signals(sig).name, at)
                folder = harness.Folder({"t.csv": TABLE.encode()})
                gate = harness.Gate()
                try:
                    running = harness.Run(BUILD, "xyprep", folder, fault=gate.settings("*"), pass_fds=gate.fds(),
                                          arguments=ARGS, type_answers=False)
                    gate.started()
                    for _ in range(at - 1):
                        self.assertIsNotNone(gate.next_write(running), what)
                        gate.let_go()
                    self.assertIsNotNone(gate.next_write(running), what)
                    running.signal(sig)
                    gate.open_wide()
                    result = running.wait()
                    self.assertEqual(result.status, "exit 1", what)
                    name = signal.Signals(sig).name.encode()
                    self.assertIn(b"xyprep: ended by " + name + b"; the folder out that this run began is removed again",
                                  result.stderr, what)
                    self.assertNotIn(DONE, result.stdout, what)
                    self.assertFalse((folder.path / "out").exists(), what)
                finally:
                    gate.close()
                    folder.remove()

    def test_an_ignored_signal_stays_ignored(self):
        result, files = run(ignored_signals=(signal.SIGHUP,), fault=None)
        self.assertEqual(result.status, "exit 0")
        self.assertEqual(files, WHOLE)


class TableReadFails(unittest.TestCase, FolderState):
    def test_a_read_failing_at_each_read(self):
        outcomes = set()
        for at in range(1, 12):
            result, files = run(fault={"target": "t.csv", "op": "read", "at": at, "errno": 5})
            what = "read %d of the table failing" % at
            if result.status == "exit 0":
                self.assertEqual(files, WHOLE, what)
                outcomes.add("done")
                continue
            self.assertIn(b"xyprep: t.csv: could not be read to its end", result.stderr, what)
            # The table is read once, before the folder is made: a read that fails leaves none.
            self.assertIsNone(files, what)
            self.assertNotIn(b"remove it", result.stderr, what)
            outcomes.add("failed")
        # The failure was met, and later reads are past the end.
        self.assertEqual(outcomes, {"failed", "done"})


class StandardOutput(unittest.TestCase):
    def test_a_full_standard_output_is_a_failure(self):
        full = os.open("/dev/full", os.O_WRONLY)
        try:
            result, files = run(streams=dict(stdout=full))
        finally:
            os.close(full)
        self.assertEqual(result.status, "exit 1")
        self.assertIn(b"xyprep: the summary could not be written to standard output; the folder out is complete",
                      result.stderr)
        self.assertEqual(files, WHOLE)


if __name__ == "__main__":
    harness.main(__import__(__name__))
