// Fuzz target: formatted READs of the programs' formats, checked field by field against
// field_model.
//
// The first byte of an input chooses the format of every READ, the second where the file meets
// the end of the unit's first block (input_file.h); the rest is the file. READs go
// on to the end of the file; a READ that fails returns its status, and the next one reads the
// following record.
#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "field_model.h"
#include "input_file.h"
#include "recordio/statements.h"

namespace {

using fuzzmodel::FieldEdit;
using fuzzmodel::FormattedModelRead;
using recordio::FixedField;
using recordio::Format;
using recordio::IoStatus;

constexpr int unit = 14;
// Bounds the work one input can cause, however many records it holds.
constexpr long most_reads = 5000;
// Put into each real before the READ, so that one the READ leaves unassigned shows up as a
// difference from the model.
constexpr float unchanged_real = -4321.0f;

// The same format twice, compiled for the runtime and as a list of edits for the model. The two
// must describe the same fields, or the target reports disagreements that are not there.
struct Case {
    Format format;
    std::vector<FieldEdit> edits;
};

// The table order and the modulus must match the switch in read_case, which picks the items for
// the same choice. The table is static, so the formats are compiled once per process.
const Case& case_of(std::uint8_t choice) {
    static const Case cases[] = {
        {Format("(A20)"), {{'A', 20}}},                                  // the gridder's sample list
        {Format("(A17)"), {{'A', 17}}},                                  // the converter's list name
        {Format("(F6.3,1X,A24)"), {{'F', 6, 3}, {'X', 1}, {'A', 24}}},  // the converter's sample list
        {Format("(F7.0,F4.2)"), {{'F', 7, 0}, {'F', 4, 2}}},
    };
    return cases[choice % 4];
}

// Every status other than ok and end of file counts as an error; the message is compared
// separately.
FormattedModelRead::Kind kind_of(const IoStatus& s) {
    switch (s.kind) {
        case IoStatus::Kind::ok: return FormattedModelRead::Kind::ok;
        case IoStatus::Kind::end_of_file: return FormattedModelRead::Kind::end_of_file;
        default: return FormattedModelRead::Kind::error;
    }
}

// Runs one READ with the items the format needs. Reals and characters go to separate lists, each
// in the order of its edits; X has no item. Each FixedField length equals the width of its A edit,
// so the text can be compared with the model's padded columns.
IoStatus read_case(std::uint8_t choice, const Case& c, std::vector<float>& reals, std::vector<std::string>& chars) {
    IoStatus status;
    switch (choice % 4) {
        case 0: {
            FixedField<20> a;
            status = recordio::read_status(unit, c.format, a);
            chars = {std::string(a.view())};
            break;
        }
        case 1: {
            FixedField<17> a;
            status = recordio::read_status(unit, c.format, a);
            chars = {std::string(a.view())};
            break;
        }
        case 2: {
            FixedField<24> a;
            reals = {unchanged_real};
            status = recordio::read_status(unit, c.format, reals[0], a);
            chars = {std::string(a.view())};
            break;
        }
        default: {
            reals = {unchanged_real, unchanged_real};
            status = recordio::read_status(unit, c.format, reals[0], reals[1]);
            break;
        }
    }
    return status;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const Case& c = case_of(data[0]);
    // The model and the unit get the same expanded bytes, so a difference can only come from how
    // they are read.
    const std::string bytes =
        fuzzmodel::file_bytes(data[1], std::string_view(reinterpret_cast<const char*>(data + 2), size - 2));
    fuzzmodel::FormattedModel model(bytes);
    const fuzzmodel::InputFile file(unit, bytes);

    for (long n = 1; n <= most_reads; ++n) {
        std::vector<float> reals;
        std::vector<std::string> chars;
        // The runtime and the model each take one record per pass, whatever the outcome, and so
        // stay in step.
        const IoStatus status = read_case(data[0], c, reals, chars);
        const FormattedModelRead expected = model.read(c.edits);
        // With no expected result there is nothing to compare, so the rest of this input is
        // dropped before the status is looked at.
        if (expected.kind == FormattedModelRead::Kind::undecided) break;
        if (kind_of(status) != expected.kind) {
            fuzzmodel::disagree(("status " + std::to_string(static_cast<int>(status.kind)) + " (" + status.message +
                                 "), the model's " + std::to_string(static_cast<int>(expected.kind)))
                                    .c_str(),
                                n);
        }
        if (expected.kind == FormattedModelRead::Kind::error && status.message != "fmt: read unexpected character") {
            fuzzmodel::disagree(("message \"" + status.message + "\"").c_str(), n);
        }
        if (expected.kind == FormattedModelRead::Kind::end_of_file) break;
        // After an error both sides agree on, the values are not compared and the loop goes on
        // with the next record.
        if (expected.kind != FormattedModelRead::Kind::ok) continue;
        std::size_t real = 0, text = 0;
        for (const fuzzmodel::FieldValue& v : expected.values) {
            // The A widths here are 17 to 24 and the model pads to the width, so empty `chars`
            // means an F field. Two separate indices then follow the two lists filled by
            // read_case.
            const bool is_real = v.chars.empty();
            if (is_real) {
                const float got = reals[real++];
                // Compared by bits, so that zero and negative zero count as different.
                if (std::bit_cast<std::uint32_t>(got) != std::bit_cast<std::uint32_t>(v.real)) {
                    fuzzmodel::disagree(("F field " + std::to_string(got) + ", the model's " + std::to_string(v.real)).c_str(), n);
                }
            } else if (chars[text++] != v.chars) {
                // The index has already moved on in the condition, hence `text - 1` in the
                // message.
                fuzzmodel::disagree(("A field \"" + chars[text - 1] + "\", the model's \"" + v.chars + "\"").c_str(), n);
            }
        }
    }
    return 0;
}
