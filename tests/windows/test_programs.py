#!/usr/bin/python3
"""The Windows builds of xyscan, stackview, xyprep and xystats under Wine, each on cases of its own.

Usage: test_programs.py WINDOWS_BUILD LINUX_BUILD

Every case runs the .exe under Wine ($WINELOADER, in $WINEPREFIX, which must exist) and the
Linux build of the same program in a folder of its own, and checks the exit status and texts
that the case expects, that every line the .exe writes ends with CR LF, and that its output
(console and files) is the Linux build's once line ends are set aside. A program that the tree
does not build yet (no .exe) is skipped with a note.
"""

import os
import pathlib
import random
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = pathlib.Path(__file__).resolve().parents[2]
WINELOADER = os.environ.get("WINELOADER", "/usr/lib/wine/wine64")
WINDOWS = LINUX = None      # the two build folders, from the command line


def program(build, name):
    found = sorted(build.glob("*/%s%s" % (name, ".exe" if build == WINDOWS else "")))
    return found[0] if found else None


def run(build, name, args, folder):
    exe = program(build, name)
    command = [WINELOADER, str(exe)] if build == WINDOWS else [str(exe)]
    result = subprocess.run(command + [str(a) for a in args], cwd=folder, capture_output=True,
                            stdin=subprocess.DEVNULL, timeout=120)
    return result.returncode, result.stdout, result.stderr


WINE_CONSOLE = ROOT / "tests" / "windows" / "wine-console"
CONSOLE_COLUMNS = 80  # the width of the console window that Wine makes on a terminal
CONTROL = re.compile(r"\x1b\[([0-9;?]*)([A-Za-z])")


def screen_rows(shown):
    """The rows of text that the terminal bytes put on a screen, each without its trailing blanks.
    The bytes must be UTF-8; a control sequence not known here fails the test, so that nothing
    on the screen is guessed."""
    text = shown.decode("utf-8")
    rows = {}
    row = col = i = 0
    while i < len(text):
        ch = text[i]
        if ch == "\x1b":
            m = CONTROL.match(text, i)
            if m is None:
                raise AssertionError("unknown control sequence at %r" % text[i:i + 12])
            params, final = m.groups()
            line = rows.setdefault(row, [])
            if params == "?25" and final in "hl":
                pass  # the cursor hidden and shown
            elif final == "K" and params == "":
                del line[col:]
            elif final == "C":
                col += int(params or 1)
            elif final == "H":
                numbers = [int(p or 1) for p in params.split(";")] if params else [1, 1]
                row, col = numbers[0] - 1, (numbers[1] if len(numbers) > 1 else 1) - 1
            else:
                raise AssertionError("control sequence %r is not known here" % m.group(0))
            i = m.end()
            continue
        if ch == "\r":
            col = 0
        elif ch == "\n":
            row += 1
        elif ord(ch) < 0x20:
            raise AssertionError("control character %r on the screen" % ch)
        else:
            line = rows.setdefault(row, [])
            line.extend(" " * (col + 1 - len(line)))
            line[col] = ch
            col += 1
        i += 1
    last = max(rows) if rows else -1
    shown_rows = ["".join(rows.get(r, [])).rstrip() for r in range(last + 1)]
    while shown_rows and not shown_rows[-1]:
        shown_rows.pop()
    return shown_rows


def rows_of_lines(text):
    """The rows that UTF-8 text of whole lines fills in a console window of CONSOLE_COLUMNS."""
    rows = []
    for line in text.decode("utf-8").split("\n")[:-1]:
        rows.extend([line[k:k + CONSOLE_COLUMNS] for k in range(0, len(line), CONSOLE_COLUMNS)] or [""])
    while rows and not rows[-1]:
        rows.pop()
    return [r.rstrip() for r in rows]


def run_at_console(name, args, folder):
    """Runs the .exe with its standard output and error on a console window: its status and
    the rows the window shows."""
    scratch = pathlib.Path(tempfile.mkdtemp(prefix="wine-console-case-"))
    try:
        (scratch / "typed").write_bytes(b"")
        subprocess.run([sys.executable, str(WINE_CONSOLE), "--console", str(scratch / "typed"),
                        "--shown", str(scratch / "shown"), "--status", str(scratch / "status"), "--timeout", "100",
                        "--", str(program(WINDOWS, name))] + [str(a) for a in args], cwd=folder, timeout=150)
        return (scratch / "status").read_text().strip(), screen_rows((scratch / "shown").read_bytes())
    finally:
        shutil.rmtree(scratch)


def lines_end_with_crlf(data):
    return data.count(b"\n") == data.count(b"\r\n")


class Case(unittest.TestCase):
    """Runs one program on both builds, each in its own copy of the same folder."""

    name = None

    def setUp(self):
        if program(WINDOWS, self.name) is None:
            self.skipTest("NOTE: no %s.exe in this build; its cases were not run" % self.name)
        self.temp = pathlib.Path(tempfile.mkdtemp(prefix="wine-%s-" % self.name))

    def tearDown(self):
        shutil.rmtree(self.temp)

    def folders(self, fill):
        made = []
        for side in ("windows", "linux"):
            folder = pathlib.Path(tempfile.mkdtemp(prefix=side + "-", dir=self.temp))
            fill(folder)
            made.append(folder)
        return made

    def both(self, args, fill=lambda folder: None, status=None, output_files=()):
        """Runs the case on both builds; returns the Windows build's status, stdout, stderr and
        the folder it ran in."""
        windows_folder, linux_folder = self.folders(fill)
        windows = run(WINDOWS, self.name, args, windows_folder)
        linux = run(LINUX, self.name, args, linux_folder)
        if status is not None:
            self.assertEqual(windows[0], status, windows[2].decode(errors="replace"))
        self.assertEqual(windows[0], linux[0])
        for windows_text, linux_text in zip(windows[1:], linux[1:]):
            self.assertTrue(lines_end_with_crlf(windows_text), windows_text[:400])
            self.assertEqual(windows_text.replace(b"\r\n", b"\n"), linux_text)
        for name in output_files:
            windows_file = (windows_folder / name).read_bytes()
            self.assertTrue(lines_end_with_crlf(windows_file))
            self.assertEqual(windows_file.replace(b"\r\n", b"\n"), (linux_folder / name).read_bytes())
        return windows + (windows_folder,)


def leptoporus_data(folder):
    for path in (ROOT / "examples" / "leptoporus").iterdir():
        shutil.copy(path, folder)


class Xyscan(Case):
    name = "xyscan"

    def test_a_list_whose_pairs_all_fit(self):
        records = (ROOT / "examples" / "leptoporus" / "leptoporus.txt").read_text().splitlines()
        _, stdout, _, _ = self.both(["leptoporus.txt", 14, 54, 1, 2], leptoporus_data, status=0)
        self.assertIn(b'The list holds %d records.' % len(records), stdout)

    def test_pairs_outside_the_grid(self):
        # X reaches beyond 5 in the example's samples: those pairs would not be counted.
        self.both(["leptoporus.txt", 5, 54], leptoporus_data, status=1)

    def test_a_list_that_is_not_there(self):
        _, _, stderr, _ = self.both(["nolist.txt"], status=2)
        self.assertTrue(stderr.startswith(b"xyscan: nolist.txt"), stderr)

    def test_wrong_arguments_and_help(self):
        _, _, stderr, _ = self.both(["leptoporus.txt", "14"], leptoporus_data, status=2)
        self.assertIn(b"usage: xyscan", stderr)
        _, stdout, _, _ = self.both(["--help"], status=0)
        self.assertGreater(stdout.count(b"\r\n"), 5)

    def test_a_name_beyond_ascii_at_a_console(self):
        args = ["list.txt", 14, 54]
        fill = lambda f: (f / "list.txt").write_text("Grün.txt\n", encoding="utf-8")
        _, stdout, _, _ = self.both(args, fill, status=2)
        folder = pathlib.Path(tempfile.mkdtemp(dir=self.temp))
        fill(folder)
        status, rows = run_at_console(self.name, args, folder)
        self.assertEqual(status, "exit 2")
        self.assertIn('list line 1 "Gr\u00fcn.txt": xybinner stops here', "".join(rows))
        self.assertEqual(rows, rows_of_lines(stdout.replace(b"\r\n", b"\n")))


def point_files(folder):
    """Three samples of build 4.1 under option 1 (per-sample files), with made-up counts."""
    rng = random.Random(16)
    for k, age in enumerate((0.037, 0.2, 0.491)):
        counts = [rng.choice((0, 0, 1, 2, 5, 11)) for _ in range(378)]
        total = sum(counts)
        lines = ["%6.4f,%6.4f,%7.3f,%6.2f" % ((j - 0.5) / 13.5, (2 * i - 1) / 53, -age / 0.491 + 0.0,
                                              100 * counts[(j - 1) * 27 + (i - 1)] / total)
                 for j in range(1, 15) for i in range(1, 28)]
        (folder / ("CORE0%d_0%d00cm_CL_XYZFsn.txt" % (k + 1, k))).write_text("\n".join(lines) + "\n")


class Stackview(Case):
    name = "stackview"

    def test_the_view_is_the_linux_builds(self):
        _, stdout, _, _ = self.both(["--max-age", "0.491", "-o", "view.html", "CORE01_0000cm_CL_XYZFsn.txt",
                                  "CORE02_0100cm_CL_XYZFsn.txt", "CORE03_0200cm_CL_XYZFsn.txt"],
                                 point_files, status=0, output_files=["view.html"])
        self.assertTrue(stdout.startswith(b"view.html: 3 samples, "))

    def test_a_wildcard_from_the_console(self):
        # cmd passes "*_XYZFsn.txt" on as it stands: the program finds the files itself.
        self.both(["-o", "view.html", "*_XYZFsn.txt"], point_files, status=0, output_files=["view.html"])

    def test_an_existing_view_and_a_file_that_is_not_a_point_file(self):
        def with_view(folder):
            point_files(folder)
            (folder / "view.html").write_bytes(b"mine\r\n")
        _, _, stderr, windows_folder = self.both(["-o", "view.html", "*_XYZFsn.txt"], with_view, status=1)
        self.assertIn(b"view.html exists", stderr)
        self.assertEqual((windows_folder / "view.html").read_bytes(), b"mine\r\n")
        self.assertEqual(len(list(windows_folder.iterdir())), 4)
        self.both(["-o", "new.html", "lepto.txt"], lambda f: (f / "lepto.txt").write_text("1,2\n"), status=2)


    def test_a_device_name_is_refused_as_the_views_name(self):
        # Windows would write the page to the device and make no file: refused, nothing made.
        for view in ("NUL.html", "CON", "aux.HTML", "com1 .html"):
            _, _, stderr, folder = self.both(["-o", view, "*_XYZFsn.txt"], point_files, status=2)
            self.assertIn(b"names the device", stderr)
            self.assertEqual(len(list(folder.iterdir())), 3, view)

    def test_point_files_named_in_upper_case(self):
        def upper(folder):
            point_files(folder)
            for path in folder.glob("*_XYZFsn.txt"):
                path.rename(path.with_name(path.name.upper()))
        _, stdout, _, _ = self.both(["-o", "view.html", "CORE01_0000CM_CL_XYZFSN.TXT", "CORE02_0100CM_CL_XYZFSN.TXT"],
                                    upper, status=0, output_files=["view.html"])
        self.assertTrue(stdout.startswith(b"view.html: 2 samples, "), stdout)
        # Names on Windows are the same in any case: the console's pattern finds them too.
        folder = pathlib.Path(tempfile.mkdtemp(dir=self.temp))
        upper(folder)
        status, stdout, stderr = run(WINDOWS, self.name, ["-o", "view.html", "*_XYZFsn.txt"], folder)
        self.assertEqual(status, 0, stderr)
        self.assertTrue(stdout.startswith(b"view.html: 3 samples, "), stdout)


def project_version():
    """The kit's one version, where the project states it."""
    text = (ROOT / "CMakeLists.txt").read_text()
    return re.search(r"project\([^)]*VERSION\s+([0-9.]+)", text).group(1)


class Versions(unittest.TestCase):
    """--version and --help of every program under Wine: status 0, CR LF, the version first."""

    def test_every_program_answers(self):
        version = project_version()
        folder = pathlib.Path(tempfile.mkdtemp(prefix="wine-versions-"))
        try:
            for name in ("xybinner", "cubestacker4", "cubestacker3", "xyscan", "xyprep", "stackview", "xystats"):
                if program(WINDOWS, name) is None:
                    print("NOTE: no %s.exe in this build" % name, file=sys.stderr)
                    continue
                for flag in ("--version", "--help"):
                    with self.subTest(name=name, flag=flag):
                        status, stdout, stderr = run(WINDOWS, name, [flag], folder)
                        self.assertEqual((status, stderr), (0, b""))
                        self.assertTrue(lines_end_with_crlf(stdout), stdout[:200])
                        self.assertTrue(stdout.startswith(("%s %s\r\n" % (name, version)).encode()), stdout[:80])
                        self.assertGreater(stdout.count(b"\r\n"), 1 if flag == "--version" else 5)
                if program(LINUX, name) is not None:  # the Linux build here holds the tools only
                    _, windows_version, _ = run(WINDOWS, name, ["--version"], folder)
                    _, linux_version, _ = run(LINUX, name, ["--version"], folder)
                    self.assertEqual(windows_version.replace(b"\r\n", b"\n"), linux_version)
            self.assertEqual(list(folder.iterdir()), [], "a program made a file")
        finally:
            shutil.rmtree(folder)


class Xyprep(Case):
    name = "xyprep"

    def test_help_and_a_usage_mistake(self):
        _, stdout, _, _ = self.both(["--help"], status=0)
        self.assertGreater(stdout.count(b"\r\n"), 3)
        self.both([], status=2)

    def test_samples_named_as_devices_get_files_of_their_own(self):
        # Windows opens any name whose part before the first dot is a device (NUL, AUX, COM1, ...)
        # as that device: such samples must still land in files, the same as on Linux.
        table = "sample,x,y\nNUL.a,1,2\naux.txt,3,4\nCOM1.x,5,6\nlpt9.dat,7,8\n"
        stems = ["NUL_a___________", "aux_txt_________", "COM1_x__________", "lpt9_dat________"]
        files = ["out/%s.txt" % stem for stem in stems] + ["out/grid_list.txt", "out/stems.csv", "out/made_by.txt"]
        _, _, _, folder = self.both(["table.csv", "out", "--sample", "sample", "--x", "x", "--y", "y"],
                                    lambda f: (f / "table.csv").write_text(table), status=0, output_files=files)
        self.assertEqual(sorted(p.name for p in (folder / "out").iterdir()),
                         sorted(pathlib.Path(f).name for f in files))
        self.assertEqual((folder / "out" / "NUL_a___________.txt").read_bytes(), b"1 2\r\n")

    def test_names_beyond_ascii_at_a_console_and_redirected(self):
        # A console window shows the table's names as their characters, the report's lines whole;
        # redirected, the report is the UTF-8 bytes of the Linux build (with CR LF).
        named = "sample,x,y\nBlau männlich,1,2\nGrün,3,4\n"
        header = "Probe,Länge,y\n1,2,3\n"
        cases = [
            (named, ["--sample", "sample"], 0, 'Blau m\u00e4nnlich"', "stdout"),
            (header, ["--sample", "Geschlecht"], 2, '"L\u00e4nge"', "stderr"),
        ]
        for table, choice, status, name, stream in cases:
            with self.subTest(name=name):
                args = ["table.csv", "out"] + choice + ["--x", "x", "--y", "y"]
                fill = lambda f: (f / "table.csv").write_text(table, encoding="utf-8")
                _, stdout, stderr, _ = self.both(args, fill, status=status)
                redirected = stdout if stream == "stdout" else stderr
                self.assertIn(name.encode("utf-8"), redirected)
                self.assertEqual((stdout if stream == "stderr" else stderr), b"")
                folder = pathlib.Path(tempfile.mkdtemp(dir=self.temp))
                fill(folder)
                shown_status, rows = run_at_console(self.name, args, folder)
                self.assertEqual(shown_status, "exit %d" % status)
                self.assertIn(name, "".join(rows))
                self.assertEqual(rows, rows_of_lines(redirected.replace(b"\r\n", b"\n")))


def awkward_samples(folder):
    """Samples of 1 to 5 pairs, ties, equal values, huge and tiny values, lines xybinner reads
    otherwise than one pair, a word, a missing file; UTF-8 names from a semicolon stem table."""
    samples = {"ONE": "1.5 2.25\n", "TWO": "0.1 3\n0.2 1\n", "TIES": "2 1\n2 1\n3 1.5\n3 2\n7 2\n",
               "EQUAL": "4.3 1\n4.3 2\n4.3 5\n4.3 9\n", "HUGE": "1e300 1.7e308\n-1e300 -1.7e308\n5e300 1e308\n",
               "TINY": "1e-300 5e-324\n3e-300 1e-323\n2e-300 2.5e-323\n7e-301 5e-324\n",
               "ODD": "1.5 2\n,7\n8\n9\n6 1 99\n1.25D1 3e0\n4", "WORD": "X Y\n1 2\n"}
    stems = [(name + "_" * 16)[:16] for name in list(samples) + ["MISSING"]]
    for stem, text in zip(stems, samples.values()):
        (folder / (stem + ".txt")).write_bytes(text.encode())
    (folder / "list.txt").write_bytes("".join(stem + ".txt\n" for stem in stems).encode())
    table = "\ufeffstem;sample;age;pairs;left_out\n" + "".join(
        "%s;Probe %d, Kern Ä;%d,5;1;0\n" % (stem, k, k) for k, stem in enumerate(stems))
    (folder / "stems.csv").write_bytes(table.encode())


class Xystats(Case):
    name = "xystats"

    def test_the_statistics_are_the_linux_builds(self):
        _, stdout, _, folder = self.both(["list.txt", "-o", "stats.csv"], awkward_samples, status=1,
                                         output_files=["stats.csv"])
        self.assertIn("line 1 ONE_____________ (Probe 0, Kern Ä): n = 1\r\n".encode(), stdout)
        rows = (folder / "stats.csv").read_bytes().split(b"\r\n")
        self.assertTrue(rows[1].startswith('"Probe 0, Kern Ä",ONE_____________,0.5,1,1.5,,,1.5,1.5,1.5,'.encode()), rows[1])

    def test_an_existing_file_and_mistakes(self):
        def with_output(folder):
            awkward_samples(folder)
            (folder / "stats.csv").write_bytes(b"mine\r\n")
        _, _, _, folder = self.both(["list.txt", "-o", "stats.csv"], with_output, status=2)
        self.assertEqual((folder / "stats.csv").read_bytes(), b"mine\r\n")
        self.both(["list.txt"], awkward_samples, status=2)
        self.both(["nolist.txt", "-o", "stats.csv"], status=2)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit("usage: test_programs.py WINDOWS_BUILD LINUX_BUILD")
    WINDOWS, LINUX = (pathlib.Path(a).resolve() for a in sys.argv[1:])
    unittest.main(argv=sys.argv[:1], verbosity=2)
