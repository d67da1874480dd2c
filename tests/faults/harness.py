"""Runs the programs on a pseudo-terminal, with the fault library preloaded when asked.

Shared by the fault, interrupt, signal and memory tests of this folder. A run happens in a
fresh folder holding the scenario's input files; the console answers are typed on the
program's own terminal (its standard input and controlling terminal), followed by end-of-file
characters, as tools/ptyrun does; standard output and standard error go to files unless a test
wants them elsewhere.
"""

import argparse
import errno
import fcntl
import os
import pathlib
import resource
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import termios
import time
import unittest

# How long any run, or any wait inside one, may take before the test gives up on it.
TIMEOUT = 60.0

# Each end-of-file character typed ends one read of the terminal: the answers, then the pause.
END_OF_INPUT = b"\x04" * 8

# The signals that end a run; a program started from a terminal finds them at their defaults.
ENDING_SIGNALS = (signal.SIGINT, signal.SIGTERM, signal.SIGHUP, signal.SIGQUIT)


class Build:
    """Where the programs and the fault library are."""

    def __init__(self, build_dir, inject_library, sanitized=False):
        self.dir = pathlib.Path(build_dir).resolve()
        self.inject = str(pathlib.Path(inject_library).resolve())
        self.sanitized = sanitized

    def program(self, name):
        folder = {"xybinner": "gridder", "xyprep": "prep", "xyscan": "scanner", "stackview": "viewer",
                  "xystats": "stats"}.get(name, "converter")
        return str(self.dir / folder / name)

    def peak_memory(self):
        return str(self.dir / "tests" / "faults" / "peak_memory")


def add_build_arguments(parser):
    parser.add_argument("--build", required=True, help="the build folder")
    parser.add_argument("--inject", required=True, help="the fault library (libfault_inject.so)")
    parser.add_argument("--sanitized", default="OFF", help="ON for a sanitizer build")


def build_from(args):
    return Build(args.build, args.inject, args.sanitized.upper() in ("ON", "1", "TRUE", "YES"))


def main(test_module, scenarios=None):
    """Runs a test file's tests: sets its BUILD from the command line and, for tests of one of
    the scenarios, its SCENARIO from the scenario named there."""
    parser = argparse.ArgumentParser(description=test_module.__doc__.splitlines()[0])
    add_build_arguments(parser)
    if scenarios is not None:
        parser.add_argument("scenario", choices=sorted(scenarios))
    args, rest = parser.parse_known_args()
    test_module.BUILD = build_from(args)
    if scenarios is not None:
        test_module.SCENARIO = scenarios[args.scenario]()
    unittest.main(module=test_module, argv=[sys.argv[0]] + rest, verbosity=2)


class Folder:
    """A fresh working folder with the given files, removed by the test when it is done."""

    def __init__(self, files):
        self.path = pathlib.Path(tempfile.mkdtemp(prefix="faults-"))
        for name, data in files.items():
            (self.path / name).write_bytes(data)
        self.inputs = set(files)

    def outputs(self):
        """The files the run made: name -> bytes (a folder it made is for the test to look into)."""
        made = {}
        for entry in self.path.iterdir():
            if entry.is_file() and entry.name not in self.inputs and not entry.name.startswith(".run-"):
                made[entry.name] = entry.read_bytes()
        return made

    def remove(self):
        shutil.rmtree(self.path, ignore_errors=True)


def describe_status(status):
    if os.WIFSIGNALED(status):
        return "signal %d" % os.WTERMSIG(status)
    return "exit %d" % os.WEXITSTATUS(status)


class Result:
    def __init__(self, status, stdout, stderr, files, peak_rss_kb):
        self.status = status          # "exit N" or "signal N"
        self.stdout = stdout
        self.stderr = stderr
        self.files = files            # every file the run made: name -> bytes
        self.peak_rss_kb = peak_rss_kb  # the program's peak memory, when it was measured


class Terminal:
    """A pseudo-terminal without echo: the parent types on its master side."""

    def __init__(self):
        self.master, self.slave = os.openpty()
        modes = termios.tcgetattr(self.slave)
        modes[3] &= ~termios.ECHO
        termios.tcsetattr(self.slave, termios.TCSANOW, modes)

    def type(self, data):
        while data:
            n = os.write(self.master, data)
            data = data[n:]

    def read_until(self, text, seen=b""):
        """Reads what the terminal shows until it holds the text; returns all of it."""
        deadline = time.monotonic() + TIMEOUT
        while text not in seen:
            left = deadline - time.monotonic()
            if left <= 0:
                raise AssertionError("the terminal never showed %r; it showed %r" % (text, seen))
            ready, _, _ = select.select([self.master], [], [], left)
            if ready:
                try:
                    chunk = os.read(self.master, 65536)
                except OSError as e:
                    if e.errno == errno.EIO:
                        raise AssertionError("the terminal closed before it showed %r; it showed %r"
                                             % (text, seen))
                    raise
                seen += chunk
        return seen

    def close_slave(self):
        if self.slave >= 0:
            os.close(self.slave)
            self.slave = -1

    def hang_up(self):
        """Closes the terminal as closing its window does."""
        self.close_slave()
        if self.master >= 0:
            os.close(self.master)
            self.master = -1


class Run:
    """One run of a program: started at once, then driven by the test, then waited for.

    stdout and stderr: "file" (a file of the run folder), "terminal", or a descriptor.
    fault: the FAULT_* settings of the fault library; None runs without it.
    memory_limit: bytes of address space (ulimit -v).
    file_size_limit: bytes that any file may grow to (ulimit -f).
    ignored_signals: ending signals that the program starts with ignored (nohup, a background job).
    sanitizer_options: more AddressSanitizer options for a sanitizer build.
    measure_peak: run the program under peak_memory, which reports its peak resident memory.
    arguments: the command line after the program's name (the tools take theirs there).
    """

    def __init__(self, build, program, folder, answers=b"", fault=None, stdout="file",
                 stderr="file", pass_fds=(), memory_limit=None, type_answers=True,
                 sanitizer_options="", measure_peak=False, file_size_limit=None, ignored_signals=(),
                 arguments=()):
        self.folder = folder
        self.peak_path = folder.path / ".run-peak" if measure_peak else None
        self.terminal = Terminal()
        self.out_path = folder.path / ".run-stdout"
        self.err_path = folder.path / ".run-stderr"
        env = dict(os.environ)
        if fault is not None:
            env["LD_PRELOAD"] = build.inject
            for key, value in fault.items():
                env["FAULT_" + key.upper()] = str(value)
        if build.sanitized:
            # The interrupted and aborted runs are expected; leak reports at exit are not the point.
            # With GCC the sanitizer runtime is a shared library, which need not come before the
            # fault library.
            options = ["detect_leaks=0", "verify_asan_link_order=0", sanitizer_options]
            env["ASAN_OPTIONS"] = ":".join(filter(None, options))
        streams = []

        def stream(kind, path):
            if kind == "file":
                f = open(path, "wb")
                streams.append(f)
                return f
            if kind == "terminal":
                return self.terminal.slave
            return kind

        def become_console():
            # The new session's controlling terminal is the one on standard input.
            fcntl.ioctl(0, termios.TIOCSCTTY, 0)
            if memory_limit is not None:
                resource.setrlimit(resource.RLIMIT_AS, (memory_limit, memory_limit))
            if file_size_limit is not None:
                resource.setrlimit(resource.RLIMIT_FSIZE, (file_size_limit, file_size_limit))
            for sig in ENDING_SIGNALS:
                signal.signal(sig, signal.SIG_IGN if sig in ignored_signals else signal.SIG_DFL)

        command = [build.program(program)] + list(arguments)
        if measure_peak:
            command = [build.peak_memory(), str(self.peak_path)] + command
        self.process = subprocess.Popen(
            command, cwd=folder.path, env=env, stdin=self.terminal.slave,
            stdout=stream(stdout, self.out_path), stderr=stream(stderr, self.err_path),
            start_new_session=True, preexec_fn=become_console, pass_fds=tuple(pass_fds))
        for f in streams:
            f.close()
        self.pid = self.process.pid
        if type_answers:
            self.terminal.type(answers + END_OF_INPUT)

    def state(self):
        try:
            stat = pathlib.Path("/proc/%d/stat" % self.pid).read_text()
        except OSError:
            return "gone"
        return stat[stat.rindex(")") + 2]

    def waiting_in(self):
        """The kernel function the program sleeps in, where the system shows it."""
        try:
            return pathlib.Path("/proc/%d/wchan" % self.pid).read_text().strip()
        except OSError:
            return ""

    def wait_until_blocked(self, kernel_function=None):
        """Waits until the program sleeps in a system call (waiting for input, a gate, a pipe);
        with kernel_function, in that one where the system shows it ("pipe_write")."""
        deadline = time.monotonic() + TIMEOUT

        def blocked():
            state = self.state()
            if state in ("Z", "gone"):
                return True
            if state != "S":
                return False
            where = self.waiting_in()
            # A process that has just woken shows no kernel function ("0"): only a sleep in the
            # one asked for counts, or the test would go on while the program still runs.
            return kernel_function is None or kernel_function in where

        while not blocked():
            if time.monotonic() > deadline:
                raise AssertionError("the program never blocked")
            time.sleep(0.001)

    def wait_until_stopped(self):
        """Waits until the program is stopped (by SIGSTOP)."""
        deadline = time.monotonic() + TIMEOUT
        while self.state() != "T":
            if time.monotonic() > deadline:
                raise AssertionError("the program never stopped")
            time.sleep(0.001)

    def wait_for_stderr(self, text):
        """Waits until the program's standard error file holds the text."""
        deadline = time.monotonic() + TIMEOUT
        while not (self.err_path.exists() and text in self.err_path.read_bytes()):
            if time.monotonic() > deadline:
                raise AssertionError("standard error never showed %r" % text)
            time.sleep(0.002)

    def signal(self, sig):
        os.kill(self.pid, sig)

    def wait(self):
        """Waits for the end (killing a program that hangs) and collects what it left."""
        deadline = time.monotonic() + TIMEOUT
        while True:
            pid, status = os.waitpid(self.pid, os.WNOHANG)
            if pid == self.pid:
                break
            if time.monotonic() > deadline:
                os.killpg(self.pid, signal.SIGKILL)
                os.waitpid(self.pid, 0)
                self.terminal.hang_up()
                raise AssertionError("the program hung and was killed")
            time.sleep(0.002)
        self.process.returncode = 0  # reaped here, not by subprocess
        self.terminal.hang_up()
        out = self.out_path.read_bytes() if self.out_path.exists() else b""
        err = self.err_path.read_bytes() if self.err_path.exists() else b""
        peak = int(self.peak_path.read_text()) if self.peak_path is not None else None
        return Result(describe_status(status), out, err, self.folder.outputs(), peak)


def run(build, program, files, answers, fault=None, **options):
    """One whole run in a fresh folder; the folder is removed again."""
    folder = Folder(files)
    try:
        return Run(build, program, folder, answers, fault, **options).wait()
    finally:
        folder.remove()


class Event:
    """One call that the fault library saw: a write or close on a named descriptor."""

    def __init__(self, call, name, size, result, index):
        self.call = call      # "write" or "close"
        self.name = name      # "fd:1", "fd:2" or a file's name
        self.size = size      # bytes asked for
        self.result = result
        self.index = index    # the how-manieth call of its kind on this name, from 1

    def __repr__(self):
        return "%s %s #%d (%d bytes)" % (self.call, self.name, self.index, self.size)


def read_log(path):
    events = []
    counts = {}
    for line in pathlib.Path(path).read_text().splitlines():
        call, rest = line.split(" ", 1)
        name, size, result = rest.rsplit(" ", 2)
        key = (call, name)
        counts[key] = counts.get(key, 0) + 1
        events.append(Event(call, name, int(size), int(result), counts[key]))
    return events


def logged_run(build, program, files, answers, **options):
    """A good run with the fault library only watching: its result and the calls it made."""
    folder = Folder(files)
    log = folder.path / ".run-log"
    try:
        result = Run(build, program, folder, answers, fault={"log": log}, **options).wait()
        events = read_log(log)
    finally:
        folder.remove()
    return result, events


def writes_of(events, name):
    """How many writes of the named file a run handed the system."""
    return sum(1 for event in events if event.call == "write" and event.name == name)


# The words a tool's report gives each ending signal.
SIGNAL_NAMES = {signal.SIGINT: "an interrupt (SIGINT)", signal.SIGTERM: "a termination (SIGTERM)",
                signal.SIGHUP: "a hang-up (SIGHUP)"}


class Gate:
    """The test's hand on every write of the target: each waits until the test lets it go."""

    def __init__(self):
        self.notes_r, self.notes_w = os.pipe()
        self.gate_r, self.gate_w = os.pipe()
        self.pending = b""

    def settings(self, target):
        return {"target": target, "gate_fd": self.gate_r, "notify_fd": self.notes_w}

    def fds(self):
        return (self.gate_r, self.notes_w)

    def started(self):
        """After the program is started: the parent keeps only its own ends."""
        os.close(self.gate_r)
        os.close(self.notes_w)

    def next_write(self, run):
        """The name of the next write that waits at the gate, or None when the program ended."""
        deadline = time.monotonic() + TIMEOUT
        while b"\n" not in self.pending:
            left = deadline - time.monotonic()
            if left <= 0:
                raise AssertionError("no write came to the gate")
            ready, _, _ = select.select([self.notes_r], [], [], left)
            if ready:
                chunk = os.read(self.notes_r, 4096)
                if not chunk:
                    return None
                self.pending += chunk
        line, self.pending = self.pending.split(b"\n", 1)
        return line.decode()

    def let_go(self):
        os.write(self.gate_w, b"g")

    def open_wide(self):
        """Every write from now on goes on at once."""
        if self.gate_w >= 0:
            os.close(self.gate_w)
            self.gate_w = -1

    def close(self):
        self.open_wide()
        os.close(self.notes_r)


# The fatal I/O report, as the conventions describe it.
def report(op, message, unit, name, last_format, reading):
    """last_format: the format text, "list io", or None after a completed formatted statement."""
    text = "%s: %s\n" % (op, message)
    text += "apparent state: unit %d %s\n" % (unit, "(unnamed)" if name is None else "named " + name)
    if last_format is not None:
        text += "last format: %s\n" % last_format
    text += "lately %s sequential formatted external IO\n" % ("reading" if reading else "writing")
    return text


def system_text(number):
    return os.strerror(number)


def whole_records(data):
    """The longest prefix of data that ends with a record's line end."""
    return data[:data.rfind(b"\n") + 1]
