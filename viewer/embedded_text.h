// A text file that the program carries inside itself, made into C++ by embed_text.cmake.
#pragma once

#include <cstddef>
#include <ostream>
#include <string_view>

namespace viewer {

// The text in parts (a compiler takes string literals of limited length only); written one
// after the other they give the file byte for byte.
struct EmbeddedText {
    const std::string_view* parts;
    std::size_t count;
    std::size_t size;

    void write_to(std::ostream& out) const {
        for (std::size_t i = 0; i < count; ++i) out.write(parts[i].data(), static_cast<std::streamsize>(parts[i].size()));
    }
};

// The plotting library of the page, plotly.js, as Debian's python3-plotly ships it.
extern const EmbeddedText plotly_bundle;
// The page's own script, page_script.js: draws the points that the page carries.
extern const EmbeddedText page_script;

}  // namespace viewer
