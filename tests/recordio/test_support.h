// Shared by the runtime tests: a private working folder and whole files.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace rtest {

// A fresh folder that is the current directory while the object lives, so tests running in
// parallel never share a file and the names in reports stay relative.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
    std::filesystem::path previous_;
};

// Each test in its own folder; every unit still open is closed at the end of the test.
class RuntimeTest : public ::testing::Test {
protected:
    void TearDown() override;

private:
    TempDir dir_;
};

void write_file(const std::string& name, std::string_view bytes);
std::string read_file(const std::string& name);
bool file_exists(const std::string& name);
// The records of a file that the runtime wrote, each ended by "\n": a failure is added when a
// line end in the file is not the platform's own.
std::string read_records(const std::string& name);
// The records that the statements write to a new file on the unit, once the unit is closed, as
// read_records gives them.
std::string written_to_file(int unit, const std::function<void()>& statements);

// An anchored regular expression that a death test's standard error must match byte for byte.
std::string exactly(std::string_view text);

}  // namespace rtest
