// The bytes of one fuzz input as a file connected to a unit, for the length of one input.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace fuzzmodel {

// The file of an input: its content, or, when the selector's high bit is set, the content after
// one blank line so long that the content begins 1 to 128 bytes before the end of the unit's
// first block of input (64 KiB): its values, line ends and CR LF pairs then straddle a block.
// In the content, the byte 0x01 and a count n stand for (n + 1) * 64 copies of the byte before
// them (up to 2 MiB in all), so that short inputs make values of a million digits, long
// exponents and lines that span many blocks.
std::string file_bytes(std::uint8_t selector, std::string_view content);

class InputFile {
public:
    InputFile(int unit, std::string_view bytes);
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

private:
    int unit_;
};

// Ends the run with a message when the runtime and the model disagree (the fuzzer's crash).
[[noreturn]] void disagree(const char* what, long statement);

}  // namespace fuzzmodel
