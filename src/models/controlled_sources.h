// Linear controlled sources (the "Dependent Source" family: schematic rows IofV, IofI, VofV, VofI)
// and SPICE-style polynomial sources (the "Spice Poly" family: the E, F, G and H elements of a
// netlist, plain or POLY(n)).
//
// Both families stamp through the reservation helpers of engine/matrix_setup.h: each SetupDevices
// reserves exactly the elements its LoadDevices writes, in the same order and under the same
// conditions.
//
// A polynomial source of dimension n with coefficients c0, c1, ... has the value
//     y = c0 + c1·x1 + ... + cn·xn + c(n+1)·x1² + c(n+2)·x1·x2 + ... + x2² ... (then the cubes ...)
// where the terms of each degree run over the non-decreasing index tuples in lexicographic order.
// x are controlling voltages (E, G) or branch currents of named voltage sources (F, H). The load
// linearises y around the present solution.
#pragma once
#include "models/device_parts.h"
#include "solver/integration.h"
#include "solver/stamping.h"
#include "netlist/control_sources.h"
#include "run/device_header.h"

#include <cstdint>
#include <vector>

class CCirObject;
class CCirRecord;

// Schematic rows of the linear controlled sources; the stamp type is kind - 26.
constexpr int kCompIofV = 26;   // voltage-controlled current source
constexpr int kCompIofI = 27;   // current-controlled current source (a sense branch between c+ and c-)
constexpr int kCompVofV = 28;   // voltage-controlled voltage source
constexpr int kCompVofI = 29;   // current-controlled voltage source (sense branch k, output k + 1)

// Output bits of a controlled source: what the expressions of a run ask it to keep.
enum : uint8_t {
    kSourceOutputCurrent = 0x1,
    kSourceOutputPower = 0x2,
};

struct CDependentSource : CDeviceInstance, CBranchUnknowns {
    int BranchUnknownCount() const override;

    int32_t kind = kCompIofV;
    double gain = 0.0;
    int32_t controlPlus = 0;
    int32_t controlMinus = 0;
    int32_t outputPlus = 0;
    int32_t outputMinus = 0;
    double computedCurrent = 0.0;   // gain × control of the last load (current-output kinds)
    uint8_t outputs = 0;            // kSourceOutput* bits
    double outputCurrent = 0.0;
    double power = 0.0;
    // The output current into the plus output pin, through the source, out of the minus one.
    CCurrentRecord currentRecord;
    int TerminalNode(char pin) const override { return pin == '+' ? outputPlus : pin == '-' ? outputMinus : -1; }
    CCurrentRecord* TerminalCurrent(const char* name) override;
};

// The dependent source loads after the diodes; its output branch is numbered after the independent sources'.
inline constexpr CFamilyTraits kDependentSourceTraits{.family = kFamilyDependentSource, .setUpRank = 50, .branchRank = 70,
                                                      .acRank = 300, .acPowerRank = 200, .stateFileRank = 300,
                                                      .reportRank = 360};

class CDependentSourceHeader : public CDeviceHeader {
public:
    int AddNodePairs(CNodePairs& pairs) override;
    int SetupDevices() override;
    int LoadDevices() override;
    // The gain as a small-signal controlled source; its generated power.
    int ACLoad(CThread& run, int flag) override;
    bool KeepsACFixedPart() const override { return true; }
};

// One term of a polynomial: the controlling inputs (0-based) multiplied together.
using PolyTerm = std::vector<int32_t>;
// The terms of coefficients 0 .. count-1 of a polynomial of that dimension (term 0 is empty).
std::vector<PolyTerm> PolyTerms(int dimension, int count);

struct CSpicePolySource : CCurrentControlledSource, CBranchUnknowns {
    int BranchUnknownCount() const override;
    // F and H: copies the branch of each controlling source into the control table.
    void ResolveControlBranches() override;
    bool VoltageControlled() const;
    bool VoltageOutput() const;
    // The value at the inputs x (dimension entries) and its partial derivatives.
    double Evaluate(const double* x, double* derivatives) const;

    int32_t kind = 0;               // kCompGIofV, kCompFIofI, kCompEVofV or kCompHVofI
    int32_t outputPlus = 0;
    int32_t outputMinus = 0;
    int32_t dimension = 1;
    // Per input: the controlling node pair (E, G), or the controlling source's branch in first (F, H).
    struct Input {
        int32_t first = 0;
        int32_t second = 0;
    };
    std::vector<Input> inputs;
    // F and H: the controlling source elements, found when the element was expanded.
    std::vector<CCirObject*> controlElements;
    std::vector<double> coefficients;   // c0, c1, ... as written
    std::vector<PolyTerm> terms;        // one per coefficient
    bool linear = true;                 // no term of degree 2 or more
    std::vector<double> lastInputs;     // inputs of the last load (convergence test)
    double value = 0.0;                 // y of the last load
    uint8_t outputs = 0;
    double outputCurrent = 0.0;
    double power = 0.0;
    CCurrentRecord currentRecord;   // as a linear controlled source's
    int TerminalNode(char pin) const override { return pin == '+' ? outputPlus : pin == '-' ? outputMinus : -1; }
    CCurrentRecord* TerminalCurrent(const char* name) override;
};

// SPICE E, F, G, H sources: their branches are numbered after the dependent sources', and their controls
// resolved at once.
inline constexpr CFamilyTraits kSpicePolyTraits{.family = kFamilySpicePoly, .setUpRank = 60, .branchRank = 80,
                                                .acRank = 360, .acPowerRank = 210, .stateFileRank = 340,
                                                .reportRank = 390};

class Cspicepolystructhead : public CDeviceHeader {
public:
    int AddNodePairs(CNodePairs& pairs) override;
    int SetupDevices() override;
    int LoadDevices() override;
    // Each input's first derivative at the operating point as a small-signal controlled source;
    // the inputs' generated powers.
    int ACLoad(CThread& run, int flag) override;
    bool KeepsACFixedPart() const override { return true; }
};

// The branch unknown of a controlling source element's device: the element's own device when it
// owns branch unknowns, else the first device of the run made from that element that does; 0
// (ground, a zero current) when there is none.
int32_t ControlSourceBranch(CThread& run, CCirObject* element);
// The SPICE voltage or current source element (rows VSpice, ISpice) of that name on the level, or
// null. The name is compared without regard to case.
CCirRecord* FindControlSourceElement(CThread& run, const char* name, int level);

// Component expanders: rows 26 to 29 (the gain is VALUE evaluated as a number) and rows 50 to 53
// (VALUE holds the rest of a SPICE E, F, G or H line); installed by the dependent-source and the
// SPICE poly rows of the family registry.
int ExpandDependentSource(CThread& run, CCirRecord& element);
int ExpandPolySource(CThread& run, CCirRecord& element);
void InstallDependentSourceExpanders();
void InstallPolySourceExpanders();
