// The floating-point guard.
//
// Engine and evaluator routines run their arithmetic inside a nestable guard. On Linux nothing traps:
// the IEEE flags of <cfenv> are cleared when the outermost guard opens, and the routines test them at
// the points where a trap would have stopped the work (after a device family's load, after an
// evaluation) with CheckFPFaults, which turns a raised zero-divide, overflow or invalid-operation flag
// into a CMathErrorStr (gradual underflow is no fault). A math-library routine called through MathCall1/MathCall2 is checked the same
// way right after the call; inside a guard its error becomes a CMathErrorStr with the routine's name,
// arguments and error kind (MathErrorHook). Outside every guard the arithmetic keeps its IEEE results
// (infinities, NaN) and nothing is thrown. No signal handler is involved: a real access violation is
// a bug and crashes as usual.
#pragma once
#include <cstdint>
#include <string>

// A thread as the guards name it: CurrentThreadToken() on that thread, never 0; 0 names no thread.
using CThreadToken = uint64_t;
CThreadToken CurrentThreadToken();

// The guard state of one computing thread: the user-interface thread owns the global context, every
// run object one of its own.
struct CMathErrorContext {
    CThreadToken owningThread = 0;  // 0 (no thread) when not set
    int nesting = 0;               // open guards; 0 outside every guarded region
};

// The context of the user-interface thread (its owning thread is the thread that started the program,
// recorded again by InitError).
extern CMathErrorContext GlobalMathErrorContext;
bool IsUserInterfaceThread();

// The context under which the calling thread computes: the global one on the user-interface thread,
// else the context of the run in analysis that computes on the calling thread (RunLookup); null when
// there is none.
CMathErrorContext* GetCurrentMathErrorContext();
// The context a run's guard enters: the calling thread's, or the global one when the thread has none
// (or one that no thread owns yet).
CMathErrorContext* RunGuardContext();

// Opens and closes a guarded region on a context; a guard without context does nothing. Only the
// outermost Enter and Leave of a context reset the unit, so nested guards cost a counter change.
class CFPGuard {
public:
    explicit CFPGuard(CMathErrorContext* context = nullptr) : context(context) {}
    void Enter();
    void Leave();

    CMathErrorContext* context;
};

// The scope form: enters on construction, leaves on every way out.
class CFPGuardScope {
public:
    explicit CFPGuardScope(CMathErrorContext* context) : guard_(context) { guard_.Enter(); }
    ~CFPGuardScope() { guard_.Leave(); }
    CFPGuardScope(const CFPGuardScope&) = delete;
    CFPGuardScope& operator=(const CFPGuardScope&) = delete;

private:
    CFPGuard guard_;
};

// True while a guard is open on the calling thread (the faults are then turned into exceptions).
bool FPGuardOpen();

// Resets the floating-point environment: flags cleared, default rounding.
void ResetFPU();

// Throws the fault a trap would have raised when a guard is open on the calling thread and the
// zero-divide, overflow or invalid-operation flag is set (checked in that order); otherwise returns.
void CheckFPFaults();

// Fault codes understood by TranslateFault.
constexpr unsigned kFaultAccessViolation = 0xC0000005;
constexpr unsigned kFaultInPageError = 0xC0000006;
constexpr unsigned kFaultInvalidHandle = 0xC0000008;
constexpr unsigned kFaultNonContinuable = 0xC0000025;
constexpr unsigned kFaultInvalidDisposition = 0xC0000026;
constexpr unsigned kFaultFloatDivideByZero = 0xC000008E;
constexpr unsigned kFaultFloatInvalid = 0xC0000090;
constexpr unsigned kFaultFloatOverflow = 0xC0000091;
constexpr unsigned kFaultFloatStackCheck = 0xC0000092;
constexpr unsigned kFaultFloatUnderflow = 0xC0000093;
constexpr unsigned kFaultIntDivideByZero = 0xC0000094;
constexpr unsigned kFaultIntOverflow = 0xC0000095;
constexpr unsigned kFaultPrivilegedInstruction = 0xC0000096;
constexpr unsigned kFaultStackOverflow = 0xC00000FD;
constexpr unsigned kFaultMultipleTraps = 0xC00002B4;
constexpr unsigned kFaultGuardPage = 0x80000001;

// Where an access fault happened, when the platform can tell.
struct CFaultRecord {
    const void* instruction = nullptr;  // address of the faulting instruction
    bool write = false;                 // the access was a write
    const void* address = nullptr;      // the address accessed
};

// Turns a fault code into the program's exception and throws it (after ResetFPU): the status and value
// of the fault, the "#E" text of the status; an access violation carries a report that catch handlers
// extend with TraceException.
[[noreturn]] void TranslateFault(unsigned faultCode, const CFaultRecord* record = nullptr);

// The text the main window's status bar shows, added to access-violation reports; the main frame
// installs it (null: no status bar).
using StatusTextSource = std::string (*)();
void SetStatusTextSource(StatusTextSource source);

// Error kinds of a math-library call.
enum MathErrorKind {
    kMathDomain = 1,
    kMathSingularity = 2,
    kMathOverflow = 3,
    kMathUnderflow = 4,
    kMathTotalLoss = 5,
    kMathPartialLoss = 6,
};

// One failed math-library call.
struct CMathLibError {
    int kind;          // MathErrorKind
    const char* name;  // routine name, such as "pow"
    double arg1;
    double arg2;
    double retval;     // the library's own result
};

// Inside a guard of the calling thread's context: throws CMathErrorStr (15060, the text of message
// 15003 filled with the call, the kind). Otherwise returns 1 and the library's result stands. Either way
// the unit is reset and the pending math error of the current slot cleared.
int MathErrorHook(const CMathLibError& error);

// Call a math-library routine and hand an error it raised (read from the IEEE flags of the call) to
// MathErrorHook. Flags that were set before the call are kept when the call succeeds.
double MathCall1(const char* name, double (*routine)(double), double x);
double MathCall2(const char* name, double (*routine)(double, double), double x, double y);

// The text of a floating-point or memory status with its severity marker as "#E" (empty when the
// status has none), cut to 99 characters.
std::string MathStatusText(int status);
