// The plot rows' axis ranges checked before a run: what passes, what is refused at which cell.
#include "plots/limit_row_checks.h"

#include "../support/recording_presenter.h"
#include "netlist/run_object.h"
#include "plots/analysis_limits.h"
#include "plots/g2d_doc.h"
#include "support/status_codes.h"

#include <gtest/gtest.h>

#include <string>

namespace limit_row_checks_test {

// GoogleTest builds a fresh fixture for each test, so rows and flags set on the document in one
// test don't reach the next. The run holds a plain pointer to the document beside it, and both
// last as long as the fixture.
struct RowRanges : ::testing::Test {
    testdoubles::MessageEnvironment env;
    CThread run;
    CG2DDoc doc;
    RowRanges() { run.analysisDocument = &doc; }

    // Returns the row stored in the document, not the local one, so a test can change it
    // afterwards and CheckRowRanges sees the change. A set display flag means a linear axis; with
    // both clear, X and Y are logarithmic.
    CLimitRow& AddRow(const std::string& xRange, const std::string& yRange, bool linearX, bool linearY)
    {
        CLimitRow row("T", "V(OUT)");
        row.plotGroup = "1";
        row.xRange = xRange;
        row.yRange = yRange;
        row.flags = static_cast<uint16_t>((linearX ? kRowDisplayA : 0) | (linearY ? kRowDisplayB : 0));
        doc.plotRows.push_back(row);
        return doc.plotRows.back();
    }
};

TEST_F(RowRanges, AutomaticAndTwoDifferentBoundsPassOthersAreRefusedAtTheirColumn)
{
    struct Case {
        const char* x;
        const char* y;
        bool linearX, linearY;
        int status, column;
    };
    // Bounds are written high end first: "2,0" runs from 0 to 2, which passes on a linear axis but
    // not on a logarithmic one. Column 4 is the X range and 5 the Y range; -1 means no failure.
    const Case cases[] = {
        {"Auto", "AutoAlways", true, true, kStatusOk, -1},
        {"aUtO", "autoalways", false, false, kStatusOk, -1},
        {"", "", false, false, kStatusOk, -1},
        {"5m,0", "2,-1", true, true, kStatusOk, -1},
        {"1k,1", "2,1", false, false, kStatusOk, -1},
        {"5m,5m", "Auto", true, true, kStatusFailedUnreported, 4},
        {"Auto", "1,1", true, true, kStatusFailedUnreported, 5},
        {"Auto", "1,-1", true, false, kStatusFailedUnreported, 5},   // log over negative values
        {"2,0", "Auto", false, true, kStatusFailedUnreported, 4},    // log from 0
        {"Auto", "-1,-2", true, false, kStatusFailedUnreported, 5},
        // One number is the high end over 0, as the run reads it (and as a run writes an Auto
        // range back); on a logarithmic axis it leaves the axis to the data.
        {"Auto", "3", true, true, kStatusOk, -1},
        {"Auto", "3", true, false, kStatusOk, -1},
        {"(", "Auto", true, true, kStatusFailedUnreported, 4},       // no value
        {"1,0", "1,1", true, true, kStatusFailedUnreported, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.x) + " | " + c.y);
        // The cases share one document, so the rows of the previous case have to go first.
        doc.plotRows.clear();
        // A row that passes comes first, so a failure must name row 1, which shows that the check
        // goes on past the first row.
        AddRow("Auto", "Auto", true, true);
        AddRow(c.x, c.y, c.linearX, c.linearY);
        CRowFailure failure;
        EXPECT_EQ(CheckRowRanges(doc, run, &failure), c.status);
        EXPECT_EQ(failure.column, c.column);
        EXPECT_EQ(failure.row, c.status == kStatusOk ? -1 : 1);
        EXPECT_EQ(failure.messageId, c.status == kStatusOk ? 0 : kMessageIllegalRange);
        // A refused case marks just its own column; in a passing case the column is -1, which
        // matches none, so all six marks must be 0.
        for (int column = 0; column < 6; ++column)
            EXPECT_EQ(doc.plotRows[1].errorMarks[static_cast<size_t>(column)], column == c.column ? 1 : 0) << column;
    }
}

TEST_F(RowRanges, RowsThatAreNotPlottedAndAutoScaleRangesAreNotChecked)
{
    // Both ranges have equal bounds and would be refused, so each kStatusOk below can only come
    // from the row being skipped.
    CLimitRow& row = AddRow("1,1", "1,1", true, true);
    row.plotGroup = "";
    CRowFailure failure;
    EXPECT_EQ(CheckRowRanges(doc, run, &failure), kStatusOk);
    row.plotGroup = "1";
    row.rowState = kRowStateNeverWritten;
    EXPECT_EQ(CheckRowRanges(doc, run, &failure), kStatusOk);
    row.rowState = kRowStatePlotted;
    doc.autoScaleRanges = true;
    EXPECT_EQ(CheckRowRanges(doc, run, &failure), kStatusOk);
    // With every reason to skip removed, the same row fails, which proves that its ranges were bad
    // throughout.
    doc.autoScaleRanges = false;
    EXPECT_EQ(CheckRowRanges(doc, run, &failure), kStatusFailedUnreported);
    EXPECT_EQ(failure.column, 4) << "X first";
    EXPECT_EQ(env.presenter.boxes.size(), 0u) << "nothing is reported";
}

} // namespace
