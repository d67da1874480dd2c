// Fuzzes stackview's reading of point files: any bytes as a point file, read by read_stack.
//
// The reading never crashes; it accepts a file only when every line is a record of four fields
// no longer than a record may be, and then every line is either kept in a sample, with four
// finite numbers, or named as left out; a refusal is a PointFileError, whose text holds no
// byte that a console would act on.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <unistd.h>

#include "point_file.h"

namespace {

[[noreturn]] void disagree(const char* what) {
    std::fprintf(stderr, "point file reading: %s\n", what);
    std::abort();
}

const std::filesystem::path& input_path() {
    static const std::filesystem::path path = [] {
        const auto folder = std::filesystem::temp_directory_path() / ("point-file-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        return folder / "F_XYZFn.txt";
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    {
        std::ofstream out(input_path(), std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    // The lines as a second, plain reading splits them: the longest, and how many.
    std::size_t lines = 0, longest = 0;
    for (std::size_t at = 0; at < bytes.size();) {
        std::size_t end = bytes.find('\n', at);
        if (end == std::string_view::npos) end = bytes.size();
        std::size_t length = end - at;
        if (length > 0 && bytes[end - 1] == '\r') --length;
        longest = std::max(longest, length);
        ++lines;
        at = end + 1;
    }

    viewer::Stack stack;
    try {
        stack = viewer::read_stack({input_path().string()}, std::nullopt);
    } catch (const viewer::PointFileError& error) {
        for (const char c : std::string_view(error.what()))
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) disagree("a control byte in the report");
        return 0;
    }
    if (longest > 129) disagree("a line longer than any record was accepted");
    std::size_t seen = stack.skipped.size();
    long previous = 0;
    for (const viewer::Sample& sample : stack.samples) {
        if (sample.records.empty()) disagree("a sample without a record");
        for (const viewer::PointRecord& record : sample.records) {
            if (!std::isfinite(record.x) || !std::isfinite(record.y) || !std::isfinite(record.z) ||
                !std::isfinite(record.f))
                disagree("a value that is not finite was accepted");
            if (record.line <= previous) disagree("records out of their lines' order");
            previous = record.line;
            ++seen;
        }
    }
    if (seen != lines) disagree("a line neither kept nor left out");
    return 0;
}
