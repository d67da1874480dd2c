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

// Every C++ exception that the runtime and these tests throw passes here first, and is counted:
// the end of a file of pairs is to be met without one. The test program is linked with
// --wrap=__cxa_throw, so that calls of __cxa_throw in its objects and the runtime reach this
// function, and __real___cxa_throw is the C++ library's (or a sanitizer's hook on it).
namespace {
int exceptions_thrown = 0;
}

extern "C" [[noreturn]] void __real___cxa_throw(void* thrown, void* type, void (*destroy)(void*));

extern "C" [[noreturn]] void __wrap___cxa_throw(void* thrown, void* type, void (*destroy)(void*)) {
    ++exceptions_thrown;
    __real___cxa_throw(thrown, type, destroy);
}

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

// What the loop and the READ after it see: the pairs, and the status of that READ.
struct Seen {
    std::vector<std::pair<float, float>> pairs;
    IoStatus after;
    int exceptions = 0;
};

template <class Loop>
Seen seen_by(const std::string& bytes, Loop loop) {
    rtest::write_file("sample.txt", bytes);
    Seen seen;
    recordio::open(15, "sample.txt", Status::old_file);
    float x = -1, y = -1;
    const int before = exceptions_thrown;
    loop(x, y, [&] { seen.pairs.emplace_back(x, y); });
    seen.exceptions = exceptions_thrown - before;
    float a = -1, b = -1;
    seen.after = recordio::read_status(15, list_io, a, b);
    recordio::close(15);
    return seen;
}

TEST_F(PairReader, TheEndOfTheFileIsMetAsTheReadLoopMeetsItWithoutAnException) {
    // The window holds 64 KiB: the padding puts blanks, line ends and a CR LF across its end.
    const std::string to_window_end(65536 - 8, ' ');
    const struct {
        const char* what;
        std::string bytes;
        bool without_exception;  // the end follows plain lines and line ends only
    } cases[] = {
        {"a line end last", "1 2\n3 4\n", true},
        {"CR LF last", "1 2\r\n3 4\r\n", true},
        {"blank lines and blanks after the last line", "1 2\n3 4\n\n  \t\n \r\n   ", true},
        {"no line end after the last pair", "1 2\n3 4", false},
        {"half a pair last", "1 2\n3", false},
        {"a READ's line last", "1 2\n3 4 /\n", false},
        {"an empty file", "", true},
        {"only blank lines", "\n\n \r\n", true},
        {"blanks across the window's end", "1 2\n" + to_window_end + std::string(100, ' ') + "\n", true},
        {"line ends across the window's end", "1 2\n" + std::string(70000, '\n'), true},
        // A CR last in the window is left to the READ (reading on for its LF may meet the end).
        {"CR LF across the window's end", "1 2\n" + to_window_end + "   \r\n", false},
        {"a pair after the window's end", "1 2\n" + to_window_end + "   \r\n5 6\n\n", true},
        {"CR LF across the window's end, no end after", "1 2\n" + to_window_end + "   \r\n5 6", false},
    };
    for (const auto& c : cases) {
        const Seen by_read = seen_by(c.bytes, [](float& x, float& y, auto each) {
            while (recordio::read_or_end(15, list_io, x, y)) each();
        });
        const Seen in_bulk = seen_by(c.bytes, [](float& x, float& y, auto each) {
            recordio::read_pairs_until_end(15, x, y, each);
        });
        EXPECT_EQ(in_bulk.pairs, by_read.pairs) << c.what;
        EXPECT_EQ(in_bulk.after.kind, IoStatus::Kind::end_of_file) << c.what;
        EXPECT_EQ(in_bulk.after.message, by_read.after.message) << c.what;
        EXPECT_EQ(in_bulk.after.first_line, by_read.after.first_line) << c.what;
        EXPECT_EQ(in_bulk.after.last_line, by_read.after.last_line) << c.what;
        if (c.without_exception) {
            EXPECT_EQ(in_bulk.exceptions, 0) << c.what;
        }
        EXPECT_GE(by_read.exceptions, 1) << c.what;  // the counting itself is seen to work
    }
}

TEST_F(PairReaderDeathTest, ALoneCrAfterThePairsIsTheReadsInvalidNumber) {
    // A CR without its LF at the end of the file: the READ scans it as a value, on either path.
    for (const std::string& bytes : {std::string("1 2\n \r"), "1 2\n" + std::string(65536 - 8 + 3, ' ') + "\r"}) {
        rtest::write_file("sample.txt", bytes);
        EXPECT_EXIT(
            {
                recordio::open(15, "sample.txt", Status::old_file);
                float x = 0;
                float y = 0;
                recordio::read_pairs_until_end(15, x, y, [] {});
            },
            ::testing::KilledBySignal(SIGABRT), "invalid number")
            << bytes.size();
    }
}

// What a loop sees up to the end or the first failing READ: the pairs, and the status of each
// READ (kind, message and lines), the last one that end or failure.
struct Until {
    std::vector<std::pair<float, float>> pairs;
    std::vector<std::string> statuses;
};

template <class Bulk>
Until until_failure(const std::string& bytes, Bulk bulk) {
    rtest::write_file("sample.txt", bytes);
    Until seen;
    recordio::open(15, "sample.txt", Status::old_file);
    float x = -1, y = -1;
    auto each = [&] { seen.pairs.emplace_back(x, y); };
    for (int reads = 0; reads < 100000; ++reads) {
        bulk(x, y, each);
        const IoStatus status = recordio::read_status(15, list_io, x, y);
        seen.statuses.push_back(std::to_string(static_cast<int>(status.kind)) + " " + status.message + " lines " +
                                std::to_string(status.first_line) + "-" + std::to_string(status.last_line));
        if (status.kind != IoStatus::Kind::ok) break;
        each();
    }
    recordio::close(15);
    return seen;
}

TEST_F(PairReader, ARunOfLinesPassedInOneStepLeavesTheUnitAsLineByLine) {
    // The READ alone, the bulk path that passes each line before its callback, and the one that
    // passes a run of lines at its end: the same pairs, and the READ that fails after them
    // reports the same lines. Runs end at a word, a value the masks leave to the READ, a line
    // longer than the masks' reach and the window's end (64 KiB).
    std::string many;
    for (int k = 0; k < 9000; ++k) many += std::to_string(k % 14) + "." + std::to_string(k % 100) + (k % 5 == 0 ? ",\t" : " ") + std::to_string(k % 54) + (k % 7 == 0 ? "\r\n" : "\n");
    const std::string to_window_end(65536 - 8, ' ');
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"a word after many good lines", many + "abc 1\n" + many},
        {"a third value deep in the file", many + "1 2 3\n1 2\n"},
        {"a negative value and an exponent among plain lines", "1 2\n-3 4\n5 6e1\n7 8\n"},
        {"long lines among short ones", many.substr(0, 500) + "123456.78 234567.891\r\n" + "1 2\n"},
        {"CR LF lines throughout", "1.5 2.5\r\n3 4\r\n\r\n5, 6\r\n"},
        {"no line end after the last pair", many + "1 2"},
        {"a lone CR deep in the file", many + "1 2\r3 4\n"},
        {"a pair across the window's end", "1 2\n" + to_window_end + "3 4\n" + many},
        {"CR LF across the window's end", "1 2\n" + to_window_end + "   \r\n5 6\nx\n"},
        {"a slash after many lines", many + "1 2 /\n3 4\n"},
        {"a null value after many lines", many + ",7\n3, ,\n" + many},
        {"a null value after a line the masks leave", many + "1e1 2\n,7\n3 4\n"},
    };
    for (const auto& c : cases) {
        const auto by_read = until_failure(c.bytes, [](float&, float&, auto) {});
        const auto line_by_line = until_failure(c.bytes, [](float& x, float& y, auto each) {
            recordio::detail::read_plain_pairs(15, x, y, each);
        });
        const auto run_at_once = until_failure(c.bytes, [](float& x, float& y, auto each) {
            recordio::detail::read_plain_pairs_within(15, x, y, each);
        });
        // Each line's values handed over (as typed on the commonest lines): the pairs are their
        // floats, and the values a null takes after a run are the run's last, which the
        // callback does not leave in x and y.
        const auto typed = until_failure(c.bytes, [](float& x, float& y, auto each) {
            auto each_typed = [&](auto a, auto b) {
                const float kept_x = x, kept_y = y;
                x = recordio::float_of(a);
                y = recordio::float_of(b);
                each();
                x = kept_x;
                y = kept_y;
            };
            recordio::detail::read_typed_pairs_within(15, x, y, each_typed);
        });
        EXPECT_EQ(typed.pairs, by_read.pairs) << c.what;
        EXPECT_EQ(typed.statuses, line_by_line.statuses) << c.what;
        ASSERT_GE(by_read.pairs.size(), 2u) << c.what;
        ASSERT_GT(line_by_line.statuses.size(), 1u) << c.what;  // a READ after the bulk lines
        EXPECT_EQ(line_by_line.pairs, by_read.pairs) << c.what;
        EXPECT_EQ(line_by_line.statuses.back(), by_read.statuses.back()) << c.what;
        EXPECT_EQ(run_at_once.pairs, by_read.pairs) << c.what;
        EXPECT_EQ(run_at_once.statuses, line_by_line.statuses) << c.what;
    }
}

TEST_F(PairReaderDeathTest, AStatementInACallbackThatRunsNoStatementIsRefused) {
    // Inside the READ of its run, on the bulk path as on the READ's: the READ is the statement
    // the report describes, and the file written before keeps its records.
    static const Format i4("(I4)");
    for (const auto& input : inputs) {
        rtest::write_file("sample.txt", input.bytes);
        EXPECT_EXIT(
            {
                recordio::open(16, "outer.txt", Status::new_file);
                recordio::write(16, i4, 7);
                recordio::open(15, "sample.txt", Status::old_file);
                float x = 0;
                float y = 0;
                int calls = 0;
                recordio::read_pairs_until_end(15, x, y, recordio::runs_no_statement, [&] {
                    if (++calls == 3) recordio::write(16, i4, 8);
                });
            },
            ::testing::KilledBySignal(SIGABRT),
            rtest::exactly("write: recursive I/O on unit 16\napparent state: unit 15 named sample.txt\n"
                           "last format: list io\nlately reading sequential formatted external IO\n"))
            << input.what;
        EXPECT_EQ(rtest::read_file("outer.txt"), "   7\n") << input.what;
        std::remove("outer.txt");
    }
}

}  // namespace
