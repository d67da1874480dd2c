// The stack as read, one CSV row per record kept: what the picture and the ParaView steps read.
#pragma once

#include <optional>
#include <ostream>

#include "class_axes.h"
#include "point_file.h"

namespace viewer {

// The header line "sample,name,file,line,variant,z_text,x,y,z,f", then one row per record in
// the stack's order: the sample's number (from 1) and name, the record's file and line, the
// variant's key, Z as the file writes it, and the four numbers, each written shortest so that
// it reads back as the same double. Texts with a comma, a quote or a line end are quoted.
// Then, as the view shows them: "age", the sample's age in Ma (empty for a scaled stack whose
// maximum age is not known), "sample_name", its own name or its stem, and "x_centre" and
// "y_centre", the centres of the record's classes (in the measurements' units with --grid).
void write_csv(std::ostream& out, const Stack& stack, std::optional<double> max_age, const ClassAxes& axes);

}  // namespace viewer
