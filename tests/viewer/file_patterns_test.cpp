// stackview's own expansion of "*" and "?" in file names, as a Windows console leaves them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "file_patterns.h"

namespace {

namespace fs = std::filesystem;

class Patterns : public ::testing::Test {
protected:
    Patterns() {
        std::random_device random;
        folder_ = fs::temp_directory_path() / ("stackview-patterns-" + std::to_string(random()));
        fs::create_directories(folder_ / "sub");
        for (const char* name : {"A_XYZFsn.txt", "B_XYZFsn.txt", "AB_XYZFn.txt", "ALL_XYZFsn.txt", "a*b.txt",
                                 "sub/C_XYZFsn.txt"})
            std::ofstream(folder_ / name) << "0.0370,0.0189, -0.500,  5.00\n";
        fs::create_directory(folder_ / "D_XYZFsn.txt.d");
    }
    ~Patterns() override { fs::remove_all(folder_); }

    std::vector<std::string> expand(const std::string& pattern) {
        std::vector<std::string> names;
        const std::string base = folder_.string() + "/";
        for (std::string name : viewer::expand_pattern(base + pattern)) names.push_back(name.substr(base.size()));
        return names;
    }

    fs::path folder_;
};

TEST_F(Patterns, MatchNamesOfTheFolderInNameOrder) {
    const struct {
        const char* pattern;
        std::vector<std::string> names;
    } cases[] = {
        {"*_XYZFsn.txt", {"ALL_XYZFsn.txt", "A_XYZFsn.txt", "B_XYZFsn.txt"}},
        {"?_XYZFsn.txt", {"A_XYZFsn.txt", "B_XYZFsn.txt"}},
        {"A*", {"AB_XYZFn.txt", "ALL_XYZFsn.txt", "A_XYZFsn.txt"}},
        {"*B*", {"AB_XYZFn.txt", "B_XYZFsn.txt"}},
        {"*XYZF*n.txt", {"AB_XYZFn.txt", "ALL_XYZFsn.txt", "A_XYZFsn.txt", "B_XYZFsn.txt"}},
        {"sub/*", {"sub/C_XYZFsn.txt"}},
        {"*.d", {}},                      // a folder is not a point file
        {"Z*", {}},
        {"a*b.txt", {"a*b.txt"}},         // a name that exists is taken as it stands
        {"A_XYZFsn.txt", {"A_XYZFsn.txt"}},
        {"missing.txt", {"missing.txt"}},  // no wildcard: left for the reading to report
    };
    for (const auto& c : cases) EXPECT_EQ(expand(c.pattern), c.names) << c.pattern;
}

}  // namespace

namespace {

// Windows matches names in any case, as its file system finds them; Linux matches the bytes.
TEST(NameMatches, InAnyCaseOnlyWhenAsked) {
    const struct {
        const char* pattern;
        const char* name;
        bool exact, any_case;
    } cases[] = {
        {"*_XYZFsn.txt", "A_XYZFsn.txt", true, true},
        {"*_XYZFsn.txt", "A_XYZFSN.TXT", false, true},
        {"a?_xyzfn.TXT", "AB_XYZFn.txt", false, true},
        {"*_XYZFsn.txt", "A_XYZFn.txt", false, false},
        {"*.[tx]t", "a.tt", false, false},  // no classes: "[" is a letter of the name
    };
    for (const auto& c : cases) {
        EXPECT_EQ(viewer::name_matches(c.pattern, c.name, false), c.exact) << c.pattern << " " << c.name;
        EXPECT_EQ(viewer::name_matches(c.pattern, c.name, true), c.any_case) << c.pattern << " " << c.name;
    }
}

}  // namespace
