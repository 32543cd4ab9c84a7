/*
 * Turns raised floating-point flags into CMathErrorStr exceptions while a guard is open and lets
 * plain IEEE results stand otherwise. Enter and Leave count a context's nesting, and the outermost
 * pair resets the thread's environment and switches tl_guardOpen. Two paths lead to a throw:
 * CheckFPFaults reads the flags gathered so far and goes through TranslateFault, while MathCall1
 * and MathCall2 read the flags of one call and go through MathErrorHook. CheckFPFaults has to run
 * before the outermost Leave, which discards the flags.
 */
#include "support/fp_guard.h"

#include "support/res_string.h"

#include "support/core_services.h"
#include "support/math_error.h"
#include "support/status_codes.h"

#include <algorithm>
#include <cstdint>
#include <cfenv>
#include <cinttypes>
#include <cstdio>
#include <cstring>

// The address of a thread's own variable: no two running threads share it, and it is never 0 (a
// thread that has ended may leave it to a later one, as a thread id may be taken again).
CThreadToken CurrentThreadToken()
{
    thread_local const char marker = 0;
    return reinterpret_cast<uintptr_t>(&marker);
}

CMathErrorContext GlobalMathErrorContext{CurrentThreadToken(), 0};

namespace {

// True while a guard is open on this thread: raised faults are then thrown by CheckFPFaults and
// math-library errors by MathErrorHook.
thread_local bool tl_guardOpen = false;

StatusTextSource g_statusTextSource = nullptr;

// The longest text a translated fault or a library error carries.
constexpr size_t kFaultTextMax = 99;

// Error kinds of the math library, by MathErrorKind.
constexpr const char* kKindTexts[] = {
    "",
    "Domain error",
    "Argument singularity",
    "Overflow range error",
    "Underflow range error",
    "Total loss of significance",
    "Partial loss of significance",
};

// What a fault code becomes in the exception: its status, and either the code itself or a fixed
// math error kind as the value.
struct FaultTranslation {
    int status;
    bool valueIsCode;  // else the fixed value below
    int value;
};

FaultTranslation TranslationOf(unsigned faultCode)
{
    switch (faultCode) {
    case kFaultAccessViolation:
        return {kStatusAccessViolation, true, 0};
    case kFaultFloatDivideByZero:
    case kFaultIntDivideByZero:
        return {kStatusFpZeroDivide, true, 0};
    case kFaultFloatInvalid:
        return {kStatusFpInvalid, true, 0};
    case kFaultFloatOverflow:
    case kFaultIntOverflow:
        // Overflow and underflow carry a MathErrorKind, so kFaultFloatOverflow throws with value
        // 3, while a zero divide throws with its own code 0xC000008E, negative once cast to int.
        return {kStatusFpOverflow, false, kMathOverflow};
    case kFaultFloatStackCheck:
    case kFaultFloatUnderflow:
        return {kStatusFpUnderflow, false, kMathUnderflow};
    case kFaultMultipleTraps:
        return {kStatusFpMultipleFaults, true, 0};
    // System faults of no floating-point kind: callers only need a status other than an access violation.
    case kFaultGuardPage:
    case kFaultInPageError:
    case kFaultInvalidHandle:
    case kFaultNonContinuable:
    case kFaultInvalidDisposition:
    case kFaultPrivilegedInstruction:
    case kFaultStackOverflow:
        return {kStatusFpUnderflow, true, 0};
    default:
        return {kStatusFpUnknown, true, 0};
    }
}

// Appends to a fault text without letting it grow beyond kFaultTextMax.
void AppendBounded(std::string& text, const std::string& tail)
{
    // The sizes are unsigned, so without this test a text already past the limit would make the
    // subtraction wrap and append everything.
    if (text.size() < kFaultTextMax)
        text.append(tail, 0, kFaultTextMax - text.size());
}

std::string HexAddress(const void* address)
{
    // Two digits per pointer byte, zero-filled: 16 digits after the 0x with 8-byte pointers.
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "0x%0*" PRIXPTR, static_cast<int>(2 * sizeof(void*)),
                  reinterpret_cast<uintptr_t>(address));
    return buffer;
}

// Builds on the status text passed in. Without a record the address lines are left out, and
// without a status text the last line is. The result is not held to kFaultTextMax.
std::string AccessViolationReport(std::string text, unsigned faultCode, const CFaultRecord* record)
{
    if (record) {
        char line[200];
        std::snprintf(line, sizeof line, "(0x%8x)\nAccess violation at ", faultCode);
        text += line;
        text += HexAddress(record->instruction);
        text += "\n";
        text += record->write ? "writing" : "reading";
        text += " location ";
        text += HexAddress(record->address);
        text += "\n";
    }
    if (g_statusTextSource) {
        const std::string status = g_statusTextSource();
        if (!status.empty())
            text += "\nStatus Bar Text:\t" + status + "\n";
    }
    return text;
}

// FE_INEXACT is left out because ordinary rounding raises it, which would make nearly every call
// look failed.
constexpr int kLibraryErrorFlags = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW | FE_UNDERFLOW;

// Picks one kind when several flags are set, the most serious first. Underflow needs no test of
// its own, as the caller passes at least one of the four flags.
int KindOfFlags(int raised)
{
    if (raised & FE_INVALID)
        return kMathDomain;
    if (raised & FE_DIVBYZERO)
        return kMathSingularity;
    if (raised & FE_OVERFLOW)
        return kMathOverflow;
    return kMathUnderflow;
}

// Watches one math-library call: the flags set before it are put aside so that the call's own flags
// can be read, and come back when the call raised no error.
class LibraryCallWatch {
public:
    LibraryCallWatch() : before_(std::fetestexcept(FE_ALL_EXCEPT)) { std::feclearexcept(FE_ALL_EXCEPT); }

    double Finish(const char* name, double x, double y, double result) const
    {
        const int raised = std::fetestexcept(kLibraryErrorFlags);
        if (raised == 0) {
            if (before_)
                std::feraiseexcept(before_);
            return result;
        }
        // Throws when the thread's context has an open guard, so the return below is reached only
        // outside one. The earlier flags are not raised again here, since the hook resets the
        // environment.
        MathErrorHook(CMathLibError{KindOfFlags(raised), name, x, y, result});
        return result;
    }

private:
    int before_;
};

} // namespace

bool IsUserInterfaceThread()
{
    return GlobalMathErrorContext.owningThread == CurrentThreadToken();
}

CMathErrorContext* GetCurrentMathErrorContext()
{
    if (IsUserInterfaceThread())
        return &GlobalMathErrorContext;
    return RunLookup().ContextOfThread(CurrentThreadToken());
}

// Never returns null, so a guard entered on the result always counts.
CMathErrorContext* RunGuardContext()
{
    CMathErrorContext* context = GetCurrentMathErrorContext();
    if (!context || context->owningThread == CThreadToken{0})
        context = &GlobalMathErrorContext;
    return context;
}

// Must run on the thread that does the arithmetic, as both the environment and tl_guardOpen belong
// to the thread. Two nested Enters take nesting from 0 to 1 with a reset and then to 2 without
// one.
void CFPGuard::Enter()
{
    if (!context)
        return;
    if (context->nesting == 0) {
        // Flags left by arithmetic before the guard would otherwise be reported as faults of the
        // guarded work.
        ResetFPU();
        tl_guardOpen = true;
    }
    ++context->nesting;
}

void CFPGuard::Leave()
{
    // A Leave without a matching Enter is ignored, which keeps the count from going negative.
    if (!context || context->nesting <= 0)
        return;
    if (--context->nesting == 0) {
        tl_guardOpen = false;
        ResetFPU();
    }
}

bool FPGuardOpen()
{
    return tl_guardOpen;
}

void ResetFPU()
{
    std::fesetenv(FE_DFL_ENV);
}

void CheckFPFaults()
{
    if (!tl_guardOpen)
        return;
    // The flags are sticky, so a set one may stem from any operation since the last reset, not
    // just the latest.
    const int raised = std::fetestexcept(FE_DIVBYZERO | FE_OVERFLOW | FE_INVALID);
    // TranslateFault does not return, so only the first fault found is reported.
    if (raised & FE_DIVBYZERO)
        TranslateFault(kFaultFloatDivideByZero);
    if (raised & FE_OVERFLOW)
        TranslateFault(kFaultFloatOverflow);
    if (raised & FE_INVALID)
        TranslateFault(kFaultFloatInvalid);
}

void TranslateFault(unsigned faultCode, const CFaultRecord* record)
{
    // Cleared before the throw, so that a handler's own arithmetic starts without the flags of
    // this fault.
    ResetFPU();
    const FaultTranslation translation = TranslationOf(faultCode);
    const int value = translation.valueIsCode ? static_cast<int>(faultCode) : translation.value;
    std::string text = MathStatusText(translation.status);

    if (translation.status == kStatusAccessViolation) {
        if (GetCurrentMathErrorContext()) {
            const std::string report = AccessViolationReport(text, faultCode, record);
            throw CMathErrorStr(report.c_str(), kStatusAccessViolation, value);
        }
        // A thread without a context gets this short text in place of the full report.
        AppendBounded(text, " Not in Thread");
    } else if (translation.status == kStatusFpUnknown) {
        char code[20];
        std::snprintf(code, sizeof code, " (0x%8x)", faultCode);
        AppendBounded(text, code);
    }
    throw CMathErrorStr(text.c_str(), translation.status, value);
}

void SetStatusTextSource(StatusTextSource source)
{
    g_statusTextSource = source;
}

int MathErrorHook(const CMathLibError& error)
{
    const CMathErrorContext* context = GetCurrentMathErrorContext();
    CMathErrorSlot* slot = GetMathErrorSlot();
    ResetFPU();
    if (slot) {
        slot->mathCode = 0;
        slot->fpuCode = 0;
    }

    const char* kindText = error.kind >= 1 && error.kind <= 6 ? kKindTexts[error.kind] : "";
    const char* name = error.name ? error.name : "";
    char call[150];
    // Only these three routines show their second argument; for others it is left out, as in
    // "log(-1) Domain error".
    if (std::strcmp(name, "atan2") == 0 || std::strcmp(name, "fmod") == 0 || std::strcmp(name, "pow") == 0)
        std::snprintf(call, sizeof call, "%s(%g,%g) %s", name, error.arg1, error.arg2, kindText);
    else
        std::snprintf(call, sizeof call, "%s(%g) %s", name, error.arg1, kindText);

    // Decided by the nesting count of the calling thread's context, not by tl_guardOpen.
    if (context && context->nesting > 0) {
        const std::string format = MathStatusText(kStatusFloatingPointText);
        char message[kFaultTextMax + 1];
        // Longer messages are cut to 99 characters here.
        std::snprintf(message, sizeof message, format.c_str(), call);
        throw CMathErrorStr(message, kStatusTextStoredAside, error.kind);
    }
    return 1;
}

double MathCall1(const char* name, double (*routine)(double), double x)
{
    LibraryCallWatch watch;
    const double result = routine(x);
    return watch.Finish(name, x, 0.0, result);
}

// With a guard open, pow of 10 and 400 raises FE_OVERFLOW, so the exception has the value 3 and
// its message is filled with "pow(10,400) Overflow range error". Outside a guard the caller gets
// infinity.
double MathCall2(const char* name, double (*routine)(double, double), double x, double y)
{
    LibraryCallWatch watch;
    const double result = routine(x, y);
    return watch.Finish(name, x, y, result);
}

std::string MathStatusText(int status)
{
    char buffer[kFaultTextMax + 1];
    const int length = GetResString(buffer, sizeof buffer, status);
    return std::string(buffer, static_cast<size_t>(length));
}
