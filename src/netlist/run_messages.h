// Messages of a run about a place of its analysis limits, the status text of a running analysis and
// what a run does to the program-wide run state when it starts.
#pragma once
#include "support/message_source.h"

#include <optional>
#include <string>

class CThread;
class CG2DDoc;
class CANDoc;
class CWnd;

// A message of a run about a place of its analysis limits.
struct CRunMessage {
    int kind = 1;                 // 1: a range field of the analysis limits; other values other places
    int field = 0;                // the range field of that analysis kind
    int row = 0;                  // the plot row, or another index of the place
    std::string placeText;        // a line to show with the message, or empty
    std::optional<std::string> messageText;   // a complete message text; without one the id is used
    int messageId = 0;
    std::string arguments[4];     // for the id's format
};

// The place of a run message (message source kind 6): the analysis kind, the range field, the row
// and the run's origin tag.
constexpr int kSourceLimitPlace = 6;
struct CLimitPlace : CMessageSource {
    int analysisKind = 0;
    int field = 0;
    int row = 0;
    int originTag = -1;
};

// What run messages ask of the analysis windows; any hook may be null (nothing done, no field name).
struct CRunMessageHooks {
    bool (*dynamicMode)() = nullptr;                         // the main frame's dynamic mode is on
    bool (*secondAnalysisSet)() = nullptr;                   // a second analysis is referenced
    void (*eraseAllViews)(CANDoc* analysis) = nullptr;
    void (*restoreOptimizerLimits)(CG2DDoc* analysis) = nullptr;
    void (*openLimitWindow)(CG2DDoc* analysis) = nullptr;    // sets OpenLimitsWindow when it opens
    std::string (*limitFieldName)(int analysisKind, int field) = nullptr;
    void (*scrollToRow)(CWnd* limits, int analysisKind, int field, int row) = nullptr;
    // Shows the mode prompt in the main frame's status bar (installed while the bar exists).
    void (*showModePrompt)() = nullptr;
};
// Installs the hooks (a copy) and returns the previous ones.
CRunMessageHooks SetRunMessageHooks(const CRunMessageHooks& hooks);

// The field index of an AC run that serves an analysis of another kind, as that analysis numbers
// its fields (code 3 and the other codes number them differently); other fields stay.
int MapOnBehalfField(int field, int code);

// Called when a run starts: clears the run's mark of a shown run message and the pending user break.
void BeginRun(CThread& run);

// The status text of the running analysis kind (0 transient ... 5 stability) through the presenter,
// after the mode prompt (CRunMessageHooks::showModePrompt); nothing for another kind.
void ShowRunningStatus(int analysisKind);
