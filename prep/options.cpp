// xyprep's command line: its table, and the checks of the values that the table cannot state.
#include "options.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "cell_value.h"
#include "cli/command_line.h"
#include "rules/typed_number.h"
#include "rules/text_encoding.h"

namespace prep {

namespace {

// Turns the arguments into an Options value and, once a header is known, a column argument into a
// position in it. One table describes the arguments; the parser and the usage mistakes both work
// from it. read_options parses first, then checks how the values fit together, and stops at the
// first mistake. find_column prints nothing: it hands its reason back as text, which a caller can
// pass to usage_mistake.
constexpr auto is_number = rules::is_typed_number;

// The table is built on the first call and kept for the run, so the reference stays valid and
// parsing and messages cannot differ in what they describe.
const cli::Tool& tool() {
    static const cli::Tool table = [] {
        cli::Tool t;
        t.name = "xyprep";
        cli::Form form;
        // The order of the two positionals matters: read_options takes them by index, TABLE as 0
        // and FOLDER as 1.
        form.arguments = {
            cli::positional("TABLE",
                            "delimited text with a header: comma, semicolon, tab or blanks (found from\n"
                            "the header, or --delimiter); quoted fields; a byte-order mark; decimal\n"
                            "commas where the delimiter is not a comma"),
            cli::positional("FOLDER", "the folder to write, which must not exist"),
            cli::option("--sample", "COL",
                        "the sample's name; its first 16 characters, made safe for a file name,\n"
                        "padded with \"_\" and numbered when two collide, make the 16-character stem"),
            cli::option("--x", "COL", "the two measurements"),
            cli::option("--y", "COL"),
            cli::option("--age", "COL", "the sample's age in Ma (the same in every row of a sample)").in_group(1, true),
            cli::option("--ages", "TABLE", "a table of sample name (first column) and age in Ma (second column)")
                .in_group(1, true),
            cli::option("--delimiter", ", | ; | tab | blanks", "the table's delimiter, when the header does not tell it")
                .at_level(1),
            cli::option("--dx", "W", "class widths to work out the smallest XMAX and YMAX for")
                .in_group(2)
                .number(is_number),
            cli::option("--dy", "W").in_group(2).number(is_number),
        };
        t.forms = {form};
        t.about =
            "Splits a table of measurements (one row per specimen, with a header) into the files that\n"
            "xybinner and the converters read, in FOLDER, which it creates and which must not exist:\n"
            "  STEM.txt        one sample data file per sample: \"X Y\" lines, the values as measured\n"
            "  grid_list.txt   the gridder's sample list (xybinner's question for the list)\n"
            "  age_list.txt    the converter's sample list, when ages are given\n"
            "  stems.csv       each stem with the sample's name, age, pairs and rows left out\n"
            "  made_by.txt     what made the folder: xyprep's version, the command line, the table's\n"
            "                  name and SHA-256\n";
        t.after =
            "COL is a header name or a column number from 1.\n"
            "\n"
            "A row whose X or Y is empty, a missing-value word (NA, NaN, ...) or not a number is left\n"
            "out; every sample's count of such rows and its first ones are reported. Ages of 100 Ma or\n"
            "more, negative ages and ages that need more than six columns are refused.\n"
            "It then suggests grid settings for xybinner that cover the pairs.\n"
            "\n"
            "Exit status: 0 the folder is written; 1 nothing usable was written (the table cannot be\n"
            "read, an age is refused, the folder exists, a write failed) or the summary could not be\n"
            "shown; 2 the arguments are wrong. Ended by Ctrl-C, a termination or a hang-up while it\n"
            "writes, it removes what it wrote and ends with status 1. The table must be a regular file.\n";
        return t;
    }();
    return table;
}

// The sizes are compared first because std::equal is given no end for b and would read past a
// shorter one. The characters are taken as unsigned char since std::tolower is undefined for
// negative values. Bytes are compared one by one, so a letter of several UTF-8 bytes is not folded
// as a letter.
bool same_without_case(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char p, unsigned char q) {
               return std::tolower(p) == std::tolower(q);
           });
}

}  // namespace

int usage_mistake(std::string_view why) { return cli::usage_mistake(tool(), why); }

std::optional<Options> read_options(int argc, const char* const* argv, int& exit_status) {
    const std::optional<cli::CommandLine> line = cli::command_line_or_exit(tool(), argc, argv, exit_status);
    if (!line) return std::nullopt;
    // Returns nullopt rather than an Options, so that each check below can set the exit status and
    // leave in one return statement.
    auto wrong = [&](std::string_view why) {
        exit_status = usage_mistake(why);
        return std::nullopt;
    };
    Options o;
    // Kept word for word, options and values alike: "t.csv out --x 2" gives four strings. The
    // range needs argc to be at least 1.
    o.arguments.assign(argv + 1, argv + argc);
    o.table = line->positionals[0];
    o.folder = line->positionals[1];
    // From here an empty string means "not given", so an option with an empty value is treated by
    // the checks below like one left out.
    o.sample = line->value("--sample");
    o.x = line->value("--x");
    o.y = line->value("--y");
    o.age = line->value("--age");
    o.ages = line->value("--ages");
    o.dx = line->value("--dx");
    o.dy = line->value("--dy");
    // Asked with has(), not by an empty value, so that an empty delimiter is still looked up by
    // name. Without the option, o.delimiter stays unset.
    if (line->has("--delimiter")) {
        const std::string value = line->value("--delimiter");
        o.delimiter = delimiter_from_name(value);
        if (!o.delimiter) return wrong("--delimiter takes , ; tab or blanks, not \"" + value + "\"");
    }
    if (o.sample.empty() || o.x.empty() || o.y.empty())
        return wrong("--sample, --x and --y name the columns and are all needed");
    if (!o.age.empty() && !o.ages.empty())
        return wrong("give the ages either as a column (--age) or as a table (--ages), not both");
    // True when exactly one of the two is empty; both given or both left out passes.
    if (o.dx.empty() != o.dy.empty()) return wrong("--dx and --dy go together");
    // The table asks only for a number; the sign and zero are checked here. Testing dx alone is
    // enough, since the check before has made sure that dy is there too. Both stay text in
    // Options.
    if (!o.dx.empty() && !(rules::is_positive_number(o.dx) && rules::is_positive_number(o.dy)))
        return wrong("--dx and --dy must be numbers greater than 0");
    return o;
}

// The result counts from 0, though a number in the argument counts from 1. Names are tried before
// numbers, so a column headed "3" wins over the third column. wrong is written only on failure.
std::optional<std::size_t> find_column(const std::vector<std::string>& header, const std::string& given,
                                       std::string& wrong) {
    // The header is UTF-8 (a Windows-1252 table is decoded); a name typed on a Windows command
    // line comes in the system's ANSI code page, which on Western European systems is
    // Windows-1252: a name that is not UTF-8 is read as that, as a table is.
    const std::string col = rules::command_line_text(given);
    // Exact names go first, so "X" and "x" can both be chosen in one header. Of two identical
    // names the leftmost is taken.
    for (std::size_t k = 0; k < header.size(); ++k) {
        if (header[k] == col) return k;
    }
    std::optional<std::size_t> found;
    std::size_t matches = 0;
    // Runs to the end instead of stopping at a match, because the count decides: "age" against
    // "Age" and "AGE" gives 2, and neither is picked.
    for (std::size_t k = 0; k < header.size(); ++k) {
        if (same_without_case(header[k], col)) found = k, ++matches;
    }
    if (matches == 1) return found;
    // Digits only, so "-1" and "1.5" are reported as unknown names. The test for empty is needed
    // because find_first_not_of also returns npos for an empty string.
    if (!col.empty() && col.find_first_not_of("0123456789") == std::string::npos) {
        // With 5 columns, "5" returns 4, while "0" and "6" are refused. A number too large for the
        // type becomes the largest unsigned long and fails the same range check.
        const unsigned long n = std::strtoul(col.c_str(), nullptr, 10);
        if (n >= 1 && n <= header.size()) return n - 1;
        wrong = "column " + col + ": the header has " + std::to_string(header.size()) + " columns";
        return std::nullopt;
    }
    wrong = "no column \"" + shown_text(col) + "\" in the header";
    if (matches > 1) wrong += " (" + std::to_string(matches) + " differ only in case)";
    // The header's own names, so that a misspelt one is seen at once (the first few of a wide one).
    constexpr std::size_t listed = 20;
    wrong += "; its columns: ";
    for (std::size_t k = 0; k < header.size() && k < listed; ++k) {
        wrong += (k == 0 ? "\"" : ", \"") + shown_text(header[k]) + "\"";
    }
    // A header of 25 columns shows 20 names and then ", ... (25 columns)".
    if (header.size() > listed) wrong += ", ... (" + std::to_string(header.size()) + " columns)";
    return std::nullopt;
}

}  // namespace prep
