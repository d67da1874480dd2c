// List-directed WRITE to a file: item texts, blanks between items and the 80-column line rule.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "recordio/statements.h"
#include "test_support.h"

namespace {

using recordio::FixedField;
using recordio::joined;
using recordio::list_io;
using recordio::write;
using rtest::written_to_file;

// Writes items to unit 16 with the list-directed format and compares the whole resulting text,
// line ends included. Each statement goes as a callable to written_to_file, which returns what it
// wrote. The first test settles how items look and where blanks go. The others settle when a line
// breaks: when the columns already used plus the length counted for the next item reach 80.
constexpr int unit = 16;

class ListWrite : public rtest::RuntimeTest {};

// The separator goes between counts and not after the last, so {5} gives " 5". The lambda holds
// counts and tab by reference, so both must live until the statement has run.
std::string counts_joined(const std::vector<std::int32_t>& counts) {
    const FixedField<1> tab(",");
    return written_to_file(unit, [&] { write(unit, list_io, joined(std::span<const std::int32_t>(counts), tab)); });
}

std::string repeated(std::string_view piece, int times) {
    std::string s;
    for (int i = 0; i < times; ++i) s += piece;
    return s;
}

TEST_F(ListWrite, ItemTextsAndWhereBlanksGo) {
    // Two characters in a field of four: the two padding blanks are written as well. A lambda in
    // the table refers to this field, so it must outlive the table.
    const FixedField<4> field("ab");
    // Its magnitude, 2147483648, does not fit a signed 32-bit integer, so digits taken from a
    // plain negation would go wrong.
    const std::int32_t most_negative = std::numeric_limits<std::int32_t>::min();
    const struct {
        const char* what;
        std::function<void()> statement;
        const char* text;
    } cases[] = {
        {"widths and counts", [] { write(unit, list_io, 1.0f, ",", 2.0f, ",", 14, ",", 27); }, "  1.,  2., 14, 27\n"},
        {"tenths", [] { write(unit, list_io, 0.1f, ",", 0.5f, ","); }, "  0.100000001,  0.5,\n"},
        {"fifty", [] { write(unit, list_io, 50.0f, ",", 100.0f, ",", 14, ",", 16); }, "  50.,  100., 14, 16\n"},
        {"one blank", [] { write(unit, list_io, " "); }, "  \n"},
        {"texts run together", [] { write(unit, list_io, "abc", "def"); }, " abcdef\n"},
        {"text after a count", [] { write(unit, list_io, 14, " X-intervals"); }, " 14 X-intervals\n"},
        {"count after a text", [] { write(unit, list_io, " files", 3); }, "  files 3\n"},
        {"full declared length", [&] { write(unit, list_io, field, "|"); }, " ab  |\n"},
        {"negatives", [] { write(unit, list_io, -5, -3.0f, -0.1f); }, " -5 -3. -0.100000001\n"},
        {"zero", [] { write(unit, list_io, 0, 0.0f); }, " 0  0.\n"},
        {"most negative count", [&] { write(unit, list_io, most_negative); }, " -2147483648\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(written_to_file(unit, c.statement), c.text) << c.what;
    }
    EXPECT_EQ(counts_joined({5, 12, 0, 3}), " 5, 12, 0, 3\n");
    EXPECT_EQ(counts_joined({5}), " 5\n");
}

TEST_F(ListWrite, FourteenCountsOfFourDigitsWrapAfterTheCommaInColumn78) {
    // Thirteen pieces of 6 columns make 78. The last comma still fits, as 77 + 1 is 78, but the
    // next count brings 4 digits and 78 + 4 passes 80.
    const std::string first = repeated(" 1000,", 13);
    ASSERT_EQ(first.size(), 78u);
    EXPECT_EQ(counts_joined(std::vector<std::int32_t>(14, 1000)), first + "\n 1000\n");
}

TEST_F(ListWrite, TwentySevenOneDigitCountsFillEightyColumnsAndACommaBeginsTheNextLine) {
    // 26 pieces of 3 columns and a final 2 make 80. The last 7 stays because only its digit
    // counts, 78 + 1 = 79. A comma after it meets a full line and moves down, behind the blank
    // that a text gets at the start of a line.
    const std::string full = repeated(" 7,", 26) + " 7";
    ASSERT_EQ(full.size(), 80u);
    EXPECT_EQ(counts_joined(std::vector<std::int32_t>(27, 7)), full + "\n");
    EXPECT_EQ(counts_joined(std::vector<std::int32_t>(28, 7)), full + "\n , 7\n");
    EXPECT_EQ(counts_joined(std::vector<std::int32_t>(30, 7)), full + "\n , 7, 7, 7\n");
}

TEST_F(ListWrite, TheLengthThatDecidesTheWrapIsTheItemsOwn) {
    using Item = std::variant<std::int32_t, float, std::string>;
    const struct {
        const char* what;
        std::size_t line;  // columns on the line before the item
        Item item;
        const char* item_text;
        bool wraps;
    } cases[] = {
        // An integer counts only its digits: "-12" counts 2, though " -12" takes 4 columns.
        {"integer reaching 80", 78, Item(std::int32_t{-12}), " -12", true},
        {"integer at 79", 77, Item(std::int32_t{-12}), " -12", false},
        {"one digit at 79", 78, Item(std::int32_t{5}), " 5", false},
        {"one digit at 80", 79, Item(std::int32_t{5}), " 5", true},
        // A real counts its blank and its sign: "  3." counts 4.
        {"real reaching 80", 76, Item(3.0f), "  3.", true},
        {"real at 79", 75, Item(3.0f), "  3.", false},
        {"negative real reaching 80", 76, Item(-3.0f), " -3.", true},
        // A character item counts its characters, and gets a blank only where it begins a line.
        {"text reaching 80", 75, Item(std::string("abcde")), "abcde", true},
        {"text at 79", 74, Item(std::string("abcde")), "abcde", false},
    };
    for (const auto& c : cases) {
        const std::string filler(c.line - 1, 'x');  // after the blank that begins the line
        const std::string text = written_to_file(unit, [&] {
            std::visit([&](const auto& item) { write(unit, list_io, filler, item); }, c.item);
        });
        std::string expected = " " + filler;
        // Number texts in the table carry their own blank, so a wrap adds just the line end; a
        // character item also needs the blank that begins a line. After 75 columns, "abcde"
        // reaches 80 and is expected as "\n abcde".
        if (c.wraps) expected += c.item_text[0] == ' ' ? "\n" : "\n ";
        expected.append(c.item_text).append("\n");
        EXPECT_EQ(text, expected) << c.what;
    }
}

TEST_F(ListWrite, AnItemIsNeverSplit) {
    // Longer than a line by itself, yet no empty line precedes it when it comes first. After it
    // 101 columns are used, so the 6 moves down too.
    const std::string long_text(100, 'y');
    EXPECT_EQ(written_to_file(unit, [&] { write(unit, list_io, long_text); }), " " + long_text + "\n");
    EXPECT_EQ(written_to_file(unit, [&] { write(unit, list_io, 5, long_text, 6); }),
              " 5\n " + long_text + "\n 6\n");
}

// The same items handed over one at a time: the path a joined row of integers shortcuts.
std::string items_one_by_one(const std::vector<std::int32_t>& values, std::string_view separator) {
    return written_to_file(unit, [&] {
        write(unit, list_io, recordio::each(static_cast<int>(values.size()), [&](int k, auto emit) {
                  if (k > 0) emit(separator);
                  emit(values[static_cast<std::size_t>(k)]);
              }));
    });
}

TEST_F(ListWrite, AJoinedRowIsTheSameLinesAsItsItemsOneByOne) {
    // Runs of one value long enough for lines to be copied, of every length of item, with
    // widths all around the wrap, runs broken by other values just before and after a wrap,
    // and separators of every length the rule sees.
    std::vector<std::vector<std::int32_t>> rows;
    for (const std::int32_t value : {0, 7, 10, 99, 1000, -1, -45, 123456789, 2147483647, -2147483647 - 1}) {
        for (std::size_t n = 1; n <= 120; ++n) rows.emplace_back(n, value);
        rows.emplace_back(1000, value);
    }
    for (std::size_t at = 0; at < 120; ++at) {
        for (const std::int32_t other : {1, 12, 12345}) {
            std::vector<std::int32_t> row(200, 0);
            row[at] = other;
            row[199 - at / 2] = other;
            rows.push_back(row);
        }
    }
    std::uint32_t seed = 12345;
    for (int r = 0; r < 40; ++r) {
        std::vector<std::int32_t> row(600 + r * 37);
        for (auto& v : row) {
            seed = seed * 1664525u + 1013904223u;
            // Mostly 0, runs of 1, and now and then a count of a few digits.
            const std::uint32_t pick = seed >> 24;
            v = pick < 200 ? 0 : pick < 240 ? 1 : static_cast<std::int32_t>(seed % 100000);
        }
        rows.push_back(row);
    }
    for (const std::string separator : {",", "\t", "", "ab", "abc"}) {
        for (const auto& row : rows) {
            const std::string one_by_one = items_one_by_one(row, separator);
            const std::string row_at_once = written_to_file(unit, [&] {
                write(unit, list_io, joined(std::span<const std::int32_t>(row), std::string_view(separator)));
            });
            ASSERT_EQ(row_at_once, one_by_one) << "separator '" << separator << "', " << row.size() << " values, first "
                                               << row[0];
        }
    }
}

// Rows of zeros broken by another value, written after a lead text item (or none), as one
// joined item and as their items one by one. Empty lead: the row begins the statement.
struct MixedRows {
    std::string lead;
    std::string separator;
    std::vector<std::vector<std::int32_t>> rows;
};

std::string mixed_rows_written(const MixedRows& m, bool joined_at_once, std::size_t only = SIZE_MAX) {
    return written_to_file(unit, [&] {
        for (std::size_t r = 0; r < m.rows.size(); ++r) {
            if (only != SIZE_MAX && r != only) continue;
            const std::vector<std::int32_t>& row = m.rows[r];
            const auto items = recordio::each(static_cast<int>(row.size()), [&](int k, auto emit) {
                if (k > 0) emit(std::string_view(m.separator));
                emit(row[static_cast<std::size_t>(k)]);
            });
            const auto at_once = joined(std::span<const std::int32_t>(row), std::string_view(m.separator));
            if (m.lead.empty()) {
                if (joined_at_once) write(unit, list_io, at_once);
                else write(unit, list_io, items);
            } else {
                if (joined_at_once) write(unit, list_io, std::string_view(m.lead), at_once);
                else write(unit, list_io, std::string_view(m.lead), items);
            }
        }
    });
}

TEST_F(ListWrite, RowsOfZerosBrokenByOtherValuesAreTheSameLinesAsTheirItemsOneByOne) {
    // The other value falls at every column of the first lines: a first run of zeros of every
    // length up to more than two lines' worth, then either the value
    // alone, a run of zeros of a length around a line's worth and the value again, or a run of
    // the value itself of such a length; then zeros to the end, and the value once more at it.
    // Values of 1 to 10 digits and both signs, the ends of the range; separators of no
    // character to more than a line; after no lead item, after one that leaves the line's size
    // at 2, and after one that leaves it at 78.
    const std::int32_t others[] = {1,         9,          10,  99,      12345,   99999999,
                                   999999999, 1000000000, -1,  -12,     -100000, std::numeric_limits<std::int32_t>::max(),
                                   std::numeric_limits<std::int32_t>::min()};
    const std::string separators[] = {",", "\t", "", "ab", "abcd", std::string(39, '-'), std::string(78, '-'),
                                      std::string(79, '-'), std::string(100, '-')};
    const std::string leads[] = {"", "x", std::string(77, 'y')};
    const std::size_t second_runs[] = {0, 1, 2, 3, 7, 12, 25, 26, 27, 28, 40, 52, 53, 54, 79};
    for (const std::string& separator : separators) {
        for (const std::int32_t other : others) {
            for (const std::string& lead : leads) {
                MixedRows m{lead, separator, {}};
                const std::size_t two_lines = 2 * 80 / (2 + separator.size()) + 4;  // of zeros
                for (std::size_t first = 0; first <= two_lines; ++first) {
                    for (const std::size_t second : second_runs) {
                        if (second > two_lines + 26) continue;
                        std::vector<std::int32_t> broken(first, 0);
                        broken.push_back(other);
                        broken.insert(broken.end(), second, 0);
                        broken.push_back(other);
                        broken.insert(broken.end(), two_lines / 2, 0);
                        broken.push_back(other);
                        m.rows.push_back(std::move(broken));
                        std::vector<std::int32_t> run(first, 0);
                        run.insert(run.end(), second + 1, other);
                        run.insert(run.end(), two_lines / 2, 0);
                        m.rows.push_back(std::move(run));
                    }
                }
                const std::string one_by_one = mixed_rows_written(m, false);
                if (mixed_rows_written(m, true) == one_by_one) continue;
                // Name the first row that differs.
                for (std::size_t r = 0; r < m.rows.size(); ++r) {
                    const std::string expected = mixed_rows_written(m, false, r);
                    const std::string row_at_once = mixed_rows_written(m, true, r);
                    ASSERT_EQ(row_at_once, expected) << "separator of " << separator.size() << ", lead of "
                                                     << lead.size() << ", value " << other << ", row " << r;
                }
                FAIL() << "the rows differ only when written together";
            }
        }
    }
}

TEST_F(ListWrite, FiveThousandZerosInLinesOfEighty) {
    // Worked out by hand: " 0" and 26 of ", 0" make 80 columns, and a comma would reach the
    // 81st: the first line holds 27 zeros and ends before a comma. Each line after it begins
    // " ," (a character item first on a line has its blank), then " 0" and 25 of ", 0": 79
    // columns, and the next comma would make 80.
    const std::vector<std::int32_t> zeros(5000, 0);
    std::string expected = " 0" + repeated(", 0", 26) + "\n";
    std::size_t left = 5000 - 27;
    while (left > 0) {
        const std::size_t on_line = left < 26 ? left : 26;
        expected += " ," + repeated(" 0,", static_cast<int>(on_line) - 1) + " 0\n";
        left -= on_line;
    }
    EXPECT_EQ(counts_joined(zeros), expected);
}

}  // namespace
