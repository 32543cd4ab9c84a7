// The editing modes of windows: the level rule, the home mode, Toggle Mode, the mode buttons of
// text windows and the status bar's short names of the mode prompts.
#include "app/view_modes.h"

#include <gtest/gtest.h>

TEST(ViewModes, ToggleGoesBetweenTheHomeModeAndTheLastOtherMode)
{
    CDoc doc;
    const CModeContext plain;
    EXPECT_EQ(SetDocMode(doc, kModeSelect, plain), kModeSelect);
    // No other mode remembered yet: the window stays in its home mode.
    EXPECT_EQ(ToggleDocMode(doc, plain), kModeSelect);
    EXPECT_EQ(SetDocMode(doc, kModeInfo, plain), kModeInfo);
    EXPECT_EQ(ToggleDocMode(doc, plain), kModeSelect);
    EXPECT_EQ(ToggleDocMode(doc, plain), kModeInfo);
    EXPECT_EQ(ToggleDocMode(doc, plain), kModeSelect);
    // From one other mode to another, the first is remembered.
    SetDocMode(doc, kModeHelp, plain);
    SetDocMode(doc, kModeWire, plain);
    EXPECT_EQ(doc.previousMode, kModeHelp);
    EXPECT_EQ(ToggleDocMode(doc, plain), kModeSelect);
    EXPECT_EQ(ToggleDocMode(doc, plain), kModeWire);
}

TEST(ViewModes, InsideAnOpenedLevelOnlyTheInspectionModesAreAllowed)
{
    CDoc doc;
    CModeContext level;
    level.schematic = true;
    level.otherLevel = true;
    SetDocMode(doc, kModeInfo, level);
    // Esc asks for Select: inside a level that is Info, or Probe during a probe run.
    EXPECT_EQ(SetDocMode(doc, kModeWire, level), kModeInfo);
    EXPECT_EQ(SetDocMode(doc, kModeFileLink, level), kModeFileLink);
    level.probeRun = true;
    EXPECT_EQ(SetDocMode(doc, kModeSelect, level), kModeProbe);
    EXPECT_EQ(HomeMode(level), kModeProbe);
    CModeContext text;
    text.probeRun = true;   // only a schematic has Probe as its home mode
    EXPECT_EQ(HomeMode(text), kModeSelect);
}

TEST(ViewModes, TextWindowsCarrySelectInfoAndHelpAndTheGraphicsMarkCoversTheObjectModes)
{
    EXPECT_TRUE(IsKindModeButton(2, kModeSelect));
    EXPECT_TRUE(IsKindModeButton(2, kModeInfo));
    EXPECT_TRUE(IsKindModeButton(2, kModeHelp));
    EXPECT_FALSE(IsKindModeButton(2, kModeWire));
    EXPECT_FALSE(IsKindModeButton(2, kModeProbe));

    CDoc doc;
    doc.mode = kModePie;
    EXPECT_TRUE(IsModeChecked(doc, kModeGraphics));
    EXPECT_TRUE(IsModeChecked(doc, kModePie));
    EXPECT_FALSE(IsModeChecked(doc, kModeSelect));
    doc.mode = kModeCursor;
    EXPECT_FALSE(IsModeChecked(doc, kModeGraphics));
    for (int mode : {kModeLine, kModeBraces, kModePie, kModePicture, kModePolygon})
        EXPECT_TRUE(IsGraphicObjectMode(mode)) << mode;
    for (int mode : {kModeSelect, kModeCursor, kModeInfo, kModeGraphics})
        EXPECT_FALSE(IsGraphicObjectMode(mode)) << mode;
}

TEST(ViewModes, ThePromptsShortNameIsThePartAfterTheLineBreak)
{
    EXPECT_EQ(ModePromptName("Selects, moves and edits items.\nSelect Mode"), "Select Mode");
    EXPECT_EQ(ModePromptName("Places wires.\n&Wire Mode (W)"), "Wire Mode ");
    EXPECT_EQ(ModePromptName("Shows help.\nHelp\tF1"), "Help");
    EXPECT_EQ(ModePromptName("No short name"), "");
}
