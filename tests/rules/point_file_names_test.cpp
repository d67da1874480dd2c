// Point file names: the grid file's first 16 characters and the option's suffix, or ALL.
#include "rules/point_file_names.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using rules::combined_name;
using rules::per_sample_name;

TEST(PointFileName, PerSampleFromTheFirst16CharactersOfTheGridFileName) {
    struct Case {
        const char* input;
        std::int32_t ans;
        const char* output;  // all 27 characters of the field
    };
    const Case cases[] = {
        {"CORE01_0000_0012_grd.txt", 1, "CORE01_0000_0012_XYZFsn.txt"},
        {"CORE01_0000_0012_grd.txt", 2, "CORE01_0000_0012_XYZFn.txt "},
        {"CORE01_0000_0012_grd.txt", 3, "CORE01_0000_0012_XYZF.txt  "},
        {"short.txt", 1, "short.txt       _XYZFsn.txt"},  // the blanks of the field are kept
        {"", 3, "                _XYZF.txt  "},
        {"A very long name of a grid file", 2, "A very long name_XYZFn.txt "},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(std::string(per_sample_name(recordio::FixedField<24>(c.input), c.ans).view()), c.output)
            << c.input << ", option " << c.ans;
    }
}

TEST(PointFileName, CombinedFileOfEachOption) {
    EXPECT_EQ(std::string(combined_name(1).view()), "ALL_XYZFsn.txt             ");
    EXPECT_EQ(std::string(combined_name(2).view()), "ALL_XYZFn.txt              ");
    EXPECT_EQ(std::string(combined_name(3).view()), "ALL_XYZF.txt               ");
}

}  // namespace
