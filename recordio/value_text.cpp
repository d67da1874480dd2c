// One value's text through the number scanner that every READ uses.
#include "recordio/value_text.h"

#include "number_scanner.h"

namespace recordio {

std::optional<float> real_value(std::string_view text) {
    if (text.empty()) return std::nullopt;
    NumberScanner scanner;
    scanner.start(false);
    const char* end = text.data() + text.size();
    if (scanner.feed(text.data(), end) != end || scanner.bad() || !scanner.is_real()) return std::nullopt;
    return scanner.to_float();
}

}  // namespace recordio
