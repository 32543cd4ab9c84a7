/*
 * Turns raised floating-point flags and stored codes into status numbers, with one slot per run,
 * and hands caught exceptions to a replaceable report hook. GetFPError parks the calling thread's
 * flags in a slot as a pending code; math_geterror later turns that code into a status and empties
 * the slot. GetMathError goes from flags to status without a slot. The slot array is shared
 * without a lock, so InitError and FreeError may run only while no run holds a slot pointer.
 */
#include "support/math_error.h"

#include "support/core_services.h"
#include "support/fp_guard.h"
#include "support/owned_string.h"
#include "support/status_codes.h"
#include "support/verbose_log.h"

#include <cfenv>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

CMathErrorSlot* g_slots = nullptr;
int g_slotCount = 0;

// The texts go first, as the array holds the only pointers to them. Pointer and count end as null
// and 0, so a second call, such as FreeError followed by the exit destructor, does nothing.
void FreeSlots()
{
    for (int i = 0; i < g_slotCount; ++i)
        str_free(&g_slots[i].text);
    std::free(g_slots);
    g_slots = nullptr;
    g_slotCount = 0;
}

void AllocateSlots()
{
    const int count = RunSlotCount();
    g_slots = static_cast<CMathErrorSlot*>(MyCalloc(sizeof(CMathErrorSlot) * static_cast<size_t>(count)));
    // The count stays 0 after a failed allocation, so GetMathErrorSlotAt refuses each index
    // instead of reaching into a null array.
    g_slotCount = g_slots ? count : 0;
}

// The slots exist from before main() so that the user-interface thread always has slot 0; start-up
// builds them anew with InitError, and they are freed at exit.
struct SlotArrayOwner {
    SlotArrayOwner() { AllocateSlots(); }
    ~SlotArrayOwner() { FreeSlots(); }
} g_slotArrayOwner;

void WriteReportToStderr(const char* text)
{
    std::fprintf(stderr, "%s\n", text);
}

// Not null at any time: SetExceptionReportHook puts the default in place of null, and
// ReportCaughtException calls the hook untested.
ExceptionReportHook g_reportHook = WriteReportToStderr;

constexpr char kStackHeading[] = "\nStack:\n";

} // namespace

int RunSlotCount()
{
    // Computed once, so later allocations get the same size. 8 logical processors give 16 slots;
    // an unknown processor count (0) gives 2.
    static const int count = [] {
        const unsigned processors = std::thread::hardware_concurrency();
        return processors > 0 ? static_cast<int>(2 * processors) : 2;
    }();
    return count;
}

void InitError()
{
    VerboseLog("InitError\n");
    GlobalMathErrorContext.owningThread = CurrentThreadToken();
    FreeSlots();
    AllocateSlots();
}

void FreeError()
{
    FreeSlots();
}

CMathErrorSlot* GetMathErrorSlotAt(int slotIndex)
{
    if (slotIndex < 0 || slotIndex >= g_slotCount)
        return nullptr;
    return &g_slots[slotIndex];
}

CMathErrorSlot* GetMathErrorSlot()
{
    if (IsUserInterfaceThread())
        return GetMathErrorSlotAt(0);
    const int slot = RunLookup().SlotOfThread(CurrentThreadToken());
    return slot == kNoRunSlot ? nullptr : GetMathErrorSlotAt(slot);
}

const char* SetMathErrorText(const char* text)
{
    CMathErrorSlot* slot = GetMathErrorSlot();
    if (!slot)
        return nullptr;
    str_pcpy(&slot->text, text);
    slot->textCode = 0;
    return slot->text;
}

int GetFPError(CMathErrorSlot* slot)
{
    // An error already in the slot wins: newer flags are not read until the slot has been emptied.
    if (!slot || slot->mathCode != 0)
        return 0;
    const int raised = std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW | FE_UNDERFLOW);
    if (raised == 0)
        return 0;
    if (raised & FE_DIVBYZERO)
        slot->fpuCode = kFpuZeroDivide;
    else if (raised & FE_OVERFLOW)
        slot->fpuCode = kFpuOverflow;
    else if (raised & FE_UNDERFLOW)
        slot->fpuCode = kFpuUnderflow;
    else
        slot->fpuCode = kFpuInvalid;
    slot->mathCode = kStatusFloatingPointPending;
    VerboseLog("GetFPError %d %d\n", slot->fpuCode, slot->mathCode);
    return slot->fpuCode;
}

int GetMathError()
{
    const int raised = std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW | FE_UNDERFLOW);
    int status = 0;
    if (raised & FE_DIVBYZERO)
        status = kStatusFpZeroDivide;
    else if (raised & FE_OVERFLOW)
        status = kStatusFpOverflow;
    else if (raised & FE_UNDERFLOW)
        status = kStatusFpUnderflow;
    else if (raised & FE_INVALID)
        status = kStatusFpInvalid;
    if (status == 0)
        return 0;
    VerboseLog("GetMathError %d\n", status);
    // The flags are sticky; without the reset the next call would report the same error again.
    ResetFPU();
    return status;
}

int math_geterror(CThread* run)
{
    CMathErrorSlot* slot = run ? GetMathErrorSlotAt(RunLookup().SlotOfRun(*run)) : GetMathErrorSlot();
    if (!slot)
        return 0;
    // Floating-point flags belong to the calling thread, whichever run is passed, so a run's state
    // has to be read on the thread that computed it.
    if (slot->mathCode == 0)
        GetFPError(slot);
    int status = slot->mathCode;
    if (slot->mathCode == kStatusFloatingPointPending) {
        const int fpu = slot->fpuCode;
        // Codes 129 to 139 map by their distance from kFpuInvalid: overflow, 132, gives 15100 + 3
        // = 15103. Other codes become the general math error.
        status = fpu >= kFpuInvalid && fpu <= kFpuInvalid + 10 ? kStatusFpInvalid + (fpu - kFpuInvalid)
                                                                : kStatusFpMathError;
        VerboseLog("math_geterror %d %d\n", status, fpu);
        ResetFPU();
        slot->fpuCode = 0;
    }
    // Only the codes are cleared; the slot's text and textCode stay for a later report.
    slot->mathCode = 0;
    return status;
}

void math_clearerror(CMathErrorSlot* slot)
{
    ResetFPU();
    if (slot) {
        slot->mathCode = 0;
        slot->fpuCode = 0;
    }
}

void TraceException(std::exception& e, const char* routineName)
{
    auto* mathError = dynamic_cast<CMathErrorStr*>(&e);
    if (!mathError || mathError->Code() != kStatusAccessViolation)
        return;
    // The text is changed inside the exception, so a handler that rethrows the same object lets
    // the next one add its line. The heading is written once and the innermost routine comes
    // first.
    std::string& text = mathError->Text();
    if (text.find(kStackHeading) == std::string::npos)
        text += kStackHeading;
    text += '\t';
    text += routineName ? routineName : "";
    text += '\n';
}

void SetExceptionReportHook(ExceptionReportHook hook)
{
    g_reportHook = hook ? hook : WriteReportToStderr;
}

bool ExceptionReportHookInstalled()
{
    return g_reportHook != WriteReportToStderr;
}

int ReportCaughtException(std::exception& e, const char* routineName)
{
    // Traced before the text is read, so the report includes this handler's own name. The hook
    // gets a pointer into a string that may end with the call, so it must copy what it keeps.
    TraceException(e, routineName);
    if (const auto* mathError = dynamic_cast<const CMathErrorStr*>(&e))
        g_reportHook(mathError->Text().c_str());
    else
        g_reportHook((std::string("#E") + e.what()).c_str());
    return kStatusAlreadyReported;
}
