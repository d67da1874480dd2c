// xyprep's own rules through prep_core: stems, cells, ages, the grid advice and the table reader.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <limits>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "rules/age_field.h"
#include "rules/device_names.h"
#include "cell_value.h"
#include "converter/build_table.h"
#include "grid_advice.h"
#include "stems.h"
#include "table_reader.h"
#include "rules/text_encoding.h"

namespace {

// ---- stems ----

TEST(Stems, NoStemNamesADevice) {
    prep::StemMaker stems;
    // The stem and its file name (stem + ".txt") open as a file on Windows, whatever the name.
    for (const char* name : {"NUL.a", "aux.txt", "COM1.x", "con.", "NUL.a", "nul.A", "Lpt3.core-7"}) {
        const std::string stem = stems.stem_for(name);
        EXPECT_EQ(stem.size(), 16u) << name;
        EXPECT_FALSE(rules::is_windows_device_name(stem)) << name << " -> " << stem;
        EXPECT_FALSE(rules::is_windows_device_name(stem + ".txt")) << name << " -> " << stem;
    }
}

TEST(Stems, KnownStems) {
    // Written out by hand from the rule: unsafe characters "_", cut or padded to 16, numbered
    // with the smallest free number, letters compared without case.
    prep::StemMaker stems;
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"ODP 1143 A", "ODP_1143_A______"},
        {"Sample-000000000001", "Sample-000000000"},
        {"Sample-000000000002", "Sample-0000000_2"},
        {"B2", "B2______________"},
        {"b2", "b2_____________2"},
        {"b2_____________2", "b2_____________3"},  // its own stem is taken by the numbering above
        {"NUL.a", "NUL_a___________"},
        {"NUL_a", "NUL_a__________2"},
        // A character beyond ASCII is one "_", however many bytes of UTF-8 it takes (2, 3, 4).
        {"\xC3\xA9t\xC3\xA9", "_t______________"},
        {"Blau m\xC3\xA4nnlich", "Blau_m_nnlich___"},
        {"\xE2\x82\xAC" "5 \xF0\x9F\xA6\xA0" "a", "_5__a___________"},
        // 17 characters in 19 bytes: cut at the 16th character, and numbered when they collide.
        {"Gr\xC3\xB6\xC3\x9F" "enklasse-1234", "Gr__enklasse-123"},
        {"Gr\xC3\xB6\xC3\x9F" "enklasse-1235", "Gr__enklasse-1_2"},
        // A byte that starts no UTF-8 is one character.
        {"\xFF\xFE" "ab", "__ab____________"},
    };
    for (const auto& [name, want] : cases) EXPECT_EQ(stems.stem_for(name), want) << name;
}

// The numbering of many names sharing their first 16 characters: the same stems as the
// plain rule (try 2, 3, ... until free), in a table of names that also take numbered stems.
TEST(Stems, NumberingMatchesThePlainRule) {
    std::vector<std::string> names;
    for (int k = 0; k < 400; ++k) names.push_back("CoreSectionABCDE-" + std::to_string(k));
    // Names whose own stems are numbered stems of others, given between them.
    names.insert(names.begin() + 50, "CoreSectionABC_7");
    names.insert(names.begin() + 120, "coresectionab_99");
    names.insert(names.begin() + 10, "CoreSectionABCDX");
    prep::StemMaker stems;
    std::vector<std::string> plain_taken;
    auto lower = [](std::string s) {
        for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    for (const std::string& name : names) {
        std::string base = name.substr(0, 16);
        base.resize(16, '_');
        std::string want = base;
        for (int n = 2; std::find(plain_taken.begin(), plain_taken.end(), lower(want)) != plain_taken.end(); ++n) {
            std::string suffix(1, '_');  // appended: GCC 12 warns wrongly (-Wrestrict) about "_" + ...
            suffix.append(std::to_string(n));
            want = base.substr(0, 16 - suffix.size()) + suffix;
        }
        plain_taken.push_back(lower(want));
        ASSERT_EQ(stems.stem_for(name), want) << name;
    }
}

// ---- cells ----

TEST(Cells, WhatXybinnerReadsIsANumber) {
    using K = prep::CellValue::Kind;
    struct Case {
        const char* cell;
        bool decimal_commas;
        K kind;
        const char* text;
        float value;
    };
    const Case cases[] = {
        {"5.25", false, K::number, "5.25", 5.25f},
        {"1d3", false, K::number, "1d3", 1000.0f},
        {"3.4028235e38", false, K::number, "3.4028235e38", 3.4028235e38f},
        {"-0", false, K::number, "-0", 0.0f},
        {".5", false, K::number, ".5", 0.5f},
        {"39,6", true, K::number, "39.6", 39.6f},
        {"39,6", false, K::not_a_number, "", 0},
        {"1e400", false, K::too_large, "", 0},
        {"-1e400", false, K::too_large, "", 0},
        {"3.5e38", false, K::too_large, "", 0},
        {"NA", false, K::missing_word, "", 0},
        {"", false, K::empty, "", 0},
        {"x?", false, K::not_a_number, "", 0},
        {"1 2", false, K::not_a_number, "", 0},
        {"Inf", false, K::not_a_number, "", 0},
        {"+", false, K::not_a_number, "", 0},
        {",5", true, K::number, ".5", 0.5f},
        {"1,2,5", true, K::not_a_number, "", 0},
        {"-", true, K::missing_word, "", 0},
        {"7", true, K::number, "7", 7.0f},
    };
    for (const Case& c : cases) {
        const prep::CellValue v = prep::read_cell(c.cell, c.decimal_commas);
        EXPECT_EQ(v.kind, c.kind) << c.cell;
        if (c.kind == K::number) {
            EXPECT_EQ(v.text, c.text) << c.cell;
            EXPECT_EQ(v.value, c.value) << c.cell;
        }
        // Written after the lines already kept, as the survey writes a pair's values.
        std::string kept = "1 2\n";
        float value = -1;
        bool comma = false;
        EXPECT_EQ(prep::read_cell_to(c.cell, c.decimal_commas, kept, value, comma), c.kind) << c.cell;
        if (c.kind == K::number) {
            EXPECT_EQ(kept, std::string("1 2\n") + c.text) << c.cell;
            EXPECT_EQ(value, c.value) << c.cell;
            EXPECT_EQ(comma, std::string_view(c.cell).find(',') != std::string_view::npos) << c.cell;
        }
    }
    EXPECT_EQ(prep::left_out_reason(prep::read_cell("1e400", false), "1e400"),
              "too large for single precision: \"1e400\"");
}

TEST(Cells, ShownTextEscapesWhatIsNotText) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"plain", "plain"},
        {"\xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x90\x9A", "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x90\x9A"},
        {std::string("a\0b", 3), "a\\x00b"},
        {"a\nb\tc\x1b[2J", "a\\x0Ab\\x09c\\x1B[2J"},
        {"\xFF\xC3", "\\xFF\\xC3"},           // not UTF-8; a sequence cut short
        {"\xC0\xAF", "\\xC0\\xAF"},           // an overlong "/"
        {"\xED\xA0\x80", "\\xED\\xA0\\x80"},  // a surrogate
        {"\x7F", "\\x7F"},
    };
    for (const auto& [raw, shown] : cases) EXPECT_EQ(prep::shown_text(raw), shown);
    EXPECT_EQ(prep::shown_text("a\nb\x01", true), "a\nb\\x01");
}

// ---- ages ----

TEST(Ages, Columns) {
    struct Case {
        const char* typed;
        const char* field;    // empty: refused
        const char* refused;  // a part of the reason
    };
    const Case cases[] = {
        {"3", "    3.", ""},
        {"1.25", "  1.25", ""},
        {"0.0625", "0.0625", ""},
        {"+12.50", "  12.5", ""},
        {"-0", "    0.", ""},
        {"-0.000", "    0.", ""},
        {"-1", "", "is negative"},
        {"100", "", "is 100 Ma or more"},
        {"1.23456", "", "round it to 4 decimals (1.2346)"},
        {"9.99996", "", "round it to 4 decimals (10.)"},  // 10.0000 is 10.
        {"99.9995", "", "rounded to fit them it is 100 Ma"},
        {"99.9949", "", "round it to 3 decimals (99.995)"},
        {"1e1", "", "not a plain decimal"},
    };
    for (const Case& c : cases) {
        std::string why;
        const auto field = rules::age_field(c.typed, why);
        if (*c.field != '\0') {
            ASSERT_TRUE(field.has_value()) << c.typed << ": " << why;
            EXPECT_EQ(*field, c.field) << c.typed;
        } else {
            EXPECT_FALSE(field.has_value()) << c.typed;
            EXPECT_NE(why.find(c.refused), std::string::npos) << c.typed << ": " << why;
        }
    }
}

TEST(Ages, AdvisedRoundingIsTaken) {
    // Whatever the advice says to round to is then held by the columns.
    for (const char* typed : {"1.23456", "9.99996", "0.99999", "12.34567", "99.9949", "0.000049"}) {
        std::string why;
        ASSERT_FALSE(rules::age_field(typed, why));
        const auto open = why.rfind('('), close = why.rfind(')');
        ASSERT_NE(open, std::string::npos) << why;
        const std::string rounded = why.substr(open + 1, close - open - 1);
        std::string again;
        EXPECT_TRUE(rules::age_field(rounded, again)) << typed << " -> " << rounded << ": " << again;
    }
}

TEST(Ages, SameValue) {
    EXPECT_TRUE(rules::same_age("0.5", "0.50"));
    EXPECT_TRUE(rules::same_age("+3", "3."));
    EXPECT_TRUE(rules::same_age("03", "3.000"));
    EXPECT_TRUE(rules::same_age("-0", "0"));
    EXPECT_FALSE(rules::same_age("0.5", "0.05"));
    EXPECT_FALSE(rules::same_age("-1", "1"));
    EXPECT_FALSE(rules::same_age("abc", "ABC"));
}

// ---- the grid advice ----

std::string advice(float x_max, float y_max, const std::string& dx = "", const std::string& dy = "") {
    std::ostringstream out;
    prep::write_grid_advice(out, x_max, y_max, dx, dy);
    return out.str();
}

TEST(Advice, LimitsThatXybinnerCannotRead) {
    // 5e9 in classes of 1 is more than 2^29 classes: no XMAX at all, not "XMAX 0".
    const std::string many = advice(5e9f, 2, "1", "1");
    EXPECT_NE(many.find("  with DX 1 and DY 1: no grid of xybinner counts X up to 5e+09"), std::string::npos) << many;
    EXPECT_EQ(many.find("XMAX 0 "), std::string::npos) << many;
    // Every limit that the advice names reads back as a finite single-precision number.
    const std::string largest = advice(3.4e38f, 2);
    EXPECT_NE(largest.find("no grid of xybinner counts X up to 3.4e+38 in 14 classes"), std::string::npos) << largest;
    EXPECT_EQ(largest.find("XMAX"), std::string::npos) << largest;
    const std::string wide_y = advice(2, 3.4e38f, "0.5", "1e38");
    EXPECT_NE(wide_y.find("no grid of xybinner counts Y up to 3.4e+38"), std::string::npos) << wide_y;
}

TEST(Advice, GridLimit) {
    EXPECT_EQ(prep::grid_limit(2.5f, 27), 67.5f);
    EXPECT_FALSE(prep::grid_limit(3e37f, 14).has_value());
    EXPECT_FALSE(prep::grid_limit(std::numeric_limits<float>::infinity(), 1).has_value());
    EXPECT_EQ(prep::exact_width_covering(12, 14), 1.0f);   // 12 < 14
    EXPECT_EQ(prep::exact_width_covering(54, 27), 2.5f);   // 54 is not below 27 * 2
}

// The build of the delivered table with the name, so that its classes come from its own line.
const converter::ConverterBuild& build(std::string_view program) {
    for (const converter::ConverterBuild& b : converter::delivered_builds())
        if (b.program == program) return b;
    ADD_FAILURE() << program << " is not a delivered build";
    return converter::delivered_builds().front();
}

TEST(Advice, DataRangesAgainstTheClassesTheyFill) {
    // Largest X and Y against each build's own classes (cubestacker4: 14 X classes of 1 and 27 Y
    // of 2; cubestacker3: 14 of 50 and 16 of 100), worked out by hand: the classes reached, and
    // the widths advised, the build's own only when the values reach half of its classes.
    struct Case {
        float x, y;
        const char* program;
        prep::OwnClasses::Fill fill_x, fill_y;
        std::int64_t reached_x, reached_y;  // for a full or sparse axis
        float dx, dy;
    };
    using F = prep::OwnClasses;
    const std::vector<Case> cases = {
        // The bundled examples keep their builds' own classes.
        {12.96f, 53.53f, "cubestacker4", F::full, F::full, 13, 27, 1, 2},    // leptoporus
        {688.6f, 1429.7f, "cubestacker3", F::full, F::full, 14, 15, 50, 100},  // menardii
        // Crabs of 15-55 mm: 2 of 14 and 1 of 16 classes; 14 * 4 = 56 > 55, 16 * 3 = 48 < 52.5 < 64.
        {55, 52.5f, "cubestacker3", F::sparse, F::sparse, 2, 1, 4, 4},
        // X beyond cubestacker4's 14 classes of 1: the finest exact width; Y keeps its own 2.
        {55, 52.5f, "cubestacker4", F::short_of, F::full, 0, 27, 4, 2},
        // Half exactly: 6 lies in the 7th of 14 classes of 1, 26 in the 14th of 27 classes of 2.
        {6, 26, "cubestacker4", F::full, F::full, 7, 14, 1, 2},
        // Just below half: 5.99 in the 6th class; 14 * 0.5 = 7 > 5.99, 14 * 0.375 = 5.25 is not.
        // 25.99 in the 13th of 27 classes of 2; 27 * 1 = 27 > 25.99, 27 * 0.75 = 20.25 is not.
        {5.99f, 25.99f, "cubestacker4", F::sparse, F::sparse, 6, 13, 0.5f, 1},
        // A value on the build's last bound is beyond its classes: 54 is not below 27 * 2.
        {14, 54, "cubestacker4", F::short_of, F::short_of, 0, 0, 1.25f, 2.5f},
        // 0 lies in the first class of every width: no width spreads it, the own is kept.
        {0, 1200, "cubestacker3", F::full, F::full, 1, 13, 50, 100},
    };
    for (const Case& c : cases) {
        const converter::ConverterBuild& b = build(c.program);
        const std::string what = std::string(c.program) + " X " + std::to_string(c.x) + " Y " + std::to_string(c.y);
        const prep::OwnClasses ox = prep::own_classes_hold(c.x, b.dx(), b.nx());
        const prep::OwnClasses oy = prep::own_classes_hold(c.y, b.dy(), b.ny());
        EXPECT_EQ(ox.fill, c.fill_x) << what;
        EXPECT_EQ(oy.fill, c.fill_y) << what;
        if (c.fill_x != F::short_of) {
            EXPECT_EQ(ox.reached, c.reached_x) << what;
        }
        if (c.fill_y != F::short_of) {
            EXPECT_EQ(oy.reached, c.reached_y) << what;
        }
        EXPECT_EQ(prep::advised_width(c.x, b.dx(), b.nx()), c.dx) << what;
        EXPECT_EQ(prep::advised_width(c.y, b.dy(), b.ny()), c.dy) << what;
    }
}

TEST(Advice, LinesSayWhyNotTheBuildsOwnClasses) {
    // The bundled examples' lines: the build's own classes.
    EXPECT_NE(advice(12.96f, 53.53f).find("  for cubestacker4 (14 X classes, 27 Y classes): XMAX 14 YMAX 54 DX 1 DY 2, "
                                          "the build's own classes: every scaling option is right\n"),
              std::string::npos);
    EXPECT_NE(advice(688.6f, 1429.7f).find("  for cubestacker3 (14 X classes, 16 Y classes): XMAX 700 YMAX 1600 DX 50 DY "
                                           "100, the build's own classes: every scaling option is right\n"),
              std::string::npos);
    // Crabs: never cubestacker3's own classes, and the line says why.
    const std::string crabs = advice(55, 52.5f);
    EXPECT_NE(crabs.find("  for cubestacker3 (14 X classes, 16 Y classes): XMAX 56 YMAX 64 DX 4 DY 4; not the build's "
                         "own classes: X up to 55 would fill only 2 of its 14 classes of 50 and Y up to 52.5 would "
                         "fill only 1 of its 16 classes of 100 (less than half); with these widths only scaling "
                         "option 1 gives the true X and Y (as fractions of the largest class centre)\n"),
              std::string::npos)
        << crabs;
    EXPECT_NE(crabs.find("  for cubestacker4 (14 X classes, 27 Y classes): XMAX 56 YMAX 54 DX 4 DY 2; not the build's "
                         "own classes: X up to 55 is not counted by its 14 classes of 1; with these widths"),
              std::string::npos)
        << crabs;
    EXPECT_EQ(crabs.find("the build's own classes: every"), std::string::npos) << crabs;
}

// ---- the table reader ----

class TableFile : public ::testing::Test {
protected:
    std::filesystem::path path = std::filesystem::temp_directory_path() /
                                 ("prep_rules_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                  "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    void write(const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }
    void TearDown() override { std::filesystem::remove_all(path); }
};

TEST_F(TableFile, AFolderIsAReadError) {
    std::filesystem::create_directory(path);
    prep::TableReader reader(path.string());
    prep::Row row;
    EXPECT_FALSE(reader.read_header(std::nullopt, row));
#ifdef _WIN32
    // Windows refuses to open a folder as a file at all.
    EXPECT_EQ(reader.error(), "cannot be opened for reading");
#else
    EXPECT_EQ(reader.error(), "could not be read to its end");
#endif
}

TEST_F(TableFile, ByteOrderMarkAndRowsAcrossBlocks) {
    // A header after the mark, then a row whose line end lies just past the first block.
    std::string bytes = "\xEF\xBB\xBFsample,x\n";
    const std::size_t pad = prep::TableReader::block_bytes - bytes.size() - 3;
    bytes += std::string(pad, 'a') + ",1\r\n\"q\nr\",2\n";
    write(bytes);
    prep::TableReader reader(path.string());
    prep::Row row;
    ASSERT_TRUE(reader.read_header(std::nullopt, row));
    EXPECT_TRUE(reader.had_bom());
    EXPECT_EQ(row.fields, (std::vector<std::string>{"sample", "x"}));
    ASSERT_TRUE(reader.next(row));
    EXPECT_EQ(row.fields, (std::vector<std::string>{std::string(pad, 'a'), "1"}));
    ASSERT_TRUE(reader.next(row));
    EXPECT_EQ(row.line, 3);
    EXPECT_EQ(row.fields, (std::vector<std::string>{"q\nr", "2"}));
    EXPECT_FALSE(reader.next(row));
    EXPECT_EQ(reader.error(), "");
}

TEST_F(TableFile, RowsAsViews) {
    // Trimmed fields, blank lines skipped, a quoted field over two lines, a row across the first
    // block's end, a line longer than a block, CR LF, and a last line without its line end.
    std::string bytes = "a;b;c\n  x ; 1,5 ;2\n\n \t \n\"q;\nr\";3;\" 4\"\r\n";
    const std::size_t pad = prep::TableReader::block_bytes - bytes.size() - 4;
    const std::string across = std::string(pad, 'p') + ";5;6";
    const std::string longer(prep::TableReader::block_bytes + 100, 'L');
    bytes += across + "\n" + longer + ";7\r\nz;9;9";
    write(bytes);
    struct Want {
        std::int64_t line;
        std::vector<std::string> fields;
    };
    const std::vector<Want> want = {
        {2, {"x", "1,5", "2"}},
        {5, {"q;\nr", "3", " 4"}},
        {7, {std::string(pad, 'p'), "5", "6"}},
        {8, {longer, "7"}},
        {9, {"z", "9", "9"}},
    };
    prep::TableReader reader(path.string());
    prep::Row header;
    ASSERT_TRUE(reader.read_header(std::nullopt, header));
    EXPECT_EQ(reader.delimiter(), prep::Delimiter::semicolon);
    prep::RowView row;
    for (const Want& w : want) {
        ASSERT_TRUE(reader.next(row)) << w.line << ": " << reader.error();
        EXPECT_EQ(row.line, w.line);
        EXPECT_EQ(std::vector<std::string>(row.fields.begin(), row.fields.end()), w.fields) << w.line;
    }
    EXPECT_FALSE(reader.next(row));
    EXPECT_EQ(reader.error(), "");
}

TEST_F(TableFile, RowsAsViewsSplitAtBlanks) {
    write("a b\n  1   2\t3 \n\"x y\" 4\n");
    prep::TableReader reader(path.string());
    prep::Row header;
    ASSERT_TRUE(reader.read_header(std::nullopt, header));
    EXPECT_EQ(reader.delimiter(), prep::Delimiter::blanks);
    prep::RowView row;
    ASSERT_TRUE(reader.next(row));
    EXPECT_EQ(std::vector<std::string>(row.fields.begin(), row.fields.end()),
              (std::vector<std::string>{"1", "2", "3"}));
    ASSERT_TRUE(reader.next(row));
    EXPECT_EQ(std::vector<std::string>(row.fields.begin(), row.fields.end()),
              (std::vector<std::string>{"x y", "4"}));
    EXPECT_FALSE(reader.next(row));
}

// The rows of a table read in one encoding: (fields of the rows after the header, the encoding,
// the error). The Windows-1252 bytes' UTF-8 forms are written out from the code chart.
TEST_F(TableFile, Encodings) {
    using E = rules::TextEncoding;
    const std::string block(prep::TableReader::block_bytes, 'a');
    // A byte that is not UTF-8 fails the read when its block is read, before the rows around it
    // (the header too); a sequence cut short at the end fails at the end.
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::string> names;  // the first field of each row read
        E encoding;
        std::string error;
    };
    const std::string late = std::string(3 * prep::TableReader::block_bytes, 'p');
    const std::vector<Case> cases = {
        {"ASCII", "s,x\nA,1\n", {"A"}, E::ascii, ""},
        {"UTF-8", "s,x\nm\xC3\xA4n,1\n\xE2\x82\xAC,2\n", {"m\xC3\xA4n", "\xE2\x82\xAC"}, E::utf8, ""},
        {"Windows-1252", "s,x\nm\xE4n,1\n\x80\x81\x9F\xFF,2\n",
         {"m\xC3\xA4n", "\xE2\x82\xAC\xC2\x81\xC5\xB8\xC3\xBF"}, E::windows_1252, ""},
        // A byte that UTF-8 could start (C3) followed by one that it cannot continue with.
        {"Windows-1252 that begins like UTF-8", "s,x\n\xC3(,1\n", {"\xC3\x83("}, E::windows_1252, ""},
        {"Windows-1252 after three blocks of ASCII", "s,x\n" + late + ",0\nZ\xFCrich,1\n",
         {late, "Z\xC3\xBCrich"}, E::windows_1252, ""},
        // The file's reads are a block long: the sequence of the ä is cut by the first one.
        {"UTF-8 across a read", "s,x\n" + block.substr(0, prep::TableReader::block_bytes - 5) + "\xC3\xA4,1\n",
         {block.substr(0, prep::TableReader::block_bytes - 5) + "\xC3\xA4"}, E::utf8, ""},
        // Each byte becomes two: more than a block of text from less than a block of bytes.
        {"Windows-1252 longer than a block once decoded",
         "s,x\n" + std::string(prep::TableReader::block_bytes / 2 + 10, '\xE4') + ",1\nb,2\n",
         {[] {
              std::string u;
              for (std::size_t k = 0; k < prep::TableReader::block_bytes / 2 + 10; ++k) u += "\xC3\xA4";
              return u;
          }(),
          "b"},
         E::windows_1252, ""},
        {"UTF-8, then a byte that is not", "s,x\nm\xC3\xA4n,1\nb,2\nG\xFCn,3\n", {}, E::utf8,
         "line 4: a byte that is not UTF-8 (\\xFC), though line 2 holds UTF-8 text: a table is read in one "
         "encoding; save it again as UTF-8"},
        {"a byte-order mark, then a byte that is not UTF-8", "\xEF\xBB\xBFs,x\nb,2\n\xE4,3\n", {}, E::utf8,
         "line 3: a byte that is not UTF-8 (\\xE4), though the table begins with a UTF-8 byte-order mark: a table "
         "is read in one encoding; save it again as UTF-8"},
        {"UTF-8 cut short by the end", "s,x\n\xC3\xA4,1\n\xE2\x82", {"\xC3\xA4"}, E::utf8,
         "line 3: a byte that is not UTF-8 (\\xE2), though line 2 holds UTF-8 text: a table is read in one "
         "encoding; save it again as UTF-8"},
        {"ASCII cut by a last byte above 0x7F", "s,x\nb,1\n\xC3", {"b", "\xC3\x83"}, E::windows_1252, ""},
    };
    for (const Case& c : cases) {
        for (const bool views : {false, true}) {
            write(c.bytes);
            prep::TableReader reader(path.string());
            prep::Row header;
            const bool has_header = reader.read_header(std::nullopt, header);
            std::vector<std::string> names;
            prep::Row row;
            prep::RowView view;
            while (has_header && (views ? reader.next(view) : reader.next(row))) {
                names.emplace_back(views ? view.fields[0] : std::string_view(row.fields[0]));
            }
            EXPECT_EQ(names, c.names) << c.what << (views ? " (views)" : "");
            EXPECT_EQ(reader.encoding(), c.encoding) << c.what;
            EXPECT_EQ(reader.error(), c.error) << c.what;
        }
    }
}

TEST(TextEncoding, WordsOfACommandLine) {
    EXPECT_EQ(rules::windows_1252_text("L\xE4nge \x80"), "L\xC3\xA4nge \xE2\x82\xAC");
    EXPECT_EQ(rules::utf8_characters("L\xC3\xA4nge\xFF"), 6u);
}

TEST_F(TableFile, LineLimit) {
    for (const std::size_t length : {prep::TableReader::max_row_bytes, prep::TableReader::max_row_bytes + 1}) {
        write("h\n" + std::string(length, 'x') + "\n");
        prep::TableReader reader(path.string());
        prep::Row row;
        ASSERT_TRUE(reader.read_header(std::nullopt, row));
        EXPECT_EQ(reader.next(row), length == prep::TableReader::max_row_bytes) << length;
        EXPECT_EQ(reader.error().empty(), length == prep::TableReader::max_row_bytes) << reader.error();
    }
}

}  // namespace
