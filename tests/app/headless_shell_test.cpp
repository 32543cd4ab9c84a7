// The answers of a program without windows: every mode off, no views and no limits window, the
// Info page's headings without the windows' counters; what only a window can do stops with a
// message naming it.
#include "app/headless_shell.h"
#include "../common/temp_dir.h"
#include "../support/recording_presenter.h"
#include "circuit/cir_file.h"
#include "circuit/circuit_doc.h"
#include "circuit/rename_components.h"
#include "cirdata/object_file_data.h"
#include "netlist/run_object.h"
#include "support/status_codes.h"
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

// The rename a generation asks for runs in the order chosen last: by rows, the part at y 40 comes
// before the one at x 40.
TEST(HeadlessShell, ARenameRunsInTheOrderChosenLast)
{
    testdoubles::MessageEnvironment env;
    TempDir dir;
    const std::string path = dir / "two.cir";
    const auto resistor = [](const char* at, const char* part) {
        return std::string("[Comp]\r\nName=Resistor\r\nPx=") + at +
               "\r\n\r\n[Attr]\r\nON=0,0,PART\r\nV=" + part + "\r\n\r\n";
    };
    WriteBytes(path, "[Main]\r\nFileType=CIR\r\nVersion=11.01\r\n\r\n" + resistor("96,40", "RA") +
                         resistor("40,96", "RB"));
    const struct {
        int order;
        const char* first;   // the new name of RA
    } cases[] = {{kRenameTopToBottom, "R1"}, {kRenameLeftToRight, "R2"}};
    for (const auto& c : cases) {
        CCTDoc doc(kDocSchematic);
        ASSERT_EQ(ReadCircuitFile(doc, path, kReadQuiet), kStatusOk);
        SetRenameComponentsOrder(c.order);
        CHeadlessGenerationWindows generation;
        generation.RenameComponents(doc.GetThread());
        const CCirRecord* ra = nullptr;
        for (CLinkNode* node = doc.GetThread()->Circuit().objectList.head; node; node = node->next)
            if (ObjectOfNode(node)->FileData() && ObjectOfNode(node)->FileData()->x == 96)
                ra = ObjectOfNode(node);
        ASSERT_NE(ra, nullptr);
        EXPECT_EQ(ra->GetAttrValue(CirAttr(kAttrPart)), c.first) << c.order;
    }
    EXPECT_EQ(RenameComponentsOrder(), kRenameLeftToRight);
}

} // namespace
