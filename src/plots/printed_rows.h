// One .PRINT row of an analysis document as a run computes it: its compiled expressions, the
// texts and formats the numeric output prints it with, and the plot of the waveform store that
// keeps its values.
#pragma once
#include "expr/rpn_header.h"
#include "results/curve_import.h"
#include "results/numeric_output.h"
#include "support/message_source.h"

#include <memory>
#include <string>
#include <vector>

class CFourierOperands;
class CG2DDoc;
class CThread;
struct CLimitRow;

struct CPrintedRow {
    CPrintedCurve curve;
    std::unique_ptr<CRPNHeader> xCode;   // null: X is the run's time
    std::unique_ptr<CRPNHeader> yCode;
    int plot = -1;                       // plot of the document's waveform store
    bool readsOtherCases = false;        // holds expr@n: computed again after the last case
    bool final = false;                  // uses performance functions: computed from the stored
                                         // curves once its case is complete
    // The imported curves the X and Y expressions read (looked up at every point before them).
    std::vector<CImportTable> xImports;
    std::vector<CImportTable> yImports;
    // The statement the row comes from (kind 0: none, a row of the circuit's analysis limits);
    // its messages name its file and line. A hidden row has the statement of the first row that
    // reads it.
    CMessageSource statement;
    // False for a row the window plots without printing it (CG2DDoc::plotsUnprintedRows): its curve
    // is computed and stored as a printed row's, and the numeric output leaves it out.
    bool prints = true;
    // The recorded operands of a Y expression with Fourier functions (plots/fourier_rows.h); null
    // for other rows.
    std::shared_ptr<CFourierOperands> fourier;
};

// The indices of the rows that print, in order.
std::vector<size_t> PrintingRowIndices(const std::vector<CPrintedRow>& rows);
// Whether some row prints.
bool AnyPrintingRow(const std::vector<CPrintedRow>& rows);
// A row the run computes as a curve without printing it: the document's window plots unprinted rows,
// the row has a plot group and a Y expression, does not print and is not left out of the run, and
// reads no other case (expr@n).
bool PlotsUnprintedRow(const CG2DDoc& doc, const CLimitRow& row);

// The printed curves of an AC or DC table for the numeric output: the rows, and per accepted point
// the row's X and Y values of every row in turn.
class CPointTableCurves : public CCurveSource {
public:
    // The curves are those of the rows that print; a point holds the values of every row.
    CPointTableCurves(const std::vector<CPrintedRow>& rows,
                      const std::vector<std::vector<double>>& points)
        : rows_(rows), points_(points), printing_(PrintingRowIndices(rows))
    {}
    int CurveCount() const override { return static_cast<int>(printing_.size()); }
    const CPrintedCurve& Curve(int index) const override
    {
        return rows_[printing_[static_cast<size_t>(index)]].curve;
    }
    int PointCount() const override { return static_cast<int>(points_.size()); }
    double XValue(int curve, int point) const override { return Value(point, RowOf(curve) * 2); }
    double YValue(int curve, int point) const override { return Value(point, RowOf(curve) * 2 + 1); }

private:
    double Value(int point, int column) const
    {
        const std::vector<double>& row = points_[static_cast<size_t>(point)];
        return static_cast<size_t>(column) < row.size() ? row[static_cast<size_t>(column)] : 0.0;
    }
    int RowOf(int curve) const { return static_cast<int>(printing_[static_cast<size_t>(curve)]); }
    const std::vector<CPrintedRow>& rows_;
    const std::vector<std::vector<double>>& points_;
    std::vector<size_t> printing_;
};

// Reports text (a message with its "%E" or "%W" head) for the row: at its statement when it has
// one. Gives 15055.
int ReportRowText(CThread& run, const CMessageSource& statement, const char* text);

// The value of a row's code at the point the run and the code's case and point indices give; 0, or
// 15055 after the code's message (at the row's statement).
int EvaluateRowCode(CThread& run, CRPNHeader& code, CComplex& result,
                    const CMessageSource& statement);

// The unit a printed quantity is shown with: "s" for the time, "Hz" for the frequency, "V" and "A"
// from a leading V( or I(; "" otherwise.
std::string PrintedUnit(const std::string& text);

// True for a printed row that is the state of one digital node, D(node): its values are state
// words, read without interpolation and printed as state letters.
bool IsDigitalStateText(const std::string& text);
