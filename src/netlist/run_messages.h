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

// What run messages ask of the main frame and the analysis windows. The application installs one at
// start-up (the headless shell answers for a program without windows); a run message stops the
// program with a message while none is installed.
class CRunMessageWindows {
public:
    virtual ~CRunMessageWindows() = default;
    virtual bool DynamicMode() const = 0;          // the main frame's dynamic mode is on
    virtual bool SecondAnalysisSet() const = 0;    // a second analysis is referenced
    virtual void EraseAllViews(CANDoc* analysis) = 0;
    virtual void RestoreOptimizerLimits(CG2DDoc* analysis) = 0;
    // Opens the analysis limits of the analysis: true when a window opens, which sets
    // OpenLimitsWindow once it is open (possibly on the user-interface thread, a little later).
    virtual bool OpenLimitWindow(CG2DDoc* analysis) = 0;
    // The name of a range field of the analysis limits, or "" (no label line).
    virtual std::string LimitFieldName(int analysisKind, int field) = 0;
    virtual void ScrollToRow(CWnd* limits, int analysisKind, int field, int row) = 0;
    // Shows the mode prompt in the main frame's status bar.
    virtual void ShowModePrompt() = 0;
    // A periodic-steady-state setting of the analysis did not evaluate at the start of its run
    // (its message shown): the windows open its options for the user to mend (modal).
    virtual void OpenPSSOptions(CG2DDoc* analysis) = 0;
};
// Installs the windows (null removes them) and returns the previous ones.
CRunMessageWindows* SetRunMessageWindows(CRunMessageWindows* windows);
bool RunMessageWindowsInstalled();
// The installed windows' OpenPSSOptions.
void OpenPSSOptionsWindow(CG2DDoc* analysis);

// The field index of an AC run that serves an analysis of another kind, as that analysis numbers
// its fields (code 3 and the other codes number them differently); other fields stay.
int MapOnBehalfField(int field, int code);

// Called when a run starts: clears the run's mark of a shown run message and the pending user break.
void BeginRun(CThread& run);

// The status text of the running analysis kind (0 transient ... 5 stability) through the presenter,
// after the mode prompt (CRunMessageWindows::ShowModePrompt); nothing for another kind.
void ShowRunningStatus(int analysisKind);
