// What a program without windows answers where the run asks the application shell, the main frame
// and the analysis windows: no dynamic mode, no command script of the windows, no optimizer, no
// views, no limits window, no statistics gathered by windows. InstallHeadlessShell puts these in
// place at start-up; the windows, when they exist, install their own over them.
//
// Where a question can only come from a window (a Pause or watch key, which this program never
// reads; the optimizer's limits, which no analysis here sets), the answer stops the run with an
// exception that names what is missing instead of doing nothing.
#pragma once
#include "netlist/info_listing.h"
#include "netlist/run_messages.h"
#include "netlist/schematic_macros.h"
#include "netlist/user_break.h"

#include <string>
#include <vector>

class CHeadlessUserBreak : public CUserBreakSite {
public:
    bool DynamicMode() const override { return false; }
    bool ScriptRunActive() const override { return false; }
    bool OptimizerDriven() const override { return false; }
    bool InputLocked() const override { return false; }
    bool HasAnalysisView() const override { return false; }
    void PauseAnalysis() override;
    void ToggleWatch() override;
};

class CHeadlessRunMessageWindows : public CRunMessageWindows {
public:
    bool DynamicMode() const override { return false; }
    bool SecondAnalysisSet() const override { return false; }
    void EraseAllViews(CANDoc*) override {}   // no views to erase
    void RestoreOptimizerLimits(CG2DDoc* analysis) override;
    // No limits window: the message goes over the main window through the presenter.
    bool OpenLimitWindow(CG2DDoc*) override { return false; }
    // The field's caption in the limits, so that a message about a field says which one.
    std::string LimitFieldName(int analysisKind, int field) override;
    void ScrollToRow(CWnd*, int, int, int) override {}
    void ShowModePrompt() override {}   // no status bar
    void OpenPSSOptions(CG2DDoc*) override {}   // a batch run ends with the message
};

// The automation flags and the counters of the statistics block belong to the windows' shell: a
// batch run writes its Info pages like an interactive one, with the headings and without the lines
// that only the windows gather.
class CHeadlessInfoListing : public CInfoListingSource {
public:
    bool AutomationActive() const override { return false; }
    bool AttributeChangeActive() const override { return false; }
    void ProgramStatistics(std::vector<std::string>&) override {}
    void ComponentStatistics(const CThread&, std::vector<std::string>&) override {}
    void TimeStatistics(std::vector<std::string>&) override {}
    void NodeStatistics(const CThread&, std::vector<std::string>&) override {}
    void WaveformStatistics(std::vector<std::string>&) override {}
    int ShownLevel(const CThread&) override { return 1; }   // no circuit window shows another level
    std::string RunMessages() override { return {}; }        // run messages go to the batch report
};

// No main frame and no schematic views: no status text to save and show again, no busy counter, no
// element references of a view to drop, no preferences and no schematic page objects.
class CHeadlessGenerationWindows : public CGenerationWindows {
public:
    std::string StatusText() override { return {}; }
    void ShowStatusText(const std::string&) override {}
    void ChangeBusy(int) override {}
    void ClearViewElementRefs(CThread*) override {}
    // No preferences window: the fraction keeps its default.
    int CheckSmoothingFraction(CThread*) override { return 0; }
    // The rename runs in the order chosen last (no dialog asks for it).
    void RenameComponents(CThread* run) override;
    // Without a schematic window no page object shows computed texts.
    void UpdateComputedAttributes(CThread*) override {}
};

// Installs the headless answers of the seams above.
void InstallHeadlessShell();
