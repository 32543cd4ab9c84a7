// How an evaluation runs: division by zero, failures and their texts, the run's stack across nested
// and failing evaluations, the floating-point guard, sub-expressions and the Fourier store.
#include "expr/expr_symbols.h"
#include "expr/rpn_header.h"
#include "netlist/run_object.h"
#include "plots/analysis_doc.h"
#include "plots/performance_engine.h"
#include "expr/fourier_store.h"
#include "support/allocation.h"
#include "support/fp_guard.h"
#include "support/owned_string.h"

#include "rpn_code_builder.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstring>
#include <functional>
#include <numbers>
#include <string>

using namespace rpn_test;

namespace {

// Loaded into the result before a call. No case expects -99, so finding it afterwards shows that
// the evaluation wrote nothing.
const CComplex kSentinel{-99.0, -99.0};

class EvalFlow : public ::testing::Test {
protected:
    // The analysis kind is set to -1 both before and after each test, because a test may change it
    // and leave it changed, as the record pass test does with kind 0.
    void SetUp() override
    {
        run.Context().SetAnalysisKind(-1);
        header.run = &run;
    }
    void TearDown() override
    {
        run.Context().SetAnalysisKind(-1);
        // Whatever a test evaluates, failing or not, the run's stack index and depth must end at
        // 0. A test that sets them by hand has to reset them before it returns, or it fails here.
        EXPECT_EQ(run.evalStackIndex, 0);
        EXPECT_EQ(run.evalDepth, 0);
    }

    // errorText is null after a success, and building a std::string from a null pointer is
    // undefined, so null reads as an empty text.
    std::string ErrorText() const { return header.errorText ? header.errorText : ""; }

    CThread run;
    CRPNHeader header;
};

// A zero divisor gives the numerator scaled by 1e50 with its sign kept (-3/0 is -3e50), a status
// of kStatusOk and divideByZero set to 1. Callers that care about the zero must therefore look at
// the mark, not at the status.
TEST_F(EvalFlow, DivisionByZeroIsNoFailure)
{
    struct DivisionCase {
        const char* name;
        std::vector<Step> code;
        int status;
        double value;
        int divideByZero;
    };
    const DivisionCase cases[] = {
        {"7/0", {C(7), C(0), O(kOpDivide)}, kStatusOk, 7e50, 1},
        {"-3/0", {C(-3), C(0), O(kOpDivide)}, kStatusOk, -3e50, 1},
        {"7 DIV 0", {C(7), C(0), O(kOpDiv)}, kStatusOk, 7e50, 1},
        {"7/2 clears the mark", {C(7), C(2), O(kOpDivide)}, kStatusOk, 3.5, 0},
    };
    for (const DivisionCase& c : cases) {
        header.Clear();
        Build(header, c.code);
        CComplex value = kSentinel;
        EXPECT_EQ(header.gettotal(nullptr, &value, nullptr), c.status) << c.name;
        EXPECT_DOUBLE_EQ(value.re, c.value) << c.name;
        EXPECT_EQ(header.divideByZero, c.divideByZero) << c.name;
    }

    // 7 MOD 0 fails; its value is not handed out.
    header.Clear();
    // Set by hand after Clear, so the 0 expected at the end has to come from the evaluation
    // itself, even though that evaluation fails.
    header.divideByZero = 1;
    Build(header, {C(7), C(0), O(kOpMod)});
    CComplex value = kSentinel;
    EXPECT_EQ(header.gettotal(nullptr, &value, nullptr), kStatusTextStoredAside);
    EXPECT_EQ(ErrorText(), "#EFloating point 'invalid operation'");
    EXPECT_DOUBLE_EQ(value.re, kSentinel.re);
    EXPECT_EQ(header.divideByZero, 0);
}

// With statePass set, operators that would fail or give a huge value leave 1, and divideByZero
// stays 0. EXPLP still computes, but from 1 instead of its operand 5, so the expected result is e
// to the power 1.
TEST_F(EvalFlow, StatePassesNeutraliseTheFailingOperators)
{
    struct PassCase {
        const char* name;
        std::vector<Step> code;
        double value;
    };
    const PassCase cases[] = {
        {"7/0", {C(7), C(0), O(kOpDivide)}, 1},
        {"7 DIV 0", {C(7), C(0), O(kOpDiv)}, 1},
        {"7 MOD 0", {C(7), C(0), O(kOpMod)}, 1},
        {"DIVZ(7,0)", {C(7), C(0), O(kOpDivZ)}, 1},
        {"IMPULSE(1e9)", {C(1e9), O(kOpImpulse)}, 1},
        {"EXPLP(5,10) takes x as 1", {C(5), C(10), O(kOpExplp)}, std::numbers::e},
    };
    for (const PassCase& c : cases) {
        header.Clear();
        // Set again in each round after Clear, so the case runs as a state pass whatever Clear
        // does to the field.
        header.statePass = 1;
        Build(header, c.code);
        CComplex value = kSentinel;
        EXPECT_EQ(header.gettotal(nullptr, &value, nullptr), kStatusOk) << c.name;
        EXPECT_DOUBLE_EQ(value.re, c.value) << c.name;
        EXPECT_EQ(header.divideByZero, 0) << c.name;
    }
}

// Each kind of failure must look the same to the caller: kStatusTextStoredAside, a text in
// errorText, an untouched result, and stack index and depth back at 0 even if operands had already
// been pushed.
TEST_F(EvalFlow, EveryFailureReachesTheCallerWithItsText)
{
    const std::string cannot = "#EThe expression holds an operation that cannot be evaluated.";
    const std::string notYet = "#EThis function is not available yet.";
    struct FailureCase {
        const char* name;
        std::function<void(CRPNHeader&)> build;
        std::string text;
    };
    // Texts are compared whole, so the double space in the array message counts. The MOD case has
    // an addition after the failing operator, which checks that evaluation does not carry on and
    // turn the failure into a value.
    const FailureCase cases[] = {
        {"an opcode without action", [](CRPNHeader& h) { Build(h, {C(1), O(2)}); }, cannot},
        {"an operator short of operands", [](CRPNHeader& h) { Build(h, {C(1), O(kOpAdd)}); }, cannot},
        {"TABLE with a bad count", [](CRPNHeader& h) { Build(h, {C(1), C(9), O(kOpTable)}); }, cannot},
        {"no code", [](CRPNHeader&) {}, cannot},
        {"an unbound variable", [](CRPNHeader& h) { CodeBuilder(h).Address(kOpVarRef, nullptr).Const(1).Op(kOpAdd); },
         cannot},
        {"an unbound variable alone", [](CRPNHeader& h) { CodeBuilder(h).Address(kOpCVarRef, nullptr); }, cannot},
        {"a node voltage beyond the solution", [](CRPNHeader& h) { CodeBuilder(h).Index(kOpVNode, 3); }, cannot},
        {"MOD by zero", [](CRPNHeader& h) { Build(h, {C(1), C(0), O(kOpMod), C(2), O(kOpAdd)}); },
         "#EFloating point 'invalid operation'"},
        {"SUM without its state record", [](CRPNHeader& h) { Build(h, {C(1), C(2), C(3), O(kOpSum)}); }, cannot},
        {"DEL without its state record", [](CRPNHeader& h) { Build(h, {C(1), O(kOpDel)}); }, cannot},
        {"DELAY without its state record", [](CRPNHeader& h) { Build(h, {C(1), C(2), O(kOpDelay)}); }, cannot},
        {"an element of an array the run does not have", [](CRPNHeader& h) { Build(h, {C(1), O(kOpArrayElem)}); },
         "#EAn attempt was made to access the array variable  outside its bounds."},
        {"a performance function short of arguments", [](CRPNHeader& h) { Build(h, {C(1), C(2), O(kOpPerfFirst)}); },
         cannot},
        {"stack overflow",
         [](CRPNHeader& h) {
             CodeBuilder code(h);
             // The index is raised before a slot is filled, so pushes from index 0 take slots 1
             // upwards and kEvalStackSize - 1 is the last one usable. This many constants is
             // exactly one too many.
             for (int i = 0; i < kEvalStackSize; ++i)
                 code.Const(i);
         },
         "#EA stack overflow occurred in an array variable. It probably contains a self-reference."},
    };
    for (const FailureCase& c : cases) {
        header.Clear();
        c.build(header);
        CComplex value = kSentinel;
        EXPECT_EQ(header.gettotal(nullptr, &value, nullptr), kStatusTextStoredAside) << c.name;
        EXPECT_EQ(ErrorText(), c.text) << c.name;
        EXPECT_DOUBLE_EQ(value.re, kSentinel.re) << c.name << ": a failed evaluation hands out no value";
        EXPECT_EQ(run.evalStackIndex, 0) << c.name;
        EXPECT_EQ(run.evalDepth, 0) << c.name;
    }

    // The seam's own engine (no engine installed) refuses performance functions; the installed one
    // computes them, and without a curve gives 0.
    PerformanceFunctionEngine* installed = SetPerformanceFunctionEngine(nullptr);
    header.Clear();
    // Five operands are enough for kOpPerfFirst, whereas the two in the table above are not. The
    // refusal here therefore comes from the engine and not from missing arguments.
    Build(header, {C(1), C(2), C(3), C(4), C(5), O(kOpPerfFirst)});
    CComplex refused = kSentinel;
    EXPECT_EQ(header.gettotal(nullptr, &refused, nullptr), kStatusTextStoredAside);
    EXPECT_EQ(ErrorText(), notYet);
    EXPECT_DOUBLE_EQ(refused.re, kSentinel.re);
    // The engine setting lives outside the fixture. Without putting back the pointer returned by
    // the earlier call, later tests would run with performance functions refused.
    SetPerformanceFunctionEngine(installed);
    header.Clear();
    Build(header, {C(1), C(2), C(3), C(4), C(5), O(kOpPerfFirst)});
    CComplex computed = kSentinel;
    EXPECT_EQ(header.gettotal(nullptr, &computed, nullptr), kStatusOk);
    EXPECT_DOUBLE_EQ(computed.re, 0.0);

    // A later success clears the text.
    header.Clear();
    Build(header, {C(1), C(1), O(kOpAdd)});
    // Set after Clear and Build so that the old text is present when the evaluation starts. It is
    // a heap copy and not a literal, so that the header can free it.
    header.errorText = str_dup("old");
    CComplex value;
    EXPECT_EQ(header.gettotal(nullptr, &value, nullptr), kStatusOk);
    EXPECT_EQ(header.errorText, nullptr);
}

// The evaluation stack belongs to the run. A lone constant gets by without a slot, but an addition
// needs slots and so has to be refused when run is null.
TEST_F(EvalFlow, AHeaderWithoutRunEvaluatesOnlyPlainOperands)
{
    header.run = nullptr;
    CodeBuilder(header).Const(42);
    CComplex value = kSentinel;
    EXPECT_EQ(header.gettotal(nullptr, &value, nullptr), kStatusOk);
    EXPECT_DOUBLE_EQ(value.re, 42.0);

    for (const std::vector<Step>& code : {std::vector<Step>{C(1), C(2), O(kOpAdd)}}) {
        header.Clear();
        Build(header, code);
        // The variable still holds 42 from the successful call, so it is reset to make the
        // unchanged check meaningful.
        value = kSentinel;
        EXPECT_EQ(header.gettotal(nullptr, &value, nullptr), kStatusTextStoredAside);
        EXPECT_EQ(ErrorText(), "#EThe expression is not bound to a run.");
        EXPECT_DOUBLE_EQ(value.re, kSentinel.re);
    }
    header.Clear();
    // A single operand is not enough to do without a run: a node voltage is read from the run's
    // solution, so it is refused just like the addition.
    CodeBuilder(header).Index(kOpVNode, 1);
    EXPECT_EQ(header.gettotal(nullptr, &value, nullptr), kStatusTextStoredAside);
    EXPECT_EQ(ErrorText(), "#EThe expression is not bound to a run.");
}

TEST_F(EvalFlow, NestedEvaluationsKeepTheCallersSlots)
{
    // An outer evaluation holds slots 1 to 3.
    run.evalDepth = 1;
    run.evalStackIndex = 3;
    for (int i = 1; i <= 3; ++i)
        run.evalStack[i].value = {100.0 + i, 0.0};

    // The inner 1 and 2 must land above slot 3. If the evaluation started from slot 1 again, it
    // would overwrite the 101 and 102 that the outer one still needs.
    Build(header, {C(1), C(2), O(kOpAdd)});
    CComplex value;
    EXPECT_EQ(header.gettotal(nullptr, &value, nullptr), kStatusOk);
    EXPECT_DOUBLE_EQ(value.re, 3.0);
    for (int i = 1; i <= 3; ++i)
        EXPECT_DOUBLE_EQ(run.evalStack[i].value.re, 100.0 + i);
    // The index and depth return to their values on entry, 3 and 1, and not to 0.
    EXPECT_EQ(run.evalStackIndex, 3);
    EXPECT_EQ(run.evalDepth, 1);

    // With the stack full, a single constant still comes through the fast path; anything that
    // needs a slot overflows and leaves the stack as it was.
    run.evalStackIndex = kEvalStackSize - 1;
    header.Clear();
    CodeBuilder(header).Const(42);
    EXPECT_EQ(header.gettotal(nullptr, &value, nullptr), kStatusOk);
    EXPECT_DOUBLE_EQ(value.re, 42.0);
    header.Clear();
    Build(header, {C(1), O(kOpNeg)});
    EXPECT_EQ(header.gettotal(nullptr, &value, nullptr), kStatusTextStoredAside);
    // A failure also restores the entry values. Resetting to 0 here would discard the slots of the
    // outer evaluation.
    EXPECT_EQ(run.evalStackIndex, kEvalStackSize - 1);
    EXPECT_EQ(run.evalDepth, 1);

    // Undoes the simulated outer evaluation, since TearDown expects both counters at 0.
    run.evalDepth = 0;
    run.evalStackIndex = 0;
}

// SERIES/PROD(i, start, end, body) and DER with nested bodies.
class SubExpressions : public EvalFlow {
protected:
    void SetUp() override
    {
        EvalFlow::SetUp();
        // One cell serves as the loop index. BuildLoop passes its address to the loop operator and
        // the bodies read the same address, so it has to exist before AddBody or BuildLoop is
        // called.
        header.localValues = static_cast<double*>(MyCalloc(sizeof(double)));
        header.localValueCount = 1;
    }
    // Appends a body to header.nested. Its position there is the index that kOpLabelRef takes, so
    // the first body added is 0 and the second is 1. The returned reference survives later
    // additions because the vector holds pointers to the headers.
    CRPNHeader& AddBody(const std::function<void(CodeBuilder&, double*)>& build)
    {
        header.nested.push_back(std::make_unique<CRPNHeader>());
        CRPNHeader& body = *header.nested.back();
        // A body is evaluated as a header of its own, and its operators need a run just as the
        // outer code does.
        body.run = &run;
        CodeBuilder code(body);
        build(code, header.localValues);
        return body;
    }
    // Pushes the operands in the order of the source arguments: index variable, start, end, body.
    // The loop operator comes last and takes all four from the stack.
    void BuildLoop(int opcode, double start, double end, int bodyIndex)
    {
        CodeBuilder(header)
            .Address(kOpLocalVar, header.localValues)
            .Const(start)
            .Const(end)
            .Index(kOpLabelRef, bodyIndex)
            .Op(opcode);
    }
};

TEST_F(SubExpressions, SeriesAndProductOverTheIndex)
{
    AddBody([](CodeBuilder& c, double* i) { c.Address(kOpVarRef, i).Const(0).Op(kOpAdd); });
    struct LoopCase {
        int opcode;
        double start;
        double end;
        double expected;
    };
    // The end is inclusive and the index moves in steps of 1 from the start, so 0.5 to 2.5 sums
    // 0.5, 1.5 and 2.5, giving 4.5. With the start beyond the end the body never counts, which
    // leaves 0 for the sum and 1 for the product.
    const LoopCase cases[] = {
        {kOpSeries, 1, 10, 55}, {kOpProd, 1, 5, 120}, {kOpSeries, 5, 4, 0}, {kOpProd, 5, 4, 1},
        {kOpSeries, 0.5, 2.5, 0.5 + 1.5 + 2.5},
    };
    for (const LoopCase& c : cases) {
        // FreeCode drops only the outer code. The body and the index cell are used again in the
        // next round.
        header.FreeCode();
        BuildLoop(c.opcode, c.start, c.end, 0);
        CComplex value = kSentinel;
        EXPECT_EQ(header.gettotal(nullptr, &value, nullptr), kStatusOk);
        EXPECT_DOUBLE_EQ(value.re, c.expected) << c.opcode << " " << c.start << ".." << c.end;
    }
}

TEST_F(SubExpressions, AFailingTermFailsTheWholeSeries)
{
    // 1 MOD (i - 3) fails at i = 3: neither the partial sum nor the partial product is a result.
    AddBody([](CodeBuilder& c, double* i) { c.Const(1).Address(kOpVarRef, i).Const(3).Op(kOpSub).Op(kOpMod); });
    for (int opcode : {kOpSeries, kOpProd}) {
        header.FreeCode();
        BuildLoop(opcode, 1, 5, 0);
        CComplex value = kSentinel;
        EXPECT_EQ(header.gettotal(nullptr, &value, nullptr), kStatusTextStoredAside) << opcode;
        EXPECT_EQ(ErrorText(), "#EFloating point 'invalid operation'") << opcode;
        EXPECT_DOUBLE_EQ(value.re, kSentinel.re) << opcode;
        // The terms for 1 and 2 succeed with divisors -2 and -1, then i = 3 divides by 0. The
        // index staying at 3 shows that 4 and 5 were not tried.
        EXPECT_DOUBLE_EQ(header.localValues[0], 3.0) << "the loop stopped at the failing term";
    }
}

// Body 0 yields 2 * 3 = 6 and the outer code adds 1, hence 7. Body 1 fails, and its failure must
// get through kOpDer and the addition after it.
TEST_F(SubExpressions, DerivativeBodiesAndTheirFailures)
{
    AddBody([](CodeBuilder& c, double*) { c.Const(2).Const(3).Op(kOpMul); });
    AddBody([](CodeBuilder& c, double*) { c.Const(2).Const(0).Op(kOpMod); });
    CodeBuilder(header).Index(kOpLabelRef, 0).Op(kOpDer).Const(1).Op(kOpAdd);
    CComplex value;
    EXPECT_EQ(header.gettotal(nullptr, &value, nullptr), kStatusOk);
    EXPECT_DOUBLE_EQ(value.re, 7.0);

    header.FreeCode();
    CodeBuilder(header).Index(kOpLabelRef, 1).Op(kOpDer).Const(1).Op(kOpAdd);
    value = kSentinel;
    EXPECT_EQ(header.gettotal(nullptr, &value, nullptr), kStatusTextStoredAside);
    EXPECT_EQ(ErrorText(), "#EFloating point 'invalid operation'");
    EXPECT_DOUBLE_EQ(value.re, kSentinel.re);

    header.FreeCode();
    // Only bodies 0 and 1 exist. An index beyond them must end in an error text and not in a read
    // past the end of nested.
    CodeBuilder(header).Index(kOpLabelRef, 5).Op(kOpDer);
    EXPECT_EQ(header.gettotal(nullptr, &value, nullptr), kStatusTextStoredAside);
    EXPECT_EQ(ErrorText(), "#EThe expression holds an operation that cannot be evaluated.");
}

// The test evaluates only the main header. The prelude must be run by that call before the main
// code, which reads its result through the preludeResult address: 2 * 3 = 6, plus 1 is 7.
TEST_F(EvalFlow, PreludesRunFirstAndTheirFailuresArePassedOn)
{
    CRPNHeader* prelude = header.AddPreludeHeader(10);
    ASSERT_NE(prelude, nullptr);
    Build(*prelude, {C(2), C(3), O(kOpMul)});
    CodeBuilder(header).Address(kOpCVarRef, prelude->preludeResult).Const(1).Op(kOpAdd);
    CComplex value;
    EXPECT_EQ(header.gettotal(nullptr, &value, nullptr), kStatusOk);
    EXPECT_DOUBLE_EQ(value.re, 7.0);

    // Only the prelude's code is replaced; the main code keeps pointing at preludeResult. That
    // cell may still hold the 6 of the first evaluation, so a failure that was not passed on could
    // show up as a stale 7.
    prelude->FreeCode();
    Build(*prelude, {C(2), C(0), O(kOpMod)});
    value = kSentinel;
    EXPECT_EQ(header.gettotal(nullptr, &value, nullptr), kStatusTextStoredAside);
    EXPECT_EQ(ErrorText(), "#EFloating point 'invalid operation'");
    EXPECT_DOUBLE_EQ(value.re, kSentinel.re);
}

TEST_F(EvalFlow, FaultsInsideTheGuardFailTheEvaluation)
{
    // 1e308 * 10 exceeds the largest double, about 1.8e308. The same code is evaluated twice below
    // and only the context argument differs.
    Build(header, {C(1e308), C(10), O(kOpMul)});
    // Outside every guard the IEEE result stands.
    CComplex value;
    EXPECT_EQ(header.gettotal(nullptr, &value, nullptr), kStatusOk);
    EXPECT_TRUE(std::isinf(value.re));
    // Floating-point status flags stay raised until cleared. Removing the overflow of the first
    // call ensures that the fault reported next was raised by the guarded one.
    std::feclearexcept(FE_ALL_EXCEPT);

    // A context without owning thread guards on the user-interface thread's context.
    value = kSentinel;
    EXPECT_EQ(header.gettotal(&run.mathErrorContext, &value, nullptr), kStatusTextStoredAside);
    EXPECT_EQ(ErrorText(), "#EFloating point 'overflow'");
    EXPECT_DOUBLE_EQ(value.re, kSentinel.re);
    // The guard has to be closed on the failing path too; one left open would change how later
    // evaluations treat overflow.
    EXPECT_EQ(GlobalMathErrorContext.nesting, 0);
    EXPECT_FALSE(FPGuardOpen());

    // A library error inside the guard is caught as an exception.
    header.Clear();
    Build(header, {C(1e300), C(2), O(kOpPwrs)});
    EXPECT_EQ(header.gettotal(&GlobalMathErrorContext, &value, nullptr), kStatusTextStoredAside);
    // rfind with position 0 matches only at the start of the text, so this checks the prefix and
    // leaves the rest of the message free. The power itself would be 1e600, far out of range.
    EXPECT_EQ(ErrorText().rfind("#EFloating point 'pow(1e+300,2)", 0), 0u) << ErrorText();
    EXPECT_EQ(GlobalMathErrorContext.nesting, 0);
}

TEST_F(EvalFlow, AGuardedEvaluationNeitherReportsNorHidesTheCallersFlags)
{
    Build(header, {C(1), C(2), O(kOpAdd)});
    {
        CFPGuardScope outer(&GlobalMathErrorContext);
        // volatile makes the multiplication happen at run time. A product folded by the compiler
        // would raise no flag, and the assertion below would stop the test.
        volatile double huge = 1e308;
        volatile double overflowed = huge * 10;  // the caller's own overflow, raised before the call
        (void)overflowed;
        ASSERT_TRUE(std::fetestexcept(FE_OVERFLOW));
        CComplex value;
        EXPECT_EQ(header.gettotal(nullptr, &value, nullptr), kStatusOk);
        EXPECT_DOUBLE_EQ(value.re, 3.0);
        EXPECT_TRUE(std::fetestexcept(FE_OVERFLOW)) << "the caller's flag is still there";

        // Also after a failure of the evaluation's own, a fault included.
        header.Clear();
        // The context argument is null, yet the overflow fails the evaluation because the outer
        // guard is open. Without a guard the same product gives infinity and kStatusOk. The
        // division by zero that follows must not hide the fault.
        Build(header, {C(1e308), C(10), O(kOpMul), C(0), O(kOpDivide)});
        EXPECT_EQ(header.gettotal(nullptr, &value, nullptr), kStatusTextStoredAside);
        EXPECT_EQ(ErrorText(), "#EFloating point 'overflow'");
        EXPECT_TRUE(std::fetestexcept(FE_OVERFLOW));
        header.Clear();
        Build(header, {C(1), C(0), O(kOpMod)});
        EXPECT_EQ(header.gettotal(nullptr, &value, nullptr), kStatusTextStoredAside);
        EXPECT_TRUE(std::fetestexcept(FE_OVERFLOW));
        // Done while the outer guard is still open, so the deliberate overflow is gone before the
        // guard closes.
        std::feclearexcept(FE_ALL_EXCEPT);
    }
}

TEST_F(EvalFlow, FourierFunctionsStandForTheirFirstArgumentOutsideAReplay)
{
    BuildExprSymbolIndex();  // the argument counts come from the symbol rows
    double x = 3;
    struct FourierCase {
        const char* name;
        std::vector<double> extra;  // constants after x
        int opcode;
    };
    // Every case must reduce to x + 1 = 4. For FS(x,1,2) the stack holds 3, 1 and 2, and the last
    // two have to be dropped. Dropping too few would add 1 to a parameter instead of x.
    const FourierCase cases[] = {
        {"FFT(x)", {}, kOpFft}, {"FS(x,1,2)", {1, 2}, kOpFs}, {"HARM(x,5)", {5}, kOpFourierFirst},
        {"RE of a Fourier result", {}, kOpFourierReFirst}, {"RMS of a Fourier result", {9}, kOpFourierRms},
    };
    for (const FourierCase& c : cases) {
        header.Clear();
        CodeBuilder code(header);
        code.Address(kOpVarRef, &x);
        for (double value : c.extra)
            code.Const(value);
        code.Op(c.opcode).Const(1).Op(kOpAdd);
        CComplex value;
        EXPECT_EQ(header.gettotal(nullptr, &value, nullptr), kStatusOk) << c.name;
        EXPECT_DOUBLE_EQ(value.re, 4.0) << c.name;
    }
}

TEST_F(EvalFlow, AReplayStopsAtTheFourierFunction)
{
    CFourierStore store;
    store.replay = 1;
    header.flags = 0x80000;
    run.frequency = 5;  // a replay reads the frequency in place of a variable
    double x = 3;
    CodeBuilder(header).Address(kOpVarRef, &x).Op(kOpFft).Const(1).Op(kOpAdd);
    CComplex value;
    // The variable gives the frequency 5 and not its own 3. Evaluation ends at the second node, so
    // nodeCounter is 2 and the addition is not run. finalDepth is the column of the top value, so
    // 0 means that one value is left.
    EXPECT_EQ(header.gettotal(nullptr, &value, &store), kStatusOk);
    EXPECT_EQ(store.stopOpcode, kOpFft);
    EXPECT_EQ(store.nodeCounter, 2);
    EXPECT_EQ(store.finalDepth, 0);
    EXPECT_DOUBLE_EQ(value.re, 5.0);
    ASSERT_NE(store.Entry(0, 0), nullptr);
    EXPECT_DOUBLE_EQ(store.Entry(0, 0)->re, 5.0);

    // A replay at point 3 reads a stored column and leaves its stack in the columns.
    header.Clear();
    header.flags = 0x80000;
    header.complexMode = 1;
    store.replayPoint = 3;
    // Entry returns a pointer into the store, so there must be room for point 3 before the next
    // line writes through it.
    ASSERT_EQ(store.MakeRoom(3, 1), kStatusOk);
    *store.Entry(0, 3) = {7, 1};
    CodeBuilder(header).Index(kOpBufColumn, 0).Const(2).Op(kOpMul).Const(4);
    // The stored 7 + 1i times 2 gives 14 + 2i in column 0, and the constant 4 goes to column 1.
    // finalDepth is therefore 1 and the returned value is the top one, 4. stopOpcode is 0 because
    // the code ran to its end.
    EXPECT_EQ(header.gettotal(nullptr, &value, &store), kStatusOk);
    EXPECT_EQ(store.stopOpcode, 0);
    EXPECT_EQ(store.finalDepth, 1);
    EXPECT_DOUBLE_EQ(store.Entry(0, 3)->re, 14.0);
    EXPECT_DOUBLE_EQ(store.Entry(0, 3)->im, 2.0);
    EXPECT_DOUBLE_EQ(store.Entry(1, 3)->re, 4.0);
    EXPECT_DOUBLE_EQ(value.re, 4.0);
}

// Each pushed operand gets its own column, here x = 3 and the constant 2. The product 6 does not
// replace the 3 in column 0, which shows that operands are recorded and not operator results.
TEST_F(EvalFlow, ARecordPassStoresEveryPushedValueFromThePlotStart)
{
    run.Context().SetAnalysisKind(0);
    run.tstart = 1;
    double x = 3;
    header.flags2 = 0x40;
    CodeBuilder(header).Address(kOpVarRef, &x).Const(2).Op(kOpMul);

    struct RecordCase {
        const char* name;
        double time;
        bool pointNotStored;
        bool startsAtOne;
        int columns;
        int point;
        int recordedCount;
    };
    // With tstart at 1, time 0.99995 is only 0.00005 early and still counts. A point that is not
    // stored does write its columns but leaves the count at 0. When recording starts at index 1,
    // the count becomes 2, one more than the last index.
    const RecordCase cases[] = {
        {"before the plot start", 0.5, false, false, 0, 0, 0},
        {"within 1e-4 of the start", 0.99995, false, false, 2, 0, 1},
        {"a point that is not stored", 1.5, true, false, 2, 0, 0},
        {"first point at index 1", 1.5, false, true, 2, 1, 2},
    };
    for (const RecordCase& c : cases) {
        // A new store for each case, since columns and counts from an earlier one would otherwise
        // add up.
        CFourierStore store;
        run.time = c.time;
        run.iterationMode = c.pointNotStored ? 1 : 0;
        run.pointFlag = 0;
        run.fourierStartsAtOne = c.startsAtOne;
        CComplex value = kSentinel;
        EXPECT_EQ(header.gettotal(nullptr, &value, &store), kStatusOk) << c.name;
        EXPECT_DOUBLE_EQ(value.re, 0.0) << c.name << ": a record pass yields 0";
        EXPECT_EQ(store.ColumnCount(), c.columns) << c.name;
        EXPECT_EQ(store.recordedCount, c.recordedCount) << c.name;
        if (c.columns > 0) {
            EXPECT_DOUBLE_EQ(store.Entry(0, c.point)->re, 3.0) << c.name;
            EXPECT_DOUBLE_EQ(store.Entry(1, c.point)->re, 2.0) << c.name;
        }
    }

    // A commit pass moves the recording point to the count of recorded points.
    CFourierStore store;
    store.recordedCount = 7;
    header.statePass = 1;
    // A state pass accepts a null result pointer, as it is run here for its effect on the store
    // and not for a value.
    EXPECT_EQ(header.gettotal(nullptr, nullptr, &store), kStatusOk);
    EXPECT_EQ(store.recordPoint, 7);
    // Left at 1, it would make the last evaluation a state pass as well, not the plain one that
    // must give 3 * 2 = 6.
    header.statePass = 0;

    // Without the store flags the store is not used.
    header.flags2 = 0;
    CFourierStore unused;
    CComplex value;
    EXPECT_EQ(header.gettotal(nullptr, &value, &unused), kStatusOk);
    EXPECT_DOUBLE_EQ(value.re, 6.0);
    EXPECT_EQ(unused.ColumnCount(), 0);
}

// The plot document as the evaluator sees it when a store cannot grow.
class RecordingDocument : public CANDoc {
public:
    // Keeps the run it was called for, so the test can tell that the document was notified and for
    // which run.
    void ClearPlotTextTables(CThread* run, int) override { clearedFor = run; }
    CThread* clearedFor = nullptr;
};

TEST_F(EvalFlow, AStoreThatCannotGrowFailsTheRecordPass)
{
    RecordingDocument document;
    // The evaluator gets no document argument, so this pointer is how it reaches the one to
    // notify.
    run.analysisDocument = &document;
    header.flags = 0x80000;
    Build(header, {C(1), C(2), O(kOpAdd)});
    CFourierStore store;
    // Only the store's big blocks fail; the message text can still be had.
    AllocationFailureInjector = [](size_t n) { return n > 4096; };
    CComplex value = kSentinel;
    // The status is kept in a variable so that the injector can be removed before the checks
    // below, which may allocate memory themselves.
    const int status = header.gettotal(nullptr, &value, &store);
    AllocationFailureInjector = nullptr;
    AllocReserve();
    EXPECT_EQ(status, kStatusTextStoredAside);
    EXPECT_EQ(ErrorText(), "#EInsufficient memory.");
    EXPECT_EQ(document.clearedFor, &run);
    EXPECT_DOUBLE_EQ(value.re, kSentinel.re);
    // The document is local to this test and is destroyed before the fixture's run, which would
    // otherwise be left with a dangling pointer.
    run.analysisDocument = nullptr;
}

} // namespace
