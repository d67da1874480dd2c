#!/usr/bin/python3
"""The embedding of plotly.js and the page script in stackview: checked, byte for byte, rebuilt.

Usage: test_embedding.py SOURCE_DIR BUILD_DIR PLOTLY_JS CMAKE CXX_COMPILER ASM_COMPILER

A text that would end the page's <script> element fails its check (a table of texts given to
viewer/check_script_text.cmake) and with it the build: the project is configured in a scratch
folder with a plotly.js of the test's own, whose bytes a page must then hold exactly; a changed
plotly.js is embedded anew at the next build, and one holding "</SCRIPT>" stops the build with a
message naming it. The page of this build's stackview holds the whole plotly.js that the build chose.
"""

import pathlib
import shutil
import subprocess
import sys
import tempfile
import unittest

SOURCE = BUILD = PLOTLY_JS = CMAKE = CXX = ASM = None     # set from the command line

# A point file of one record, and the two markers around each embedded text in the page.
POINT_RECORD = b"   0.5,   1.0, -2.500,  5.00\r\n"
BEFORE_LIBRARY = b"</script>\n<script>\n"
AFTER_LIBRARY = b"\n</script>\n</head>\n"
BEFORE_PAGE_SCRIPT = b"</script>\n<script>\n"
AFTER_PAGE_SCRIPT = b"</script>\n</body>\n</html>\n"


def check(text_path):
    return subprocess.run([CMAKE, "-DTEXT=%s" % text_path, "-P", str(SOURCE / "viewer" / "check_script_text.cmake")],
                          capture_output=True, text=True, stdin=subprocess.DEVNULL)


def library_in(page):
    """The bytes between the library's script tags: the second <script> element of the page."""
    start = page.index(b"<script>\n", page.index(b"</script>\n")) + len(b"<script>\n")
    end = page.index(AFTER_LIBRARY, start)
    return page[start:end]


class TheCheck(unittest.TestCase):
    """What a browser takes as the end of a script element fails the check, and nothing else."""

    def test_texts(self):
        cases = [
            # (what, the text, the marker the message names or None when the text passes)
            ("an end tag in capitals", b'var s = "</SCRIPT>";', b"</SCRIPT"),
            ("an end tag in mixed case, then a space", b"x</ScRiPt y", b"</ScRiPt"),
            ("an end tag without its >", b"a = '</script'", b"</script"),
            ("an end tag after a NUL byte", b"a\0b</script>", b"</script"),
            ("an end tag after UTF-8 letters", "\u00e9\u4e2d</Script>".encode(), b"</Script"),
            ("an end tag after a semicolon", b"a;b;</sCRIPT>;c", b"</sCRIPT"),
            ("a comment opener", b"s = '<!--';", b"<!--"),
            ("an end tag on the last of many lines", b"x\n" * 1000 + b"</script>", b"</script"),
            ("a start tag and split end tags", b'"<script>" + "</scr" + "ipt>"; "< /script>"; "<\\/script>"', None),
            ("an end tag cut by a control byte", b"</scr\x01ipt>", None),
            ("a comment opener cut by a line end", b"<!-\n-", None),
            ("every byte value", bytes(range(256)) * 4, None),
            ("an empty file", b"", None),
        ]
        with tempfile.TemporaryDirectory(prefix="check-script-") as temp:
            for what, text, marker in cases:
                with self.subTest(what):
                    path = pathlib.Path(temp) / "text.js"
                    path.write_bytes(text)
                    result = check(path)
                    if marker is None:
                        self.assertEqual(result.returncode, 0, result.stderr)
                    else:
                        self.assertNotEqual(result.returncode, 0)
                        message = " ".join(result.stderr.split())   # CMake wraps its messages
                        self.assertIn('%s holds "%s"' % (path, marker.decode()), message)

    def test_debian_plotly_passes(self):
        result = check(PLOTLY_JS)
        self.assertEqual(result.returncode, 0, result.stderr)


class TheBuild(unittest.TestCase):
    """The project configured with a plotly.js of the test's own, built as far as stackview."""

    @classmethod
    def setUpClass(cls):
        cls.temp = pathlib.Path(tempfile.mkdtemp(prefix="embedding-"))
        cls.library = cls.temp / "plotly.js"
        cls.points = cls.temp / "S_XYZFn.txt"
        cls.points.write_bytes(POINT_RECORD)
        cls.build = cls.temp / "build"

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.temp)

    def configure(self):
        result = subprocess.run([CMAKE, "-S", str(SOURCE), "-B", str(self.build), "-G", "Ninja",
                                 "-DCMAKE_BUILD_TYPE=Release", "-DBUILD_TESTING=OFF", "-DBUILD_BENCHMARKS=OFF",
                                 "-DCMAKE_CXX_COMPILER=%s" % CXX, "-DCMAKE_ASM_COMPILER=%s" % ASM,
                                 "-DPLOTLY_JS=%s" % self.library],
                                capture_output=True, text=True, stdin=subprocess.DEVNULL)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

    def build_stackview(self):
        return subprocess.run([CMAKE, "--build", str(self.build), "--target", "stackview", "-j", "2"],
                              capture_output=True, text=True, stdin=subprocess.DEVNULL)

    def page(self):
        view = self.temp / "view.html"
        view.unlink(missing_ok=True)
        result = subprocess.run([str(self.build / "viewer" / "stackview"), "-o", str(view), str(self.points)],
                                capture_output=True, text=True, stdin=subprocess.DEVNULL)
        self.assertEqual(result.returncode, 0, result.stderr)
        return view.read_bytes()

    def test_embedded_checked_and_rebuilt(self):
        # Every byte value (it holds no marker), CR LF, quotes, backslashes, and no line end at the end.
        first = b"/* plotly */\r\n" + bytes(range(256)) + b"\"'\\`${x}\\u0000</scrip"
        self.library.write_bytes(first)
        self.configure()
        built = self.build_stackview()
        self.assertEqual(built.returncode, 0, built.stdout + built.stderr)
        page = self.page()
        self.assertEqual(library_in(page), first)
        script = (SOURCE / "viewer" / "page_script.js").read_bytes()
        self.assertTrue(page.endswith(BEFORE_PAGE_SCRIPT + script + AFTER_PAGE_SCRIPT))

        # A changed library is embedded at the next build, with no configure in between.
        second = b"var Plotly = {};\n" * 3
        self.library.write_bytes(second)
        built = self.build_stackview()
        self.assertEqual(built.returncode, 0, built.stdout + built.stderr)
        self.assertEqual(library_in(self.page()), second)

        # One that would end its script element stops the build, which names it.
        self.library.write_bytes(second + b'document.write("</SCRIPT>");\n')
        built = self.build_stackview()
        self.assertNotEqual(built.returncode, 0)
        output = " ".join((built.stdout + built.stderr).split())
        self.assertIn('%s holds "</SCRIPT"' % self.library, output)
        # ... and again at the next build: a failed check leaves nothing that counts as checked.
        again = self.build_stackview()
        self.assertNotEqual(again.returncode, 0)
        self.assertIn('holds "</SCRIPT"', " ".join((again.stdout + again.stderr).split()))

        self.library.write_bytes(first)
        built = self.build_stackview()
        self.assertEqual(built.returncode, 0, built.stdout + built.stderr)
        self.assertEqual(library_in(self.page()), first)


class ThisBuild(unittest.TestCase):
    def test_page_holds_the_whole_library(self):
        with tempfile.TemporaryDirectory(prefix="embedding-") as temp:
            points = pathlib.Path(temp) / "S_XYZFn.txt"
            points.write_bytes(POINT_RECORD)
            view = pathlib.Path(temp) / "view.html"
            result = subprocess.run([str(BUILD / "viewer" / "stackview"), "-o", str(view), str(points)],
                                    capture_output=True, text=True, stdin=subprocess.DEVNULL)
            self.assertEqual(result.returncode, 0, result.stderr)
            page = view.read_bytes()
        library = pathlib.Path(PLOTLY_JS).read_bytes()
        self.assertGreater(len(library), 1 << 20)
        self.assertEqual(library_in(page), library)
        self.assertIn(BEFORE_LIBRARY + library + AFTER_LIBRARY, page)


if __name__ == "__main__":
    if len(sys.argv) != 7:
        sys.exit("usage: test_embedding.py SOURCE_DIR BUILD_DIR PLOTLY_JS CMAKE CXX_COMPILER ASM_COMPILER")
    SOURCE, BUILD = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    PLOTLY_JS, CMAKE, CXX, ASM = sys.argv[3:7]
    unittest.main(argv=sys.argv[:1], verbosity=2)
