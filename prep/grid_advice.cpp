// The suggestions, worked out with the gridder's own class rule so that they hold in its run.
#include "grid_advice.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "rules/decimal_text.h"
#include "converter/build_table.h"
#include "rules/class_bound.h"

namespace prep {

namespace {

std::string number(double v) {
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, v).ptr;
    return std::string(text, end);
}

std::string number(float v) {
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, v).ptr;
    return std::string(text, end);
}

bool covers(float value, float width, std::int32_t n) { return rules::below_classes(value, width, n); }

}  // namespace

float exact_width_covering(float value, std::int32_t n) {
    // Start below the quotient and step up through 1, 1.25, 1.5, 2, 2.5, 3, 4 ... times 2^e.
    int e = 0;
    std::frexp(static_cast<double>(value) / n, &e);
    e -= 2;
    constexpr float steps[] = {1.0f, 1.25f, 1.5f};
    for (;; ++e) {
        for (const float s : steps) {
            const float w = std::ldexp(s, e);
            if (w > 0 && covers(value, w, n)) return w;
        }
    }
}

void write_grid_advice(std::ostream& out, float x_max, float y_max, const std::string& dx_typed,
                       const std::string& dy_typed) {
    out << "Grid settings for xybinner (largest X " << number(x_max) << ", largest Y " << number(y_max) << "):\n";
    if (!dx_typed.empty()) {
        const float dx = std::strtof(dx_typed.c_str(), nullptr), dy = std::strtof(dy_typed.c_str(), nullptr);
        const std::int64_t kx = rules::classes_to_cover(x_max, dx).value_or(0);
        const std::int64_t ky = rules::classes_to_cover(y_max, dy).value_or(0);
        // The limits in decimals of the widths as typed: 13 classes of 0.8 end at 10.4.
        out << "  with DX " << dx_typed << " and DY " << dy_typed << ": XMAX " << rules::decimal_times(dx_typed, kx)
            << " and YMAX " << rules::decimal_times(dy_typed, ky) << " at the least (" << kx << " and " << ky
            << " classes";
        if (kx > 10000 || ky > 10000) out << "; xybinner takes at most 10000";
        out << ")\n";
    }
    for (const converter::ConverterBuild& b : converter::delivered_builds()) {
        out << "  for " << b.program << " (" << b.nx() << " X classes, " << b.ny() << " Y classes): ";
        if (covers(x_max, b.dx(), b.nx()) && covers(y_max, b.dy(), b.ny())) {
            out << "XMAX " << number(static_cast<double>(b.nx()) * b.dx()) << " YMAX "
                << number(static_cast<double>(b.ny()) * b.dy()) << " DX " << number(b.dx()) << " DY " << number(b.dy())
                << ", the build's own classes: every scaling option is right\n";
            continue;
        }
        const float dx = exact_width_covering(x_max, b.nx()), dy = exact_width_covering(y_max, b.ny());
        out << "XMAX " << number(static_cast<double>(b.nx()) * dx) << " YMAX " << number(static_cast<double>(b.ny()) * dy)
            << " DX " << number(dx) << " DY " << number(dy)
            << "; with these widths only scaling option 1 gives the true X and Y"
               " (as fractions of the largest class centre)\n";
    }
}

}  // namespace prep
