/*
 * Checks the user rows of the plot grid in order and stops at the first bad cell, marking it in
 * the row's errorMarks and copying its place to the optional failure. One pass reads the axis
 * ranges and reports nothing, leaving the message to its caller; the other compiles the
 * expressions. Neither pass clears a mark set earlier, and both need the run that symbols and
 * expressions are resolved on.
 */
#include "plots/limit_row_checks.h"

#include "expr/rpn_header.h"
#include "netlist/run_object.h"
#include "plots/analysis_limits.h"
#include "plots/g2d_doc.h"
#include "plots/limits_eval.h"
#include "plots/plot_rows.h"
#include "plots/row_expressions.h"
#include "plots/stored_rows.h"
#include "support/status_codes.h"

#include <strings.h>

#include <vector>

// X is tested before Y in each row, so with both ranges wrong only the X cell is marked.
int CheckRowRanges(CG2DDoc& doc, CThread& run, CRowFailure* failure)
{
    if (doc.autoScaleRanges)
        return kStatusOk;
    const int users = UserRowCount(doc);
    for (int i = 0; i < users; ++i) {
        CLimitRow& row = doc.plotRows[static_cast<size_t>(i)];
        if (!row.HasPlotGroup() || row.rowState == kRowStateNeverWritten)
            continue;
        for (int axis = 0; axis < 2; ++axis) {
            const std::string& text = axis == 0 ? row.xRange : row.yRange;
            // The display flag set means a linear axis; ReadRowRange needs this because a range
            // such as 10,0 is legal on a linear axis and illegal on a logarithmic one.
            const bool linear = (row.flags & (axis == 0 ? kRowDisplayA : kRowDisplayB)) != 0;
            if (ReadRowRange(&run, text, linear, nullptr, nullptr) != CRowRange::kIllegal)
                continue;
            // The two range columns are adjacent, so axis 0 or 1 added to the X range column gives
            // the cell.
            row.errorMarks[static_cast<size_t>(kRowColumnXRange + axis)] = 1;
            if (failure)
                *failure = CRowFailure{i, kRowColumnXRange + axis, kMessageIllegalRange};
            return kStatusFailedUnreported;
        }
    }
    return kStatusOk;
}

int CheckRowExpressions(CG2DDoc& doc, CThread& run, CRowFailure* failure)
{
    const int users = UserRowCount(doc);
    auto fail = [&](int row, int column, int status) {
        doc.plotRows[static_cast<size_t>(row)].errorMarks[static_cast<size_t>(column)] = 1;
        if (failure)
            *failure = CRowFailure{row, column, 0};
        // Out of memory keeps its own status; every other failure becomes the already reported
        // one, so the caller shows no second message.
        return status == kStatusOutOfMemory ? status : kStatusAlreadyReported;
    };
    for (int i = 0; i < users; ++i) {
        const CLimitRow& row = doc.plotRows[static_cast<size_t>(i)];
        // A row that prints is checked even when it has no plot group, unlike in the range check.
        const bool used = (row.HasPlotGroup() && row.rowState != kRowStateNeverWritten) || row.Prints();
        if (!used)
            continue;
        const CMessageSource* where = &row.statement;
        if (!row.xExpression.empty()) {
            CRPNHeader code;
            if (const int status = code.CompileInRun(&run, row.xExpression.c_str(), nullptr, where))
                return fail(i, kRowColumnXExpression, status);
        }
        // One Y cell can stand for several expressions; the first that fails marks the whole cell.
        std::vector<std::string> expressions;
        if (const int status = ExpandRowExpression(&run, row.yExpression, expressions))
            return fail(i, kRowColumnYExpression, status);
        for (const std::string& expression : expressions) {
            CRPNHeader code;
            if (const int status = code.CompileInRun(&run, expression.c_str(), nullptr, where, kPlotRowKinds))
                return fail(i, kRowColumnYExpression, status);
        }
    }
    return kStatusOk;
}
