// Parsing the command line: every mistake named, so that the usage line says what to change.
#include "options.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace prep {

namespace {

// from_chars takes no leading blank or plus sign, and the test of end refuses trailing text such
// as "0.5mm". It does read "inf", hence isfinite.
bool positive_width(const std::string& text) {
    float v = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), v);
    return error == std::errc() && end == text.data() + text.size() && std::isfinite(v) && v > 0;
}

bool same_without_case(const std::string& a, const std::string& b) {
    // The sizes are compared first because equal reads as many characters from b as a has. The
    // characters go through unsigned char because tolower is undefined for negative values other
    // than EOF.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char p, unsigned char q) {
               return std::tolower(p) == std::tolower(q);
           });
}

}  // namespace

std::optional<Options> parse_options(const std::vector<std::string>& args, std::string& wrong) {
    Options o;
    std::vector<std::string> positional;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Help ends the parsing at once and skips the checks below, but a mistake in an earlier
        // argument is still reported first.
        if (a == "--help" || a == "-h") {
            o.help = true;
            return o;
        }
        // Only two dashes mark an option; a word such as "-3" is taken as a table or folder name.
        if (a.rfind("--", 0) != 0) {
            positional.push_back(a);
            continue;
        }
        if (i + 1 == args.size()) {
            wrong = a + " needs a value";
            return std::nullopt;
        }
        // The next argument is the value whatever it looks like: "--x --y" names a column "--y".
        // When an option is repeated, the last value holds.
        const std::string& value = args[++i];
        if (a == "--sample") o.sample = value;
        else if (a == "--x") o.x = value;
        else if (a == "--y") o.y = value;
        else if (a == "--age") o.age = value;
        else if (a == "--ages") o.ages = value;
        else if (a == "--dx") o.dx = value;
        else if (a == "--dy") o.dy = value;
        else if (a == "--delimiter") {
            o.delimiter = delimiter_from_name(value);
            if (!o.delimiter) {
                wrong = "--delimiter takes , ; tab or blanks, not \"" + value + "\"";
                return std::nullopt;
            }
        } else {
            wrong = "unknown option " + a;
            return std::nullopt;
        }
    }
    if (positional.size() != 2) {
        wrong = "give the table and the new folder (" + std::to_string(positional.size()) + " names given)";
        return std::nullopt;
    }
    o.table = positional[0];
    o.folder = positional[1];
    // An option given with an empty value counts as not given.
    if (o.sample.empty() || o.x.empty() || o.y.empty()) {
        wrong = "--sample, --x and --y name the columns and are all needed";
        return std::nullopt;
    }
    if (!o.age.empty() && !o.ages.empty()) {
        wrong = "give the ages either as a column (--age) or as a table (--ages), not both";
        return std::nullopt;
    }
    // Both or neither: the check below and write_grid_advice look only at dx to know whether
    // widths were given.
    if (o.dx.empty() != o.dy.empty()) {
        wrong = "--dx and --dy go together";
        return std::nullopt;
    }
    if (!o.dx.empty() && !(positive_width(o.dx) && positive_width(o.dy))) {
        wrong = "--dx and --dy must be numbers greater than 0";
        return std::nullopt;
    }
    return o;
}

std::optional<std::size_t> find_column(const std::vector<std::string>& header, const std::string& col,
                                       std::string& wrong) {
    // Exact names come first, so headers "X" and "x" can be told apart, and a column headed "2"
    // wins over column number 2. Of equal headers the first is taken.
    for (std::size_t k = 0; k < header.size(); ++k) {
        if (header[k] == col) return k;
    }
    std::optional<std::size_t> found;
    std::size_t matches = 0;
    for (std::size_t k = 0; k < header.size(); ++k) {
        // found ends on the last match, which is used only when it is the sole one; several
        // matches are refused as ambiguous.
        if (same_without_case(header[k], col)) found = k, ++matches;
    }
    if (matches == 1) return found;
    if (!col.empty() && col.find_first_not_of("0123456789") == std::string::npos) {
        // Column numbers count from 1 and indexes from 0, so "1" gives 0. "0" fails the range
        // test, and so does a number too large for the type, which strtoul turns into its largest
        // value.
        const unsigned long n = std::strtoul(col.c_str(), nullptr, 10);
        if (n >= 1 && n <= header.size()) return n - 1;
        wrong = "column " + col + ": the header has " + std::to_string(header.size()) + " columns";
        return std::nullopt;
    }
    wrong = "no column \"" + col + "\" in the header";
    if (matches > 1) wrong += " (" + std::to_string(matches) + " differ only in case)";
    return std::nullopt;
}

}  // namespace prep
