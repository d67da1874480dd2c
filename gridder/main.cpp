// xybinner: grids the X,Y measurements of every sample of a sample list into grid files.
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "frequency_grid.h"
#include "grid_answers.h"
#include "grid_file.h"
#include "kit/version.h"
#include "rules/sample_names.h"
#include "recordio/recordio.h"

namespace {

using recordio::close;
using recordio::FixedField;
using recordio::Format;
using recordio::list_io;
using recordio::open;
using recordio::read;
using recordio::read_or_end;
using recordio::Status;
using recordio::write;

// Runs a console dialogue, then one pass of reading, counting and writing for each name in the
// list. ask_grid() repeats its questions until the class counts are usable, and xybinner() builds
// from them a single FrequencyGrid that the samples share, cleared before each one. Unit 14 stays
// on the list while units 15 and 16 are reopened for each sample's input and output. main() starts
// the dialogue only when the command line has not been answered already.
const Format a20("(A20)");

struct Grid {
    float xmax = 0, ymax = 0, dx = 0, dy = 0;
    std::int32_t nx = 0, ny = 0;
};

// Asks for the limits and widths until they give a grid of 1 to 10000 classes each way.
Grid ask_grid() {
    Grid g;
    for (;;) {
        write(6, list_io, "Enter upper limit of X and Y (Xmax,Ymax)");
        read(5, list_io, g.xmax, g.ymax);
        write(6, list_io, "Enter intervals (DX,DY)");
        read(5, list_io, g.dx, g.dy);
        const auto classes = gridder::grid_classes(g.xmax, g.ymax, g.dx, g.dy);
        if (const auto* refused = std::get_if<std::string_view>(&classes)) {
            write(6, list_io, *refused);
            // All four answers are asked for again, not just the refused pair. When the answers
            // come from a file, the records after the refused ones are therefore read as new
            // limits and widths.
            continue;
        }
        // From here the grid's extent is count times width, not the typed limit. Xmax 10 with DX 3
        // gives 3.33, rounded to 3 classes, so X values from 9 up are not counted; Xmax 11 gives
        // 3.67, so 4 classes reaching to 12.
        g.nx = std::get<gridder::GridClasses>(classes).nx;
        g.ny = std::get<gridder::GridClasses>(classes).ny;
        return g;
    }
}

void xybinner() {
    FixedField<20> list, string, input;
    FixedField<24> output;
    FixedField<1> tab;
    std::int32_t answer = 0;

    write(6, list_io, ". . .Gridding X,Y data, version 2.2. . .");
    write(6, list_io, "     Batch operation mode");
    write(6, list_io, " ");
    write(6, list_io, "The program reads a file containing the");
    write(6, list_io, "names of all files to be gridded");
    write(6, list_io, "(The individual filenames must have names");
    write(6, list_io, "WITH EXACTLY 20 CHARACTERS)");
    write(6, list_io, " ");
    // Despite its name this holds a comma, the separator handed to both writers.
    tab = ",";

    const Grid g = ask_grid();
    write(6, list_io, g.nx, " X-intervals");
    write(6, list_io, g.ny, " Y-intervals");
    write(6, list_io, ". . .Enter list with sample names. . .");
    write(6, list_io, " including appendix .txt (Max. 20 chars)");
    read(5, a20, list);
    write(6, list_io, "Prepare output for Cubestacker programs ?");
    write(6, list_io, "       (0 = NO, 1 = YES");
    read(5, list_io, answer);

    std::int32_t k = 0;
    open(14, list, Status::old_file);
    gridder::FrequencyGrid grid(g.dx, g.dy, g.nx, g.ny);
    float x = 0, y = 0;  // a null value before the first pair reads as 0
    while (read_or_end(14, a20, string)) {
        rules::sample_file_name(input, string);
        rules::grid_file_name(output, string);
        open(15, input, Status::old_file);
        open(16, output, Status::new_file);
        // The grid still holds the previous sample's counts here; without this they would be added
        // into the next file.
        grid.clear();
        // The generic lambda accepts floats or typed decimals: each picks its own count()
        // overload, and both find the same cell.
        recordio::read_typed_pairs_until_end(15, x, y, [&](auto a, auto b) { grid.count(a, b); });
        // Any answer other than 1, not just 0, gives the labelled table.
        if (answer == 1) {
            gridder::write_converter_ready(16, grid, tab);
        } else {
            gridder::write_labelled(16, grid, output, tab);
        }
        close(15);
        close(16);
        ++k;
    }
    recordio::flush_all_units();  // the count shown is on disk
    write(6, list_io, k, " files gridded");
    recordio::pause("100");
    recordio::stop();
}

// What --help prints: the version, what the dialogue asks, and where the guide is.
std::string help_text() {
    std::string text = kit::version_text("xybinner");
    text += R"(
Usage: xybinner
       xybinner --version | --help

Grids the X,Y pairs of every sample of a sample list: one grid file per sample, of
classes DX by DY from 0 up to Xmax and Ymax. Takes no arguments: it asks at the console,
one answer a line (answers may also come from a file: xybinner < answers.txt):

  Xmax,Ymax   the upper limits of X and Y (1 to 10000 classes each way)
  DX,DY       the class widths
  LIST        the sample list (a name of up to 20 characters): one sample a line, whose
              first 16 characters, the stem, name its pairs' file STEM.txt and its grid
              file STEM_grd.txt (an existing file is never overwritten)
  0 or 1      0: labelled grid tables; 1: the bare rows of counts the converters read

It ends with the count of files gridded and a pause: type go and press Enter.

The user guide: )";
    text += kit::guide_place;
    text += "\n";
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    if (const auto status = kit::answer_only_argument(argc, argv, "xybinner", help_text)) return *status;
    return recordio::run_program(xybinner);
}
