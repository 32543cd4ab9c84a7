// The data-source calls of a printed row's expressions as the row is prepared: the calls become
// references to their tables; IMPORT cannot give an X expression its values, the waveform buffer is
// not there yet, and a malformed call is reported with its message.
#include "../support/recording_presenter.h"
#include "netlist/run_object.h"
#include "plots/curve_imports.h"
#include "support/status_codes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class CurveImportsTest : public ::testing::Test {
protected:
    std::string FirstBox() const
    {
        return env.presenter.boxes.empty() ? std::string() : env.presenter.boxes.front().text;
    }
    testdoubles::MessageEnvironment env;
    CThread run;
};

TEST_F(CurveImportsTest, ImportCannotFillAnXExpression)
{
    std::string text = "IMPORT(data.txt,V(OUT))*2";
    std::vector<CImportTable> tables;
    EXPECT_EQ(PrepareExpressionImports(run, text, 0, true, tables, nullptr), kStatusAlreadyReported);
    EXPECT_TRUE(tables.empty());
    EXPECT_NE(FirstBox().find("An X expression can't read 'IMPORT(data.txt,V(OUT))'"), std::string::npos)
        << FirstBox();

    // The X values of a named curve can.
    std::string curveX = "CURVEX(\"w.usr\",\"W\")";
    EXPECT_EQ(PrepareExpressionImports(run, curveX, 2, true, tables, nullptr), kStatusOk);
    ASSERT_EQ(tables.size(), 1u);
    EXPECT_EQ(curveX, "CURVEX[2][0]");
}

TEST_F(CurveImportsTest, CallsThatCannotBeServedAreReported)
{
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"BUFFER(\"saved\")", "BUFFER curves are not available yet"},
        {"CURVEY(\"a.usr\" \"b\")", "Expecting ','."},
        {"1+IMPORT", "Missing '('."},
        {"IMPORT(data.txt)", "Illegal import expression."},
    };
    for (const Case& c : cases) {
        env.presenter.boxes.clear();
        std::string text = c.text;
        std::vector<CImportTable> tables;
        EXPECT_EQ(PrepareExpressionImports(run, text, 0, false, tables, nullptr), kStatusAlreadyReported) << c.text;
        EXPECT_TRUE(tables.empty());
        EXPECT_NE(FirstBox().find(c.message), std::string::npos) << c.text << ": " << FirstBox();
    }
}

} // namespace
