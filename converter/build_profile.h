// The profile of this program: each program links exactly one profile file, which defines it.
#pragma once

#include "profile.h"

namespace converter {

extern const Profile profile;

}  // namespace converter
