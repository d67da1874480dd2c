// Fuzz target: any format string, compiled and then used by READs of reals and characters.
//
// The first line of an input is the format, the rest the file. A malformed format must be
// refused with std::invalid_argument; any other format must let READs of a real, an 8-character
// field and a real, and of a single real, end with a status (a mismatch of item and edit
// included), never a crash, a hang or undefined behaviour.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "input_file.h"
#include "recordio/statements.h"

namespace {

constexpr int unit = 13;
constexpr long most_reads = 200;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t line_end = input.find('\n');
    const std::string_view text = input.substr(0, line_end);
    const std::string_view bytes = line_end == std::string_view::npos ? std::string_view{} : input.substr(line_end + 1);
    std::optional<recordio::Format> format;
    try {
        format.emplace(text);
    } catch (const std::invalid_argument&) {
        return 0;
    }
    const fuzzmodel::InputFile file(unit, bytes);
    for (long n = 0; n < most_reads; ++n) {
        float x = 0, y = 0;
        recordio::FixedField<8> a;
        const recordio::IoStatus status = n % 2 == 0 ? recordio::read_status(unit, *format, x, a, y)
                                                     : recordio::read_status(unit, *format, x);
        if (status.kind == recordio::IoStatus::Kind::end_of_file) break;
    }
    return 0;
}
