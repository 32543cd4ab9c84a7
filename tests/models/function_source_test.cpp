// Behavioural sources: E and G with VALUE={expression} and B with V= and I=, solved as operating
// points from SPICE text and checked against hand calculation; Newton has to follow the expression's
// partial derivatives wherever a source feeds back on its own inputs. Errors in an expression are
// reported against the element with its file and line.
#include "engine/matrix_setup.h"
#include "spice_circuit.h"

#include "components/comp_kind_rows.h"
#include "models/function_sources.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// Expressions compile for the analysis that runs: these operating points are those of a DC sweep.
class FunctionSourceCircuit : public testcircuits::SpiceCircuit {
protected:
    void SetUp() override
    {
        SpiceCircuit::SetUp();
        run->Context().SetAnalysisKind(2);
    }
    CFunctionSourceDevice* Source(const char* part)
    {
        return Find<CFunctionSourceDevice>(run->deviceFamilies.functionSource, part);
    }
};

// The root of f on [lo, hi] (f(lo) and f(hi) of opposite signs) by bisection.
template <class F>
double Root(F f, double lo, double hi)
{
    for (int i = 0; i < 200; ++i) {
        const double mid = 0.5 * (lo + hi);
        if ((f(mid) > 0) == (f(lo) > 0))
            lo = mid;
        else
            hi = mid;
    }
    return 0.5 * (lo + hi);
}

constexpr const char* kTight = ".OPTIONS RELTOL=1E-9 VNTOL=1E-12 ABSTOL=1E-15\n";

TEST_F(FunctionSourceCircuit, VoltageOutputsOfEAndB)
{
    SetText(std::string("e and b\n") +
            // The product of two fixed voltages.
            "VA A 0 DC 1.5\nVC C 0 DC -0.5\nE1 Q 0 VALUE={2*V(A)*V(C)}\nRQ Q 0 1K\n"
            // A product fed back: V(OUT) = 0.25·V(A)·V(OUT)/2 + 1 with V(A) = 1.5.
            "E2 OUT 0 VALUE={0.25*V(A)*V(B) + 1}\nR1 OUT B 1K\nR2 B 0 1K\n"
            // B with V=: X = (3 + Y)/2 and Y = X²/4, the root X = 2 nearer the start.
            "VIN IN 0 DC 3\nR3 IN X 1K\nR4 Y X 1K\nB1 Y 0 V=V(X)*V(X)/4\n" +
            kTight + ".END\n");
    ASSERT_EQ(GenerateAndSolve(27.0), kStatusOk) << Messages();
    EXPECT_NEAR(V("Q"), -1.5, 1e-12);
    const double out = 1.0 / (1.0 - 0.25 * 1.5 / 2.0);
    EXPECT_NEAR(V("OUT"), out, 1e-6 * out);
    EXPECT_NEAR(V("B"), out / 2.0, 1e-6 * out);
    EXPECT_NEAR(V("X"), 2.0, 2e-6);
    EXPECT_NEAR(V("Y"), 1.0, 1e-6);
    // The current record of a voltage output is its branch current, into the + terminal.
    CFunctionSourceDevice* e1 = Source("E1");
    ASSERT_NE(e1, nullptr);
    EXPECT_EQ(e1->kind, kCompNFV);
    EXPECT_NEAR(e1->TerminalCurrent("I")->present.re, 1.5e-3, 1e-12);
    EXPECT_EQ(e1->TerminalNode('+'), run->nodes.entries[static_cast<size_t>(run->nodes.FindName("Q"))].number);
    EXPECT_EQ(e1->TerminalNode('-'), 0);
    EXPECT_EQ(e1->DisplayComponentKind(), kCompNFV);
    // Power generated: 1.5 mA out of + at −1.5 V... the source absorbs it: −(I·V). The device's own
    // power record is filled by a load at the solution.
    ASSERT_NE(e1->OwnPowers(), nullptr);
    ASSERT_EQ(Devices(*run), kStatusOk);
    EXPECT_NEAR(e1->power->generated, -(1.5e-3 * -1.5), 1e-12);
}

TEST_F(FunctionSourceCircuit, CurrentOutputsOfGAndB)
{
    SetText(std::string("g and b\n") +
            // tanh: 0.5 mA = V/10k + 1 mA·tanh(V).
            "I1 0 N DC 0.5M\nR1 N 0 10K\nB1 N 0 I=1M*TANH(V(N))\n"
            // G fed back: V/1k = 1 mA + 0.5 mA/V·V, V = 2.
            "G1 0 M VALUE={1M + 0.5M*V(M)}\nR2 M 0 1K\n" +
            kTight + ".END\n");
    ASSERT_EQ(GenerateAndSolve(27.0), kStatusOk) << Messages();
    const double n = Root([](double v) { return 0.5e-3 - v / 10e3 - 1e-3 * std::tanh(v); }, 0.0, 5.0);
    EXPECT_NEAR(V("N"), n, 1e-6 * n);
    EXPECT_NEAR(V("M"), 2.0, 2e-6);
    CFunctionSourceDevice* b1 = Source("B1");
    ASSERT_NE(b1, nullptr);
    EXPECT_EQ(b1->kind, kCompNFI);
    EXPECT_NEAR(b1->TerminalCurrent("I")->present.re, 1e-3 * std::tanh(n), 1e-6 * 1e-3 * std::tanh(n));
    EXPECT_NEAR(*b1->OutputValue("VALUE"), 1e-3 * std::tanh(n), 1e-6 * 1e-3 * std::tanh(n));
    EXPECT_EQ(b1->TerminalCurrent("IB"), nullptr);
}

// A voltage between two nodes, V(a,b), is two inputs: the source reads its own output through a
// divider, V(OUT) = 1 + 0.5·V(OUT, B) with V(B) = V(OUT)/2, so V(OUT) = 4/3.
TEST_F(FunctionSourceCircuit, NodePairVoltagesAreInputs)
{
    SetText(std::string("pair\nE1 OUT 0 VALUE={1 + 0.5*V(OUT,B)}\nR1 OUT B 1K\nR2 B 0 1K\n") + kTight +
            ".END\n");
    ASSERT_EQ(GenerateAndSolve(27.0), kStatusOk) << Messages();
    EXPECT_NEAR(V("OUT"), 4.0 / 3.0, 1e-9);
    CFunctionSourceDevice* e1 = Source("E1");
    ASSERT_NE(e1, nullptr);
    EXPECT_EQ(e1->inputs.size(), 2u);
}

// An expression with an operation that has no derivative rule (a table inside a product: a whole
// expression of one TABLE call is a table source of its own) is linearised with difference
// quotients: the table is the line 1 mA + 0.5 mA/V·V, so V(M) = 2 as with G1 above.
TEST_F(FunctionSourceCircuit, OperationsWithoutDerivativeRulesUseDifferenceQuotients)
{
    SetText(std::string("table\nG1 0 M VALUE={2*TABLE(V(M),0,0.5M,10,3M)}\nR2 M 0 1K\n") + kTight + ".END\n");
    ASSERT_EQ(GenerateAndSolve(27.0), kStatusOk) << Messages();
    EXPECT_NEAR(V("M"), 2.0, 2e-6);
    CFunctionSourceDevice* g1 = Source("G1");
    ASSERT_NE(g1, nullptr);
    ASSERT_EQ(g1->inputs.size(), 1u);
    EXPECT_EQ(g1->inputs[0].derivative, nullptr);
    EXPECT_NEAR(g1->inputs[0].slope, 0.5e-3, 1e-9);
}

// A node the circuit does not have is reported against the element, with its file and line (the
// text of the message is the compiler's).
TEST_F(FunctionSourceCircuit, UnknownNodeInTheExpressionIsReportedWithFileAndLine)
{
    SetText("bad node\nV1 A 0 DC 1\nR1 A 0 1K\nE1 OUT 0 VALUE={2*V(NOPE)}\nR2 OUT 0 1K\n.END\n");
    EXPECT_NE(GenerateAndSolve(27.0), kStatusOk);
    ASSERT_FALSE(env.presenter.boxes.empty());
    const std::string info = env.presenter.boxes.front().infoText;
    EXPECT_NE(info.find("circuit.cir"), std::string::npos) << info;
    EXPECT_NE(info.find("Line:"), std::string::npos) << info;
    EXPECT_NE(info.find("4"), std::string::npos) << info;
    EXPECT_NE(info.find("E1"), std::string::npos) << info;
}

} // namespace

namespace {

// A source that reads RND draws a new value before every series of Newton iterations: the run is
// marked so that the Gmin and pseudo-transient methods of the operating point are skipped. Values
// fixed for a whole run (RNDR, RNDC) and plain expressions leave the mark clear, and the next
// generation starts clear.
TEST_F(FunctionSourceCircuit, ReadingRndMarksTheRunAsDrawingRandomValues)
{
    const struct {
        const char* value;
        int marked;
    } cases[] = {{"{RND}", 1}, {"{0.5+RND*V(B)}", 1}, {"{RNDR}", 0}, {"{RNDC}", 0}, {"{2*V(B)}", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        SetText(std::string("random\nV1 B 0 DC 1\nB1 A 0 V=") + c.value + "\nR1 A 0 1K\n.END\n");
        ASSERT_EQ(GenerateAt(27.0), kStatusOk) << Messages();
        EXPECT_EQ(run->newton.randomValues, c.marked);
    }
}

} // namespace
