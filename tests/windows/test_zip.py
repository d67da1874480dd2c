#!/usr/bin/python3
"""Unpacks the Windows zip and checks it against its README.txt, then runs the example from it.

Usage: test_zip.py ZIP WINDOWS_BUILD [TWIN_ZIP]

The zip must hold exactly what README.txt lists under "In this folder" (a listed program that
this tree does not build yet may be missing, with a note), with the repository's example data,
Windows line ends in every text file, and the guide as one page with its pictures inside. Then,
from the unpacked zip alone and under Wine ($WINELOADER in $WINEPREFIX), walks the README's way,
each through xybinner and a converter at a console, and stackview, to a view that headless
Chromium opens offline and that must draw every record with F above 0 of the point files: the
two examples ("Trying the example"), and a table of measurements as a Windows
spreadsheet exports it, through xyprep first, with the commands of "From a table to the view"
as README.txt writes them. The table's grid files and points are checked against a recount of
the table made here. The zip is named by the project's version (WINDOWS_BUILD's), which
README.txt and the guide name; it carries the kit's licence and plotly.js's, of the version
that stackview embeds; README.txt's first section says what to do when Windows warns about the
download. TWIN_ZIP, the zip made again from the same commit in another folder, must be the
same file byte for byte.
"""

import csv
import hashlib
import html
import io
import os
import pathlib
import random
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest
import zipfile

HERE = pathlib.Path(__file__).resolve().parent
ROOT = HERE.parents[1]
WINELOADER = os.environ.get("WINELOADER", "/usr/lib/wine/wine64")
ZIP = WINDOWS_BUILD = TWIN_ZIP = None      # from the command line
sys.path.insert(0, str(ROOT / "tests" / "model"))
from rules import class_of, read_real, stem as stem_of  # noqa: E402  (the one model of the programs' rules)

NX, NY, DX, DY = 14, 27, 1, 2   # cubestacker4's grid, as README.txt's settings give it


def readme_list(readme):
    result = subprocess.run(["bash", str(HERE / "zip-list"), str(readme)], capture_output=True, text=True,
                            check=True)
    return result.stdout.split()


def built_here(exe):
    """Whether the Windows build of this tree makes the program (a build output NAME.exe)."""
    targets = subprocess.run(["ninja", "-C", str(WINDOWS_BUILD), "-t", "targets", "all"], capture_output=True,
                             text=True, check=True).stdout
    return re.search(r"^\S*/%s: " % re.escape(exe), targets, re.M) is not None


def cache_value(name):
    """A value of the Windows build's CMake cache."""
    cache = (WINDOWS_BUILD / "CMakeCache.txt").read_text()
    return re.search(r"^%s:[A-Z]+=(.*)$" % re.escape(name), cache, re.M).group(1)


def readme_section(readme, heading):
    """The lines of README.txt's section under the heading (and its underline), up to the next."""
    lines = readme.read_text().replace("\r\n", "\n").split("\n")
    start = lines.index(heading) + 2
    end = next((k for k in range(start, len(lines) - 1)
                if lines[k] and re.fullmatch(r"-+", lines[k + 1])), len(lines))
    return lines[start:end]


def walk_commands(readme):
    """The commands that "From a table to the view" shows on lines of their own: (program or
    "cd", its words), in order; a remark in parentheses after a command is not part of it."""
    commands = []
    for line in readme_section(readme, "From a table to the view, step by step"):
        found = re.fullmatch(r" {7}(C:\\microfossil\\(\S+\.exe)|cd)((?: +[^ (]\S*)*)(?: +\(.*\))?", line)
        if found:
            commands.append((found.group(2) or "cd", found.group(3).split()))
    return commands


def make_table(rng):
    """A table of measurements as a spreadsheet on Windows exports it as CSV: a byte-order mark,
    ";" between the cells, decimal commas, CR LF, a header; rows in the order they were
    measured, a few cells "NA" or empty, a value on a class bound and one that a calculation
    left with ten decimals, which single precision rounds up to the next class."""
    samples = [("CORE01 0120 cm", 120, "0,037"), ("CORE01 0480 cm", 480, "0,152"),
               ("CORE01 0930 cm", 930, "0,275"), ("CORE01 1570 cm", 1570, "0,491")]
    rows = ["Specimen;Sample;Depth (cm);Length;Width;Age"]
    for n in range(64):
        name, depth, age = samples[n // 16]
        x, y = "%.2f" % rng.uniform(1.6, 13.9), "%.1f" % rng.uniform(3.1, 53.8)
        x, y = {5: ("NA", y), 21: (x, ""), 30: ("7.00", "10.0"), 40: ("3.9999999999", y),
                50: (x, "NA")}.get(n, (x, y))
        rows.append(";".join([str(n + 1), name, str(depth), x.replace(".", ","), y.replace(".", ","), age]))
    return b"\xef\xbb\xbf" + "".join(r + "\r\n" for r in rows).encode()


def recount(table):
    """The table read here: per sample in the order of first appearance, its age as typed, the
    "X Y" lines of its pairs as measured, its rows left out, and its counts[Y class][X class]."""
    reader = csv.reader(io.StringIO(table.decode("utf-8-sig"), newline=""), delimiter=";")
    header = next(reader)
    sample, xcol, ycol, agecol = (header.index(h) for h in ("Sample", "Length", "Width", "Age"))
    result = {}
    for row in reader:
        s = result.setdefault(row[sample], {"age": row[agecol].replace(",", "."), "pairs": [], "left_out": 0,
                                            "counts": [[0] * NX for _ in range(NY)]})
        x, y = row[xcol].replace(",", "."), row[ycol].replace(",", ".")
        try:
            xv, yv = read_real(x), read_real(y)
        except ValueError:
            s["left_out"] += 1      # "NA" or empty
            continue
        s["pairs"].append("%s %s" % (x, y))
        i, j = class_of(xv, DX, NX), class_of(yv, DY, NY)
        if i is not None and j is not None:
            s["counts"][j][i] += 1
    return result


class Zip(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        cls.temp = pathlib.Path(tempfile.mkdtemp(prefix="zip-"))
        with zipfile.ZipFile(ZIP) as archive:
            cls.names = archive.namelist()
            archive.extractall(cls.temp / "unpacked")
        cls.top = cls.temp / "unpacked"

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.temp)

    def test_the_zip_holds_what_readme_lists(self):
        listed = readme_list(self.top / "README.txt")
        self.assertIn("README.txt", listed)
        held = sorted({name.split("/")[0] + ("\\" if "/" in name else "") for name in self.names})
        wanted = []
        for entry in listed:
            if entry.endswith(".exe") and not built_here(entry):
                print("NOTE: %s is listed in README.txt, but this tree has no program %s yet; "
                      "not looked for in the zip" % (entry, entry[:-4]), file=sys.stderr)
                continue
            wanted.append(entry)
        self.assertEqual(held, sorted(wanted))

    def test_the_version_names_the_zip_its_readme_and_its_guide(self):
        version = cache_value("CMAKE_PROJECT_VERSION")
        self.assertRegex(version, r"^\d+\.\d+\.\d+$")
        self.assertEqual(ZIP.name, "microfossil-grids-%s-windows-x86_64.zip" % version)
        readme = (self.top / "README.txt").read_text()
        self.assertNotIn("@VERSION@", readme)
        self.assertIn("\nVersion %s. " % version, readme)
        guide = (self.top / "guide.html").read_text(encoding="utf-8")
        self.assertIn("<h1>User guide</h1>\n<p>Microfossil grids, version %s</p>" % version, guide)

    def test_the_licences(self):
        licence = (self.top / "LICENSE.txt").read_bytes().replace(b"\r\n", b"\n")
        self.assertEqual(licence, (ROOT / "LICENSE").read_bytes())
        # plotly.js's notice names the version of the plotly.js that stackview carries.
        with open(cache_value("PLOTLY_JS"), "rb") as library:
            embedded = re.search(rb"plotly\.js v(\d+\.\d+\.\d+)", library.read(400)).group(1).decode()
        notice = (self.top / "LICENSE-plotly.js.txt").read_text().splitlines()
        self.assertEqual(notice[0], "plotly.js " + embedded)
        self.assertIn(embedded.encode(), (self.top / "stackview.exe").read_bytes())
        self.assertIn("Permission is hereby granted, free of charge", " ".join(notice))

    def test_the_first_section_is_what_to_do_when_windows_warns(self):
        text = (self.top / "README.txt").read_text().replace("\r\n", "\n")
        headings = re.findall(r"^(\S[^\n]*)\n-+$", text, re.M)
        self.assertEqual(headings[0], "When Windows warns about the downloaded zip")
        section = " ".join(readme_section(self.top / "README.txt", headings[0]))
        for step in ("Properties", '"Unblock"', '"More info"', '"Run anyway"'):
            self.assertIn(step, section)
        self.assertLess(len(section.split()), 120)    # short: read before anything else

    def test_the_zip_made_again_in_another_folder_is_the_same_file(self):
        if TWIN_ZIP is None:
            self.skipTest("NOTE: no second zip given; the zip's reproducibility was not checked")
        self.assertNotEqual(TWIN_ZIP.resolve().parent, ZIP.resolve().parent)
        self.assertEqual(TWIN_ZIP.read_bytes(), ZIP.read_bytes())

    def test_every_program_carries_the_commits_time_not_the_builds(self):
        # A PE header holds a time stamp; one taken from the clock makes every build a new file.
        # The zip's entries carry the time of the commit it was made from (to two seconds).
        with zipfile.ZipFile(ZIP) as archive:
            entry_times = {info.filename: info.date_time for info in archive.infolist()}
        for exe in sorted(self.top.glob("*.exe")):
            data = exe.read_bytes()
            header = int.from_bytes(data[0x3C:0x40], "little")
            self.assertEqual(data[header:header + 4], b"PE\0\0", exe.name)
            stamp = time.gmtime(int.from_bytes(data[header + 8:header + 12], "little"))
            self.assertEqual(stamp[:5] + (stamp[5] // 2 * 2,), entry_times[exe.name], exe.name)

    def test_the_examples_are_the_repositorys(self):
        for species in ("leptoporus", "menardii"):
            ours = sorted(p.name for p in (ROOT / "examples" / species).iterdir())
            theirs = sorted(p.name for p in (self.top / "examples" / species).iterdir())
            self.assertEqual(theirs, ours)
            for name in ours:
                data = (self.top / "examples" / species / name).read_bytes()
                self.assertEqual(data.replace(b"\r\n", b"\n"), (ROOT / "examples" / species / name).read_bytes())

    def test_text_files_have_windows_line_ends(self):
        for path in self.top.rglob("*"):
            if path.suffix in (".txt", ".html"):
                data = path.read_bytes()
                with self.subTest(path.name):
                    self.assertGreater(data.count(b"\r\n"), 0)
                    self.assertEqual(data.count(b"\n"), data.count(b"\r\n"))

    def test_the_guide_is_one_page_with_its_pictures(self):
        guide = (self.top / "guide.html").read_text(encoding="utf-8")
        self.assertIn("<h1>User guide</h1>", guide)
        sources = re.findall(r'<img [^>]*src="([^"]*)"', guide)
        pictures = re.findall(r"!\[[^]]*\]\(([^)]+)\)", (ROOT / "docs" / "WINDOWS-GUIDE.md").read_text())
        self.assertGreater(len(pictures), 0)
        self.assertEqual(len(sources), len(pictures))
        self.assertTrue(all(s.startswith("data:image/") for s in sources), sources)
        self.assertIsNone(re.search(r'<(script|link|iframe)[^>]*(src|href)=', guide))

    def test_the_guide_is_written_for_windows(self):
        """The zip's guide: no path, command or tool of Linux or of the source tree, and every
        program that it names is one that the zip lists (those of the source tree that the zip
        leaves out, the scripts among them, included)."""
        guide = html.unescape(re.sub(r"<[^>]+>", "", re.sub(r'src="data:[^"]*"', "", (self.top / "guide.html")
                                                              .read_text(encoding="utf-8"))))
        linux_only = [r"~/", r"\bprintf\b", r"scripts/", r"\w\.sh\b", r"\bbuild/", r"\bsha256sum\b", r"\bapt-get\b",
                      r"\bLC_ALL\b", r"\bxargs\b", r"/usr/", r"(^|\s)\./", r"(^|\s)(ls|rm|cp|mv) ", r"\bulimit\b",
                      r"\bsudo\b", r"^\$ ", r"\bSIGABRT\b", r"\bhang-up\b", r"Ctrl-\\", r"\bCtrl-D\b", r"\bDebian\b"]
        for pattern in linux_only:
            found = re.search(pattern, guide, re.M)
            self.assertIsNone(found, "guide.html names the Linux-only %r" % (found and found.group(0)))
        listed = {entry for entry in readme_list(self.top / "README.txt") if entry.endswith(".exe")}
        self.assertIn("xybinner.exe", listed)
        named = set(re.findall(r"\b([A-Za-z][\w-]*\.exe)\b", guide))
        self.assertLessEqual(named, listed, "guide.html names programs that the zip does not hold")
        self.assertEqual(named, listed, "the zip's programs and those that guide.html names")
        # The tree's other programs, by the names that its build, tools/ and scripts/ give them
        # (scripts of one plain word, such as "test", are caught by "scripts/" above).
        targets = subprocess.run(["ninja", "-C", str(WINDOWS_BUILD), "-t", "targets", "all"], capture_output=True,
                                 text=True, check=True).stdout
        tree = set(re.findall(r"^\S*?([\w-]+)\.exe: ", targets, re.M)) | {p.stem for p in (ROOT / "tools").glob("*.cpp")}
        tree |= {p.name.split(".")[0] for p in (ROOT / "scripts").iterdir() if "-" in p.name}
        self.assertLessEqual({"ptyrun", "plot-points", "run-example", "xybinner"}, tree)
        shipped = {name[:-4] for name in listed}
        words = set(re.findall(r"[\w-]+", guide))
        self.assertEqual(sorted((tree - shipped) & words), [], "guide.html names programs of the tree outside the zip")

    def programs(self):
        return {name: self.top / name for name in os.listdir(self.top) if name.endswith(".exe")}

    def wine(self, exe, args, folder):
        """Runs the .exe without a console, as from a console window whose input is not read."""
        return subprocess.run([WINELOADER, str(exe)] + list(args), cwd=folder, capture_output=True,
                              stdin=subprocess.DEVNULL, timeout=120)

    def at_console(self, exe, answers, folder):
        """Runs the .exe at a console on which the answers are typed, each followed by Enter."""
        name = folder.name + "-" + exe.name
        console = self.temp / (name + ".answers")
        console.write_text("\n".join(answers) + "\n")
        status = self.temp / (name + ".status")
        subprocess.run([sys.executable, str(HERE / "wine-console"), "--console", str(console),
                        "--stdout", str(self.temp / (name + ".out")),
                        "--stderr", str(self.temp / (name + ".err")), "--status", str(status),
                        "--timeout", "120", "--", str(exe)],
                       cwd=folder, stdin=subprocess.DEVNULL, timeout=180, check=False)
        self.assertEqual(status.read_text().strip(), "exit 0",
                         exe.name + ": " + (self.temp / (name + ".err")).read_text(errors="replace"))

    def drawn_in_browser(self, view):
        """Opens the view in headless Chromium offline: the points drawn of each trace, in order."""
        if shutil.which("chromium") is None:
            self.skipTest("NOTE: no chromium here; the view from the zip was not opened")
        sys.path.insert(0, str(ROOT / "tests" / "viewer"))
        import browser
        page = browser.Page(view)
        errors = re.search(r'<pre id="errors"[^>]*>(.*?)</pre>', page.dom, re.S).group(1)
        self.assertEqual(errors, "")
        self.assertEqual({u for u in page.requested if not u.startswith(("file:", "data:"))}, set())
        drawn = html.unescape(re.search(r'<pre id="drawn"[^>]*>(.*?)</pre>', page.dom, re.S).group(1))
        return [line.split("\t") for line in drawn.splitlines() if line and not line.startswith("grid maps")]

    def test_the_example_from_the_zip_alone_under_wine(self):
        work = self.temp / "leptoporus"
        shutil.copytree(self.top / "examples" / "leptoporus", work)
        exe = self.programs()

        scan = self.wine(exe["xyscan.exe"], ["leptoporus.txt", "14", "54", "1", "2"], work)
        self.assertEqual(scan.returncode, 0, scan.stdout + scan.stderr)

        # The answers of README.txt's "Trying the example", typed at a console.
        for program, answers in (("xybinner.exe", ["14,54", "1,2", "leptoporus.txt", "1", "go"]),
                                 ("cubestacker4.exe", ["lepto_ages.txt", "1", "1", "0.491", "go"])):
            self.at_console(exe[program], answers, work)

        point_files = sorted(work.glob("*_XYZFsn.txt"))
        samples = (work / "lepto_ages.txt").read_text().splitlines()
        self.assertEqual(len(point_files), len(samples))
        view = self.wine(exe["stackview.exe"], ["--max-age", "0.491", "-o", "leptoporus-stack.html", "*_XYZFsn.txt"],
                         work)
        self.assertEqual(view.returncode, 0, view.stderr)

        counts = [int(n) for _, n in self.drawn_in_browser(work / "leptoporus-stack.html")]
        expected = [sum(1 for line in path.read_text().splitlines() if float(line.split(",")[3]) > 0)
                    for path in point_files]
        self.assertEqual(counts, expected)
        self.assertGreater(sum(expected), 500)

    def test_the_menardii_example_from_the_zip_alone_under_wine(self):
        """README.txt's last lines of "Trying the example": cubestacker3, all samples in one file."""
        work = self.temp / "menardii"
        shutil.copytree(self.top / "examples" / "menardii", work)
        exe = self.programs()
        for program, answers in (("xybinner.exe", ["700,1600", "50,100", "menardii.txt", "1", "go"]),
                                 ("cubestacker3.exe", ["menardii_ages.txt", "2", "2", "4.611", "go"])):
            self.at_console(exe[program], answers, work)
        view = self.wine(exe["stackview.exe"], ["-o", "menardii-stack.html", "ALL_XYZFn.txt"], work)
        self.assertEqual(view.returncode, 0, view.stderr)

        # One sample a run of 14 by 16 records, in the order of the converter's list.
        records = (work / "ALL_XYZFn.txt").read_text().splitlines()
        samples = (work / "menardii_ages.txt").read_text().splitlines()
        self.assertEqual(len(records), len(samples) * 14 * 16)
        expected = [sum(1 for line in records[k:k + 14 * 16] if float(line.split(",")[3]) > 0)
                    for k in range(0, len(records), 14 * 16)]
        counts = [int(n) for _, n in self.drawn_in_browser(work / "menardii-stack.html")]
        self.assertEqual(counts, expected)
        self.assertGreater(sum(expected), 500)

    def test_a_table_to_the_view_from_the_zip_alone_under_wine(self):
        """README.txt's "From a table to the view": its commands as it writes them, the answers
        its steps and its settings for cubestacker4 give, on a spreadsheet's CSV export."""
        readme = self.top / "README.txt"
        text = readme.read_text()
        commands = walk_commands(readme)
        programs = [program for program, _ in commands if program != "cd"]
        self.assertEqual(programs, ["xyprep.exe", "xyscan.exe", "xybinner.exe", "xyscan.exe", "cubestacker4.exe",
                                    "stackview.exe"], commands)
        self.assertIn("cubestacker4: Xmax,Ymax %d,%d and DX,DY %d,%d" % (NX * DX, NY * DY, DX, DY), text)
        exe = self.programs()
        help_text = self.wine(exe["xyprep.exe"], ["--help"], self.temp)
        self.assertEqual(help_text.returncode, 0, help_text.stderr)

        table = make_table(random.Random(1143))
        expected = recount(table)
        ages = [s["age"] for s in expected.values()]
        largest_age = max(ages, key=float)
        work = self.temp / "core01"
        work.mkdir()
        folder, lists = work, {}
        for program, args in commands:
            if program == "cd":
                folder = folder if args[0] == "/d" else folder / args[0]
                self.assertTrue(folder.is_dir(), args)
            elif program == "xyprep.exe":
                (folder / args[0]).write_bytes(table)
                prep = self.wine(exe[program], args, folder)
                self.assertEqual(prep.returncode, 0, prep.stdout + prep.stderr)
                made = folder / args[1]
                # The files that README.txt and xyprep --help promise, and no others.
                promised = {"grid_list.txt", "age_list.txt", "stems.csv", "made_by.txt"}
                for name in promised:
                    self.assertIn(name, text)
                    self.assertIn(name.encode(), help_text.stdout)
                self.assertEqual(sorted(p.name for p in made.iterdir()),
                                 sorted(promised | {stem_of(name) + ".txt" for name in expected}))
                self.check_prepared(made, expected)
                # README.txt's examples of a stem and of the converter's list are these samples'.
                first = next(iter(expected))
                example = "%s becomes %s" % (first, stem_of(first))
                self.assertTrue(example in " ".join(text.split()), "README.txt does not say: " + example)
                shown = re.findall(r"^ {7}( *\d+\.\d* \S+_grd\.txt)$", text.replace("\r\n", "\n"), re.M)
                self.assertGreater(len(shown), 1)
                self.assertLessEqual(set(shown), set((made / "age_list.txt").read_text().splitlines()))
            elif program == "xyscan.exe":
                scan = self.wine(exe[program], args, folder)
                self.assertEqual(scan.returncode, 0, scan.stdout + scan.stderr)
                lists[args[0] == "--ages"] = args[1] if args[0] == "--ages" else args[0]
            elif program == "xybinner.exe":
                self.assertEqual(args, [])
                self.at_console(exe[program], ["%d,%d" % (NX * DX, NY * DY), "%d,%d" % (DX, DY), lists[False], "1",
                                               "go"], folder)
                self.check_grids(folder, expected)
            elif program == "cubestacker4.exe":
                self.assertEqual(args, [])
                self.at_console(exe[program], [lists[True], "1", "1", largest_age, "go"], folder)
            elif program == "stackview.exe":
                self.assertEqual(args[:2], ["--max-age", largest_age])
                view = self.wine(exe[program], args, folder)
                self.assertEqual(view.returncode, 0, view.stdout + view.stderr)
                drawn = self.drawn_in_browser(folder / args[args.index("-o") + 1])
        self.assertEqual(lists, {False: "grid_list.txt", True: "age_list.txt"})

        # Every record with F above 0 is drawn: one for each cell of the recount that holds a pair.
        point_files = sorted(folder.glob("*_XYZFsn.txt"))
        self.assertEqual([p.name for p in point_files], sorted(stem_of(n) + "_XYZFsn.txt" for n in expected))
        in_files = [sum(1 for line in path.read_text().splitlines() if float(line.split(",")[3]) > 0)
                    for path in point_files]
        cells = {stem_of(name) + "_XYZFsn.txt": sum(1 for row in s["counts"] for c in row if c > 0)
                 for name, s in expected.items()}
        self.assertEqual(in_files, [cells[p.name] for p in point_files])
        self.assertEqual([int(n) for _, n in drawn], in_files)
        self.assertGreater(sum(in_files), 40)

    def test_the_one_command_from_the_zip_alone_under_wine(self):
        """README.txt's xyrun section: its commands as it writes them, on a spreadsheet's CSV
        export, with nobody at a console; then the run made again from its record."""
        exe = self.programs()
        if "xyrun.exe" not in exe:
            self.skipTest("NOTE: this tree builds no xyrun yet; README.txt's one command was not run")
        commands = []
        for line in readme_section(self.top / "README.txt", "From a spreadsheet export to the view, in one command"):
            found = re.fullmatch(r" {4}(C:\\microfossil\\xyrun\.exe|cd|start) +(.*)", line)
            if found:
                commands.append((found.group(1).split("\\")[-1], found.group(2).split()))
        self.assertEqual([c for c, _ in commands], ["cd", "xyrun.exe", "start", "xyrun.exe"], commands)
        table = make_table(random.Random(2207))
        expected = recount(table)
        work = self.temp / "one-command"
        work.mkdir()
        (_, run), (_, view), (_, again) = commands[1:]
        (work / run[0]).write_bytes(table)
        result = self.wine(exe["xyrun.exe"], run, work)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        folder = work / run[1]
        self.assertEqual(view, [run[1] + "\\view.html"])
        drawn = self.drawn_in_browser(folder / "view.html")
        cells = [sum(1 for row in s["counts"] for c in row if c > 0) for s in expected.values()]
        self.assertEqual(sorted(int(n) for _, n in drawn), sorted(cells))
        record = (folder / "run_record.txt").read_text()
        self.assertIn(run[0], record)
        self.assertIn(hashlib.sha256(table).hexdigest(), record.lower())

        self.assertEqual(again[:2], ["--again", run[1] + "\\run_record.txt"])
        result = self.wine(exe["xyrun.exe"], again, work)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        points = sorted(p.name for p in folder.glob("*_XYZF*.txt"))
        self.assertEqual(len(points), len(expected))
        for name in points:
            self.assertEqual((work / again[2] / name).read_bytes(), (folder / name).read_bytes(), name)

    def check_prepared(self, made, expected):
        """The sample files, the two lists and stems.csv, against the table read here."""
        stems = [stem_of(name) for name in expected]
        self.assertEqual((made / "grid_list.txt").read_text().splitlines(), [s + ".txt" for s in stems])
        for stem, s in zip(stems, expected.values()):
            self.assertEqual((made / (stem + ".txt")).read_text().splitlines(), s["pairs"], stem)
        # The converter's list: the age in columns 1-6 with its point, a blank, the grid file.
        records = (made / "age_list.txt").read_text().splitlines()
        self.assertEqual([r[6:] for r in records], [" %s_grd.txt" % stem for stem in stems])
        self.assertEqual([float(r[:6]) for r in records], [float(s["age"]) for s in expected.values()])
        self.assertTrue(all("." in r[:6] for r in records), records)
        # A semicolon table's stems.csv: semicolons, decimal commas, a UTF-8 byte-order mark.
        with open(made / "stems.csv", newline="", encoding="utf-8-sig") as f:
            rows = list(csv.reader(f, delimiter=";"))
        self.assertEqual(rows, [["stem", "sample", "age", "pairs", "left_out"]] +
                         [[stem, name, s["age"].replace(".", ","), str(len(s["pairs"])), str(s["left_out"])]
                          for stem, (name, s) in zip(stems, expected.items())])
        # The table has what the recount has to tell apart.
        self.assertGreater(sum(s["left_out"] for s in expected.values()), 2)

    def check_grids(self, folder, expected):
        """Each grid file for the converters: NY records of NX counts, as the recount counts."""
        for name, s in expected.items():
            grid = (folder / (stem_of(name) + "_grd.txt")).read_text()
            counts = [int(c) for c in grid.replace(",", " ").split()]
            want = [c for row in s["counts"] for c in row]
            self.assertEqual(counts, want, name)
            self.assertEqual(sum(want), len(s["pairs"]), name)


if __name__ == "__main__":
    if len(sys.argv) not in (3, 4):
        sys.exit("usage: test_zip.py ZIP WINDOWS_BUILD [TWIN_ZIP]")
    ZIP, WINDOWS_BUILD = (pathlib.Path(a).resolve() for a in sys.argv[1:3])
    TWIN_ZIP = pathlib.Path(sys.argv[3]).resolve() if len(sys.argv) == 4 else None
    unittest.main(argv=sys.argv[:1], verbosity=2)
