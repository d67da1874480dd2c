// Writing a sample's grid file in the form that the run's answer chose.
#include "grid_file.h"

#include "recordio/statements.h"

namespace gridder {

using recordio::each;
using recordio::Format;
using recordio::joined;
using recordio::list_io;
using recordio::write;

void write_converter_ready(int unit, const FrequencyGrid& grid, const recordio::FixedField<1>& tab) {
    for (std::int32_t j = 1; j <= grid.ny(); ++j) write(unit, list_io, joined(grid.row(j), tab));
}

void write_labelled(int unit, const FrequencyGrid& grid, const recordio::FixedField<24>& output,
                    const recordio::FixedField<1>& tab) {
    static const Format name_format("(A24)");
    static const Format title_format("(A58)");
    static const Format blank_format("(A1)");
    // A10 takes the ten characters of the corner text exactly. Each repeat of the group takes the
    // four items that one X class emits: lower bound, dash, upper bound, tab.
    static const Format header_format("(A10,A1,100(F6.1,A1,F6.1,1A))");
    static const Format row_format("(F6.1,A1,F6.1,A3,A1,100(I4,1A))");
    const float dx = grid.dx();
    const float dy = grid.dy();

    write(unit, name_format, output);
    write(unit, title_format, "DeltaX, DeltaY, Number of X-intervals, Number Y-intervals:");
    write(unit, list_io, dx, ",", dy, ",", grid.nx(), ",", grid.ny());
    write(unit, blank_format, " ");
    write(unit, header_format, "DY I, DX -", tab, each(grid.nx(), [&](int k, auto emit) {
              // k counts from 0 but the grid's classes from 1. The label is printed as the upper
              // bound and the width taken off it gives the lower one: with DX 0.5, a label of 1.5
              // prints as 1.0, dash, 1.5.
              const float labelx = grid.labelx(k + 1);
              emit(labelx - dx, "-", labelx, tab);
          }));
    write(unit, list_io, " ");
    for (std::int32_t j = 1; j <= grid.ny(); ++j) {
        const float labely = grid.labely(j);
        // The item order must follow the format: F6.1, A1 and F6.1 for the bounds, A3 and A1 for
        // the separators, then I4 and 1A in turn for counts and tabs.
        write(unit, row_format, labely - dy, "-", labely, " : ", " ", joined(grid.row(j), tab));
    }
}

}  // namespace gridder
