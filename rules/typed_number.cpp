// The typed number through the runtime's own reading of a value: one conversion for the kit.
#include "rules/typed_number.h"

#include "recordio/value_text.h"

namespace rules {

std::optional<float> typed_number(std::string_view text) { return recordio::real_value(text); }

}  // namespace rules
