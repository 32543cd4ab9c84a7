// The branch-selection operator '@' and the other references to stored results: how V(OUT)@n
// compiles, its errors, and how the branch values, row values, measurements and stability
// results read a document's stored curves.
#include "expr/expr_compile.h"
#include "../common/compile_modes.h"

#include "../support/recording_presenter.h"
#include "support/workspace_state.h"
#include "engine/stability_results.h"
#include "expr/expr_symbols.h"
#include "netlist/run_object.h"
#include "plots/analysis_doc.h"
#include "support/number_text.h"
#include "support/status_codes.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kTransientPlotMode = 0x1 | 0x400;

// A document with stored curves: row r, case c holds the points (x, y) of curves[{r, c}]. Columns:
// X of row r is 2r + 100, Y is 2r + 101; the cases follow each other in the store.
class CurveDocument : public CANDoc {
public:
    int RegisterBranchExpression(const char* text, const CMessageSource*) override
    {
        for (size_t i = 0; i < expressions.size(); ++i)
            if (expressions[i] == text)
                return static_cast<int>(i);
        expressions.emplace_back(text);
        return static_cast<int>(expressions.size()) - 1;
    }
    int GetCaseCount() const override { return cases; }
    const CStabilityResult* StabilityResultOf(int caseIndex) const override
    {
        return caseIndex >= 0 && static_cast<size_t>(caseIndex) < stability.size() ? &stability[static_cast<size_t>(caseIndex)]
                                                                                  : nullptr;
    }
    bool GetRowCurve(int row, int caseIndex, CRowCurve& curve) override
    {
        if (row < 0 || row >= rows)
            return false;
        curve = CRowCurve{};
        curve.xColumn = 2 * row + 100;
        curve.yColumn = 2 * row + 101;
        int first = 0;
        for (int c = 0; c < caseIndex; ++c)
            first += static_cast<int>(points[{row, c}].size());
        curve.first = first;
        curve.last = first + static_cast<int>(points[{row, caseIndex}].size()) - 1;
        return true;
    }
    const double* GetValue(CThread*, int column, int pointIndex) override
    {
        const int row = (column - 100) / 2;
        int index = pointIndex;
        for (int c = 0; c < cases; ++c) {
            const auto& curve = points[{row, c}];
            if (index < static_cast<int>(curve.size())) {
                value = column % 2 == 0 ? curve[static_cast<size_t>(index)].first : curve[static_cast<size_t>(index)].second;
                return &value;
            }
            index -= static_cast<int>(curve.size());
        }
        value = 0.0;
        return &value;
    }

    std::vector<std::string> expressions;
    std::vector<CStabilityResult> stability;
    std::map<std::pair<int, int>, std::vector<std::pair<double, double>>> points;
    int rows = 0;
    int cases = 0;
    double value = 0.0;
};

class BranchSelectionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitScaleLetters();
        run.Context().SetAnalysisKind(0);
        run.nameTables.nodeTable = {{"OUT", 0, 1}, {"A", 0, 1}};
        run.nameTables.analogNodes = {0, 1};
        run.realSolution = real;
        run.solutionCount = 3;
        run.analysisDocument = &document;
    }
    void TearDown() override
    {
        run.Context().SetAnalysisKind(-1);
        WorkspaceState().currentAnalysis = nullptr;
        FreeExprSlots();
    }

    int Compile(CRPNHeader& header, const std::string& text, uint32_t mode = kTransientPlotMode)
    {
        CExpr expr(&run);
        expr.SetExpression(0, nullptr, text.c_str(), &header, mode, kAnalogKinds);
        expr.errorSink = 1;
        expr.document = &document;
        const int status = expr.setuprpn();
        header.perfDocument = &document;
        return status;
    }

    static std::string Code(const CRPNHeader& header)
    {
        std::string joined;
        for (const CRPNNode* node = header.code.head; node; node = node->next) {
            joined += joined.empty() ? "" : " ";
            joined += std::to_string(node->opcode) + ":" + (node->text ? node->text : "") + ":" +
                      std::to_string(node->operand.index);
        }
        return joined;
    }

    double Evaluate(CRPNHeader& header, int caseIndex, int pointIndex = 0)
    {
        header.caseIndex = caseIndex;
        header.pointIndex = pointIndex;
        header.run = &run;
        CComplex value{-99.0, 0.0};
        EXPECT_EQ(header.gettotal(nullptr, &value, nullptr), kStatusOk) << (header.errorText ? header.errorText : "");
        return value.re;
    }

    testdoubles::MessageEnvironment env;
    CThread run;
    double real[3] = {0.0, 0.25, 0.5};
    CurveDocument document;
};

TEST_F(BranchSelectionTest, TheSelectorBecomesABranchReferenceWithItsCase)
{
    struct Case {
        const char* text;
        const char* code;
    };
    const std::vector<Case> cases = {
        {"V(OUT)@2", "517:2:2 628:V(OUT):0"},
        {"V(OUT)@@2", "629:V(OUT):0"},
        {"v( out )@3", "517:3:3 628:V(OUT):0"},
    };
    for (const Case& c : cases) {
        CRPNHeader header;
        ASSERT_EQ(Compile(header, c.text), kStatusOk) << c.text << ": " << (header.errorText ? header.errorText : "");
        EXPECT_NE(Code(header).find(c.code), std::string::npos) << c.text << " -> " << Code(header);
    }
    // In branch mode a device variable without '@' reads the case being computed; constants stay.
    CRPNHeader mixed;
    ASSERT_EQ(Compile(mixed, "V(A)@1-V(OUT)+2"), kStatusOk);
    const std::string code = Code(mixed);
    EXPECT_NE(code.find("517:1:1 628:V(A):1"), std::string::npos) << code;
    EXPECT_NE(code.find("517:-1:-1 628:V(OUT):0"), std::string::npos) << code;
    EXPECT_EQ(code.find("628:2"), std::string::npos) << code;
    EXPECT_EQ(document.expressions, (std::vector<std::string>{"V(OUT)", "V(A)"}));
}

TEST_F(BranchSelectionTest, BadSelectorsAreRefusedWithTheirMessages)
{
    struct Case {
        const char* text;
        const char* error;
    };
    const std::vector<Case> cases = {
        {"V(OUT)@0", "#EThe designator for the branch selection operator (@) must be greater than 0."},
        {"V(OUT)@", "#EThe designator for the branch selection operator (@) must be greater than 0."},
        {"V(OUT)@@0", "#EThe designator for the branch selection operator (@) must be greater than 0."},
        {"ABS(V(OUT)@2)@3", "#EBranch selection operators (@) cannot be nested."},
        {"SUM(V(OUT),T)@3", "#EThe branch selection operator (@) cannot be used with a 'SUM' function."},
    };
    for (const Case& c : cases) {
        CRPNHeader header;
        EXPECT_EQ(Compile(header, c.text), kStatusTextStoredAside) << c.text;
        EXPECT_STREQ(header.errorText ? header.errorText : "", c.error) << c.text;
    }
}

TEST_F(BranchSelectionTest, BranchValuesReadTheCurrentPointOrInterpolateTheOtherCase)
{
    // Row 0 is the hidden row of V(OUT): case 0 rises as 10 t, case 1 as 20 t, both at t = 0, 1, 2, 3.
    document.rows = 1;
    document.cases = 2;
    document.branchRowBase = -1;
    document.points[{0, 0}] = {{0, 0}, {1, 10}, {2, 20}, {3, 30}};
    document.points[{0, 1}] = {{0, 0}, {1, 20}, {2, 40}, {3, 60}};
    CRPNHeader header;
    ASSERT_EQ(Compile(header, "V(OUT)@2"), kStatusOk);
    CRPNHeader current;
    ASSERT_EQ(Compile(current, "V(OUT)@1+0"), kStatusOk);
    CRPNHeader beyond;
    ASSERT_EQ(Compile(beyond, "V(OUT)@3"), kStatusOk);

    // In case 2 (index 1) the value is the stored point being computed.
    EXPECT_EQ(Evaluate(header, 1, 4 + 2), 40.0);
    // In case 1 the other case's curve at the run's time, between its points.
    run.time = 1.5;
    EXPECT_NEAR(Evaluate(header, 0, 1), 30.0, 1e-12);
    run.time = 2.5;
    EXPECT_NEAR(Evaluate(header, 0, 2), 50.0, 1e-12);
    // A new pass over the cases starts again from its first point.
    run.time = 0.5;
    EXPECT_NEAR(Evaluate(header, 0, 0), 10.0, 1e-12);
    EXPECT_EQ(Evaluate(current, 0, 3), 30.0);
    // A case beyond the document's count reads 0.
    EXPECT_EQ(Evaluate(beyond, 0, 1), 0.0);
    // @n counts from the first case of the stepping group; @@n from the first case of all.
    run.branchGroupFirstCase = 1;
    CRPNHeader first;
    ASSERT_EQ(Compile(first, "V(OUT)@1"), kStatusOk);
    CRPNHeader absolute;
    ASSERT_EQ(Compile(absolute, "V(OUT)@@1"), kStatusOk);
    run.time = 1.0;
    EXPECT_EQ(Evaluate(first, 1, 5), 20.0);
    EXPECT_EQ(Evaluate(absolute, 1, 5), 10.0);
}

TEST_F(BranchSelectionTest, MeasurementAndStabilityResultsArePerCase)
{
    CMeasureResult measured;
    measured.values = {1.5, 2.5};
    measured.errorCodes = {0, 0};
    document.measureResults = {measured};
    std::vector<CStabilityResult> table(2);
    table[1].phaseMarginRe = 45.0;
    table[1].gainMargin = 12.0;

    // The codes as the compiler binds them: operand items of opcodes 400 and 640 .. 646.
    CRPNHeader header;
    CRPNNode* node = header.AppendNode();
    node->opcode = kOpMeasRef;
    node->pushes = 1;
    node->operand.index = 0;
    EXPECT_EQ(Evaluate(header, 1), 2.5);
    document.measureResults[0].errorCodes[1] = 10434;
    header.caseIndex = 1;
    header.run = &run;
    CComplex value;
    // The measurement's own error ends the evaluation with its text.
    EXPECT_EQ(header.gettotal(nullptr, &value, nullptr), kStatusTextStoredAside);
    EXPECT_NE(std::string(header.errorText ? header.errorText : "").find("Can't calculate"), std::string::npos)
        << (header.errorText ? header.errorText : "");
    document.measureResults[0].values.clear();
    EXPECT_EQ(Evaluate(header, 1), 0.0);

    CRPNHeader stability;
    node = stability.AppendNode();
    node->opcode = kOpStabilityFirst + 3;   // STABILITY_GM
    node->pushes = 1;
    EXPECT_EQ(Evaluate(stability, 1), 0.0);   // no stability analysis ran
    document.stability = table;
    EXPECT_EQ(Evaluate(stability, 1), 12.0);
    stability.code.head->opcode = kOpStabilityFirst;   // PM_RE
    EXPECT_EQ(Evaluate(stability, 1), 45.0);
    document.stability.clear();
}

} // namespace

namespace {

// Rows found by their texts: a plot document with the rows' X and Y texts.
class RowDocument : public CANDoc {
public:
    int GetRowCount() const override { return static_cast<int>(rows.size()); }
    bool GetRowTexts(int row, CRowTexts& texts) const override
    {
        if (row < 0 || row >= GetRowCount())
            return false;
        texts = rows[static_cast<size_t>(row)];
        return true;
    }
    int DocumentKind() const override { return 5; }
    std::vector<CRowTexts> rows;
};

CRowTexts RowTexts(const char* x, const char* y, int group = 0)
{
    CRowTexts texts;
    texts.x = x;
    texts.y = y;
    texts.plotGroup = group;
    return texts;
}

} // namespace

TEST_F(BranchSelectionTest, RowsAreFoundByTheirTexts)
{
    RowDocument rows;
    rows.rows = {RowTexts("T", "V(OUT)"), RowTexts("T", "I(R1)*2", 1), RowTexts("T", "I(R1)*2", 2)};
    EXPECT_EQ(FindPlotRowByText(&rows, "v( out )", -1, -1, -1), 1);
    EXPECT_EQ(FindPlotRowByText(&rows, "V{OUT}", -1, -1, -1), 1);
    EXPECT_EQ(FindPlotRowByText(&rows, "TIME", -1, -1, -1), 0);   // TIME is plotted as T
    EXPECT_EQ(FindPlotRowByText(&rows, "I(R1)*2", -1, 2, -1), 5);  // its own group first
    EXPECT_EQ(FindPlotRowByText(&rows, "I(R1)*2", -1, -1, -1), 3);
    EXPECT_EQ(FindPlotRowByText(&rows, "V(IN)", -1, -1, -1), -1);
    EXPECT_EQ(FindPlotRowByText(nullptr, "V(OUT)", -1, -1, -1), -1);

    std::string copy;
    int position = 0;
    int first = 0;
    EXPECT_EQ(ReadIndexBrackets("[12][3]+1", position, &copy, first), 3);
    EXPECT_EQ(first, 12);
    EXPECT_EQ(copy, "[12][3]");
    EXPECT_EQ(position, 7);
}

// The curves ADD adds are other rows: a row never stands for itself (its values are not there before
// it computes them), so a curve argument that only the compiling row matches is not found.
TEST_F(BranchSelectionTest, AnAddCurveIsAnotherRowNeverTheRowItself)
{
    run.Context().SetAnalysisKind(1);
    RowDocument rows;
    rows.rows = {RowTexts("F", "V(OUT)"), RowTexts("F", "V(A)")};
    struct Case {
        int ownerRow;
        int status;
        const char* error;
    };
    const char* text = "ADD(V(OUT),0,V(A),0,1K)";
    const std::vector<Case> cases = {
        {-1, kStatusOk, ""},
        {0, kStatusTextStoredAside, "#ECan't find waveform 'V(OUT)' in 'ADD(V(OUT),0,V(A),0,1K)'."},
    };
    for (const Case& c : cases) {
        CRPNHeader header;
        CExpr expr(&run);
        expr.SetExpression(0, nullptr, text, &header, 0x2 | 0x400, kAnalogKinds);
        expr.errorSink = 1;
        expr.document = &rows;
        expr.ownerRow = c.ownerRow;
        expr.ownerAxis = 1;
        EXPECT_EQ(expr.setuprpn(), c.status) << c.ownerRow;
        EXPECT_STREQ(header.errorText ? header.errorText : "", c.error) << c.ownerRow;
        if (c.status == kStatusOk) {
            EXPECT_NE(Code(header).find("517:V(OUT):1"), std::string::npos) << Code(header);
            EXPECT_NE(Code(header).find("517:V(A):3"), std::string::npos) << Code(header);
            EXPECT_NE(Code(header).find("656:"), std::string::npos) << Code(header);
        }
    }
}
