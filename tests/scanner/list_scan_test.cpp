// Scanning a sample list: the names xybinner makes of each record, and where it would stop.
#include "list_scan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "temp_folder.h"

namespace {

using scanner::RecordFinding;

class ListScanTest : public stest::InTempFolder {
protected:
    // Every record's scan, gathered as the scan hands them out.
    std::vector<scanner::RecordScan> records;
    scanner::ListScan scan_list(const char* name) {
        return scanner::scan_list(name, std::nullopt, nullptr,
                                  [&](const scanner::RecordScan& r) { records.push_back(r); });
    }
};

TEST_F(ListScanTest, EachRecordsNamesAndFindings) {
    write("list.txt",
          "SAMPLE0000000001.txt\n"
          "abc.txt\n"                  // short: the stem is "abc.txt" and nine blanks
          "SAMPLE0000000002.dat\n"     // columns 17-20 are never used
          "\n"                         // blank
          "SAMPLE0000000001.txt\n"     // the stem of line 1 again
          "SAMPLE0000000003.txt\n"     // its grid file exists
          "SAMPLE0000000004.txtEXTRA"  // only 20 columns count; no line end
    );
    write("SAMPLE0000000001.txt", "1 2\n");
    write("SAMPLE0000000002.txt", "3 4\n5 6\n");
    write("SAMPLE0000000003.txt", "7 8\n");
    write("SAMPLE0000000003_grd.txt", "");
    write("SAMPLE0000000004.txt", "X Y\n");

    const scanner::ListScan scan = scan_list("list.txt");
    EXPECT_EQ(scan.error, "");
    EXPECT_EQ(scan.records, 7);
    const struct {
        int line;
        const char* input;
        const char* output;
        std::vector<RecordFinding> findings;
        std::int64_t pairs;  // -1: not scanned
    } expected[] = {
        {1, "SAMPLE0000000001.txt", "SAMPLE0000000001_grd.txt", {}, 1},
        {2, "abc.txt         .txt", "abc.txt         _grd.txt",
         {RecordFinding::short_name, RecordFinding::sample_missing}, -1},
        {3, "SAMPLE0000000002.txt", "SAMPLE0000000002_grd.txt", {RecordFinding::not_txt}, 2},
        {4, "                .txt", "                _grd.txt",
         {RecordFinding::blank_name, RecordFinding::sample_missing}, -1},
        {5, "SAMPLE0000000001.txt", "SAMPLE0000000001_grd.txt", {RecordFinding::same_stem}, -1},
        {6, "SAMPLE0000000003.txt", "SAMPLE0000000003_grd.txt", {RecordFinding::grid_exists}, 1},
        {7, "SAMPLE0000000004.txt", "SAMPLE0000000004_grd.txt", {}, 0},
    };
    ASSERT_EQ(records.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const auto& r = records[i];
        const auto& e = expected[i];
        EXPECT_EQ(r.line, e.line);
        EXPECT_EQ(r.input, e.input) << e.line;
        EXPECT_EQ(r.output, e.output) << e.line;
        EXPECT_EQ(r.findings, e.findings) << e.line;
        EXPECT_EQ(r.sample ? r.sample->pairs : -1, e.pairs) << e.line;
    }
    EXPECT_EQ(records[1].open_message, "open: No such file or directory");
    EXPECT_EQ(records[4].same_stem_as, 1);
    EXPECT_EQ(records[6].record, "SAMPLE0000000004.txt");
    EXPECT_EQ(records[6].sample->stopped, "invalid number: incomprehensible list input");
}

TEST_F(ListScanTest, AnEmptyValueAtTheStartOfASampleTakesThePreviousSamplesValue) {
    // xybinner's X and Y live for the whole run: ",5" at the start of the second sample is
    // (3, 5), the first sample's last X; at the start of the run it is 0.
    write("list.txt", "SAMPLE0000000001.txt\nSAMPLE0000000002.txt\n");
    write("SAMPLE0000000001.txt", ",9\n3 4\n");
    write("SAMPLE0000000002.txt", ",5\n");
    scan_list("list.txt");
    ASSERT_EQ(records.size(), 2u);
    ASSERT_TRUE(records[0].sample && records[1].sample);
    EXPECT_EQ(records[0].sample->x.min, 0);
    EXPECT_EQ(records[1].sample->x.min, 3);
    EXPECT_EQ(records[1].sample->y.min, 5);
}

TEST_F(ListScanTest, ABlankInsideTheStemIsPartOfTheName) {
    write("list.txt", "CORE 1_0010cm_CL.txt\nCORE1.txt\n");
    write("CORE 1_0010cm_CL.txt", "1 2\n");
    scan_list("list.txt");
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].findings, std::vector<RecordFinding>{});
    ASSERT_TRUE(records[0].sample);
    EXPECT_EQ(records[0].sample->pairs, 1);
    EXPECT_TRUE(records[1].has(RecordFinding::short_name));
}

TEST_F(ListScanTest, AByteOrderMarkAtTheStartOfTheListIsNamed) {
    write("list.txt", "\xEF\xBB\xBFSAMPLE0000000001.txt\nSAMPLE0000000001.txt\n");
    write("SAMPLE0000000001.txt", "1 2\n");
    scan_list("list.txt");
    ASSERT_EQ(records.size(), 2u);
    // The mark's three bytes take the place of the stem's last three characters.
    EXPECT_EQ(records[0].input, "\xEF\xBB\xBFSAMPLE0000000.txt");
    EXPECT_TRUE(records[0].has(RecordFinding::list_bom));
    EXPECT_TRUE(records[0].has(RecordFinding::sample_missing));
    EXPECT_FALSE(records[1].has(RecordFinding::list_bom));
}

TEST_F(ListScanTest, AListThatCannotBeOpenedOrIsEmpty) {
    EXPECT_EQ(scan_list("nolist.txt").error, "open: No such file or directory");
    write("empty.txt", "");
    const auto empty = scan_list("empty.txt");
    EXPECT_EQ(empty.error, "");
    EXPECT_EQ(empty.records, 0);
    EXPECT_TRUE(records.empty());
}

}  // namespace
