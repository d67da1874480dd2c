// A build for the tests only, cubestacker_test_grid: 3 rows of 4 counts, a grid of no real species.
#include <array>

#include "build_profile.h"

namespace converter {

namespace {
constexpr std::array<float, 3> x = {5, 15, 25};
constexpr std::array<float, 4> y = {2, 6, 10, 14};

constexpr std::string_view title = "*               Cubestacker test grid            *";
constexpr std::string_view credit = "*  Microfossil morphometry tools, tests only     *";
constexpr std::string_view version = "* Version 0.1, batch processing operation mode   *";
constexpr std::string_view species = "*  Adapted to PC, for a grid of 3 rows of 4      *";
static_assert(title.size() == 50 && credit.size() == 50 && version.size() == 50 && species.size() == 50);
}  // namespace

const Profile profile{3, 4, x, y, title, credit, version, species};

}  // namespace converter
