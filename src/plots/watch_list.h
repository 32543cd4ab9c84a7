// The Watch window's expressions and the breakpoints of an analysis document (one set per analysis
// kind, kept in the document and saved in the circuit file's "Watch" and "Breakpoint" sections).
//
//   window open, each accepted point -> CWatchWindows::RefreshValues       (the pause loop)
//   run start / after a regeneration -> CompileBreakpoints(doc, run)
//   each accepted point              -> BreakpointHit(doc, run): the run waits as for Pause
//   run end                          -> FreeBreakpoints(doc)
//
// The expressions themselves are the document's watchList, which a SPICE text's .WATCH fills and
// writes back.
#pragma once
#include "platform/win_geometry.h"
#include "support/num_format.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CG2DDoc;
class CThread;
class CRPNHeader;

// The number format a new document's values take: the preference "WatchFormat".
CNumFormat DefaultWatchFormat();

struct CWatchSettings {
    int32_t exprPercentWidth = 80;            // percent of the list's width for the expression column
    CNumFormat format = DefaultWatchFormat(); // of the values
    int32_t shown = 0;                        // the window was open (ordinary analyses)
    WinPlacement placement;                   // where it stood then (length 0: none kept)
    int32_t shownProbe = 0;                   // the same for probe analyses
    WinPlacement placementProbe;
};

struct CRPNHeaderFree {
    void operator()(CRPNHeader* header) const;
};

struct CWatchBreakpoints {
    std::vector<std::string> texts;
    std::vector<uint8_t> enabled;                                     // 1 enabled, 0 disabled
    std::vector<std::unique_ptr<CRPNHeader, CRPNHeaderFree>> compiled; // between compile and run end
};

// The value of one watch expression for the run at its present point, formatted by the document's
// watch format ("" when it fails; why goes to *error when given: the compiler's or evaluator's text).
std::string EvaluateWatchExpression(CG2DDoc& doc, CThread& run, const std::string& expression,
                                    std::string* error = nullptr);

// ---- editing the watch list (each marks the document changed) ----
// Appends (index -1 or the count) or replaces the expression at index; an empty text (after
// trimming) deletes the one at index. Returns the index edited.
int SetWatchExpression(CG2DDoc& doc, int index, const std::string& text);
void DeleteWatchExpression(CG2DDoc& doc, int index);
// Sorts the expressions in ascending byte order.
void SortWatchExpressions(CG2DDoc& doc);
// Sets the width of the expression column (1 to 100 percent).
void SetWatchColumnWidth(CG2DDoc& doc, int percent);
// Sets the values' number format ("3E" ...).
void SetWatchFormat(CG2DDoc& doc, const std::string& format);
// Replaces the breakpoints (the Breakpoints dialog's OK) and compiles them for the run when given.
// 0 or the compile's status.
int SetBreakpoints(CG2DDoc& doc, std::vector<std::string> texts, std::vector<uint8_t> enabled, CThread* run);

// ---- breakpoints during a run ----
// Compiles every enabled breakpoint for the run: 0, or 15055 after the first one that does not
// compile was reported (title "Breakpoint") and disabled; the ones after it stay uncompiled.
int CompileBreakpoints(CG2DDoc& doc, CThread& run);
// True when an enabled, compiled breakpoint evaluates without error to a nonzero (real part) value.
bool BreakpointHit(CG2DDoc& doc, CThread& run);
void FreeBreakpoints(CG2DDoc& doc);

// What the pause loop asks of the Watch window (installed by the program with windows).
class CWatchWindows {
public:
    virtual ~CWatchWindows() = default;
    // A Watch window shows the document's expressions.
    virtual bool IsOpen(const CG2DDoc& doc) const = 0;
    // Refreshes its values for the run's newest point and paints them at once.
    virtual void RefreshValues(CG2DDoc& doc, CThread& run) = 0;
};
// Installs the windows' half (null: none) and returns the previous one.
CWatchWindows* SetWatchWindows(CWatchWindows* windows);
CWatchWindows* WatchWindows();
