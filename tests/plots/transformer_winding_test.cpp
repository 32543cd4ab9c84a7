// Where a transformer's winding currents stand beside the part, for each of its eight
// orientations: the library's Transformer (secondary pins at (6,0) and (6,4), primary at (0,0) and
// (0,4), grid units) and a definition whose windings lie flat. The offsets by hand: the middle of a
// winding's pins, moved off an upright winding by the part's turn, then turned with the part (a
// quarter turn takes (x, y) to (-y, x); the mirror bit negates y).
#include "components/comp_def.h"
#include "plots/shown_values.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

CCompDef Definition(std::initializer_list<std::pair<int, int>> pins)
{
    CCompDef definition;
    for (const auto& [x, y] : pins) {
        CCompDef::Pin pin;
        pin.x = x;
        pin.y = y;
        definition.pins.push_back(pin);
    }
    definition.pinCount = static_cast<int>(definition.pins.size());
    return definition;
}

TEST(TransformerWinding, TheCurrentsStandBesideTheWindingsInEveryOrientation)
{
    const CCompDef upright = Definition({{6, 0}, {6, 4}, {0, 0}, {0, 4}});
    const struct {
        int orientation;
        int secondaryX, secondaryY;   // the secondary's current (pins 0 and 1)
        int primaryX, primaryY;       // the primary's (pins 2 and 3)
    } cases[] = {
        {0, 56, 12, -32, 11},  {1, -32, 60, -32, -8}, {2, -56, -12, 16, -11}, {3, 4, -60, 4, 8},
        {4, 56, -12, -16, -11}, {5, -32, -60, -32, 8}, {6, -56, 12, 16, 11},   {7, 4, 60, 4, -8},
    };
    for (const auto& c : cases) {
        const CPixelPoint secondary = TransformerWindingOffset(upright, c.orientation, true);
        const CPixelPoint primary = TransformerWindingOffset(upright, c.orientation, false);
        EXPECT_EQ(secondary.x, c.secondaryX) << c.orientation;
        EXPECT_EQ(secondary.y, c.secondaryY) << c.orientation;
        EXPECT_EQ(primary.x, c.primaryX) << c.orientation;
        EXPECT_EQ(primary.y, c.primaryY) << c.orientation;
    }
    // Flat windings keep the middle of their pins, only turned.
    const CCompDef flat = Definition({{0, 0}, {4, 0}, {0, 6}, {4, 6}});
    const CPixelPoint secondary = TransformerWindingOffset(flat, 1, true);
    const CPixelPoint primary = TransformerWindingOffset(flat, 1, false);
    EXPECT_EQ(secondary.x, 4);
    EXPECT_EQ(secondary.y, 16);
    EXPECT_EQ(primary.x, -43);
    EXPECT_EQ(primary.y, 16);
    // A definition without the four pins gives no offset.
    const CPixelPoint none = TransformerWindingOffset(Definition({{0, 0}, {0, 4}}), 0, false);
    EXPECT_EQ(none.x, 0);
    EXPECT_EQ(none.y, 0);
}

} // namespace
