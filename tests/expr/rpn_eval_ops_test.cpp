// The operations of compiled code, each on a small code list, with values worked out by hand.
#include "expr/expr_symbols.h"
#include "expr/rpn_header.h"
#include "models/core_state.h"
#include "netlist/run_object.h"
#include "plots/analysis_doc.h"

#include "rpn_code_builder.h"
#include "../common/circle_constants.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

using namespace rpn_test;

namespace {

constexpr double kE = std::numbers::e;

// The left side is taken by value, so a chain such as Cx(1, 2) + Cx(3, 4) + {op} grows one
// temporary instead of changing a caller's list. The copy also keeps a + a valid, since inserting
// a vector's own range into itself is undefined.
std::vector<Step> operator+(std::vector<Step> a, const std::vector<Step>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// re + im i built from real constants (needs the header's complex mode).
std::vector<Step> Cx(double re, double im)
{
    // Postfix order: Cx(3, 4) pushes 3, 4 and i, multiplies to 3 and 4i, then adds to 3+4i. In
    // real mode the multiplication uses only the real part of i, which is 0, so the same steps
    // would leave just 3.
    return {C(re), C(im), O(kOpJ), O(kOpMul), O(kOpAdd)};
}

// The fields are filled by position. A case with four values runs in real mode and radians, a
// fifth value true turns on complex mode, and degrees need both flags written out, as in false,
// true.
struct OpValueCase {
    const char* name;
    std::vector<Step> code;
    double re;
    double im;
    bool complexMode = false;
    bool degrees = false;
};

// Googletest makes a new fixture object for each test, so values stored in run or header do not
// carry over to the next test. A test fills run with its circuit data, puts code into header and
// calls Evaluate, which reads both.
class EvalOps : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Kind -1 means no analysis is running. Tests that depend on the kind set it themselves: 0
        // for transient, 1 for AC.
        run.Context().SetAnalysisKind(-1);
        header.run = &run;
    }
    // Googletest calls this even when an ASSERT has ended the test body early, so a kind set in
    // the body is put back in that case too.
    void TearDown() override { run.Context().SetAnalysisKind(-1); }

    // Evaluates; the value stays at the sentinel unless the evaluation succeeds.
    CComplex Evaluate(int expectedStatus = kStatusOk)
    {
        // A value of -99 in both parts differs from the expected results in this file, so a failed
        // evaluation shows up twice: once as a wrong status with the error text, and once as a
        // wrong value in the caller's check.
        CComplex value{-99.0, -99.0};
        EXPECT_EQ(header.gettotal(nullptr, &value, nullptr), expectedStatus)
            << (header.errorText ? header.errorText : "");
        return value;
    }

    // Runs each case on the one header. The imaginary part is checked as well, so a case listed
    // with im 0 also proves that no imaginary part was left over.
    void ExpectCases(const std::vector<OpValueCase>& cases, double tolerance = 1e-12)
    {
        for (const OpValueCase& c : cases) {
            header.Clear();
            // The flags are set after Clear, so each case runs with its own modes whatever Clear
            // does to them and whatever the case before it used.
            header.complexMode = c.complexMode;
            header.degrees = c.degrees;
            Build(header, c.code);
            const CComplex value = Evaluate();
            // The tolerance is absolute for expected values up to 1 and relative above that. For
            // FACT(200), about 7.26e306, an allowance of 1e-12 becomes about 7.26e294, while for
            // an expected 0 it stays 1e-12.
            const double scale = std::max(1.0, std::fabs(c.re));
            EXPECT_NEAR(value.re, c.re, tolerance * scale) << c.name;
            EXPECT_NEAR(value.im, c.im, tolerance * std::max(1.0, std::fabs(c.im))) << c.name;
        }
    }

    // Declared before header because header holds a pointer to it: members are destroyed in
    // reverse order, so header goes first and run outlives it.
    CThread run;
    CRPNHeader header;
};

// DIV cuts toward zero, so -3.5 gives -3, and MOD takes the sign of the dividend: -7 - 3 * (-2) =
// -1. PWR raises the magnitude, so PWR(-8,1/3) is the real 2, while PWRS puts the sign of the base
// back: PWRS(-4,0.5) = -(4^0.5) = -2. DIVZ gives 0 for a zero divisor rather than an infinity.
TEST_F(EvalOps, ArithmeticOperators)
{
    ExpectCases({
        {"7+2", {C(7), C(2), O(kOpAdd)}, 9, 0},
        {"7-2", {C(7), C(2), O(kOpSub)}, 5, 0},
        {"7*2", {C(7), C(2), O(kOpMul)}, 14, 0},
        {"7/2", {C(7), C(2), O(kOpDivide)}, 3.5, 0},
        {"-7 DIV 2", {C(-7), C(2), O(kOpDiv)}, -3, 0},
        {"7 DIV 2", {C(7), C(2), O(kOpDiv)}, 3, 0},
        {"7 MOD 3", {C(7), C(3), O(kOpMod)}, 1, 0},
        {"-7 MOD 3", {C(-7), C(3), O(kOpMod)}, -1, 0},
        {"-(4)", {C(4), O(kOpNeg)}, -4, 0},
        {"2**10", {C(2), C(10), O(kOpPow)}, 1024, 0},
        {"(-2)**3", {C(-2), C(3), O(kOpPow)}, -8, 0},
        {"(-8)^2 stays real", {C(-8), C(2), O(kOpPow)}, 64, 0},
        {"2^3 (caret on numbers)", {C(2), C(3), O(kOpCaret)}, 8, 0},
        {"PWR(-2,2)", {C(-2), C(2), O(kOpPwr)}, 4, 0},
        {"PWR(-8,1/3)", {C(-8), C(1.0 / 3.0), O(kOpPwr)}, 2, 0},
        {"PWRS(2,3)", {C(2), C(3), O(kOpPwrs)}, 8, 0},
        {"PWRS(-2,3)", {C(-2), C(3), O(kOpPwrs)}, -8, 0},
        {"PWRS(-4,0.5)", {C(-4), C(0.5), O(kOpPwrs)}, -2, 0},
        {"HYPOT(3,4)", {C(3), C(4), O(kOpHypot)}, 5, 0},
        {"MIN(3,5)", {C(3), C(5), O(kOpMin)}, 3, 0},
        {"MAX(3,5)", {C(3), C(5), O(kOpMax)}, 5, 0},
        {"ATAN2(1,1)", {C(1), C(1), O(kOpAtan2)}, kPi / 4, 0},
        {"DIVZ(6,3)", {C(6), C(3), O(kOpDivZ)}, 2, 0},
        {"DIVZ(6,0)", {C(6), C(0), O(kOpDivZ)}, 0, 0},
    });
}

// The quotient worked out: (1+2i)(3-4i) / 25 = (11+2i) / 25 = 0.44 + 0.08i. MIN and MAX treat the
// two parts separately, so MIN(1+2i, 3+0.5i) takes 1 from the first operand and 0.5 from the
// second, a value equal to neither. In the last two cases i enters with its real part 0, which
// gives 2*0 = 0 and 1+0 = 1.
TEST_F(EvalOps, ComplexArithmeticNeedsComplexMode)
{
    ExpectCases({
        {"(1+2i)+(3+4i)", Cx(1, 2) + Cx(3, 4) + std::vector<Step>{O(kOpAdd)}, 4, 6, true},
        {"(1+2i)-(3+4i)", Cx(1, 2) + Cx(3, 4) + std::vector<Step>{O(kOpSub)}, -2, -2, true},
        {"(1+2i)*(3+4i)", Cx(1, 2) + Cx(3, 4) + std::vector<Step>{O(kOpMul)}, -5, 10, true},
        {"(1+2i)/(3+4i)", Cx(1, 2) + Cx(3, 4) + std::vector<Step>{O(kOpDivide)}, 0.44, 0.08, true},
        {"DIVZ(2i, i)", Cx(0, 2) + Cx(0, 1) + std::vector<Step>{O(kOpDivZ)}, 2, 0, true},
        {"MIN(1+2i, 3+0.5i)", Cx(1, 2) + Cx(3, 0.5) + std::vector<Step>{O(kOpMin)}, 1, 0.5, true},
        {"MAX(1+2i, 3+0.5i)", Cx(1, 2) + Cx(3, 0.5) + std::vector<Step>{O(kOpMax)}, 3, 2, true},
        {"-(3+4i)", Cx(3, 4) + std::vector<Step>{O(kOpNeg)}, -3, -4, true},
        // Without complex mode the operators take the real parts only.
        {"2*i real path", {C(2), O(kOpJ), O(kOpMul)}, 0, 0, false},
        {"1+i real path", {C(1), O(kOpJ), O(kOpAdd)}, 1, 0, false},
    });
}

// Logarithms of negative numbers take the principal angle pi: LOG(-100) is (ln 100 + i pi) / ln
// 10, hence 2 and pi / ln 10. SQRT of a negative number gives an imaginary result in both modes,
// unlike the two-operand operators. J0(i) equals the modified function I0(1), which is why its
// value lies above 1.
TEST_F(EvalOps, ComplexPartsAndFunctions)
{
    ExpectCases({
        {"RE(3+4i)", Cx(3, 4) + std::vector<Step>{O(kOpRe)}, 3, 0, true},
        {"IM(3+4i)", Cx(3, 4) + std::vector<Step>{O(kOpIm)}, 4, 0, true},
        {"MAG(3+4i)", Cx(3, 4) + std::vector<Step>{O(kOpMag)}, 5, 0, true},
        {"ABS(3+4i)", Cx(3, 4) + std::vector<Step>{O(kOpAbs)}, 5, 0, true},
        {"DB(3+4i)", Cx(3, 4) + std::vector<Step>{O(kOpDb)}, 20 * std::log10(5.0), 0, true},
        {"SQRT(-4) complex mode", {C(-4), O(kOpSqrt)}, 0, 2, true},
        {"SQRT(-4) real mode", {C(-4), O(kOpSqrt)}, 0, 2, false},
        {"SQRT(2i)", Cx(0, 2) + std::vector<Step>{O(kOpSqrt)}, 1, 1, true},
        {"LN(-1)", {C(-1), O(kOpLn)}, 0, kPi, true},
        {"LOG(-100)", {C(-100), O(kOpLog)}, 2, kPi / std::log(10.0), true},
        {"EXP(i pi)", Cx(0, kPi) + std::vector<Step>{O(kOpExp)}, -1, 0, true},
        {"J", {O(kOpJ)}, 0, 1},
        {"J0(i) series", {O(kOpJ), O(kOpJ0)}, 1.2660658777520082, 0, true},
    }, 1e-9);
}

// Several functions are bounded where the plain formula would fail or overflow. DB(0) gives -1000,
// and FACT gives 1 for a negative argument and stops at 170!, the largest factorial a double can
// hold. Past its limit EXPL goes on as a straight line, e^2 * (1 + (3 - 2)) = 2 e^2, while EXPLP
// stays at e^2. NINT rounds halves away from zero, and U is still 0 at 0. PN is the Legendre
// polynomial: PN(2,0.5) = (3 * 0.25 - 1) / 2 = -0.125.
TEST_F(EvalOps, RealFunctions)
{
    ExpectCases({
        {"LN(e)", {C(kE), O(kOpLn)}, 1, 0},
        {"EXP(1)", {C(1), O(kOpExp)}, kE, 0},
        {"ABS(-3)", {C(-3), O(kOpAbs)}, 3, 0},
        {"LOG(100)", {C(100), O(kOpLog)}, 2, 0},
        {"DB(10)", {C(10), O(kOpDb)}, 20, 0},
        {"DB(0)", {C(0), O(kOpDb)}, -1000, 0},
        {"DBM(1)", {C(1), O(kOpDbm)}, 30, 0},
        {"SQRT(4)", {C(4), O(kOpSqrt)}, 2, 0},
        {"SGN(-5)", {C(-5), O(kOpSgn)}, -1, 0},
        {"SGN(0)", {C(0), O(kOpSgn)}, 0, 0},
        {"SGN(2)", {C(2), O(kOpSgn)}, 1, 0},
        {"NOT 0", {C(0), O(kOpNot)}, 1, 0},
        {"NOT 3", {C(3), O(kOpNot)}, 0, 0},
        {"INT(-2.7)", {C(-2.7), O(kOpInt)}, -2, 0},
        {"NINT(2.5)", {C(2.5), O(kOpNint)}, 3, 0},
        {"NINT(-2.5)", {C(-2.5), O(kOpNint)}, -3, 0},
        {"CEIL(1.2)", {C(1.2), O(kOpCeil)}, 2, 0},
        {"FLOOR(-1.2)", {C(-1.2), O(kOpFloor)}, -2, 0},
        {"U(0)", {C(0), O(kOpU)}, 0, 0},
        {"U(0.1)", {C(0.1), O(kOpU)}, 1, 0},
        {"URAMP(0)", {C(0), O(kOpURamp)}, 0, 0},
        {"URAMP(-1)", {C(-1), O(kOpURamp)}, 0, 0},
        {"URAMP(2)", {C(2), O(kOpURamp)}, 2, 0},
        {"FACT(5)", {C(5), O(kOpFact)}, 120, 0},
        {"FACT(-3)", {C(-3), O(kOpFact)}, 1, 0},
        {"FACT(200) is 170!", {C(200), O(kOpFact)}, 7.257415615307994e306, 0},
        {"EXPL(1,2)", {C(1), C(2), O(kOpExpl)}, kE, 0},
        {"EXPL(3,2)", {C(3), C(2), O(kOpExpl)}, kE * kE * 2, 0},
        {"EXPLP(1,2)", {C(1), C(2), O(kOpExplp)}, kE, 0},
        {"EXPLP(3,2)", {C(3), C(2), O(kOpExplp)}, kE * kE, 0},
        {"PN(0,7)", {C(0), C(7), O(kOpPn)}, 1, 0},
        {"PN(2,0.5)", {C(2), C(0.5), O(kOpPn)}, -0.125, 0},
        {"PN(3,0.5)", {C(3), C(0.5), O(kOpPn)}, -0.4375, 0},
        {"W(1)", {C(1), O(kOpLambertW)}, 0.5671432904097838, 0},
        {"W(e)", {C(kE), O(kOpLambertW)}, 1, 0},
    }, 1e-12);
}

// The inverse functions of reciprocals check each other: ASEC(2) is acos(1/2) = pi/3, and ACOTH(2)
// is atanh(1/2), so it shares its value with ATANH(0.5). In the same way ASECH(0.5) matches
// ACOSH(2) and ACSCH(1) matches ASINH(1). The hyperbolic functions ignore the degrees flag, as the
// last case shows.
TEST_F(EvalOps, TrigonometricAndHyperbolic)
{
    const std::vector<OpValueCase> cases = {
        {"SIN(0)", {C(0), O(kOpSin)}, 0, 0},
        {"COS(0)", {C(0), O(kOpCos)}, 1, 0},
        {"TAN(pi/4)", {C(kPi / 4), O(582)}, 1, 0},
        {"COT(pi/4)", {C(kPi / 4), O(583)}, 1, 0},
        {"SEC(0)", {C(0), O(584)}, 1, 0},
        {"CSC(pi/2)", {C(kPi / 2), O(585)}, 1, 0},
        {"ASIN(1)", {C(1), O(586)}, kPi / 2, 0},
        {"ACOS(1)", {C(1), O(587)}, 0, 0},
        {"ATN(1)", {C(1), O(588)}, kPi / 4, 0},
        {"ACOT(1)", {C(1), O(589)}, kPi / 4, 0},
        {"ASEC(2)", {C(2), O(590)}, kPi / 3, 0},
        {"ACSC(2)", {C(2), O(591)}, kPi / 6, 0},
        {"SINH(0)", {C(0), O(592)}, 0, 0},
        {"COSH(0)", {C(0), O(593)}, 1, 0},
        {"TANH(0)", {C(0), O(594)}, 0, 0},
        {"COTH(1)", {C(1), O(595)}, 1.3130352854993312, 0},
        {"SECH(0)", {C(0), O(596)}, 1, 0},
        {"CSCH(1)", {C(1), O(597)}, 0.8509181282393216, 0},
        {"ASINH(1)", {C(1), O(598)}, 0.881373587019543, 0},
        {"ACOSH(2)", {C(2), O(599)}, 1.3169578969248166, 0},
        {"ATANH(0.5)", {C(0.5), O(600)}, 0.5493061443340549, 0},
        {"ACOTH(2)", {C(2), O(601)}, 0.5493061443340549, 0},
        {"ASECH(0.5)", {C(0.5), O(602)}, 1.3169578969248166, 0},
        {"ACSCH(1)", {C(1), O(603)}, 0.881373587019543, 0},
        // In degrees: the arguments of SIN..CSC and the results of ASIN..ACSC and ATAN2.
        {"SIN(30) degrees", {C(30), O(kOpSin)}, 0.5, 0, false, true},
        {"ASIN(0.5) degrees", {C(0.5), O(kOpAsin)}, 30, 0, false, true},
        {"ATAN2(1,1) degrees", {C(1), C(1), O(kOpAtan2)}, 45, 0, false, true},
        {"SINH(1) not in degrees", {C(1), O(592)}, std::sinh(1.0), 0, false, true},
    };
    ExpectCases(cases, 1e-9);
}

TEST_F(EvalOps, BesselFunctions)
{
    ExpectCases({
        {"J0(0)", {C(0), O(kOpJ0)}, 1, 0},
        {"J0(1)", {C(1), O(kOpJ0)}, 0.7651976865579666, 0},
        {"J1(1)", {C(1), O(kOpJ1)}, 0.44005058574493355, 0},
        {"Y0(1)", {C(1), O(kOpY0)}, 0.08825696421567697, 0},
        {"Y1(1)", {C(1), O(kOpY1)}, -0.7812128213002887, 0},
        {"JN(2,1) library", {C(2), C(1), C(-10), O(kOpJn)}, 0.11490348493190048, 0},
        {"JN(0,1) library", {C(0), C(1), C(-10), O(kOpJn)}, 0.7651976865579666, 0},
        {"JN(2,1,20) series", {C(2), C(1), C(20), O(kOpJn)}, 0.11490348493190048, 0},
        {"YN(2,1) library", {C(2), C(1), C(-10), O(kOpYn)}, -1.6506826068162546, 0},
        // Extreme orders and term counts (a fuzz finding: the library took 14 s at the highest
        // order, and the lowest int was negated): J_n(1) vanishes long before the held orders, and
        // a count past the series' 80 terms gives the converged value.
        {"JN(2^31-1,1) library", {C(2147483647.0), C(1), C(-10), O(kOpJn)}, 0, 0},
        {"JN(-2^31,1,20) series", {C(-2147483648.0), C(1), C(20), O(kOpJn)}, 0, 0},
        {"JN(2,1,1e12) series", {C(2), C(1), C(1e12), O(kOpJn)}, 0.11490348493190048, 0},
        {"JN(2,1,-3e9) series", {C(2), C(1), C(-3e9), O(kOpJn)}, 0.11490348493190048, 0},
        {"JN(2,1,NaN) series", {C(2), C(1), C(std::nan("")), O(kOpJn)}, 0.125, 0},  // the first term, (1/2)^2/2!
    }, 1e-12);
    // The second kind at the highest order is past the double range (Y_n(1) ~ -(n-1)! 2^n / pi).
    header.Clear();
    Build(header, {C(2147483647.0), C(1), C(-10), O(kOpYn)});
    // A bound is used instead of a value because it accepts a large negative number as well as
    // minus infinity. The sentinel -99 does not pass it, nor does NaN, so a failed evaluation
    // cannot slip through.
    EXPECT_LT(Evaluate().re, -1e300);
    // The series of the second kind takes Euler's constant as 0.5772.
    ExpectCases({{"YN(0,1,20) series", {C(0), C(1), C(20), O(kOpYn)}, 0.08825696421567697, 0}}, 1e-4);
}

// Logic operators take a nonzero value of either sign as true, so OR(0,-1) is 1 and IF(-0.1,10,20)
// picks 10. AND(i,1) runs in real mode and still gives 1, since i counts by its magnitude 1 and
// not by its real part 0. The magnitude rule turns -6 < (3+4i) into 6 < 5, which is false. DIFA
// reports whether two values differ by more than the tolerance: 0.5 against 0.2 gives 1, 0.1 gives
// 0.
TEST_F(EvalOps, ComparisonsAndLogic)
{
    const std::vector<OpValueCase> cases = {
        {"1<2", {C(1), C(2), O(kOpLess)}, 1, 0},
        {"2<1", {C(2), C(1), O(kOpLess)}, 0, 0},
        {"2>1", {C(2), C(1), O(kOpGreater)}, 1, 0},
        {"2>=2", {C(2), C(2), O(kOpGreaterEqual)}, 1, 0},
        {"1<=0", {C(1), C(0), O(kOpLessEqual)}, 0, 0},
        {"1==1", {C(1), C(1), O(kOpEqual)}, 1, 0},
        {"1!=1", {C(1), C(1), O(kOpNotEqual)}, 0, 0},
        {"608 1<2", {C(1), C(2), O(kOpLess2)}, 1, 0},
        {"611 3<=2", {C(3), C(2), O(kOpLessEqual2)}, 0, 0},
        // A complex value compares by magnitude: |3+4i| = 5.
        {"(3+4i)>4.5", Cx(3, 4) + std::vector<Step>{C(4.5), O(kOpGreater)}, 1, 0, true},
        {"-6<(3+4i) by magnitudes", std::vector<Step>{C(-6)} + Cx(3, 4) + std::vector<Step>{O(kOpLess)}, 0, 0, true},
        {"(3+4i)==-5 by magnitudes", Cx(3, 4) + std::vector<Step>{C(-5), O(kOpEqual)}, 1, 0, true},
        {"AND(2,0)", {C(2), C(0), O(kOpAnd)}, 0, 0},
        {"AND(2,3)", {C(2), C(3), O(kOpAnd)}, 1, 0},
        {"OR(0,0)", {C(0), C(0), O(kOpOr)}, 0, 0},
        {"OR(0,-1)", {C(0), C(-1), O(kOpOr)}, 1, 0},
        {"XOR(1,1)", {C(1), C(1), O(kOpXor)}, 0, 0},
        {"XOR(1,0)", {C(1), C(0), O(kOpXor)}, 1, 0},
        {"NAND(1,1)", {C(1), C(1), O(kOpNand)}, 0, 0},
        {"NOR(0,0)", {C(0), C(0), O(kOpNor)}, 1, 0},
        {"AND(i,1) by magnitude", {O(kOpJ), C(1), O(kOpAnd)}, 1, 0},
        {"2&3 on numbers", {C(2), C(3), O(kOpAmpersand)}, 1, 0},
        {"0|0 on numbers", {C(0), C(0), O(kOpBar)}, 0, 0},
        {"~0 on numbers", {C(0), O(kOpTilde)}, 1, 0},
        {"~4 on numbers", {C(4), O(kOpTilde)}, 0, 0},
        {"IF(1,10,20)", {C(1), C(10), C(20), O(kOpIf)}, 10, 0},
        {"IF(0,10,20)", {C(0), C(10), C(20), O(kOpIf)}, 20, 0},
        {"IF(-0.1,10,20)", {C(-0.1), C(10), C(20), O(kOpIf)}, 10, 0},
        {"DIFA(1,1.5,0.2)", {C(1), C(1.5), C(0.2), O(kOpDifA)}, 1, 0},
        {"DIFA(1,1.1,0.2)", {C(1), C(1.1), C(0.2), O(kOpDifA)}, 0, 0},
    };
    ExpectCases(cases);
}

// The levels 5 and -5 differ from 1 and 0, so a result shows which pair an operator used. Here &,
// |, ~ and IF compare each operand with the threshold instead of with zero, and must be above it:
// 2 counts as false at 2.5 although it is nonzero. Equality and the operators 608 and 609 keep 1
// and 0.
TEST_F(EvalOps, Spice3DialectGivesTheRunsLogicLevels)
{
    run.logicOne = 5;
    run.logicZero = -5;
    run.logicThreshold = 2.5;
    const std::vector<OpValueCase> cases = {
        {"1<2", {C(1), C(2), O(kOpLess)}, 5, 0},
        {"2<1", {C(2), C(1), O(kOpLess)}, -5, 0},
        {"2>=2", {C(2), C(2), O(kOpGreaterEqual)}, 5, 0},
        {"608 always 1", {C(1), C(2), O(kOpLess2)}, 1, 0},
        {"609 always 0", {C(1), C(2), O(kOpGreater2)}, 0, 0},
        {"== stays 1/0", {C(1), C(1), O(kOpEqual)}, 1, 0},
        {"3&3", {C(3), C(3), O(kOpAmpersand)}, 5, 0},
        {"3&2", {C(3), C(2), O(kOpAmpersand)}, -5, 0},
        {"3|2", {C(3), C(2), O(kOpBar)}, 5, 0},
        {"1|2", {C(1), C(2), O(kOpBar)}, -5, 0},
        {"~2", {C(2), O(kOpTilde)}, 5, 0},
        {"~3", {C(3), O(kOpTilde)}, -5, 0},
        {"IF(2,10,20): 2 is not above 2.5", {C(2), C(10), C(20), O(kOpIf)}, 20, 0},
        {"IF(3,10,20)", {C(3), C(10), C(20), O(kOpIf)}, 10, 0},
    };
    for (const OpValueCase& c : cases) {
        header.Clear();
        // ExpectCases has no field for the dialect, so this test has its own loop. The dialect is
        // set after Clear and before the code is built.
        header.dialect = kDialectSpice3;
        Build(header, c.code);
        EXPECT_DOUBLE_EQ(Evaluate().re, c.re) << c.name;
    }
    // Other dialects give 1 and 0.
    header.Clear();
    // The run still holds the levels 5 and -5 here, so a result of 1 shows that the dialect, and
    // not the run's levels alone, decides what a comparison gives.
    header.dialect = kDialectHSpice;
    Build(header, {C(1), C(2), O(kOpLess)});
    EXPECT_DOUBLE_EQ(Evaluate().re, 1.0);
}

struct DigitalCase {
    const char* name;
    std::vector<int> states;  // digital state literals pushed in order
    int opcode;
    int expectedState;
};

// Operands that are digital states send &, |, ^ and ~ to state tables instead of number logic. A 0
// decides an AND and a 1 decides an OR whatever the other side is, so X&0 is 0 and X|1 is 1. Z as
// an operand acts like X: ~Z and Z&1 both give X.
TEST_F(EvalOps, DigitalStatesUseTheirTables)
{
    const std::vector<DigitalCase> cases = {
        {"~1", {kState1}, kOpTilde, kState0},
        {"~R", {kStateRise}, kOpTilde, kStateFall},
        {"~Z", {kStateZ}, kOpTilde, kStateX},
        {"1&0", {kState1, kState0}, kOpAmpersand, kState0},
        {"R&1", {kStateRise, kState1}, kOpAmpersand, kStateRise},
        {"X&0", {kStateX, kState0}, kOpAmpersand, kState0},
        {"Z&1", {kStateZ, kState1}, kOpAmpersand, kStateX},
        {"?&1", {kStateUnknown, kState1}, kOpAmpersand, kState0},
        {"0|1", {kState0, kState1}, kOpBar, kState1},
        {"X|1", {kStateX, kState1}, kOpBar, kState1},
        {"F|R", {kStateFall, kStateRise}, kOpBar, kStateFall},
        {"1^1", {kState1, kState1}, kOpCaret, kState0},
        {"R^F", {kStateRise, kStateFall}, kOpCaret, kStateRise},
        {"0^R", {kState0, kStateRise}, kOpCaret, kStateFall},
    };
    for (const DigitalCase& c : cases) {
        header.Clear();
        CodeBuilder code(header);
        for (int state : c.states)
            code.Index(kOpDState, state);
        code.Op(c.opcode);
        // The result is a state coded as a number, so the expected state goes through DigitalValue
        // before the two are compared.
        EXPECT_DOUBLE_EQ(Evaluate().re, DigitalValue(c.expectedState)) << c.name;
    }
}

TEST_F(EvalOps, DigitalOperandsAndDifferences)
{
    // A state literal and a node state: the state bits are set on the literal, the node's word is read.
    int16_t nodeState = 507;
    CodeBuilder(header).Index(kOpDState, kState1);
    EXPECT_DOUBLE_EQ(Evaluate().re, 507.0);
    header.Clear();
    // The code holds the address of nodeState and reads it during the evaluation, so the variable
    // must outlive the Evaluate call. Adding 0 leaves the value as it is and makes the code longer
    // than a lone operand.
    CodeBuilder(header).Address(kOpDNode, &nodeState).Const(0).Op(kOpAdd);
    EXPECT_DOUBLE_EQ(Evaluate().re, 507.0);

    struct DifCase {
        const char* name;
        double a;
        double b;
        double expected;
    };
    // DIFD answers with a digital state, not with 1 or 0. A plain 0 carries no strength bits and
    // is taken as Z, so it equals Z and differs from 1. BIN reads the same plain 0 as X.
    const DifCase difCases[] = {
        {"equal states", 507, 507, DigitalValue(kState0)},
        {"different states", 507, 504, DigitalValue(kState1)},
        {"no strength bits against Z", 0, DigitalValue(kStateZ), DigitalValue(kState0)},
        {"no strength bits against 1", 0, 507, DigitalValue(kState1)},
    };
    for (const DifCase& c : difCases) {
        header.Clear();
        Build(header, {C(c.a), C(c.b), C(0), O(kOpDifD)});
        EXPECT_DOUBLE_EQ(Evaluate().re, c.expected) << c.name;
    }
}

// The first value pushed is the highest bit. {508, 504} shows the order: X counts as 1 and comes
// first, which gives binary 10 = 2, while the symmetric 1 0 1 would give 5 either way round.
TEST_F(EvalOps, BinCountsEveryStateButZeroAsOne)
{
    struct BinCase {
        const char* name;
        std::vector<double> values;
        double expected;
    };
    const BinCase cases[] = {
        {"1 0 1", {507, 504, 507}, 5},
        {"X counts as 1", {508, 504}, 2},
        {"a number without state bits is X", {0, 507}, 3},
        {"all zero", {504, 504, 504, 504}, 0},
    };
    for (const BinCase& c : cases) {
        header.Clear();
        CodeBuilder code(header);
        for (double value : c.values)
            code.Const(value);
        // The number of values is pushed last, so BIN finds it on top of the stack and knows how
        // many entries below belong to it.
        code.Const(static_cast<double>(c.values.size())).Op(kOpBin);
        EXPECT_DOUBLE_EQ(Evaluate().re, c.expected) << c.name;
    }
}

TEST_F(EvalOps, PowerOfANegativeBaseTurnsTheEvaluationComplex)
{
    // (-8)^(1/3) + i: the power is complex, so the following + works complex although the header's
    // complex mode is clear.
    Build(header, {C(-8), C(1.0 / 3.0), O(kOpPow), O(kOpJ), O(kOpAdd)});
    CComplex value = Evaluate();
    EXPECT_NEAR(value.re, 1.0, 1e-12);
    EXPECT_NEAR(value.im, std::sqrt(3.0) + 1.0, 1e-12);
    EXPECT_EQ(header.complexMode, 0);  // the header itself is not changed

    header.Clear();
    Build(header, {C(-1), C(0.5), O(kOpPow)});
    value = Evaluate();
    EXPECT_NEAR(value.re, 0.0, 1e-12);
    EXPECT_NEAR(value.im, 1.0, 1e-12);

    // The caret decides by the values alone.
    header.Clear();
    Build(header, {C(-8), C(1.0 / 3.0), O(kOpCaret)});
    value = Evaluate();
    EXPECT_NEAR(value.im, std::sqrt(3.0), 1e-12);
}

// The two solution arrays hold different values for node 1, 0.5 against 1+i, so each product shows
// which array was read. Clearing complex mode does not change the source: the operands still come
// from the complex array and only their real parts are multiplied, 1 * 2 = 2.
TEST_F(EvalOps, NodeVoltagesComeFromTheComplexSolutionUnlessARealModeIsSet)
{
    double real[3] = {0, 0.5, 2.0};
    CComplex complexValues[3] = {{0, 0}, {1, 1}, {2, -1}};
    run.realSolution = real;
    run.complexSolution = complexValues;
    run.solutionCount = 3;
    // V(1)*V(2): (1+i)(2-i) = 3 + i in complex mode, the real product 2 without it.
    CodeBuilder(header).Index(kOpVNode, 1).Index(kOpVNode, 2).Op(kOpMul);
    // The mode is switched between evaluations without building the code again, so it has to be
    // read while evaluating and must not be fixed into the code list.
    header.complexMode = 1;
    CComplex value = Evaluate();
    EXPECT_DOUBLE_EQ(value.re, 3.0);
    EXPECT_DOUBLE_EQ(value.im, 1.0);
    header.complexMode = 0;
    value = Evaluate();
    EXPECT_DOUBLE_EQ(value.re, 2.0);
    EXPECT_DOUBLE_EQ(value.im, 0.0);

    run.operatingPointFlag = 1;
    value = Evaluate();
    EXPECT_DOUBLE_EQ(value.re, 1.0);  // 0.5 * 2
    // Cleared before the next flag is set, so that each of the two flags is shown to select the
    // real solution by itself.
    run.operatingPointFlag = 0;
    run.realModeFlag3 = 1;
    EXPECT_DOUBLE_EQ(Evaluate().re, 1.0);

    // The single node takes the fast path with the same rule.
    run.realModeFlag3 = 0;
    header.Clear();
    // Node 2 has the real part 2 in both arrays, so only the imaginary part -1 shows that the
    // value came from the complex solution.
    CodeBuilder(header).Index(kOpVNode, 2);
    value = Evaluate();
    EXPECT_DOUBLE_EQ(value.re, 2.0);
    EXPECT_DOUBLE_EQ(value.im, -1.0);
}

// Each source is set to its own value, and the code applies an operation to what it read, mostly a
// negation, so the operand is not the whole code list. S is j 2 pi f: at 1000 Hz its imaginary
// part is 2000 pi, and in transient analysis the run's real part 0.5 is added. NEG turns both
// parts even in real mode, which lets the complex cases check the imaginary part.
TEST_F(EvalOps, OperandsReadTheirSources)
{
    double variable = 2.5;
    CComplex complexVariable{1.5, -2.0};
    int32_t integer = -7;
    double states[2] = {0.1, 0.2};
    const double parameters[2] = {10, 20};
    run.stateVector = states;
    run.stateCount = 2;
    header.paramValues = parameters;
    run.inputNoise = 3e-9;
    run.outputNoise = 4e-6;
    run.frequency = 1000;
    run.sTransientReal = 0.5;

    struct OperandCase {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing. The addresses of
        // the real, complex and integer variables are passed in that order, and each lambda uses
        // the one it needs.
        void (*build)(CodeBuilder&, void*, void*, void*);
        double re;
        double im;
        int kind;
    };
    const OperandCase cases[] = {
        {"VARREF", [](CodeBuilder& c, void* d, void*, void*) { c.Address(kOpVarRef, d).Const(0).Op(kOpAdd); }, 2.5, 0, -1},
        {"CVARREF", [](CodeBuilder& c, void*, void* z, void*) { c.Address(kOpCVarRef, z).Op(kOpRe); }, 1.5, 0, -1},
        {"CVARREF complex", [](CodeBuilder& c, void*, void* z, void*) { c.Address(kOpCVarRef, z).Op(kOpNeg); }, -1.5, 2.0, -1},
        {"IVARREF", [](CodeBuilder& c, void*, void*, void* i) { c.Address(kOpIVarRef, i).Op(kOpNeg); }, 7, 0, -1},
        {"QSTATE", [](CodeBuilder& c, void*, void*, void*) { c.Index(kOpQState, 1).Op(kOpNeg); }, -0.2, 0, -1},
        {"MODELPARAM", [](CodeBuilder& c, void*, void*, void*) { c.Index(kOpModelParam, 1).Op(kOpNeg); }, -20, 0, -1},
        {"INOISE", [](CodeBuilder& c, void*, void*, void*) { c.Op(kOpINoise).Op(kOpNeg); }, -3e-9, 0, -1},
        {"ONOISE", [](CodeBuilder& c, void*, void*, void*) { c.Op(kOpONoise).Op(kOpNeg); }, -4e-6, 0, -1},
        {"S in AC", [](CodeBuilder& c, void*, void*, void*) { c.Op(kOpS).Op(kOpNeg); }, 0, -2000 * kPi, 1},
        {"S in transient", [](CodeBuilder& c, void*, void*, void*) { c.Op(kOpS).Op(kOpNeg); }, -0.5, -2000 * kPi, 0},
    };
    for (const OperandCase& c : cases) {
        header.Clear();
        // Set again after Clear, so that MODELPARAM finds its array in each pass of the loop.
        header.paramValues = parameters;
        run.Context().SetAnalysisKind(c.kind);
        CodeBuilder code(header);
        c.build(code, &variable, &complexVariable, &integer);
        const CComplex value = Evaluate();
        // The real tolerance is this small because the noise values are themselves only 3e-9 and
        // 4e-6; with 1e-9 an error of a third of INOISE would pass. The imaginary parts reach
        // about 6283 and get a wider allowance.
        EXPECT_NEAR(value.re, c.re, 1e-15) << c.name;
        EXPECT_NEAR(value.im, c.im, 1e-9) << c.name;
    }
}

// The core fields have different values, so an opcode that reads a neighbouring field gives a
// wrong number. Their order in the opcodes is not the order of the assignments: 561 reads manl and
// 562 reads man.
TEST_F(EvalOps, CoreValuesInTheirUnits)
{
    CCoreState core{};
    core.m = 1000;
    core.man = 1;
    core.manl = 2;
    core.ml = 3;
    core.hi = 200;
    core.hil = 4;
    core.hl = 5;
    core.dmdh = 6;
    core.appliedField = 795.7747154594767;  // 10 oersted
    // The flux density is mu0 times the sum of m and hi, 1000 + 200 = 1200 A/m, or about 1.508e-3
    // tesla. kOpB gives it in gauss, 1e4 times as much, and kOpBsi in tesla. The field has the
    // same pair of units, with 1 oersted = 1000 / (4 pi) A/m.
    const double tesla = 1200 * 4 * kPi * 1e-7;
    struct CoreCase {
        int opcode;
        double expected;
    };
    const CoreCase cases[] = {
        {kOpB, tesla * 1e4}, {kOpBsi, tesla}, {kOpH, 10.0}, {kOpHsi, 795.7747154594767},
        {560, 1000}, {561, 2}, {562, 1}, {563, 3}, {564, 5}, {565, 6}, {566, 200}, {567, 4},
    };
    for (const CoreCase& c : cases) {
        header.Clear();
        CodeBuilder(header).Address(c.opcode, &core).Const(0).Op(kOpAdd);
        EXPECT_NEAR(Evaluate().re, c.expected, 1e-12 * std::fabs(c.expected)) << c.opcode;
    }
}

// Between two points the value is linear: at 2.5 it is 20 + 0.5 * (40 - 20) = 30. Outside the
// points the nearest end value holds, with no extrapolation. Points may come in falling order, and
// then x = 0 still takes the y of the smallest x, 10.
TEST_F(EvalOps, TableInterpolatesAndHoldsItsEnds)
{
    struct TableCase {
        const char* name;
        std::vector<double> arguments;  // x, x1, y1, ...
        double expected;
    };
    const TableCase cases[] = {
        {"between", {1.5, 1, 10, 2, 20}, 15},
        {"below", {0, 1, 10, 2, 20}, 10},
        {"above", {3, 1, 10, 2, 20}, 20},
        {"on a point", {2, 1, 10, 2, 20, 3, 40}, 20},
        {"second interval", {2.5, 1, 10, 2, 20, 3, 40}, 30},
        {"descending points", {1.5, 2, 20, 1, 10}, 15},
        {"descending, below", {0, 2, 20, 1, 10}, 10},
        {"one point", {5, 1, 7}, 7},
    };
    for (const TableCase& c : cases) {
        header.Clear();
        CodeBuilder code(header);
        for (double value : c.arguments)
            code.Const(value);
        // The count includes x itself: two points give 5 and a single point gives 3.
        code.Const(static_cast<double>(c.arguments.size())).Op(kOpTable);
        EXPECT_DOUBLE_EQ(Evaluate().re, c.expected) << c.name;
    }
}

// The limits may come in either order, as the first case shows with 2 before 1. With smoothing,
// the corners for the limits 0.5 and 1 reach 0.05 to each side and follow a parabola: at x = 1 the
// result is 1 - 0.05^2 / (4 * 0.05) = 0.9875, and at 1.05 it meets the limit. The lower corner
// mirrors this with 0.5125. When one limit is 0 the clamp stays sharp.
TEST_F(EvalOps, LimitClampsAndRoundsItsCorners)
{
    struct LimitCase {
        const char* name;
        double x, a, b;
        bool smooth;
        double expected;
    };
    const LimitCase cases[] = {
        {"above", 5, 2, 1, false, 2},
        {"inside", 1.5, 1, 2, false, 1.5},
        {"below", -1, 1, 2, false, 1},
        {"upper corner", 1, 0.5, 1, true, 0.9875},
        {"end of the upper corner", 1.05, 0.5, 1, true, 1},
        {"lower corner", 0.5, 0.5, 1, true, 0.5125},
        {"a zero limit has no corner", 1.05, 0, 1, true, 1},
        {"far outside with corners", 3, 0.5, 1, true, 1},
    };
    for (const LimitCase& c : cases) {
        header.Clear();
        header.smoothLimit = c.smooth;
        Build(header, {C(c.x), C(c.a), C(c.b), O(kOpLimit)});
        EXPECT_NEAR(Evaluate().re, c.expected, 1e-12) << c.name;
    }
    // Imaginary parts are clamped between those of the limits.
    header.Clear();
    header.complexMode = 1;
    // The imaginary part 5 is held between 0 and 1, the imaginary parts of the two limits, while
    // the real part 1.5 already lies between 1 and 2 and passes unchanged.
    Build(header, Cx(1.5, 5) + Cx(1, 0) + Cx(2, 1) + std::vector<Step>{O(kOpLimit)});
    const CComplex value = Evaluate();
    EXPECT_DOUBLE_EQ(value.re, 1.5);
    EXPECT_DOUBLE_EQ(value.im, 1.0);
}

TEST_F(EvalOps, ImpulseIsATrapezoidInTime)
{
    struct ImpulseCase {
        double time;
        double expected;
    };
    // IMPULSE(1e9): width 1e-9, ramps of 1e-13.
    const ImpulseCase cases[] = {
        {-1e-12, 0}, {0, 0}, {0.5e-13, 5e8}, {1e-13, 1e9}, {5e-10, 1e9}, {1.0000999e-9, 1e9},
        {1.00015e-9, 5e8}, {2e-9, 0},
    };
    // The code is built once and only run.time changes, so the pulse has to be worked out from the
    // time at each evaluation. It rises from 0 to 1e-13, stays at 1e9 until 1.0001e-9 and falls to
    // 0 at 1.0002e-9; the times 0.5e-13 and 1.00015e-9 lie halfway up and down the ramps.
    Build(header, {C(1e9), O(kOpImpulse)});
    for (const ImpulseCase& c : cases) {
        run.time = c.time;
        // The ramps climb 1e22 per second, so tiny rounding errors in the time become visible in
        // the value. The allowance of 1000, a millionth of the height, absorbs them.
        EXPECT_NEAR(Evaluate().re, c.expected, 1e9 * 1e-6) << c.time;
    }
}

TEST_F(EvalOps, StepAndUnitStep)
{
    run.time = 2;
    struct StpCase {
        int kind;
        double at;
        double expected;
    };
    // The run time is 2. A step placed exactly at 2 is already on, unlike U, which is 0 at 0. With
    // the kinds 1 and -1 the step gives 0 even though its time has passed.
    const StpCase cases[] = {{0, 1, 1}, {0, 2, 1}, {0, 3, 0}, {1, 1, 0}, {-1, 1, 0}};
    for (const StpCase& c : cases) {
        header.Clear();
        run.Context().SetAnalysisKind(c.kind);
        Build(header, {C(c.at), O(kOpStp)});
        EXPECT_DOUBLE_EQ(Evaluate().re, c.expected) << c.kind << " " << c.at;
    }
}

TEST_F(EvalOps, RandomValuesAndDistributions)
{
    // RND is 1 at the operating point of an analysis, else its stored value.
    CodeBuilder(header).Value(kOpRnd, 0.25).Op(kOpNeg);
    EXPECT_DOUBLE_EQ(Evaluate().re, -0.25);
    run.operatingPointFlag = 1;
    EXPECT_DOUBLE_EQ(Evaluate().re, -0.25);  // no analysis kind
    // Both conditions are needed for the value 1: the flag alone, with no analysis kind, still
    // gave the stored 0.25.
    run.Context().SetAnalysisKind(2);
    EXPECT_DOUBLE_EQ(Evaluate().re, -1.0);
    run.operatingPointFlag = 0;

    for (int opcode : {kOpRndR, kOpRndC}) {
        header.Clear();
        CodeBuilder(header).Value(opcode, 0.75).Op(kOpNeg);
        EXPECT_DOUBLE_EQ(Evaluate().re, -0.75) << opcode;
    }
    // RNDI(interval) stands in place of its interval.
    header.Clear();
    // If RNDI were pushed as one more value, the subtraction would give 1e-6 - 0.75. Because it
    // replaces the interval on the stack, the result is 2 - 0.75 = 1.25.
    CodeBuilder(header).Const(2).Const(1e-6).Value(kOpRndI, 0.75).Op(kOpSub);
    EXPECT_DOUBLE_EQ(Evaluate().re, 1.25);

    CANDoc document;
    // The last operands of each code list are fixed draws, so the results can be worked out by
    // hand. UNIF maps the draw 0.75 to 2 * 0.75 - 1 = 0.5 and scales it by the relative tolerance,
    // 10 + 10 * 0.1 * 0.5 = 10.5, while AUNIF uses the tolerance as it is, 10 + 0.1 * 0.5 = 10.05.
    struct DrawCase {
        const char* name;
        std::vector<Step> code;
        bool monteCarlo;
        int caseNumber;
        bool fromSecondCase;
        double expected;
    };
    // The draws are passed in the opposite order to the code lists, where 0.3 is pushed before
    // 0.6. The order matters: 0.6 maps to 2 * 0.6 - 1 = 0.2 and leads the result above 10, while
    // 0.3 maps to -0.4 and would lead it below. One value serves GAUSS and AGAUSS, since 10 % of
    // 10 is the absolute 1.
    const double gauss = GaussValue(10, 1, 3, 0.6, 0.3);
    EXPECT_NEAR(gauss, 10.267452, 1e-6);  // 10 + (1/3) 0.2 sqrt(-2 ln 0.2 / 0.2)
    const DrawCase cases[] = {
        {"UNIF nominal", {C(10), C(0.1), C(0.75), O(kOpUnif)}, false, 1, false, 10},
        {"UNIF relative", {C(10), C(0.1), C(0.75), O(kOpUnif)}, true, 1, false, 10.5},
        {"AUNIF absolute", {C(10), C(0.1), C(0.75), O(kOpAUnif)}, true, 1, false, 10.05},
        {"UNIF first case nominal", {C(10), C(0.1), C(0.75), O(kOpUnif)}, true, 1, true, 10},
        {"UNIF second case", {C(10), C(0.1), C(0.75), O(kOpUnif)}, true, 2, true, 10.5},
        {"GAUSS nominal", {C(10), C(0.1), C(3), C(0.3), C(0.6), O(kOpGauss)}, false, 1, false, 10},
        {"GAUSS relative", {C(10), C(0.1), C(3), C(0.3), C(0.6), O(kOpGauss)}, true, 1, false, gauss},
        {"AGAUSS absolute", {C(10), C(1), C(3), C(0.3), C(0.6), O(kOpAGauss)}, true, 1, false, gauss},
    };
    for (const DrawCase& c : cases) {
        header.Clear();
        document.monteCarloEnabled = c.monteCarlo;
        document.monteCarloFromSecondCase = c.fromSecondCase;
        run.analysisDocument = &document;
        run.caseNumber = c.caseNumber;
        Build(header, c.code);
        EXPECT_NEAR(Evaluate().re, c.expected, 1e-12) << c.name;
    }
    // The document is local to this test and is destroyed before TearDown and before run, so the
    // pointer is dropped first.
    run.analysisDocument = nullptr;
}

TEST_F(EvalOps, PhaseOfSimpleValuesAndItsUnwrapping)
{
    struct PhaseCase {
        const char* name;
        std::vector<Step> value;
        double degrees;
    };
    const PhaseCase cases[] = {
        {"1+i", Cx(1, 1), 45}, {"-1", {C(-1)}, 180}, {"-i", Cx(0, -1), -90}, {"2", {C(2)}, 0},
    };
    for (const PhaseCase& c : cases) {
        header.Clear();
        header.complexMode = 1;
        Build(header, c.value);
        CRPNNode* phase = CodeBuilder(header).Node(kOpPh, "PH");
        // PH keeps the committed phase in state memory of its own, which has to be allocated after
        // the node is added and before the first evaluation. The result is in degrees although the
        // header's degrees flag is not set.
        ASSERT_EQ(phase->AllocateState(), kStatusOk);
        EXPECT_NEAR(Evaluate().re, c.degrees, 1e-12) << c.name;
    }

    // A phase sequence 170, -170 after the first plotted point continues to 190; the reset pass
    // and each commit pass keep the committed phase.
    double angle = 0;
    header.Clear();
    header.complexMode = 1;
    CodeBuilder code(header);
    // Builds cos(angle) + i sin(angle) from the address of angle, so changing the variable moves
    // the phase without new code.
    code.Address(kOpVarRef, &angle).Op(kOpCos).Address(kOpVarRef, &angle).Op(kOpSin).Op(kOpJ).Op(kOpMul).Op(kOpAdd);
    ASSERT_EQ(code.Node(kOpPh, "PH")->AllocateState(), kStatusOk);
    // Runs a state pass with no outputs, then clears both flags so that the next Evaluate is an
    // ordinary evaluation. The flags must be set before gettotal, since they tell it which kind of
    // pass this is.
    const auto pass = [this](bool reset) {
        header.statePass = 1;
        header.resetPass = reset;
        EXPECT_EQ(header.gettotal(nullptr, nullptr, nullptr), kStatusOk);
        header.statePass = header.resetPass = 0;
    };
    pass(true);
    run.plottedPointCounter = 0;
    angle = 170 * kPi / 180;
    EXPECT_NEAR(Evaluate().re, 170, 1e-9);
    // Commits 170 while angle still has that value, so this must come before angle changes. Next,
    // -170 lies 340 below the committed phase, more than half a turn, and one full turn is added:
    // -170 + 360 = 190.
    pass(false);
    run.plottedPointCounter = 1;
    angle = -170 * kPi / 180;
    EXPECT_NEAR(Evaluate().re, 190, 1e-9);
}

// The window functions weigh their argument at u = T / TMAX (hand values of the window formulas).
TEST_F(EvalOps, FourierWindowsWeighTheirArgumentAtTheRunTime)
{
    run.time = 0.25;
    run.tmax = 1;
    const double kaiser = [] {
        // I0 from its series: the sum of (z/2)^(2j) / (j!)^2 for j = 0 to 10.
        const auto i0 = [](double z) {
            double term = 1, sum = 1;
            // The upper bound is part of the expected value. At z = 3 pi the term for j = 11 is
            // still about 0.4 in a sum of about 1630, so more terms would shift the quotient by
            // far more than the tolerance of 1e-12.
            for (int j = 1; j <= 10; ++j) {
                term *= z * z / 4 / (j * j);
                sum += term;
            }
            return sum;
        };
        return i0(3 * kPi * std::sqrt(0.75)) / i0(3 * kPi);
    }();
    // At u = 0.25 the cosine sums become short: cos(2 pi u) and cos(6 pi u) are 0, and cos(4 pi u)
    // is -1. That leaves 0.42 - 0.08 for opcode 201 and 0.54 alone for 207. The weights depend on
    // time = 0.25 and tmax = 1 and have to be worked out again if either changes.
    const struct {
        int opcode;
        double weight;   // at u = 0.25
    } cases[] = {
        {200, 0.62 - 0.48 * 0.25},                                    // BAR: cos(pi/2) = 0
        {201, 0.42 - 0.08},                                           // BLK = 0.34
        {202, 0.35875 - 0.14128},                                     // BHA
        {203, 0.3635819 - 0.1365995},                                 // BN
        {204, std::sin(kPi / 4)},                                     // CO
        {205, 1 - 1.29 + 0.032},                                      // FT
        {206, std::exp(-0.5 * 4.0)},                                  // GAU: (0.25 - 0.5) / 0.125 = -2
        {207, 0.54},                                                  // HAM
        {208, 0.5},                                                   // HAN
        {209, kaiser},                                                // KAI: x = -0.5
        {210, std::sin(-kPi / 2) / (-kPi / 2)},                       // LAN: x = -0.5
        {211, 0.355768 - 0.144232},                                   // NUT
        {212, 0.5},                                                   // TRI
        {213, 0.5 * (1 + std::cos(kPi * (0.5 / 0.6 - 1)))},          // TUK: within the first taper
    };
    for (const auto& c : cases) {
        // Puts the opcode into each failure message of this pass, including a wrong status
        // reported inside Evaluate.
        SCOPED_TRACE(c.opcode);
        Build(header, {C(2), O(c.opcode)});
        // The argument is 2 rather than 1, so a window that returned its bare weight without
        // multiplying would fail.
        EXPECT_NEAR(Evaluate().re, 2 * c.weight, 1e-12);
    }
}

} // namespace
