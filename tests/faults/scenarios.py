"""The runs the fault tests break: inputs, console answers, and what the report says where.

Each scenario is a whole run of one program whose output files are large enough that the
runtime hands each of them to the system in several writes where the form allows it (a unit
buffers 64 KiB): so a fault can strike a file's first, a middle and its last write. The
"contexts" say, by the conventions of the fatal report, what its last two lines are when a
write or close fails at each kind of place: (last format or None, reading).
"""

import re

# The unit that every output file of the three programs is written on.
FILE_UNIT = 16
CONSOLE_UNIT = 6

LIST_IO = "list io"
READING = True
WRITING = False


class Scenario:
    def __init__(self, name, program, files, answers, record_context, flush_context,
                 close_context, final_close_context=None):
        self.name = name
        self.program = program
        self.files = files                  # input files: name -> bytes
        self.answers = answers              # what is typed at the console
        # A write that fails while a WRITE statement fills the unit's buffer.
        self.record_context = record_context
        # The file's last write, which sends what is left when the unit is closed, or
        # before the closing line.
        self.flush_context = flush_context
        # A CLOSE that fails, and one at the end of the program, after the closing pause.
        self.close_context = close_context
        self.final_close_context = final_close_context

    def console_context(self, line):
        """The statement that writes a console line: list-directed lines begin with a blank."""
        if line.startswith(b" "):
            return (LIST_IO, WRITING)
        if line.startswith(b"The maximum age is"):
            return (re.compile(r"\(.*F6\.3.*\)"), WRITING)
        if b"files treated" in line:
            return (re.compile(r"\(.*I3.*\)"), WRITING)
        raise AssertionError("no statement known for the console line %r" % line)


# The gridder: three samples on a grid of 500 by 100 classes, so that each grid file is
# 150 KB (converter-ready) or 250 KB (labelled).
def gridder_files():
    files = {}
    names = []
    for k in range(1, 4):
        name = "SAMPLE%010d.txt" % k
        names.append(name)
        pairs = []
        for i in range(20 * k):
            x = (k * 37 + i * 11) % 500 + 0.5
            y = (k * 13 + i * 7) % 100 + 0.25
            pairs.append("%g %g\n" % (x, y))
        files[name] = "".join(pairs).encode()
    files["samples.txt"] = "".join(n + "\n" for n in names).encode()
    return files


GRIDDER_ROW_FORMAT = "(F6.1,A1,F6.1,A3,A1,100(I4,1A))"


def gridder(form):
    ready = form == "ready"
    answer = b"1" if ready else b"0"
    # The last statement before a CLOSE of the grid file is its last WRITE: a list-directed
    # record of counts, or a labelled row, which is formatted and complete.
    after = (LIST_IO, WRITING) if ready else (None, WRITING)
    return Scenario(
        name="xybinner-" + form, program="xybinner", files=gridder_files(),
        answers=b"500 100\n1 1\nsamples.txt\n" + answer + b"\n",
        record_context=(LIST_IO if ready else GRIDDER_ROW_FORMAT, WRITING),
        flush_context=after, close_context=after)


# The converters: converter-ready grid files of the build's shape.
def grid_file(k, nrow):
    rows = []
    for i in range(1, nrow + 1):
        counts = [(k * 3 + i * 5 + j * 7) % 13 for j in range(1, 15)]
        rows.append(",".join(" %d" % c for c in counts) + "\n")
    return "".join(rows).encode()


def converter_files(samples, nrow):
    files = {}
    records = []
    for k in range(1, samples + 1):
        name = "SAMPLE%010d_grd.txt" % k
        files[name] = grid_file(k, nrow)
        records.append("%6.3f %s\n" % (0.5 * k, name))
    files["samples.txt"] = "".join(records).encode()
    return files


POINT_FORMATS = {1: "(F6.4,A1,F6.4,A1,F7.3,A1,F6.2)", 2: "(F6.1,A1,F6.1,A1,F7.3,A1,F6.2)",
                 3: "(F6.1,A1,F6.1,A1,F7.3,A1,F6.2)"}


def converter(program, option, combined, samples):
    nrow = 27 if program == "cubestacker4" else 16
    mode = "combined" if combined else "per-sample"
    answers = "samples.txt\n%d\n%d\n30\n" % (option, 2 if combined else 1)
    return Scenario(
        name="%s-%s" % (program, mode), program=program, files=converter_files(samples, nrow),
        answers=answers.encode(),
        record_context=(POINT_FORMATS[option], WRITING),
        # A point file is written out when the next sample's OPEN closes it, or before the
        # closing line; the latest statement then is the READ of the sample list, formatted
        # and complete (or at its end).
        flush_context=(None, READING), close_context=(None, READING),
        # The last point file is closed when the program ends, after the closing line, whose
        # formatted WRITE is complete.
        final_close_context=(None, WRITING))


SCENARIOS = {
    "xybinner-ready": lambda: gridder("ready"),
    "xybinner-labelled": lambda: gridder("labelled"),
    "cubestacker4-per-sample": lambda: converter("cubestacker4", 1, False, 3),
    "cubestacker4-combined": lambda: converter("cubestacker4", 3, True, 20),
    "cubestacker3-combined": lambda: converter("cubestacker3", 1, True, 25),
}
