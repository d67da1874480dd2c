// Pairs read until the end: what the callback may do, the same whether a line is read in bulk or by the READ.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "recordio/pair_reader.h"
#include "recordio/statements.h"
#include "test_support.h"

namespace {

using recordio::Format;
using recordio::IoStatus;
using recordio::list_io;
using recordio::Status;

class PairReader : public rtest::RuntimeTest {};
using PairReaderDeathTest = PairReader;

// Lines of two plain values are read in bulk (after the first, which fills the unit's window
// through the READ); a slash after the values sends every line through the READ.
const struct {
    const char* what;
    const char* bytes;
} inputs[] = {
    {"plain lines", "1 2\n3 4\n5 6\n7 8\n9 10\n11 12\n"},
    {"lines the READ takes", "1 2 /\n3 4 /\n5 6 /\n7 8 /\n9 10 /\n11 12 /\n"},
};

TEST_F(PairReader, TheCallbackRunsBetweenTwoReadsAndMayRunAnyStatement) {
    // Each pair is written to another unit, and the callback reads the next line of the same
    // unit itself: the loop goes on after that line, and the lines are counted as they pass.
    static const Format two_f41("(2F4.1)");
    for (const auto& input : inputs) {
        rtest::write_file("sample.txt", input.bytes);
        std::vector<std::pair<float, float>> seen;
        std::vector<std::int64_t> inner_lines;
        const std::string written = rtest::written_to_file(16, [&] {
            recordio::open(15, "sample.txt", Status::old_file);
            float x = -1, y = -1;
            recordio::read_pairs_until_end(15, x, y, [&] {
                seen.emplace_back(x, y);
                recordio::write(16, two_f41, x, y);
                float a = -1, b = -1;
                const IoStatus inner = recordio::read_status(15, list_io, a, b);
                ASSERT_EQ(inner.kind, IoStatus::Kind::ok) << inner.message;
                inner_lines.push_back(inner.first_line);
                recordio::write(16, two_f41, a, b);
            });
            recordio::close(15);
        });
        EXPECT_EQ(seen, (std::vector<std::pair<float, float>>{{1, 2}, {5, 6}, {9, 10}})) << input.what;
        EXPECT_EQ(inner_lines, (std::vector<std::int64_t>{2, 4, 6})) << input.what;
        EXPECT_EQ(written, " 1.0 2.0\n 3.0 4.0\n 5.0 6.0\n 7.0 8.0\n 9.010.0\n11.012.0\n") << input.what;
    }
}

TEST_F(PairReaderDeathTest, ReadingPairsFromInsideAStatementIsRefused) {
    // Started by a WRITE's item: the WRITE in progress is the one the report describes, on
    // either path, and its file keeps the records finished before it.
    static const Format i4("(I4)");
    for (const auto& input : inputs) {
        rtest::write_file("sample.txt", input.bytes);
        EXPECT_EXIT(
            {
                recordio::open(15, "sample.txt", Status::old_file);
                float x = 0;
                float y = 0;
                recordio::read(15, list_io, x, y);  // the window holds the lines after the first
                recordio::open(16, "outer.txt", Status::new_file);
                recordio::write(16, i4, 7);
                recordio::write(16, i4, recordio::each(2, [&](int k, auto emit) {
                                    if (k == 1) recordio::read_pairs_until_end(15, x, y, [] {});
                                    emit(k);
                                }));
            },
            ::testing::KilledBySignal(SIGABRT),
            rtest::exactly("read: recursive I/O on unit 15\napparent state: unit 16 named outer.txt\n"
                           "last format: (I4)\nlately writing sequential formatted external IO\n"))
            << input.what;
        EXPECT_EQ(rtest::read_file("outer.txt"), "   7\n") << input.what;
        std::remove("outer.txt");
    }
}

}  // namespace
