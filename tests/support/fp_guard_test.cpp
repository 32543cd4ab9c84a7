/*
 * Checks how floating point faults, math library errors and hardware fault codes turn into
 * CMathErrorStr exceptions. Plain arithmetic raises sticky flags, and CheckFPFaults later throws
 * for them if a guard is open; MathCall1 and MathCall2 report a library error at the call itself;
 * TranslateFault maps a fault code directly. Guards count their nesting in a context, mostly
 * GlobalMathErrorContext, which the tests share together with the processor flags, so the fixture
 * resets the unit around each test.
 */
#include "support/fp_guard.h"

#include "netlist/run_object.h"
#include "support/math_error.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <thread>

namespace {

// Operands are volatile so that the operations happen at run time and raise their flags.
volatile double g_sink = 0.0;

double Divide(double a, double b)
{
    volatile double x = a;
    volatile double y = b;
    return x / y;
}

double Multiply(double a, double b)
{
    volatile double x = a;
    volatile double y = b;
    return x * y;
}

// std::pow is overloaded, so this wrapper, like the three below it, provides one function of a
// fixed signature to hand to the MathCall helpers.
double Power(double a, double b)
{
    return std::pow(a, b);
}

double Log(double x)
{
    return std::log(x);
}

double Exp(double x)
{
    return std::exp(x);
}

double Sqrt(double x)
{
    return std::sqrt(x);
}

struct FaultCase {
    const char* name;
    std::function<double()> operation;
    int status;
    int value;
    const char* text;
};

// The value is the fault code itself for zero-divide and invalid, but the small number 3 for
// overflow. The codes are cast because they exceed the range of a signed int.
const FaultCase kFaultCases[] = {
    {"zero-divide", [] { return Divide(1.0, 0.0); }, 15102, static_cast<int>(0xC000008E),
     "#EFloating point 'division by zero'"},
    {"overflow", [] { return Multiply(1e308, 10.0); }, 15103, 3, "#EFloating point 'overflow'"},
    {"invalid", [] { return Divide(0.0, 0.0); }, 15100, static_cast<int>(0xC0000090),
     "#EFloating point 'invalid operation'"},
};

class FpGuardTest : public ::testing::Test {
protected:
    void SetUp() override { ResetFPU(); }
    void TearDown() override
    {
        // A nesting count left above 0 would keep a guard open for the next test, since the
        // context is global. The reset afterwards drops flags that the test raised on purpose.
        EXPECT_EQ(GlobalMathErrorContext.nesting, 0);
        ResetFPU();
    }
};

} // namespace

TEST_F(FpGuardTest, FaultsInsideAGuardBecomeTheirStatus)
{
    for (const FaultCase& c : kFaultCases) {
        CFPGuardScope guard(&GlobalMathErrorContext);
        // The operation itself does not throw: it leaves a flag behind, and the exception comes
        // from CheckFPFaults.
        g_sink = c.operation();
        try {
            CheckFPFaults();
            ADD_FAILURE() << c.name << ": no exception";
        } catch (const CMathErrorStr& e) {
            EXPECT_EQ(e.Code(), c.status) << c.name;
            EXPECT_EQ(e.Value(), c.value) << c.name;
            EXPECT_EQ(e.Text(), c.text) << c.name;
        }
        // The fault is taken: the flags are clear again and the guard stays open.
        EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT & ~FE_INEXACT), 0) << c.name;
        EXPECT_TRUE(FPGuardOpen());
        EXPECT_NO_THROW(CheckFPFaults());
    }
}

TEST_F(FpGuardTest, OutsideAGuardArithmeticKeepsIeeeResults)
{
    EXPECT_FALSE(FPGuardOpen());
    const double quotient = Divide(1.0, 0.0);
    const double product = Multiply(1e308, 10.0);
    const double invalid = Divide(0.0, 0.0);
    EXPECT_TRUE(std::isinf(quotient) && quotient > 0);
    EXPECT_TRUE(std::isinf(product));
    EXPECT_TRUE(std::isnan(invalid));
    // The three operations above raised their flags, yet the check stays silent because no guard
    // is open.
    EXPECT_NO_THROW(CheckFPFaults());
}

TEST_F(FpGuardTest, ZeroDivideIsReportedBeforeOverflowAndInvalid)
{
    CFPGuardScope guard(&GlobalMathErrorContext);
    // The flags record what happened but not in which order, so the check has to rank them. The
    // division by zero comes last here and is still the one reported.
    g_sink = Divide(0.0, 0.0);
    g_sink = Multiply(1e308, 10.0);
    g_sink = Divide(1.0, 0.0);
    try {
        CheckFPFaults();
        FAIL();
    } catch (const CMathErrorStr& e) {
        EXPECT_EQ(e.Code(), 15102);
    }
}

TEST_F(FpGuardTest, GradualUnderflowIsNotAFault)
{
    CFPGuardScope guard(&GlobalMathErrorContext);
    g_sink = Multiply(1e-300, 1e-300);
    // The product, 1e-600, is far below the smallest double and becomes 0. This line proves that
    // the flag was raised, without which the next check would show nothing.
    EXPECT_NE(std::fetestexcept(FE_UNDERFLOW), 0);
    EXPECT_NO_THROW(CheckFPFaults());
}

TEST_F(FpGuardTest, NestedGuardsKeepTheOuterRegion)
{
    CFPGuard outer(&GlobalMathErrorContext);
    CFPGuard inner(&GlobalMathErrorContext);
    outer.Enter();
    EXPECT_EQ(GlobalMathErrorContext.nesting, 1);

    // A flag raised in the outer region survives the inner guard's entry and exit.
    g_sink = Divide(1.0, 0.0);
    inner.Enter();
    EXPECT_EQ(GlobalMathErrorContext.nesting, 2);
    EXPECT_NE(std::fetestexcept(FE_DIVBYZERO), 0);
    inner.Leave();
    EXPECT_EQ(GlobalMathErrorContext.nesting, 1);
    EXPECT_TRUE(FPGuardOpen());
    // The throw also takes the zero-divide flag. If it stayed up, the overflow raised next would
    // be reported as 15102 instead of 15103.
    EXPECT_THROW(CheckFPFaults(), CMathErrorStr);

    // A fault inside the inner region is still caught after the inner Leave.
    inner.Enter();
    g_sink = Multiply(1e308, 1e10);
    inner.Leave();
    try {
        CheckFPFaults();
        ADD_FAILURE();
    } catch (const CMathErrorStr& e) {
        EXPECT_EQ(e.Code(), 15103);
    }

    // The outer Leave closes the region and clears the flags.
    g_sink = Divide(1.0, 0.0);
    // The pending division by zero is dropped here without an exception, so a fault must be
    // checked before the outermost Leave or it is lost.
    outer.Leave();
    EXPECT_EQ(GlobalMathErrorContext.nesting, 0);
    EXPECT_FALSE(FPGuardOpen());
    EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), 0);
    g_sink = Divide(1.0, 0.0);
    EXPECT_NO_THROW(CheckFPFaults());
}

TEST_F(FpGuardTest, GuardWithoutContextAndUnbalancedLeaveDoNothing)
{
    CFPGuard none;
    none.Enter();
    EXPECT_FALSE(FPGuardOpen());
    none.Leave();

    CMathErrorContext context;
    CFPGuard guard(&context);
    // A Leave without an Enter must not take the count to -1; the next Enter would then reach 0
    // and open nothing.
    guard.Leave();
    EXPECT_EQ(context.nesting, 0);
    guard.Enter();
    EXPECT_EQ(context.nesting, 1);
    guard.Leave();
    EXPECT_EQ(context.nesting, 0);
}

TEST_F(FpGuardTest, TheScopeLeavesWhenAFaultUnwindsIt)
{
    try {
        // The guard lives inside the try block, so unwinding runs its destructor before the
        // handler is entered and the count is back at 0 afterwards.
        CFPGuardScope guard(&GlobalMathErrorContext);
        g_sink = Divide(1.0, 0.0);
        CheckFPFaults();
    } catch (const CMathErrorStr&) {
    }
    EXPECT_EQ(GlobalMathErrorContext.nesting, 0);
    EXPECT_FALSE(FPGuardOpen());
}

TEST_F(FpGuardTest, FaultCodesTranslateToStatusValueAndText)
{
    struct Case {
        unsigned code;
        int status;
        int value;
        const char* text;
    };
    // Several codes share one status. Stack overflow, guard page and privileged instruction are
    // reported as underflow, 15104, but keep their own code as the value, whereas the true
    // underflow gives 4. An unlisted code gives 15111 and is printed in hex, padded with spaces to
    // eight places, so 0x1234 appears as 0x    1234.
    const Case cases[] = {
        {kFaultFloatDivideByZero, 15102, static_cast<int>(kFaultFloatDivideByZero), "#EFloating point 'division by zero'"},
        {kFaultIntDivideByZero, 15102, static_cast<int>(kFaultIntDivideByZero), "#EFloating point 'division by zero'"},
        {kFaultFloatInvalid, 15100, static_cast<int>(kFaultFloatInvalid), "#EFloating point 'invalid operation'"},
        {kFaultFloatOverflow, 15103, 3, "#EFloating point 'overflow'"},
        {kFaultIntOverflow, 15103, 3, "#EFloating point 'overflow'"},
        {kFaultFloatStackCheck, 15104, 4, "#EFloating point 'underflow'"},
        {kFaultFloatUnderflow, 15104, 4, "#EFloating point 'underflow'"},
        {kFaultMultipleTraps, 15112, static_cast<int>(kFaultMultipleTraps), "#EFloating point 'Multiple Faults'"},
        {kFaultStackOverflow, 15104, static_cast<int>(kFaultStackOverflow), "#EFloating point 'underflow'"},
        {kFaultGuardPage, 15104, static_cast<int>(kFaultGuardPage), "#EFloating point 'underflow'"},
        {kFaultPrivilegedInstruction, 15104, static_cast<int>(kFaultPrivilegedInstruction), "#EFloating point 'underflow'"},
        {0x12345678, 15111, 0x12345678, "#EFloating point Unknown error (0x12345678)"},
        {0x1234, 15111, 0x1234, "#EFloating point Unknown error (0x    1234)"},
    };
    for (const Case& c : cases) {
        // Raises a flag beforehand, so that the check at the end of the loop shows that
        // TranslateFault cleared it.
        g_sink = Divide(1.0, 0.0);
        try {
            TranslateFault(c.code);
        } catch (const CMathErrorStr& e) {
            EXPECT_EQ(e.Code(), c.status) << std::hex << c.code;
            EXPECT_EQ(e.Value(), c.value) << std::hex << c.code;
            EXPECT_EQ(e.Text(), c.text) << std::hex << c.code;
        }
        EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), 0) << "the unit is reset";
    }
}

TEST_F(FpGuardTest, AccessViolationReportCarriesWhereAndTheStatusBar)
{
    auto reportOf = [](const CFaultRecord* record) {
        try {
            TranslateFault(kFaultAccessViolation, record);
        } catch (const CMathErrorStr& e) {
            EXPECT_EQ(e.Code(), 15159);
            EXPECT_EQ(e.Value(), static_cast<int>(kFaultAccessViolation));
            return e.Text();
        }
        // Returned when no exception came, so that the comparison in the caller fails with a
        // readable text.
        return std::string("not thrown");
    };
    EXPECT_EQ(reportOf(nullptr), "#EMemory Access Violation.");

    // With a record, the report adds the fault code, the instruction address and the direction of
    // the access. Addresses are padded to 16 hex digits: 0x10 becomes 0x0000000000000010.
    CFaultRecord record;
    record.instruction = reinterpret_cast<const void*>(uintptr_t{0x401A2B});
    record.write = true;
    record.address = reinterpret_cast<const void*>(uintptr_t{0x10});
    EXPECT_EQ(reportOf(&record), "#EMemory Access Violation.(0xc0000005)\n"
                                 "Access violation at 0x0000000000401A2B\n"
                                 "writing location 0x0000000000000010\n");

    SetStatusTextSource([] { return std::string("Transient: 1.25ms"); });
    record.write = false;
    EXPECT_EQ(reportOf(&record), "#EMemory Access Violation.(0xc0000005)\n"
                                 "Access violation at 0x0000000000401A2B\n"
                                 "reading location 0x0000000000000010\n"
                                 "\nStatus Bar Text:\tTransient: 1.25ms\n");
    // A source that returns an empty text adds no status bar line, not even its heading.
    SetStatusTextSource([] { return std::string(); });
    EXPECT_EQ(reportOf(nullptr), "#EMemory Access Violation.");
    // The source is global, so it is removed here to keep later reports free of it.
    SetStatusTextSource(nullptr);
}

TEST_F(FpGuardTest, AccessViolationOnAThreadWithoutContextSaysSo)
{
    std::string text;
    int code = 0;
    // The exception has to be caught inside the thread, because one that leaves a thread function
    // ends the program. The results pass through the captured locals, which are read after join.
    std::thread worker([&] {
        try {
            TranslateFault(kFaultAccessViolation);
        } catch (const CMathErrorStr& e) {
            text = e.Text();
            code = e.Code();
        }
    });
    worker.join();
    EXPECT_EQ(code, 15159);
    EXPECT_EQ(text, "#EMemory Access Violation. Not in Thread");
}

TEST_F(FpGuardTest, TraceExceptionListsTheHandlersOfAnAccessViolation)
{
    std::string report;
    try {
        try {
            try {
                TranslateFault(kFaultAccessViolation);
            } catch (std::exception& e) {
                TraceException(e, "CBSim3DeviceHeader::LoadDevices");
                // A bare throw passes on the same exception object, so the names appended by each
                // handler add up. The innermost comes first, and the Stack heading is written
                // once.
                throw;
            }
        } catch (std::exception& e) {
            TraceException(e, "CThread::iter8");
            throw;
        }
    } catch (CMathErrorStr& e) {
        TraceException(e, "CThread::dctran");
        report = e.Text();
    }
    EXPECT_EQ(report, "#EMemory Access Violation.\nStack:\n"
                      "\tCBSim3DeviceHeader::LoadDevices\n\tCThread::iter8\n\tCThread::dctran\n");
}

TEST_F(FpGuardTest, TraceExceptionLeavesOtherExceptionsAlone)
{
    // Status 15102 is no access violation, so the text gets no stack, even though the exception
    // type is the right one.
    CMathErrorStr zeroDivide("#EFloating point 'division by zero'", 15102, 0);
    TraceException(zeroDivide, "CRPNHeader::gettotal");
    EXPECT_EQ(zeroDivide.Text(), "#EFloating point 'division by zero'");

    std::runtime_error other("boom");
    TraceException(other, "CRPNHeader::gettotal");
    EXPECT_STREQ(other.what(), "boom");
}

TEST_F(FpGuardTest, LibraryErrorsInsideAGuardThrowTheirCall)
{
    struct Case {
        const char* name;
        std::function<double()> call;
        int kind;
        const char* text;
    };
    // The value tells the kind of error: 1 domain, 2 singularity, 3 overflow, 4 underflow, while
    // the code is 15060 in each case. Unlike an underflow in plain arithmetic, one in a library
    // call does throw: 10 to the power -400 is below the range of a double.
    const Case cases[] = {
        {"pow", [] { return MathCall2("pow", Power, -1.0, 0.5); }, 1,
         "#EFloating point 'pow(-1,0.5) Domain error'."},
        {"sqrt", [] { return MathCall1("sqrt", Sqrt, -1.0); }, 1, "#EFloating point 'sqrt(-1) Domain error'."},
        {"log", [] { return MathCall1("log", Log, 0.0); }, 2, "#EFloating point 'log(0) Argument singularity'."},
        {"exp", [] { return MathCall1("exp", Exp, 1000.0); }, 3, "#EFloating point 'exp(1000) Overflow range error'."},
        {"pow underflow", [] { return MathCall2("pow", Power, 10.0, -400.0); }, 4,
         "#EFloating point 'pow(10,-400) Underflow range error'."},
    };
    for (const Case& c : cases) {
        CFPGuardScope guard(&GlobalMathErrorContext);
        try {
            g_sink = c.call();
            ADD_FAILURE() << c.name << ": no exception";
        } catch (const CMathErrorStr& e) {
            EXPECT_EQ(e.Code(), 15060) << c.name;
            EXPECT_EQ(e.Value(), c.kind) << c.name;
            EXPECT_EQ(e.Text(), c.text) << c.name;
        }
        EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), 0) << c.name;
    }
}

TEST_F(FpGuardTest, LibraryErrorsOutsideAGuardKeepTheLibraryResult)
{
    CMathErrorSlot* slot = GetMathErrorSlot();
    ASSERT_NE(slot, nullptr);
    // The slot is filled with codes other than 0 first, so that the zeros found below prove that
    // the calls reset it.
    slot->mathCode = 15071;
    slot->fpuCode = 131;
    const double root = MathCall2("pow", Power, -1.0, 0.5);
    EXPECT_TRUE(std::isnan(root));
    EXPECT_TRUE(std::isinf(MathCall1("exp", Exp, 1000.0)));
    // The hook resets the unit and the pending state: nothing is left to report.
    EXPECT_EQ(slot->mathCode, 0);
    EXPECT_EQ(slot->fpuCode, 0);
    EXPECT_EQ(GetMathError(), 0);
}

TEST_F(FpGuardTest, ASuccessfulLibraryCallKeepsEarlierFlags)
{
    // The flag stands before the calls. A wrapper that cleared the unit after a successful call
    // would hide this earlier fault from a later check.
    g_sink = Divide(1.0, 0.0);
    EXPECT_EQ(MathCall1("sqrt", Sqrt, 4.0), 2.0);
    EXPECT_EQ(MathCall2("pow", Power, 2.0, 10.0), 1024.0);
    EXPECT_NE(std::fetestexcept(FE_DIVBYZERO), 0);
}

TEST_F(FpGuardTest, MathErrorHookFormatsOneAndTwoArgumentCalls)
{
    struct Case {
        CMathLibError error;
        const char* text;
    };
    // The value of the second argument does not decide whether it is printed: atan2 shows both
    // although they are 0, while sin leaves out its 7.
    const Case cases[] = {
        {{2, "atan2", 0.0, 0.0, 0.0}, "#EFloating point 'atan2(0,0) Argument singularity'."},
        {{1, "fmod", 1.5, 0.0, 0.0}, "#EFloating point 'fmod(1.5,0) Domain error'."},
        {{5, "sin", 1e300, 7.0, 0.0}, "#EFloating point 'sin(1e+300) Total loss of significance'."},
        {{6, "tan", 2.5, 0.0, 0.0}, "#EFloating point 'tan(2.5) Partial loss of significance'."},
    };
    for (const Case& c : cases) {
        CFPGuardScope guard(&GlobalMathErrorContext);
        try {
            MathErrorHook(c.error);
            ADD_FAILURE() << c.text;
        } catch (const CMathErrorStr& e) {
            EXPECT_EQ(e.Text(), c.text);
            EXPECT_EQ(e.Value(), c.error.kind);
        }
    }
    // The guards of the loop are closed by now, so the same error returns 1 instead of throwing.
    EXPECT_EQ(MathErrorHook(cases[0].error), 1);
}

TEST_F(FpGuardTest, TheGuardOfARunOnItsOwnThreadCatchesItsLibraryErrors)
{
    CThread run;
    run.slotIndex = 1;
    CThread* runs[] = {&run};
    std::string text;
    std::thread worker([&] {
        // The token must be taken on the worker itself, as it identifies the calling thread. It is
        // set before the run is published, so that GetCurrentMathErrorContext can match this
        // thread to the run's own context.
        run.mathErrorContext.owningThread = CurrentThreadToken();
        SetRunsInAnalysis(runs);
        EXPECT_EQ(GetCurrentMathErrorContext(), &run.mathErrorContext);
        CFPGuardScope guard(GetCurrentMathErrorContext());
        try {
            // The exponent 1/3 is not a whole number, so pow reports a domain error for the
            // negative base, although -8 has the real cube root -2. The message shows six
            // significant digits.
            g_sink = MathCall2("pow", Power, -8.0, 1.0 / 3.0);
        } catch (const CMathErrorStr& e) {
            text = e.Text();
        }
    });
    worker.join();
    // The published list refers to the local run, so it is emptied before run goes out of scope,
    // and after the join, when the worker has finished with it.
    SetRunsInAnalysis({});
    EXPECT_EQ(text, "#EFloating point 'pow(-8,0.333333) Domain error'.");
    EXPECT_EQ(run.mathErrorContext.nesting, 0);
}

TEST_F(FpGuardTest, StatusTextsUseTheRuntimeMarker)
{
    // The text is a format whose %s is still unfilled; library errors put the call and its kind
    // there.
    EXPECT_EQ(MathStatusText(15003), "#EFloating point '%s'.");
    EXPECT_EQ(MathStatusText(15107), "#EFloating point 'neg sqrt()'");
    EXPECT_EQ(MathStatusText(15159), "#EMemory Access Violation.");
    // A status without a text gives an empty string, without even the #E marker.
    EXPECT_EQ(MathStatusText(15110), "");
}
