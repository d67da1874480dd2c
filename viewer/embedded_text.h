// The texts that the program carries inside itself: plotly.js and the page's script.
#pragma once

#include <string_view>

namespace viewer {

// The plotting library of the page, plotly.js, as Debian's python3-plotly ships it, byte for byte.
std::string_view plotly_bundle();
// The page's own script, page_script.js: draws the points that the page carries.
std::string_view page_script();

}  // namespace viewer
