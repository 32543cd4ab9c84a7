// The answers of a program without windows: every mode off, no views and no limits window, the
// Info page's headings without the windows' counters; what only a window can do stops with a
// message naming it.
#include "app/headless_shell.h"
#include "netlist/run_object.h"
#include "plots/limits_data.h"

#include <gtest/gtest.h>

#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

TEST(HeadlessShell, ModesAndViewsAreOff)
{
    CHeadlessUserBreak userBreak;
    CHeadlessRunMessageWindows windows;
    CHeadlessInfoListing listing;
    const bool answers[] = {userBreak.DynamicMode(),     userBreak.ScriptRunActive(),  userBreak.OptimizerDriven(),
                            userBreak.InputLocked(),     userBreak.HasAnalysisView(),  windows.DynamicMode(),
                            windows.SecondAnalysisSet(), windows.OpenLimitWindow(nullptr), listing.AutomationActive(),
                            listing.AttributeChangeActive()};
    for (size_t i = 0; i < std::size(answers); ++i)
        EXPECT_FALSE(answers[i]) << i;
    // A message about a field of the limits names it by its caption, with or without the window.
    EXPECT_EQ(windows.LimitFieldName(0, 2), GetLimitFieldName(0, 2));
    EXPECT_NE(windows.LimitFieldName(0, 2), "");
    EXPECT_EQ(listing.ShownLevel(CThread{}), 1);
    EXPECT_EQ(listing.RunMessages(), "");
    CHeadlessGenerationWindows generation;
    EXPECT_EQ(generation.StatusText(), "");
}

TEST(HeadlessShell, WhatOnlyAWindowDoesStopsWithItsName)
{
    CHeadlessUserBreak userBreak;
    CHeadlessRunMessageWindows windows;
    const struct {
        const char* what;
        void (*call)(CHeadlessUserBreak&, CHeadlessRunMessageWindows&);
    } cases[] = {
        {"pausing an analysis", [](CHeadlessUserBreak& b, CHeadlessRunMessageWindows&) { b.PauseAnalysis(); }},
        {"the watch display", [](CHeadlessUserBreak& b, CHeadlessRunMessageWindows&) { b.ToggleWatch(); }},
        {"the optimizer", [](CHeadlessUserBreak&, CHeadlessRunMessageWindows& w) { w.RestoreOptimizerLimits(nullptr); }},
    };
    for (const auto& c : cases) {
        try {
            c.call(userBreak, windows);
            ADD_FAILURE() << c.what << " did not stop";
        } catch (const std::logic_error& error) {
            EXPECT_NE(std::string(error.what()).find(c.what), std::string::npos) << error.what();
        }
    }
}

} // namespace
