// .ARRAY and .VAR items: entering the statements, dimensions and element lists in row-major order,
// the deferred elements and the compile passes, the name checks and their messages.
#include "netlist/array_items.h"

#include "../support/recording_presenter.h"
#include "support/workspace_state.h"
#include "expr/expr_compile.h"
#include "expr/expr_symbols.h"
#include "netlist/define_table.h"
#include "netlist/run_object.h"
#include "plots/analysis_doc.h"
#include "support/allocation.h"
#include "support/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

using testdoubles::MessageEnvironment;

namespace {

class ArrayItemsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitScaleLetters();
        FreeExprSlots();  // empties the scratch slots, giving back what earlier tests left in them
        run.Context().SetAnalysisKind(-1);
        run.messagesSuppressed = 0;
        // The compiler looks .ARRAY and .VAR names up only for a compile that has an analysis document.
        WorkspaceState().currentAnalysis = &analysisDocument;
        run.defineTables.resize(1);
        origin.Set(2, 1, 12, 0, -1);
    }
    void TearDown() override
    {
        WorkspaceState().currentAnalysis = nullptr;
        run.messagesSuppressed = 0;
        run.Context().SetAnalysisKind(-1);
        FreeExprSlots();
    }

    struct Entered {
        int status;
        int index;
    };
    Entered Enter(const std::string& statement, int level = 1)
    {
        CSourceOrigin at = origin;
        at.level = level;
        Entered result{0, -2};
        result.status = run.AddArrayStatement(statement.c_str(), at, &result.index);
        return result;
    }
    CArrayItem& Item(int index) { return *run.GetArrayItem(0, index); }
    int ItemCount() { return run.GetArrayItems(0)->Count(); }

    // The real parts of the constant elements; NaN for an element that is not a constant.
    static std::vector<double> Values(const CArrayItem& item)
    {
        std::vector<double> values;
        for (const auto& element : item.elements)
            values.push_back(element->constant ? element->constantValue.re : std::nan(""));
        return values;
    }
    // The texts of the boxes shown so far, emptied.
    std::vector<std::string> TakeMessages()
    {
        std::vector<std::string> texts;
        for (const auto& box : env.presenter.boxes)
            texts.push_back(box.text);
        env.presenter.boxes.clear();
        return texts;
    }

    MessageEnvironment env;
    CANDoc analysisDocument;
    CThread run;
    CSourceOrigin origin;
};

// ---- Values in row-major order ----

TEST_F(ArrayItemsTest, FlatListGivesOneDimensionOfConstants)
{
    const Entered entered = Enter(".ARRAY x 1,2 , 3");
    ASSERT_EQ(entered.status, kStatusOk);
    ASSERT_EQ(entered.index, 0);
    const CArrayItem& item = Item(0);
    EXPECT_EQ(item.name, "X");
    EXPECT_EQ(item.kind, kArrayItemKindArray);
    EXPECT_EQ(item.valueText, "1,2 , 3");
    EXPECT_EQ(item.dimensions, std::vector<int32_t>{3});
    EXPECT_EQ(item.elementCount, 3);
    EXPECT_EQ(Values(item), (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(item.elements[1]->valueText, "2");
    EXPECT_TRUE(TakeMessages().empty());
}

TEST_F(ArrayItemsTest, VarHoldsOneConstantElement)
{
    ASSERT_EQ(Enter(".VAR V = 2*PI").status, kStatusOk);
    const CArrayItem& item = Item(0);
    EXPECT_EQ(item.kind, kArrayItemKindVar);
    EXPECT_EQ(item.dimensions, std::vector<int32_t>{1});
    ASSERT_EQ(item.elements.size(), 1u);
    EXPECT_TRUE(item.elements[0]->constant);
    EXPECT_DOUBLE_EQ(item.elements[0]->constantValue.re, 2 * std::numbers::pi);
}

// Nested braces fill the table row by row: the last index varies fastest.
TEST_F(ArrayItemsTest, NestedRowsFillInRowMajorOrder)
{
    struct Case {
        const char* statement;
        std::vector<int32_t> dimensions;
        std::vector<double> values;
    };
    const std::vector<Case> cases = {
        {".ARRAY T (2,3) {{1,2,3},{4,5,6}}", {2, 3}, {1, 2, 3, 4, 5, 6}},
        {".ARRAY T (2,2,2) {{{1,2},{3,4}},{{5,6},{7,8}}}", {2, 2, 2}, {1, 2, 3, 4, 5, 6, 7, 8}},
        // A flat list after a dimension list fills the last dimension only; the rest is 0.
        {".ARRAY T (2,2) 1,2", {2, 2}, {1, 2, 0, 0}},
        // Rows left short, or left out, are 0 as well.
        {".ARRAY T (3,2) {{1},{3,4}}", {3, 2}, {1, 0, 3, 4, 0, 0}},
        // Braces around the whole list and parentheses around elements are dropped.
        {".ARRAY T {1,2,3}", {3}, {1, 2, 3}},
        {".ARRAY T 1,(2+3), (4)", {3}, {1, 5, 4}},
        {".ARRAY T (2) {(7),(8)}", {2}, {7, 8}},
        // Dimensions are value texts.
        {".ARRAY T (1+1, 2*1) {{1,2},{3,4}}", {2, 2}, {1, 2, 3, 4}},
        // Function calls keep their commas.
        {".ARRAY T MAX(1,2),MIN(3,4)", {2}, {2, 3}},
    };
    for (const Case& c : cases) {
        run.ClearArrays(0);
        const Entered entered = Enter(c.statement);
        ASSERT_EQ(entered.status, kStatusOk) << c.statement;
        EXPECT_EQ(Item(0).dimensions, c.dimensions) << c.statement;
        EXPECT_EQ(Values(Item(0)), c.values) << c.statement;
    }
    EXPECT_TRUE(TakeMessages().empty());
}

// Defined symbols of the item's level are substituted before the text is read, in the dimension list
// and in the elements alike.
TEST_F(ArrayItemsTest, DefinedSymbolsAreSubstitutedFirst)
{
    ASSERT_EQ(run.defineTables[0].AddStatement(".DEFINE ROWS 2", origin, 3), kStatusOk);
    ASSERT_EQ(run.defineTables[0].AddStatement(".DEFINE R0 1K", origin, 3), kStatusOk);
    ASSERT_EQ(Enter(".ARRAY R (ROWS) R0,2*R0").status, kStatusOk);
    EXPECT_EQ(Item(0).dimensions, std::vector<int32_t>{2});
    EXPECT_EQ(Values(Item(0)), (std::vector<double>{1000, 2000}));

    EXPECT_EQ(Enter(".ARRAY S (ROWS) 1,2,3").status, kStatusAlreadyReported);
    EXPECT_EQ(TakeMessages(),
              std::vector<std::string>{"Found unexpected ',3' within the Array element.\nText:\t.ARRAY S (2) 1,2,3"});
}

// While the circuit is written out as text, items keep their texts and nothing is evaluated.
TEST_F(ArrayItemsTest, NothingIsEvaluatedWhileTheCircuitIsTranslated)
{
    ASSERT_EQ(Enter(".VAR A=1").status, kStatusOk);
    ASSERT_EQ(Enter(".VAR B=A+1").status, kStatusOk);
    run.defineTables[0].translating = 1;
    EXPECT_EQ(run.EvaluateArrayItems(1, kArrayPassCompile), kStatusOk);
    EXPECT_EQ(Item(1).elements[0]->status, kArrayElementDeferred);
    run.defineTables[0].translating = 0;
}

TEST_F(ArrayItemsTest, ElementIndexIsRowMajorAndBounded)
{
    ASSERT_EQ(Enter(".ARRAY T (2,3) {{1,2,3},{4,5,6}}").status, kStatusOk);
    const CArrayItem& item = Item(0);
    const std::vector<int> last = {1, 2};
    EXPECT_EQ(ArrayElementIndex(item, last), 5);
    EXPECT_DOUBLE_EQ(item.Element(ArrayElementIndex(item, last))->constantValue.re, 6);
    EXPECT_EQ(ArrayElementIndex(item, std::vector<int>{1, 0}), 3);
    EXPECT_EQ(ArrayElementIndex(item, std::vector<int>{2, 0}), -1);
    EXPECT_EQ(ArrayElementIndex(item, std::vector<int>{0, 3}), -1);
    EXPECT_EQ(ArrayElementIndex(item, std::vector<int>{-1, 0}), -1);
    EXPECT_EQ(ArrayElementIndex(item, std::vector<int>{1}), -1);
    EXPECT_EQ(ArrayElementCount(item), 6);
    EXPECT_EQ(ArrayElementCount(CArrayItem{}), 0);
}

// ---- Errors of the statement text ----

TEST_F(ArrayItemsTest, MalformedStatementsReportTheirMessageAndLeaveNoItem)
{
    const std::string missingName =
        "Missing array name in an .Array statement. Syntax is .ARRAY NAME v1,...vn . Ex. .ARRAY CVAL .01u,.1u";
    const std::string missingValues =
        "Missing values in an .Array statement. Syntax is .ARRAY NAME v1,...vn . Ex. .ARRAY RCAR 1K,2K,3K";
    const std::string notPositive = "Only positive integers are allowed for dimension specifications for .Array 'R'.";
    std::string dimensions129 = "(1";
    for (int i = 1; i < 129; ++i)
        dimensions129 += ",1";
    dimensions129 += ") 1";
    struct Case {
        std::string statement;
        std::string message;
        std::string shown;  // the statement as the message shows it: keyword, name, text
    };
    const std::vector<Case> cases = {
        {".ARRAY", missingName, ".ARRAY"},
        {".ARRAY ,1", missingName, ".ARRAY ,1"},
        {".ARRAY R (2.5) 1,2", notPositive, ".ARRAY R (2.5) 1,2"},
        {".ARRAY R (0) 1", notPositive, ".ARRAY R (0) 1"},
        {".array r (2,-1) 1", notPositive, ".ARRAY R (2,-1) 1"},
        // The long statement is shown shortened.
        {".ARRAY R " + dimensions129, "The Array element has exceeded the maximum number of dimensions limit.",
         ".ARRAY R (1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,..."},
        {".ARRAY R (,2) 1", "A dimension value is missing within the .Array statement.", ".ARRAY R (,2) 1"},
        {".ARRAY R (2 1,2",
         "Expecting a ')' before '1,2'\nThe dimension list for an array must be in the form (n1,n2,n3) where n "
         "are integers.",
         ".ARRAY R (2 1,2"},
        {".VAR V 3", "Expecting '=' to follow the name.", ".VAR V 3"},
        {".ARRAY R", missingValues, ".ARRAY R "},
        {".ARRAY R 1 2", missingValues, ".ARRAY R 1 2"},
        {".ARRAY R 1,,2", missingValues, ".ARRAY R 1,,2"},
        // Too many elements: in a row, and rows.
        {".ARRAY R (2,2) {{1,2,3},{4,5}}", "Found unexpected ',3},{4,5}' within the Array element.",
         ".ARRAY R (2,2) {{1,2,3},{4,5}}"},
        {".ARRAY R (2,2) {{1,2},{3,4},{5,6}}", "Found unexpected ',{5,6}' within the Array element.",
         ".ARRAY R (2,2) {{1,2},{3,4},{5,6}}"},
        {".ARRAY R (2) 1,2,3", "Found unexpected ',3' within the Array element.", ".ARRAY R (2) 1,2,3"},
        {".ARRAY R (2,2) {{1,2},3,4}", "Expecting a '{' before '3,4' within the Array element.",
         ".ARRAY R (2,2) {{1,2},3,4}"},
        {".ARRAY R (2,2) {1,2},{3,4", "Missing a '}' after '{1,2},{3,4' within the Array element",
         ".ARRAY R (2,2) {1,2},{3,4"},
        {".ARRAY R (2) 1 2", "Expecting a ',' before '2' within the Array element.", ".ARRAY R (2) 1 2"},
        // A .VAR has one value; more text is not dropped silently.
        {".VAR V=1 2", "Found unexpected '2' within the Array element.", ".VAR V =1 2"},
    };
    for (const Case& c : cases) {
        const Entered entered = Enter(c.statement);
        EXPECT_EQ(entered.status, kStatusAlreadyReported) << c.statement;
        EXPECT_EQ(entered.index, -1) << c.statement;
        EXPECT_EQ(ItemCount(), 0) << c.statement;
        EXPECT_EQ(TakeMessages(), std::vector<std::string>{c.message + "\nText:\t" + c.shown}) << c.statement;
    }
}

TEST_F(ArrayItemsTest, DimensionThatDoesNotEvaluateShowsTheEvaluatorsText)
{
    EXPECT_EQ(Enter(".ARRAY D (2*) 1").status, kStatusAlreadyReported);
    const std::vector<std::string> messages = TakeMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_FALSE(messages[0].empty());
    EXPECT_EQ(ItemCount(), 0);
}

TEST_F(ArrayItemsTest, OtherStatementsAreNotEntered)
{
    const Entered entered = Enter(".DEFINE X 1");
    EXPECT_EQ(entered.status, kStatusOk);
    EXPECT_EQ(entered.index, -1);
    EXPECT_EQ(ItemCount(), 0);
}

// While definitions are re-read quietly a bad statement gives no message and no failure.
TEST_F(ArrayItemsTest, SuppressedMessagesTurnFailuresIntoSuccessWithoutItem)
{
    run.messagesSuppressed = 1;
    const Entered entered = Enter(".ARRAY D (0) 1");
    EXPECT_EQ(entered.status, kStatusOk);
    EXPECT_EQ(entered.index, -1);
    EXPECT_EQ(ItemCount(), 0);
    EXPECT_TRUE(TakeMessages().empty());
}

// ---- Name checks ----

TEST_F(ArrayItemsTest, NameChecks)
{
    ASSERT_EQ(run.defineTables[0].AddStatement(".DEFINE RLOAD 1K", origin, 3), kStatusOk);
    ASSERT_EQ(Enter(".ARRAY X 1,2").status, kStatusOk);
    const std::string inUse = " statement is already used in another statement.\nText:\t";
    struct Case {
        const char* statement;
        int level;
        int analysis;         // the kind of the running analysis, -1 none
        std::string message;  // empty: accepted
    };
    const std::vector<Case> cases = {
        {".ARRAY X 3", 1, -1, "The NAME in a .ARRAY" + inUse + ".ARRAY X 3"},
        {".VAR x=3", 1, -1, "The NAME in a .VAR" + inUse + ".VAR x=3"},
        {".ARRAY X 3", 2, -1, ""},  // another level
        {".ARRAY RLOAD 3", 1, -1, "The NAME in a .ARRAY" + inUse + ".ARRAY RLOAD 3"},
        {".VAR RLOAD=3", 0, -1, ""},
        {".ARRAY PI 3", 1, -1, ""},  // PI may be redefined
        {".ARRAY SIN 3", 1, -1, "Illegal use of reserved variable or symbol, 'SIN'."},
        {".VAR SIN=3", 1, -1, ""},  // a .VAR cannot be called, so the function name stays free
        // Names reserved in the running analysis only.
        {".VAR TEMP=3", 1, 0, "Illegal use of reserved variable or symbol, 'TEMP'."},
        {".VAR TEMP=3", 1, -1, ""},
        {".ARRAY 1X 3", 1, -1, "Illegal character in .ARRAY identifier\nText:\t.ARRAY 1X 3"},
    };
    for (const Case& c : cases) {
        run.Context().SetAnalysisKind(c.analysis);
        const int before = ItemCount();
        const Entered entered = Enter(c.statement, c.level);
        if (!c.message.empty()) {
            EXPECT_EQ(entered.status, kStatusAlreadyReported) << c.statement;
            EXPECT_EQ(ItemCount(), before) << c.statement;
            EXPECT_EQ(TakeMessages(), std::vector<std::string>{c.message}) << c.statement;
        } else {
            EXPECT_EQ(entered.status, kStatusOk) << c.statement;
            EXPECT_EQ(ItemCount(), before + 1) << c.statement;
            EXPECT_TRUE(TakeMessages().empty()) << c.statement;
        }
    }
}

// The define table asks the same question when it enters a symbol.
TEST_F(ArrayItemsTest, NameClashNamesTheStatementBeingEntered)
{
    ASSERT_EQ(Enter(".VAR GAIN=10").status, kStatusOk);
    EXPECT_EQ(CheckArrayNameClash(run, "GAIN", origin, 3), kStatusAlreadyReported);
    EXPECT_EQ(TakeMessages(),
              std::vector<std::string>{"The NAME in a .DEFINE statement is already used in another statement."});
    EXPECT_EQ(CheckArrayNameClash(run, "gain", origin, 3), kStatusOk);  // names are stored upper-case
    CSourceOrigin other = origin;
    other.level = 2;
    EXPECT_EQ(CheckArrayNameClash(run, "GAIN", other, 3), kStatusOk);
}

// ---- Lookups ----

TEST_F(ArrayItemsTest, LookupsByNameAndLevel)
{
    ASSERT_EQ(Enter(".ARRAY A 1").status, kStatusOk);
    ASSERT_EQ(Enter(".VAR B=2", 2).status, kStatusOk);
    EXPECT_EQ(run.FindArrayItem(0, "B", 2), 1);
    EXPECT_EQ(run.FindArrayItem(0, "B", 1), -1);
    EXPECT_EQ(run.FindArrayItem(0, "b", 2), -1);  // compared exactly
    EXPECT_EQ(run.FindArrayVariable(0, "b", 2), 1);  // the compiler's lookup ignores case
    EXPECT_EQ(run.FindArrayItem(1, "A", 1), -1);
    EXPECT_TRUE(run.HasArrayItem("A", 1));
    run.ClearArrays(0);
    EXPECT_EQ(ItemCount(), 0);
    EXPECT_FALSE(run.HasArrayItem("A", 1));
}

// ---- Deferred elements and the compile passes ----

TEST_F(ArrayItemsTest, ElementsThatAreNotConstantWaitForTheCompilePass)
{
    ASSERT_EQ(Enter(".VAR A=2").status, kStatusOk);
    ASSERT_EQ(Enter(".ARRAY D 1,A*3").status, kStatusOk);
    CArrayItem& item = Item(1);
    EXPECT_TRUE(item.elements[0]->constant);
    EXPECT_FALSE(item.elements[1]->constant);
    EXPECT_EQ(item.elements[1]->status, kArrayElementDeferred);
    EXPECT_EQ(item.elements[1]->valueText, "A*3");
    EXPECT_EQ(item.elements[1]->code.count, 0);

    // Pass 1 leaves items that are not dynamic alone; another level is not touched either.
    EXPECT_EQ(run.EvaluateArrayItems(1, kArrayPassDynamic), kStatusOk);
    EXPECT_EQ(item.elements[1]->status, kArrayElementDeferred);
    EXPECT_EQ(run.EvaluateArrayItems(2, kArrayPassCompile), kStatusOk);
    EXPECT_EQ(item.elements[1]->status, kArrayElementDeferred);

    EXPECT_EQ(run.EvaluateArrayItems(1, kArrayPassCompile), kStatusOk);
    EXPECT_TRUE(item.elements[0]->constant);
    EXPECT_EQ(item.elements[1]->status, 0);
    EXPECT_FALSE(item.elements[1]->constant);
    EXPECT_GT(item.elements[1]->code.count, 0);
    EXPECT_TRUE(Item(0).used);
    EXPECT_TRUE(TakeMessages().empty());
}

// An element may name the items entered before its own, not later ones; the lowered item count is
// back after the compile, whether it failed or not.
TEST_F(ArrayItemsTest, ElementsSeeOnlyEarlierItems)
{
    ASSERT_EQ(Enter(".VAR EARLY=1").status, kStatusOk);
    ASSERT_EQ(Enter(".VAR MIDDLE=EARLY+LATE").status, kStatusOk);
    ASSERT_EQ(Enter(".VAR LATE=2").status, kStatusOk);
    ASSERT_EQ(Item(1).elements[0]->status, kArrayElementDeferred);

    EXPECT_EQ(run.EvaluateArrays(1, 1, kArrayPassCompile), kStatusAlreadyReported);
    EXPECT_EQ(ItemCount(), 3);
    const std::vector<std::string> messages = TakeMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("LATE"), std::string::npos) << messages[0];
    EXPECT_NE(Item(1).elements[0]->status, 0);
    EXPECT_EQ(Item(1).elements[0]->code.count, 0);

    // The tolerant pass shows the failure, keeps it in the element and goes on.
    EXPECT_EQ(run.EvaluateArrays(1, 1, kArrayPassTolerant), kStatusOk);
    EXPECT_EQ(TakeMessages().size(), 1u);
    EXPECT_NE(Item(1).elements[0]->status, 0);
    EXPECT_EQ(ItemCount(), 3);

    // The whole level stops at the first failure in the compile pass.
    EXPECT_EQ(run.EvaluateArrayItems(1, kArrayPassCompile), kStatusAlreadyReported);
    EXPECT_EQ(ItemCount(), 3);
}

TEST_F(ArrayItemsTest, CountIsRestoredWhenTheCompileRunsOutOfMemory)
{
    ASSERT_EQ(Enter(".VAR A=1").status, kStatusOk);
    ASSERT_EQ(Enter(".VAR B=A+1").status, kStatusOk);
    ASSERT_EQ(Enter(".VAR C=3").status, kStatusOk);
    AllocationFailureInjector = [](size_t) { return true; };
    const int status = run.EvaluateArrays(1, 1, kArrayPassCompile);
    AllocationFailureInjector = nullptr;
    EXPECT_EQ(status, kStatusOutOfMemory);
    EXPECT_EQ(ItemCount(), 3);
    EXPECT_EQ(run.FindArrayItem(0, "C", 1), 2);
    TakeMessages();
}

TEST_F(ArrayItemsTest, CountLimitIsRestoredOnEveryWayOut)
{
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(Enter(".VAR V" + std::to_string(i) + "=1").status, kStatusOk);
    CArrayItemTable& table = *run.GetArrayItems(0);
    {
        CArrayCountLimit limit(table, 1);
        EXPECT_EQ(table.Count(), 1);
        EXPECT_EQ(table.At(1), nullptr);
        EXPECT_EQ(run.FindArrayItem(0, "V1", 1), -1);
    }
    EXPECT_EQ(table.Count(), 3);
    EXPECT_THROW(
        {
            CArrayCountLimit limit(table, 0);
            throw std::runtime_error("compile failed");
        },
        std::runtime_error);
    EXPECT_EQ(table.Count(), 3);
    EXPECT_EQ(run.FindArrayItem(0, "V2", 1), 2);
}

TEST_F(ArrayItemsTest, NormalizedListTexts)
{
    struct Case {
        const char* text;
        const char* normalized;
    };
    const std::vector<Case> cases = {
        {"  {1,2}  ", "1,2"},
        {"{1,2},{3,4}", "{1,2},{3,4}"},   // the braces do not enclose the whole text
        {"(5)", "5"},
        {"(1)+2,3", "(1)+2,3"},           // a parenthesised operand stays
        {"((7))", "7"},
        {"{(1), (2)}", "1 ,  2"},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        NormalizeArrayListText(text);
        EXPECT_EQ(text, c.normalized) << c.text;
    }
}

} // namespace
