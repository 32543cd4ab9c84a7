// The Model Creator's pin layout of a part: its pin names in order, case ignored.
#include "app/ibis_session.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks IbisPinLayout against a table of pin-name lists, where a list that is empty, reordered,
// partial or too long must give 0.
TEST(IbisPinLayout, ThePinNamesInOrderGiveTheLayout)
{
    // A lone VCC after IN, EN, OUT gives 0, since the supplies count only as a pair.
    const struct {
        std::vector<std::string> pins;
        int layout;
    } cases[] = {
        {{"IN"}, kIbisLayoutInput},
        {{"in", "Vcc", "VEE"}, kIbisLayoutInputSupplies},
        {{"IN", "EN", "OUT"}, kIbisLayoutOutput},
        {{"IN", "EN", "OUT", "VCC", "VEE"}, kIbisLayoutOutputSupplies},
        {{}, 0},
        {{"IN", "OUT"}, 0},
        {{"EN", "IN", "OUT"}, 0},
        {{"IN", "EN", "OUT", "VCC"}, 0},
        {{"IN", "EN", "OUT", "VCC", "VEE", "GND"}, 0},
    };
    for (const auto& c : cases) {
        std::string names;
        for (const std::string& pin : c.pins)
            names += pin + " ";
        // EXPECT lets the remaining cases run after a mismatch.
        EXPECT_EQ(IbisPinLayout(c.pins), c.layout) << names;
    }
}

} // namespace
