// Small services the device families share: the exception guard of a family load, right-hand-side
// currents, value tokens and element messages with two arguments.
#pragma once
#include "support/math_error.h"
#include "support/status_codes.h"
#include "support/wait_dialog.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

class CCirObject;
class CCirRecord;
class CRPNHeader;
class CThread;
struct CDeviceInstance;
struct CModel;

// Runs a family's instance loop (body returns 0 or a status). The program's own exception (or any
// exception of type Caught) is traced under routine and reported with the instance being loaded
// (current); any other exception gives 15111.
template <class Caught = CMathErrorStr, class Body>
int GuardedLoad(CThread& run, const char* routine, CDeviceInstance*& current, Body&& body);

// A current i that leaves node a through the device and enters node b: rhs[a] −= i, rhs[b] += i
// (ground's entry is ignored by the solve).
// The present solution's value of an unknown: 0 for ground, for an index beyond the matrix and
// while the run has no solution.
double SolutionAt(const CThread& run, int index);
// Adds value to the right-hand side at an unknown (nothing for ground or beyond the vector).
void AddToRhs(CThread& run, int index, double value);

// The small-signal load that opens a transient whose state variables start from zero. The charges
// that grow from the last accepted point (q = q(last) + C·(v − v(last))) have no such point there:
// they take the operating point's own values, C·v or their family's charge. A run that carries its
// state variables over (a Read mode, a .LOADOP statement, a Leave or Retrace mode after an earlier
// run) grows them from the carried ones, so that a split run stays continuous.
bool OpensFreshTransient(const CThread& run);

inline void AddRhsCurrent(std::vector<double>& rhs, int a, int b, double i)
{
    if (a >= 0 && static_cast<size_t>(a) < rhs.size())
        rhs[static_cast<size_t>(a)] -= i;
    if (b >= 0 && static_cast<size_t>(b) < rhs.size())
        rhs[static_cast<size_t>(b)] += i;
}
// The same on the run's right-hand side.
void AddRhsCurrent(CThread& run, int a, int b, double i);

// Records a device's failure of the run's present iteration at the run's present time in the run's
// non-convergence table (kind: NonConvergenceKind of solver/nonconvergence_table.h).
void NoteNonConvergence(CThread& run, CDeviceInstance* device, int kind, double value);

// The mark of a device whose AC current or power an expression reads: the power pass of an AC
// point computes the marked devices (every device when the run's totals are read).
constexpr int kMarkAcValues = 0x40;
// The mark of a device whose terminal currents an expression reads (ID(M1) ...): a family whose
// load only forms them for a reader forms them for the marked devices (and at the capture load
// after an operating point, and for a device that keeps its own power record).
constexpr int kMarkTerminalCurrents = 0x10;
// The mark the run sets on every device while live values are captured.
constexpr int kMarkCapture = 4;

// Evaluates one value token with the symbols of the section and level. false when it does not
// evaluate (result unchanged).
bool EvaluateValueToken(CThread& run, const std::string& token, int section, int level, double& result);

// As ReportElementError (netlist/element_lines.h), for a message with two arguments. Returns 15055.
int ReportElementError2(CThread* run, CCirRecord* element, int id, const char* first, const char* second);

// The element's model selects a type (by its keyword or its LEVEL) that no device family of the
// program simulates yet: 29977 naming the model and its type against the element, 15055. A family
// that meets such a model refuses it rather than leave the element without a device.
constexpr int kMsgModelNotSimulated = 29977;   // "%EThe model '%s' is of type %s, which cannot be simulated yet."
int RefuseUnsimulatedModel(CThread& run, CCirRecord& element, const CModel& model);

// A message of a family's model check (a parameter out of its range, a value replaced, a
// combination the model ignores) at the model's .MODEL statement: "In .MODEL '<name>': <text>" as a
// warning, or as the error "Error in .MODEL '<name>': <text>" when fatal. Returns 15055 when fatal
// (the run must not start), else 0. A family reports each message of a model once per check.
int ReportModelCheck(CThread& run, const CModel& model, bool fatal, const std::string& text);

// Reserves the matrix elements of a device, (row, column) pairs in the order its load stamps them;
// 0, or the first failure's status.
template <class Run, size_t N>
int ReserveMatrixElements(Run& run, const int (&pairs)[N][2])
{
    for (const auto& pair : pairs)
        if (const int status = run.GetMatrixElement(pair[0], pair[1]))
            return status;
    return 0;
}

// ---- Reading an element's value items ----

// What the value text of a junction device gives: its area, multiplier, OFF and up to two initial
// voltages (in the family's own order).
struct CDeviceValueItems {
    double area = 1.0;
    double multiplier = 1.0;
    int32_t off = 0;
    bool icGiven = false;
    double ic[2] = {0.0, 0.0};
};

// The element's value text with the run's symbols substituted (as written when that gives nothing).
std::string ElementValueText(CThread& run, CCirRecord& element);

// The text without one pair of parentheses enclosing all of it (blanks around them ignored).
std::string WithoutEnclosingParentheses(const std::string& source);

// The letters of a keyword at p, upper-cased; p is left at the first character that is no letter.
std::string ReadKeyword(const char*& p);

// One item text from p: up to a blank or tab (and a comma when stopAtComma) outside brackets and
// braces; p is left at the character that ended it.
std::string ReadItemText(const char*& p, bool stopAtComma);

// Evaluates the text of the item named keyword into *value (assigned whatever the outcome); 0, or
// 15055 after reporting the keyword's value as bad.
int EvaluateElementItem(CThread& run, CCirRecord* element, const char* keyword, const std::string& text,
                        double* value);

// Links a device and the element it was made from both ways (the device's component, the element's
// device).
void BindDeviceToElement(CDeviceInstance& device, CCirRecord& element);

// A new internal node named after the part (element) with suffix, or named suffix itself when
// element is null; its node number, or -1 with *status set.
int NewInternalNode(CThread& run, CCirRecord* element, const char* suffix, int* status);

// The model's value at index, 0 when the model has no such slot.
double ModelValueOrZero(const CModel& model, int index);
// The model's value at index; fallback without a model, without such a slot or when the value was
// not given.
double ModelValueOr(const CModel* model, int index, double fallback);

// ---- the expressions elements carry besides their plain values (a behavioural source's value, the
// frequency-dependent value of a resistor, capacitor or inductor) ----

// The expression text without the braces around it.
std::string ExpressionText(const std::string& value);
// The expression of an element's attribute (kAttr*): its text with the run's symbols substituted
// (as written when that gives nothing), without the braces; "" when the element has none.
std::string ElementAttributeExpression(CThread& run, CCirRecord& element, int attribute);
// An attribute that must give a number: value and given set when its text (the run's symbols
// substituted) is not blank; 0, or 15055 after 10872 "Bad '<name>'." against the element.
constexpr int kMsgBadElementAttribute = 10872;   // "%EBad '%s'."
int ElementAttributeNumber(CThread& run, CCirRecord& element, int attribute, const char* name,
                           bool& given, double& value);

// Compiles text for the analysis that runs (complex arithmetic in AC and stability runs): its
// .DEFINE and .PARAM symbols and .FUNC calls are replaced as inside the braces of an element value,
// and its node and device names are those of the element's own (subcircuit) level. A failure is
// reported against the element. 0, 15002 or 15055.
int CompileElementExpression(CThread& run, CCirRecord* element, const std::string& text, CRPNHeader& header);

// Evaluates a compiled expression; 0 with the value's real part, or the failure: 15060 after its
// text went to the run's error text (an evaluation fault, named with the component), 15055 after
// another message, 15002.
int EvaluateElementExpression(CThread& run, CRPNHeader& code, CCirObject* component, double& value);

// ---- implementation ----
int ReportGuardedException(CThread& run, const char* routine, CDeviceInstance* current, std::exception& e);

template <class Caught, class Body>
int GuardedLoad(CThread& run, const char* routine, CDeviceInstance*& current, Body&& body)
{
    try {
        return body();
    } catch (Caught& e) {
        return ReportGuardedException(run, routine, current, e);
    } catch (...) {
        return kStatusFpUnknown;
    }
}
