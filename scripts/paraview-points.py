"""Loads a run's point files into ParaView: one data set per species and variant.

In the ParaView window (Debian: apt-get install paraview python3-paraview):
    cd RUN_FOLDER && paraview REPO/scripts/paraview-points.py
Without a display, one screenshot for every data set (Debian: xvfb as well):
    xvfb-run -a pvbatch REPO/scripts/paraview-points.py RUN_FOLDER --screenshot PREFIX

RUN_FOLDER (default: the current folder) and its subfolders are searched for point files.
A combined file (ALL_XYZFsn.txt, ALL_XYZFn.txt, ALL_XYZF.txt) is one data set; the
per-sample files of one folder and variant are appended into one data set (not read as a
time series, which would show one sample at a time). Each data set is read by stackview,
the one reader of point files ($STACKVIEW, else this tree's build/viewer/stackview, else
the one on the PATH), into a CSV with a header line (stackview --csv), which ParaView's CSV
reader reads; records with asterisks are left out and named by stackview, as in its view and
the picture. Table To Points takes x, y and z; every cell is a sphere sized and coloured by
F (f), so the empty cells do not show. The unscaled
variants get a Z scale that makes the age range as tall as the larger of the X and Y
ranges, so that the layers separate. The window shows the first data set; the others are
in the Pipeline Browser (click the eye). PREFIX-FOLDER-VARIANT.png is never overwritten.
"""

import argparse
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile

from paraview import simple as pv

SUFFIXES = {"sn": "_XYZFsn.txt", "n": "_XYZFn.txt", "counts": "_XYZF.txt"}
TITLES = {"sn": ("X / largest X centre", "Y / largest Y centre", "-age / maximum age"),
          "n": ("X", "Y", "-age (Ma)"), "counts": ("X", "Y", "-age (Ma)")}


def variant_of(name):
    """The variant a file's name tells, to gather the files of a data set; stackview, which
    reads them, tells it in its CSV again. Names are compared in any case, as stackview does."""
    for key in sorted(SUFFIXES, key=lambda k: -len(SUFFIXES[k])):
        if name.lower().endswith(SUFFIXES[key].lower()):
            return key
    return None


def point_sets(folder):
    """(name, variant, files) for every data set: each combined file, and the per-sample
    files of each folder and variant together."""
    sets = []
    for where in [folder] + sorted(p for p in folder.iterdir() if p.is_dir()):
        per_sample = {}
        for path in sorted(where.iterdir()):
            variant = variant_of(path.name) if path.is_file() else None
            if variant is None:
                continue
            if path.name.lower() == ("ALL" + SUFFIXES[variant]).lower():
                sets.append(("%s-ALL-%s" % (where.name, variant), variant, [path]))
            else:
                per_sample.setdefault(variant, []).append(path)
        for variant, files in sorted(per_sample.items()):
            sets.append(("%s-%s" % (where.name, variant), variant, files))
    return sets


def stackview_program():
    """stackview, the one reader of point files: $STACKVIEW, this tree's build/, or the PATH."""
    if os.environ.get("STACKVIEW"):
        return os.environ["STACKVIEW"]
    if "__file__" in globals():
        built = pathlib.Path(__file__).resolve().parents[1] / "build" / "viewer" / "stackview"
        if built.exists():
            return str(built)
    return "stackview"


def stack_csv(name, files, folder):
    """The data set's records as stackview reads them, a CSV in `folder`; None when stackview
    refuses the files (it says why) or leaves no record. The records it leaves out (asterisks)
    it names on the console."""
    path = folder / ("%s.csv" % name)
    result = subprocess.run([stackview_program(), "--csv", str(path)] + [str(f) for f in files],
                            stdin=subprocess.DEVNULL, stdout=subprocess.PIPE)
    if result.returncode != 0:
        print("%s: stackview read no stack from these files: left out" % name)
        return None
    if ": 0 samples," in result.stdout.decode():
        print("%s: no record left: left out" % name)
        return None
    return path


def load(name, files, folder):
    """The data set of one species and variant, or None when stackview gives no record: its
    CSV with the header line (sample,name,file,line,variant,z_text,x,y,z,f), then Table To
    Points on x, y and z."""
    path = stack_csv(name, files, folder)
    if path is None:
        return None
    reader = pv.CSVReader(registrationName=name + ".csv", FileName=[str(path)],
                          HaveHeaders=1, FieldDelimiterCharacters=",")
    return pv.TableToPoints(registrationName=name, Input=reader, XColumn="x", YColumn="y", ZColumn="z")


def show(source, variant, view):
    """Each cell a sphere sized and coloured by F, so the cells with F 0 do not show."""
    source.UpdatePipeline()
    x0, x1, y0, y1, z0, z1 = source.GetDataInformation().GetBounds()
    display = pv.Show(source, view)
    display.SetRepresentationType("Point Gaussian")
    display.ShaderPreset = "Sphere"
    fmax = source.PointData["f"].GetRange()[1] or 1.0
    display.ScaleByArray = 1
    display.SetScaleArray = ["POINTS", "f"]
    display.UseScaleFunction = 1
    display.ScaleTransferFunction.Points = [0.0, 0.0, 0.5, 0.0, fmax, 1.0, 0.5, 0.0]  # F 0: no sphere
    display.GaussianRadius = 0.025 * max(x1 - x0, y1 - y0)
    pv.ColorBy(display, ("POINTS", "f"))
    lut = pv.GetColorTransferFunction("f")
    lut.ApplyPreset("Viridis (matplotlib)", True)
    display.SetScalarBarVisibility(view, True)
    bar = pv.GetScalarBar(lut, view)
    bar.Title = "F (count)" if variant == "counts" else "F (%)"
    bar.ComponentTitle = ""
    bar.RangeLabelFormat = "%-#6.1f"
    scale = 1.0
    if variant != "sn" and z1 > z0:
        scale = round(max(x1 - x0, y1 - y0) / (z1 - z0), -1) or 1.0
    display.Scale = [1.0, 1.0, scale]
    grid = display.DataAxesGrid
    grid.GridAxesVisibility = 1
    grid.XTitle, grid.YTitle, grid.ZTitle = TITLES[variant]
    if scale != 1.0:
        # The grid's labels give the drawn coordinates, so Z's title says the factor.
        grid.ZTitle += " x %g" % scale
    return display, scale


def take_screenshot(view, prefix, name):
    out = pathlib.Path("%s-%s.png" % (prefix, name))
    if out.exists():
        print("%s exists; not overwritten" % out)
        return
    view.OrientationAxesVisibility = 0
    view.ViewSize = [900, 700]
    pv.SaveScreenshot(str(out), view, ImageResolution=[900, 700])
    print("wrote %s" % out)


def main(argv):
    parser = argparse.ArgumentParser(prog="paraview-points.py")
    parser.add_argument("folder", nargs="?", default=os.getcwd(), type=pathlib.Path)
    parser.add_argument("--screenshot", metavar="PREFIX")
    args = parser.parse_args(argv)
    sets = point_sets(args.folder.resolve())
    if not sets:
        print("no point files in %s or its subfolders" % args.folder)
        return 1
    # The CSVs stay while ParaView may read them again; the batch run removes them at its end.
    folder = pathlib.Path(tempfile.mkdtemp(prefix="paraview-points-"))
    loaded = [(name, variant, files, load(name, files, folder)) for name, variant, files in sets]
    loaded = [entry for entry in loaded if entry[3] is not None]
    if not loaded:
        print("nothing to show: every point file was left out")
        return 1
    view = pv.GetActiveViewOrCreate("RenderView")
    first = True
    for name, variant, files, source in loaded:
        display, scale = show(source, variant, view)
        print("%s: %d files, %d points, Z scale %g"
              % (name, len(files), source.GetDataInformation().GetNumberOfPoints(), scale))
        pv.Render(view)                        # the bounds are known after a render
        view.CameraPosition = [1.0, -1.6, 0.9]
        view.CameraFocalPoint = [0.0, 0.0, 0.0]
        view.CameraViewUp = [0, 0, 1]
        view.ResetCamera(False)
        if args.screenshot:
            take_screenshot(view, args.screenshot, name)
        if args.screenshot or not first:
            # One data set at a time: the others wait in the Pipeline Browser (the eye).
            pv.Hide(source, view)
            display.SetScalarBarVisibility(view, False)
        first = False
    if not args.screenshot:
        pv.Render(view)
        print("the data sets' CSVs are in %s" % folder)
    else:
        shutil.rmtree(folder, ignore_errors=True)
    return 0


if __name__ == "__main__":
    # pvbatch ends badly when sys.exit is called after rendering: only a failure calls it.
    status = main(sys.argv[1:])
    if status:
        sys.exit(status)
