// Fuzz target: list-directed READs of any file, checked value by value against list_model.
//
// The first byte of an input chooses the items of every READ: n reals, n integers (n from 1 to
// 14: a sample's pair, a console answer, a grid row), or a real and an integer; the second where
// the file meets the end of the unit's first block (input_file.h); the rest is the file. READs go on to the end of the file; a READ that fails returns its status, and the next
// one begins on the following line.
#include <bit>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "input_file.h"
#include "list_model.h"
#include "recordio/statements.h"

namespace {

using fuzzmodel::ItemType;
using fuzzmodel::ModelRead;
using recordio::IoStatus;

constexpr int unit = 15;
constexpr std::uint32_t unchanged_real = 0x7fc0dead;  // a NaN: no text reads as one
constexpr std::int32_t unchanged_integer = -987654321;
constexpr long most_reads = 5000;

std::vector<ItemType> items_of(std::uint8_t shape) {
    const auto count = static_cast<std::size_t>(1 + (shape / 3) % 14);
    switch (shape % 3) {
        case 0: return std::vector<ItemType>(count, ItemType::real);
        case 1: return std::vector<ItemType>(count, ItemType::integer);
        default: return {ItemType::real, ItemType::integer};
    }
}

ModelRead::Kind kind_of(const IoStatus& s) {
    switch (s.kind) {
        case IoStatus::Kind::ok: return ModelRead::Kind::ok;
        case IoStatus::Kind::end_of_file: return ModelRead::Kind::end_of_file;
        default: return ModelRead::Kind::error;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const std::vector<ItemType> items = items_of(data[0]);
    const std::string bytes =
        fuzzmodel::file_bytes(data[1], std::string_view(reinterpret_cast<const char*>(data + 2), size - 2));
    fuzzmodel::ListModel model(bytes);
    const fuzzmodel::InputFile file(unit, bytes);

    for (long n = 1; n <= most_reads; ++n) {
        std::vector<float> reals(items.size(), std::bit_cast<float>(unchanged_real));
        std::vector<std::int32_t> integers(items.size(), unchanged_integer);
        IoStatus status;
        if (items.size() == 2 && items[0] != items[1]) {
            status = recordio::read_status(unit, recordio::list_io, reals[0], integers[1]);
        } else if (items[0] == ItemType::real) {
            status = recordio::read_status(unit, recordio::list_io, std::span<float>(reals));
        } else {
            status = recordio::read_status(unit, recordio::list_io, std::span<std::int32_t>(integers));
        }
        const ModelRead expected = model.read(items);
        if (expected.kind == ModelRead::Kind::undecided) break;
        if (kind_of(status) != expected.kind) {
            fuzzmodel::disagree(("status " + std::to_string(static_cast<int>(status.kind)) + " (" + status.message +
                                 "), the model's " + std::to_string(static_cast<int>(expected.kind)))
                                    .c_str(),
                                n);
        }
        if (expected.kind == ModelRead::Kind::error && !expected.message.empty() && status.message != expected.message) {
            fuzzmodel::disagree(("message \"" + status.message + "\", the model's \"" + expected.message + "\"").c_str(), n);
        }
        if (expected.kind == ModelRead::Kind::end_of_file) break;
        if (expected.kind != ModelRead::Kind::ok) continue;
        for (std::size_t k = 0; k < items.size(); ++k) {
            const fuzzmodel::ItemValue& v = expected.values[k];
            char what[160];
            if (items[k] == ItemType::real) {
                const std::uint32_t got = std::bit_cast<std::uint32_t>(reals[k]);
                const std::uint32_t want = v.assigned ? std::bit_cast<std::uint32_t>(v.real) : unchanged_real;
                if (got == want) continue;
                std::snprintf(what, sizeof what, "real item %zu is 0x%08x, the model's 0x%08x", k + 1,
                              static_cast<unsigned>(got), static_cast<unsigned>(want));
            } else {
                const std::int32_t want = v.assigned ? v.integer : unchanged_integer;
                if (integers[k] == want) continue;
                std::snprintf(what, sizeof what, "integer item %zu is %d, the model's %d", k + 1,
                              static_cast<int>(integers[k]), static_cast<int>(want));
            }
            fuzzmodel::disagree(what, n);
        }
    }
    return 0;
}
