// The grid's lines of the report, written from the answers as typed wherever they were given.
#include "grid_summary.h"

#include <algorithm>
#include <cstdio>

#include "converter/build_table.h"
#include "rules/class_bound.h"
#include "rules/decimal_text.h"
#include "report_text.h"

namespace scanner {

namespace {

// The exact value of a float in decimals ("0.800000011920928955078125"), cut at 12 decimals.
std::string exact_text(float v) {
    // Widening a float to double is exact, so the digits shown are those of the stored value,
    // rounded at the twelfth decimal: 0.8 gives 0.800000011921. The largest float needs 39 digits
    // before the point, which fits the buffer.
    char text[64];
    std::snprintf(text, sizeof text, "%.12f", static_cast<double>(v));
    std::string t(text);
    while (t.back() == '0') t.pop_back();
    // The zeros are stripped up to the point at most, so 2.000000000000 becomes "2." and then "2",
    // while 10.000000000000 keeps the zero of its 10.
    if (t.back() == '.') t.pop_back();
    return t;
}

// The grid's limits as the answers were typed: nx times the width typed, in decimals.
std::string typed_or(const std::string& typed, float read) { return typed.empty() ? number(read) : typed; }

std::string grid_end(const std::string& width_typed, float width, std::int32_t n) {
    // Multiplying in decimals gives the end a reader expects: a typed 0.8 times 3 is 2.4, where
    // the float's product is about 2.40000004. An empty result falls back on that product.
    const std::string exact = rules::decimal_times(typed_or(width_typed, width), n);
    return exact.empty() ? number(static_cast<double>(n) * width) : exact;
}

// The delivered build that reads a grid of nx X and ny Y classes, or none.
const converter::ConverterBuild* build_reading(std::int64_t nx, std::int64_t ny) {
    // Both counts must match exactly. A null result tells the caller that no delivered converter
    // reads such a grid.
    for (const converter::ConverterBuild& b : converter::delivered_builds())
        if (nx == b.nx() && ny == b.ny()) return &b;
    return nullptr;
}

}  // namespace

void write_grid(std::ostream& out, const std::optional<GridExtent>& grid, const TypedGrid& typed) {
    if (!grid) {
        out << "No grid given: the pairs' ranges only (xyscan LIST XMAX YMAX [DX DY] counts them too).\n";
    } else if (grid->has_classes()) {
        out << "Grid: X from 0 to " << grid_end(typed.dx, grid->dx(), grid->nx()) << " in " << grid->nx()
            << " classes of " << typed_or(typed.dx, grid->dx()) << ", Y from 0 to "
            << grid_end(typed.dy, grid->dy(), grid->ny()) << " in " << grid->ny() << " classes of "
            << typed_or(typed.dy, grid->dy()) << ".\n";
    } else {
        // A grid made from limits alone has one class per axis, as wide as the limit, so x_end and
        // y_end give back the limits themselves when no typed text was kept.
        out << "Grid: X from 0 up to " << typed_or(typed.xmax, static_cast<float>(grid->x_end()))
            << ", Y from 0 up to " << typed_or(typed.ymax, static_cast<float>(grid->y_end()))
            << " (the limits excluded).\n";
    }
}

void write_build_fit(std::ostream& out, const GridExtent& grid) {
    const auto builds = converter::delivered_builds();
    for (const converter::ConverterBuild& b : builds) {
        // The first build with both counts equal is described and ends the function; the lines
        // after the loop are reached only when none matched.
        if (grid.nx() != b.nx() || grid.ny() != b.ny()) continue;
        out << "The grid fits " << b.program << " (" << b.nx() << " X and " << b.ny()
            << " Y classes: grid files of " << b.nrow << " records of " << b.ncol
            << " counts, with converter output requested).";
        // An exact comparison of single-precision widths: a width that differs in its last bit
        // already gets the longer text about scaling.
        if (grid.dx() == b.dx() && grid.dy() == b.dy()) {
            out << " Its classes are the build's own: every scaling option gives the true X and Y.\n";
        } else {
            // The centres of the build's first and last classes: half a width, and n - 1/2 widths.
            auto centres = [](float width, std::int32_t n) {
                // For 50 classes of width 2 this gives 1 to 99: half of 2, and 49.5 times 2.
                return number(width / 2) + " to " + number(static_cast<float>((n - 0.5) * width));
            };
            out << " Scaling option 1 gives X and Y as fractions of the largest class centre, right for any"
                   " widths; options 2 and 3 write the build's centres (X " << centres(b.dx(), b.nx()) << ", Y "
                << centres(b.dy(), b.ny()) << "), not this grid's.\n";
        }
        return;
    }
    out << "The grid fits " << (builds.size() == 2 ? "neither converter" : "no converter build") << ":";
    for (std::size_t i = 0; i < builds.size(); ++i) {
        const converter::ConverterBuild& b = builds[i];
        // The first build carries the verb and the noun for the whole sentence, and those after it
        // give their name and counts only.
        out << (i == 0 ? " " : ", ") << b.program << (i == 0 ? " reads " : " ") << b.nx() << " X and " << b.ny()
            << " Y" << (i == 0 ? " classes" : "");
    }
    out << ".\n";
}

void write_limits(std::ostream& out, const Range& x, const Range& y, std::int64_t negative,
                  const std::optional<GridExtent>& grid, const TypedGrid& typed) {
    // Without pairs the ranges have no largest value to derive limits from.
    if (x.empty()) return;
    if (negative > 0) {
        out << count_of(negative, "pair has", "pairs have") << " a negative X or Y, which no grid counts.\n";
    }
    const std::string every = negative > 0 ? "every other pair" : "every pair";
    if (grid && grid->has_classes()) {
        // A largest value below 0 is raised to 0, so an axis with negative values only still asks
        // for the classes that cover 0. If either axis gives no count, the general sentence at the
        // end is written instead.
        const auto kx = rules::classes_to_cover(std::max(x.max, 0.0f), grid->dx());
        const auto ky = rules::classes_to_cover(std::max(y.max, 0.0f), grid->dy());
        if (kx && ky) {
            const std::string limits = "XMAX " + grid_end(typed.dx, grid->dx(), static_cast<std::int32_t>(*kx)) +
                                       " and YMAX " + grid_end(typed.dy, grid->dy(), static_cast<std::int32_t>(*ky)) +
                                       " (" + std::to_string(*kx) + " and " + std::to_string(*ky) + " classes" +
                                       (*kx > 10000 || *ky > 10000 ? "; xybinner takes at most 10000" : "") + ")";
            // A grid that a build reads is not traded for one that none reads without saying so.
            const converter::ConverterBuild* fitted = build_reading(grid->nx(), grid->ny());
            // True only when the given grid has a converter and the smallest one would lose it. A
            // given grid that no build reads has nothing to lose, so nothing is said about
            // converters.
            const bool no_converter = fitted != nullptr && build_reading(*kx, *ky) == nullptr;
            // The given grid is already large enough on both axes. With a build's grid of 50 by 50
            // and pairs that need 30 by 40, the text says that the given limits suffice; a need of
            // 60 by 40 goes on to the sentence below, with its warning.
            if (no_converter && *kx <= grid->nx() && *ky <= grid->ny()) {
                out << "The limits as given count " << every << " and make " << fitted->program
                    << "'s grid; the smallest that count " << every << " with these widths, " << limits
                    << ", make a grid that no converter reads.\n";
                return;
            }
            out << "The smallest limits that count " << every << " with these widths: " << limits
                << (no_converter ? ", a grid that no converter reads" : "") << ".\n";
            return;
        }
    }
    // Reached without classes to count in. The limits are excluded from the grid, so they have to
    // lie above the largest values and not on them.
    out << (negative > 0 ? "Every other pair" : "Every pair") << " is counted with XMAX above " << number(x.max)
        << " and YMAX above " << number(y.max) << ".\n";
}

void write_spread(std::ostream& out, const Range& x, const Range& y, const GridExtent& grid) {
    // The class of the largest value, on an axis where it lies inside the grid in fewer than a
    // quarter of the classes; a largest value of 0 or less is in the first class of any width.
    std::string parts;
    int axes = 0;
    const char* sparse_axis = "";
    const auto axis = [&](const char* name, const Range& r, float width, std::int32_t n) {
        if (r.empty() || !(r.max > 0)) return;
        const auto k = rules::classes_to_cover(r.max, width);
        // With 50 classes, a largest value in class 12 is reported (48 is below 50) and one in
        // class 13 is not (52). A value beyond the grid is left out.
        if (!k || *k > n || 4 * *k >= n) return;
        sparse_axis = name;
        // The text is collected before anything is written, so that the function stays silent when
        // neither axis qualifies. The count of axes picks the opening words here and the closing
        // ones below.
        parts += std::string(axes++ == 0 ? "The largest " : " and the largest ") + name + " lies in class " +
                 std::to_string(*k) + " of " + std::to_string(n);
    };
    axis("X", x, grid.dx(), grid.nx());
    axis("Y", y, grid.dy(), grid.ny());
    if (axes == 0) return;
    // sparse_axis holds the last axis reported, which is the right one to name only when there is
    // a single one; for two, the sentence speaks of both.
    out << parts << ": the pairs fill less than a quarter of the "
        << (axes == 2 ? std::string("classes on both axes") : std::string(sparse_axis) + " classes")
        << ", and narrower classes would spread them.\n";
}

void write_class_edges(std::ostream& out, std::int64_t count, const GridExtent& grid) {
    if (count == 0) return;
    // Each width is shown by its short text next to its stored value, as in "0.8 is
    // 0.800000011921", which makes the cause visible. For a width such as 2 both texts are the
    // same.
    out << count_of(count, "pair lies", "pairs lie")
        << " in another class than decimal arithmetic gives from the printed bounds: xybinner's bounds are"
           " multiples of the width as single precision holds it (" << number(grid.dx()) << " is "
        << exact_text(grid.dx()) << ", " << number(grid.dy()) << " is " << exact_text(grid.dy())
        << "). Widths exact in binary (such as 2, 1, 0.5, 0.25, 5, 50) count as decimals do.\n";
}

}  // namespace scanner
