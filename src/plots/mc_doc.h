// The Monte Carlo histogram document: one expression (a performance function over a curve, or any
// value of a run) evaluated once per Monte Carlo case of its parent analysis, the values kept with
// the branch each came from, their statistics (lowest, mean, highest, population standard
// deviation) and the bins the histogram counts them in.
//
// The document reads its cases through a CMCCaseSource: the branches the parent's last run stored
// (of a stepped run only those of the case choice's temperature, stepped values and run) and the
// expression's value on each. Gathering is incremental: only the chosen branches stored since the
// last gathering are evaluated (ResetData starts it afresh; StepBack makes the last case count
// again). A failed evaluation leaves that case out without a message; an expression that does not
// compile is refused with its text, which the document keeps as its error text.
//
// Bins (SettleHistogramBins), for the X axis of the histogram:
//   X Auto on:  the bar count text, truncated and limited to 2 ... 1000 (written back as "%d"),
//               and NiceScale over the data's lowest and highest value give the range and the bin
//               width;
//   X Auto off: the three texts give the bin width and the range (a range text that is the data's
//               end in the value format keeps the stored exact end);
//   ends swapped when reversed, limited to -1e200 ... 1e200, equal ends raise the high end by 1;
//   the bar count is the range over the bin width rounded (11 bars for a width that is not above
//   0), limited to 1 ... 1000 with the width fitted to the range then;
//   a value v counts in bin trunc((v - low) / width) (bin 0 below 1) when that quotient lies in
//   -0.01 ... n + 0.01; slot n holds the values on the upper end and is never drawn, so that
//   "Percent displayed" is the share of the values in bins 0 ... n - 1.
#pragma once
#include "plots/analysis_doc.h"
#include "plots/branch_choice.h"
#include "platform/draw_styles.h"
#include "platform/win_geometry.h"
#include "support/num_format.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

struct CMCFileRecord;

// Where a histogram reads the cases of its parent analysis.
class CMCCaseSource {
public:
    virtual ~CMCCaseSource() = default;
    // Whether the parent's last run made Monte Carlo cases.
    virtual bool RanMonteCarlo() const = 0;
    // The branches (one per case) the parent's last run stored.
    virtual int CaseBranchCount() const = 0;
    // The branches of the cases the choice takes (its case choice ignored: every case of them),
    // ascending. A parent without stepping: every branch its last run stored.
    virtual std::vector<int> CaseBranches(const CBranchChoice& choice) const;
    // Whether a branch has points in the parent's first plot and was not skipped.
    virtual bool BranchUsable(int branch) const = 0;
    // Whether the expression can be evaluated on the branches: 0, or a status with the reason in
    // error.
    virtual int CompileExpression(const std::string& expression, std::string& error) = 0;
    // The expression's value on a branch and the X of the points where it found it. 0 or a
    // status.
    virtual int EvaluateOnBranch(const std::string& expression, int branch, double& value, double& firstX,
                                 double& secondX) = 0;
};

constexpr int kMCDocumentKind = 6;
constexpr int kMCMaxBars = 1000;

// The nine colours of a histogram in the order its Color page lists them; kMCFontColor is the
// colour of the document's font, the others are colours of their own.
enum CMCColor : int {
    kMCFontColor,
    kMCGridColor,
    kMCBarFrontColor,
    kMCBarTopColor,
    kMCGraphBackColor,
    kMCWindowBackColor,
    kMCSelectColor,
    kMCSelectBoxColor,
    kMCAnchorColor,
    kMCColorCount
};
// The program-wide defaults of the nine (the "MC ..." and "MCL ..." named colours) by the same index.
const char* MCDefaultColorName(int color);

class CMCDoc : public CANDoc {
public:
    CMCDoc();

    // Gathers the values of the cases stored since the last gathering; 0, or the status of an
    // expression that does not compile (its text kept in errorText).
    int GetDocData() override;
    int DocumentKind() const override { return kMCDocumentKind; }
    // Frees the values; the next gathering reads every case.
    void ResetData();
    // The last case is evaluated again by the next gathering.
    void StepBack();
    // The statistics of values 1 ... count; low and high 0 for no values (mean and sigma then
    // unchanged). mean and sigma may be null.
    void GetStatistics(double& low, double* mean, double& high, double* sigma, int& valueCount) const;
    // A value in the value format (axis 0) or the Y format (axis 1), scale prepared, blanks trimmed.
    std::string FormatValue(int axis, double value) const;

    double Value(int i) const { return values[static_cast<size_t>(i)]; }
    int CaseOf(int i) const { return caseNumbers[static_cast<size_t>(i)]; }
    // The colour of an entry (CMCColor).
    uint32_t Color(int color) const { return color == kMCFontColor ? font.color : colors[static_cast<size_t>(color)].color; }
    // The font and the colours from the program-wide histogram defaults.
    void LoadDefaultLook();
    // The title: the "What To Plot" text while the title is automatic, else the typed title.
    std::string GetTitleText() const;
    // The window's caption: "Monte Carlo: " and the title.
    std::string WindowCaption() const;

    std::string expression;            // the "What To Plot" text
    // The branches the histogram takes when the parent steps (temperatures, stepped quantities,
    // accumulated runs): all of them, or those of one value; its case choice is never used.
    CBranchChoice caseChoice;
    CMCCaseSource* source = nullptr;   // the parent's cases; none: nothing is gathered
    int analysisKind = 0;              // the parent's analysis kind
    bool worstCase = false;            // made by the worst case's Monte Carlo method
    std::string errorText;             // why the expression was refused; empty when it was not

    // Used from index 1 (index 0 unused), count entries.
    std::vector<double> values;
    std::vector<int> caseNumbers;      // the branch each value came from
    std::vector<double> firstCursor;   // the X of the first point the expression found
    std::vector<double> secondCursor;
    int count = 0;
    int rememberedCount = 0;
    int rememberedBranches = 0;

    // The axes: texts as the user typed them, their exact values as last settled.
    std::string gridText[2], lowText[2], highText[2];
    std::string barCountText = "11";
    bool autoAxis[2] = {true, true};
    double rangeLow[2] = {0.0, 0.0}, rangeHigh[2] = {0.0, 0.0};
    double gridSpacing[2] = {0.0, 0.0};
    int barCount = 11;
    bool showValues = true;       // statistics and settings drawn into printouts and pictures
    bool barTopQuantity = false;  // bars count cases, not percentages
    CNumFormat valueFormat;       // X values, bin edges and statistics
    CNumFormat yFormat;           // the Y range and grid texts ("2" after every gathering)
    CNumFormat formulaFormat;     // the values formulas in the window's texts show ("3")

    CANDoc* parent = nullptr;     // the analysis whose cases the histogram shows (null: none)
    std::string title;            // the typed title (used while autoTitle is off)
    bool autoTitle = true;
    bool trackerMouse = false;    // the bar under the mouse is named in a tool tip
    FontSpec font{};              // the text's font and colour
    // Colours by CMCColor (entry kMCFontColor unused: the font's colour).
    std::array<FontSpec, kMCColorCount> colors{};

    // What the circuit file keeps of the window (plots/mc_section.h).
    bool shown = true;              // the window is open ("ShowWin")
    int windowId = 0;               // "WinID"; 0 none
    WinPlacement placement{};       // length 0: none kept
    std::shared_ptr<CMCFileRecord> fileRecord;   // null for a histogram made since the file was read
};

// The X bins of a histogram as one settling pass gives them.
struct CMCHistogramBins {
    double low = 0.0, high = 0.0, width = 0.0;
    int bars = 0;
    std::vector<int> counts;        // bars + 1 slots; the last never drawn
    double percentDisplayed = 0.0;  // the share of the values in the drawn bars
};

// Settles the X range and bins from the document's settings and values (the texts of an automatic
// axis, and the bar count text, are written back) and counts the values. 0, or 15002 when no room.
int SettleHistogramBins(CMCDoc& doc, CMCHistogramBins& bins);
