#!/usr/bin/python3
"""The "made from" note of stackview's page, read in headless Chromium, against sha256sum.

Usage: test_made_from.py BUILD_DIR

Point files with names that look like markup, one in a folder, one of several hundred
kilobytes (many blocks of the reader) whose last line has no line end: the page's note must
name the kit's version and every file by its name as given, as text, each with the digest
that sha256sum gives for the file. The CSV of the same files holds no digest and is the same
as before the note existed: the rows of the records only. The screenshot of the page's end
must show the note (dark text below the charts).
Needs Debian's chromium and python3-pil.
"""

import html.parser
import io
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

from PIL import Image

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import browser  # noqa: E402

ROOT = pathlib.Path(__file__).resolve().parents[2]
BUILD = None          # set from the command line


def project_version():
    """The kit's version as the project's CMakeLists.txt states it."""
    text = (ROOT / "CMakeLists.txt").read_text()
    return re.search(r"project\(\s*\S+\s+VERSION\s+([0-9.]+)", text).group(1)


def sha256sum(path):
    out = subprocess.run(["sha256sum", "-b", "--", str(path)], capture_output=True, text=True, check=True).stdout
    return out.split()[0]


class Footer(html.parser.HTMLParser):
    """The text of #made-from, and the texts of its code elements in order."""

    def __init__(self):
        super().__init__()
        self.depth = 0          # inside #made-from: elements open
        self.text, self.codes, self.code = "", [], None

    def handle_starttag(self, tag, attrs):
        if self.depth == 0 and dict(attrs).get("id") == "made-from":
            self.depth = 1
        elif self.depth:
            self.depth += 1
            if tag == "code":
                self.code = ""

    def handle_endtag(self, tag):
        if not self.depth:
            return
        self.depth -= 1
        if tag == "code" and self.code is not None:
            self.codes.append(self.code)
            self.code = None

    def handle_data(self, data):
        if self.depth:
            self.text += data
            if self.code is not None:
                self.code += data


def record(x, y, z, f):
    return "%6.1f,%6.1f,%7.3f,%6.2f" % (x, y, z, f)


class MadeFrom(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        cls.temp = pathlib.Path(tempfile.mkdtemp(prefix="made-from-"))
        (cls.temp / "sub").mkdir()
        small = "\n".join(record(0.5 + i, 1.0, -2.5, i) for i in range(4)) + "\n"
        # Some 10,000 records: the reader's blocks are 64 KiB.
        large = "\n".join(record(0.5 + i % 14, 1.0 + 2 * (i // 14 % 27), -3.0 - i // 378, (i * 7) % 13)
                          for i in range(10206))
        cls.files = {"<b>x<br>y&amp;z_XYZF.txt": small, "sub/A & B_XYZF.txt": small.replace("-2.500", "-1.000"),
                     "big_XYZF.txt": large}
        for name, text in cls.files.items():
            (cls.temp / name).write_bytes(text.encode())
        cls.names = list(cls.files)
        result = subprocess.run([str(BUILD / "viewer" / "stackview"), "-o", "view.html", *cls.names],
                                cwd=cls.temp, capture_output=True, text=True, stdin=subprocess.DEVNULL)
        assert result.returncode == 0, result.stderr
        cls.page = browser.Page(cls.temp / "view.html")

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.temp)

    def footer(self):
        parser = Footer()
        parser.feed(self.page.dom)
        return parser

    def test_note_names_the_version_and_every_file_with_its_digest(self):
        footer = self.footer()
        self.assertIn("Made by stackview %s (" % project_version(), footer.text)
        self.assertIn("from 3 point files", footer.text)
        expected = []
        for name in self.names:
            expected += [name, sha256sum(self.temp / name)]
        self.assertEqual(footer.codes, expected)

    def test_names_are_text_not_markup(self):
        # The page's DOM holds no element that a name's markup would have made.
        self.assertNotRegex(self.page.dom, r"<b>x|<br>y")
        self.assertIn("&lt;b&gt;x&lt;br&gt;y&amp;amp;z_XYZF.txt", self.page.dom)

    def test_csv_holds_the_records_only(self):
        result = subprocess.run([str(BUILD / "viewer" / "stackview"), "--csv", "stack.csv", *self.names],
                                cwd=self.temp, capture_output=True, text=True, stdin=subprocess.DEVNULL)
        self.assertEqual(result.returncode, 0, result.stderr)
        lines = (self.temp / "stack.csv").read_text().splitlines()
        # Columns are added at the end only.
        self.assertTrue(lines[0].startswith("sample,name,file,line,variant,z_text,x,y,z,f,"), lines[0])
        records = sum(len(text.splitlines()) for text in self.files.values())
        self.assertEqual(len(lines), 1 + records)
        for name in self.names:
            self.assertNotIn(sha256sum(self.temp / name), (self.temp / "stack.csv").read_text())

    def test_screenshot_shows_the_note(self):
        # The page without its charts, once with the note and once without: the note must add
        # a band of dark text to the screenshot (it is shown, not hidden or cut to nothing).
        def dark_pixels(extra_script, name):
            page = self.temp / name
            page.write_text((self.temp / "view.html").read_text().replace(
                "</body>", "<script>['stack','grid'%s].forEach(function(id){document.getElementById(id).remove();});"
                           "</script></body>" % extra_script))
            image = Image.open(io.BytesIO(browser.Page(page).screenshot)).convert("L")
            if len(sys.argv) > 2 and extra_script == "":
                image.save(sys.argv[2])
            return sum(1 for value in image.getdata() if value < 128)
        with_note = dark_pixels("", "with-note.html")
        without_note = dark_pixels(",'made-from'", "without-note.html")
        self.assertGreater(with_note - without_note, 3000)

if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit("usage: test_made_from.py BUILD_DIR [SCREENSHOT.png]")
    BUILD = pathlib.Path(sys.argv[1]).resolve()
    unittest.main(argv=sys.argv[:1], verbosity=2)
