// What a run from the windows tells when the circuit leaves something out: no .PRINT line of the
// analysis (the run writes no values), no statement of the analysis at all.
#include "box_answerer.h"
#include "frame_fixture.h"
#include "gui/main_frame_window.h"
#include "support/message_dialog.h"
#include "support/status_codes.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <string>

namespace run_warnings_test {

class RunWarningsTest : public CFrameFixture {
protected:
    RunWarningsTest() : CFrameFixture("run_warnings_") {}
};

TEST_F(RunWarningsTest, ARunWithoutAPrintLineWarnsInTheErrorWindow)
{
    CBoxAnswerer answerer(kIdOk, true);
    CMainFrameWindow& frame = Open({Fixture("no_print.cir")});
    const int status = frame.RunTopAnalysis(0);
    const std::string errors = frame.ErrorText().toStdString();
    EXPECT_NE(errors.find("No .PRINT TRAN line: this run writes no values."), std::string::npos)
        << errors << answerer.AllTexts();
    // A warning: the run itself went through, and its curves are drawn.
    EXPECT_EQ(status, kStatusOk);
}

TEST_F(RunWarningsTest, ADcRunWithoutADcLineSaysWhichStatementIsMissing)
{
    CBoxAnswerer answerer(kIdOk, true);
    CMainFrameWindow& frame = Open({Fixture("no_print.cir")});
    const int status = frame.RunTopAnalysis(2);
    const std::string errors = frame.ErrorText().toStdString() + answerer.AllTexts();
    EXPECT_NE(status, kStatusOk);
    EXPECT_NE(errors.find("The DC sweep has no variable: Variable 1 Name of the DC Analysis Limits is empty (a "
                          "circuit without a .DC line fills in none)."),
              std::string::npos)
        << errors;
    EXPECT_EQ(errors.find("Format error."), std::string::npos) << errors;
}

} // namespace run_warnings_test
