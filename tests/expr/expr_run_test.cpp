// The expression compiler and evaluator need no more of a run than CExprRun: a run of a table of
// nodes, which is not a run object, compiles node voltages and time and evaluates them at its
// present values.
#include "expr/expr_compile.h"
#include "../common/compile_modes.h"
#include "expr/expr_run.h"
#include "expr/rpn_header.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Answers the compiler's questions from three fixed arrays: a node's position in kNames is also
// the index of its voltage in values. The remaining overrides return fixed neutral answers, enough
// for an expression made of node voltages and T.
class CTableRun : public CExprRun {
public:
    CTableRun()
    {
        // The base class is given the address of this object's own array, so a later write to
        // run.values is what the next evaluation reads. A copied object would still point at the
        // array of its source.
        realSolution = values;
        solutionCount = 3;
        operatingPointFlag = 1;
    }
    CThread* RunHandle() override { return nullptr; }
    int NodeNumber(const char* name, int, int digital) const override
    {
        // Counts every request, digital and unsuccessful ones included. The counter is mutable
        // because this override is const.
        ++lookups;
        if (digital)
            return -1;
        for (int node = 0; node < 3; ++node)
            if (std::strcmp(name, kNames[node]) == 0)
                return node;
        return -1;
    }
    std::string NodeName(int number, int, int digital) const override
    {
        return !digital && number >= 0 && number < 3 ? kNames[number] : "";
    }
    // Two nodes are counted although three names exist: node "0" is left out here, while
    // solutionCount covers all three entries.
    int NodeCount(int digital) const override { return digital ? 0 : 2; }
    bool HasArrayItems(int) const override { return false; }
    int FindArrayName(int, const char*, int) const override { return -1; }
    bool ArrayItemOf(int, int, CExprArrayItem&, bool) override { return false; }
    int SubstituteRunDefines(const char* text, int, std::string& out) override
    {
        out = text;
        return 0;
    }
    double* IndependentVariable(const char** name) override
    {
        if (name)
            *name = "T";
        return &time;
    }
    int RequestPowerTotals() override { return 0; }
    double* AnalysisValueAddress() override { return &analysisValue; }
    double* DcSweepLimitAddress(bool end) override { return end ? &sweepEnd : &sweepStart; }
    int AnalysisKindOfRun() const override { return kAnalysisTransient; }
    bool ComplexAnalysisRun() const override { return false; }
    bool PastRunningStart(double start, double* x) override
    {
        if (x)
            *x = time;
        return time >= start;
    }
    int AddBreakpointAhead(double) override { return 0; }
    int AddAnalogBreakpointAt(double) override { return 0; }
    int AddDelayBreakpoints(double) override { return 0; }

    static constexpr const char* kNames[3] = {"0", "IN", "OUT"};
    double values[3] = {0.0, 1.5, 3.0};
    double analysisValue = kAnalysisTransient;
    double sweepStart = 0.0;
    double sweepEnd = 0.0;
    mutable int lookups = 0;
};

// Compiles with errors kept in the header; 0 or the status.
int Compile(CTableRun& run, CRPNHeader& header, const char* text)
{
    // The CExpr ends with this function, yet the callers go on evaluating through the header, so
    // everything an evaluation needs must be reachable from the header and the run.
    CExpr expr(&run);
    expr.SetExpression(0, nullptr, text, &header, kTransientMode, kAnalogKinds);
    expr.errorSink = 1;
    return expr.setuprpn();
}

TEST(ExprRun, ACompileAndItsEvaluationsNeedOnlyTheExpressionRun)
{
    CTableRun run;
    run.time = 1e-3;
    CRPNHeader header;
    ASSERT_EQ(Compile(run, header, "2*V(OUT)-V(IN)+T"), kStatusOk)
        << (header.errorText ? header.errorText : "");
    EXPECT_EQ(header.run, &run);
    // The text names two nodes, so at least two lookups must have reached the run. The exact
    // number is left open.
    EXPECT_GE(run.lookups, 2);

    // Each evaluation reads the values the run holds now: 2*3 - 1.5 + 0.001, then with OUT at 5 V
    // and T at 2 ms, 2*5 - 1.5 + 0.002.
    CComplex value;
    ASSERT_EQ(header.gettotal(nullptr, &value, nullptr), kStatusOk);
    EXPECT_NEAR(value.re, 4.501, 1e-12);
    run.values[2] = 5.0;
    run.time = 2e-3;
    ASSERT_EQ(header.gettotal(nullptr, &value, nullptr), kStatusOk);
    EXPECT_NEAR(value.re, 8.502, 1e-12);
}

TEST(ExprRun, ANodeTheRunDoesNotKnowDoesNotCompile)
{
    CTableRun run;
    CRPNHeader header;
    EXPECT_NE(Compile(run, header, "V(NOPE)"), kStatusOk);
    // An ASSERT, because the next line builds a std::string from this pointer, which must not be
    // null.
    ASSERT_NE(header.errorText, nullptr);
    EXPECT_NE(std::string(header.errorText).find("NOPE"), std::string::npos) << header.errorText;
}

} // namespace
