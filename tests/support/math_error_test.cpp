/*
 * Raises real floating-point exceptions and checks how the status flags become codes in per-run
 * error slots and then status numbers. One table of pending states drives the tests of
 * math_geterror, GetFPError and GetMathError, which differ in whether they keep the flags or reset
 * them. The fixture rebuilds the slots and clears the flags around each test, because both outlive
 * a single test. Later tests cover slot lookup by run and thread, stored texts, exception reports
 * and the trace log.
 */
#include "support/math_error.h"

#include "platform/folders.h"
#include "netlist/run_object.h"
#include "support/fp_guard.h"
#include "support/verbose_log.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

volatile double g_mathSink = 0.0;

// The volatile copies force the division to happen at run time; a constant folded by the compiler
// would leave the flags untouched.
double DivideValues(double a, double b)
{
    volatile double x = a;
    volatile double y = b;
    return x / y;
}

double MultiplyValues(double a, double b)
{
    volatile double x = a;
    volatile double y = b;
    return x * y;
}

void RaiseZeroDivide() { g_mathSink = DivideValues(1.0, 0.0); }
// 1e308 * 10 exceeds the largest double, about 1.8e308; 1e-300 * 1e-300 would be 1e-600, far below
// the smallest, about 4.9e-324, and rounds to zero.
void RaiseOverflow() { g_mathSink = MultiplyValues(1e308, 10.0); }
void RaiseUnderflow() { g_mathSink = MultiplyValues(1e-300, 1e-300); }
void RaiseInvalid() { g_mathSink = DivideValues(0.0, 0.0); }

// fpuCode is what GetFPError returns and records; status is what math_geterror and GetMathError
// return, 14971 higher in these rows (131 gives 15102).
struct PendingCase {
    const char* name;
    std::function<void()> raise;
    int fpuCode;
    int status;
};

// The last two rows raise two flags, the losing one first. The flags are sticky and keep no order,
// so the expected code comes from a fixed priority.
const PendingCase kPendingCases[] = {
    {"zero-divide", RaiseZeroDivide, 131, 15102},
    {"overflow", RaiseOverflow, 132, 15103},
    {"underflow", RaiseUnderflow, 133, 15104},
    {"invalid", RaiseInvalid, 129, 15100},
    {"zero-divide before invalid", [] { RaiseInvalid(); RaiseZeroDivide(); }, 131, 15102},
    {"overflow before underflow", [] { RaiseUnderflow(); RaiseOverflow(); }, 132, 15103},
};

class MathErrorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitError();
        ResetFPU();
    }
    void TearDown() override
    {
        // InitError here also rebuilds the slots after a test that called FreeError.
        ResetFPU();
        InitError();
    }
};

std::vector<std::string> g_reports;

void RecordReport(const char* text)
{
    g_reports.emplace_back(text);
}

} // namespace

// With a null run the calling thread's slot is used. The first call must clear the pending state,
// or the next row would start with the old one.
TEST_F(MathErrorTest, PendingStateBecomesItsStatusOnce)
{
    for (const PendingCase& c : kPendingCases) {
        c.raise();
        EXPECT_EQ(math_geterror(nullptr), c.status) << c.name;
        EXPECT_EQ(math_geterror(nullptr), 0) << c.name << ": the second call";
        EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), 0) << c.name;
    }
}

TEST_F(MathErrorTest, GetFPErrorRecordsThePendingStateAndKeepsTheFlags)
{
    CMathErrorSlot* slot = GetMathErrorSlot();
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(GetFPError(slot), 0);
    EXPECT_EQ(slot->mathCode, 0);

    for (const PendingCase& c : kPendingCases) {
        c.raise();
        EXPECT_EQ(GetFPError(slot), c.fpuCode) << c.name;
        EXPECT_EQ(slot->fpuCode, c.fpuCode) << c.name;
        EXPECT_EQ(slot->mathCode, 15071) << c.name;
        EXPECT_NE(std::fetestexcept(FE_ALL_EXCEPT), 0) << c.name;
        // A slot that already holds a state is not overwritten.
        RaiseZeroDivide();
        // The return value is 0 here, not the stored code. In the overflow row fpuCode stays 132
        // although a zero-divide is now pending too.
        EXPECT_EQ(GetFPError(slot), 0) << c.name;
        EXPECT_EQ(slot->fpuCode, c.fpuCode) << c.name;
        math_clearerror(slot);
        EXPECT_EQ(slot->mathCode, 0);
        EXPECT_EQ(slot->fpuCode, 0);
        EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), 0);
    }
    EXPECT_EQ(GetFPError(nullptr), 0);
    math_clearerror(nullptr);
}

TEST_F(MathErrorTest, GetMathErrorReadsTheFlagsAndResetsTheUnit)
{
    EXPECT_EQ(GetMathError(), 0);
    for (const PendingCase& c : kPendingCases) {
        c.raise();
        EXPECT_EQ(GetMathError(), c.status) << c.name;
        EXPECT_EQ(GetMathError(), 0) << c.name;
    }
}

TEST_F(MathErrorTest, RecordedCodesMapToTheirStatuses)
{
    struct Case {
        int mathCode;
        int fpuCode;
        int status;
    };
    // With mathCode 15071 the status comes from fpuCode: 129 gives 15100 and 139 gives 15110,
    // while 128 and 140 fall outside and give 15099. The other mathCode, 15002, is returned
    // unchanged.
    const Case cases[] = {
        {15071, 129, 15100}, {15071, 134, 15105}, {15071, 139, 15110},
        {15071, 140, 15099}, {15071, 128, 15099}, {15002, 0, 15002},
    };
    CThread run;
    run.slotIndex = 1;
    CMathErrorSlot* slot = GetMathErrorSlotAt(1);
    ASSERT_NE(slot, nullptr);
    for (const Case& c : cases) {
        slot->mathCode = c.mathCode;
        slot->fpuCode = c.fpuCode;
        EXPECT_EQ(math_geterror(&run), c.status) << c.mathCode << " " << c.fpuCode;
        EXPECT_EQ(slot->mathCode, 0);
    }
    // The run's slot, not the calling thread's, was read.
    EXPECT_EQ(GetMathErrorSlot()->mathCode, 0);

    CThread outside;
    // Valid slot indexes end at RunSlotCount() - 1, so this run has no slot and the pending
    // zero-divide yields 0 instead of 15102.
    outside.slotIndex = RunSlotCount();
    RaiseZeroDivide();
    EXPECT_EQ(math_geterror(&outside), 0);
}

TEST_F(MathErrorTest, InitErrorGivesOneEmptySlotPerRunSlot)
{
    ASSERT_GE(RunSlotCount(), 2);
    EXPECT_EQ(GetMathErrorSlot(), GetMathErrorSlotAt(0));
    EXPECT_NE(GetMathErrorSlotAt(RunSlotCount() - 1), nullptr);
    EXPECT_EQ(GetMathErrorSlotAt(RunSlotCount()), nullptr);
    EXPECT_EQ(GetMathErrorSlotAt(-1), nullptr);

    // Dirties two slots, so that the loop below can tell a real reset from fields that were zero
    // anyway.
    ASSERT_STREQ(SetMathErrorText("#EBad value"), "#EBad value");
    GetMathErrorSlot()->textCode = 15003;
    GetMathErrorSlotAt(1)->mathCode = 15071;
    InitError();
    for (int i = 0; i < RunSlotCount(); ++i) {
        const CMathErrorSlot* slot = GetMathErrorSlotAt(i);
        ASSERT_NE(slot, nullptr);
        EXPECT_EQ(slot->mathCode, 0);
        EXPECT_EQ(slot->fpuCode, 0);
        EXPECT_EQ(slot->text, nullptr);
        EXPECT_EQ(slot->textCode, 0);
    }

    // Without slots, the lookup gives null, a text is not stored and a status read gives 0.
    FreeError();
    EXPECT_EQ(GetMathErrorSlot(), nullptr);
    EXPECT_EQ(SetMathErrorText("x"), nullptr);
    EXPECT_EQ(math_geterror(nullptr), 0);
}

TEST_F(MathErrorTest, SetMathErrorTextStoresACopyWithoutCode)
{
    char text[] = "#WClamped";
    CMathErrorSlot* slot = GetMathErrorSlot();
    slot->textCode = 15061;
    const char* stored = SetMathErrorText(text);
    // Changing the source afterwards proves that the stored text is a separate copy.
    text[0] = 'x';
    EXPECT_STREQ(stored, "#WClamped");
    EXPECT_EQ(slot->text, stored);
    EXPECT_EQ(slot->textCode, 0);
    EXPECT_STREQ(SetMathErrorText("second"), "second");
}

TEST_F(MathErrorTest, ARunOnItsOwnThreadUsesItsOwnSlot)
{
    CThread run;
    run.slotIndex = 2;
    CThread* runs[] = {&run};
    CMathErrorSlot* seen = nullptr;
    int status = -1;
    int statusOfUiSlot = -1;
    std::thread worker([&] {
        // The token must be taken on the worker, since it identifies the calling thread, and set
        // before the slot lookup that matches threads to runs.
        run.mathErrorContext.owningThread = CurrentThreadToken();
        SetRunsInAnalysis(runs);
        seen = GetMathErrorSlot();
        RaiseOverflow();
        status = math_geterror(nullptr);
    });
    worker.join();
    SetRunsInAnalysis({});
    statusOfUiSlot = math_geterror(nullptr);
    EXPECT_EQ(seen, GetMathErrorSlotAt(2));
    EXPECT_EQ(status, 15103);
    EXPECT_EQ(statusOfUiSlot, 0);
}

TEST_F(MathErrorTest, AThreadWithoutRunHasNoSlotNorContext)
{
    CMathErrorSlot* slot = GetMathErrorSlotAt(0);
    const char* stored = "unset";
    CMathErrorContext* context = &GlobalMathErrorContext;
    int status = -1;
    std::thread worker([&] {
        slot = GetMathErrorSlot();
        stored = SetMathErrorText("lost");
        context = GetCurrentMathErrorContext();
        RaiseZeroDivide();
        status = math_geterror(nullptr);
    });
    worker.join();
    EXPECT_EQ(slot, nullptr);
    EXPECT_EQ(stored, nullptr);
    EXPECT_EQ(context, nullptr);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(GetCurrentMathErrorContext(), &GlobalMathErrorContext);
}

TEST_F(MathErrorTest, CaughtExceptionsReachTheReportHook)
{
    g_reports.clear();
    SetExceptionReportHook(RecordReport);
    int status = 0;
    try {
        TranslateFault(kFaultAccessViolation);
    } catch (std::exception& e) {
        status = ReportCaughtException(e, "WaitDialog");
    }
    EXPECT_EQ(status, 15055);
    std::runtime_error other("Unexpected state");
    EXPECT_EQ(ReportCaughtException(other, "WaitDialog"), 15055);
    CMathErrorStr overflow("#EFloating point 'overflow'", 15103, 3);
    ReportCaughtException(overflow, "CRPNHeader::gettotal");
    SetExceptionReportHook(nullptr);

    // Only the access violation carries the place name, as a stack; the plain exception gains the
    // #E mark, and the text that already has one is passed on unchanged.
    const std::vector<std::string> expected = {
        "#EMemory Access Violation.\nStack:\n\tWaitDialog\n",
        "#EUnexpected state",
        "#EFloating point 'overflow'",
    };
    EXPECT_EQ(g_reports, expected);

    testing::internal::CaptureStderr();
    ReportCaughtException(overflow, "CRPNHeader::gettotal");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "#EFloating point 'overflow'\n");
}

TEST_F(MathErrorTest, TraceLogRecordsTheStatusReads)
{
    const std::string savedRoot = RootFolder();
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("ondrix_math_log_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    SetRootFolder(folder.string());
    LogLevel = 1;

    InitError();
    RaiseZeroDivide();
    math_geterror(nullptr);
    RaiseInvalid();
    GetMathError();

    // Logging stops before the root is restored, so the InitError in TearDown writes nothing to
    // the restored folder.
    LogLevel = 0;
    SetRootFolder(savedRoot);
    std::ifstream log(folder / "Verbose.Doc");
    std::stringstream content;
    content << log.rdbuf();
    std::filesystem::remove_all(folder);

    const std::string text = content.str();
    // The GetFPError entry appears though the test never calls it directly: math_geterror reads
    // the flags through it. The math_geterror entry gives the status, then fpuCode.
    for (const char* entry : {" InitError\n", " GetFPError 131 15071\n", " math_geterror 15102 131\n",
                              " GetMathError 15100\n"})
        EXPECT_NE(text.find(entry), std::string::npos) << entry << " in\n" << text;
}
