// The analysis limits' plot rows as plain data (the range fields, the stepping entries and the
// analysis words are netlist/analysis_limit_kinds.h), and the free operations over the limits of an
// analysis document. The analysis documents (plots/g2d_doc.h) hold them; the readers and writers of
// a SPICE text's analysis commands fill and write them through plots/g2d_statement_target.h.
#pragma once
#include "expr/analysis_kinds.h"
#include "netlist/analysis_limit_kinds.h"
#include "netlist/limit_fields.h"
#include "plots/curve_style.h"
#include "support/message_source.h"

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class CG2DDoc;
class CThread;

constexpr uint16_t kRowInsertClearedBits = 0x1F;   // cleared in an inserted row
constexpr int kRowStateSaveOnly = 1;

// Plot-row flags and states.
constexpr uint16_t kRowPrintOnly = 0x20;
constexpr uint16_t kRowDisplayA = 0x40;
constexpr uint16_t kRowDisplayB = 0x80;
constexpr uint16_t kRowNamedByPlot = 0x4000;   // temporary: named by the .PLOT being applied
constexpr int kRowStatePlotted = 0;
constexpr int kRowStateNeverWritten = 2;

// One plot row of the analysis limits.
struct CLimitRow {
    CLimitRow() = default;
    CLimitRow(std::string x, std::string y) : xExpression(std::move(x)), yExpression(std::move(y)) {}

    std::string xExpression;
    std::string yExpression;       // in the program's form
    std::string ySpiceText;        // the Y expression as written in the SPICE text
    std::string readYExpression;   // the Y expression as it was read (unchanged rows are written as read)
    std::string xRange;            // "max,min", "Auto", "AutoAlways", "NA", "N/A" or empty
    std::string yRange;
    std::string plotGroup;         // at most 3 digits; "" or "0": not plotted
    int32_t rowState = kRowStatePlotted;
    uint16_t flags = 0;
    int32_t styleIndex = 0;        // the default curve style the row was given
    CMessageSource statement;      // where the .PRINT or .PLOT statement that made the row is (kind 0: none)

    // ---- limits and dispatch ----
    // flags is the row's option word (kRowPrintOnly: numeric output; kRowDisplayA: linear X axis,
    // kRowDisplayB: linear Y axis) and rowState its plot status (0 plot, 1 save only, 2 not plotted).
    CCurveStyle style;
    CAxisFormats axisFormats;
    std::string page;              // "" means "Main"
    std::array<uint8_t, 6> errorMarks{};   // per grid column: the run found the field bad
    int32_t numOutOrder = 0;       // column position in the numeric output
    std::string alias;             // column header of the waveform in the numeric output
    int32_t aliasId = -1;          // unique among the user rows; -1 in a fresh row
    // The two counts of the row's saved curve, never below 0: the number of points saved and the
    // curve's place among the saved curves (circuit-file keys "WSP NOP" and "WSP Wav Order").
    int32_t savePoints = 0;
    int32_t saveOrder = 0;
    std::string xGrid, yGrid;      // grid spacing of each axis
    std::string xBoldGrid, yBoldGrid;
    std::string xComment, yComment;   // with their leading ';'
    uint32_t slopeCalculation = 0;
    int32_t chartType = 0;         // 0 rectangular, 1 polar, 2 Smith chart
    std::string dataPoints;
    std::string smithScaleFactor = "1";
    int32_t parentRow = -1;        // -1: a user row; else the user row a run derived it from
    uint8_t isNew = 0;             // just added from the waveform buffer
    uint8_t showDataPoints = 0;
    uint8_t showDataPointsLabelY = 0;
    uint8_t hidden = 0;            // the plot of the row is not drawn (the plot property sheet)

    // Every text emptied, every mark and flag cleared, default style index mod 10, the default axis
    // formats and slope calculation, aliasId and parentRow -1, smithScaleFactor "1".
    void Reset(int index);
    // Fills the empty axis formats from the plot defaults; true when any was filled.
    bool FillEmptyNumberFormats();
    // ---- end: limits and dispatch ----

    // The row goes to the numeric output: it is marked for it (kRowPrintOnly), has a Y expression
    // and is not left out of the run (kRowStateNeverWritten).
    bool Prints() const
    {
        return (flags & kRowPrintOnly) && !yExpression.empty() && rowState != kRowStateNeverWritten;
    }
    // 0 clears the group; 20 and more become 19.
    void SetPlotGroup(int group);
    int PlotGroup() const;
    // The row is in a plot group: its group text begins with a digit.
    bool HasPlotGroup() const;
    // The default curve style index mod 10 and the default slope calculation.
    void SetDefaultStyle(int index);
};

// A plot row's expression that reads a noise quantity (INOISE or ONOISE, any case).
bool IsNoiseExpression(const std::string& text);
// ---- The limits of an analysis document (CG2DDoc, plots/g2d_doc.h) ----
// The document without plot rows (their storage released).
void FreeRows(CG2DDoc& doc);
// Before the commands of a SPICE text are read: no plot rows, range texts, stepping entries, watch
// or worst-case outputs, no temperature from .TEMP, and for the
// transient, AC and stability analyses an operating point first.
void ResetForSpiceText(CG2DDoc& doc);
// Substitutes the run section's symbols into the range texts (quietly), the set-up texts and the
// plot rows' expressions, so that the symbols they use are marked used (and library definitions
// they need are loaded); the results are dropped.
void MarkUsedSymbols(CG2DDoc& doc, CThread* run);
// Deletes a plot row, moving the later ones down.
void DeleteRow(CG2DDoc& doc, int row);
// After a text's .PLOT and .PRINT statements were applied: merges equal rows, renumbers the plot
// groups (only the rows the statements named are plotted when there are such rows) and settles the
// display flags. Nothing while run ignores analysis commands or no analysis kind is current.
void FinishPlotRows(CG2DDoc& doc, const CThread* run);
// Three plotted rows when the document has none (same conditions as FinishPlotRows).
void EnsureDefaultRows(CG2DDoc& doc, const CThread* run);
// The temperature field text of the kind; "27" when the kind has none.
std::string GetTemperatureText(const CG2DDoc& doc, int kind);
// True when a plot row's Y expression is a noise output (INOISE or ONOISE).
bool PlotsUseNoise(const CG2DDoc& doc);
// Analysis statements written from the limits (no line end; "" when there is none). dialect: the
// SPICE type being written; run (may be null) evaluates the value texts.
std::string WriteTranCommand(const CG2DDoc& doc, CThread* run);
std::string WriteAcCommand(const CG2DDoc& doc);
std::string WriteDcCommand(const CG2DDoc& doc, CThread* run, int dialect);
std::string WriteMcCommand(const CG2DDoc& doc, int dialect);
std::string WritePssCommand(const CG2DDoc& doc);
