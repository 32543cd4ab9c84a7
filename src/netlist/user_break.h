// The user break of long operations: a poll of the keyboard every n-th call, with Esc kept pending
// until the next run starts.
#pragma once
#include <cstdint>

constexpr int kKeyPause = 19;
constexpr int kKeyWatchToggle = 'P';

// What the analysis windows and the command scripts tell the poll; any routine may be null (false,
// or nothing done).
struct CUserBreakHooks {
    bool (*dynamicMode)() = nullptr;          // the main frame's dynamic mode is on
    bool (*scriptRunActive)() = nullptr;      // a command script runs
    bool (*optimizerDriven)() = nullptr;      // the current analysis is driven by the optimizer
    bool (*inputLocked)() = nullptr;          // the analysis windows take no keys now
    bool (*hasCurrentAnalysis)() = nullptr;
    void (*pause)() = nullptr;                // the Pause command of the current analysis view
    void (*toggleWatch)() = nullptr;          // toggles the watch display, redraws, does idle work
};
// Installs the hooks (a copy) and returns the previous ones.
CUserBreakHooks SetUserBreakHooks(const CUserBreakHooks& hooks);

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
