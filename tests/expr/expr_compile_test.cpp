// The expression compiler: texts compiled and evaluated, the error texts and spans of malformed
// texts, the message routes (header text or message box), node binding, the defaults and rewrites
// of function calls, and a fuzz run that every input survives.
#include "expr/expr_compile.h"
#include "../common/compile_modes.h"

#include "../support/recording_presenter.h"
#include "expr/expr_symbols.h"
#include "netlist/run_object.h"
#include "support/allocation.h"
#include "support/number_text.h"
#include "support/owned_string.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <vector>

using testdoubles::MessageEnvironment;

namespace {

constexpr uint32_t kAcMode = 0x2;
constexpr uint32_t kStabilityMode = 0x20;

struct Compiled {
    int status = 0;
    std::string error;
    int start = 0;
    int end = 0;
};

class ExprCompileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitScaleLetters();
        run.Context().SetAnalysisKind(-1);
    }
    void TearDown() override
    {
        run.Context().SetAnalysisKind(-1);
        FreeExprSlots();
    }

    // Compiles with errors kept in the header.
    Compiled Compile(CRPNHeader& header, const std::string& text, uint32_t mode = kValueMode,
                     uint32_t kinds = kAnalogKinds, const CExprNameTable* names = nullptr, bool complexMode = false)
    {
        CExpr expr(&run);
        expr.SetExpression(0, nullptr, text.c_str(), &header, mode, kinds);
        expr.errorSink = 1;
        expr.complexMode = complexMode ? 1 : 0;
        expr.SetNameTable(names);
        Compiled result;
        result.status = expr.setuprpn();
        result.error = header.errorText ? header.errorText : "";
        result.start = expr.errorStart;
        result.end = expr.errorEnd;
        return result;
    }

    CComplex Evaluate(CRPNHeader& header, int expectedStatus = kStatusOk)
    {
        CComplex value{-99, -99};
        EXPECT_EQ(header.gettotal(nullptr, &value, nullptr), expectedStatus)
            << (header.errorText ? header.errorText : "");
        return value;
    }

    // The texts of the code nodes, in code order, joined with blanks.
    static std::string CodeText(const CRPNHeader& header)
    {
        std::string joined;
        for (const CRPNNode* node = header.code.head; node; node = node->next)
            joined += (joined.empty() ? "" : " ") + std::string(node->text ? node->text : "");
        return joined;
    }

    CThread run;
};

// ---- values ----

struct ValueCase {
    const char* text;
    double re;
    double im = 0;
    uint32_t mode = kValueMode;
    uint32_t kinds = kAnalogKinds;
    bool complexMode = false;  // compiled for complex arithmetic (AC and stability)
};

// Texts whose values were worked out by hand: precedence and grouping, scale suffixes, factorial,
// TABLE and LIMIT, DIV and MOD, complex results, digital states and the built-in constants.
TEST_F(ExprCompileTest, TextsCompileAndEvaluateToTheirValues)
{
    constexpr double kPi = std::numbers::pi;
    const std::vector<ValueCase> cases = {
        // Precedence and grouping.
        {"1+2*3", 7},
        {"(1+2)*3", 9},
        {"10-4-3", 3},                // left to right
        {"2**-3", 0.125},             // a unary minus may stand as the exponent
        {"-2**2", -4},                // -(2**2)
        {"2**3**2", 64},              // (2**3)**2
        {"2^3", 8},                   // '^' is a power without digital operands
        {"2^3^2", 64},
        {"2*-3", -6},
        {"2*+3", 6},                  // a '+' that starts an operand is dropped
        {"1 - -2", 3},                // sign runs fold before the scan
        {"1+-2", -1},
        {"{1+2}*2", 6},
        {"NOT 0", 1},
        {"!0", 1},
        {"5!=3", 1},                  // "!=" after a number is not a factorial
        {"1+2>2", 1},
        {"1 AND 0 OR 1", 1},
        // Conditionals.
        {"2>1?2:3", 2},
        {"2<1?2:3", 3},
        {"1>2?10:2>1?20:30", 20},     // nested in the false branch
        {"MAX(1, 0>1 ? 5 : 7)", 7},   // inside an argument
        {"0?(0?1:2):3", 3},           // bracketed in the true branch
        {"1?(0?1:2):3", 2},
        {"(1?(1?1:2):3)+10", 11},
        {"1?0?5:(0?6:7):8", 7},       // bracketed in the inner false branch
        {"0?1:(1?(0?4:5):6)", 5},
        // Scale suffixes.
        {"4K7", 4700},
        {"3V3", 3.3},
        {"R47", 0.47},
        {"10MEG", 1e7},
        {"1E-3", 1e-3},
        {"2.5U*2", 5e-6},
        {"1.5K+1", 1501},
        // Factorial.
        {"5!", 120},
        {"3!+1", 7},
        {"FACT(4)", 24},
        // TABLE and LIMIT.
        {"TABLE(1.5,1,10,2,20)", 15},
        {"TABLE(0,1,10,2,20)", 10},
        {"TABLE(3,1,10,2,20)", 20},
        {"LIMIT(5,2,1)", 2},
        {"LIMIT(1.5,1,2)", 1.5},
        {"LIMIT(-3,-1,1)", -1},
        // Integer division and remainder.
        {"7 DIV 2", 3},
        {"-7 DIV 2", -3},
        {"7 MOD 3", 1},
        {"17 MOD 5 + 1", 3},
        // Index variables: bodies compiled on their own read the variable of the call.
        {"SERIES(K,1,3,K*2)", 12},
        {"PROD(K,1,4,K)", 24},
        {"SERIES(K,1,3,SERIES(N,1,K,N))", 10},
        {"SERIES(K,1,3,K)+PROD(K,1,3,K)", 12},
        // Functions with appended defaults.
        {"JN(0,0)", 1},
        {"SIN(PI/2)", 1},
        {"U(0)", 0},
        {"URAMP(-1)", 0},
        // Complex results.
        {"SQRT(-1)", 0, 1, kAcMode, kAnalogKinds, true},
        {"(2+J)*(2-J)/J", 0, -5, kAcMode, kAnalogKinds, true},
        {"SQRT(-1)", 0, 1},
        {"SQRT(-4)", 0, 2},
        {"J*J", -1},
        {"(1+J)*(1-J)", 2},
        {"MAG(3+4*J)", 5},
        {"IM(3+4*J)", 4},
        {"DB(10)", 20},
        {"DB(0.1)", -20},
        {"PH(J)", 90, 0, kTransientMode},
        {"PH(-1)", 180, 0, kTransientMode},
        {"PH(1+J)", 45, 0, kTransientMode},
        // Digital states: the state index with the bits 0x1F8 (504 to 511).
        {"'1", 507},
        {"'0", 504},
        {"'X", 508},
        {"'1&'0", 504},
        {"'1|'0", 507},
        {"'1^'0", 507},  // exclusive or next to digital operands
        {"~'1", 504},
        // Built-in constants.
        {"PI", kPi},
        {"2*PI", 2 * kPi},
        {"E", std::exp(1.0)},
        {"TRUE", 1},
        {"FALSE", 0},
        {"_TRANSIENT", 0},
        {"_AC", 1},
        {"_DC", 2},
    };
    for (const ValueCase& c : cases) {
        CRPNHeader header;
        const Compiled compiled = Compile(header, c.text, c.mode, c.kinds, nullptr, c.complexMode);
        ASSERT_EQ(compiled.status, kStatusOk) << c.text << ": " << compiled.error;
        if (c.complexMode) {
            EXPECT_EQ(header.complexMode, 1) << c.text;  // the compile's mode reaches the code
        }
        const CComplex value = Evaluate(header);
        EXPECT_NEAR(value.re, c.re, 1e-9 * std::max(1.0, std::fabs(c.re))) << c.text;
        EXPECT_NEAR(value.im, c.im, 1e-9) << c.text;
    }
}

// SERIES and PROD count their terms (a fuzz finding: from a start of -1e300, or -inf, a step of 1
// never moved the index and the evaluation never ended). One evaluation takes at most a million terms,
// nested and repeated sums together; past that it fails with its message rather than end early.
TEST_F(ExprCompileTest, SeriesTermsAreCountedAndBounded)
{
    struct Case {
        const char* text;
        int status;
        double value;
    };
    const Case cases[] = {
        {"SERIES(K,1,1E6,1)", kStatusOk, 1e6},
        {"SERIES(K,1E300,1,K)", kStatusOk, 0},                 // no term: the empty sum
        {"PROD(K,3,2,K)", kStatusOk, 1},                       // the empty product
        {"SERIES(K,-5,-3,K)", kStatusOk, -12},
        {"SERIES(K,1,1E300,1)", kStatusTextStoredAside, 0},    // the end is held at ten million: past the budget
        {"SERIES(K,-1E300,3,1)", kStatusTextStoredAside, 0},
        {"SERIES(K,-2^2000,3,1)", kStatusTextStoredAside, 0},  // -inf
        {"SERIES(K,1,2E6,1)", kStatusTextStoredAside, 0},
        {"SERIES(K,1,1000,SERIES(N,1,1000,1))", kStatusTextStoredAside, 0},
        {"SERIES(K,1,6E5,1)+SERIES(K,1,6E5,1)", kStatusTextStoredAside, 0},
    };
    for (const Case& c : cases) {
        CRPNHeader header;
        const Compiled compiled = Compile(header, c.text, kValueMode, kAnalogKinds, nullptr, false);
        ASSERT_EQ(compiled.status, kStatusOk) << c.text << ": " << compiled.error;
        const CComplex value = Evaluate(header, c.status);
        if (c.status == kStatusOk) {
            EXPECT_EQ(value.re, c.value) << c.text;
        } else {
            ASSERT_NE(header.errorText, nullptr) << c.text;
            EXPECT_STREQ(header.errorText, "#ESERIES and PROD take at most 1000000 terms in one evaluation.") << c.text;
        }
    }
    // The budget is the evaluation's: the next evaluation has all of it again.
    CRPNHeader header;
    ASSERT_EQ(Compile(header, "SERIES(K,1,6E5,1)", kValueMode, kAnalogKinds, nullptr, false).status, kStatusOk);
    EXPECT_EQ(Evaluate(header).re, 6e5);
    EXPECT_EQ(Evaluate(header).re, 6e5);
}

// Long chains of conditionals (a fuzz finding: each '?' moved the whole item list, so a chain of a
// thousand took a second before the nesting limit refused it): nested in the true branches, in the
// false branches, and both, as deep as the nesting limit allows.
TEST_F(ExprCompileTest, LongChainsOfConditionalsKeepTheirMeaning)
{
    struct Chain {
        std::string text;
        double value;
    };
    std::string trueBranches;   // 1?1?...1?5:6:...:6 -> 5
    std::string falseBranches;  // 0?1:0?1:...:9 -> 9
    std::string mixed;          // 1?(0?1:...(0?1:8)...):2 -> 8
    constexpr int kDepth = 30;   // IF, its bracket and the written bracket: up to four stack entries a level
    for (int i = 0; i < kDepth; ++i) {
        trueBranches += "1?";
        falseBranches += "0?1:";
        mixed += i == 0 ? "1?(" : "0?1:(";
    }
    trueBranches += "5";
    for (int i = 0; i < kDepth; ++i)
        trueBranches += ":6";
    falseBranches += "9";
    mixed += "8" + std::string(kDepth, ')') + ":2";
    for (const Chain& c : {Chain{trueBranches, 5}, Chain{falseBranches, 9}, Chain{mixed, 8}}) {
        CRPNHeader header;
        const Compiled compiled = Compile(header, c.text, kValueMode, kAnalogKinds, nullptr, false);
        ASSERT_EQ(compiled.status, kStatusOk) << c.text.substr(0, 40) << ": " << compiled.error;
        EXPECT_EQ(Evaluate(header).re, c.value) << c.text.substr(0, 40);
    }
}

// The caller's names: a name of the table reads its value; an unknown name takes a free slot.
TEST_F(ExprCompileTest, CallerNamesReadTheirValues)
{
    char name[] = "X";
    char* names[3] = {name, nullptr, nullptr};
    int32_t kinds[3] = {0x800, 0, 0};
    double values[3] = {5, 0, 0};
    const CExprNameTable table{3, names, kinds, values};

    struct Case {
        const char* text;
        double x;
        double expected;
    };
    for (const Case& c : {Case{"x>1?2:3", 5, 2}, Case{"x>1?2:3", 0, 3}, Case{"x*x+1", 3, 10}}) {
        values[0] = c.x;
        CRPNHeader header;
        ASSERT_EQ(Compile(header, c.text, kValueMode, kAnalogKinds, &table).status, kStatusOk) << c.text;
        EXPECT_DOUBLE_EQ(Evaluate(header).re, c.expected) << c.text;
    }

    CRPNHeader header;
    ASSERT_EQ(Compile(header, "Y+X", kValueMode, kAnalogKinds, &table).status, kStatusOk);
    ASSERT_NE(names[1], nullptr);
    EXPECT_STREQ(names[1], "Y");
    values[1] = 4;
    values[0] = 1;
    EXPECT_DOUBLE_EQ(Evaluate(header).re, 5);
    str_free(&names[1]);
}

// ---- errors ----

struct ErrorCase {
    const char* text;
    const char* error;
    int start;
    int end;
    uint32_t mode = kValueMode;
};

// Malformed texts give the message of their fault, quoting the text, and mark the offending span.
TEST_F(ExprCompileTest, MalformedTextsReportTheirFaultAndSpan)
{
    const std::vector<ErrorCase> cases = {
        // Parentheses.
        {"(1+2", "#EMissing ').' in '(1+2'.", 0, 0},
        {"SIN(1", "#EMissing ').' in 'SIN(1'.", 0, 0},
        {"1+2)", "#EFound unexpected ')' in '1+2)'.", 3, 4},
        {"(1))(", "#EFound unexpected ')' in '(1))('.", 3, 4},
        // Operands and operators.
        {"1 2", "#EOperator expected '1 2'.", 2, 3},
        {"1 SIN(2)", "#EOperator expected '1 SIN(2)'.", 2, 7},
        {"1+", "#EOperand expected in '1+'.", 0, 0},
        {"2*(1+)", "#EOperand expected in '2*(1+)'.", 5, 6},
        {"2*/3", "#EOperand expected in '2*/3'.", 2, 3},
        {"MAX(1,,2)", "#EOperand expected in 'MAX(1,,2)'.", 6, 7},
        // Constants.
        // Every double the C library reads is a constant; beyond the largest one is out of range.
        {"1E309", "#EThe number '1E309' in '1E309' is out of range: no number is larger than 1.797693E308.", 0, 5},
        {"2*1E999", "#EThe number '1E999' in '2*1E999' is out of range: no number is larger than 1.797693E308.", 2, 7},
        {"1.2.3", "#EIllegal constant '1.2.3' in '1.2.3'.", 0, 5},
        {"1E+X", "#EIllegal constant '1E+X' in '1E+X'.", 0, 4},
        // Names and calls.
        {"ABC", "#EUnknown identifier 'ABC'.", 0, 3},
        {"ABC+1", "#EUnknown identifier 'ABC' in 'ABC+1'.", 0, 3},
        {"SIN+1", "#EExpecting '(' to follow 'SIN' in 'SIN+1'.", 0, 3},
        {"SIN(1,2)", "#EToo many parameters found in function 'SIN'.", 5, 6},
        {"SIN()", "#ENot enough parameters found in function 'SIN'.", 4, 5},
        {"TABLE(1,2,3,4)", "#ETable is missing last Yn parameter.", 13, 14},
        {"T*2", "#ECan't calculate 'T' at this time.", 0, 1},  // no time in a value text
        {"LAST(1,-1)", "#ELast(expr,n) n must be a constant integer and greater than or equal to zero.", 9, 10,
         kTransientMode},
        {"LAST(1,2.5)", "#ELast(expr,n) n must be a constant integer and greater than or equal to zero.", 10, 11,
         kTransientMode},
        {"LAST(1,1E9)", "#ELast(expr,n) n must be a constant integer and greater than or equal to zero.", 10, 11,
         kTransientMode},  // a history that could not be kept
        {"RNDI(0)", "#EThe argument of the RNDI function is the time interval between random values and must "
                    "be a positive, non-zero constant, like 10ns.",
         6, 7, kTransientMode},
        // Conditionals.
        {"SERIES(PI,1,3,1)", "#EIllegal index variable 'PI' in Series 'SERIES(PI,1,3,1)'.", 7, 9},
        {"SERIES(K,1,3,K)*K", "#EUnknown identifier 'K' in 'SERIES(K,1,3,K)*K'.", 16, 17},
        {"1 ? 2", "#ECondition missing ':'.", 2, 3},
        {"1 : 2", "#ECondition missing '?'.", 2, 3},
        // Empty texts.
        {"", "#EMissing expression.", 0, 0},
        {"   ", "#EMissing expression.", 0, 0},
    };
    for (const ErrorCase& c : cases) {
        CRPNHeader header;
        const Compiled compiled = Compile(header, c.text, c.mode);
        EXPECT_EQ(compiled.status, kStatusTextStoredAside) << c.text;
        EXPECT_EQ(compiled.error, c.error) << c.text;
        EXPECT_EQ(compiled.start, c.start) << c.text;
        EXPECT_EQ(compiled.end, c.end) << c.text;
        EXPECT_EQ(header.code.count, 0) << c.text;
    }
}

// 19 nested function calls compile, the 20th is too complex; an operator stack of 149 pending
// items works, the 150th is too deep.
TEST_F(ExprCompileTest, NestingLimits)
{
    auto nestedCalls = [](int n) {
        std::string text;
        for (int i = 0; i < n; ++i)
            text += "ABS(";
        text += "-2";
        text.append(static_cast<size_t>(n), ')');
        return text;
    };
    // Each level of 1+(...) leaves '+' and '(' pending, and the innermost 1 one more: 74 levels
    // leave 149.
    auto nestedSums = [](int n) {
        std::string text;
        for (int i = 0; i < n; ++i)
            text += "1+(";
        text += "1";
        text.append(static_cast<size_t>(n), ')');
        return text;
    };

    CRPNHeader calls19;
    ASSERT_EQ(Compile(calls19, nestedCalls(19)).status, kStatusOk);
    EXPECT_DOUBLE_EQ(Evaluate(calls19).re, 2);
    CRPNHeader calls20;
    const std::string text20 = nestedCalls(20);
    const Compiled tooComplex = Compile(calls20, text20);
    EXPECT_EQ(tooComplex.error, "#EFormula too complex in '" + text20 + "'.");
    EXPECT_EQ(tooComplex.start, 76);  // the 20th ABS
    EXPECT_EQ(tooComplex.end, 79);

    CRPNHeader sums74;
    ASSERT_EQ(Compile(sums74, nestedSums(74)).status, kStatusOk);
    EXPECT_DOUBLE_EQ(Evaluate(sums74).re, 75);
    CRPNHeader sums75;
    const Compiled tooDeep = Compile(sums75, nestedSums(75));
    EXPECT_EQ(tooDeep.error, "#ENesting to deep.");
    EXPECT_EQ(tooDeep.start, 224);  // the 75th '(', the 150th pending item
    EXPECT_EQ(tooDeep.end, 225);
}

// Bodies compiled on their own nest as deep as the text: far enough, and then refused, not crashed.
TEST_F(ExprCompileTest, NestedBodiesAreLimited)
{
    auto nestedSeries = [](int n) {
        std::string text;
        for (int i = 0; i < n; ++i)
            text += "SERIES(K" + std::to_string(i) + ",1,1,";
        text += "1";
        text.append(static_cast<size_t>(n), ')');
        return text;
    };
    CRPNHeader deep;
    ASSERT_EQ(Compile(deep, nestedSeries(60)).status, kStatusOk);
    EXPECT_DOUBLE_EQ(Evaluate(deep).re, 1);

    CRPNHeader tooDeep;
    const Compiled refused = Compile(tooDeep, nestedSeries(150));
    EXPECT_EQ(refused.status, kStatusTextStoredAside);
    EXPECT_EQ(refused.error.rfind("#EFormula too complex in '", 0), 0u) << refused.error;
    EXPECT_EQ(tooDeep.code.count, 0);
}

// Without the error sink the message goes to a box that shows the text and marks the span; texts
// of the user (here a node name holding '%') are arguments of the table's text, never a format.
TEST_F(ExprCompileTest, BoxMessagesQuoteUserTextsLiterally)
{
    MessageEnvironment env;
    run.nameTables.nodeTable = {{"N%S%N", 0, 1}};
    run.nameTables.analogNodes = {0};
    double solution[2] = {0, 1};
    run.realSolution = solution;
    run.solutionCount = 2;
    run.Context().SetAnalysisKind(0);

    CRPNHeader header;
    CExpr expr(&run);
    expr.SetExpression(0, nullptr, "V(n%s%n)+%d", &header, kTransientMode, kAnalogKinds);
    EXPECT_EQ(expr.setuprpn(), kStatusAlreadyReported);
    ASSERT_EQ(env.presenter.boxes.size(), 1u);
    EXPECT_EQ(env.presenter.boxes[0].text, "Unknown identifier '%' in 'V(n%s%n)+%d'.");
    EXPECT_EQ(expr.errorStart, 9);
    EXPECT_EQ(expr.errorEnd, 10);
    EXPECT_EQ(header.code.count, 0);

    // A text handed over as the message itself (an exception's text) is shown as it is.
    CExpr other(&run);
    other.SetExpression(0, nullptr, "1", &header, kValueMode, kAnalogKinds);
    EXPECT_EQ(other.ReportError(kStatusTextStoredAside, "50%s of %n"), kStatusAlreadyReported);
    ASSERT_EQ(env.presenter.boxes.size(), 2u);
    EXPECT_EQ(env.presenter.boxes[1].text, "50%s of %n");

    // In the error sink the same texts go into the header.
    CRPNHeader sunk;
    EXPECT_EQ(Compile(sunk, "V(n%s%n)+%d", kTransientMode).error, "#EUnknown identifier '%' in 'V(n%s%n)+%d'.");
}

// A word such as R1 or V3 is read as a number unless a device has that name; where an analysis
// expression could have named a device, reading it as a number is said in a warning.
TEST_F(ExprCompileTest, DeviceLikeWordsReadAsNumbersAreWarnedAbout)
{
    MessageEnvironment env;
    run.Context().SetAnalysisKind(0);

    CRPNHeader plot;
    ASSERT_EQ(Compile(plot, "R1*2", kTransientMode).status, kStatusOk);
    EXPECT_DOUBLE_EQ(Evaluate(plot).re, 0.2);
    ASSERT_EQ(env.presenter.boxes.size(), 1u);
    EXPECT_EQ(env.presenter.boxes[0].text, "'R1' is read as the number 0.1 in 'R1*2': no device of that name was found.");
    EXPECT_EQ(env.presenter.boxes[0].title, "OX11 Warning");

    // A value text names no device: 4K7 and R47 are plain numbers there.
    CRPNHeader value;
    ASSERT_EQ(Compile(value, "R47+4K7", kValueMode).status, kStatusOk);
    EXPECT_DOUBLE_EQ(Evaluate(value).re, 4700.47);
    EXPECT_EQ(env.presenter.boxes.size(), 1u);

    // With a device R1 the word is a name; alone it names no quantity of the device.
    run.namedDevices = {{"R1", 0x8001}};
    CRPNHeader named;
    EXPECT_EQ(Compile(named, "R1*2", kTransientMode).error, "#EUnknown identifier 'R1' in 'R1*2'.");
    EXPECT_EQ(env.presenter.boxes.size(), 1u);
}

// ---- nodes ----

TEST_F(ExprCompileTest, NodeVoltagesBindToTheSolution)
{
    run.nameTables.nodeTable = {{"OUT", 0, 1}, {"IN", 0, 1}, {"A+", 0, 1}};
    run.nameTables.analogNodes = {0, 1, 2};
    double real[4] = {0, 2.5, 4, 10};
    CComplex complex[4] = {{0, 0}, {1, 2}, {3, 0}, {0, 0}};
    run.realSolution = real;
    run.complexSolution = complex;
    run.solutionCount = 4;

    run.Context().SetAnalysisKind(0);
    CRPNHeader transient;
    ASSERT_EQ(Compile(transient, "V(OUT)*2", kTransientMode).status, kStatusOk);
    ASSERT_NE(transient.code.head, nullptr);
    EXPECT_EQ(transient.code.head->opcode, kOpVarRef);
    EXPECT_EQ(transient.code.head->operand.address, &real[1]);
    EXPECT_STREQ(transient.code.head->text, "V(OUT)");
    EXPECT_DOUBLE_EQ(Evaluate(transient).re, 5);

    CRPNHeader pair;
    ASSERT_EQ(Compile(pair, "V(OUT,IN)", kTransientMode).status, kStatusOk);
    EXPECT_EQ(CodeText(pair), "V(OUT) V(IN) -");
    EXPECT_DOUBLE_EQ(Evaluate(pair).re, -1.5);
    CRPNHeader signedName;
    ASSERT_EQ(Compile(signedName, "V(A+,IN)", kTransientMode).status, kStatusOk);  // '+' belongs to the name
    EXPECT_EQ(CodeText(signedName), "V(A+) V(IN) -");
    EXPECT_DOUBLE_EQ(Evaluate(signedName).re, 6);

    run.Context().SetAnalysisKind(1);
    CRPNHeader ac;
    ASSERT_EQ(Compile(ac, "V(OUT)", kAcMode).status, kStatusOk);
    EXPECT_EQ(ac.code.head->opcode, kOpVNode);
    EXPECT_EQ(ac.code.head->operand.index, 1);
    EXPECT_EQ(ac.complexMode, 1);
    const CComplex value = Evaluate(ac);
    EXPECT_DOUBLE_EQ(value.re, 1);
    EXPECT_DOUBLE_EQ(value.im, 2);

    // A name that is no node names a device; the run holds none of that name.
    CRPNHeader device;
    EXPECT_EQ(Compile(device, "V(Q1)", kAcMode).error, "#ECan't find label 'Q1' in V(...)");
}

// A device call of two nodes becomes their voltage difference; ground drops out.
TEST_F(ExprCompileTest, NodePairVoltagesReplaceADeviceArgument)
{
    run.nameTables.nodeTable = {{"OUT", 0, 1}, {"IN", 0, 1}};
    run.nameTables.analogNodes = {0, 1};
    double real[3] = {0, 2.5, 4};
    run.realSolution = real;
    run.solutionCount = 3;
    run.Context().SetAnalysisKind(0);
    struct Case {
        int a;
        int b;
        std::vector<std::string> texts;
    };
    const std::vector<Case> cases = {
        {1, 2, {"(", "V(OUT)", "-", "V(IN)", ")"}},
        {0, 2, {"(", "-", "V(IN)", ")"}},
        {1, 0, {"(", "V(OUT)", ")"}},
    };
    for (const Case& c : cases) {
        CRPNHeader header;
        CExpr expr(&run);
        expr.SetExpression(0, nullptr, "VCE(Q1)", &header, kTransientMode, kAnalogKinds);
        ASSERT_EQ(expr.AddOpenParen(), kStatusOk);
        ASSERT_EQ(expr.AddItem(kOpVarRef, 15, "Q1"), kStatusOk);  // the unbound device argument
        ASSERT_EQ(expr.AddCloseParen(), kStatusOk);
        ASSERT_EQ(expr.AddNodePairVoltage(c.a, c.b), kStatusOk);
        std::vector<std::string> texts;
        for (int i = 0; i <= expr.itemCount; ++i)
            texts.push_back(expr.items[i].Text());
        EXPECT_EQ(texts, c.texts) << c.a << "," << c.b;
        for (int i = 0; i <= expr.itemCount; ++i) {
            if (texts[static_cast<size_t>(i)] == "V(IN)") {
                EXPECT_EQ(expr.items[i].operand.address, &real[2]);
            }
            expr.items[i].FreeText();
        }
        MyFree(expr.items);  // an array of its own: no compile borrowed a slot
    }
}

// ---- defaults and rewrites of calls ----

TEST_F(ExprCompileTest, CallsGetTheirDefaultArguments)
{
    run.Context().SetAnalysisKind(0);
    struct Case {
        const char* text;
        const char* code;
    };
    const std::vector<Case> cases = {
        {"SUM(2,T)", "2 T STARTVAR SUM"},        // the analysis variable: its start value
        {"SUM(2,3)", "2 3 0.0 SUM"},
        {"SUM(2,T,1)", "2 T 1 SUM"},
        {"SDT(2)", "2 T STARTVAR SUM"},          // SDT becomes SUM over time
        {"AVG(2)", "2 STARTVAR AVG"},
        {"DDT(2)", "2 DEL T DEL /"},             // (DEL(2)/DEL(T))
        {"HARM(2)", "2 0 HARM"},
        {"FS(2)", "2 0 1G FS"},
        {"FS(2,3)", "2 3 1G FS"},
        {"HA(2)", "2 1 1G HA"},
        {"RES(2)", "2 0 1 RES"},
        {"THD(2)", "2 -1.0 THD"},
        {"JN(2,3)", "2 3 -10 JN"},
        {"TABLE(1,2,3)", "1 2 3 3 TABLE"},
    };
    for (const Case& c : cases) {
        CRPNHeader header;
        const Compiled compiled = Compile(header, c.text, kTransientMode);
        ASSERT_EQ(compiled.status, kStatusOk) << c.text << ": " << compiled.error;
        EXPECT_EQ(CodeText(header), c.code) << c.text;
    }

    // The start argument the user gave is marked in the SUM operation.
    CRPNHeader given;
    ASSERT_EQ(Compile(given, "SUM(2,3,1)", kTransientMode).status, kStatusOk);
    ASSERT_NE(given.code.tail, nullptr);
    EXPECT_EQ(given.code.tail->opcode, kOpSum);
}

// UNIF draws its random input when it is compiled, and again at each compile.
TEST_F(ExprCompileTest, RandomInputsAreDrawnAtEachCompile)
{
    run.random.SetSeed(7);
    CRPNHeader first;
    ASSERT_EQ(Compile(first, "UNIF(1,0.1)").status, kStatusOk);
    EXPECT_EQ(CodeText(first), "1 0.1 RNDC UNIF");
    const double drawn = first.code.tail->prev->operand.value;
    EXPECT_GE(drawn, 0);
    EXPECT_LE(drawn, 1);
    EXPECT_EQ(first.flags2 & 0x4, 0x4);

    CRPNHeader second;
    ASSERT_EQ(Compile(second, "UNIF(1,0.1)").status, kStatusOk);
    EXPECT_NE(second.code.tail->prev->operand.value, drawn);

    CRPNHeader gauss;
    ASSERT_EQ(Compile(gauss, "GAUSS(1,0.1,3)").status, kStatusOk);
    const CRPNNode* u2 = gauss.code.tail->prev;
    const CRPNNode* u1 = u2->prev;
    const double x = 2 * u1->operand.value - 1;
    const double y = 2 * u2->operand.value - 1;
    EXPECT_LT(x * x + y * y, 1);
}

// LOOPGAIN reads the run's loop gain of the point (the stability analysis forms it before the rows).
TEST_F(ExprCompileTest, LoopGainReadsTheRunValue)
{
    run.Context().SetAnalysisKind(5);
    run.loopGain = {2, 1};
    CRPNHeader header;
    CExpr expr(&run);
    expr.SetExpression(0, nullptr, "LOOPGAIN", &header, kStabilityMode, kAnalogKinds);
    expr.errorSink = 1;
    ASSERT_EQ(expr.setuprpn(), kStatusOk);
    EXPECT_EQ(expr.branchMode, 0);
    ASSERT_EQ(header.code.count, 1);
    EXPECT_EQ(header.code.head->opcode, kOpCVarRef);
    EXPECT_EQ(header.code.head->operand.address, &run.loopGain);
    const CComplex value = Evaluate(header);
    EXPECT_DOUBLE_EQ(value.re, 2);
    EXPECT_DOUBLE_EQ(value.im, 1);
}

// The loop gain inside the functions a stability plot applies to it reads the run's value.
TEST_F(ExprCompileTest, LoopGainInsideFunctions)
{
    run.Context().SetAnalysisKind(5);
    run.loopGain = {3, 4};
    const struct {
        const char* text;
        double value;
    } cases[] = {{"RE(LOOPGAIN)", 3}, {"Im(LoopGain)", 4}, {"MAG(LoopGain)", 5}, {"dB(LoopGain)", 20 * std::log10(5.0)}};
    for (const auto& c : cases) {
        CRPNHeader header;
        CExpr expr(&run);
        expr.SetExpression(0, nullptr, c.text, &header, kStabilityMode, kAnalogKinds);
        expr.complexMode = 1;
        expr.errorSink = 1;
        ASSERT_EQ(expr.setuprpn(), kStatusOk) << c.text << ": " << (header.errorText ? header.errorText : "");
        EXPECT_NEAR(Evaluate(header).re, c.value, 1e-12) << c.text;
    }
}

// ---- scratch arrays and nested compiles ----

TEST_F(ExprCompileTest, ACompileWithEveryScratchSlotBusyUsesItsOwnArray)
{
    for (ExprScratchSlot& slot : ExprScratchSlots)
        slot.busy = 1;
    CRPNHeader header;
    ASSERT_EQ(Compile(header, "1+2*3").status, kStatusOk);
    EXPECT_DOUBLE_EQ(Evaluate(header).re, 7);
    for (ExprScratchSlot& slot : ExprScratchSlots) {
        EXPECT_EQ(slot.capacity, -1);
        slot.busy = 0;
    }
    // A free slot keeps the array the compile grew.
    CRPNHeader again;
    ASSERT_EQ(Compile(again, "1+2*3").status, kStatusOk);
    EXPECT_GT(ExprScratchSlots[0].capacity, 0);
    EXPECT_EQ(ExprScratchSlots[0].busy, 0);
}

TEST_F(ExprCompileTest, AnArgumentEndsAtTheCommaOfItsOwnLevel)
{
    char source[] = "MAX(1,2),3";
    int position = 0;
    CRPNHeader sub;
    char* argumentText = nullptr;
    char* errorText = nullptr;
    const int status = CExpr::CompileArgument(&run, nullptr, nullptr, &errorText, source, position, &sub, 0, nullptr,
                                              0, &argumentText, 0, 0, 1, 0, nullptr, 1);
    ASSERT_EQ(status, kStatusOk);
    EXPECT_EQ(position, 8);
    EXPECT_STREQ(argumentText, "MAX(1,2)");
    EXPECT_STREQ(source, "MAX(1,2),3");  // the terminator is put back
    EXPECT_DOUBLE_EQ(Evaluate(sub).re, 2);
    str_free(&argumentText);
    str_free(&errorText);
}

// ---- text helpers ----

TEST_F(ExprCompileTest, NormalisedTexts)
{
    struct Case {
        const char* text;
        const char* normalised;
    };
    const std::vector<Case> cases = {
        {"a+-b", "a-b"},
        {"a--b", "a+b"},
        {"1e--3", "1e+3"},
        {"2*-3", "2*-3"},
        {"\"a--b\"", "\"a--b\""},           // quoted signs stay
        {"(a+b)", "a+b"},                   // a redundant outer pair goes
        {"  x   +  y  ", "x + y"},
        {"f(a ? b ? c : d)", "f(a ? b ? c : d: d)"},  // each '?' gets an else-part
        {"f(x>0 ? 1)", "f(x>0 ? 1)"},       // no ':' to copy
    };
    for (const Case& c : cases) {
        char* text = str_dup(c.text);
        NormalizeExpressionText(&text);
        EXPECT_STREQ(text, c.normalised) << c.text;
        str_free(&text);
    }

    // Nested levels copy the else-parts of the levels inside them: ten levels of three open '?'
    // would grow the text by 3^10. Completion stops where the text would grow past 16 KB, so the
    // outer '?' keep no else-part (the compile reports them) instead of the text growing on; a
    // text completed again (the argument of a nested call is compiled on its own) grows no further.
    std::string nested = "2";
    for (int i = 0; i < 10; ++i)
        nested = "(X?Y?Z?1:" + nested + ")";
    char* grown = str_dup(nested.c_str());
    NormalizeExpressionText(&grown);
    const size_t grownLength = std::strlen(grown);
    EXPECT_GT(grownLength, nested.size());
    EXPECT_LE(grownLength, 16384u);
    NormalizeExpressionText(&grown);
    EXPECT_LE(std::strlen(grown), 16384u);
    str_free(&grown);

    char plot[] = "  a + - b  ";
    FoldSignRuns(plot);
    EXPECT_STREQ(plot, "a - b");

    // Runs folded in one pass give what folding the first run again and again gives.
    const auto foldFirstRun = [](std::string& t) {
        size_t runStart = std::string::npos;
        for (size_t i = 0; i < t.size(); ++i) {
            if (t[i] == '+' || t[i] == '-') {
                if (runStart == std::string::npos) {
                    runStart = i;
                    continue;
                }
                t[runStart] = t[runStart] == t[i] ? '+' : '-';
                t.erase(runStart + 1, i - runStart);
                return true;
            }
            if (t[i] != ' ')
                runStart = std::string::npos;
        }
        return false;
    };
    std::mt19937 random(11);
    const char signs[] = "+- -a";
    for (int round = 0; round < 5000; ++round) {
        std::string text = "x";
        for (size_t k = random() % 20; k > 0; --k)
            text += signs[random() % (sizeof signs - 1)];
        text += "y";
        std::string expected = text;
        while (foldFirstRun(expected)) {
        }
        // FoldSignRuns squeezes the blank runs left (the text has no blank at its ends).
        for (size_t at = expected.find("  "); at != std::string::npos; at = expected.find("  "))
            expected.erase(at, 1);
        std::vector<char> folded(text.begin(), text.end());
        folded.push_back('\0');
        FoldSignRuns(folded.data());
        ASSERT_STREQ(folded.data(), expected.c_str()) << text;
    }
    // A long text of runs folds whole.
    std::string runs;
    for (int k = 0; k < 50000; ++k)
        runs += "1- -";
    runs += "1";
    std::vector<char> longText(runs.begin(), runs.end());
    longText.push_back('\0');
    FoldSignRuns(longText.data());
    std::string expectedRuns;
    for (int k = 0; k < 50000; ++k)
        expectedRuns += "1+";
    EXPECT_EQ(std::string(longText.data()), expectedRuns + "1");

    int n = 0;
    EXPECT_EQ(ParseMeasurePrefix("'Measure12'.X", n), 12);
    EXPECT_EQ(n, 12);
    EXPECT_EQ(ParseMeasurePrefix("'measure3'.", n), 11);
    EXPECT_EQ(n, 3);
    EXPECT_EQ(ParseMeasurePrefix("'Measure'.X", n), 0);
    EXPECT_EQ(n, -1);
}

// ---- robustness ----

// Random texts and mutations of good ones: every compile ends in success or a reported status, and
// every compiled text evaluates to a value or a status.
TEST_F(ExprCompileTest, NoInputCrashesTheCompiler)
{
    MessageEnvironment env;
    run.nameTables.nodeTable = {{"OUT", 0, 1}, {"N%S", 0, 1}, {"D1", 0, 1}};
    run.nameTables.analogNodes = {0, 1};
    run.nameTables.digitalNodes = {2};
    double real[3] = {0, 1, 2};
    int16_t states[2] = {0, 507};
    run.realSolution = real;
    run.solutionCount = 3;
    run.digitalStates = states;
    run.namedDevices = {{"R1", 0x8001}, {"Q1", 0x10}};

    const std::vector<std::string> seeds = {
        "1+2*3", "2**-3", "SIN(PI/2)", "4K7", "10MEG", "x>1?2:3", "TABLE(1.5,1,10,2,20)", "LIMIT(5,2,1)",
        "7 DIV 2", "SQRT(-1)", "DB(V(OUT))", "PH(J)", "'1&'0", "SUM(V(OUT),T)", "V(OUT,N%S)", "D(D1)",
        "BIN(D1,D1)", "CASE('1,2,3)", "SERIES(I,1,3,I*2)", "PROD(K,1,4,K)", "5!", "JN(2,3)", "UNIF(1,0.1)",
        "R1*2", "VBE(Q1)", "I(R1)", "DDT(T)", "LAST(T,2)", "{1+2}", "(a ? b ? c : d)", "RMS(V(OUT))",
    };
    const std::string alphabet = "0123456789.+-*/^()?:,!<>=&|~'\"{}@[]%$_ EKMGRVUXJTIPSNABCDFLOQ";
    const std::vector<std::string> words = {"SIN", "(", ")", ",", "V(", "OUT", "PI", "**", "?", ":", "1E9",
                                            "'1", "SUM(", "CASE(", "SERIES(", "DER(", "LOOPGAIN", "@", "R1",
                                            "MEG", "TABLE(", "-", "!", "D(", "BIN(", "T", "I(", "%"};
    std::mt19937 random(20240611u);
    auto pick = [&random](size_t n) { return static_cast<size_t>(random() % n); };
    const uint32_t modes[] = {kValueMode, kTransientMode, kAcMode, kStabilityMode, 0x401};
    const int kinds[] = {0, 1, 2, 5};
    const uint32_t contexts[] = {kAnalogKinds, 0x860, 0x800, 0x80, 0x100840};

    for (int round = 0; round < 3000; ++round) {
        std::string text;
        switch (round % 3) {
        case 0:
            for (size_t n = pick(25); n > 0; --n)
                text += alphabet[pick(alphabet.size())];
            break;
        case 1:
            for (size_t n = 1 + pick(8); n > 0; --n)
                text += words[pick(words.size())];
            break;
        default: {
            text = seeds[pick(seeds.size())];
            for (size_t n = 1 + pick(3); n > 0 && !text.empty(); --n) {
                const size_t at = pick(text.size());
                switch (pick(3)) {
                case 0:
                    text.erase(at, 1);
                    break;
                case 1:
                    text.insert(at, 1, alphabet[pick(alphabet.size())]);
                    break;
                default:
                    text.insert(at, seeds[pick(seeds.size())]);
                    break;
                }
            }
            break;
        }
        }
        const int kind = kinds[pick(4)];
        run.Context().SetAnalysisKind(kind);
        const uint32_t mode = modes[pick(5)];
        CRPNHeader header;
        CThread* on = pick(5) == 0 ? nullptr : &run;
        CExpr expr(on);
        expr.SetExpression(0, nullptr, text.c_str(), &header, mode, contexts[pick(5)]);
        expr.errorSink = 1;
        const int status = expr.setuprpn();
        ASSERT_TRUE(status == kStatusOk || status == kStatusTextStoredAside || status == kStatusOutOfMemory)
            << "status " << status << " for [" << text << "]";
        if (status == kStatusTextStoredAside) {
            EXPECT_TRUE(header.errorText && *header.errorText) << text;
        }
        if (status == kStatusOk && on) {
            CComplex value;
            const int evaluated = header.gettotal(nullptr, &value, nullptr);
            ASSERT_TRUE(evaluated == kStatusOk || evaluated == kStatusTextStoredAside ||
                        evaluated == kStatusOutOfMemory || evaluated == kStatusAlreadyReported)
                << "evaluation " << evaluated << " for [" << text << "]";
        }
    }
    // Box mode too, on a few of them: every failure is reported once.
    for (const std::string& text : seeds) {
        const size_t before = env.presenter.boxes.size();
        CRPNHeader header;
        CExpr expr(&run);
        expr.SetExpression(0, nullptr, (text + ")").c_str(), &header, kTransientMode, kAnalogKinds);
        const int status = expr.setuprpn();
        ASSERT_TRUE(status == kStatusOk || status == kStatusAlreadyReported) << text;
        if (status == kStatusAlreadyReported) {
            EXPECT_GE(env.presenter.boxes.size(), before + 1) << text;
        }
    }
}

} // namespace
