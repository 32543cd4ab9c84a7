// The window-free part of the 2D property sheet: which pages it shows, in tab order, from the
// document kind, the analysis kind, the probe state and the number of curves; and the rules of its
// Plot page (which plot group a curve may join, what the page stores into the document's records
// and into the Analysis Limits rows).
#pragma once
#include "plots/plot.h"
#include "plots/plot_page.h"
#include "support/undo_record.h"

#include <vector>

class CANDoc;
class CG2DDoc;

enum class G2DSheetPage {
    kPlot,
    kScalesAndFormats,
    kColors,
    kScope,
    kFourier,
    kHeader,
    kNumericOutput,
    kSaveCurves,
    kToolBar,
};

struct CG2DSheetPageInput {
    int documentKind = 5;       // 5 2D plot, 9 filter plot, 10 attribute plot, 12 performance, 13 Fourier
    int analysisKind = 0;       // 0 Transient, 1 AC, 2 DC, 3 harmonic, 4 intermodulation, 5 Stability
    bool probe = false;         // the sheet edits the probe plots
    int plotCount = 0;          // curves after the plots were prepared
    int plotCountAtOpening = 0; // curves before: a document whose plots were prepared for the sheet
                                // has none to save
};

// The pages in tab order: with curves the Plot, Scales and Formats, colour and scope pages; the
// Fourier page for a transient, AC, distortion or stability analysis of a 2D (not probing) or
// Fourier document; for 2D, filter and attribute documents the header and numeric-output pages
// (not probing) and, when the document had curves at opening, Save Curves; for the others the
// numeric-output page unless the analysis is a distortion one; last the tool bar unless a
// performance document shows a distortion analysis.
std::vector<G2DSheetPage> G2DSheetPages(const CG2DSheetPageInput& input);

// The group a curve may join: the chosen group when every other of the first count curves on the
// same page that has it agrees with the curve (the first that does not decides) in the plot type
// (typesEnabled), the log/linear choice of each axis and the X expression (without regard to
// case); else the curve's own group.
int AcceptedPlotGroup(const std::vector<CPlot>& plots, int count, int curve, int group, bool typesEnabled);

// The fields of a record the Plot page edits: the place in its group, the plot group, the hidden
// flag, the plot type (typesEnabled), the X and Y expressions and the branches it draws.
void StorePlotPageFields(CPlot& target, const CPlot& source, bool typesEnabled);

// After OK: each of the document's first count plots that comes from an Analysis Limits row
// gives the row its plot group, its hidden flag and (typesEnabled) its plot type, so that the next
// run keeps them.
void WritePlotChoicesToRows(CG2DDoc& doc, int count, bool typesEnabled);

// After OK: each of the document's first count plots that comes from an Analysis Limits row gives
// the row its curve style (colours, width, pattern, rainbow, marker, style), so that the next run
// and the circuit file keep them.
void WriteCurveStylesToRows(CG2DDoc& doc, int count);

// The undo step of the property sheet (kind 15): what the sheet's pages edit of every plot and
// the titles of the window's pages, swapped with the live ones by a step.
constexpr int32_t kUndoPlotSettings = 15;
class CPlotSettingsUndoRecord : public CUndoRecord {
public:
    using CUndoRecord::CUndoRecord;
    std::vector<CPlot> plots;
    std::vector<CPlotPage> pages;
};
// Saves the edited fields of a 2D document's plots and pages as one undo step named name (nothing
// while the document records no undo); whether a record was made.
bool SavePlotSettingsUndo(CANDoc& doc, const char* name);
// The step of such a record: the live fields and the saved ones change places; the graphs are
// numbered again.
void SwapPlotSettingsUndo(CANDoc& doc, CPlotSettingsUndoRecord& record);
