// The suggestions, worked out with the gridder's own class rule so that they hold in its run.
#include "grid_advice.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>

#include "rules/decimal_text.h"
#include "converter/build_table.h"
#include "rules/class_bound.h"
#include "rules/typed_number.h"

namespace prep {

namespace {

std::string number(double v) { return rules::shortest_text(v); }
// A float is handed on as a float: widened to double first, 0.8f would be 0.800000011920929 and
// could print with all those digits.
std::string number(float v) { return rules::shortest_text(v); }

// Both the test of a build's own width and the search for a new one ask through this call, so they
// cannot disagree about a value that lies on a class bound.
bool covers(float value, float width, std::int32_t n) { return rules::below_classes(value, width, n); }

}  // namespace

// For 10.4 in 13 classes the quotient is 0.8, so the search starts at 0.25 and passes 0.3125,
// 0.375, 0.5, 0.625 and 0.75 (13 of these end at 9.75) before it returns 1. n must be above 0, as
// it divides the value.
float exact_width_covering(float value, std::int32_t n) {
    // Start below the quotient and step up through 1, 1.25, 1.5, 2, 2.5, 3, 4 ... times 2^e.
    int e = 0;
    std::frexp(static_cast<double>(value) / n, &e);
    // frexp places the quotient between 2^(e-1) and 2^e, so the first round, which ends at 1.5 *
    // 2^(e-2), lies wholly below it and no smaller width that would do is skipped. A value of 0
    // leaves e at 0 and starts the search at 0.25.
    e -= 2;
    constexpr float steps[] = {1.0f, 1.25f, 1.5f};
    for (;; ++e) {
        for (const float s : steps) {
            const float w = std::ldexp(s, e);
            // Past the largest float ldexp gives infinity. Returning it ends the loop, and
            // grid_limit then answers that there is no grid.
            if (!std::isfinite(w)) return w;
            // For a tiny quotient ldexp can underflow to 0, which is no width, so the search goes
            // on to larger exponents.
            if (w > 0 && covers(value, w, n)) return w;
        }
    }
}

OwnClasses own_classes_hold(float value, float width, std::int32_t n) {
    // The 0 is only a filler: the report names n and not reached for an axis that falls short.
    if (!covers(value, width, n)) return {OwnClasses::short_of, 0};
    const std::int64_t reached = rules::classes_to_cover(value, width).value_or(n);
    // Half of the classes at the least: 7 of 14, 14 of 27, 8 of 16.
    const bool full = value == 0 || 2 * reached >= n;
    // Doubling reached avoids halving an odd n: 13 of 27 classes is sparse because 26 < 27,
    // although the integer 27 / 2 is 13.
    return {full ? OwnClasses::full : OwnClasses::sparse, reached};
}

// A sparse axis and a short one both get a new width. With 3.5 in 16 classes of 1, only 4 are
// reached and 8 < 16 makes them sparse; the search then gives 0.25, whose 16 classes end at 4.
float advised_width(float value, float width, std::int32_t n) {
    return own_classes_hold(value, width, n).fill == OwnClasses::full ? width : exact_width_covering(value, n);
}

std::optional<float> grid_limit(float width, std::int64_t n) {
    const double limit = static_cast<double>(n) * width;
    // The product is taken in double so that a limit too large for a float is seen here, before
    // the narrowing cast, which is undefined for a value out of range.
    if (!std::isfinite(width) || limit > std::numeric_limits<float>::max()) return std::nullopt;
    return static_cast<float>(limit);
}

std::optional<BuildGrid> advised_grid(float x_max, float y_max, float build_dx, float build_dy, std::int32_t nx,
                                      std::int32_t ny, std::string& short_axis) {
    BuildGrid grid;
    // The fills are judged with the build's widths, not the advised ones, since the report
    // explains from them why a width was not kept.
    grid.own_x = own_classes_hold(x_max, build_dx, nx);
    grid.own_y = own_classes_hold(y_max, build_dy, ny);
    grid.dx = advised_width(x_max, build_dx, nx);
    grid.dy = advised_width(y_max, build_dy, ny);
    const auto xmax = grid_limit(grid.dx, nx), ymax = grid_limit(grid.dy, ny);
    if (!xmax || !ymax) {
        // When both axes fail, X is the one named.
        short_axis = std::string(1, xmax ? 'Y' : 'X');
        return std::nullopt;
    }
    // Multiplied again in double: the float from grid_limit serves only to show that a limit
    // exists, and its rounding must not reach the printed number.
    grid.xmax = static_cast<double>(nx) * grid.dx;
    grid.ymax = static_cast<double>(ny) * grid.dy;
    return grid;
}

void write_grid_advice(std::ostream& out, float x_max, float y_max, const std::string& dx_typed,
                       const std::string& dy_typed) {
    out << "Grid settings for xybinner (largest X " << number(x_max) << ", largest Y " << number(y_max) << "):\n";
    if (!dx_typed.empty()) {
        const float dx = rules::typed_number(dx_typed).value_or(0), dy = rules::typed_number(dy_typed).value_or(0);
        const auto kx = rules::classes_to_cover(x_max, dx), ky = rules::classes_to_cover(y_max, dy);
        // A limit as decimal text, when xybinner can read it (single precision holds it).
        const auto limit = [](const std::optional<std::int64_t>& k, const std::string& typed) {
            // Multiplying the typed digits keeps the binary rounding of the width out of the
            // limit. The text is then read back, because a long product can exceed single
            // precision though the width itself does not.
            const std::string text = k ? rules::decimal_times(typed, *k) : std::string();
            const auto value = text.empty() ? std::nullopt : rules::typed_number(text);
            return value && std::isfinite(*value) ? text : std::string();
        };
        const std::string xmax = limit(kx, dx_typed), ymax = limit(ky, dy_typed);
        out << "  with DX " << dx_typed << " and DY " << dy_typed << ": ";
        // A limit has text only when its count exists, so kx and ky can be dereferenced in this
        // branch.
        if (!xmax.empty() && !ymax.empty()) {
            // The limits in decimals of the widths as typed: 13 classes of 0.8 end at 10.4.
            out << "XMAX " << xmax << " and YMAX " << ymax << " at the least (" << *kx << " and " << *ky
                << " classes";
            if (*kx > 10000 || *ky > 10000) out << "; xybinner takes at most 10000";
            out << ")\n";
        } else {
            // More classes than a count holds, or a limit beyond the largest number xybinner reads.
            out << "no grid of xybinner counts " << (xmax.empty() ? "X up to " + number(x_max) : "Y up to " + number(y_max))
                << " in classes of these widths\n";
        }
    }

    for (const converter::ConverterBuild& b : converter::delivered_builds()) {
        out << "  for " << b.program << " (" << b.nx() << " X classes, " << b.ny() << " Y classes): ";
        std::string short_axis;
        const auto grid = advised_grid(x_max, y_max, b.dx(), b.dy(), b.nx(), b.ny(), short_axis);
        if (!grid) {
            // The limit would be beyond the largest number that xybinner reads.
            out << "no grid of xybinner counts " << short_axis << " up to " << number(short_axis == "X" ? x_max : y_max)
                << " in " << (short_axis == "X" ? b.nx() : b.ny()) << " classes\n";
            continue;
        }
        const OwnClasses own_x = grid->own_x, own_y = grid->own_y;
        const float dx = grid->dx, dy = grid->dy;
        // The answers as xybinner takes them on any keyboard: decimal points, a blank between.
        const std::string typed = "    typed at xybinner: \"" + rules::with_decimal_point(number(grid->xmax)) + " " +
                                  rules::with_decimal_point(number(grid->ymax)) + "\" then \"" +
                                  rules::with_decimal_point(number(dx)) + " " + rules::with_decimal_point(number(dy)) +
                                  "\"\n";
        // Here dx and dy are the build's widths unchanged, so no reason has to be put together.
        if (grid->own_classes()) {
            out << "XMAX " << number(grid->xmax) << " YMAX " << number(grid->ymax) << " DX " << number(dx) << " DY "
                << number(dy) << ", the build's own classes: every scaling option is right\n" << typed;
            continue;
        }
        // Why not the build's own classes, for each axis where its width is not kept.
        std::string why;
        bool sparse = false;
        const auto reason = [&](const char* axis, float value, const OwnClasses& own, float width, std::int32_t n) {
            // An axis that keeps its width adds nothing. At least one axis gets past this point,
            // because own_classes() was false, so why is never left empty.
            if (own.fill == OwnClasses::full) return;
            why += why.empty() ? "; not the build's own classes: " : " and ";
            why += std::string(axis) + " up to " + number(value);
            if (own.fill == OwnClasses::short_of) {
                why += " is not counted by its " + std::to_string(n) + " classes of " + number(width);
            } else {
                why += " would fill only " + std::to_string(own.reached) + " of its " + std::to_string(n) +
                       " classes of " + number(width);
                sparse = true;
            }
        };
        // The reasons take the build's widths; dx and dy already hold the advised ones.
        reason("X", x_max, own_x, b.dx(), b.nx());
        reason("Y", y_max, own_y, b.dy(), b.ny());
        // Added once after both axes, even when both are sparse.
        if (sparse) why += " (less than half)";
        out << "XMAX " << number(static_cast<double>(b.nx()) * dx) << " YMAX " << number(static_cast<double>(b.ny()) * dy)
            << " DX " << number(dx) << " DY " << number(dy) << why
            << "; with these widths only scaling option 1 gives the true X and Y"
               " (as fractions of the largest class centre)\n" << typed;
    }
}

}  // namespace prep
