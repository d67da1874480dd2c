#!/usr/bin/env python3
"""The .deb that `cpack -G DEB` makes of a Release build, and the tree of `cmake --install`.

Usage: test_package.py BUILD_DIR VERSION

The package is made into a scratch folder from BUILD_DIR's CPack configuration. It must be
named microfossil-grids_VERSION_amd64.deb, pass lintian with no error and no warning, and
unpacked into a scratch root (dpkg -x) hold every program in usr/bin with its man page, the
guide, the licences and Debian's copyright and changelog. From that root alone, each
program answers --version, and the bundled example runs through the installed gridder and
converters (scripts/pipeline, checked by the pipeline's own recount) and the installed
stackview, whose view carries the plotly.js version that the notice beside the licence names.
`cmake --install` into a new prefix lays out the same tree. Exit status 77 when lintian or
dpkg-deb is not installed (scripts/install-deps test installs them).
"""

import gzip
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = pathlib.Path(__file__).resolve().parents[2]
BUILD = VERSION = None      # from the command line
PACKAGE = "microfossil-grids"
DOC = "share/doc/" + PACKAGE
PROGRAMS = ["xybinner", "cubestacker4", "cubestacker3", "xyscan", "xyprep", "stackview", "xyrun", "xystats"]
# Programs that do not answer --version yet (their command lines move to a shared parser).
DOC_FILES = ["LICENSE", "LICENSE-plotly.js.txt", "CHANGELOG.md", "CITATION.cff", "USAGE.md",
             "paraview-menardii.png", "copyright", "changelog.gz"]
# What a program that failed to answer would have written into its page.
ERROR_TEXTS = [b"unknown option", b"needs a value", b"No such file", b"can't get", b"error"]


def run(args, **kwargs):
    return subprocess.run(args, capture_output=True, stdin=subprocess.DEVNULL, timeout=300, **kwargs)


class Package(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        cls.temp = pathlib.Path(tempfile.mkdtemp(prefix="release-package-"))
        made = run(["cpack", "-G", "DEB", "--config", str(BUILD / "CPackConfig.cmake"), "-B", str(cls.temp / "out")])
        if made.returncode != 0:
            raise AssertionError("cpack failed:\n" + (made.stdout + made.stderr).decode(errors="replace"))
        cls.debs = sorted(p.name for p in (cls.temp / "out").glob("*.deb"))
        cls.deb = cls.temp / "out" / ("%s_%s_amd64.deb" % (PACKAGE, VERSION))
        cls.root = cls.temp / "root"
        subprocess.run(["dpkg-deb", "-x", str(cls.deb), str(cls.root)], check=True)
        cls.usr = cls.root / "usr"

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.temp)

    def test_the_package_is_named_by_the_version(self):
        self.assertEqual(self.debs, [self.deb.name])
        fields = run(["dpkg-deb", "-f", str(self.deb), "Package", "Version", "Architecture"]).stdout.decode()
        self.assertEqual(fields, "Package: %s\nVersion: %s\nArchitecture: amd64\n" % (PACKAGE, VERSION))

    def test_lintian_finds_no_error_and_no_warning(self):
        result = run(["lintian", "--fail-on", "error,warning", "--display-level", ">=warning", str(self.deb)])
        tags = [line for line in result.stdout.decode().splitlines() if re.match(r"^[EW]: ", line)]
        self.assertEqual(tags, [])
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

    def test_every_program_has_its_man_page(self):
        self.assertEqual(sorted(p.name for p in (self.usr / "bin").iterdir()), sorted(PROGRAMS))
        pages = sorted(p.name for p in (self.usr / "share/man/man1").iterdir())
        self.assertEqual(pages, sorted(name + ".1.gz" for name in PROGRAMS))
        for name in PROGRAMS:
            page = gzip.decompress((self.usr / "share/man/man1" / (name + ".1.gz")).read_bytes())
            with self.subTest(name):
                self.assertRegex(page.decode(), r'\.TH %s "1" "[^"]+" "%s %s"' % (name.upper(), name, VERSION))
                self.assertIn(b".SH NAME\n%s \\- " % name.encode(), page)
                for text in ERROR_TEXTS:
                    self.assertNotIn(text, page)
                # The page shows the program's own help.
                help_words = run([str(self.usr / "bin" / name), "--help"]).stdout.split()
                self.assertIn(help_words[-1].replace(b"-", b"\\-"), page)

    def test_the_documentation_and_the_licences(self):
        doc = self.usr / DOC
        self.assertEqual(sorted(p.name for p in doc.iterdir()), sorted(DOC_FILES))
        for name, source in (("LICENSE", "LICENSE"), ("CHANGELOG.md", "CHANGELOG.md"),
                             ("CITATION.cff", "CITATION.cff"), ("USAGE.md", "docs/USAGE.md")):
            self.assertEqual((doc / name).read_bytes(), (ROOT / source).read_bytes(), name)
        # Debian's copyright file carries the kit's licence text and plotly.js's.
        copyright_text = (doc / "copyright").read_text()
        body = (ROOT / "LICENSE").read_text().split("\n\n", 2)[2]
        flat = " ".join(l.strip() for l in copyright_text.split("License: MIT\n")[-1].splitlines() if l.strip() != ".")
        self.assertEqual(flat, " ".join(body.split()))
        self.assertIn("Files: usr/bin/stackview", copyright_text)
        changelog = gzip.decompress((doc / "changelog.gz").read_bytes()).decode()
        self.assertTrue(changelog.startswith("%s (%s) " % (PACKAGE, VERSION)), changelog)

    def test_the_programs_and_the_example_from_the_package_alone(self):
        bin_dir = self.usr / "bin"
        for name in PROGRAMS:
            result = run([str(bin_dir / name), "--version"])
            with self.subTest(name):
                first = result.stdout.decode(errors="replace").split("\n")[0]
                self.assertEqual((result.returncode, first), (0, "%s %s" % (name, VERSION)))
        # The pipeline takes a build folder's layout: the installed programs are put there,
        # beside the build's ptyrun, which only types the answers.
        layout = self.temp / "layout"
        for folder, name in (("gridder", "xybinner"), ("converter", "cubestacker4"), ("converter", "cubestacker3")):
            (layout / folder).mkdir(parents=True, exist_ok=True)
            (layout / folder / name).symlink_to(bin_dir / name)
        (layout / "tools").mkdir()
        (layout / "tools" / "ptyrun").symlink_to(BUILD / "tools" / "ptyrun")
        recount = run([sys.executable, str(ROOT / "tests/pipeline/test_pipeline.py"), str(layout)])
        self.assertEqual(recount.returncode, 0, (recount.stdout + recount.stderr).decode(errors="replace"))

        run_dir = self.temp / "example"
        piped = run(["bash", str(ROOT / "scripts/pipeline"), str(layout), str(run_dir)])
        self.assertEqual(piped.returncode, 0, piped.stderr)
        view = self.temp / "menardii.html"
        shown = run([str(bin_dir / "stackview"), "-o", str(view), str(run_dir / "menardii/ALL_XYZFn.txt")])
        self.assertEqual(shown.returncode, 0, shown.stderr)
        carried = set(re.findall(rb"plotly\.js v(\d+\.\d+\.\d+)", view.read_bytes()))
        notice = (self.usr / DOC / "LICENSE-plotly.js.txt").read_text()
        self.assertEqual(len(carried), 1, carried)
        self.assertEqual(notice.splitlines()[0], "plotly.js " + carried.pop().decode())


class Install(unittest.TestCase):

    def test_cmake_install_into_a_new_prefix(self):
        with tempfile.TemporaryDirectory(prefix="release-install-") as temp:
            prefix = pathlib.Path(temp) / "some where" / "prefix"
            result = run(["cmake", "--install", str(BUILD), "--prefix", str(prefix)])
            self.assertEqual(result.returncode, 0, result.stderr)
            files = sorted(str(p.relative_to(prefix)) for p in prefix.rglob("*") if p.is_file())
            self.assertEqual(files, sorted(["bin/" + n for n in PROGRAMS] +
                                           ["share/man/man1/%s.1.gz" % n for n in PROGRAMS] +
                                           [DOC + "/" + n for n in DOC_FILES]))
            for name in PROGRAMS:
                self.assertTrue(os.access(prefix / "bin" / name, os.X_OK), name)
            self.assertEqual(run([str(prefix / "bin/xybinner"), "--version"]).stdout.decode().split("\n")[0],
                             "xybinner " + VERSION)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit("usage: test_package.py BUILD_DIR VERSION")
    BUILD, VERSION = pathlib.Path(sys.argv[1]).resolve(), sys.argv[2]
    for tool in ("lintian", "dpkg-deb", "cpack"):
        if shutil.which(tool) is None:
            print("NOTE: no %s here; the package was not tested (scripts/install-deps test)" % tool)
            sys.exit(77)
    unittest.main(argv=sys.argv[:1], verbosity=2)
