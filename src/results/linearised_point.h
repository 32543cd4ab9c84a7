// What the .TF and .SENS reports share at a run's DC operating point: the circuit's equations
// linearised there (the factored matrix of the last Newton step, J), solved for one right-hand side
// b at a time (x = J^-1 b, b the currents injected into the node rows and the values added to the
// branch rows), and the outputs these reports know, read from such a solution.
#pragma once
#include "netlist/define_messages.h"
#include "netlist/dot_commands.h"
#include "support/status_codes.h"

#include <string>
#include <vector>

class CThread;
struct CSpiceSource;

// A number of these reports ("%.10g").
std::string LinearisedNumber(double value);

// Reports id (with its arguments) about a .TF or .SENS statement at its file and line; 15055.
template <class... Args>
int ReportAtStatement(CThread& run, const CKeptStatement& statement, int id, Args... args)
{
    const CMessageSource source = MessageSourceOf(statement.origin);
    WaitDialog(&run, 0, "dWtE", nullptr, &source, statement.text.c_str(), id, args...);
    return kStatusAlreadyReported;
}

// The run computed its DC operating point (a transient with UIC starts without one); else reports
// kMsgLinearNeedsOperatingPoint about the statement and returns false with 15055 in status.
bool HasOperatingPoint(CThread& run, const CKeptStatement& statement, int* status);

// The V or I element of the netlist with that name (any case); null when there is none.
CSpiceSource* FindSpiceSource(CThread& run, const std::string& name);

// An output expression of a .TF or .SENS statement.
struct COutputForm {
    enum Kind { kOther, kVoltage, kCurrent, kMissingNode };
    Kind kind = kOther;
    int a = 0;                          // V(a) or V(a,b); b is 0 (ground) for V(a)
    int b = 0;
    CSpiceSource* current = nullptr;    // I(Vx) of a voltage source
    std::string missingNode;            // kMissingNode: the name that is no node of the circuit
};

// V(a), V(a,b) of node names, I(Vx) of a voltage source; kOther for any other expression (I of a
// current source included).
COutputForm ReadOutputForm(CThread& run, const std::string& text);

class CLinearisedPoint {
public:
    explicit CLinearisedPoint(CThread& run);
    // The matrix holds its factors (factored again when it does not).
    bool Ready() const { return ready_; }
    // x = J^-1 b with b = 0 but for one node pair: +value into a, -value into b (ground rows are
    // dropped). false when the solve fails.
    bool SolveInjection(int a, int b, double value, std::vector<double>& x) const;
    // x = J^-1 e_row: a unit value in one row (a source's branch row).
    bool SolveUnitRow(int row, std::vector<double>& x) const;
    // An output of kVoltage or kCurrent form in a solution.
    static double Output(const COutputForm& form, const std::vector<double>& x);
    static double At(const std::vector<double>& x, int index);

private:
    bool Solve(std::vector<double>& b, std::vector<double>& x) const;

    CThread& run_;
    bool ready_ = false;
};
