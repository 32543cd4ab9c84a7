// Performance functions of stored curves as the evaluator calls them: the arguments handed to the
// engine, the state-pass placeholder, "Not found", and the one-entry cache that never answers for
// another document, run, curve, case, function or parameters.
#include "../support/recording_presenter.h"
#include "expr/expr_compile.h"
#include "expr/expr_symbols.h"
#include "plots/stored_result_ops.h"
#include "netlist/run_object.h"
#include "plots/analysis_doc.h"
#include "plots/performance_engine.h"
#include "rpn_code_builder.h"
#include "support/status_codes.h"

#include <gtest/gtest.h>

#include <vector>

using testdoubles::MessageEnvironment;

namespace {

constexpr int kPeakY = kOpPerfFirst + 3;
constexpr int kRiseTime = kOpPerfFirst;

// An engine that records its calls; its value tells the call apart.
class RecordingEngine : public PerformanceFunctionEngine {
public:
    int Compute(CPerfContext& context, int function, const double* parameters, int count) override
    {
        calls.push_back({context.document, context.run, context.curveRow, context.caseIndex, function,
                         std::vector<double>(parameters, parameters + count)});
        context.value = 1000.0 * function + 100.0 * context.caseIndex + 10.0 * context.curveRow + parameters[0];
        context.foundX = 1.5;
        context.foundY = 2.5;
        return notFound ? kStatusNotFound : kStatusOk;
    }
    struct Call {
        CANDoc* document;
        CThread* run;
        int row;
        int caseIndex;
        int function;
        std::vector<double> parameters;
    };
    std::vector<Call> calls;
    bool notFound = false;
};

class PerformanceFunctionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        previous = SetPerformanceFunctionEngine(&engine);
        ClearPerformanceCache();
    }
    void TearDown() override
    {
        SetPerformanceFunctionEngine(previous);
        ClearPerformanceCache();
    }

    // PEAK_Y of row 2's Y (waveform word 5) with the parameters 1 and 2.
    static void BuildPeak(CRPNHeader& header, double first, int wave = 5)
    {
        rpn_test::CodeBuilder code(header);
        code.Node(kOpWaveIndex)->operand.index = wave;
        code.Const(first).Const(2.0);
        code.Node(kPeakY, "PEAK_Y");
    }
    double Evaluate(CRPNHeader& header, CThread& on, int caseIndex = 0)
    {
        header.caseIndex = caseIndex;
        CComplex value;
        header.run = &on;
        EXPECT_EQ(header.gettotal(nullptr, &value, nullptr), kStatusOk) << (header.errorText ? header.errorText : "");
        return value.re;
    }

    MessageEnvironment env;
    RecordingEngine engine;
    PerformanceFunctionEngine* previous = nullptr;
    CThread run;
    CANDoc document;
};

TEST_F(PerformanceFunctionTest, TheEngineGetsTheCurveTheCaseAndTheParameters)
{
    EXPECT_EQ(engine.ArgumentCount(3), 3);   // PEAK_Y(curve, n, m) from the symbol table
    CRPNHeader header;
    header.perfDocument = &document;
    BuildPeak(header, 1.0);
    double x = 0.0;
    double y = 0.0;
    header.perfXOut = &x;
    header.perfYOut = &y;
    EXPECT_EQ(Evaluate(header, run, 4), 3000.0 + 400.0 + 20.0 + 1.0);
    ASSERT_EQ(engine.calls.size(), 1u);
    EXPECT_EQ(engine.calls[0].document, &document);
    EXPECT_EQ(engine.calls[0].run, &run);
    EXPECT_EQ(engine.calls[0].parameters, (std::vector<double>{1.0, 2.0}));
    EXPECT_EQ(x, 1.5);
    EXPECT_EQ(y, 2.5);

    // A state pass leaves 1 without asking the engine.
    header.statePass = 1;
    EXPECT_EQ(Evaluate(header, run), 1.0);
    EXPECT_EQ(engine.calls.size(), 1u);
    header.statePass = 0;

    // A result the engine does not find is "Not found".
    engine.notFound = true;
    CComplex value;
    EXPECT_EQ(header.gettotal(nullptr, &value, nullptr), kStatusTextStoredAside);
    EXPECT_STREQ(header.errorText, "Not found");
}

TEST_F(PerformanceFunctionTest, TheCacheAnswersOnlyTheSameCall)
{
    CRPNHeader header;
    header.perfDocument = &document;
    BuildPeak(header, 1.0);
    header.perfCacheState = 1;
    const double first = Evaluate(header, run);
    EXPECT_EQ(header.perfCacheState, 2);
    EXPECT_EQ(Evaluate(header, run), first);
    EXPECT_EQ(engine.calls.size(), 1u);   // the second evaluation was the cache's

    // Another header making the same call in state 2 shares it.
    CRPNHeader same;
    same.perfDocument = &document;
    BuildPeak(same, 1.0);
    same.perfCacheState = 2;
    EXPECT_EQ(Evaluate(same, run), first);
    EXPECT_EQ(engine.calls.size(), 1u);

    // Any difference of the call asks the engine again: case, parameters, curve, function, run and
    // document (the last two were not part of the key before, and gave another run's result).
    CThread otherRun;
    CANDoc otherDocument;
    struct Variant {
        const char* what;
        double parameter;
        int wave;
        int function;
        CThread* on;
        CANDoc* doc;
        int caseIndex;
    };
    const std::vector<Variant> variants = {
        {"case", 1.0, 5, kPeakY, &run, &document, 1},
        {"parameter", 3.0, 5, kPeakY, &run, &document, 0},
        {"curve", 1.0, 7, kPeakY, &run, &document, 0},
        {"run", 1.0, 5, kPeakY, &otherRun, &document, 0},
        {"document", 1.0, 5, kPeakY, &run, &otherDocument, 0},
    };
    for (const Variant& v : variants) {
        CRPNHeader changed;
        changed.perfDocument = v.doc;
        BuildPeak(changed, v.parameter, v.wave);
        changed.perfCacheState = 2;
        const size_t before = engine.calls.size();
        Evaluate(changed, *v.on, v.caseIndex);
        EXPECT_EQ(engine.calls.size(), before + 1) << v.what;
        ASSERT_FALSE(engine.calls.empty());
        EXPECT_EQ(engine.calls.back().run, v.on) << v.what;
        EXPECT_EQ(engine.calls.back().document, v.doc) << v.what;
    }
    CRPNHeader rise;
    rise.perfDocument = &document;
    rpn_test::CodeBuilder code(rise);
    code.Node(kOpWaveIndex)->operand.index = 5;
    code.Const(1.0).Const(2.0).Const(0.1).Const(0.9);
    code.Node(kRiseTime, "RISE_TIME");
    rise.perfCacheState = 2;
    const size_t before = engine.calls.size();
    Evaluate(rise, run);
    EXPECT_EQ(engine.calls.size(), before + 1);
    EXPECT_EQ(engine.calls.back().function, 0);
}

} // namespace

namespace {

// A plot document whose rows the waveform argument is matched against.
class PerformanceRowDocument : public CANDoc {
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

} // namespace

// The curve argument written as a row's text reaches the engine as that row.
TEST_F(PerformanceFunctionTest, TheCurveArgumentIsARowOfThatText)
{
    run.Context().SetAnalysisKind(0);
    PerformanceRowDocument rows;
    CRowTexts first;
    first.x = "T";
    first.y = "V(IN)";
    CRowTexts second;
    second.x = "T";
    second.y = "V(OUT)";
    rows.rows = {first, second};
    CRPNHeader header;
    {
        CExpr expr(&run);
        expr.SetExpression(0, nullptr, "PEAK_Y(v(out),1,2)*2", &header, 0x1 | 0x400, 0x840);
        expr.errorSink = 1;
        expr.document = &rows;
        ASSERT_EQ(expr.setuprpn(), kStatusOk) << (header.errorText ? header.errorText : "");
    }
    header.perfDocument = &rows;
    EXPECT_EQ(Evaluate(header, run), 2.0 * (3000.0 + 10.0 + 1.0));
    ASSERT_EQ(engine.calls.size(), 1u);
    EXPECT_EQ(engine.calls[0].row, 1);
    EXPECT_EQ(engine.calls[0].parameters, (std::vector<double>{1.0, 2.0}));
    run.Context().SetAnalysisKind(-1);
    FreeExprSlots();
}
