// The analysis kind belongs to the analysis a run is bound to (its run context): two runs of two
// analyses each see their own kind, in what expressions read as ANALYSIS and in the AC-type answer,
// however the other analysis starts and ends.
#include "run/run_context.h"

#include "../common/compile_modes.h"
#include "expr/expr_compile.h"
#include "expr/rpn_header.h"
#include "expr/analysis_kinds.h"
#include "netlist/run_object.h"
#include "plots/analysis_doc.h"
#include "support/status_codes.h"

#include <gtest/gtest.h>

namespace {

// Compiles "ANALYSIS" on the run, for the run's own analysis, and evaluates it.
double AnalysisValue(CThread& run)
{
    CRPNHeader header;
    CExpr expr(&run);
    const int kind = run.AnalysisKindNow();
    const uint32_t mode = kind >= 0 ? (1u << kind) : 0x100u;
    expr.SetExpression(0, nullptr, "ANALYSIS", &header, mode, kAnalogKinds);
    expr.errorSink = 1;
    EXPECT_EQ(expr.setuprpn(), kStatusOk) << (header.errorText ? header.errorText : "");
    CComplex value{-99, -99};
    EXPECT_EQ(header.gettotal(nullptr, &value, nullptr), kStatusOk);
    return value.re;
}

class AnalysisKindOfRuns : public ::testing::Test {
protected:
    void SetUp() override
    {
        transientRun.analysisDocument = &transient;
        acRun.analysisDocument = &ac;
    }
    void TearDown() override
    {
        transientRun.analysisDocument = nullptr;
        acRun.analysisDocument = nullptr;
        FreeExprSlots();
    }

    CANDoc transient;
    CANDoc ac;
    CThread transientRun;
    CThread acRun;
};

TEST_F(AnalysisKindOfRuns, EachRunSeesTheKindOfItsOwnAnalysis)
{
    transient.runContext.SetAnalysisKind(kAnalysisTransient);
    ac.runContext.SetAnalysisKind(kAnalysisAc);

    EXPECT_EQ(transientRun.AnalysisKindNow(), kAnalysisTransient);
    EXPECT_EQ(acRun.AnalysisKindNow(), kAnalysisAc);
    EXPECT_FALSE(transientRun.AcTypeRun());
    EXPECT_TRUE(acRun.AcTypeRun());
    EXPECT_EQ(AnalysisValue(transientRun), 0.0);
    EXPECT_EQ(AnalysisValue(acRun), 1.0);

    // The AC analysis ends and a DC sweep starts on its document: the transient run keeps its kind.
    ac.runContext.SetAnalysisKind(kAnalysisNone);
    EXPECT_EQ(acRun.AnalysisKindNow(), kAnalysisNone);
    EXPECT_FALSE(acRun.AcTypeRun());
    EXPECT_EQ(AnalysisValue(acRun), -1.0);
    EXPECT_EQ(AnalysisValue(transientRun), 0.0);
    ac.runContext.SetAnalysisKind(kAnalysisDc);
    EXPECT_EQ(AnalysisValue(acRun), 2.0);
    EXPECT_EQ(transientRun.AnalysisKindNow(), kAnalysisTransient);

    // A run outside any analysis sees none, whatever the analyses do.
    CThread alone;
    EXPECT_EQ(alone.AnalysisKindNow(), kAnalysisNone);
    EXPECT_EQ(AnalysisKindOf(&alone), kAnalysisNone);
    EXPECT_EQ(AnalysisKindOf(nullptr), kAnalysisNone);
    EXPECT_EQ(AnalysisValue(alone), -1.0);
}

TEST_F(AnalysisKindOfRuns, CompiledAnalysisReadsTheKindWhenEvaluated)
{
    // A compiled ANALYSIS reads the run context of the run it was compiled on at every evaluation,
    // and the value a dynamic mode gives (7: Dynamic DC) while the kind stays transient.
    transient.runContext.SetAnalysisKind(kAnalysisTransient);
    CRPNHeader header;
    {
        CExpr expr(&transientRun);
        expr.SetExpression(0, nullptr, "ANALYSIS", &header, 1u << kAnalysisTransient, kAnalogKinds);
        ASSERT_EQ(expr.setuprpn(), kStatusOk);
    }
    CComplex value{};
    ASSERT_EQ(header.gettotal(nullptr, &value, nullptr), kStatusOk);
    EXPECT_EQ(value.re, 0.0);
    transient.runContext.analysisValue = 7.0;
    ASSERT_EQ(header.gettotal(nullptr, &value, nullptr), kStatusOk);
    EXPECT_EQ(value.re, 7.0);
    EXPECT_EQ(transientRun.AnalysisKindNow(), kAnalysisTransient);
    ac.runContext.SetAnalysisKind(kAnalysisStability);
    ASSERT_EQ(header.gettotal(nullptr, &value, nullptr), kStatusOk);
    EXPECT_EQ(value.re, 7.0) << "another analysis's kind is not this run's";
}

TEST(AnalysisKinds, OnlyAcAndStabilityAreAcType)
{
    const struct {
        int kind;
        bool acType;
    } cases[] = {
        {kAnalysisNone, false},         {kAnalysisTransient, false}, {kAnalysisAc, true},
        {kAnalysisDc, false},           {kAnalysisHarmonic, false},  {kAnalysisIntermodulation, false},
        {kAnalysisStability, true},     {6, false},                  {7, false},
        {kAnalysisPeriodicSteadyState, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsAcTypeKind(c.kind), c.acType) << c.kind;
        CRunContext context;
        context.SetAnalysisKind(c.kind);
        EXPECT_EQ(context.AcType(), c.acType) << c.kind;
        EXPECT_EQ(context.analysisValue, static_cast<double>(c.kind)) << c.kind;
    }
}

} // namespace
