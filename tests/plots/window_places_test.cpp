// The value texts of the window keys of an analysis window section: a placement reads only as ten
// integers with a rectangle that is not empty, a font only as items it knows with values that read;
// anything else is refused with why, and the value stays as it was.
#include "plots/window_places.h"

#include <gtest/gtest.h>

TEST(WindowPlaceTexts, APlacementReadsAsTenIntegersWithARectangle)
{
    struct Case {
        const char* text;
        bool read;
        const char* reason;   // part of why it was refused
    } cases[] = {
        {"0,1, -1,-1, -1,-1, 30,20,630,420", true, ""},
        {" 2 ,3,0,0,0,0,-40,-30,10,20 ", true, ""},
        {"0,1, 30,20", false, "holds 4 fields"},
        {"0,1, -1,-1, -1,-1, 30,20,630,420,5", false, "holds 11 fields"},
        {"0,1, -1,-1, -1,-1, 30,20,630,4x0", false, "'4x0' of the window placement"},
        {"0,1, -1,-1, -1,-1, 30,20,,420", false, "'' of the window placement"},
        {"0,1, -1,-1, -1,-1, 30,20,30,420", false, "is empty"},
        {"0,1, -1,-1, -1,-1, 30,420,630,20", false, "is empty"},
        {"0,1, -1,-1, -1,-1, 30,20,630,99999999999", false, "is not an integer"},
    };
    for (const Case& c : cases) {
        WinPlacement placement;
        placement.showCmd = 77;
        std::string reason;
        EXPECT_EQ(ReadPlacementText(c.text, &placement, &reason), c.read) << c.text;
        if (c.read) {
            EXPECT_EQ(placement.length, kPlacementLength);
            // Written back with the file's blanks after the pairs.
            WinPlacement again;
            EXPECT_TRUE(ReadPlacementText(PlacementText(placement), &again, &reason));
            EXPECT_TRUE(SamePlacement(again, placement)) << PlacementText(placement);
        } else {
            EXPECT_EQ(placement.showCmd, 77u) << c.text;
            EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
        }
    }
    WinPlacement placement;
    std::string reason;
    ASSERT_TRUE(ReadPlacementText("0,3, -1,-1, -1,-1, 30,20,630,420", &placement, &reason));
    EXPECT_EQ(placement.showCmd, 3u);
    EXPECT_EQ(placement.rcNormalPosition.right, 630);
    EXPECT_EQ(PlacementText(placement), "0,3, -1,-1, -1,-1, 30,20,630,420");
    EXPECT_EQ(PlacementText(WinPlacement{}), "");
}

TEST(WindowPlaceTexts, AFontReadsItemByItem)
{
    struct Case {
        const char* text;
        bool read;
        CTextFont font;       // what it reads as, over the default
        const char* reason;
    } cases[] = {
        {"Height=12,FStyle=4,Color=#800000,Name=DejaVu Sans Mono", true, {12, 4, 0x000080, "DejaVu Sans Mono"}, ""},
        // Items it leaves out keep the default; a palette number and "None" are colours.
        {"Name=Arial", true, {10, 0, 0, "Arial"}, ""},
        {"Height=-16, Color=12", true, {-16, 0, PaletteColor(12), "Courier New"}, ""},
        {"Color=None", true, {10, 0, kColorNone, "Courier New"}, ""},
        {"Height=big,Name=Arial", false, {}, "the Height 'big'"},
        {"Height=0", false, {}, "the Height '0'"},
        {"FStyle=300", false, {}, "the FStyle '300'"},
        {"Color=#12345", false, {}, "the Color '#12345'"},
        {"Name=", false, {}, "the Name ''"},
        {"Size=10", false, {}, "unknown item 'Size'"},
        {"Courier New", false, {}, "is no item"},
    };
    for (const Case& c : cases) {
        CTextFont font;
        std::string reason;
        EXPECT_EQ(ReadFontText(c.text, &font, &reason), c.read) << c.text;
        if (c.read) {
            EXPECT_EQ(font, c.font) << c.text;
            CTextFont again;
            EXPECT_TRUE(ReadFontText(FontText(font), &again, &reason)) << FontText(font);
            EXPECT_EQ(again, font) << FontText(font);
        } else {
            EXPECT_EQ(font, DefaultNumericOutputFont()) << c.text;
            EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
        }
    }
    EXPECT_EQ(FontText(DefaultNumericOutputFont()), "Height=10,FStyle=0,Color=#000000,Name=Courier New");
}
