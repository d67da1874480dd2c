"""Loads a run's point files into ParaView: one data set per species and variant.

In the ParaView window (Debian: apt-get install paraview python3-paraview):
    cd RUN_FOLDER && paraview REPO/scripts/paraview-points.py
Without a display, one screenshot for every data set (Debian: xvfb as well):
    xvfb-run -a pvbatch REPO/scripts/paraview-points.py RUN_FOLDER --screenshot PREFIX

RUN_FOLDER (default: the current folder) and its subfolders are searched for point files.
A combined file (ALL_XYZFsn.txt, ALL_XYZFn.txt, ALL_XYZF.txt) is one data set; the
per-sample files of one folder and variant are appended into one data set (not read as a
time series, which would show one sample at a time). Each file is read with the CSV
reader, "Have Headers" off (the files have no header line, and the first record would
become one) and the comma as delimiter; Table To Points takes Field 0, 1 and 2 as X, Y
and Z; every cell is a sphere sized and coloured by F (Field 3), so the empty cells do
not show. The unscaled
variants get a Z scale that makes the age range as tall as the larger of the X and Y
ranges, so that the layers separate. The window shows the first data set; the others are
in the Pipeline Browser (click the eye). PREFIX-FOLDER-VARIANT.png is never overwritten.
"""

import argparse
import os
import pathlib
import sys

from paraview import simple as pv

SUFFIXES = {"sn": "_XYZFsn.txt", "n": "_XYZFn.txt", "counts": "_XYZF.txt"}
TITLES = {"sn": ("X / largest X centre", "Y / largest Y centre", "-age / maximum age"),
          "n": ("X", "Y", "-age (Ma)"), "counts": ("X", "Y", "-age (Ma)")}


def variant_of(name):
    for key in sorted(SUFFIXES, key=lambda k: -len(SUFFIXES[k])):
        if name.endswith(SUFFIXES[key]):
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
            if path.name == "ALL" + SUFFIXES[variant]:
                sets.append(("%s-ALL-%s" % (where.name, variant), variant, [path]))
            else:
                per_sample.setdefault(variant, []).append(path)
        for variant, files in sorted(per_sample.items()):
            sets.append(("%s-%s" % (where.name, variant), variant, files))
    return sets


def points_of(path):
    """One point file as points: CSV reader without headers, then Table To Points."""
    reader = pv.CSVReader(registrationName=path.name, FileName=[str(path)],
                          HaveHeaders=0, FieldDelimiterCharacters=",")
    reader.UpdatePipeline()
    table = pv.servermanager.Fetch(reader)
    text = [table.GetColumnName(i) for i in range(table.GetNumberOfColumns())
            if table.GetColumn(i).GetClassName() == "vtkStringArray"]
    if text:
        # A field of asterisks (a value too wide for the converter's field) turns the
        # whole column into text, and Table To Points then gives no points.
        print("%s: %s read as text (asterisks?): file left out" % (path, ", ".join(text)))
        pv.Delete(reader)
        return None
    return pv.TableToPoints(registrationName=path.name + " points", Input=reader,
                            XColumn="Field 0", YColumn="Field 1", ZColumn="Field 2")


def load(name, variant, files):
    """The data set of one species and variant, or None when no file gives points."""
    parts = [p for p in map(points_of, files) if p is not None]
    if not parts:
        return None
    if len(parts) == 1:
        return parts[0]
    return pv.AppendDatasets(registrationName=name, Input=parts)


def show(source, variant, view):
    """Each cell a sphere sized and coloured by F, so the cells with F 0 do not show."""
    source.UpdatePipeline()
    x0, x1, y0, y1, z0, z1 = source.GetDataInformation().GetBounds()
    display = pv.Show(source, view)
    display.SetRepresentationType("Point Gaussian")
    display.ShaderPreset = "Sphere"
    fmax = source.PointData["Field 3"].GetRange()[1] or 1.0
    display.ScaleByArray = 1
    display.SetScaleArray = ["POINTS", "Field 3"]
    display.UseScaleFunction = 1
    display.ScaleTransferFunction.Points = [0.0, 0.0, 0.5, 0.0, fmax, 1.0, 0.5, 0.0]  # F 0: no sphere
    display.GaussianRadius = 0.025 * max(x1 - x0, y1 - y0)
    pv.ColorBy(display, ("POINTS", "Field 3"))
    lut = pv.GetColorTransferFunction("Field 3")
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
    loaded = [(name, variant, files, load(name, variant, files)) for name, variant, files in sets]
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
    return 0


if __name__ == "__main__":
    # pvbatch ends badly when sys.exit is called after rendering: only a failure calls it.
    status = main(sys.argv[1:])
    if status:
        sys.exit(status)
