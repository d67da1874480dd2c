#!/usr/bin/env python3
"""Table tests of xyprep: real-looking exports in, every byte of every file written checked.

Usage: test_xyprep.py [--windows LAUNCHER] XYPREP XYSCAN

--windows: the programs are Windows builds run through LAUNCHER (Wine); the files written
then end their lines with CR LF, as Windows text files do.

Each case is a table (and its arguments); the expected files are written out by hand below
from the rules of the folder that xyprep writes: STEM.txt with "X Y" lines as measured (a
decimal comma made a point), grid_list.txt, age_list.txt in the converter's columns
"(F6.3,1X,A24)", stems.csv. The ages in age_list.txt are also read back with an F6.3 reader
of this file's own and compared with the ages typed, as fractions.
"""

import os
import subprocess
import sys
import tempfile
from fractions import Fraction
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tests" / "model"))
import rules  # noqa: E402  (the one model of the rules)
import made_by  # noqa: E402  (the record of what made the folder)

# stems.csv: a UTF-8 byte-order mark, so that a spreadsheet reads the names as UTF-8.
HEADER = "\ufeffstem,sample,age,pairs,left_out\n"

CASES = [
    dict(
        name="comma table, NA and empty cells, quoted names with blanks",
        table=b'specimen,sample,x_mm,y_mm\n'
              b'1,"ODP 1143 A",5.25,17.5\n'
              b'2,"ODP 1143 A",NA,17.1\n'
              b'3,"ODP 1143 A",6,\n'
              b'4,ODP-9,1e1,2.000\n',
        args=["--sample", "sample", "--x", "x_mm", "--y", "y_mm"],
        files={
            "ODP_1143_A______.txt": b"5.25 17.5\n",
            "ODP-9___________.txt": b"1e1 2.000\n",
            "grid_list.txt": b"ODP_1143_A______.txt\nODP-9___________.txt\n",
            "stems.csv": (HEADER + "ODP_1143_A______,ODP 1143 A,,1,2\nODP-9___________,ODP-9,,1,0\n").encode(),
        },
        stdout_lines=['sample "ODP 1143 A": 2 rows left out (line 3: X is the missing-value word "NA"; '
                      'line 4: Y is empty)'],
    ),
    dict(
        name="Windows export: byte-order mark, semicolons, decimal commas, an age column",
        table=b'\xef\xbb\xbfSpecimen;Sample;Year;Length X (mm);Length Y (mm);Age\r\n'
              b'1;"Core 7, 10 cm";2001;39,6;17,7;1,25\r\n'
              b'2;"Core 7, 10 cm";2001;NaN;17,1;1,25\r\n'
              b'3;B2;2002;5;6;3\r\n'
              b'4;b2;2002;5,5;6,25;3\r\n',
        args=["--sample", "2", "--x", "Length X (mm)", "--y", "length y (mm)", "--age", "Age"],
        files={
            "Core_7__10_cm___.txt": b"39.6 17.7\n",
            "B2______________.txt": b"5 6\n",
            # "b2" differs from "B2" only in case, which Windows does not tell apart.
            "b2_____________2.txt": b"5.5 6.25\n",
            "grid_list.txt": b"Core_7__10_cm___.txt\nB2______________.txt\nb2_____________2.txt\n",
            "age_list.txt": b"  1.25 Core_7__10_cm____grd.txt\n"
                            b"    3. B2_______________grd.txt\n"
                            b"    3. b2_____________2_grd.txt\n",
            # A semicolon table's own conventions: semicolons, and its decimal commas.
            "stems.csv": ("\ufeffstem;sample;age;pairs;left_out\nCore_7__10_cm___;Core 7, 10 cm;1,25;1;1\n"
                          "B2______________;B2;3;1;0\nb2_____________2;b2;3;1;0\n").encode(),
        },
        stdout_lines=['Table "table.txt": 4 rows, delimiter ";", decimal commas (written with points), '
                      'a byte-order mark (skipped).'],
        ages={"Core_7__10_cm____grd.txt": "1.25", "B2_______________grd.txt": "3", "b2_____________2_grd.txt": "3"},
    ),
    dict(
        name="names that collide once cut to 16 characters; tabs; an ages table",
        table=b"sample\tx\ty\n"
              b"Sample-000000000001\t1.5\t2.5\n"
              b"Sample-000000000002\t3\t4\n"
              b"Sample-000000000001\t0,75\t1\n",
        ages_table=b"sample,age\nSample-000000000001,12.5\nSample-000000000002,0.0625\n",
        args=["--sample", "sample", "--x", "x", "--y", "y"],
        files={
            "Sample-000000000.txt": b"1.5 2.5\n0.75 1\n",
            "Sample-0000000_2.txt": b"3 4\n",
            "grid_list.txt": b"Sample-000000000.txt\nSample-0000000_2.txt\n",
            "age_list.txt": b"  12.5 Sample-000000000_grd.txt\n0.0625 Sample-0000000_2_grd.txt\n",
            "stems.csv": (HEADER + "Sample-000000000,Sample-000000000001,12.5,2,0\n"
                          "Sample-0000000_2,Sample-000000000002,0.0625,1,0\n").encode(),
        },
        ages={"Sample-000000000_grd.txt": "12.5", "Sample-0000000_2_grd.txt": "0.0625"},
    ),
    dict(
        name="aligned columns separated by blanks, a word, a sample with no pair",
        table=b"  sample     x      y\n"
              b"  A1      0.10   3.20\n"
              b"  A2      x?     1.00\n"
              b"  A1      12     54\n",
        args=["--sample", "1", "--x", "2", "--y", "3"],
        files={
            "A1______________.txt": b"0.10 3.20\n12 54\n",
            "grid_list.txt": b"A1______________.txt\n",
            "stems.csv": (HEADER + "A1______________,A1,,2,0\nA2______________,A2,,0,1\n").encode(),
        },
        stdout_lines=['sample "A2": 1 row left out (line 3: X is not a number: "x?")',
                      'A2______________.txt  0 pairs  "A2"  no pair: no sample file, not in the lists',
                      # X 12 lies below 14 classes of 1; Y 54 is not below 27 classes of 2, but
                      # below 27 of 2.5, the next width of 1, 1.25, 1.5 times a power of 2.
                      "  for cubestacker4 (14 X classes, 27 Y classes): XMAX 14 YMAX 67.5 DX 1 DY 2.5; "
                      "not the build's own classes: Y up to 54 is not counted by its 27 classes of 2; "
                      "with these widths only scaling option 1 gives the true X and Y (as fractions of "
                      "the largest class centre)"],
    ),
]

# Ages that the converter's six columns cannot hold: refused, nothing written.
REFUSED = [
    ("100", 'sample "S1": the age 100 is 100 Ma or more'),
    ("-1", 'sample "S1": the age -1 is negative'),
    ("1.23456", 'sample "S1": the age 1.23456 needs more than the converter'),
]


LAUNCHER = []
LINE_END = b"\n"


def console(data):
    """What a program wrote on the console, with the system's line ends made "\n"."""
    return data.replace(b"\r\n", b"\n")


def run(program, cwd, args):
    result = subprocess.run(LAUNCHER + [program] + args, cwd=cwd, capture_output=True)
    result.stdout, result.stderr = console(result.stdout), console(result.stderr)
    return result


def text_file(data):
    """The bytes of a file of lines as the system's text files hold them."""
    return data.replace(b"\n", LINE_END)


def check_case(xyprep, tmp, case):
    problems = []
    where = Path(tmp) / case["name"][:20].replace(" ", "_").replace(",", "")
    where.mkdir()
    (where / "table.txt").write_bytes(case["table"])
    args = ["table.txt", "out"] + case["args"]
    if "ages_table" in case:
        (where / "ages.csv").write_bytes(case["ages_table"])
        args += ["--ages", "ages.csv"]
    result = run(xyprep, where, args)
    if result.returncode != 0:
        return ["%s: exit status %d: %s" % (case["name"], result.returncode, result.stderr.decode())]
    # Every argument of these cases is a plain word or holds blanks only.
    words = [a if a.replace("_", "").replace(".", "").replace("-", "").isalnum() else "'%s'" % a for a in args]
    files = dict(case["files"])
    files["made_by.txt"] = made_by.record(words, "table.txt", case["table"], *(
        ("ages.csv", case["ages_table"]) if "ages_table" in case else ()))
    written = sorted(os.listdir(where / "out"))
    if written != sorted(files):
        problems.append("%s: files %s, expected %s" % (case["name"], written, sorted(files)))
    for name, want in files.items():
        path = where / "out" / name
        got = path.read_bytes() if path.exists() else None
        if got != text_file(want):
            problems.append("%s: %s holds %r, expected %r" % (case["name"], name, got, text_file(want)))
    stdout = result.stdout.decode().splitlines()
    for line in case.get("stdout_lines", []):
        if line not in stdout:
            problems.append("%s: no line %r in:\n%s" % (case["name"], line, "\n".join(stdout)))
    for record in (where / "out" / "age_list.txt").read_bytes().decode().splitlines() if "ages" in case else []:
        if len(record) != 31 or record[6] != " ":
            problems.append("%s: the record %r is not in the columns (F6.3,1X,A24)" % (case["name"], record))
            continue
        grid = record[7:31].rstrip()
        if rules.f_field(record[:6], 3) != Fraction(case["ages"][grid]):
            problems.append("%s: %s: F6.3 reads %s, typed %s" % (case["name"], grid, rules.f_field(record[:6], 3),
                                                                  case["ages"][grid]))
    return problems


def check_refusals(xyprep, tmp):
    problems = []
    for k, (age, message) in enumerate(REFUSED):
        where = Path(tmp) / ("refused%d" % k)
        where.mkdir()
        (where / "t.csv").write_text("sample,x,y,age\nS1,1,2,%s\nS2,3,4,5\n" % age)
        result = run(xyprep, where, ["t.csv", "out", "--sample", "sample", "--x", "x", "--y", "y", "--age", "age"])
        if result.returncode != 1:
            problems.append("age %s: exit status %d, expected 1" % (age, result.returncode))
        if message not in result.stderr.decode():
            problems.append("age %s: %r not in %r" % (age, message, result.stderr.decode()))
        if (where / "out").exists():
            problems.append("age %s: the folder was created although nothing may be written" % age)
    # A sample that the ages table does not name.
    where = Path(tmp) / "noage"
    where.mkdir()
    (where / "t.csv").write_text("sample,x,y\nS1,1,2\nS2,3,4\n")
    (where / "a.csv").write_text("sample,age\nS1,1.5\n")
    result = run(xyprep, where, ["t.csv", "out", "--sample", "sample", "--x", "x", "--y", "y", "--ages", "a.csv"])
    if result.returncode != 1 or 'sample "S2": no age' not in result.stderr.decode() or (where / "out").exists():
        problems.append("a sample without an age: %d %r" % (result.returncode, result.stderr.decode()))
    return problems


def check_folder_and_usage(xyprep, tmp):
    problems = []
    where = Path(tmp) / "usage"
    where.mkdir()
    (where / "t.csv").write_text("sample,x,y\nS1,1,2\n")
    # An existing folder is never written into.
    (where / "out").mkdir()
    (where / "out" / "keep.txt").write_text("mine\n")
    result = run(xyprep, where, ["t.csv", "out", "--sample", "sample", "--x", "x", "--y", "y"])
    if result.returncode != 1 or os.listdir(where / "out") != ["keep.txt"] or \
            (where / "out" / "keep.txt").read_text() != "mine\n":
        problems.append("an existing folder: status %d, holds %s" % (result.returncode, os.listdir(where / "out")))
    for args, message in [
        (["t.csv", "new", "--sample", "sample", "--x", "x"], "--sample, --x and --y name the columns"),
        (["t.csv", "new", "--sample", "sample", "--x", "x", "--y", "z"],
         'no column "z" in the header; its columns: "sample", "x", "y"'),
        (["t.csv", "new", "--sample", "sample", "--x", "x", "--y", "9"], "column 9: the header has 3 columns"),
        (["t.csv", "--sample", "sample", "--x", "x", "--y", "y"], "too few arguments: FOLDER is missing"),
        (["t.csv", "new", "--sample", "sample", "--x", "x", "--y", "y", "--delimiter", "|"], "--delimiter takes"),
        (["t.csv", "new", "--sample", "sample", "--x", "x", "--y", "y", "--dx", "1"], "--dx and --dy go together"),
    ]:
        result = run(xyprep, where, args)
        err = result.stderr.decode()
        if result.returncode != 2 or message not in err or "usage: xyprep" not in err:
            problems.append("usage %s: status %d, %r" % (args, result.returncode, err))
        if (where / "new").exists():
            problems.append("usage %s: a folder was created" % args)
    result = run(xyprep, where, ["--help"])
    if result.returncode != 0 or "\n\nxyprep TABLE FOLDER --sample COL" not in result.stdout.decode():
        problems.append("--help: status %d" % result.returncode)
    # UTF-16 text is refused, not read as garbage.
    (where / "u16.csv").write_bytes("sample,x,y\nS1,1,2\n".encode("utf-16"))
    result = run(xyprep, where, ["u16.csv", "new", "--sample", "sample", "--x", "x", "--y", "y"])
    if result.returncode != 1 or "UTF-16" not in result.stderr.decode() or (where / "new").exists():
        problems.append("UTF-16: status %d, %r" % (result.returncode, result.stderr.decode()))
    # Limits for widths given: 13 classes of 0.8 end at 10.4 (not 10.400000154972076).
    (where / "w.csv").write_text("sample,x,y\nS1,10,17.5\n")
    result = run(xyprep, where, ["w.csv", "w", "--sample", "sample", "--x", "x", "--y", "y", "--dx", "0.8", "--dy", "1.4"])
    want = "  with DX 0.8 and DY 1.4: XMAX 10.4 and YMAX 18.2 at the least (13 and 13 classes)"
    if want not in result.stdout.decode().splitlines():
        problems.append("limits for widths: no line %r in:\n%s" % (want, result.stdout.decode()))
    return problems


def check_reports(xyprep, tmp):
    """Each failure before the folder is this run's is reported without the advice to remove it;
    tables that are not regular files are refused before anything is created."""
    problems = []
    where = Path(tmp) / "reports"
    where.mkdir()
    (where / "t.csv").write_text("sample,x,y\nS1,1,2\n")
    cols = ["--sample", "sample", "--x", "x", "--y", "y"]
    # A complete earlier run, and the table itself given as the folder: neither is touched.
    first = run(xyprep, where, ["t.csv", "done"] + cols)
    before = {p.name: p.read_bytes() for p in (where / "done").iterdir()}
    for folder in ["done", "t.csv"]:
        result = run(xyprep, where, ["t.csv", folder] + cols)
        err = result.stderr.decode()
        want = "xyprep: %s: exists already; xyprep writes a new folder only\n" % folder
        if first.returncode != 0 or result.returncode != 1 or err != want:
            problems.append("the folder %s exists: status %d, %r" % (folder, result.returncode, err))
    if {p.name: p.read_bytes() for p in (where / "done").iterdir()} != before or \
            (where / "t.csv").read_text() != "sample,x,y\nS1,1,2\n":
        problems.append("an existing folder or the table was changed")
    # A pipe and a folder as the table: refused at once, nothing created (a pipe would hang).
    # (A Windows build under Wine sees the host's named pipe as a file that holds nothing.)
    pipes = hasattr(os, "mkfifo") and not LAUNCHER
    if pipes:
        os.mkfifo(where / "pipe")
    for table in (["pipe"] if pipes else []) + ["done"]:
        try:
            result = subprocess.run(LAUNCHER + [xyprep, table, "new"] + cols, cwd=where, capture_output=True,
                                    timeout=30)
        except subprocess.TimeoutExpired:
            problems.append("the table %s: xyprep hangs" % table)
            continue
        want = "xyprep: %s: is not a regular file (a pipe, a device or a folder)" % table
        result.stderr = console(result.stderr)
        if result.returncode != 1 or not result.stderr.decode().startswith(want) or (where / "new").exists():
            problems.append("the table %s: status %d, %r" % (table, result.returncode, result.stderr.decode()))
    # Two columns of one name: which one is meant is asked, not guessed.
    (where / "two.csv").write_text("sample,x,y,x\nS1,1,2,3\n")
    result = run(xyprep, where, ["two.csv", "new"] + cols)
    want = 'xyprep: two.csv: two columns are named "x": give the number of the one meant (2 or 4)'
    if result.returncode != 2 or want not in result.stderr.decode().splitlines() or (where / "new").exists():
        problems.append("two columns x: status %d, %r" % (result.returncode, result.stderr.decode()))
    # An ages table without a header keeps its first row; ages equal in value are one age.
    (where / "a.csv").write_text("sample,x,y,age\nS1,1,2,0.5\nS1,3,4,0.50\nS2,5,6,-0\n")
    (where / "ages.csv").write_text("S1,0.5\nS2,3\nS1,0.500\n")
    for args, name in [(["--age", "age"], "ages1"), (["--ages", "ages.csv"], "ages2")]:
        result = run(xyprep, where, ["a.csv", name] + cols + args)
        want = b"   0.5 S1_______________grd.txt\n" + (b"    0. " if name == "ages1" else b"    3. ") + \
            b"S2_______________grd.txt\n"
        got = (where / name / "age_list.txt").read_bytes() if (where / name / "age_list.txt").exists() else None
        if result.returncode != 0 or got != text_file(want):
            problems.append("ages %s: status %d, %r, %r" % (args, result.returncode, got, result.stderr.decode()))
    # Names with a NUL and an escape: escaped on the console and in stems.csv; valid UTF-8 kept
    # as it is; device names never a stem. A table whose bytes are not UTF-8 is Windows-1252.
    (where / "n.csv").write_bytes(b'sample,x,y\n"a\x00b\x1b",1,2\nOp\xc3\xa9ra,1,2\nNUL.a,1,2\n')
    (where / "w.csv").write_bytes(b'sample,x,y\n\xff\xfe!,1,2\nOp\xe9ra,1,2\n')
    for table, folder, lines, names in [
            ("n.csv", "names", ['a_b_____________.txt  1 pair  "a\\x00b\\x1B"', 'Op_ra___________.txt  1 pair  "Op\u00e9ra"',
                                'NUL_a___________.txt  1 pair  "NUL.a"'], [b"a\\x00b\\x1B", "Op\u00e9ra".encode()]),
            ("w.csv", "names1252", ['________________.txt  1 pair  "\u00ff\u00fe!"',
                                    'Op_ra___________.txt  1 pair  "Op\u00e9ra"'],
             ["\u00ff\u00fe!".encode(), "Op\u00e9ra".encode()])]:
        result = run(xyprep, where, [table, folder] + cols)
        out = result.stdout.decode("utf-8", errors="replace")
        for line in lines:
            if line not in out.splitlines():
                problems.append("names: no line %r in %r" % (line, out))
        stems = (where / folder / "stems.csv").read_bytes() if result.returncode == 0 else b""
        if not all(name in stems for name in names):
            problems.append("names in stems.csv: %r" % stems)
    return problems


# One table as a spreadsheet on a German PC saves it: semicolons, decimal commas, CR LF,
# umlauts, a blank cell, two names that collide once cut to 16 characters.
GERMAN_TABLE = ("Probe;L\u00e4nge (\u00b5m);Breite;Alter\r\n"
                "Blau m\u00e4nnlich;1,5;2,25;0,5\r\n"
                "Blau m\u00e4nnlich;3,75;;0,5\r\n"
                "Gr\u00fcn-\u00d6l;4;5,5;1,25\r\n"
                "Gr\u00f6\u00dfenklasse-1234;1;2;2\r\n"
                "Gr\u00f6\u00dfenklasse-1235;3;4;2\r\n")
# Its folder, written out by hand: a character beyond ASCII is one "_" of a stem.
GERMAN_FILES = {
    "Blau_m_nnlich___.txt": b"1.5 2.25\n",
    "Gr_n-_l_________.txt": b"4 5.5\n",
    "Gr__enklasse-123.txt": b"1 2\n",
    "Gr__enklasse-1_2.txt": b"3 4\n",
    "grid_list.txt": b"Blau_m_nnlich___.txt\nGr_n-_l_________.txt\nGr__enklasse-123.txt\nGr__enklasse-1_2.txt\n",
    "age_list.txt": b"   0.5 Blau_m_nnlich____grd.txt\n  1.25 Gr_n-_l__________grd.txt\n"
                    b"    2. Gr__enklasse-123_grd.txt\n    2. Gr__enklasse-1_2_grd.txt\n",
    "stems.csv": "\ufeffstem;sample;age;pairs;left_out\n"
                 "Blau_m_nnlich___;Blau m\u00e4nnlich;0,5;1;1\n"
                 "Gr_n-_l_________;Gr\u00fcn-\u00d6l;1,25;1;0\n"
                 "Gr__enklasse-123;Gr\u00f6\u00dfenklasse-1234;2;1;0\n"
                 "Gr__enklasse-1_2;Gr\u00f6\u00dfenklasse-1235;2;1;0\n".encode(),
}


def check_encodings(xyprep, tmp):
    """The same table saved as UTF-8 with and without a byte-order mark and as Windows-1252:
    the same files, the names in UTF-8 on the console, the encoding said in the Table line. A
    column name typed in Windows-1252 (a Windows command line's code page) finds its column."""
    problems = []
    where = Path(tmp) / "encodings"
    where.mkdir()
    saved = [("utf-8-sig", ", a byte-order mark (skipped)"), ("utf-8", ""), ("cp1252", ", Windows-1252 (not UTF-8)")]
    for k, (encoding, said) in enumerate(saved):
        (where / ("t%d.csv" % k)).write_bytes(GERMAN_TABLE.encode(encoding))
        names = [("Probe", "L\u00e4nge (\u00b5m)")]
        if not LAUNCHER:
            names.append((b"Probe", "L\u00e4nge (\u00b5m)".encode("cp1252")))
        for n, (sample, x) in enumerate(names):
            folder = "out%d%d" % (k, n)
            result = run(xyprep, where, ["t%d.csv" % k, folder, "--sample", sample, "--x", x, "--y", "Breite",
                                         "--age", "Alter"])
            what = "%s, argument %d" % (encoding, n)
            if result.returncode != 0:
                problems.append("%s: status %d: %r" % (what, result.returncode, result.stderr))
                continue
            out = result.stdout.decode().splitlines()
            want = ['Table "t%d.csv": 5 rows, delimiter ";", decimal commas (written with points)%s.' % (k, said),
                    'Blau_m_nnlich___.txt  1 pair  "Blau m\u00e4nnlich"  age 0.5',
                    'Gr__enklasse-1_2.txt  1 pair  "Gr\u00f6\u00dfenklasse-1235"  age 2',
                    'sample "Blau m\u00e4nnlich": 1 row left out (line 3: Y is empty)']
            for line in want:
                if line not in out:
                    problems.append("%s: no line %r in %r" % (what, line, out))
            got = {p.name: p.read_bytes() for p in (where / folder).iterdir() if p.name != "made_by.txt"}
            if got != {name: text_file(b) for name, b in GERMAN_FILES.items()}:
                problems.append("%s: the folder holds %r" % (what, got))
    # A table that changes its encoding part way is refused, naming both lines.
    (where / "mixed.csv").write_bytes("Probe;x;y\r\nm\u00e4nnlich;1;2\r\n".encode() +
                                      "Gr\u00fcn;3;4\r\n".encode("cp1252"))
    result = run(xyprep, where, ["mixed.csv", "mixed", "--sample", "1", "--x", "2", "--y", "3"])
    want = ("xyprep: mixed.csv: line 3: a byte that is not UTF-8 (\\xFC), though line 2 holds UTF-8 text: a table "
            "is read in one encoding; save it again as UTF-8\n").encode()
    if result.returncode != 1 or result.stderr != want or (where / "mixed").exists():
        problems.append("a mixed table: status %d, %r" % (result.returncode, result.stderr))
    # A misspelt column: the header's names, decoded, in the message.
    result = run(xyprep, where, ["t2.csv", "typo", "--sample", "Probe", "--x", "Lenght", "--y", "Breite"])
    want = 'xyprep: t2.csv: no column "Lenght" in the header; its columns: "Probe", "L\u00e4nge (\u00b5m)", ' \
           '"Breite", "Alter"'
    if result.returncode != 2 or want not in result.stderr.decode().splitlines():
        problems.append("a misspelt column: status %d, %r" % (result.returncode, result.stderr.decode()))
    return problems


def check_race(xyprep, tmp):
    """Two runs that make the same folder at once: one writes it whole, the other says that it
    exists and does not call the winner's folder incomplete."""
    problems = []
    where = Path(tmp) / "race"
    where.mkdir()
    rows = "".join("S%d,%d,%d\n" % (n % 5, n % 14, n % 54) for n in range(20000))
    (where / "t.csv").write_text("sample,x,y\n" + rows)
    cols = ["--sample", "sample", "--x", "x", "--y", "y"]
    for k in range(20):
        folder = "r%d" % k
        runs = [subprocess.Popen(LAUNCHER + [xyprep, "t.csv", folder] + cols, cwd=where, stdout=subprocess.PIPE,
                                 stderr=subprocess.PIPE) for _ in range(2)]
        ends = [(p.wait(), console(p.stdout.read()).decode(), console(p.stderr.read()).decode()) for p in runs]
        for p in runs:
            p.stdout.close(), p.stderr.close()
        statuses = sorted(e[0] for e in ends)
        lost = [e[2] for e in ends if e[0] != 0]
        if statuses != [0, 1] or lost != ["xyprep: %s: exists already; xyprep writes a new folder only\n" % folder]:
            problems.append("race %d: statuses %s, %r" % (k, statuses, lost))
        if not (where / folder / "stems.csv").exists():
            problems.append("race %d: the winner's folder is not complete" % k)
    return problems


def check_scan(xyprep, xyscan, tmp):
    """The prepared folder passes xyscan: every pair counted, and the converter list checked."""
    problems = []
    where = Path(tmp) / "scan"
    where.mkdir()
    (where / "t.csv").write_text("sample;x;y;age\nS1;1,5;2,5;0,5\nS1;13,9;53,9;0,5\nS2;7;8;3\n")
    result = run(xyprep, where, ["t.csv", "out", "--sample", "1", "--x", "2", "--y", "3", "--age", "4"])
    if result.returncode != 0:
        return ["xyprep for xyscan: status %d" % result.returncode]
    result = run(xyscan, where / "out", ["grid_list.txt", "14", "54", "1", "2"])
    out = result.stdout.decode()
    if result.returncode != 0 or "Every pair would be counted as its line gives it." not in out.splitlines():
        problems.append("xyscan of a prepared folder: status %d:\n%s" % (result.returncode, out))
    # Before gridding the grid files that the converter list names do not exist.
    result = run(xyscan, where / "out", ["--ages", "age_list.txt", "cubestacker4"])
    want = 'line 1 "   0.5 S1_______________grd.txt": the grid file "S1_______________grd.txt" does not exist: ' \
           'the converter stops here'
    if result.returncode != 2 or want not in result.stdout.decode().splitlines():
        problems.append("xyscan --ages before gridding: status %d:\n%s" % (result.returncode, result.stdout.decode()))
    return problems


def check_retyped_command_line(xyprep, tmp):
    """The command line of made_by.txt, typed again into bash, gives the same arguments; the
    table's name in it is the one given, and its digest is sha256sum's."""
    if LAUNCHER:
        return []   # names with quotes and line ends are not Windows file names
    where = Path(tmp) / "retyped"
    where.mkdir()
    table = "it's a $table\n(\"2\") \\ é.csv"
    (where / table).write_bytes(b"sample,x,y\nA,1,2\n")
    args = [table, "out dir", "--sample", "sample", "--x", "x", "--y", "y", "--dx", "1", "--dy", "2"]
    result = run(xyprep, where, args)
    if result.returncode != 0:
        return ["a retyped command line: status %d: %s" % (result.returncode, result.stderr.decode())]
    lines = (where / "out dir" / "made_by.txt").read_bytes().decode().splitlines()
    problems = []
    command = [line for line in lines if line.startswith("command: ")]
    if len(command) != 1 or not command[0].startswith("command: xyprep "):
        return ["a retyped command line: no one command line in %r" % lines]
    retyped = subprocess.run(["bash", "-c", "printf '%s\\0' " + command[0][len("command: xyprep "):]],
                             capture_output=True, check=True).stdout.decode().split("\0")[:-1]
    if retyped != args:
        problems.append("a retyped command line gives %r, not %r" % (retyped, args))
    names = [line[len("table: "):] for line in lines if line.startswith("table: ")]
    echoed = subprocess.run(["bash", "-c", "printf '%s' " + names[0]], capture_output=True).stdout.decode() \
        if names else None
    if echoed != table:
        problems.append("the table's name in made_by.txt reads back as %r" % echoed)
    digest = subprocess.run(["sha256sum", "-b", "--", table], cwd=where, capture_output=True,
                            check=True).stdout.split()[0].decode().lstrip("\\")  # a backslash first: the name escaped
    if "table SHA-256: " + digest not in lines:
        problems.append("made_by.txt does not hold sha256sum's digest %s: %r" % (digest, lines))
    return problems


def check_large_table(xyprep, tmp):
    """More pairs than xyprep holds in memory (8 MiB): the rest kept aside, the files written in several steps."""
    where = Path(tmp) / "large"
    where.mkdir()
    names = ["Site A", "Site B", "Site C"]
    rows = ["%s,%d.%02d,%d.%d" % (names[n % 3], n % 14, n % 100, n % 54, n % 10) for n in range(1200000)]
    (where / "t.csv").write_text("sample,x,y\n" + "\n".join(rows) + "\n")
    result = run(xyprep, where, ["t.csv", "out", "--sample", "sample", "--x", "x", "--y", "y"])
    if result.returncode != 0:
        return ["a large table: status %d: %s" % (result.returncode, result.stderr.decode())]
    problems = []
    for k, name in enumerate(names):
        want = "".join(" ".join(r.split(",")[1:]) + "\n" for r in rows[k::3]).encode()
        path = where / "out" / (rules.stem(name) + ".txt")
        if not path.is_file() or path.read_bytes() != text_file(want):
            problems.append("a large table: %s does not hold the sample's pairs in order" % path.name)
    if not LAUNCHER:
        # The pairs beyond those held in memory go to a temporary file; when it cannot take them
        # (a file size limit of 1 MiB), the run fails before the folder is made.
        import resource
        limit = lambda: resource.setrlimit(resource.RLIMIT_FSIZE, (1 << 20, 1 << 20))  # noqa: E731
        limited = subprocess.run([xyprep, "t.csv", "out2", "--sample", "sample", "--x", "x", "--y", "y"], cwd=where,
                                 capture_output=True, preexec_fn=limit)
        err = limited.stderr.decode()
        if (limited.returncode != 1 or not err.startswith("xyprep: t.csv: the pairs beyond the memory kept for them "
                                                          "could not be written to a temporary file: File too large")
                or not err.endswith("; nothing written\n") or limited.stdout):
            problems.append("a large table, its temporary file limited: status %d, %r" % (limited.returncode, err))
        if (where / "out2").exists():
            problems.append("a large table, its temporary file limited: the folder was made")
    return problems


def check_rows_across_batches(xyprep, tmp):
    """Rows left out at the edges of the batches in which the rows are read ahead (4096 rows a
    batch): the reasons in the order of the lines, the pairs around them in order."""
    where = Path(tmp) / "batches"
    where.mkdir()
    left_out = {4097: "NA", 4098: "x", 8194: ""}  # the last line of a batch, the next, a third batch's first
    rows, want = [], []
    for line in range(2, 9001):
        x = left_out.get(line, "%d.5" % (line % 14))
        rows.append("S;%s;%d,25" % (x, line % 54))
        if line not in left_out:
            want.append("%s %d.25\n" % (x, line % 54))
    (where / "t.csv").write_text("sample;x;y\n" + "\n".join(rows) + "\n")
    result = run(xyprep, where, ["t.csv", "out", "--sample", "sample", "--x", "x", "--y", "y"])
    problems = []
    expected = ('sample "S": 3 rows left out (line 4097: X is the missing-value word "NA"; '
                'line 4098: X is not a number: "x"; line 8194: X is empty)\n').encode()
    if result.returncode != 0 or expected not in result.stdout or b"8996 pairs" not in result.stdout:
        problems.append("rows across batches: %r %r" % (result.stdout[-400:], result.stderr))
    path = where / "out" / (rules.stem("S") + ".txt")
    if not path.is_file() or path.read_bytes() != text_file("".join(want).encode()):
        problems.append("rows across batches: %s does not hold the pairs in order" % path.name)
    return problems


def main():
    global LAUNCHER, LINE_END
    args = sys.argv[1:]
    if args[:1] == ["--windows"]:
        LAUNCHER, LINE_END, args = [args[1]], b"\r\n", args[2:]
    xyprep, xyscan = (os.path.abspath(a) for a in args)
    problems = []
    with tempfile.TemporaryDirectory() as tmp:
        for case in CASES:
            problems += check_case(xyprep, tmp, case)
        problems += check_refusals(xyprep, tmp)
        problems += check_folder_and_usage(xyprep, tmp)
        problems += check_reports(xyprep, tmp)
        problems += check_encodings(xyprep, tmp)
        problems += check_race(xyprep, tmp)
        problems += check_scan(xyprep, xyscan, tmp)
        problems += check_large_table(xyprep, tmp)
        problems += check_rows_across_batches(xyprep, tmp)
        problems += check_retyped_command_line(xyprep, tmp)
    for p in problems:
        print("FAIL:", p)
    if problems:
        sys.exit(1)
    print("xyprep: every case passed")


if __name__ == "__main__":
    main()
