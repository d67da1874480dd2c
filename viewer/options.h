// stackview's command line: the new view's name, the variant, the page's settings and the point files.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "class_axes.h"
#include "stack_page.h"
#include "variant.h"

namespace viewer {

struct ViewOptions {
    std::string output;                // -o VIEW.html
    std::string csv;                   // --csv STACK.csv: the records as read, in place of the view
    std::optional<Variant> variant;    // --variant, for files renamed since the converter wrote them
    PageOptions page;                  // --title, --max-age
    std::string ages;                  // --ages AGE_LIST: the converter's sample list
    std::string names;                 // --names STEMS: xyprep's table of stems
    std::string stats;                 // --stats STATS.csv: xystats' file, for the panel of statistics
    std::optional<GridSettings> grid;  // --grid "XMAX YMAX DX DY"
    std::string x_name, y_name;        // --x-name, --y-name: the measurements' names
    std::vector<std::string> files;    // the point files, each pattern expanded
};

// Reads the command line against stackview's table. For --help, a usage mistake or a pattern
// that matches no file it writes what it must and returns nothing, with the exit status set.
std::optional<ViewOptions> read_options(int argc, const char* const* argv, int& exit_status);

}  // namespace viewer
