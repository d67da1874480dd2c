// Writes a file under a temporary name and links it to its own name once it is complete.
#include "new_file.h"

#include <filesystem>
#include <fstream>
#include <system_error>

namespace viewer {

namespace fs = std::filesystem;

namespace {

bool taken(const std::string& path) {
    std::error_code error;
    return fs::symlink_status(path, error).type() != fs::file_type::not_found;
}

}  // namespace

std::string write_new_file(const std::string& path, const std::function<void(std::ostream&)>& write) {
    if (taken(path)) return path + " exists; give a new name (nothing is overwritten)";

    // The temporary name tells what it is, should a crash leave it behind.
    std::string partial;
    std::ofstream out;
    for (int n = 1; n <= 100 && !out.is_open(); ++n) {
        partial = path + ".partial-" + std::to_string(n);
        if (taken(partial)) continue;
        out.open(partial, std::ios::out | std::ios_base::__noreplace);
        if (!out.is_open() && !taken(partial)) return "cannot create " + partial;
    }
    if (!out.is_open()) return "cannot find a free temporary name beside " + path;

    write(out);
    out.close();
    std::error_code error;
    if (out.fail()) {
        fs::remove(partial, error);
        return "cannot write " + partial + " (is the disk full?); nothing was written under " + path;
    }
    fs::create_hard_link(partial, path, error);
    if (error) {
        std::error_code ignored;
        if (error == std::errc::file_exists) {
            fs::remove(partial, ignored);
            return path + " exists; give a new name (nothing is overwritten)";
        }
        // A folder without hard links: the whole file stays under its temporary name.
        return "cannot link " + partial + " to " + path + " (" + error.message() + "); the complete file is " + partial;
    }
    fs::remove(partial, error);
    return "";
}

}  // namespace viewer
