// The page that shows a stack: one HTML file with plotly.js, its script and the points inside.
#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "class_axes.h"
#include "point_file.h"
#include "stats_table.h"

namespace viewer {

struct PageOptions {
    std::string title;              // empty: a title naming the files
    std::optional<double> max_age;  // the maximum age of a scaled stack, to show its ages in Ma
    std::vector<StatsRow> stats;    // the statistics of each sample, in the stack's order; none: no panel
};

// The title that names the files, the number of samples and the variant.
std::string default_title(const std::vector<std::string>& paths, const Stack& stack);

// What the legend and the hover text say a sample's age is: the age the converter's list holds
// for it ("0.5 Ma"), else what its Z stands for: "2.500 Ma", or for a scaled stack
// "age / maximum age 0.500" unless its maximum age is known.
std::string age_text(const Sample& sample, Variant variant, std::optional<double> max_age);

// The whole page. It fetches nothing: a browser shows it offline.
void write_page(std::ostream& out, const Stack& stack, const PageOptions& options, const ClassAxes& axes);

}  // namespace viewer
