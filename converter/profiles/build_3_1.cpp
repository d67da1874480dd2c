// Build 3.1, cubestacker3: grids of G. menardii, 16 rows of 14 counts.
#include <array>

#include "build_profile.h"

namespace converter {

namespace {
// Scaling option 1 divides by the last centre, so 1550 becomes 1 and 50 becomes 0.0323; one value
// too few would leave 0 as the divisor.
constexpr std::array<float, 16> x = {50,  150, 250, 350, 450, 550, 650, 750,
                                     850, 950, 1050, 1150, 1250, 1350, 1450, 1550};
constexpr std::array<float, 14> y = {25, 75, 125, 175, 225, 275, 325, 375, 425, 475, 525, 575, 625, 675};

constexpr std::string_view title = "*               Cubestacker3.1                   *";
constexpr std::string_view credit = "*  Microfossil morphometry tools, 18 Dec 2026    *";
constexpr std::string_view version = "* Version 3.1, batch processing operation mode   *";
constexpr std::string_view species = "*       Adapted to PC, for G. menardii           *";
// The banner's frame is 50 characters wide, so other lengths would misalign the closing star.
static_assert(title.size() == 50 && credit.size() == 50 && version.size() == 50 && species.size() == 50);
}  // namespace

// 16 and 14 must equal the lengths of x and y: cell 224, the last, reads x[15] and y[13].
const Profile profile{16, 14, x, y, title, credit, version, species};

}  // namespace converter
