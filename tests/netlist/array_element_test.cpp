// .ARRAY and .VAR elements as expressions read them: by subscripts, clamped to the bounds when the
// run asks for it, evaluated once, and refused when an element refers to itself.
#include "netlist/array_items.h"

#include "../expr/rpn_code_builder.h"
#include "../support/recording_presenter.h"
#include "support/workspace_state.h"
#include "expr/expr_compile.h"
#include "expr/expr_symbols.h"
#include "netlist/run_object.h"
#include "plots/analysis_doc.h"
#include "support/number_text.h"
#include "support/status_codes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using testdoubles::MessageEnvironment;

namespace {

constexpr const char* kOutOfBounds = "#EAn attempt was made to access the array variable X outside its bounds.";

class ArrayElementTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitScaleLetters();
        FreeExprSlots();
        run.Context().SetAnalysisKind(-1);
        WorkspaceState().currentAnalysis = &analysisDocument;
        run.defineTables.resize(1);
        origin.Set(2, 1, 12, 0, -1);
    }
    void TearDown() override
    {
        WorkspaceState().currentAnalysis = nullptr;
        run.Context().SetAnalysisKind(-1);
        FreeExprSlots();
    }

    void Enter(const std::string& statement)
    {
        int index = -1;
        ASSERT_EQ(run.AddArrayStatement(statement.c_str(), origin, &index), kStatusOk) << statement;
        ASSERT_EQ(run.EvaluateArrayItems(1, kArrayPassCompile), kStatusOk) << statement;
    }

    // Compiles a text that reads the items (in a compile with an analysis document) and evaluates it.
    struct Result {
        int status;
        double value;
        std::string error;
    };
    Result Evaluate(const std::string& text)
    {
        CRPNHeader header;
        CExpr expr(&run);
        expr.SetExpression(0, nullptr, text.c_str(), &header, 0x100, 0x840);
        expr.errorSink = 1;
        expr.document = &analysisDocument;
        const int compiled = expr.setuprpn();
        if (compiled != kStatusOk)
            return {compiled, 0.0, header.errorText ? header.errorText : ""};
        CComplex value;
        const int status = header.gettotal(nullptr, &value, nullptr);
        return {status, status == kStatusOk ? value.re : 0.0, header.errorText ? header.errorText : ""};
    }

    MessageEnvironment env;
    CANDoc analysisDocument;
    CThread run;
    CSourceOrigin origin;
};

TEST_F(ArrayElementTest, ElementsAreReadBySubscriptsAndTheBoundsAreKept)
{
    Enter(".ARRAY X 10,20,30");
    Enter(".ARRAY TAB (2,3) {{1,2,3},{4,5,6}}");
    Enter(".VAR V=7");
    struct Case {
        const char* text;
        int status;
        double value;
        const char* error;
    };
    const std::vector<Case> cases = {
        {"X(0)", kStatusOk, 10.0, ""},
        {"X(2)+X(1.9)", kStatusOk, 50.0, ""},   // subscripts are the integer parts
        {"TAB(1,2)", kStatusOk, 6.0, ""},
        {"V*2", kStatusOk, 14.0, ""},
        {"X(-1)", kStatusTextStoredAside, 0.0, kOutOfBounds},
        {"X(3)", kStatusTextStoredAside, 0.0, kOutOfBounds},
    };
    for (const Case& c : cases) {
        const Result result = Evaluate(c.text);
        EXPECT_EQ(result.status, c.status) << c.text << ": " << result.error;
        EXPECT_EQ(result.value, c.value) << c.text;
        EXPECT_EQ(result.error, c.error) << c.text;
    }
    EXPECT_EQ(run.arrayEvaluationDepth, 0);
}

TEST_F(ArrayElementTest, WithClampingTheSubscriptsReadTheNearestElement)
{
    Enter(".ARRAY X 10,20,30");
    run.clampArrayIndexes = 1;
    EXPECT_EQ(Evaluate("X(-1)").value, 10.0);
    EXPECT_EQ(Evaluate("X(3)").value, 30.0);
    EXPECT_EQ(Evaluate("X(1)").value, 20.0);
}

TEST_F(ArrayElementTest, AnElementIsEvaluatedOnceAndCached)
{
    Enter(".VAR A=2");
    Enter(".ARRAY D 1,A*3");
    CArrayElement& element = *run.GetArrayItem(0, 1)->elements[1];
    EXPECT_EQ(element.extraWord, 0);
    EXPECT_EQ(Evaluate("D(1)").value, 6.0);
    EXPECT_EQ(element.extraWord, 1);
    // The cached value stands until the element is marked for evaluation again.
    element.cachedValue[0] = {8.0, 0.0};
    EXPECT_EQ(Evaluate("D(1)").value, 8.0);
    element.extraWord = 0;
    EXPECT_EQ(Evaluate("D(1)").value, 6.0);
    // An element that carries a message fails with it.
    element.message = "%EElement failed.";
    const Result failed = Evaluate("D(1)");
    EXPECT_EQ(failed.status, kStatusTextStoredAside);
    EXPECT_EQ(failed.error, "%EElement failed.");
}

// An element whose code reads itself ends with the depth or stack message, and the run's depth is
// back where it was.
TEST_F(ArrayElementTest, ASelfReferenceStopsWithoutAHang)
{
    Enter(".ARRAY X 10,20,30");
    CArrayElement& element = *run.GetArrayItem(0, 0)->elements[1];
    element.constant = false;
    rpn_test::CodeBuilder code(element);
    code.Const(1);
    code.Node(kOpArrayElem, "X")->operand.index = 0;
    element.run = &run;

    const Result result = Evaluate("X(1)");
    EXPECT_EQ(result.status, kStatusTextStoredAside);
    EXPECT_TRUE(result.error == "#EThe Array reference produces an expression that is too complex." ||
                result.error == "#EA stack overflow occurred in an array variable. It probably contains a self-reference.")
        << result.error;
    EXPECT_EQ(run.arrayEvaluationDepth, 0);
}

} // namespace
