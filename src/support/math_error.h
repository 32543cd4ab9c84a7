// Math errors: the program's own exception, the per-run slot of a pending math error, the status
// reads of the floating-point state and the exception report.
#pragma once
#include <exception>
#include <string>

class CThread;

// The exception that guarded computations throw: a status code, a text and a value.
class CMathErrorStr : public std::exception {
public:
    CMathErrorStr(const char* text, int code, int value) : text_(text ? text : ""), code_(code), value_(value) {}
    const char* what() const noexcept override { return text_.c_str(); }
    const std::string& Text() const { return text_; }
    std::string& Text() { return text_; }
    int Code() const { return code_; }
    int Value() const { return value_; }

private:
    std::string text_;
    int code_;
    int value_;
};

// A pending math error of one run (slot 0 also serves the user-interface thread).
struct CMathErrorSlot {
    int mathCode = 0;   // 0 none; 15071 a floating-point state is pending (fpuCode says which); else a status
    int fpuCode = 0;    // 129 invalid, 131 zero-divide, 132 overflow, 133 underflow
    char* text = nullptr;  // owned string: a message text kept for a later report (15060 / 15061)
    int textCode = 0;   // the status code that goes with the text
};

// Floating-point codes of a pending state (CMathErrorSlot::fpuCode).
constexpr int kFpuInvalid = 129;
constexpr int kFpuZeroDivide = 131;
constexpr int kFpuOverflow = 132;
constexpr int kFpuUnderflow = 133;

// Number of run slots of a circuit document: twice the logical processors.
int RunSlotCount();

// Allocates the slot array (one slot per run slot, all fields 0) after freeing a previous one; the array
// is null when the allocation fails. Called at start-up on the user-interface thread.
void InitError();
// Frees the slot array and the slots' texts (at exit).
void FreeError();
// The slot of the calling thread: slot 0 on the user-interface thread, else the slot of the run in
// analysis that computes on this thread; null when there is none.
CMathErrorSlot* GetMathErrorSlot();
// The slot of a run slot index; null outside the array.
CMathErrorSlot* GetMathErrorSlotAt(int slotIndex);
// Stores a copy of text in the current slot (text code 0) and returns the stored copy.
const char* SetMathErrorText(const char* text);

// Records a pending floating-point state in the slot when it holds none: returns the code stored (131
// zero-divide, 132 overflow, 133 underflow, 129 invalid, in that order of preference) or 0. The flags
// stay set.
int GetFPError(CMathErrorSlot* slot);
// The pending math error of the run (its slot) or, without run, of the calling thread, as a status;
// 0 when none. The slot is cleared.
int math_geterror(CThread* run);
// The status of the raised flags (15102, 15103, 15104, 15100 in that order) or 0; a status resets the unit.
int GetMathError();
// Resets the unit and clears the slot's pending state.
void math_clearerror(CMathErrorSlot* slot);

// Adds a catch handler's name (class::routine) to the report of an access violation; other exceptions
// are left alone.
void TraceException(std::exception& e, const char* routineName);

// Where exception reports are shown. The program installs the run's failure report at start-up (the
// composition root), so that the text reaches the batch report and the numeric output; the default
// (also set by passing null) writes the text and a line end to stderr.
using ExceptionReportHook = void (*)(const char* text);
void SetExceptionReportHook(ExceptionReportHook hook);
// False while the stderr default is in place.
bool ExceptionReportHookInstalled();
// The top-most catch handler of a guarded operation: adds routineName to the report, shows the
// exception's text ("#E" and the message for exceptions of other kinds) and returns 15055.
int ReportCaughtException(std::exception& e, const char* routineName);
