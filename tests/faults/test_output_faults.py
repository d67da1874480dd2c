#!/usr/bin/env python3
"""A write, a flush or a close that fails at every output point of one program run.

Usage: test_output_faults.py --build BUILD --inject LIBRARY [--sanitized ON|OFF] SCENARIO

For every output file of the scenario (scenarios.py) its first, a middle and its last write
fail with "No space left on device", its close fails with "Input/output error", and the disk
fills (a short write, then "No space left on device") inside a record, at a file's end and
inside a file's last write; a file size limit stops the first file inside a record and at the
end of a write ("File too large"); the last file's write-back fails ("Input/output error", as a
network file system reports it at the first fsync or close); the console's first, a middle and
its last write (the closing line) fail too. Each run must end with the fatal report of that call, before any closing line,
and leave the earlier files whole, the failing one as whole records, no later file
(expectations.py).
"""

import errno
import sys
import unittest

import expectations
import harness
from scenarios import CONSOLE_UNIT, FILE_UNIT, SCENARIOS

BUILD = None
SCENARIO = None


def positions(events):
    """The first, a middle and the last of a file's writes."""
    chosen = [events[0], events[(len(events) - 1) // 2], events[-1]]
    return [e for k, e in enumerate(chosen) if e not in chosen[:k]]


class OutputFaults(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        s = SCENARIO
        result, events = harness.logged_run(BUILD, s.program, s.files, s.answers)
        if result.status != "exit 0":
            raise AssertionError("the good run ended with %s:\n%s" % (result.status, result.stderr.decode()))
        cls.good = expectations.GoodRun(result, events)

    def broken_run(self, fault):
        return harness.run(BUILD, SCENARIO.program, SCENARIO.files, SCENARIO.answers, fault)

    def file_write_context(self, event):
        last = self.good.writes(event.name)[-1]
        return SCENARIO.record_context if event is not last else SCENARIO.flush_context

    def test_file_write_fails(self):
        for name in self.good.outputs:
            for event in positions(self.good.writes(name)):
                with self.subTest(write=repr(event)):
                    result = self.broken_run({"target": name, "at": event.index, "errno": errno.ENOSPC})
                    lines = expectations.report_lines("write", harness.system_text(errno.ENOSPC), FILE_UNIT,
                                                      name, self.file_write_context(event))
                    expectations.check(self, expectations.after_fault(self.good, event, lines), result)

    def test_file_close_fails(self):
        for name in self.good.outputs:
            event = self.good.closes(name)[0]
            with self.subTest(close=repr(event)):
                result = self.broken_run({"op": "close", "target": name, "at": 1, "errno": errno.EIO})
                context = SCENARIO.close_context
                if self.good.after_closing_line(event):
                    context = SCENARIO.final_close_context
                lines = expectations.report_lines("close", harness.system_text(errno.EIO), FILE_UNIT, name,
                                                  context)
                expectations.check(self, expectations.after_fault(self.good, event, lines), result)

    def test_disk_fills(self):
        file_writes = [e for e in self.good.events if e.call == "write" and e.name in self.good.outputs]
        first = self.good.outputs[0]
        middle = self.good.outputs[(len(self.good.outputs) - 1) // 2]
        middle_write = positions(self.good.writes(middle))[1 if len(self.good.writes(middle)) > 1 else 0]
        total = sum(e.size for e in file_writes)
        budgets = {
            "inside the first record": 7,
            "inside the first write": file_writes[0].size // 2 + 3,
            "at the end of the first write": file_writes[0].size,
            "at the end of the first file": sum(e.size for e in self.good.writes(first)),
            "inside a middle write": self.offset_of(file_writes, middle_write) + middle_write.size // 2 + 5,
            "inside the last write": total - 11,
        }
        for what, budget in budgets.items():
            if budget >= total:
                continue  # a single file: its end is the end of the run
            with self.subTest(budget=what, bytes=budget):
                event, reached = self.first_write_over(file_writes, budget)
                result = self.broken_run({"target": "*", "budget": budget, "errno": errno.ENOSPC})
                lines = expectations.report_lines("write", harness.system_text(errno.ENOSPC), FILE_UNIT,
                                                  event.name, self.file_write_context(event))
                expectations.check(self, expectations.after_fault(self.good, event, lines, reached), result)

    @staticmethod
    def offset_of(writes, event):
        return sum(e.size for e in writes[:writes.index(event)])

    @staticmethod
    def first_write_over(writes, budget):
        """The write that the full disk fails, and how many of its bytes reach the file."""
        room = budget
        for e in writes:
            if e.size > room or room == 0:
                return e, room
            room -= e.size
        raise AssertionError("the budget %d holds every write" % budget)

    def test_file_size_limit(self):
        file_writes = [e for e in self.good.events if e.call == "write" and e.name in self.good.outputs]
        first = self.good.writes(self.good.outputs[0])
        limits = {
            "inside a record of the first file": sum(e.size for e in first) // 2 + 3,
            "at the end of the first write": first[0].size,
        }
        for what, limit in limits.items():
            if limit >= sum(e.size for e in first):
                continue  # a file of a single write: its end is no limit
            with self.subTest(limit=what, bytes=limit):
                event, reached = self.first_write_past(file_writes, limit)
                result = harness.run(BUILD, SCENARIO.program, SCENARIO.files, SCENARIO.answers,
                                     file_size_limit=limit)
                lines = expectations.report_lines("write", harness.system_text(errno.EFBIG), FILE_UNIT,
                                                  event.name, self.file_write_context(event))
                expectations.check(self, expectations.after_fault(self.good, event, lines, reached), result)

    @staticmethod
    def first_write_past(writes, limit):
        """The write that a file size limit fails, and how many of its bytes reach its file."""
        sizes = {}
        for e in writes:
            offset = sizes.get(e.name, 0)
            if offset + e.size > limit:
                return e, limit - offset
            sizes[e.name] = offset + e.size
        raise AssertionError("the limit %d holds every file" % limit)

    def test_last_write_back_fails(self):
        name = self.good.outputs[-1]
        close = self.good.closes(name)[0]
        result = self.broken_run({"op": "writeback", "target": name, "at": 1, "errno": errno.EIO})
        if self.good.after_closing_line(close):
            # Still open at the closing line: its write-back is asked for and fails before the
            # line, and every file holds what was written.
            event = self.good.console_writes()[-1]
            lines = expectations.report_lines("write", harness.system_text(errno.EIO), FILE_UNIT, name,
                                              SCENARIO.flush_context)
        else:
            event = close
            lines = expectations.report_lines("close", harness.system_text(errno.EIO), FILE_UNIT, name,
                                              SCENARIO.close_context)
        expectations.check(self, expectations.after_fault(self.good, event, lines), result)

    def test_console_write_fails(self):
        for event in positions(self.good.console_writes()):
            line = self.good.console_line(event)
            with self.subTest(write=repr(event), line=line):
                result = self.broken_run({"target": "fd:1", "at": event.index, "errno": errno.EIO})
                lines = expectations.report_lines("write", harness.system_text(errno.EIO), CONSOLE_UNIT, None,
                                                  SCENARIO.console_context(line))
                expectations.check(self, expectations.after_fault(self.good, event, lines), result)



if __name__ == "__main__":
    harness.main(sys.modules[__name__], SCENARIOS)
