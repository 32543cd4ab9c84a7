// The user break of long operations: a poll of the keyboard every n-th call, with Esc kept pending
// until the next run starts.
#pragma once
#include <cstdint>

constexpr int kKeyPause = 19;
constexpr int kKeyWatchToggle = 'P';

// What the poll asks of the program around the run: its modes and the view of the current
// analysis. The application installs one at start-up (the headless shell answers for a program
// without windows); the poll stops the program with a message while none is installed.
class CUserBreakSite {
public:
    virtual ~CUserBreakSite() = default;
    virtual bool DynamicMode() const = 0;        // the main frame's dynamic mode is on
    virtual bool ScriptRunActive() const = 0;    // a command script runs
    virtual bool OptimizerDriven() const = 0;    // the current analysis is driven by the optimizer
    virtual bool InputLocked() const = 0;        // the analysis windows take no keys now
    virtual bool HasAnalysisView() const = 0;    // a current analysis has a view to act on
    virtual void PauseAnalysis() = 0;            // the Pause command of the current analysis view
    virtual void ToggleWatch() = 0;              // toggles the watch display, redraws, does idle work
};
// Installs the site (null removes it) and returns the previous one.
CUserBreakSite* SetUserBreakSite(CUserBreakSite* site);
bool UserBreakSiteInstalled();

// Program-wide break state.
struct CUserBreakState {
    int callCounter = 0;
    uint8_t pendingKey = 0;    // upper-cased key code last read, 0 for none
    int stopFlag1 = 0;         // both set by Esc
    int stopFlag2 = 0;
};
extern CUserBreakState UserBreak;

// Every n-th call (n < 1 counts as 1) looks at the keyboard: Esc sets both stop flags and stays
// pending (27 from then on); Pause pauses the current analysis; P toggles its watch display; other
// keys are dropped. Returns the pending key, 0 for none.
int CheckUserBreak(int n);

// Called when a run starts: drops a pending key and clears the stop flags, so that an Esc pressed
// during one run does not stop the runs after it.
void ResetUserBreak();
