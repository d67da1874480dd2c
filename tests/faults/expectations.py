"""What a run broken at one call must leave behind, derived from a good run of the same inputs.

The good run is watched by the fault library, which logs every write and close; its files and
console output are taken as good here (the end-to-end cases check their bytes). Its calls are
put into the order the conventions prescribe: every file is written out before the closing
line, so any file write that the good run made after the closing line is moved before it.
A run broken at call E must then show exactly what the calls before E put out, then the report
(or the word of an ending), and each file as far as the calls before E wrote it:

* a file that a failing write hits keeps the whole records before it, and what part of a
  record a short write left is cut off again;
* a file whose write an ending interrupts gets the records held for it: that write's bytes;
* a file that no call before E touched is never created.
"""

import re

from harness import report, whole_records


class GoodRun:
    def __init__(self, result, events):
        self.result = result
        self.events = conventional_order([e for e in events if e.call in ("write", "close")])
        self.outputs = []
        for e in self.events:
            if e.call == "write" and not e.name.startswith("fd:") and e.name not in self.outputs:
                self.outputs.append(e.name)
        missing = set(self.outputs) - set(result.files)
        if missing or set(result.files) - set(self.outputs):
            raise AssertionError("the good run's files %s do not match its writes %s"
                                 % (sorted(result.files), self.outputs))

    def writes(self, name):
        return [e for e in self.events if e.call == "write" and e.name == name]

    def closes(self, name):
        return [e for e in self.events if e.call == "close" and e.name == name]

    def console_writes(self):
        return self.writes("fd:1")

    def before(self, event):
        return self.events[:self.events.index(event)]

    def bytes_before(self, event, name):
        return sum(e.size for e in self.before(event) if e.call == "write" and e.name == name)

    def console_line(self, event):
        """The text of the console write: the good run's standard output at its place."""
        start = self.bytes_before(event, "fd:1")
        return self.result.stdout[start:start + event.size]

    def after_closing_line(self, event):
        return self.events.index(event) > self.events.index(self.console_writes()[-1])


def conventional_order(events):
    closing = max(i for i, e in enumerate(events) if e.call == "write" and e.name == "fd:1")
    late = events[closing + 1:]
    moved = [e for e in late if e.call == "write" and not e.name.startswith("fd:")]
    kept = [e for e in late if e not in moved]
    return events[:closing] + moved + [events[closing]] + kept


class Outcome:
    """What the broken run must show: status, streams (stderr as lines, some patterns), files.
    other_stderr: a list of further standard errors that are as good."""

    def __init__(self, status, stdout, stderr_lines, files, other_stderr=()):
        self.status = status
        self.stdout = stdout
        self.stderr_lines = stderr_lines
        self.files = files
        self.other_stderr = list(other_stderr)


def files_at(good, event, reached):
    """Each file as the calls before the event left it; the event's own file also gets
    `reached` bytes of the event's write, cut back to whole records."""
    files = {}
    for name in good.outputs:
        touched = any(e.name == name for e in good.before(event))
        done = good.bytes_before(event, name)
        if name == event.name:
            files[name] = whole_records(good.result.files[name][:done + reached])
        elif touched:
            files[name] = good.result.files[name]
    return files


def lines_of(text):
    return text.decode().splitlines(keepends=True)


def report_lines(op, message, unit, name, context):
    last_format, reading = context
    if isinstance(last_format, re.Pattern):
        lines = lines_of(report(op, message, unit, name, "@", reading).encode())
        return [re.compile(re.escape(line).replace("@", last_format.pattern)) if "@" in line
                else line for line in lines]
    return lines_of(report(op, message, unit, name, last_format, reading).encode())


def after_fault(good, event, report, reached=0):
    """A failing write or close at the event: the report, and the abnormal end."""
    stdout = good.result.stdout[:good.bytes_before(event, "fd:1")]
    stderr = lines_of(good.result.stderr[:good.bytes_before(event, "fd:2")]) + report
    return Outcome("signal 6", stdout, stderr, files_at(good, event, reached))


def matches(expected_lines, actual):
    lines = lines_of(actual) if isinstance(actual, bytes) else actual
    if len(lines) != len(expected_lines):
        return False
    for want, got in zip(expected_lines, lines):
        if isinstance(want, re.Pattern):
            if not want.fullmatch(got):
                return False
        elif want != got:
            return False
    return True


def shown(lines):
    return "".join(l.pattern + "  (pattern)\n" if isinstance(l, re.Pattern) else l for l in lines)


def check(test, outcome, result):
    """Asserts the outcome; the messages show the difference."""
    test.assertEqual(result.status, outcome.status, "status; stderr:\n" + result.stderr.decode())
    wanted = [outcome.stderr_lines] + outcome.other_stderr
    test.assertTrue(any(matches(lines, result.stderr) for lines in wanted),
                    "standard error differs\nwanted:\n%s\ngot:\n%s"
                    % ("or:\n".join(shown(lines) for lines in wanted), result.stderr.decode()))
    test.assertEqual(result.stdout, outcome.stdout, "standard output")
    test.assertEqual(sorted(result.files), sorted(outcome.files), "the files made")
    for name, data in outcome.files.items():
        got = result.files[name]
        if got != data:
            test.fail("%s: %d bytes, wanted %d (%s)" % (name, len(got), len(data), describe(got, data)))


def describe(got, wanted):
    common = 0
    while common < min(len(got), len(wanted)) and got[common] == wanted[common]:
        common += 1
    return "the same for %d bytes, then %r where %r was wanted" % (
        common, got[common:common + 40], wanted[common:common + 40])
