"""Running the benchmark's jobs: one run through timed_run, and rounds of interleaved runs.

Every run is checked for its end (exit status, the closing lines, standard error) and its
output files; the first run of every job, before any timing, checks the files' contents as
well (Job.check) and records their digests, and every later run must write the same bytes.
"""

import hashlib
import os
import random
import subprocess
from dataclasses import dataclass, field
from pathlib import Path


class CheckFailed(Exception):
    pass


@dataclass
class Job:
    """One tool on one workload's files: what it runs and what it must leave behind."""
    tool: str                    # the name in the results table
    argv: list                   # the program (a full path) and its arguments
    folder: Path                 # the working folder, holding the inputs
    answers: str = ""            # standard input: the answers to the dialogue
    outputs: list = field(default_factory=list)  # files the run writes into folder
    status: str = "exit 0"       # how timed_run must see it end
    stdout_end: str = None       # what standard output must end with (None: not checked)
    stderr: str = ""             # standard error, exactly (None: not checked)
    check: object = None         # check(job): raises CheckFailed unless the outputs are right
    same_as: "Job" = None        # its outputs must be byte for byte those of that job
    digests: dict = None         # the outputs' digests, from the first run
    times: list = field(default_factory=list)   # seconds, one per run
    peak_kib: int = 0            # the largest peak resident set of its runs
    output_bytes: int = 0        # the size of its outputs together


@dataclass
class Case:
    """One workload case: jobs run on the same files, each timed against the baseline."""
    key: str
    title: str
    jobs: list
    baseline: str = None         # the tool the others' times are divided by, round by round
    repeat: int = 1              # runs of each job in a round; the round keeps their median

    def job(self, tool):
        return next(j for j in self.jobs if j.tool == tool)


def digest(path):
    h = hashlib.blake2b(digest_size=16)
    with open(path, "rb") as f:
        while chunk := f.read(1 << 22):
            h.update(chunk)
    return h.hexdigest()


class Runner:
    def __init__(self, timed_run, scratch):
        self.timed_run = str(timed_run)
        self.scratch = scratch
        scratch.mkdir(parents=True, exist_ok=True)

    def run(self, job, first):
        """Runs the job once and returns its wall time in seconds."""
        for name in job.outputs:
            (job.folder / name).unlink(missing_ok=True)
        before = set(p.name for p in job.folder.iterdir()) if first else None
        answers, out, err = (self.scratch / n for n in ("answers", "stdout", "stderr"))
        answers.write_text(job.answers)
        result = subprocess.run([self.timed_run, str(job.folder), str(answers), str(out), str(err)]
                                + [str(a) for a in job.argv], capture_output=True, text=True)
        if result.returncode != 0:
            raise CheckFailed("%s: timed_run failed: %s" % (job.tool, result.stderr.strip()))
        ns, _cpu_ns, kib, status = result.stdout.split(maxsplit=3)
        job.peak_kib = max(job.peak_kib, int(kib))
        try:
            self._check_end(job, status.strip(), out.read_bytes().decode("latin-1"),
                            err.read_bytes().decode("latin-1"))
            self._check_outputs(job, first, before)
        finally:
            for name in job.outputs:
                (job.folder / name).unlink(missing_ok=True)
        return int(ns) / 1e9

    def _check_end(self, job, status, stdout, stderr):
        if status != job.status:
            raise CheckFailed("%s in %s: %s, expected %s; standard error:\n%s"
                              % (job.tool, job.folder.name, status, job.status, stderr))
        if job.stdout_end is not None and not stdout.endswith(job.stdout_end):
            raise CheckFailed("%s: standard output ends %r, expected %r"
                              % (job.tool, stdout[-80:], job.stdout_end))
        if job.stderr is not None and stderr != job.stderr:
            raise CheckFailed("%s: standard error %r, expected %r" % (job.tool, stderr, job.stderr))

    def _check_outputs(self, job, first, before):
        missing = [n for n in job.outputs if not (job.folder / n).exists()]
        if missing:
            raise CheckFailed("%s: did not write %s" % (job.tool, ", ".join(missing[:3])))
        if first:
            extra = set(p.name for p in job.folder.iterdir()) - before - set(job.outputs)
            if extra:
                raise CheckFailed("%s: wrote unexpected files %s" % (job.tool, ", ".join(sorted(extra)[:3])))
            if job.check is not None:
                job.check(job)
        digests = {n: digest(job.folder / n) for n in job.outputs}
        if job.digests is None:
            job.output_bytes = sum((job.folder / n).stat().st_size for n in job.outputs)
            job.digests = digests
            if job.same_as is not None and job.same_as.digests != digests:
                differ = [n for n in job.outputs if job.same_as.digests.get(n) != digests[n]]
                raise CheckFailed("%s: %s differs from %s's" % (job.tool, differ[0], job.same_as.tool))
        elif digests != job.digests:
            raise CheckFailed("%s: a later run wrote other bytes than the first" % job.tool)


def median(values):
    s = sorted(values)
    n = len(s)
    return s[n // 2] if n % 2 else (s[n // 2 - 1] + s[n // 2]) / 2


def check_round(runner, cases, log):
    """Every job once, untimed: outputs checked against the model and against each other."""
    for case in cases:
        log("checking %s" % case.title)
        for job in case.jobs:
            runner.run(job, first=True)


def timed_rounds(runner, cases, rounds, log):
    """rounds rounds; in each, every case's jobs in a fresh shuffled order, repeat times. Returns
    the load average at the start of each round."""
    rng = random.Random(1)
    loads = []
    for r in range(rounds):
        loads.append(os.getloadavg()[0])
        log("round %d of %d (load average %.2f)" % (r + 1, rounds, loads[-1]))
        for case in cases:
            order = list(case.jobs)
            rng.shuffle(order)
            per_job = {id(j): [] for j in order}
            for _ in range(case.repeat):
                for job in order:
                    per_job[id(job)].append(runner.run(job, first=False))
            for job in order:
                job.times.append(median(per_job[id(job)]))
    return loads
