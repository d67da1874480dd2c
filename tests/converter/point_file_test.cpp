// Point records as the runtime writes them, and the per-sample step from grid file to point file.
#include "point_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "midpoint_profile.h"
#include "point_record.h"
#include "recordio/statements.h"
#include "test_support.h"

namespace {

using converter::Options;
using converter::point_values;
using converter::PointValues;
using converter::write_point_record;
using convtest::grid_16x14;
using convtest::grid_27x14;
using convtest::MidpointProfile;

Options options(std::int32_t ans, std::int32_t bans, float zmax = 5.0f) {
    Options o;
    o.ans = ans;
    o.bans = bans;
    o.zmax = zmax;
    o.tab = ",";
    return o;
}

// The text of one record of cell n, written to a file.
std::string record_text(const MidpointProfile& grid, std::int32_t n, const std::vector<float>& f, float nspec,
                        float age, const Options& o) {
    return rtest::written_to_file(16, [&] { write_point_record(16, point_values(grid.profile(), n, f, nspec, age, o), o); });
}

// The text that the format of the option gives the values.
std::string values_text(const PointValues& values, const Options& o) {
    return rtest::written_to_file(16, [&] { write_point_record(16, values, o); });
}

class PointRecordText : public rtest::RuntimeTest {};

TEST_F(PointRecordText, TheThreeVariantsOfBothGrids) {
    // A sample of age 2.5, zmax 5, 60 specimens: cell 1 holds 3, cell 28 holds 12 (in the
    // 27-row grid), cell 17 holds 12 (in the 16-row grid), the last cell 0.
    std::vector<float> f27(378, 0.0f);
    f27[0] = 3.0f;
    f27[1] = 12.0f;
    std::vector<float> f16(224, 0.0f);
    f16[0] = 3.0f;
    f16[1] = 12.0f;
    struct Case {
        const MidpointProfile& grid;
        const std::vector<float>& f;
        std::int32_t n, ans;
        const char* text;
    };
    const Case cases[] = {
        {grid_27x14(), f27, 1, 1, "0.0370,0.0189, -0.500,  5.00\n"},
        {grid_27x14(), f27, 1, 2, "   0.5,   1.0, -2.500,  5.00\n"},
        {grid_27x14(), f27, 1, 3, "   0.5,   1.0, -2.500,  3.00\n"},
        {grid_27x14(), f27, 28, 1, "0.1111,0.0189, -0.500, 20.00\n"},
        {grid_27x14(), f27, 28, 2, "   1.5,   1.0, -2.500, 20.00\n"},
        {grid_27x14(), f27, 28, 3, "   1.5,   1.0, -2.500, 12.00\n"},
        {grid_27x14(), f27, 378, 1, "1.0000,1.0000, -0.500,  0.00\n"},
        {grid_27x14(), f27, 378, 2, "  13.5,  53.0, -2.500,  0.00\n"},
        {grid_27x14(), f27, 378, 3, "  13.5,  53.0, -2.500,  0.00\n"},
        {grid_16x14(), f16, 1, 1, "0.0370,0.0323, -0.500,  5.00\n"},
        {grid_16x14(), f16, 1, 2, "  25.0,  50.0, -2.500,  5.00\n"},
        {grid_16x14(), f16, 17, 1, "0.1111,0.0323, -0.500, 20.00\n"},
        {grid_16x14(), f16, 17, 3, "  75.0,  50.0, -2.500, 12.00\n"},
        {grid_16x14(), f16, 224, 1, "1.0000,1.0000, -0.500,  0.00\n"},
        {grid_16x14(), f16, 224, 2, " 675.0,1550.0, -2.500,  0.00\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(record_text(c.grid, c.n, c.f, 60.0f, 2.5f, options(c.ans, 1)), c.text)
            << "cell " << c.n << " of " << c.grid.profile().nrow << " rows, option " << c.ans;
    }
}

TEST_F(PointRecordText, FieldEdges) {
    struct Case {
        std::int32_t ans;
        float age, count;
        const char* text;
    };
    const Case cases[] = {
        {1, 5.0f, 60.0f, "0.0370,0.0189, -1.000,100.00\n"},     // age zmax
        {1, 0.0f, 1.0f, "0.0370,0.0189,  0.000,  1.67\n"},      // age 0: no sign
        {2, 123.456f, 1.0f, "   0.5,   1.0,*******,  1.67\n"},  // Z does not fit F7.3
        {3, 99.999f, 999.0f, "   0.5,   1.0,-99.999,999.00\n"},
        {3, 1.0f, 1000.0f, "   0.5,   1.0, -1.000,******\n"},   // F does not fit F6.2
    };
    for (const Case& c : cases) {
        const std::vector<float> f(378, c.count);
        EXPECT_EQ(record_text(grid_27x14(), 1, f, 60.0f, c.age, options(c.ans, 1)), c.text)
            << "option " << c.ans << ", age " << c.age << ", count " << c.count;
    }
}

// The order of the computations shows in the text: each case has a value that another order
// gives, and that value writes another text.
TEST_F(PointRecordText, OrderOfTheComputationsShows) {
    struct Case {
        std::int32_t ans;
        float age, zmax, count, nspec;
        const char* text;
        PointValues other_order;  // the same record computed in another order
        const char* other_text;
    };
    const Case cases[] = {
        // F: 57 * 100 = 5700, then / 96 = 59.375 exactly, "59.38" (half to even); 57 * (100 / 96)
        // is 59.3749962.
        {1, 2.5f, 5.0f, 57.0f, 96.0f, "0.0370,0.0189, -0.500, 59.38\n",
         {1.0f / 27.0f, 1.0f / 53.0f, -0.5f, 57.0f * (100.0f / 96.0f)}, "0.0370,0.0189, -0.500, 59.37\n"},
        // F: 4700 / 160 = 29.375 exactly; (47 / 160) * 100 is 29.3749981.
        {2, 2.5f, 5.0f, 47.0f, 160.0f, "   0.5,   1.0, -2.500, 29.38\n",
         {0.5f, 1.0f, -2.5f, (47.0f / 160.0f) * 100.0f}, "   0.5,   1.0, -2.500, 29.37\n"},
        // Z: 0.041 / 0.4 rounds to 0.1024999, "0.102"; 0.041 * (1 / 0.4) to 0.1025000, "0.103".
        {1, 0.041f, 0.4f, 1.0f, 4.0f, "0.0370,0.0189, -0.102, 25.00\n",
         {1.0f / 27.0f, 1.0f / 53.0f, -(0.041f * (1.0f / 0.4f)), 25.0f}, "0.0370,0.0189, -0.103, 25.00\n"},
    };
    for (const Case& c : cases) {
        const std::vector<float> f(378, c.count);
        const Options o = options(c.ans, 1, c.zmax);
        EXPECT_EQ(record_text(grid_27x14(), 1, f, c.nspec, c.age, o), c.text);
        EXPECT_EQ(values_text(c.other_order, o), c.other_text);
    }
}

class PerSampleStep : public rtest::RuntimeTest {};

// 4 rows of 2 counts, centres x 1, 3, 5, 7 and y 0.5, 1.5. The counts total 2^24 when added in
// reading order in single precision, and more in any other way (see CountTotal); the first
// count's frequency, 9646900 / 2^24 = 0.5750000477, tells the totals apart: "0.58", where
// 9646900 / (2^24 + 4) gives "0.57".
constexpr const char* grid_file = "96469 8000000\n8680747 1\n1 1\n1 1\n";
// Cell order: rows 1 .. 4 at position 1, then at position 2. 800000000 / 2^24 = 47.68372;
// 868074700 / 2^24 = 51.74128.
constexpr const char* records =
    "   0.5,   1.0, -0.500,  0.58\n"
    "   0.5,   3.0, -0.500, 51.74\n"
    "   0.5,   5.0, -0.500,  0.00\n"
    "   0.5,   7.0, -0.500,  0.00\n"
    "   1.5,   1.0, -0.500, 47.68\n"
    "   1.5,   3.0, -0.500,  0.00\n"
    "   1.5,   5.0, -0.500,  0.00\n"
    "   1.5,   7.0, -0.500,  0.00\n";

TEST_F(PerSampleStep, OwnPointFileNamedAfterTheGridFile) {
    const MidpointProfile grid(4, 2, 2.0f, 1.0f);
    rtest::write_file("SAMPLE_0000001_A_grd.txt", grid_file);
    converter::PointFileWriter points(grid.profile());
    points.convert(0.5f, recordio::FixedField<24>("SAMPLE_0000001_A_grd.txt"), options(2, 1));
    recordio::close_all_units();
    EXPECT_EQ(rtest::read_records("SAMPLE_0000001_A_XYZFn.txt"), records);
    EXPECT_EQ(rtest::read_file("SAMPLE_0000001_A_grd.txt"), grid_file);
}

TEST_F(PerSampleStep, CombinedFileTakesEverySampleInTurn) {
    const MidpointProfile grid(4, 2, 2.0f, 1.0f);
    rtest::write_file("first_grd.txt", "1 2\n3 4\n5 6\n7 8\n");
    rtest::write_file("second_grd.txt", "0 0\n0 0\n0 0\n0 5\n");
    recordio::open(16, "ALL_XYZF.txt", recordio::Status::new_file);
    converter::PointFileWriter points(grid.profile());
    points.convert(0.5f, recordio::FixedField<24>("first_grd.txt"), options(3, 2));
    points.convert(12.25f, recordio::FixedField<24>("second_grd.txt"), options(3, 2));
    recordio::close_all_units();
    EXPECT_EQ(rtest::read_records("ALL_XYZF.txt"),
              "   0.5,   1.0, -0.500,  1.00\n"
              "   0.5,   3.0, -0.500,  3.00\n"
              "   0.5,   5.0, -0.500,  5.00\n"
              "   0.5,   7.0, -0.500,  7.00\n"
              "   1.5,   1.0, -0.500,  2.00\n"
              "   1.5,   3.0, -0.500,  4.00\n"
              "   1.5,   5.0, -0.500,  6.00\n"
              "   1.5,   7.0, -0.500,  8.00\n"
              "   0.5,   1.0,-12.250,  0.00\n"
              "   0.5,   3.0,-12.250,  0.00\n"
              "   0.5,   5.0,-12.250,  0.00\n"
              "   0.5,   7.0,-12.250,  0.00\n"
              "   1.5,   1.0,-12.250,  0.00\n"
              "   1.5,   3.0,-12.250,  0.00\n"
              "   1.5,   5.0,-12.250,  0.00\n"
              "   1.5,   7.0,-12.250,  5.00\n");
    // No point file of its own for either sample.
    std::set<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(".")) files.insert(entry.path().filename().string());
    EXPECT_EQ(files, (std::set<std::string>{"ALL_XYZF.txt", "first_grd.txt", "second_grd.txt"}));
}

}  // namespace
