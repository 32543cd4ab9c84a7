// The view options of an analysis window as one record, in the order the preferences keep them
// ("G2D DataPoints" ... "G2D Align Cursors", then the mode at the end of a run): what the Scope page
// of the plot property sheet edits, read from and stored into a 2D document, and the program-wide
// defaults that its "Default" and "Set Default" buttons exchange.
#pragma once
#include "plots/plot_default_records.h"

#include <array>

class CG2DDoc;

// The options in record order; each is edited by the check box of its command id.
enum ScopeOption {
    kScopeDataPoints,          // 18400 "Data Points"
    kScopeTokens,              // 18402 "Tokens"
    kScopeRuler,               // 18401 "Ruler"
    kScopePlusMark,            // 18407 "Plus Mark"
    kScopeHorizontalGrids,     // 18403 "Horizontal Axis Grids"
    kScopeVerticalGrids,       // 18404 "Vertical Axis Grids"
    kScopeMinorLogGrids,       // 18405 "Minor Log Grids"
    kScopeMinorLogGrids25,     // 18408 "Minor Log Grids 2 5"
    kScopeLabelMinorGrids,     // 18409 "Label All Minor Grids"
    kScopeBaseline,            // 18406 "Baseline"
    kScopeMarginLine,          // 18415 "Margin Line"
    kScopeMarginArrow,         // 18416 "Margin Arrow"
    kScopeMarginText,          // 18417 "Margin Text"
    kScopeNyquistText,         // 18418 "Nyquist Text"
    kScopeHorizontalCursor,    // 18047 "Horizontal Cursor"
    kScopeTrackerCursor,       // 16500 "Cursor"
    kScopeTrackerIntercept,    // 16501 "Intercept"
    kScopeTrackerBranchInfo,   // 16503 "Cursor: Branch Info"
    kScopeTrackerMouse,        // 16502 "Mouse"
    kScopeSameBranch,          // 17194 "Keep Cursors on Same Branch"
    kScopeAlignCursors,        // 17190 "Align Cursors"
    kScopeOptionCount
};
static_assert(kScopeOptionCount == kPlotDisplayFlagCount);

// The command id of each option's check box, in record order.
extern const int kScopeOptionCommands[kScopeOptionCount];
// The end-of-run modes: Select, Scale, Cursor, and "Current" (stored as -1).
constexpr int kScopeEndCurrent = 17802;

struct CScopeOptions {
    std::array<int, kScopeOptionCount> flags{};
    int endMode = -1;   // 17561, 17576, 17577, or -1: the window keeps its mode
    bool operator==(const CScopeOptions&) const = default;
};

// The option a command's check box edits; -1 for another id.
int ScopeOptionOfCommand(int command);
// "Ruler" and "Plus Mark" exclude each other, and so do "Minor Log Grids" and "Minor Log Grids 2 5":
// when the option of the command is on, the other of its pair goes off. Whether anything changed.
bool ApplyViewOptionRule(CScopeOptions& options, int command);

// The document's options (view options, trackers, cursor options, the stability margin displays and
// the mode at the end of a run) and back.
CScopeOptions ScopeOptionsOf(const CG2DDoc& doc);
void StoreScopeOptions(CG2DDoc& doc, const CScopeOptions& options);
// The program-wide defaults of the analysis plots and back.
CScopeOptions DefaultScopeOptions();
void SetDefaultScopeOptions(const CScopeOptions& options);
// The built-in defaults (those of a new document; the four margin displays on).
CScopeOptions BuiltInScopeOptions();
