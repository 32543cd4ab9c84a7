// Behavioural (function) sources: E and G elements with VALUE={expression} and the B element's
// V=expression and I=expression forms, which the netlist reads as component kinds NFV (voltage
// output) and NFI (current output).
//
// The expression is compiled in the run when the generation compiles the device expressions. The
// solution entries it reads (node voltages, and branch currents that the compiler binds to the
// solution) are its inputs; each gets the symbolic partial derivative of the expression, compiled
// once. Each load evaluates the value f and the slopes s_j at the present iterate x0 and stamps the
// Newton linearisation f(x) ≈ f(x0) + Σ s_j·(x_j − x0_j):
//   voltage output (one branch unknown k):  V(+) − V(−) − Σ s_j·x_j = f(x0) − Σ s_j·x0_j
//   current output (from + through the source to −): Σ s_j·x_j + (f(x0) − Σ s_j·x0_j) leaves +
//   and enters −.
// Anything else the expression reads (time, device currents and values kept in device records,
// parameters) is a value read at the present iterate with slope 0. An expression whose derivative
// cannot be formed symbolically (an operation without a derivative rule) takes difference
// quotients of the solution entries instead.
#pragma once
#include "models/device_parts.h"
#include "solver/integration.h"
#include "solver/stamping.h"
#include "run/device_header.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CCirRecord;
class CRPNHeader;
class CThread;

struct CFunctionSourceDevice : CDeviceInstance, CBranchUnknowns {
    CFunctionSourceDevice();
    ~CFunctionSourceDevice() override;

    int BranchUnknownCount() const override;
    int DisplayComponentKind() const override { return kind; }
    int TerminalNode(char pin) const override;
    CCurrentRecord* TerminalCurrent(const char* name) override;
    double* OutputValue(const char* name) override;
    bool VoltageOutput() const;

    int32_t kind = 0;          // kCompNFV or kCompNFI
    int32_t plus = 0;
    int32_t minus = 0;
    CCirRecord* element = nullptr;
    std::string text;          // the expression as written (without the braces)

    // One solution entry the expression reads, with the expression's slope with respect to it.
    struct Input {
        int32_t entry = 0;
        std::unique_ptr<CRPNHeader> derivative;   // null: difference quotients
        double slope = 0.0;
        double at = 0.0;                          // the entry's value at the last load
    };
    std::unique_ptr<CRPNHeader> expression;
    std::vector<Input> inputs;
    // The NOISE_EXPRESSION (the program's own dialect) of an AC run: the amplitude density (A/√Hz)
    // of a noise current between the output nodes; null without one.
    std::unique_ptr<CRPNHeader> noiseExpression;
    // The FREQ expression of an AC or stability run (the program's own dialect): the source's
    // small-signal value as a complex expression of the AC solution, S and F, in place of the
    // operating point's slopes; null without one. The solution entries it reads are its inputs.
    std::unique_ptr<CRPNHeader> freqExpression;
    std::vector<int32_t> freqEntries;

    // The last load: the value and the current through the source (+ to − inside it).
    double value = 0.0;
    double current = 0.0;
    bool loaded = false;
    CCurrentRecord currentRecord;
};

// The run's device-value list that holds the sources' compiled value expressions, so that the state
// passes of the running functions (DELAY, SUM, LAST ...) reach them.
inline constexpr int kFunctionSourceValueList = 0;

inline constexpr CFamilyTraits kFunctionSourceTraits{.family = kFamilyFunctionSource, .setUpRank = 100, .branchRank = 90,
                                                     .acRank = 430, .acPowerRank = 290,
                                                     .noiseRank = 150, .noiseEntries = 1, .stateFileRank = 310,
                                                     .historyRecordVersion = 1, .noiseReportRank = 150,
                                                     .reportRank = 370};

class CFunctionSourceHeader : public CDeviceHeader {
public:
    int AddNodePairs(CNodePairs& pairs) override;
    int SetupDevices() override;
    int LoadDevices() override;
    // The small-signal stamp: the slopes of the last load (at the operating point) as the
    // transadmittances from the inputs to the output; no excitation of its own. A source with a FREQ
    // expression F(x) is linearised around the present AC solution x0 instead: each input's
    // derivative y_c by a difference quotient of the real part (step 1e-6 of the entry, 1e-6 at 0),
    // stamped as a complex transadmittance, and K = F(x0) − Σ y_c·x0_c as its excitation; the point
    // is solved again until the solution settles.
    int ACLoad(CThread& run, int flag) override;
    // A source makes noise only through its NOISE_EXPRESSION (the program's own dialect): its value
    // at the point, when not zero, is the amplitude of an entry between the output nodes. A failing
    // evaluation stops the run with the expression and the part.
    int StampNoise(CThread& run) override;
    // The history record, written by a circuit whose source expressions keep running-function
    // states (DELAY, LAST, DEL, MINR, MAXR ...; expr/running_functions.h): the count of such
    // expressions, then per expression its place in the run's value list, the count of its values
    // and the values, so that a continued run's expressions go on from the points the writing run
    // accepted.
    void PutHistoryRecords(const CThread& run, CHistoryRecord& record) const override;
    int TakeHistoryRecords(CThread& run, CHistoryRecord& record, bool commit) override;

    // Compiles every source's expression and its partial derivatives. status: the first failure
    // (15055 after the message, 15002). Returns 1 when some expression must be evaluated at every
    // accepted point, else 0.
    int CompileExpressions(int* status);

private:
    int LoadSource(CThread& run, CFunctionSourceDevice& source);
    int FrequencyLoad(CThread& run, CFunctionSourceDevice& source, int flag);
};

// Makes the function source of a netlist element of kind NFV or NFI (pins +, −; the value text is
// the expression, with or without its braces). 0, 15002, or 15055 after a reported error.
int ExpandFunctionSource(CThread& run, CCirRecord& element);

// Installs ExpandFunctionSource for both kinds and the family's expression compiler
// (the family registry calls it).
void InstallFunctionSourceExpanders();
