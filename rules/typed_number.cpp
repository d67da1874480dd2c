// The typed number through the runtime's own reading of a value: one conversion for the kit.
#include "rules/typed_number.h"

#include <cmath>

#include "recordio/value_text.h"

namespace rules {

std::optional<float> typed_number(std::string_view text) { return recordio::real_value(text); }

bool is_typed_number(std::string_view text) { return typed_number(text).has_value(); }

bool is_positive_number(std::string_view text) {
    const std::optional<float> v = typed_number(text);
    return v && std::isfinite(*v) && *v > 0;
}

}  // namespace rules
