// The Scope page's record of a window's view options: the commands of its check boxes, the rule of
// the options that exclude each other, the document's fields read and stored, and the program-wide
// defaults (whose built-in values are what a new window has).
#include "plots/scope_options.h"

#include "plots/g2d_doc.h"

#include <gtest/gtest.h>

namespace {

// The program-wide preferences put back as they were when the test ends (other tests of the
// binary read them).
struct CPreferencesKept {
    CPreferenceRecords saved = PreferenceRecords();
    ~CPreferencesKept() { PreferenceRecords() = saved; }
};

} // namespace

TEST(ScopeOptions, OnlyTheCommandedOptionOfAnExcludingPairStaysOn)
{
    struct Case {
        int on;        // the option of the other command is on too
        int command;   // the command whose option was switched on
        int off;       // the option that goes off
    };
    for (const Case& c : {Case{kScopeRuler, 18407, kScopeRuler}, Case{kScopePlusMark, 18401, kScopePlusMark},
                          Case{kScopeMinorLogGrids, 18408, kScopeMinorLogGrids},
                          Case{kScopeMinorLogGrids25, 18405, kScopeMinorLogGrids25}}) {
        CScopeOptions options;
        options.flags[static_cast<size_t>(c.on)] = 1;
        options.flags[static_cast<size_t>(ScopeOptionOfCommand(c.command))] = 1;
        EXPECT_TRUE(ApplyViewOptionRule(options, c.command)) << c.command;
        EXPECT_EQ(options.flags[static_cast<size_t>(c.off)], 0) << c.command;
        EXPECT_EQ(options.flags[static_cast<size_t>(ScopeOptionOfCommand(c.command))], 1) << c.command;
    }
    // An option switched off, and an option of no pair, change nothing.
    CScopeOptions options;
    options.flags[kScopeRuler] = 1;
    EXPECT_FALSE(ApplyViewOptionRule(options, 18407));
    EXPECT_EQ(options.flags[kScopeRuler], 1);
    options.flags[kScopeDataPoints] = 1;
    EXPECT_FALSE(ApplyViewOptionRule(options, 18400));
    EXPECT_EQ(ScopeOptionOfCommand(17561), -1);
}

TEST(ScopeOptions, EveryOptionReachesItsOwnFieldOfTheDocument)
{
    const CPreferencesKept kept;
    SetDefaultPreferences();
    CG2DDoc doc;
    const CScopeOptions fresh = ScopeOptionsOf(doc);
    for (int option = 0; option < kScopeOptionCount; ++option) {
        CScopeOptions options = fresh;
        options.flags[static_cast<size_t>(option)] ^= 1;
        StoreScopeOptions(doc, options);
        EXPECT_EQ(ScopeOptionsOf(doc), options) << option;
        StoreScopeOptions(doc, fresh);
    }
    CScopeOptions options = fresh;
    options.flags[kScopeHorizontalCursor] = 1;
    options.flags[kScopeMarginText] = 0;
    options.endMode = 17577;
    StoreScopeOptions(doc, options);
    EXPECT_TRUE(doc.cursorState.horizontalCursor);
    EXPECT_FALSE(doc.stabilityRun.display.marginText);
    EXPECT_EQ(doc.viewOptions.endMode, 17577);
    // The built-in values are a new window's.
    EXPECT_EQ(BuiltInScopeOptions(), fresh);
}

TEST(ScopeOptions, TheDefaultsAreTheAnalysisPlotsDisplayFlags)
{
    const CPreferencesKept kept;
    SetDefaultPreferences();
    CScopeOptions builtIn = BuiltInScopeOptions();
    // The program's built-in defaults draw the grids a new window draws, the margins of a
    // stability window and no tracker.
    EXPECT_EQ(DefaultScopeOptions(), builtIn);
    builtIn.flags[kScopeTokens] = 1;
    builtIn.endMode = 17576;
    SetDefaultScopeOptions(builtIn);
    EXPECT_EQ(PreferenceRecords().analysis.displayFlags[1], 1);
    EXPECT_EQ(PreferenceRecords().analysis.endMode, 17576);
    EXPECT_EQ(DefaultScopeOptions(), builtIn);
}
