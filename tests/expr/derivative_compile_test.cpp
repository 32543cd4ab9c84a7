// The differentiation of expression texts through the real compiler: the printed derivative, and its
// value at a point against the derivative worked out by hand.
#include "expr/derivative_compile.h"

#include "expr/expr_compile.h"
#include "expr/expr_symbols.h"
#include "netlist/run_object.h"
#include "support/math_error.h"
#include "support/status_codes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace {

// Holds a run outside any analysis and wraps DifferentiateExpression, so that each test deals in
// strings instead of buffers.
class DerivativeOfText : public ::testing::Test {
protected:
    void SetUp() override
    {
        run.Context().SetAnalysisKind(-1);
    }
    // The compile hook and the expression slots are global and outlive the fixture, so they are
    // released here to keep one test from affecting the next.
    void TearDown() override
    {
        g_compileForDerivative = nullptr;
        run.Context().SetAnalysisKind(-1);
        FreeExprSlots();
    }

    // name works in both directions: it carries the requested variable, or nothing to leave the
    // choice open, and returns the one used. output is read on failure too, so
    // DifferentiateExpression must leave a terminated string there whatever its status.
    int Differentiate(const char* text, std::string& name, std::string& out)
    {
        char nameBuffer[64];
        std::strncpy(nameBuffer, name.c_str(), sizeof nameBuffer - 1);
        // strncpy adds no terminator when the name fills the space, so the last byte is set by
        // hand.
        nameBuffer[sizeof nameBuffer - 1] = 0;
        char output[400];
        const int status = DifferentiateExpression(&run, text, nameBuffer, sizeof nameBuffer, output,
                                                   sizeof output, kRpnDialectDefault);
        name = nameBuffer;
        out = output;
        return status;
    }

    // The value of a text with every free name at the given value.
    double ValueAt(const std::string& text, double at)
    {
        CCalculatorNames names;
        CRPNHeader header;
        const DerivativeCompile request{&run, text.c_str(), &header, &names, kModeNoAnalysis,
                                        CCalculatorNames::kAnalogKind, kRpnDialectDefault};
        EXPECT_EQ(CompileForDerivative(request), kStatusOk) << text;
        // The compiled code reads the slots when it is evaluated, so they are filled between
        // compiling and gettotal. Setting every slot avoids looking up which one the text uses,
        // but also gives all names in a text the same value.
        for (double& value : names.values)
            value = at;
        CComplex result;
        EXPECT_EQ(header.gettotal(GetCurrentMathErrorContext(), &result, nullptr), kStatusOk) << text;
        return result.re;
    }

    CThread run;
};

TEST_F(DerivativeOfText, DerivativesOfCompiledTextsHaveTheSlopeWorkedOutByHand)
{
    EXPECT_EQ(g_compileForDerivative, &CompileForDerivative);
    struct Case {
        const char* text;
        const char* variable;  // "" lets the differentiation choose
        const char* chosen;
        const char* printed;
        double at;
        double slope;
    };
    // A chosen name comes back in upper case, a given one as it was spelled. By hand: 2x+3 is 7 at
    // 2 and 0 at -1.5; x*e^(2x) has the slope e^(2x)(1+2x); SQRT(x)/x is x^-0.5, whose slope at 4
    // is -0.5 / 8 = -1/16.
    const Case cases[] = {
        {"x**2+3*x", "", "X", "2*X**1+3", 2.0, 7.0},
        {"x**2+3*x", "x", "x", "2*X**1+3", -1.5, 0.0},
        {"SIN(x)", "", "X", "COS(X)", 0.5, std::cos(0.5)},
        {"x*EXP(2*x)", "x", "x", "EXP(2*X)+X*(EXP(2*X)*2)", 0.3, std::exp(0.6) * 1.6},
        {"SQRT(x)/x", "", "X", "0.5/X^0.5/X-SQRT(X)/X^2", 4.0, -1.0 / 16.0},
        // With respect to the second name the first is a constant.
        {"x*y", "y", "y", "X", 3.0, 3.0},
    };
    for (const Case& c : cases) {
        std::string name = c.variable;
        std::string out;
        ASSERT_EQ(Differentiate(c.text, name, out), kStatusOk) << c.text;
        EXPECT_EQ(name, c.chosen) << c.text;
        EXPECT_EQ(out, c.printed) << c.text;
        // Compiling the printed text again also proves that the output is valid input for the
        // compiler.
        EXPECT_NEAR(ValueAt(out, c.at), c.slope, 1e-12) << c.text;
    }
}

TEST_F(DerivativeOfText, TextsThatDoNotCompileOrHaveNoVariableFail)
{
    struct Case {
        const char* text;
        int status;
        const char* output;
    };
    const Case cases[] = {
        // The compile's status, with an empty output (its text stays with the compile).
        {"2*FOO+", kStatusTextStoredAside, ""},
        {"SIN(x", kStatusTextStoredAside, ""},
        {"5", kStatusNoDerivativeRule, "Can't find a valid differentiation variable."},
    };
    for (const Case& c : cases) {
        // No variable is named, so "5", which compiles but contains no name, leaves nothing to
        // choose.
        std::string name;
        std::string out = "not written";
        EXPECT_EQ(Differentiate(c.text, name, out), c.status) << c.text;
        EXPECT_EQ(out, c.output) << c.text;
    }
}

TEST_F(DerivativeOfText, NodeVoltagesOfARunInAnalysisAreVariables)
{
    // run keeps only a pointer to this local array, so nothing may evaluate through it once the
    // test body ends.
    double solution[3] = {0.0, 2.5, 7.0};
    run.nameTables.nodeTable = {CRunNode{"1", 0, 1}, CRunNode{"OUT", 0, 1}};
    run.nameTables.analogNodes = {0, 1};
    run.realSolution = solution;
    run.solutionCount = 3;
    // This leaves the -1 state set by SetUp and must come before the first Differentiate call.
    run.Context().SetAnalysisKind(0);

    struct Case {
        const char* text;
        const char* variable;
        const char* chosen;
        const char* printed;
    };
    // Differentiating by one quantity holds the others constant, so V(1)*V(OUT) by V(1) leaves
    // V(OUT). With no name given and no free name present, the node voltage itself is chosen. Only
    // texts are compared, since ValueAt compiles for no analysis.
    const Case cases[] = {
        {"V(1)*V(OUT)", "V(1)", "V(1)", "V(OUT)"},
        {"V(1)**2", "", "V(1)", "2*V(1)**1"},
        {"V(1)*x", "x", "x", "V(1)"},
    };
    for (const Case& c : cases) {
        std::string name = c.variable;
        std::string out;
        ASSERT_EQ(Differentiate(c.text, name, out), kStatusOk) << c.text;
        EXPECT_EQ(name, c.chosen) << c.text;
        EXPECT_EQ(out, c.printed) << c.text;
    }
}

} // namespace
