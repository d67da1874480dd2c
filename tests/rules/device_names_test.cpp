// Windows' device names: the same answer for a stem of xyprep and a view's name of stackview.
#include "rules/device_names.h"

#include <gtest/gtest.h>

namespace {

TEST(DeviceNames, OfWindowsInAnyCaseOnEverySystem) {
    struct Case {
        const char* name;
        bool device;
    };
    const Case cases[] = {
        {"NUL.a", true},  {"nul", true},     {"aux.txt", true},   {"COM1.x", true},   {"lpt9.", true},
        {"Con.1.2", true}, {"PRN.txt", true}, {"COM0.x", false},  {"COM10.x", false}, {"NULL.a", false},
        {"CONS.x", false}, {"xNUL.a", false}, {"NUL_____.txt", false}, {"LPT", false}, {"", false},
        // Windows drops blanks at the end of the part before the dot.
        {"com1 .x", true}, {"AUX  ", true},    {" AUX", false},
    };
    for (const Case& c : cases) EXPECT_EQ(rules::is_windows_device_name(c.name), c.device) << c.name;
}

}  // namespace
