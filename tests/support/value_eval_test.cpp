/*
 * Checks how value texts such as "4.7k" or "2*FOO" become numbers, through the free functions and
 * through the methods of a run. Plain numbers are read directly; other texts are compiled and
 * evaluated on a run, which is left with dependency words and a flag describing the value. A
 * failure gives 0 and a message, returned or thrown as CNewError depending on the call. The
 * ValueEval fixture resets the state the tests share: the current circuit, the routine that finds
 * its run, the scratch arrays, the error slots and the default run. The last test repeats
 * evaluations while allocations fail.
 */
#include "run/value_eval.h"

#include "support/workspace_state.h"
#include "expr/expr_compile.h"
#include "expr/expr_symbols.h"
#include "netlist/circuit_run.h"
#include "netlist/define_table.h"
#include "netlist/run_object.h"
#include "out_of_memory_fixture.h"
#include "support/math_error.h"
#include "support/owned_string.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

namespace {

// A circuit document as value texts see it: only a handle whose run a routine gives.
CThread* g_circuitRun = nullptr;
// Only the address of this byte matters: it is a unique non-null pointer to compare with, and
// nothing here reads a document through it.
char g_circuitHandle;
CCTDoc* CircuitHandle()
{
    return reinterpret_cast<CCTDoc*>(&g_circuitHandle);
}
// Null is the answer for a foreign document and also for the known handle while g_circuitRun is
// null, which plays a circuit without a run.
CThread* RunOfCircuit(CCTDoc* document)
{
    return document == CircuitHandle() ? g_circuitRun : nullptr;
}

// Whether any compile has borrowed a scratch item array since the arrays were freed.
bool AnyScratchArrayUsed()
{
    // FreeExprSlots leaves a negative capacity, so a slot counts as used from 0 upwards.
    for (const ExprScratchSlot& slot : ExprScratchSlots)
        if (slot.capacity >= 0)
            return true;
    return false;
}

// Copies the message and frees it. The pointer is passed by value, so the caller's own copy is
// stale afterwards and must not be read or freed again. A null message becomes "(null)", which
// lets the case tables state that no message is expected.
std::string TakeText(char* message)
{
    std::string text = message ? message : "(null)";
    str_free(&message);
    return text;
}

class ValueEval : public ::testing::Test {
protected:
    void SetUp() override
    {
        WorkspaceState().currentCircuit = nullptr;
        SetCircuitRunRoutine(RunOfCircuit);
        g_circuitRun = nullptr;
        InitError();
    }
    void TearDown() override
    {
        WorkspaceState().currentCircuit = nullptr;
        // g_circuitRun can point at a run local to a finished test, so the routine that hands it
        // out is removed.
        SetCircuitRunRoutine(nullptr);
        FreeExprSlots();
        InitError();  // empty slots, as start-up leaves them
        // The default run is one object that lives on between tests. The start time set by a test
        // and the marks left by evaluations would otherwise reach the next one.
        CThread* defaultRun = GetDefaultThread();
        defaultRun->tstart = 0;
        defaultRun->valueDependWords[0] = defaultRun->valueDependWords[1] = 0;
        defaultRun->valueCFlag = 0;
    }

    // A run with the analog nodes "1" (2.5 V) and "OUT" (7 V).
    void AddNodes(CThread& run)
    {
        run.nameTables.nodeTable = {CRunNode{"1", 0, 1}, CRunNode{"OUT", 0, 1}};
        run.nameTables.analogNodes = {0, 1};
        run.realSolution = solution_;
        run.solutionCount = 3;
    }

    // Entry 0 belongs to neither node: "1" reads entry 1 and "OUT" entry 2, so V(OUT)-V(1) is 7 -
    // 2.5 = 4.5.
    double solution_[3] = {0.0, 2.5, 7.0};
};

TEST_F(ValueEval, PlainNumbersAreReadWithoutCompiling)
{
    struct Case {
        const char* text;
        double value;
        int cFlag;
    };
    // In "4K7" the suffix stands in place of the decimal point, giving 4.7k. A trailing C in
    // either case sets the flag and leaves the number at 20.
    const Case cases[] = {
        {"4.7k", 4700, 0}, {"4K7", 4700, 0}, {"10uF", 1e-5, 0}, {"-5", -5, 0},
        {"1MEG", 1e6, 0},  {"20C", 20, 1},   {"20c", 20, 1},    {" 3.3n ", 3.3e-9, 0},
    };
    // Starts from freed arrays, so that the check after the loop speaks for these texts alone.
    FreeExprSlots();
    for (const Case& c : cases) {
        CThread run;
        // The words start non-zero, the flag opposite to the expected one and the value at 99, so
        // the checks pass only if the call writes every result, zeros included.
        run.valueDependWords[0] = run.valueDependWords[1] = 0x40000;
        run.valueCFlag = 1 - c.cFlag;
        CComplex value{99, 99};
        EXPECT_EQ(EvalValueText(&value, c.text, &run, true, false), nullptr) << c.text;
        EXPECT_DOUBLE_EQ(value.re, c.value) << c.text;
        EXPECT_EQ(value.im, 0.0) << c.text;
        EXPECT_EQ(run.valueDependWords[0], 0) << c.text;
        EXPECT_EQ(run.valueDependWords[1], 0) << c.text;
        EXPECT_EQ(run.valueCFlag, c.cFlag) << c.text;
    }
    EXPECT_FALSE(AnyScratchArrayUsed());

    // The same observation sees an expression compile.
    CThread run;
    EXPECT_DOUBLE_EQ(EvalValue("2*3", &run), 6.0);
    EXPECT_TRUE(AnyScratchArrayUsed());

    // A null text is 0 and no failure.
    CComplex value{1, 1};
    EXPECT_EQ(EvalValueText(&value, nullptr, &run, true, false), nullptr);
    EXPECT_EQ(value.re, 0.0);
    EXPECT_EQ(value.im, 0.0);
}

TEST_F(ValueEval, ExpressionsEvaluateOnTheRunAndLeaveTheirDependencies)
{
    struct Case {
        const char* text;
        bool degrees;
        double value;
        int32_t word1;
        int32_t word2;
    };
    // TSTART marks bit 0x800 of the first word and GMIN bit 0x2 of the second; constants and
    // functions of constants mark neither.
    const Case cases[] = {
        {"2*PI*1MEG", false, 2 * std::numbers::pi * 1e6, 0, 0},
        {"{2}/2", false, 1, 0, 0},
        {"sin(90)", true, 1, 0, 0},
        {"sin(PI/2)", false, 1, 0, 0},
        {"TSTART*2", false, 2e-3, 0x800, 0},
        {"GMIN", false, 1e-12, 0, 0x2},
    };
    for (const Case& c : cases) {
        CThread run;
        run.tstart = 1e-3;
        run.options.gmin = 1e-12;
        run.valueCFlag = 1;
        CComplex value{99, 99};
        EXPECT_EQ(TakeText(EvalValueText(&value, c.text, &run, false, c.degrees)), "(null)") << c.text;
        // The tolerance scales with the expected value. For GMIN it is 1e-24, so a result of 0
        // would not pass as 1e-12.
        EXPECT_NEAR(value.re, c.value, 1e-12 * std::fabs(c.value)) << c.text;
        EXPECT_EQ(value.im, 0.0) << c.text;
        EXPECT_EQ(run.valueDependWords[0], c.word1) << c.text;
        EXPECT_EQ(run.valueDependWords[1], c.word2) << c.text;
        EXPECT_EQ(run.valueCFlag, 0) << c.text;
    }
}

TEST_F(ValueEval, AFailureGivesZeroAndAMessageThatNamesTheProblem)
{
    struct Case {
        const char* text;
        const char* message;
        const char* compiledText;  // the text CNewError carries
        const char* marked;        // what its span marks; null: not checked
    };
    const Case cases[] = {
        {"2*FOO+1", "#EUnknown identifier 'FOO' in '2*FOO+1'.", "2*FOO+1", "FOO"},
        {"2*(3+4))", "#EFound unexpected ')' in '2*(3+4))'.", "2*(3+4))", ")"},
        {"(2*3", "#EMissing ').' in '(2*3'.", "(2*3", nullptr},
        {"2*(3 4)", "#EOperator expected '2*(3 4)'.", "2*(3 4)", "4"},
        {"SIN(1,2)", "#EToo many parameters found in function 'SIN'.", "SIN(1,2)", ","},
        {"", "#EMissing expression.", "", nullptr},
        // The compiler reads the text without outer blanks and brackets; the span indexes that text.
        {"  (2*FOO) ", "#EUnknown identifier 'FOO' in '2*FOO'.", "2*FOO", "FOO"},
    };
    for (const Case& c : cases) {
        CThread run;
        // A dependency left by an earlier evaluation must not survive a failed one.
        run.valueDependWords[0] = 0x800;
        CComplex value{99, 99};
        EXPECT_EQ(TakeText(EvalValueText(&value, c.text, &run, false, false)), c.message) << c.text;
        EXPECT_EQ(value.re, 0.0) << c.text;
        EXPECT_EQ(value.im, 0.0) << c.text;
        EXPECT_EQ(run.valueDependWords[0], 0) << c.text;

        char* message = nullptr;
        // The same failure through the other entry points: EvalValueErr hands the message out by
        // pointer, and EvalValue gives just the 0.
        EXPECT_EQ(EvalValueErr(c.text, &message, &run, false), 0.0) << c.text;
        EXPECT_EQ(TakeText(message), c.message) << c.text;
        EXPECT_EQ(EvalValue(c.text, &run), 0.0) << c.text;

        // Set again because the calls above already zeroed it; the last check of the loop shows
        // that the value is cleared even when the call throws.
        value = CComplex{99, 99};
        try {
            (void)EvalValueText(&value, c.text, &run, true, false);
            ADD_FAILURE() << c.text << " was not thrown";
        } catch (const CNewError& error) {
            EXPECT_EQ(error.message, c.message) << c.text;
            EXPECT_STREQ(error.what(), c.message) << c.text;
            EXPECT_EQ(error.text, c.compiledText) << c.text;
            if (c.marked) {
                // The span is checked before it is used, since substr throws for a start beyond
                // the text.
                ASSERT_LE(0, error.errorStart) << c.text;
                ASSERT_LE(error.errorStart, error.errorEnd) << c.text;
                ASSERT_LE(static_cast<size_t>(error.errorEnd), error.text.size()) << c.text;
                // The end is exclusive: for "2*FOO" the span runs from 2 to 5 and marks "FOO".
                EXPECT_EQ(error.text.substr(error.errorStart, error.errorEnd - error.errorStart), c.marked) << c.text;
            }
            // Thrown by value: a copy keeps both texts and the span.
            const CNewError copy = error;
            EXPECT_EQ(copy.text, error.text);
            EXPECT_EQ(copy.message, error.message);
            EXPECT_EQ(copy.errorStart, error.errorStart);
            EXPECT_EQ(copy.errorEnd, error.errorEnd);
        }
        EXPECT_EQ(value.re, 0.0) << c.text;
    }
}

TEST_F(ValueEval, WithoutARunTheCurrentCircuitsRunOrTheDefaultRunEvaluates)
{
    CThread* defaultRun = GetDefaultThread();
    ASSERT_NE(defaultRun, nullptr);
    EXPECT_EQ(GetDefaultThread(), defaultRun);
    // Every run in this test gets its own start time, 0.25, 0.5 or 2, so the value of TSTART tells
    // which run evaluated it.
    defaultRun->tstart = 0.25;

    // No run and no current circuit: the default run.
    EXPECT_DOUBLE_EQ(EvalValue("TSTART", nullptr), 0.25);
    EXPECT_EQ(defaultRun->valueDependWords[0], 0x800);
    // Any non-null pointer will do. It shows that success sets the message to null, and it must
    // never be freed.
    char* message = reinterpret_cast<char*>(&g_circuitHandle);
    EXPECT_DOUBLE_EQ(EvalValueDefault("TSTART*4", &message), 1.0);
    EXPECT_EQ(message, nullptr);

    // A current circuit with a run: its run.
    CThread circuitRun;
    circuitRun.tstart = 0.5;
    g_circuitRun = &circuitRun;
    WorkspaceState().currentCircuit = CircuitHandle();
    // Cleared so that a mark found below could only come from an evaluation that went to the wrong
    // run.
    defaultRun->valueDependWords[0] = 0;
    EXPECT_DOUBLE_EQ(EvalValue("TSTART", nullptr), 0.5);
    EXPECT_EQ(circuitRun.valueDependWords[0], 0x800);
    EXPECT_EQ(defaultRun->valueDependWords[0], 0);
    // ... the clock-cycle flag of an expression goes to the run that evaluated it.
    circuitRun.valueCFlag = 1;
    EXPECT_DOUBLE_EQ(EvalValue("TSTART*2", nullptr), 1.0);
    EXPECT_EQ(circuitRun.valueCFlag, 0);
    // EvalValueDefault stays on the default run.
    EXPECT_DOUBLE_EQ(EvalValueDefault("TSTART*4", &message), 1.0);
    EXPECT_EQ(message, nullptr);

    // A current circuit without a run: the default run again.
    g_circuitRun = nullptr;
    EXPECT_DOUBLE_EQ(EvalValue("TSTART", nullptr), 0.25);

    // A run that is given wins.
    CThread given;
    given.tstart = 2;
    EXPECT_DOUBLE_EQ(EvalValue("TSTART", &given), 2.0);
}

TEST_F(ValueEval, ReportFormSubstitutesQuietlyAndHandsOverTheMessage)
{
    CThread run;
    run.defineTables.resize(2);
    run.currentSection = 1;
    // Must still be 0 after all the calls, so an evaluation that raises it has to put it back, on
    // failure as well.
    run.messagesSuppressed = 0;
    char* message = reinterpret_cast<char*>(&g_circuitHandle);
    EXPECT_DOUBLE_EQ(EvalValueReport("2*3", &message, &run, -1, 1, false), 6.0);
    EXPECT_EQ(message, nullptr);
    EXPECT_DOUBLE_EQ(EvalValueReport("sin(30)", &message, &run, 0, 1, true), 0.5);
    // A null run is accepted too.
    EXPECT_DOUBLE_EQ(EvalValueReport("2*3", &message, nullptr, -1, 1, false), 6.0);
    EXPECT_EQ(EvalValueReport("2*FOO", &message, &run, 5, 2, false), 0.0);
    EXPECT_EQ(TakeText(message), "#EUnknown identifier 'FOO' in '2*FOO'.");
    // The message pointer is optional; without it a failure shows only as 0.
    EXPECT_EQ(EvalValueReport("2*FOO", nullptr, &run, -1, 1, false), 0.0);
    EXPECT_EQ(run.messagesSuppressed, 0);
}

TEST_F(ValueEval, RunValueReportsItsStatusAndWhetherTheValueDependsOnTheRun)
{
    struct Case {
        const char* text;
        double value;
        int depends;
        int status;
        const char* message;
    };
    // TEMP and VT are read from the run, so they report a dependence: 2 * 27 = 54 with depends 1.
    // A failed evaluation reports none.
    const Case cases[] = {
        {"4.7k", 4700, 0, 0, "(null)"},
        {"2*3", 6, 0, 0, "(null)"},
        {"TEMP*2", 54, 1, 0, "(null)"},
        {"VT", 0.025, 1, 0, "(null)"},
        {"2*FOO", 0, 0, kStatusTextStoredAside, "#EUnknown identifier 'FOO' in '2*FOO'."},
        {"1+", 0, 0, kStatusTextStoredAside, "#EOperand expected in '1+'."},
    };
    for (const Case& c : cases) {
        CThread run;
        run.temperature = 27;
        run.thermalVoltage = 0.025;
        double value = 99;
        int depends = 99;
        char* message = nullptr;
        EXPECT_EQ(run.EvalValue(c.text, &value, &depends, &message), c.status) << c.text;
        EXPECT_DOUBLE_EQ(value, c.value) << c.text;
        EXPECT_EQ(depends, c.depends) << c.text;
        EXPECT_EQ(TakeText(message), c.message) << c.text;

        // Without a message out the status still says it failed, and the text waits in the math-error
        // slot for the report of 15060.
        CMathErrorSlot* slot = GetMathErrorSlot();
        ASSERT_NE(slot, nullptr);
        // Emptied first, so a text found after the call comes from this call, and a success has to
        // leave the slot empty.
        str_free(&slot->text);
        EXPECT_EQ(run.EvalValue(c.text, &value, &depends, nullptr), c.status) << c.text;
        EXPECT_EQ(std::string(slot->text ? slot->text : "(null)"), c.message) << c.text;
        str_free(&slot->text);
    }
}

TEST_F(ValueEval, ComplexValueTellsConstantsFromRunValues)
{
    CThread run;
    AddNodes(run);
    run.tstart = 1e-3;
    run.Context().SetAnalysisKind(0);
    struct Case {
        const char* text;
        int defineIndex;
        int constant;
        double re;
        int status;
    };
    // The result is 1 only for a constant. A run value, a failure and a null text all give 0, so a
    // caller needs the status to recognise the failure; a null text counts as value 0 with status
    // 0.
    const Case cases[] = {
        {"2*3", -1, 1, 6, 0},
        {"2*3", 1, 1, 6, 0},
        {"4.7k", -1, 1, 4700, 0},
        {"V(1)*2", -1, 0, 5, 0},
        {"V(OUT)-V(1)", -1, 0, 4.5, 0},
        {"TSTART", -1, 0, 1e-3, 0},
        {"2*FOO", -1, 0, 0, kStatusTextStoredAside},
        {nullptr, -1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const char* shown = c.text ? c.text : "(null)";
        CComplex value{99, 99};
        int status = 99;
        EXPECT_EQ(run.EvalComplexValue(c.text, c.defineIndex, &value, &status), c.constant) << shown;
        EXPECT_DOUBLE_EQ(value.re, c.re) << shown;
        EXPECT_EQ(value.im, 0.0) << shown;
        EXPECT_EQ(status, c.status) << shown;
    }
    // The status out is optional.
    CComplex value;
    EXPECT_EQ(run.EvalComplexValue("2*3", -1, &value), 1);
    EXPECT_EQ(value.re, 6.0);
}

// The fault this guards: a failure without a text of its own came back as null, which is how success
// looks. Every allocation from some point on fails here; whatever the point, a null message comes only
// with the true value, and a failure always with a message and the value 0.
class ValueEvalMemory : public OutOfMemoryTest {
protected:
    void SetUp() override
    {
        OutOfMemoryTest::SetUp();
    }
    void TearDown() override
    {
        // Failing is switched off before the clean-up, so the release code and the base class run
        // with working allocations.
        StopFailing();
        FreeExprSlots();
        OutOfMemoryTest::TearDown();
    }
};

TEST_F(ValueEvalMemory, AFailureIsNeverReturnedAsSuccess)
{
    // One text that can succeed and one that cannot, so a null message for the second is an error
    // at any point of failure.
    for (const char* text : {"2*3", "2*FOO+1"}) {
        const bool valid = std::string(text) == "2*3";
        int failures = 0;
        for (int pass = 0; pass < 200; ++pass) {
            // Arrays kept from the previous pass would save allocations and shift the point of
            // failure, so each evaluation starts without them.
            FreeExprSlots();
            CThread run;
            CComplex value{99, 99};
            // Run and value already exist here, so only the evaluation meets the failing
            // allocations.
            FailAllocations(pass);
            char* message = EvalValueText(&value, text, &run, false, false);
            // Normal allocation is back before the checks, because building a test message needs
            // memory as well.
            StopFailing();
            if (message) {
                ++failures;
                EXPECT_EQ(value.re, 0.0) << text << " failing from allocation " << pass;
            } else {
                EXPECT_TRUE(valid) << text << " succeeded from allocation " << pass;
                EXPECT_EQ(value.re, 6.0) << text << " failing from allocation " << pass;
            }
            // Releases the first message before the same pointer receives the one from
            // run.EvalValue.
            str_free(&message);

            double number = 99;
            int depends = 0;
            FreeExprSlots();
            FailAllocations(pass);
            const int status = run.EvalValue(text, &number, &depends, &message);
            StopFailing();
            if (status == kStatusOk) {
                EXPECT_TRUE(valid) << text << " succeeded from allocation " << pass;
                EXPECT_EQ(number, 6.0) << text << " failing from allocation " << pass;
                EXPECT_EQ(message, nullptr);
            } else {
                EXPECT_EQ(number, 0.0) << text << " failing from allocation " << pass;
                // Other failure codes may come without a text; kStatusTextStoredAside promises
                // one, so the message must then be set.
                EXPECT_TRUE(status != kStatusTextStoredAside || message) << text << " from allocation " << pass;
            }
            str_free(&message);
        }
        // "2*3" can fail only for lack of memory, so a count of 0 would mean that no pass hit an
        // allocation and the checks above proved nothing.
        EXPECT_GT(failures, 0) << text;
    }
}

} // namespace
