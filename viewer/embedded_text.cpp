// The texts that embedded_texts.S carries, as string views.
#include "embedded_text.h"

#include <cstdint>

// Defined in embedded_texts.S: each text's bytes, and their number.
extern "C" {
extern const char viewer_plotly_bundle_data[];
extern const std::uint64_t viewer_plotly_bundle_size;
extern const char viewer_page_script_data[];
extern const std::uint64_t viewer_page_script_size;
}

namespace viewer {

std::string_view plotly_bundle() { return {viewer_plotly_bundle_data, viewer_plotly_bundle_size}; }

std::string_view page_script() { return {viewer_page_script_data, viewer_page_script_size}; }

}  // namespace viewer
