#!/usr/bin/env python3
"""An ending from outside at every write of a run, and a second one while the first is handled.

Usage: test_interrupts.py --build BUILD --inject LIBRARY [--sanitized ON|OFF] SCENARIO

Every write of the program (console, files, standard error) waits at the fault library's gate
until the test lets it go. At each write in turn the test sends an interrupt while the write is
waiting, as on a slow disk or a blocked console; then, when the ending's handler makes its
first write, a termination request. The run must end with "Interrupt" and status 1, every
file as far as the records handed to it (the interrupted write's records included, each
exactly once), no later file, and no console output past the interrupted write. A few other
pairs of signals are sent at a file write and at a console write.
"""

import signal
import sys
import unittest

import expectations
import harness
from scenarios import SCENARIOS

BUILD = None
SCENARIO = None

WORDS = {signal.SIGINT: (b"Interrupt\n", "exit 1"), signal.SIGTERM: (b"Killed\n", "exit 1"),
         signal.SIGHUP: (b"Hangup\n", "exit 1"), signal.SIGQUIT: (b"Quit signal\n", "signal 6")}


class Interrupts(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        s = SCENARIO
        result, events = harness.logged_run(BUILD, s.program, s.files, s.answers)
        if result.status != "exit 0":
            raise AssertionError("the good run ended with %s:\n%s" % (result.status, result.stderr.decode()))
        cls.good = expectations.GoodRun(result, events)

    def interrupted_run(self, name, index, first, second):
        """Runs until the index-th write on name waits, then sends the two signals."""
        folder = harness.Folder(SCENARIO.files)
        gate = harness.Gate()
        try:
            run = harness.Run(BUILD, SCENARIO.program, folder, SCENARIO.answers,
                              fault=gate.settings("any"), pass_fds=gate.fds())
            gate.started()
            counts = {}
            while True:
                waiting = gate.next_write(run)
                if waiting is None:
                    raise AssertionError("the run ended before write %s #%d" % (name, index))
                counts[waiting] = counts.get(waiting, 0) + 1
                if (waiting, counts[waiting]) == (name, index):
                    break
                gate.let_go()
            run.wait_until_blocked()
            run.signal(first)
            # The handler's first write, if it makes one: the second signal comes while it waits.
            if gate.next_write(run) is not None:
                run.wait_until_blocked()
                run.signal(second)
            gate.open_wide()
            return run.wait()
        finally:
            gate.close()
            folder.remove()

    def expected(self, event, first):
        word, status = WORDS[first]
        good = self.good
        stdout = good.result.stdout[:good.bytes_before(event, "fd:1")]
        shown = good.result.stderr[:good.bytes_before(event, "fd:2")]
        reached = event.size if event.name in good.outputs else 0
        # A line of the pause that the interrupt meets may still be finished before the word.
        finished = []
        if event.name == "fd:2":
            finished = [expectations.lines_of(good.result.stderr[:len(shown) + event.size] + word)]
        return expectations.Outcome(status, stdout, expectations.lines_of(shown + word),
                                    expectations.files_at(good, event, reached), finished)

    def check_case(self, event, first, second):
        result = self.interrupted_run(event.name, event.index, first, second)
        expectations.check(self, self.expected(event, first), result)

    def test_interrupt_at_every_write(self):
        for event in self.good.events:
            if event.call != "write":
                continue
            with self.subTest(write=repr(event)):
                self.check_case(event, signal.SIGINT, signal.SIGTERM)

    def test_other_pairs_of_signals(self):
        file_writes = [e for e in self.good.events if e.call == "write" and e.name in self.good.outputs]
        chosen = [file_writes[len(file_writes) // 2], self.good.console_writes()[2]]
        pairs = [(signal.SIGTERM, signal.SIGINT), (signal.SIGINT, signal.SIGINT),
                 (signal.SIGQUIT, signal.SIGTERM), (signal.SIGHUP, signal.SIGQUIT),
                 (signal.SIGINT, signal.SIGHUP)]
        for event in chosen:
            for first, second in pairs:
                with self.subTest(write=repr(event), first=first.name, second=second.name):
                    self.check_case(event, first, second)



if __name__ == "__main__":
    harness.main(sys.modules[__name__], SCENARIOS)
