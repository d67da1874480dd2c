// The record of what made a prepared folder: each argument quoted as a shell reads it, and the lines.
#include "made_by.h"

#include <gtest/gtest.h>

#include <string>

#include "kit/version.h"

namespace {

TEST(MadeBy, ArgumentsQuotedAsAShellReadsThem) {
    struct Case {
        std::string argument, quoted;
    };
    // Expected texts written by hand from the shell's quoting rules.
    const Case cases[] = {
        {"table.csv", "table.csv"},
        {"--sample", "--sample"},
        {"dir/sub-1/a_b.c:d,e=f+g@h%i", "dir/sub-1/a_b.c:d,e=f+g@h%i"},
        {"", "''"},
        {"Length X (mm)", "'Length X (mm)'"},
        {"$HOME `x` *.csv", "'$HOME `x` *.csv'"},
        {"it's", "'it'\\''s'"},
        {"a\\b", "'a\\b'"},
        {"\xc3\xa9t\xc3\xa9.csv", "'\xc3\xa9t\xc3\xa9.csv'"},  // UTF-8 letters kept as they are
        {"two\nlines", "$'two\\nlines'"},
        {"tab\there", "$'tab\\there'"},
        {"it's\x01\\", "$'it\\'s\\x01\\\\'"},
        {std::string("nul\0", 4), "$'nul\\x00'"},
        {"del\x7f" "a", "$'del\\x7fa'"},
    };
    for (const Case& c : cases) EXPECT_EQ(prep::shell_quoted(c.argument), c.quoted) << c.argument;
}

TEST(MadeBy, TheRecordsLines) {
    const std::string version = "xyprep " + std::string(kit::version) + "\n" + std::string(kit::project_line) + "\n";
    const prep::TableDigest table{"my table.csv", std::string(64, 'a')};
    EXPECT_EQ(prep::made_by_text({"my table.csv", "out", "--x", "X"}, table, std::nullopt),
              version + "command: xyprep 'my table.csv' out --x X\n"
                        "table: 'my table.csv'\ntable SHA-256: " + std::string(64, 'a') + "\n");
    EXPECT_EQ(prep::made_by_text({"t", "o", "--ages", "a.csv"}, {"t", std::string(64, '0')},
                                 prep::TableDigest{"a.csv", std::string(64, 'f')}),
              version + "command: xyprep t o --ages a.csv\ntable: t\ntable SHA-256: " + std::string(64, '0') +
                  "\nages: a.csv\nages SHA-256: " + std::string(64, 'f') + "\n");
}

}  // namespace
