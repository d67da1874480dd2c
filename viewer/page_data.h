// The page's data in JSON: the cells' X and Y once for each grid that samples share, and of
// each sample only where its records lie on that grid and the records whose F is not 0.
#pragma once

#include <ostream>

#include "class_axes.h"
#include "point_file.h"
#include "stack_page.h"

namespace viewer {

// {"title", "axes", "classes", "skipped", "grids": [{"x": [...], "y": [...]}], "samples": [...],
// "stats": {...}}.
// "classes" holds the centre of each class of X and of Y as the view shows it ("measured": in
// the measurements' units), and the grids hold those centres in place of the files' values. A grid
// holds, for each place in a sample's run of records (its line less the sample's first line),
// that record's X and Y, or null where no sample using the grid has a record. A sample names
// its grid and first line ("line"), the places its run spans ("n"), those of them without a
// record ("gaps": records left out), and the places ("at") and values ("f") of its records with
// F other than 0; every other record of the run has F = 0. A sample's "name" is its own (the
// table of stems) or its stem, "stem" its stem, "age" its age as the legend shows it, and
// "ridges" the sums of its F over each class of X and of Y, in the order of "classes".
// With statistics, "stats" holds their "columns" (from "age" on) and one row a sample, in the
// order of "samples": its "sample" and "stem" as the file names them and its "values", null
// where the file's cell is empty; each number reads back as the file's double.
void write_page_data(std::ostream& out, const Stack& stack, const PageOptions& options, const ClassAxes& axes);

}  // namespace viewer
