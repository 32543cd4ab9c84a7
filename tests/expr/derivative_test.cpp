// Symbolic derivatives: every rule against a central difference of the expression itself (both
// evaluated by the evaluator), the simplified and printed texts, the emitted code, how variables are
// identified, the refusals and the size limit, and the text path through a stand-in compiler.
#include "expr/derivative.h"

#include "app/preferences.h"
#include "expr/expr_symbols.h"
#include "netlist/run_object.h"
#include "support/allocation.h"
#include "support/owned_string.h"
#include "support/status_codes.h"

#include "rpn_code_builder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace rpn_test;

namespace {

// One step of an expression's code: the variable under test, a number, an operation, a free name
// (given a slot of the calculator names by the stand-in compiler) or a reference at a fixed address.
struct Term {
    enum Kind { kX, kNumber, kOperation, kName, kRef } kind;
    double value = 0;
    int opcode = 0;
    const char* text = nullptr;
    const void* address = nullptr;
};
Term X()
{
    return {Term::kX, 0, 0, "x"};
}
Term N(double value)
{
    return {Term::kNumber, value};
}
Term Op(int opcode, const char* text = nullptr)
{
    return {Term::kOperation, 0, opcode, text};
}
Term Name(const char* name)
{
    return {Term::kName, 0, 0, name};
}
Term Ref(const void* address, const char* text)
{
    return {Term::kRef, 0, kOpVarRef, text, address};
}

// Builds terms into header; X reads *x, names take slots of names.
void BuildTerms(CRPNHeader& header, const std::vector<Term>& terms, const double* x,
                CCalculatorNames* names = nullptr)
{
    CodeBuilder code(header);
    for (const Term& term : terms) {
        switch (term.kind) {
        case Term::kX:
            code.Address(kOpVarRef, x, "x");
            break;
        case Term::kNumber:
            code.Const(term.value);
            break;
        case Term::kOperation:
            code.Op(term.opcode, term.text ? term.text : GetExprOpcodeName(term.opcode));
            break;
        case Term::kName: {
            ASSERT_NE(names, nullptr);
            int slot = names->Find(term.text);
            for (int i = 0; slot < 0 && i < CCalculatorNames::kSlots; ++i)
                if (!names->names[i]) {
                    names->names[i] = str_dup(term.text);
                    slot = i;
                }
            ASSERT_GE(slot, 0);
            code.Address(kOpVarRef, &names->values[slot], term.text);
            break;
        }
        case Term::kRef:
            code.Address(term.opcode, term.address, term.text);
            break;
        }
    }
}

// ---- a stand-in for the expression compiler: a table of the texts it knows ----

struct KnownText {
    const char* text;
    std::vector<Term> code;
};
const std::vector<KnownText>* g_knownTexts = nullptr;
std::vector<std::string> g_compiledTexts;

int CompileKnownText(const DerivativeCompile& request)
{
    g_compiledTexts.emplace_back(request.text);
    for (const KnownText& known : *g_knownTexts) {
        if (std::strcmp(known.text, request.text) == 0) {
            BuildTerms(*request.header, known.code, nullptr, request.names);
            request.header->run = request.run;
            return kStatusOk;
        }
    }
    return kStatusAlreadyReported;  // what the compiler returns after showing its message
}

class Derivative : public ::testing::Test {
protected:
    void SetUp() override
    {
        run.Context().SetAnalysisKind(-1);
        source.run = &run;
        g_compileForDerivative = CompileKnownText;
        g_compiledTexts.clear();
    }
    void TearDown() override
    {
        g_compileForDerivative = nullptr;
        g_knownTexts = nullptr;
        DerivativeSizeLimit = kDefaultDerivativeSizeLimit;
        AllocationFailureInjector = nullptr;
    }

    // The real value of header with x at the given value.
    double ValueAt(CRPNHeader& header, double at)
    {
        x = at;
        CComplex value{-99.0, -99.0};
        EXPECT_EQ(header.gettotal(nullptr, &value, nullptr), kStatusOk) << (header.errorText ? header.errorText : "");
        EXPECT_EQ(value.im, 0.0);
        return value.re;
    }

    void Rebuild(const std::vector<Term>& terms, bool degrees = false)
    {
        source.Clear();
        source.run = &run;
        source.degrees = degrees ? 1 : 0;
        BuildTerms(source, terms, &x);
    }

    // Differentiates text with respect to name (empty: let the routine choose); output in out.
    int Differentiate(const std::vector<KnownText>& known, const char* text, std::string& name, std::string& out,
                      size_t outputSize = 500, int32_t dialect = kDialectAmbiguous)
    {
        g_knownTexts = &known;
        char nameBuffer[64];
        std::snprintf(nameBuffer, sizeof nameBuffer, "%s", name.c_str());
        std::vector<char> output(outputSize, '#');
        const int status = DifferentiateExpression(&run, text, nameBuffer, sizeof nameBuffer, output.data(),
                                                   output.size(), dialect);
        name = nameBuffer;
        out = output.data();
        return status;
    }

    CThread run;
    CRPNHeader source;
    CRPNHeader target;
    double x = 0;
};

constexpr int kOpTan = 582, kOpCot = 583, kOpSec = 584, kOpCsc = 585, kOpAcos = 587, kOpAtn = 588,
              kOpAcot = 589, kOpAsec = 590, kOpCoth = 595, kOpCsch = 597, kOpAsinh = 598, kOpAcosh = 599,
              kOpAtanh = 600, kOpAcoth = 601, kOpAsech = 602;

// f(x) as code over x, and the points where its derivative is compared.
struct DifferenceCase {
    const char* name;
    std::vector<Term> f;
    std::vector<double> points;
    bool degrees = false;
};

std::vector<Term> Call(int opcode, std::vector<Term> argument)
{
    argument.push_back(Op(opcode));
    return argument;
}

TEST_F(Derivative, EveryRuleAgreesWithACentralDifference)
{
    const std::vector<Term> cubicMinusX = {X(), X(), Op(kOpMul), X(), Op(kOpMul), X(), Op(kOpSub)};
    const std::vector<Term> squareMinusOne = {X(), X(), Op(kOpMul), N(1), Op(kOpSub)};
    const std::vector<DifferenceCase> cases = {
        // arithmetic
        {"x*x*x+3*x", {X(), X(), Op(kOpMul), X(), Op(kOpMul), N(3), X(), Op(kOpMul), Op(kOpAdd)}, {-1.5, 0.7, 2}},
        {"x/(1+x*x)", {X(), N(1), X(), X(), Op(kOpMul), Op(kOpAdd), Op(kOpDivide)}, {-2, 0.3, 1.7}},
        {"x-2/x", {X(), N(2), X(), Op(kOpDivide), Op(kOpSub)}, {-1.3, 0.8, 3}},
        {"-(x*x)", {X(), X(), Op(kOpMul), Op(kOpNeg)}, {-1, 2}},
        // powers with constant and variable exponents
        {"x^3", {X(), N(3), Op(kOpPow, "^")}, {-1.2, 0.5, 2}},
        {"x^2.5", {X(), N(2.5), Op(kOpPow, "^")}, {0.4, 1.7}},
        {"2^x", {N(2), X(), Op(kOpPow, "^")}, {-1, 0.5, 2}},
        {"x^x", {X(), X(), Op(kOpPow, "**")}, {0.5, 1.5}},
        {"PWR(x,2.5)", {X(), N(2.5), Op(kOpPwr)}, {-1.7, -0.4, 0.6, 2}},
        {"PWR(x,x)", {X(), X(), Op(kOpPwr)}, {-1.5, 0.7}},
        {"PWRS(x,1.5)", {X(), N(1.5), Op(kOpPwrs)}, {-1.7, 0.6, 2}},
        {"PWRS(x,x)", {X(), X(), Op(kOpPwrs)}, {-1.5, 0.7}},
        // exponentials and logarithms
        {"EXP(2*x)", Call(kOpExp, {N(2), X(), Op(kOpMul)}), {-1, 0.5}},
        {"LN(x)", Call(kOpLn, {X()}), {0.3, 2}},
        {"LOG(x*x)", Call(kOpLog, {X(), X(), Op(kOpMul)}), {-2, 0.5}},
        {"SQRT(x)", Call(kOpSqrt, {X()}), {0.2, 3}},
        {"EXPL(x,1)", {X(), N(1), Op(kOpExpl)}, {0.5, 2}},
        {"EXPLP(x,1)", {X(), N(1), Op(kOpExplp)}, {0.5, 2}},
        {"EXPL(2*x,x+1)", {N(2), X(), Op(kOpMul), X(), N(1), Op(kOpAdd), Op(kOpExpl)}, {0.3, 3}},
        {"EXPLP(2*x,x+1)", {N(2), X(), Op(kOpMul), X(), N(1), Op(kOpAdd), Op(kOpExplp)}, {0.3, 3}},
        // trigonometric
        {"SIN(x)", Call(kOpSin, {X()}), {0.3, 2}},
        {"COS(x)", Call(kOpCos, {X()}), {0.3, 2}},
        {"TAN(x)", Call(kOpTan, {X()}), {-1, 0.3}},
        {"COT(x)", Call(kOpCot, {X()}), {0.5, 2}},
        {"SEC(x)", Call(kOpSec, {X()}), {0.3, 2}},
        {"CSC(x)", Call(kOpCsc, {X()}), {0.5, 2}},
        {"ASIN(x)", Call(kOpAsin, {X()}), {-0.5, 0.3}},
        {"ACOS(x)", Call(kOpAcos, {X()}), {-0.5, 0.3}},
        {"ATN(x)", Call(kOpAtn, {X()}), {-2, 0.5}},
        {"ACOT(x)", Call(kOpAcot, {X()}), {-2, 0.5}},
        {"ASEC(x)", Call(kOpAsec, {X()}), {-3, -1.5, 1.5, 3}},
        {"ACSC(x)", Call(kOpAcsc, {X()}), {-3, -1.5, 1.5, 3}},
        // trigonometric in degrees
        {"SIN(x) in degrees", Call(kOpSin, {X()}), {30, 100}, true},
        {"SEC(x) in degrees", Call(kOpSec, {X()}), {-50, 20}, true},
        {"ASIN(x) in degrees", Call(kOpAsin, {X()}), {-0.5, 0.3}, true},
        {"ACSC(x) in degrees", Call(kOpAcsc, {X()}), {-2, 3}, true},
        // hyperbolic and inverse hyperbolic
        {"SINH(x)", Call(kOpSinh, {X()}), {-1, 0.5}},
        {"COSH(x)", Call(kOpCosh, {X()}), {-1, 0.5}},
        {"TANH(x)", Call(kOpTanh, {X()}), {-1, 0.5}},
        {"COTH(x)", Call(kOpCoth, {X()}), {-1, 0.5}},
        {"SECH(x)", Call(kOpSech, {X()}), {-1, 0.5}},
        {"CSCH(x)", Call(kOpCsch, {X()}), {-1, 0.5}},
        {"ASINH(x)", Call(kOpAsinh, {X()}), {-2, 0.5}},
        {"ACOSH(x)", Call(kOpAcosh, {X()}), {1.5, 3}},
        {"ATANH(x)", Call(kOpAtanh, {X()}), {-0.5, 0.3}},
        {"ACOTH(x)", Call(kOpAcoth, {X()}), {-3, 1.5}},
        {"ASECH(x)", Call(kOpAsech, {X()}), {0.3, 0.8}},
        {"ACSCH(x)", Call(kOpAcsch, {X()}), {-2, -0.5, 0.5, 2}},
        // magnitudes, parts, decibels, ramps
        {"ABS(x^3-x)", Call(kOpAbs, cubicMinusX), {-2, -0.5, 0.5, 2}},
        {"MAG(x^3-x)", Call(kOpMag, cubicMinusX), {-2, -0.5, 0.5, 2}},
        {"RE(x*x)", Call(kOpRe, {X(), X(), Op(kOpMul)}), {-1, 2}},
        {"IM(x*x)+x", {X(), X(), Op(kOpMul), Op(kOpIm), X(), Op(kOpAdd)}, {1}},
        {"DB(x*x-1)", Call(kOpDb, squareMinusOne), {-2, 0.5, 3}},
        {"URAMP(x-1)", Call(kOpURamp, {X(), N(1), Op(kOpSub)}), {0.5, 2}},
        // piecewise constant factors, comparisons and logic
        {"x*SGN(x)", {X(), X(), Op(kOpSgn), Op(kOpMul)}, {-2, 1.5}},
        {"x*INT(x)", {X(), X(), Op(kOpInt), Op(kOpMul)}, {2.5}},
        {"x*NINT(x)", {X(), X(), Op(kOpNint), Op(kOpMul)}, {2.2}},
        {"x*U(x)", {X(), X(), Op(kOpU), Op(kOpMul)}, {-1, 1}},
        {"x*(x>1)", {X(), X(), N(1), Op(kOpGreater), Op(kOpMul)}, {0.5, 2}},
        {"x*(x AND 1)", {X(), X(), N(1), Op(kOpAnd), Op(kOpMul)}, {2}},
        {"x*(x DIV 2)", {X(), X(), N(2), Op(kOpDiv), Op(kOpMul)}, {2.5}},
        {"MOD(3*x,2)", {N(3), X(), Op(kOpMul), N(2), Op(kOpMod)}, {0.5, 1.2}},
        {"MOD(x*x,x+1)", {X(), X(), Op(kOpMul), X(), N(1), Op(kOpAdd), Op(kOpMod)}, {2.3}},
        {"MIN(x*x,2-x)", {X(), X(), Op(kOpMul), N(2), X(), Op(kOpSub), Op(kOpMin)}, {-3, 0.5}},
        {"MAX(x*x,2-x)", {X(), X(), Op(kOpMul), N(2), X(), Op(kOpSub), Op(kOpMax)}, {-3, 0.5}},
        // the three-argument forms
        {"IF(x-1,x*x,3*x)", {X(), N(1), Op(kOpSub), X(), X(), Op(kOpMul), N(3), X(), Op(kOpMul), Op(kOpIf)}, {0.5, 2}},
        {"LIMIT(x*x,1,4)", {X(), X(), Op(kOpMul), N(1), N(4), Op(kOpLimit)}, {0.5, 1.5, 3}},
        {"LIMIT(x,2,-1)", {X(), N(2), N(-1), Op(kOpLimit)}, {-2, 0.5, 3}},
        {"LIMIT(2,x,x*x)", {N(2), X(), X(), X(), Op(kOpMul), Op(kOpLimit)}, {0.5, 1.2, 1.6}},
    };
    for (const DifferenceCase& c : cases) {
        Rebuild(c.f, c.degrees);
        ASSERT_EQ(SetupDerivative(source, target, DerivVariable::Address(&x)), kStatusOk) << c.name;
        EXPECT_EQ(target.degrees, source.degrees) << c.name;
        for (double at : c.points) {
            const double h = 1e-5 * std::max(1.0, std::fabs(at));
            const double difference = (ValueAt(source, at + h) - ValueAt(source, at - h)) / (2 * h);
            const double derivative = ValueAt(target, at);
            EXPECT_NEAR(derivative, difference, 1e-6 * std::max(std::fabs(difference), 1e-3))
                << c.name << " at x = " << at;
        }
    }
}

// The inverse secant, cosecant and hyperbolic cosecant fall on both sides of 0 the same way as on
// the positive side: their derivatives need |u|, not u.
TEST_F(Derivative, InverseSecantCosecantAndHyperbolicCosecantUseTheMagnitudeOfTheirArgument)
{
    struct Case {
        int opcode;
        double at;
        double expected;
    };
    const double sqrt3 = std::sqrt(3.0);
    const double sqrt5 = std::sqrt(5.0);
    const std::vector<Case> cases = {
        {kOpAsec, -2, 1 / (2 * sqrt3)},  {kOpAsec, 2, 1 / (2 * sqrt3)},
        {kOpAcsc, -2, -1 / (2 * sqrt3)}, {kOpAcsc, 2, -1 / (2 * sqrt3)},
        {kOpAcsch, -2, -1 / (2 * sqrt5)}, {kOpAcsch, 2, -1 / (2 * sqrt5)},
    };
    for (const Case& c : cases) {
        Rebuild(Call(c.opcode, {X()}));
        ASSERT_EQ(SetupDerivative(source, target, DerivVariable::Address(&x)), kStatusOk);
        EXPECT_NEAR(ValueAt(target, c.at), c.expected, 1e-14) << GetExprOpcodeName(c.opcode) << " at " << c.at;
    }
}

struct PrintCase {
    const char* text;
    std::vector<Term> code;
    const char* expected;
    int32_t dialect = kDialectAmbiguous;
};

// The printed derivative with respect to the free name x: simplification while building, operator
// precedence and parentheses, and the cases named for this routine.
TEST_F(Derivative, PrintsSimplifiedDerivatives)
{
    const Term fx = Name("x");  // the free name x
    run.logicThreshold = 0.5;
    const std::vector<PrintCase> cases = {
        {"x*x", {fx, fx, Op(kOpMul)}, "x+x"},
        {"x/x", {fx, fx, Op(kOpDivide)}, "0"},
        {"SIN(2*x)", {N(2), fx, Op(kOpMul), Op(kOpSin)}, "COS(2*x)*2"},
        {"IF(x,x,1)", {fx, fx, N(1), Op(kOpIf)}, "x!=0"},
        {"IF(x,x,1) in SPICE3", {fx, fx, N(1), Op(kOpIf)}, "x>0.5", kDialectSpice3},
        {"x*1", {fx, N(1), Op(kOpMul)}, "1"},
        {"0+x", {N(0), fx, Op(kOpAdd)}, "1"},
        {"5-x", {N(5), fx, Op(kOpSub)}, "-1"},
        {"-x", {fx, Op(kOpNeg)}, "-1"},
        {"x*3", {fx, N(3), Op(kOpMul)}, "3"},
        {"x^3", {fx, N(3), Op(kOpPow, "^")}, "3*x^2"},
        {"POW(x,3)", {fx, N(3), Op(kOpPow, "POW")}, "3*POW(x,2)"},
        {"x^x", {fx, fx, Op(kOpPow, "^")}, "x*x^(x-1)+x^x*LN(x)"},
        {"x*x*x", {fx, fx, Op(kOpMul), fx, Op(kOpMul)}, "(x+x)*x+x*x"},
        {"LN(x*x)", {fx, fx, Op(kOpMul), Op(kOpLn)}, "(x+x)/(x*x)"},
        {"x/2", {fx, N(2), Op(kOpDivide)}, "1/2"},
        {"2/x", {N(2), fx, Op(kOpDivide)}, "-(2/x^2)"},
        {"x-(x-x*x)", {fx, fx, fx, fx, Op(kOpMul), Op(kOpSub), Op(kOpSub)}, "1-(1-(x+x))"},
        {"ABS(x)", {fx, Op(kOpAbs)}, "(x>=0)-(x<0)"},
        {"ASEC(x)", {fx, Op(kOpAsec)}, "1/(ABS(x)*(x^2-1)^0.5)"},
        {"MAX(x,1)", {fx, N(1), Op(kOpMax)}, "x>1"},
        {"LIMIT(x,0,1)", {fx, N(0), N(1), Op(kOpLimit)}, "x>=0 AND (x<=1)"},
    };
    for (const PrintCase& c : cases) {
        const std::vector<KnownText> known = {{"EXPRESSION", c.code}};
        std::string name = "x";
        std::string out;
        EXPECT_EQ(Differentiate(known, "EXPRESSION", name, out, 500, c.dialect), kStatusOk) << c.text;
        EXPECT_EQ(out, c.expected) << c.text;
    }
}

TEST_F(Derivative, EmittedCodeIsNamedFoldedAndMarkedComplexWherePowersOccur)
{
    // d/dx x^2 = 2*x^1: the power keeps its source spelling, constants their "%.16G" text.
    Rebuild({X(), N(2), Op(kOpPow, "^")});
    ASSERT_EQ(SetupDerivative(source, target, DerivVariable::Address(&x)), kStatusOk);
    EXPECT_EQ(Opcodes(target), (std::vector<int>{kOpConst, kOpVarRef, kOpConst, kOpPow, kOpMul}));
    EXPECT_EQ(Texts(target), (std::vector<std::string>{"2", "x", "1", "^", "*"}));
    EXPECT_EQ(target.complexMode, 1);
    EXPECT_EQ(target.run, &run);
    EXPECT_NEAR(ValueAt(target, 3), 6, 1e-15);

    // d/dx x*(2+3) = 2+3, folded into one constant; no power, no complex mode.
    Rebuild({X(), N(2), N(3), Op(kOpAdd), Op(kOpMul)});
    ASSERT_EQ(SetupDerivative(source, target, DerivVariable::Address(&x)), kStatusOk);
    EXPECT_EQ(Opcodes(target), (std::vector<int>{kOpConst}));
    EXPECT_EQ(target.code.head->operand.value, 5);
    EXPECT_EQ(target.complexMode, 0);

    // d/dx 0.1*x: the constant keeps sixteen digits in its text.
    Rebuild({N(0.1), X(), Op(kOpMul)});
    ASSERT_EQ(SetupDerivative(source, target, DerivVariable::Address(&x)), kStatusOk);
    EXPECT_EQ(Texts(target), (std::vector<std::string>{"0.1"}));

    // A derivative that does not depend on the variable is the constant 0.
    double other = 0;
    Rebuild({X(), X(), Op(kOpMul)});
    ASSERT_EQ(SetupDerivative(source, target, DerivVariable::Address(&other)), kStatusOk);
    EXPECT_EQ(Opcodes(target), (std::vector<int>{kOpConst}));
    EXPECT_EQ(target.code.head->operand.value, 0);
}

TEST_F(Derivative, VariablesAreTheValuesTheyReadWhateverTheReferenceKind)
{
    double solution[5] = {0, 0, 0, 2.5, 0};
    double states[3] = {0, 4, 0};
    run.realSolution = solution;
    run.solutionCount = 5;
    run.operatingPointFlag = 1;
    run.stateVector = states;
    run.stateCount = 3;

    // V(3) * (the double at the address of node 3's entry) * Q(1): the first two are one variable.
    CodeBuilder code(source);
    code.Index(kOpVNode, 3, "V(3)").Address(kOpVarRef, &solution[3], "S3").Op(kOpMul, "*");
    code.Index(kOpQState, 1, "Q1").Op(kOpMul, "*");
    struct Case {
        DerivVariable variable;
        double expected;
    };
    const std::vector<Case> cases = {
        {DerivVariable::SolutionEntry(3), 2 * 2.5 * 4},
        {DerivVariable::Address(&solution[3]), 2 * 2.5 * 4},
        {DerivVariable::StateEntry(1), 2.5 * 2.5},
        {DerivVariable::Address(&states[1]), 2.5 * 2.5},
        {DerivVariable::SolutionEntry(1), 0},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(SetupDerivative(source, target, c.variable), kStatusOk);
        EXPECT_NEAR(ValueAt(target, 0), c.expected, 1e-12);
    }
}

TEST_F(Derivative, SubExpressionsAndSharedResultsAreDifferentiatedInPlace)
{
    // DER(x*x, x) * x: the compiled DER reads its nested header, which holds x+x already.
    Rebuild({});
    auto nested = std::make_unique<CRPNHeader>();
    nested->run = &run;
    BuildTerms(*nested, {X(), X(), Op(kOpAdd)}, &x);
    source.nested.push_back(std::move(nested));
    CodeBuilder(source)
        .Index(kOpLabelRef, 0, "DER(x*x,x)")
        .Op(kOpDer, "DER")
        .Address(kOpVarRef, &x, "x")
        .Op(kOpMul, "*");
    ASSERT_EQ(SetupDerivative(source, target, DerivVariable::Address(&x)), kStatusOk);
    EXPECT_NEAR(ValueAt(target, 3), 12, 1e-12);  // d/dx 2x^2

    // A shared subexpression x*x computed in a prelude and read twice: x*x + x*x.
    Rebuild({});
    CRPNHeader* prelude = source.AddPreludeHeader(10);
    ASSERT_NE(prelude, nullptr);
    BuildTerms(*prelude, {X(), X(), Op(kOpMul)}, &x);
    CodeBuilder(source)
        .Address(kOpCVarRef, prelude->preludeResult, "OptPtr")
        .Address(kOpCVarRef, prelude->preludeResult, "OptPtr")
        .Op(kOpAdd, "+");
    ASSERT_EQ(SetupDerivative(source, target, DerivVariable::Address(&x)), kStatusOk);
    EXPECT_NEAR(ValueAt(source, 3), 18, 1e-12);
    EXPECT_NEAR(ValueAt(target, 3), 12, 1e-12);  // d/dx 2x^2
}

TEST_F(Derivative, OperationsWithoutARuleStopWith870AndLeaveTheTargetEmpty)
{
    struct Case {
        const char* name;
        std::vector<Term> f;
    };
    const std::vector<Case> cases = {
        // refused before anything is built
        {"TABLE", {X(), N(1), N(10), N(2), N(20), N(4), Op(kOpTable)}},
        {"J0", Call(kOpJ0, {X()})},
        {"W", Call(kOpLambertW, {X()})},
        {"PROD", {X(), N(1), N(2), N(0), Op(kOpProd)}},
        {"RISE_TIME", {X(), N(1), Op(kOpPerfFirst)}},
        {"DELAY (a history)", {X(), N(1), Op(kOpDelay)}},
        {"an array element", {X(), Op(kOpArrayElem)}},
        // no rule where the walk meets them
        {"ATAN2", {X(), N(1), Op(kOpAtan2)}},
        {"CEIL", Call(kOpCeil, {X()})},
        {"FS with three arguments", {X(), N(1), N(2), Op(kOpFs)}},
        // malformed code: an operation without its operands
        {"a lone +", {X(), Op(kOpAdd)}},
    };
    for (const Case& c : cases) {
        Rebuild(c.f);
        CodeBuilder(target).Const(1);  // a stale code that must go
        EXPECT_EQ(SetupDerivative(source, target, DerivVariable::Address(&x)), kStatusNoDerivativeRule) << c.name;
        EXPECT_EQ(target.code.count, 0) << c.name;
    }

    // An operation without a rule on an operand that does not depend on the variable has the
    // derivative 0; SUM stands for its first argument.
    Rebuild({X(), N(2), Op(kOpCeil), Op(kOpMul)});
    ASSERT_EQ(SetupDerivative(source, target, DerivVariable::Address(&x)), kStatusOk);
    EXPECT_NEAR(ValueAt(target, 7), 2, 1e-15);
    Rebuild({X(), X(), Op(kOpMul), N(1), N(2), Op(kOpSum)});
    ASSERT_EQ(SetupDerivative(source, target, DerivVariable::Address(&x)), kStatusOk);
    EXPECT_NEAR(ValueAt(target, 3), 6, 1e-15);
}

TEST_F(Derivative, ReachingTheSizeLimitOrRunningOutOfMemoryStopsTheDifferentiation)
{
    // SIN(SIN(SIN(SIN(x)))): each level copies its argument again.
    std::vector<Term> nestedSines = {X()};
    for (int i = 0; i < 4; ++i)
        nestedSines.push_back(Op(kOpSin));
    Rebuild(nestedSines);
    DerivativeSizeLimit = 12;
    CodeBuilder(target).Const(1);
    EXPECT_EQ(SetupDerivative(source, target, DerivVariable::Address(&x)), kStatusDerivativeTooLarge);
    EXPECT_EQ(target.code.count, 0);

    DerivativeSizeLimit = kDefaultDerivativeSizeLimit;
    ASSERT_EQ(SetupDerivative(source, target, DerivVariable::Address(&x)), kStatusOk);
    EXPECT_NEAR(ValueAt(target, 0.4), std::cos(0.4) * std::cos(std::sin(0.4)) * std::cos(std::sin(std::sin(0.4))) *
                                          std::cos(std::sin(std::sin(std::sin(0.4)))),
                1e-14);

    // The text path: the same status, with an empty output; an output too small for the whole
    // derivative is the same failure, never a cut formula.
    const Term n = Name("x");
    const std::vector<KnownText> known = {
        {"SIN(SIN(SIN(SIN(x))))", {n, Op(kOpSin), Op(kOpSin), Op(kOpSin), Op(kOpSin)}}};
    std::string name = "x";
    std::string out;
    DerivativeSizeLimit = 12;
    EXPECT_EQ(Differentiate(known, "SIN(SIN(SIN(SIN(x))))", name, out), kStatusDerivativeTooLarge);
    EXPECT_EQ(out, "");
    DerivativeSizeLimit = kDefaultDerivativeSizeLimit;
    EXPECT_EQ(Differentiate(known, "SIN(SIN(SIN(SIN(x))))", name, out, 20), kStatusDerivativeTooLarge);
    EXPECT_EQ(out, "");
    EXPECT_EQ(Differentiate(known, "SIN(SIN(SIN(SIN(x))))", name, out), kStatusOk);
    EXPECT_EQ(out, "COS(SIN(SIN(SIN(x))))*(COS(SIN(SIN(x)))*(COS(SIN(x))*COS(x)))");

    // A block of tree nodes that cannot be had stops both with 15002.
    AllocationFailureInjector = [](size_t n) { return n == sizeof(DerivNode) * CDerivative::kBlockNodes; };
    EXPECT_EQ(SetupDerivative(source, target, DerivVariable::Address(&x)), kStatusOutOfMemory);
    EXPECT_EQ(target.code.count, 0);
    EXPECT_EQ(Differentiate(known, "SIN(SIN(SIN(SIN(x))))", name, out), kStatusOutOfMemory);
    EXPECT_EQ(out, "");
    AllocationFailureInjector = nullptr;
}

TEST_F(Derivative, TheTextPathChoosesAndChecksItsVariable)
{
    const std::vector<KnownText> known = {
        {"y*y", {Name("y"), Name("y"), Op(kOpMul)}},
        {"a*b", {Name("a"), Name("b"), Op(kOpMul)}},
        {"TIME*TIME", {Ref(&run.time, "TIME"), Ref(&run.time, "TIME"), Op(kOpMul)}},
        {"T*T", {Ref(&run.time, ""), Ref(&run.time, ""), Op(kOpMul)}},
        {"TIME", {Ref(&run.time, "TIME")}},
        {"T", {Ref(&run.time, "T")}},
        {"X+1", {Name("X"), N(1), Op(kOpAdd)}},
        {"Z", {Name("Z")}},
        {"2*3", {N(2), N(3), Op(kOpMul)}},
        {"TABLE(y,1,10,2,20)", {Name("y"), N(1), N(10), N(2), N(20), N(4), Op(kOpTable, "TABLE")}},
        {"CEIL(y)", {Name("y"), Op(kOpCeil, "CEIL")}},
    };
    struct Case {
        const char* text;
        const char* nameIn;
        int status;
        const char* nameOut;
        const char* output;
    };
    const std::vector<Case> cases = {
        // no name given: the first free name, else the first reference (its text, or the name of
        // the memory variable at its address)
        {"y*y", "", kStatusOk, "y", "y+y"},
        {"a*b", "", kStatusOk, "a", "b"},
        {"TIME*TIME", "", kStatusOk, "TIME", "TIME+TIME"},
        {"T*T", "", kStatusOk, "T", "T+T"},
        {"2*3", "", kStatusNoDerivativeRule, "", "Can't find a valid differentiation variable."},
        // a name given: a free name without regard to case, else the name compiled on its own
        {"a*b", "B", kStatusOk, "B", "a"},
        {"y*y", "TIME", kStatusOk, "TIME", "0"},
        {"2*3", "z", kStatusOk, "z", "0"},
        {"y*y", "x+1", kStatusNoDerivativeRule, "x+1", "'x+1' is not a valid differentiation variable."},
        {"y*y", "q", kStatusNoDerivativeRule, "q", "'q' is not a valid differentiation variable."},
        // operations without a rule: refused at once, or met by the walk
        {"TABLE(y,1,10,2,20)", "y", kStatusNoDerivativeRule, "y", "Unable to calculate the derivative of TABLE."},
        {"CEIL(y)", "y", kStatusNoDerivativeRule, "y", "Unable to calculate the derivative of CEIL."},
        // a failed compile leaves no text and passes its status on
        {"not known", "y", kStatusAlreadyReported, "y", ""},
    };
    for (const Case& c : cases) {
        std::string name = c.nameIn;
        std::string out;
        EXPECT_EQ(Differentiate(known, c.text, name, out), c.status) << c.text << " by " << c.nameIn;
        EXPECT_EQ(name, c.nameOut) << c.text << " by " << c.nameIn;
        EXPECT_EQ(out, c.output) << c.text << " by " << c.nameIn;
    }
    // A name compiled on its own is compiled in upper case.
    std::string name = "time";
    std::string out;
    EXPECT_EQ(Differentiate(known, "TIME*TIME", name, out), kStatusOk);
    EXPECT_EQ(out, "TIME+TIME");
    EXPECT_EQ(g_compiledTexts.back(), "TIME");

    // Without a compiler nothing can be differentiated.
    g_compileForDerivative = nullptr;
    EXPECT_EQ(Differentiate(known, "y*y", name, out), kStatusNotAvailableYet);
    EXPECT_EQ(out, "");
}

} // namespace
