#!/usr/bin/env python3
"""Endings from the console: the window closed or Ctrl-\\ at the closing pause, a blocked
console at start-up and at the closing line, signals while the fatal report writes out, two
signals while an ending waits, signals ignored from the start, and handlers that cannot be set.

Usage: test_signals.py --build BUILD --inject LIBRARY [--sanitized ON|OFF]

Every case waits for a handshake (a text shown, the program asleep in the call that blocks
it, a write held at the fault library's gate) before it sends anything.
"""

import errno
import fcntl
import os
import signal
import sys
import termios
import unittest

import expectations
import harness
from scenarios import SCENARIOS

BUILD = None

PROMPT = b"To resume execution, type go.  Other input will terminate the job.\n"


def pause_lines(text):
    return b"PAUSE  " + text + b" statement executed\n" + PROMPT


def good_run(scenario):
    result = harness.run(BUILD, scenario.program, scenario.files, scenario.answers)
    if result.status != "exit 0":
        raise AssertionError("the good run of %s ended with %s" % (scenario.name, result.status))
    return result


class AtTheClosingPause(unittest.TestCase):
    """The programs wait at their pause, a converter's last point file still connected."""

    def paused_run(self, scenario, stderr, ignored=()):
        folder = harness.Folder(scenario.files)
        run = harness.Run(BUILD, scenario.program, folder, stderr=stderr, type_answers=False,
                          ignored_signals=ignored)
        run.terminal.type(scenario.answers)  # no end of input: the pause waits for its reply
        if stderr == "terminal":
            run.terminal.read_until(PROMPT.rstrip(b"\n"))
        else:
            run.wait_for_stderr(PROMPT)
        run.wait_until_blocked()
        return folder, run

    def test_closing_the_console_window(self):
        cases = [
            # scenario, where standard error goes, what it must show, the signals ignored from
            # the start: under nohup the hang-up is not signalled, and the reply's failed read
            # ends the run alone
            ("cubestacker4-per-sample", "terminal", None, ()),
            ("cubestacker4-combined", "file", pause_lines(b"200") + b"Hangup\n", ()),
            ("xybinner-ready", "file", pause_lines(b"100") + b"Hangup\n", ()),
            ("xybinner-ready", "file", pause_lines(b"100") + b"Hangup\n", (signal.SIGHUP,)),
            ("cubestacker3-combined", "file", pause_lines(b"200") + b"Hangup\n", (signal.SIGHUP,)),
        ]
        for name, stderr, shown, ignored in cases:
            scenario = SCENARIOS[name]()
            good = good_run(scenario)
            with self.subTest(scenario=name, stderr=stderr, ignored=[s.name for s in ignored]):
                folder, run = self.paused_run(scenario, stderr, ignored)
                try:
                    run.terminal.hang_up()
                    result = run.wait()
                finally:
                    folder.remove()
                self.assertEqual(result.status, "exit 1", result.stderr)
                if shown is not None:
                    self.assertEqual(result.stderr, shown)
                self.assertEqual(result.files, good.files)

    def test_keys_typed_at_the_pause(self):
        cases = [
            (b"\x1c", b"Quit signal\n", "signal 6"),   # Ctrl-\
            (b"\x03", b"Interrupt\n", "exit 1"),       # Ctrl-C
        ]
        scenario = SCENARIOS["cubestacker4-combined"]()
        good = good_run(scenario)
        for key, word, status in cases:
            with self.subTest(key=key):
                folder, run = self.paused_run(scenario, "file")
                try:
                    run.terminal.type(key)
                    result = run.wait()
                finally:
                    folder.remove()
                self.assertEqual(result.status, status, result.stderr)
                self.assertEqual(result.stderr, pause_lines(b"200") + word)
                self.assertEqual(result.stdout, good.stdout)
                self.assertEqual(result.files, good.files)


def full_pipe():
    """A pipe whose buffer is already full: the next write to it blocks."""
    read_end, write_end = os.pipe()
    capacity = fcntl.fcntl(write_end, 1032)  # F_GETPIPE_SZ
    os.write(write_end, b"f" * capacity)
    return read_end, write_end


def fill(read_end, write_end):
    """Fills the rest of a pipe whose reader has taken everything."""
    pending = bytearray(4)
    fcntl.ioctl(read_end, termios.FIONREAD, pending)
    if int.from_bytes(pending, sys.byteorder) != 0:
        raise AssertionError("the pipe still holds output")
    os.write(write_end, b"f" * fcntl.fcntl(write_end, 1032))


def read_pipe_until(read_end, text):
    seen = b""
    while text not in seen:
        chunk = os.read(read_end, 65536)
        if not chunk:
            raise AssertionError("standard output ended before %r" % text)
        seen += chunk
    return seen


class BlockedConsole(unittest.TestCase):
    """Standard output is a pipe that nobody reads: an ending must not wait for it."""

    def test_interrupt_while_the_first_line_waits(self):
        cases = [("xybinner-ready", signal.SIGINT, b"Interrupt\n"),
                 ("cubestacker3-combined", signal.SIGTERM, b"Killed\n")]
        for name, sig, word in cases:
            scenario = SCENARIOS[name]()
            with self.subTest(scenario=name, signal=sig.name):
                read_end, write_end = full_pipe()
                folder = harness.Folder(scenario.files)
                try:
                    run = harness.Run(BUILD, scenario.program, folder, scenario.answers, stdout=write_end)
                    os.close(write_end)
                    run.wait_until_blocked("pipe_write")
                    run.signal(sig)
                    result = run.wait()
                finally:
                    folder.remove()
                left = b"".join(iter(lambda: os.read(read_end, 65536), b""))
                os.close(read_end)
                self.assertEqual(result.status, "exit 1", result.stderr)
                self.assertEqual(result.stderr, word)
                self.assertEqual(left.strip(b"f"), b"", "the blocked line went out after all")
                self.assertEqual(result.files, {})

    def test_interrupt_while_the_closing_line_waits(self):
        scenario = SCENARIOS["cubestacker4-combined"]()
        good = good_run(scenario)
        *first, zmax = scenario.answers.splitlines(keepends=True)
        zmax_prompt = b" . . .Enter the maximum age common to all cores. . .\n"
        read_end, write_end = os.pipe()
        folder = harness.Folder(scenario.files)
        try:
            run = harness.Run(BUILD, scenario.program, folder, stdout=write_end, type_answers=False)
            run.terminal.type(b"".join(first))
            shown = read_pipe_until(read_end, zmax_prompt)
            run.wait_until_blocked()  # reading the answer
            fill(read_end, write_end)
            os.close(write_end)
            run.terminal.type(zmax)
            run.wait_until_blocked("pipe_write")
            run.signal(signal.SIGINT)
            result = run.wait()
        finally:
            folder.remove()
        left = b"".join(iter(lambda: os.read(read_end, 65536), b""))
        os.close(read_end)
        self.assertEqual(result.status, "exit 1", result.stderr)
        self.assertEqual(result.stderr, b"Interrupt\n")
        self.assertEqual(shown, good.stdout[:len(shown)])
        self.assertEqual(left.strip(b"f"), b"", "the closing line went out after all")
        self.assertEqual(result.files, good.files)


class SignalsDuringTheFatalReport(unittest.TestCase):
    """A bad value in the third grid file: the report's ending writes out the combined file,
    slowly, while an interrupt and a termination request arrive. They must neither write the
    records a second time nor replace the report and its abnormal end."""

    def test_report_ending_is_not_interrupted(self):
        scenario = SCENARIOS["cubestacker4-combined"]()
        good = good_run(scenario)
        files = dict(scenario.files)
        grid = files["SAMPLE0000000003_grd.txt"].splitlines(keepends=True)
        grid[4] = b" 1, x" + grid[4][5:]
        files["SAMPLE0000000003_grd.txt"] = b"".join(grid)
        target = "ALL_XYZF.txt"
        records_of_two_samples = b"".join(good.files[target].splitlines(keepends=True)[:2 * 378])

        folder = harness.Folder(files)
        gate = harness.Gate()
        try:
            run = harness.Run(BUILD, scenario.program, folder, scenario.answers,
                              fault=gate.settings(target), pass_fds=gate.fds())
            gate.started()
            self.assertEqual(gate.next_write(run), target)
            run.wait_until_blocked()
            run.signal(signal.SIGINT)
            run.signal(signal.SIGTERM)
            gate.open_wide()
            result = run.wait()
        finally:
            gate.close()
            folder.remove()
        self.assertEqual(result.status, "signal 6", result.stderr)
        self.assertEqual(result.stderr, harness.report(
            "invalid number", "incomprehensible list input", 15, "SAMPLE0000000003_grd.txt", "list io",
            reading=True).encode())
        without_closing_line = good.stdout[:good.stdout.rstrip(b"\n").rindex(b"\n") + 1]
        self.assertEqual(result.stdout, without_closing_line)
        self.assertEqual(result.files, {target: records_of_two_samples})


def gated_run(scenario, target, index, act, **options):
    """Runs until the index-th write on target waits at the gate, then acts on the run, then lets
    every write go on; returns the event of that write in the good run, and the result."""
    folder = harness.Folder(scenario.files)
    gate = harness.Gate()
    try:
        run = harness.Run(BUILD, scenario.program, folder, scenario.answers, fault=gate.settings(target),
                          pass_fds=gate.fds(), **options)
        gate.started()
        for _ in range(index - 1):
            if gate.next_write(run) is None:
                raise AssertionError("the run ended before write #%d" % index)
            gate.let_go()
        if gate.next_write(run) is None:
            raise AssertionError("the run ended before write #%d" % index)
        run.wait_until_blocked()
        act(run)
        gate.open_wide()
        return run.wait()
    finally:
        gate.close()
        folder.remove()


def good_events(scenario):
    result, events = harness.logged_run(BUILD, scenario.program, scenario.files, scenario.answers)
    if result.status != "exit 0":
        raise AssertionError("the good run of %s ended with %s" % (scenario.name, result.status))
    return expectations.GoodRun(result, events)


class SignalsIgnoredFromTheStart(unittest.TestCase):
    """A run under nohup (hang-ups ignored) or a script's background job (interrupts and Ctrl-\\
    ignored) goes on when those signals come, and ends as a run that got none."""

    def test_ignored_signals_change_nothing(self):
        cases = [
            # scenario, the signals ignored at start-up and then sent in the middle of the run
            ("xybinner-ready", (signal.SIGHUP,)),
            ("cubestacker3-combined", (signal.SIGINT, signal.SIGQUIT)),
            ("cubestacker4-per-sample", (signal.SIGHUP, signal.SIGINT, signal.SIGQUIT)),
        ]
        for name, ignored in cases:
            scenario = SCENARIOS[name]()
            good = good_run(scenario)
            with self.subTest(scenario=name, ignored=[s.name for s in ignored]):
                def send(run):
                    for sig in ignored:
                        run.signal(sig)
                result = gated_run(scenario, "*", 2, send, ignored_signals=ignored)
                self.assertEqual(result.status, "exit 0", result.stderr)
                self.assertEqual(result.stderr, good.stderr)
                self.assertEqual(result.stdout, good.stdout)
                self.assertEqual(result.files, good.files)


class TwoSignalsWhileAnEndingWaits(unittest.TestCase):
    """A file write waits at the gate inside the unit's guard; the program is stopped, gets two
    ending signals, and goes on: the first of them ends the run, once."""

    def test_the_first_signal_ends_the_run(self):
        # A stopped program is handed its pending signals lowest number first: each pair is sent
        # in that order, so the first sent is also the first handled.
        pairs = [
            (signal.SIGINT, signal.SIGTERM, b"Interrupt\n", "exit 1"),
            (signal.SIGHUP, signal.SIGQUIT, b"Hangup\n", "exit 1"),
            (signal.SIGINT, signal.SIGQUIT, b"Interrupt\n", "exit 1"),
        ]
        scenario = SCENARIOS["cubestacker4-combined"]()
        good = good_events(scenario)
        target = good.outputs[0]
        event = good.writes(target)[1]
        for first, second, word, status in pairs:
            with self.subTest(first=first.name, second=second.name):
                def send(run):
                    run.signal(signal.SIGSTOP)
                    run.wait_until_stopped()
                    run.signal(first)
                    run.signal(second)
                    run.signal(signal.SIGCONT)
                result = gated_run(scenario, target, event.index, send)
                stdout = good.result.stdout[:good.bytes_before(event, "fd:1")]
                # The waiting write's records reach the file once, by the ending.
                files = expectations.files_at(good, event, event.size)
                expectations.check(self, expectations.Outcome(status, stdout, [word.decode()], files), result)


class HandlersThatCannotBeSet(unittest.TestCase):
    """A run whose ending handlers cannot be set would lose its files to the first interrupt:
    it does not start, and the report says why."""

    def test_failing_sigaction_is_reported_before_anything_runs(self):
        scenario = SCENARIOS["xybinner-ready"]()
        for sig in (signal.SIGINT, signal.SIGQUIT, signal.SIGPIPE, signal.SIGXFSZ):
            with self.subTest(signal=sig.name):
                result = harness.run(BUILD, scenario.program, scenario.files, scenario.answers,
                                     {"op": "sigaction", "signal": int(sig), "at": 1, "errno": errno.EINVAL})
                self.assertEqual(result.status, "signal 6", result.stderr)
                self.assertEqual(result.stderr.decode(), "signal: %s\n" % harness.system_text(errno.EINVAL)
                                 + "apparent state: unit -1 (unnamed)\n"
                                 + "lately writing sequential formatted external IO\n")
                self.assertEqual(result.stdout, b"")
                self.assertEqual(result.files, {})


if __name__ == "__main__":
    harness.main(sys.modules[__name__])
