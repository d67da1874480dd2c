// Scanning sample files pair by pair: the pairs as xybinner reads them, their ranges, the findings.
#include "sample_scan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "recordio/statements.h"
#include "temp_folder.h"

namespace {

using scanner::Finding;
using scanner::GridExtent;
using scanner::SampleScan;

class SampleScanTest : public stest::InTempFolder {
protected:
    SampleScan scan(const std::string& bytes, const std::optional<GridExtent>& grid = std::nullopt) {
        write("SAMPLE0000000001.txt", bytes);
        recordio::open(15, "SAMPLE0000000001.txt", recordio::Status::old_file);
        scanner::CarriedPair carried;  // as at the start of a run
        SampleScan s = scanner::scan_sample(15, grid, carried);
        recordio::close(15);
        return s;
    }
};

// A finding's count and the lines of its first places (first_line-last_line).
struct Expected {
    Finding kind;
    std::vector<std::pair<int, int>> lines;
    std::int64_t count = -1;  // -1: as many as lines
};

void expect_findings(const SampleScan& s, const std::vector<Expected>& expected, const std::string& what) {
    std::vector<bool> seen(scanner::finding_kinds);
    for (const Expected& e : expected) {
        const auto& tally = s[e.kind];
        seen[static_cast<std::size_t>(e.kind)] = true;
        EXPECT_EQ(tally.count, e.count < 0 ? static_cast<std::int64_t>(e.lines.size()) : e.count) << what;
        std::vector<std::pair<int, int>> got;
        for (const auto& p : tally.first) got.emplace_back(static_cast<int>(p.first_line), static_cast<int>(p.last_line));
        EXPECT_EQ(got, e.lines) << what << ", kind " << static_cast<int>(e.kind);
    }
    for (std::size_t k = 0; k < scanner::finding_kinds; ++k) {
        if (!seen[k]) {
            EXPECT_EQ(s.findings[k].count, 0) << what << ", kind " << k;
        }
    }
}

TEST_F(SampleScanTest, PairsAndFindingsOfTheMistakesOfAnExport) {
    const struct {
        const char* what;
        const char* bytes;
        std::int64_t pairs;
        float x_min, x_max, y_min, y_max;
        std::vector<Expected> findings;
    } cases[] = {
        {"one pair a line, blank, tab, comma, exponent, CR LF", "5.04 17.81\n\n6.64\t26.37\r\n1.25E1,3\n", 3,
         5.04f, 12.5f, 3, 26.37f, {}},
        // "5,87 17,33" is four values: the pair is (5, 87), and 17 and 33 are dropped.
        {"decimal commas", "5,87 17,33\n6,12 29,17\n", 2, 5, 6, 12, 87,
         {{Finding::extra_values, {{1, 1}, {2, 2}}}}},
        {"a third value", "3.2 4.1 5.0\n", 1, 3.2f, 3.2f, 4.1f, 4.1f, {{Finding::extra_values, {{1, 1}}}}},
        // A line with one value pairs it with the next line's first, and the shift goes on.
        {"a line with one value", "1 1\n2\n3 4\n5 6\n", 3, 1, 5, 1, 6,
         {{Finding::split_pair, {{2, 3}}}, {Finding::extra_values, {{2, 3}}}}},
        {"an odd value at the end", "1 1\n2 2\n3\n", 2, 1, 2, 1, 2, {{Finding::lone_value, {{3, 3}}}}},
        {"an odd value on an unterminated last line", "1 1\n3", 1, 1, 1, 1, 1, {{Finding::lone_value, {{2, 2}}}}},
        // An empty value keeps the previous pair's, and 0 before the first pair, as in xybinner.
        {"empty values", ",5\n1 2\n,3\n4,,9\n", 4, 0, 4, 2, 5,
         {{Finding::empty_value, {{1, 1}, {3, 3}, {4, 4}}}, {Finding::extra_values, {{4, 4}}}}},
        {"blank lines only", "\n  \n\t\n", 0, INFINITY, -INFINITY, INFINITY, -INFINITY, {}},
        {"an unterminated last pair", "1 2\n3 4", 2, 1, 3, 2, 4, {}},
        {"five lines with three values", "1 1 1\n2 2 2\n3 3 3\n4 4 4\n5 5 5\n", 5, 1, 5, 1, 5,
         {{Finding::extra_values, {{1, 1}, {2, 2}, {3, 3}}, 5}}},
    };
    for (const auto& c : cases) {
        const SampleScan s = scan(c.bytes);
        EXPECT_EQ(s.pairs, c.pairs) << c.what;
        EXPECT_EQ(s.x.min, c.x_min) << c.what;
        EXPECT_EQ(s.x.max, c.x_max) << c.what;
        EXPECT_EQ(s.y.min, c.y_min) << c.what;
        EXPECT_EQ(s.y.max, c.y_max) << c.what;
        EXPECT_EQ(s.stopped, "") << c.what;
        expect_findings(s, c.findings, c.what);
    }
}

TEST_F(SampleScanTest, AWordStopsXybinnerButTheScanGoesOnToShowEveryProblem) {
    const SampleScan s = scan("1 1\n2 2\nX-length Y-length\n3 3\n");
    EXPECT_EQ(s.pairs, 3);  // the scan reads on as if the word's line were not there
    EXPECT_EQ(s.x.max, 3);
    EXPECT_EQ(s.stopped, "invalid number: incomprehensible list input");
    EXPECT_EQ(s.ended, "");
    expect_findings(s, {{Finding::not_a_number, {{3, 3}}}}, "word");

    // A header, then "NA" rows and a decimal comma further down: all of them in one scan.
    const SampleScan export_ = scan("X Y\n1 2\nNA 3\n4 NA\n5,5 6\n7 8\n");
    EXPECT_EQ(export_.pairs, 3);
    expect_findings(export_, {{Finding::not_a_number, {{1, 1}, {3, 3}, {4, 4}}}, {Finding::extra_values, {{5, 5}}}},
                    "header and NA");

    const SampleScan semicolon = scan("5.87;17.33\n");
    EXPECT_EQ(semicolon.pairs, 0);
    expect_findings(semicolon, {{Finding::not_a_number, {{1, 1}}}}, "semicolon");
}

TEST_F(SampleScanTest, PairsOutsideTheGridAreFoundWithTheExactBounds) {
    // X 14 and Y 54 are at the limits, -0.5 is negative, 13.99 and 53.99 are inside.
    const SampleScan s = scan("14 1\n-0.5 1\n13.99 53.99\n0 0\n1 54\n", GridExtent::edges(14, 54));
    EXPECT_EQ(s.pairs, 5);
    EXPECT_EQ(s.negative, 1);
    expect_findings(s, {{Finding::outside, {{1, 1}, {2, 2}, {5, 5}}}}, "edges");
    EXPECT_EQ(s[Finding::outside].first[0].x, 14);
    EXPECT_EQ(s[Finding::outside].first[2].y, 54);

    // The decimal-comma pair (5, 87) is outside a grid of Y up to 54.
    const SampleScan commas = scan("5,87 17,33\n", GridExtent::edges(14, 54));
    expect_findings(commas, {{Finding::extra_values, {{1, 1}}}, {Finding::outside, {{1, 1}}}}, "commas");

    std::string refused;
    const auto grid = GridExtent::classes(13.6f, 54, 1, 2, refused);
    const SampleScan rounded = scan("13.8 1\n14 1\n", grid);
    expect_findings(rounded, {{Finding::outside, {{2, 2}}}}, "13.6 rounds to 14 classes");

    // Without a grid nothing is outside, though negative pairs are still told apart.
    const SampleScan none = scan("-1 5\n20 80\n");
    EXPECT_EQ(none.negative, 1);
    expect_findings(none, {}, "no grid");
}

}  // namespace
