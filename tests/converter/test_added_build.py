#!/usr/bin/env python3
"""A converter build added by its profile file and one add_converter_build line is known to
every tool: xyscan's fit line and build choice, and xyprep's advice name it with no other change.

Usage: test_added_build.py SOURCE_DIR CMAKE CXX_COMPILER

The project is copied into a temporary folder, the tests' own 3-by-4 profile is added there as
a delivered build by the documented line, and only xyscan, xyprep and the new program are built.
"""

import os
import pathlib
import shutil
import subprocess
import sys
import tempfile

BUILD = "cubestacker_added"
LINE = f"add_converter_build({BUILD} profiles/build_added.cpp GRID 3 4 10.0f 4.0f 50)\n"


def run(*args, cwd=None):
    result = subprocess.run(args, cwd=cwd, capture_output=True, text=True)
    if result.returncode not in (0, 1):
        sys.exit(f"FAIL: {' '.join(map(str, args))} ended {result.returncode}:\n{result.stdout}{result.stderr}")
    return result.stdout


def expect(text, line):
    if line not in text:
        sys.exit(f"FAIL: no line {line!r} in:\n{text}")


def main():
    source, cmake, compiler = pathlib.Path(sys.argv[1]), sys.argv[2], sys.argv[3]
    with tempfile.TemporaryDirectory() as temp:
        tree = pathlib.Path(temp) / "tree"
        tree.mkdir()
        shutil.copy(source / "CMakeLists.txt", tree)
        for folder in ("cmake", "recordio", "rules", "cli", "gridder", "converter", "scanner", "prep", "viewer", "stats", "run", "tools"):
            shutil.copytree(source / folder, tree / folder)
        # The documented steps: a profile file in converter/profiles/ and one line.
        shutil.copy(source / "tests/converter/test_grid_profile.cpp", tree / "converter/profiles/build_added.cpp")
        with open(tree / "converter/CMakeLists.txt", "a") as f:
            f.write(LINE)
        build = pathlib.Path(temp) / "build"
        subprocess.run([cmake, "-S", tree, "-B", build, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release",
                        f"-DCMAKE_CXX_COMPILER={compiler}", "-DBUILD_TESTING=OFF", "-DBUILD_BENCHMARKS=OFF",
                        "-DPLOTLY_JS=/nonexistent"], check=True, capture_output=True)
        subprocess.run([cmake, "--build", build, "--target", "xyscan", "xyprep", BUILD], check=True,
                       capture_output=True)
        xyscan, xyprep = build / "scanner/xyscan", build / "prep/xyprep"

        work = pathlib.Path(temp) / "work"
        work.mkdir()
        # Two samples whose values lie in the new build's own classes: X below 4 * 4, Y below 3 * 10.
        (work / "table.csv").write_text("sample,x,y,age\nA,1.5,2,0.5\nA,15.5,29,0.5\nB,8,12.5,1\n")
        run(xyprep, "table.csv", "prepared", "--sample", "sample", "--x", "x", "--y", "y", "--age", "age", cwd=work)
        advice = run(xyprep, "table.csv", "advice-only", "--sample", "sample", "--x", "x", "--y", "y", cwd=work)
        expect(advice, f"  for {BUILD} (4 X classes, 3 Y classes): XMAX 16 YMAX 30 DX 4 DY 10, the build's own "
                       "classes: every scaling option is right")

        folder = work / "prepared"
        fit = run(xyscan, "grid_list.txt", "16", "30", "4", "10", cwd=folder)
        expect(fit, f"The grid fits {BUILD} (4 X and 3 Y classes: grid files of 3 records of 4 counts, with "
                    "converter output requested). Its classes are the build's own: every scaling option gives "
                    "the true X and Y.")
        neither = run(xyscan, "grid_list.txt", "20", "30", "4", "10", cwd=folder)
        expect(neither, "The grid fits no converter build: cubestacker4 reads 14 X and 27 Y classes, cubestacker3 "
                        f"14 X and 16 Y, {BUILD} 4 X and 3 Y.")
        # The build can be named for the check of a converter list.
        usage = subprocess.run([xyscan, "--ages", "age_list.txt", BUILD], cwd=folder, capture_output=True, text=True)
        if "the build is" in usage.stderr:
            sys.exit(f"FAIL: xyscan does not know {BUILD}:\n{usage.stderr}")
    print("added build: known to xyscan and xyprep")


if __name__ == "__main__":
    main()
