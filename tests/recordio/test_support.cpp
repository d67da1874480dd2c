// Temporary folders and whole-file access for the runtime tests.
#include "test_support.h"

#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#include "platform_text.h"
#include "recordio/statements.h"

namespace rtest {

namespace {

// The records of a file with each line end as "\n"; a line end of another kind is a failure.
std::string with_newlines(const std::string& bytes) {
    std::string text;
    std::size_t begin = 0;
    // Looks for "\n" and then checks that the whole platform line end stands there. With "\r\n",
    // the bytes "ab\r\n" give end 3 and line_end 2, so "ab" is copied and "\n" added.
    for (std::size_t end = bytes.find('\n'); end != std::string::npos; end = bytes.find('\n', begin)) {
        const std::size_t line_end = end + 1 - record_line_end.size();
        // A file starting with a bare "\n" gives 0 + 1 - 2 on Windows, which wraps round; this
        // first test catches that before substr could throw. The second stops a line end from
        // reaching back into the previous record.
        if (end + 1 < record_line_end.size() || line_end < begin ||
            std::string_view(bytes).substr(line_end, record_line_end.size()) != record_line_end) {
            ADD_FAILURE() << "the line end before byte " << end << " is not the platform's";
            text.append(bytes, begin, end + 1 - begin);
        } else {
            text.append(bytes, begin, line_end - begin).append("\n");
        }
        begin = end + 1;
    }
    // A last record without a line end is kept as it is, so callers can see that it is missing.
    return text.append(bytes, begin, std::string::npos);
}

}  // namespace

TempDir::TempDir() {
    std::random_device random;
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    for (int attempt = 0; path_.empty(); ++attempt) {
        if (attempt == 100) throw std::runtime_error("cannot make a folder in " + base.string());
        const std::filesystem::path candidate = base / ("recordio-test-" + std::to_string(random()));
        // create_directory returns false for a folder that already exists, so one belonging to
        // another test is not taken over; a new number is tried instead.
        if (std::filesystem::create_directory(candidate)) path_ = candidate;
    }
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(path_);
}

TempDir::~TempDir() {
    std::error_code ec;
    // The folder is left before it is removed, as Windows refuses to delete a current directory.
    // The error_code forms keep the destructor from throwing.
    std::filesystem::current_path(previous_, ec);
    std::filesystem::remove_all(path_, ec);
}

// Runs before the fixture's dir_ is destroyed, so the files are closed by the time their folder is
// removed.
void RuntimeTest::TearDown() { recordio::close_all_units(); }

void write_file(const std::string& name, std::string_view bytes) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + name);
}

std::string read_file(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string read_records(const std::string& name) { return with_newlines(read_file(name)); }

bool file_exists(const std::string& name) { return std::filesystem::exists(name); }

std::string written_to_file(int unit, const std::function<void()>& statements) {
    const std::string name = "written-" + std::to_string(unit) + ".txt";
    // Status::new_file refuses an existing file, so a second call with the same unit needs the old
    // one gone.
    std::filesystem::remove(name);
    recordio::open(unit, name, recordio::Status::new_file);
    statements();
    recordio::close(unit);
    return read_records(name);
}

std::string exactly(std::string_view text) {
    std::string re = "^";
    for (char c : text) {
        // Escapes what a regular expression would interpret: "a.b" becomes "^a\.b$".
        if (std::string_view(".[]{}()\\*+?^$|").find(c) != std::string_view::npos) re += '\\';
        re += c;
    }
    return re + "$";
}

}  // namespace rtest
