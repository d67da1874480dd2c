#!/usr/bin/python3
"""Unpacks the Windows zip and checks it against its README.txt, then runs the example from it.

Usage: test_zip.py ZIP WINDOWS_BUILD

The zip must hold exactly what README.txt lists under "In this folder" (a listed program that
this tree does not build yet may be missing, with a note), with the repository's example data,
Windows line ends in every text file, and the guide as one page with its pictures inside. Then,
from the unpacked zip alone and under Wine ($WINELOADER in $WINEPREFIX), the leptoporus example
goes the README's way: xyscan, xybinner and cubestacker4 at a console, stackview; the view
opens in headless Chromium offline and draws every record with F above 0 of the point files.
"""

import html
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile
import unittest
import zipfile

HERE = pathlib.Path(__file__).resolve().parent
ROOT = HERE.parents[1]
WINELOADER = os.environ.get("WINELOADER", "/usr/lib/wine/wine64")
ZIP = WINDOWS_BUILD = None      # from the command line


def readme_list(readme):
    result = subprocess.run(["bash", str(HERE / "zip-list"), str(readme)], capture_output=True, text=True,
                            check=True)
    return result.stdout.split()


def built_here(exe):
    """Whether the Windows build of this tree makes the program (a build output NAME.exe)."""
    targets = subprocess.run(["ninja", "-C", str(WINDOWS_BUILD), "-t", "targets", "all"], capture_output=True,
                             text=True, check=True).stdout
    return re.search(r"^\S*/%s: " % re.escape(exe), targets, re.M) is not None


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
        pictures = re.findall(r"!\[[^]]*\]\(([^)]+)\)", (ROOT / "docs" / "USAGE.md").read_text())
        self.assertEqual(len(sources), len(pictures))
        self.assertTrue(all(s.startswith("data:image/") for s in sources), sources)
        self.assertIsNone(re.search(r'<(script|link|iframe)[^>]*(src|href)=', guide))

    def test_the_example_from_the_zip_alone_under_wine(self):
        work = self.temp / "leptoporus"
        shutil.copytree(self.top / "examples" / "leptoporus", work)
        exe = {name: self.top / name for name in os.listdir(self.top) if name.endswith(".exe")}

        scan = subprocess.run([WINELOADER, str(exe["xyscan.exe"]), "leptoporus.txt", "14", "54", "1", "2"],
                              cwd=work, capture_output=True, stdin=subprocess.DEVNULL, timeout=120)
        self.assertEqual(scan.returncode, 0, scan.stdout + scan.stderr)

        # The answers of README.txt's "Trying the example", typed at a console.
        for program, answers in (("xybinner.exe", ["14,54", "1,2", "leptoporus.txt", "1", "go"]),
                                 ("cubestacker4.exe", ["lepto_ages.txt", "1", "1", "0.491", "go"])):
            console = self.temp / (program + ".answers")
            console.write_text("\n".join(answers) + "\n")
            status = self.temp / (program + ".status")
            subprocess.run([sys.executable, str(HERE / "wine-console"), "--console", str(console),
                            "--stdout", str(self.temp / (program + ".out")),
                            "--stderr", str(self.temp / (program + ".err")), "--status", str(status),
                            "--timeout", "120", "--", str(exe[program])],
                           cwd=work, stdin=subprocess.DEVNULL, timeout=180, check=False)
            self.assertEqual(status.read_text().strip(), "exit 0", program)

        point_files = sorted(work.glob("*_XYZFsn.txt"))
        samples = (work / "lepto_ages.txt").read_text().splitlines()
        self.assertEqual(len(point_files), len(samples))
        view = subprocess.run([WINELOADER, str(exe["stackview.exe"]), "--max-age", "0.491", "-o",
                               "leptoporus-stack.html", "*_XYZFsn.txt"],
                              cwd=work, capture_output=True, stdin=subprocess.DEVNULL, timeout=120)
        self.assertEqual(view.returncode, 0, view.stderr)

        if shutil.which("chromium") is None:
            self.skipTest("NOTE: no chromium here; the view from the zip was not opened")
        sys.path.insert(0, str(ROOT / "tests" / "viewer"))
        import browser
        page = browser.Page(work / "leptoporus-stack.html")
        errors = re.search(r'<pre id="errors"[^>]*>(.*?)</pre>', page.dom, re.S).group(1)
        self.assertEqual(errors, "")
        self.assertEqual({u for u in page.requested if not u.startswith(("file:", "data:"))}, set())
        drawn = html.unescape(re.search(r'<pre id="drawn"[^>]*>(.*?)</pre>', page.dom, re.S).group(1))
        counts = [int(line.split("\t")[1]) for line in drawn.splitlines() if line and not line.startswith("grid maps")]
        expected = [sum(1 for line in path.read_text().splitlines() if float(line.split(",")[3]) > 0)
                    for path in point_files]
        self.assertEqual(counts, expected)
        self.assertGreater(sum(expected), 500)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit("usage: test_zip.py ZIP WINDOWS_BUILD")
    ZIP, WINDOWS_BUILD = (pathlib.Path(a).resolve() for a in sys.argv[1:])
    unittest.main(argv=sys.argv[:1], verbosity=2)
