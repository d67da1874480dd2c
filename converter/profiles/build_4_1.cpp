// Build 4.1, cubestacker4: grids of Calcidiscus leptoporus, 27 rows of 14 counts.
#include <array>

#include "build_profile.h"

namespace converter {

namespace {
constexpr std::array<float, 27> x = {1,  3,  5,  7,  9,  11, 13, 15, 17, 19, 21, 23, 25, 27,
                                     29, 31, 33, 35, 37, 39, 41, 43, 45, 47, 49, 51, 53};
constexpr std::array<float, 14> y = {0.5, 1.5, 2.5, 3.5, 4.5, 5.5, 6.5, 7.5, 8.5, 9.5, 10.5, 11.5, 12.5, 13.5};

// The title line is one column wider than the frame of the banner box.
constexpr std::string_view title = "*               Cubestacker4                      *";
constexpr std::string_view credit = "*  Microfossil morphometry tools, 20 Dec 2026    *";
constexpr std::string_view version = "* Version 4.1, batch processing operation mode   *";
constexpr std::string_view species = "*  Adapted to PC, for Calcidiscus leptoporus     *";
static_assert(title.size() == 51 && credit.size() == 50 && version.size() == 50 && species.size() == 50);
}  // namespace

const Profile profile{27, 14, x, y, title, credit, version, species};

}  // namespace converter
