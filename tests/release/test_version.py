#!/usr/bin/env python3
"""Every program's --version and --help, and the one version in the files that name it.

Usage: test_version.py BUILD_DIR VERSION

VERSION is the CMake project's. Each of the six programs, as built in BUILD_DIR, answers
--version with "NAME VERSION" and the project's line on standard output, --help with the
version on its first line, both with exit status 0 and nothing on standard error. The
gridder and the converters answer so only when that is their only argument: started any
other way they open their dialogue with their banner, whose first line is written here
from the banner's text. CITATION.cff (read as YAML), CHANGELOG.md and README.md carry the
same version.
"""

import pathlib
import re
import subprocess
import sys
import unittest

ROOT = pathlib.Path(__file__).resolve().parents[2]
BUILD = VERSION = None      # from the command line
PROJECT_LINE = "Microfossil grids, by the Microfossil morphometry tools; MIT License"

PROGRAMS = {"xybinner": "gridder/xybinner", "cubestacker4": "converter/cubestacker4",
            "cubestacker3": "converter/cubestacker3", "xyscan": "scanner/xyscan",
            "xyprep": "prep/xyprep", "stackview": "viewer/stackview", "xyrun": "run/xyrun",
            "xystats": "stats/xystats"}

# The first line of each dialogue: list-directed output puts a blank before the text.
BANNER = {"xybinner": " . . .Gridding X,Y data, version 2.2. . .\n",
          "cubestacker4": " " + "*" * 50 + "\n", "cubestacker3": " " + "*" * 50 + "\n"}


def run(name, args):
    return subprocess.run([str(BUILD / PROGRAMS[name])] + args, stdin=subprocess.DEVNULL,
                          capture_output=True, timeout=60)


class Answers(unittest.TestCase):
    """One test for each program and question, so that the tools' rows can be marked alone."""


def add_cases():
    for name in PROGRAMS:
        def version(self, name=name):
            result = run(name, ["--version"])
            self.assertEqual((result.returncode, result.stderr), (0, b""))
            self.assertEqual(result.stdout.decode(), "%s %s\n%s\n" % (name, VERSION, PROJECT_LINE))

        def help_(self, name=name):
            result = run(name, ["--help"])
            self.assertEqual((result.returncode, result.stderr), (0, b""))
            text = result.stdout.decode()
            self.assertEqual(text.splitlines()[0], "%s %s" % (name, VERSION))
            self.assertGreater(len(text.splitlines()), 5)

        setattr(Answers, "test_%s_version" % name, version)
        setattr(Answers, "test_%s_help" % name, help_)


add_cases()


class Dialogue(unittest.TestCase):

    def test_the_help_says_what_the_dialogue_asks_and_where_the_guide_is(self):
        asked = {"xybinner": ["Xmax,Ymax", "DX,DY", "sample list", "go"],
                 "cubestacker4": ["converter sample list", "27 rows of 14 counts", "maximum age", "go"],
                 "cubestacker3": ["converter sample list", "16 rows of 14 counts", "maximum age", "go"]}
        for name, words in asked.items():
            text = " ".join(run(name, ["--help"]).stdout.decode().split())
            with self.subTest(name):
                for word in words + ["USAGE.md", "share/doc/microfossil-grids"]:
                    self.assertIn(word, text)

    def test_any_other_start_opens_the_dialogue(self):
        starts = [[], ["--version", "--help"], ["--help", "x"], ["-v"], ["--Version"], ["version"], ["--version="]]
        for name, banner in BANNER.items():
            for args in starts:
                with self.subTest(name=name, args=args):
                    result = run(name, args)
                    self.assertTrue(result.stdout.decode().startswith(banner), result.stdout[:200])
                    self.assertNotIn(VERSION.encode(), result.stdout)


class OneVersion(unittest.TestCase):

    def test_citation_names_the_version(self):
        import yaml
        citation = yaml.safe_load((ROOT / "CITATION.cff").read_text())
        self.assertEqual(citation["cff-version"], "1.2.0")
        self.assertEqual(str(citation["version"]), VERSION)
        self.assertEqual(citation["license"], "MIT")
        self.assertTrue(citation["title"])
        self.assertEqual([a.get("name") for a in citation["authors"]], ["Microfossil morphometry tools"])
        released = str(citation["date-released"])
        self.assertRegex(released, r"^\d{4}-\d{2}-\d{2}$")
        # The changelog's entry of this version has the same date.
        changelog = (ROOT / "CHANGELOG.md").read_text()
        self.assertIn("## [%s] - %s\n" % (VERSION, released), changelog)

    def test_every_release_says_whether_its_files_are_byte_identical(self):
        changelog = (ROOT / "CHANGELOG.md").read_text()
        entries = re.split(r"^## ", changelog, flags=re.M)[1:]
        self.assertTrue(entries)
        for k, entry in enumerate(entries):
            heading = entry.splitlines()[0]
            with self.subTest(heading):
                # What is not released yet stands first, under [Unreleased], as Keep a Changelog has it.
                pattern = r"^\[\d+\.\d+\.\d+\] - \d{4}-\d{2}-\d{2}$" if k > 0 else r"^(\[Unreleased\]|\[\d+\.\d+\.\d+\] - \d{4}-\d{2}-\d{2})$"
                self.assertRegex(heading, pattern)
                self.assertRegex(" ".join(entry.split()), r"Grid and point files: (byte-identical|not byte-identical)")

    def test_the_readme_points_to_the_citation(self):
        readme = (ROOT / "README.md").read_text()
        section = readme.split("## How to cite", 1)[1].split("\n## ", 1)[0]
        self.assertIn("CITATION.cff", section)
        self.assertIn(VERSION, section)

    def test_the_licence_is_mit(self):
        licence = (ROOT / "LICENSE").read_text()
        self.assertTrue(licence.startswith("MIT License\n\nCopyright (c) "))
        self.assertIn("Permission is hereby granted, free of charge", licence)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit("usage: test_version.py BUILD_DIR VERSION")
    BUILD, VERSION = pathlib.Path(sys.argv[1]).resolve(), sys.argv[2]
    unittest.main(argv=sys.argv[:1], verbosity=2)
