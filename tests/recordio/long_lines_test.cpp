// Lines and values of any length, and line ends across the blocks in which input is read.
#include <gtest/gtest.h>

#include <bit>
#include <csignal>
#include <charconv>
#include <cstdint>
#include <string>

#include "recordio/number_scanner.h"
#include "recordio/statements.h"
#include "test_support.h"

namespace {

using recordio::Format;
using recordio::list_io;
using recordio::Status;

class LongLines : public rtest::RuntimeTest {};

constexpr int unit = 15;
constexpr std::size_t block = 1 << 16;  // the unit reads its file in blocks of this size

std::uint32_t bits(float v) { return std::bit_cast<std::uint32_t>(v); }

// The nearest double of the whole text, then single precision: the reading rule itself.
float nearest(const std::string& text) {
    double d = 0;
    std::from_chars(text.data(), text.data() + text.size(), d);
    return recordio::to_single(d);
}

TEST_F(LongLines, ValuesLongerThanABlockReadAsTheirWholeText) {
    std::string pi_digits = "3.";
    for (int i = 0; i < 200000; ++i) pi_digits += static_cast<char>('0' + (i * 7 + 3) % 10);
    // 1 + 2^-24 + 2^-53: the midpoint of the doubles 1 + 2^-24 (itself the midpoint of the floats
    // 1 and 1 + 2^-23) and the next one up, so the digits far beyond the first thousand decide.
    const std::string midpoint = "1.00000005960464488641292746251565404236316680908203125";
    const std::string tie_then_one = midpoint + std::string(150000, '0') + "1";
    const std::string tie_then_zeros = midpoint + std::string(150000, '0');
    const std::string tiny = "0." + std::string(150000, '0') + "1e150030";
    for (const std::string& text : {pi_digits, tie_then_one, tie_then_zeros, tiny}) {
        rtest::write_file("long.txt", text + " 2\n");
        recordio::open(unit, "long.txt", Status::old_file);
        float x = 0, y = 0;
        recordio::read(unit, list_io, x, y);
        EXPECT_EQ(bits(x), bits(nearest(text))) << text.substr(0, 40);
        EXPECT_EQ(y, 2.0f);
        recordio::close(unit);
    }
    // The tie rounds to the even double 1 + 2^-24, then to the even float 1; anything above it
    // to the next double, which is above the floats' midpoint.
    EXPECT_EQ(bits(nearest(tie_then_zeros)), 0x3f800000u);
    EXPECT_EQ(bits(nearest(tie_then_one)), 0x3f800001u);
}

TEST_F(LongLines, ALineWithoutLineEndsReadsPairByPairAndTheRestIsDiscarded) {
    std::string line;
    while (line.size() < 5 * block) line += "12.5 3.25 ";
    rtest::write_file("sample.txt", line + "\n7 8");
    recordio::open(unit, "sample.txt", Status::old_file);
    float x = 0, y = 0;
    const recordio::IoStatus first = recordio::read_status(unit, list_io, x, y);
    EXPECT_TRUE(first.ok());
    EXPECT_TRUE(first.discarded_values);
    EXPECT_EQ(x, 12.5f);
    EXPECT_EQ(y, 3.25f);
    ASSERT_TRUE(recordio::read_or_end(unit, list_io, x, y));
    EXPECT_EQ(x, 7.0f);
    EXPECT_EQ(y, 8.0f);
    EXPECT_FALSE(recordio::read_or_end(unit, list_io, x, y));
}

TEST_F(LongLines, FormattedReadsTakeTheirColumnsOfAnyLine) {
    static const Format a20("(A20)");
    static const Format sample_format("(F6.3,1X,A24)");
    rtest::write_file("list.txt", "SAMPLE0000000001.txt" + std::string(3 * block, 'x') + "\n" +
                                      " 2.500 SAMPLE0000000002_grd.txt" + std::string(block, ' ') + "\r\n");
    recordio::open(14, "list.txt", Status::old_file);
    recordio::FixedField<20> name;
    recordio::read(14, a20, name);
    EXPECT_EQ(name.view(), "SAMPLE0000000001.txt");
    float age = 0;
    recordio::FixedField<24> grid;
    recordio::read(14, sample_format, age, grid);
    EXPECT_EQ(age, 2.5f);
    EXPECT_EQ(grid.view(), "SAMPLE0000000002_grd.txt");
    EXPECT_FALSE(recordio::read_or_end(14, a20, name));
}

TEST_F(LongLines, LineEndsSplitBetweenBlocks) {
    // The CR of a CR LF is the last byte of a block, the LF the first of the next.
    for (const std::size_t pad : {block - 5, block - 4, block - 3}) {
        const std::string first = std::string(pad, ' ') + "1 2\r\n";
        rtest::write_file("crlf.txt", first + "3 4\r\n,5\r\n");
        recordio::open(unit, "crlf.txt", Status::old_file);
        float x = 0, y = 0;
        recordio::read(unit, list_io, x, y);
        EXPECT_EQ(x, 1.0f) << pad;
        EXPECT_EQ(y, 2.0f) << pad;
        recordio::read(unit, list_io, x, y);
        EXPECT_EQ(x, 3.0f) << pad;
        recordio::read(unit, list_io, x, y);  // a comma that begins a line is a null
        EXPECT_EQ(x, 3.0f) << pad;
        EXPECT_EQ(y, 5.0f) << pad;
        recordio::close(unit);
    }
}

class LongLinesDeathTest : public rtest::RuntimeTest {};

TEST_F(LongLinesDeathTest, AFileOfGarbageFailsAtItsFirstValue) {
    rtest::write_file("garbage.txt", std::string(4 * block, 'z'));
    EXPECT_EXIT(
        {
            recordio::open(unit, "garbage.txt", Status::old_file);
            float x = 0;
            recordio::read(unit, list_io, x);
        },
        ::testing::KilledBySignal(SIGABRT),
        rtest::exactly("invalid number: incomprehensible list input\napparent state: unit 15 named garbage.txt\n"
                       "last format: list io\nlately reading sequential formatted external IO\n"));
}

}  // namespace
