// Resistors, capacitors, inductors and the mutual inductances (K devices) that couple inductors.
//
// Values (degrees Celsius; T the device temperature, Tnom the nominal one, models/model_temperature.h):
//   R(T) = value · R · f(T),  C(T) = value · C · f(T),  L(T) = value · L · f(T)
//   f(T) = 1 + TC1·dT + TC2·dT²      dT = T − Tnom
//   resistor with TCE ≠ 0:  f(T) = 1.01^(TCE·dT)
// R, C and L are the model's multipliers (1 without a model); TC1 and TC2 given on the element
// (TC=a[,b] or TC1=a TC2=b) take the place of the model's. Without a model T is the run temperature
// and Tnom the run's TNOM option.
//
// Loads (modified nodal analysis with the companion models of the published SPICE3 formulation; a, b
// the nodes, k the inductor's branch unknown, q and φ the states, dq/dt and dφ/dt their integrated
// currents):
//   resistor:  conductance 1/R between a and b
//   capacitor: conductance geq = ag0·C and current ceq = dq/dt − geq·v (transient); open at DC, where
//              the reserved block is stamped with zeros
//   inductor:  branch equation V(a) − V(b) − req·I = veq with req = ag0·L and veq = dφ/dt − ag0·φ
//              (transient; φ includes M·I of every coupled inductor); a short at DC (req = veq = 0)
//   mutual:    −ag0·M in (k1, k2) and (k2, k1), M = K·√(L1·L2); zeros at DC
// The charge of a capacitor and the flux of an inductor are their one state (levels as in
// solver/integration.h); CThread::IntegrateCapacitance gives both companions (ag0 = a0, the
// integrated current dq/dt or dφ/dt) with the run's method and order.
//
// A model's parasitics become devices of their own at expansion, with internal nodes:
//   resistor  ("RES"): LS in series (node "_IND"), CP across
//   inductor  ("IND"): V1 (0 V) then RS in series (nodes "_BAT", "_LC"), CP across
//   capacitor ("CAP"): LS then RS in series (nodes "_IND", "_RES"), RP across
#pragma once
#include "models/coupling_device.h"
#include "models/device_parts.h"
#include "models/tolerance.h"
#include "solver/integration.h"
#include "solver/stamping.h"
#include "run/device_header.h"
#include "support/compact_value.h"

#include <limits>
#include <memory>
#include <string>
#include <vector>

// Model parameter indexes of the RES, CAP and IND models (the rows of models/model_table_passive.cpp).
enum ResistorParam : int {
    kResR = 0, kResTc1, kResTc2, kResTce, kResNm,
    kResTMeasured, kResTAbs, kResTRelGlobal, kResTRelLocal,
    kResCp, kResLs,
    kResParamCount
};
enum CapacitorParam : int {
    kCapC = 0, kCapVc1, kCapVc2, kCapTc1, kCapTc2,
    kCapTMeasured, kCapTAbs, kCapTRelGlobal, kCapTRelLocal,
    kCapLs, kCapRp, kCapRs,
    kCapParamCount
};
enum InductorParam : int {
    kIndL = 0, kIndIl1, kIndIl2, kIndTc1, kIndTc2,
    kIndTMeasured, kIndTAbs, kIndTRelGlobal, kIndTRelLocal,
    kIndCp, kIndRs,
    kIndParamCount
};

class CCirRecord;
class CRPNHeader;
class CThread;
struct CSpiceSource;

// A value given on an element (TC1=, IC=...), with its given flag.
struct CGivenValue {
    double value = 0.0;
    bool given = false;
    void Set(double v)
    {
        value = v;
        given = true;
    }
};

inline constexpr double kNotGivenCoefficient = std::numeric_limits<double>::quiet_NaN();
inline bool CoefficientGiven(double coefficient)
{
    return coefficient == coefficient;   // false only for NaN
}

struct CCapacitorDevice;
struct CInductorDevice;
struct CResistorDevice;

// What few elements of a large netlist give a resistor, capacitor or inductor: a record of its own
// that a device without any of it does not hold.
struct CPassiveExtras {
    // The element's own temperature coefficients and exponential coefficient (resistors); NaN
    // when the element gives none.
    double tc1 = kNotGivenCoefficient;
    double tc2 = kNotGivenCoefficient;
    double tce = kNotGivenCoefficient;
    // The name of a device the program added ("R1.LS" for a parasitic); null for a device made
    // from an element, whose name its element holds.
    std::unique_ptr<std::string> addedName;
    // The value's expression ("{...}"), evaluated again at every use; null for a value that was
    // evaluated once into nominal.
    std::unique_ptr<std::string> valueExpression;
    // The parasitics a model's LS, CP, RS and RP made, owned by their own families: a resistor's
    // LS and CP, an inductor's RS and CP, a capacitor's LS, RS and RP.
    CInductorDevice* ls = nullptr;
    CCapacitorDevice* cp = nullptr;
    CResistorDevice* rs = nullptr;
    CResistorDevice* rp = nullptr;
    // The value's LOT and DEV tolerances (absolute, "1K LOT/1=1% DEV=0.5%"); toleranced is set when
    // the value text gives either. A Monte Carlo case moves the value text's value by
    // caseDeviation, 0 outside the varied cases.
    bool toleranced = false;
    CTolerance tolerance;
    double caseDeviation = 0.0;
    // The element's first pin node when a parasitic moved the device's n1 inward (MoveFirstNode);
    // -1 while n1 is still the pin's.
    int externalN1 = -1;
    // The model's R, C or L that multiplies the value (CPassiveDevice::Multiplier).
    double multiplier = 1.0;
};

// What resistors, capacitors and inductors share.
struct CPassiveDevice : CDeviceInstance, CPassiveValue {
    // value = (nominal + Monte Carlo case deviation) · multiplier · temperatureFactor; a value text
    // that is not a constant is evaluated again first.
    void EvaluateValue(CThread& run);

    int n1 = 0;                 // present first and second node (parasitics move n1 inward)
    int n2 = 0;
    // The element's pin nodes: n2 always, and n1 until a parasitic moves it inward.
    int ExternalN1() const { return Extras().externalN1 >= 0 ? Extras().externalN1 : n1; }
    int ExternalN2() const { return n2; }
    // Moves n1 inward to the node, past a parasitic; the pin's node stays ExternalN1.
    void MoveFirstNode(int node)
    {
        if (Extras().externalN1 < 0)
            EditExtras().externalN1 = n1;
        n1 = node;
    }
    // The device's name: its element's part name ("R1"), or the name the program gave a device it
    // added ("R1.LS" for a parasitic).
    std::string Name() const;
    // The element the device was made from (its component); null for a device the program added,
    // which carries a name of its own (AddedName), and once the element is gone.
    CCirRecord* Element() const;
    CCompactValue<CPassiveExtras> extras;
    const CPassiveExtras& Extras() const { return extras.Get(); }
    CPassiveExtras& EditExtras() { return extras.Edit(); }
    // Where the value expression's symbols are looked up: the element's section and level (0 and 1
    // for a device the program added).
    int Section() const;
    int Level() const;
    double nominal = 0.0;       // the evaluated value text
    // The model's R, C or L (1 without a model): most devices of a large netlist have none, and
    // keep no room for it.
    double Multiplier() const { return Extras().multiplier; }
    void SetMultiplier(double factor)
    {
        if (factor != Extras().multiplier)
            EditExtras().multiplier = factor;
    }
    double temperatureFactor = 1.0;
    double celsius = 27.0;      // device temperature of the last temperature update
    // The current from the first pin through the device to the second, as the last load saw it.
    CCurrentRecord currentRecord;
    // The flags come last: a family's own small fields fill the space after them, so that a large
    // netlist's records carry no padding.
    bool constantValue = true;  // nominal holds the value once and for all
    bool modelGivesValue = false;   // the line named only a model: its R, C or L is the value itself

    // The element's pins ('+' first, '-' second); the current record under "I".
    int TerminalNode(char pin) const override;
    CCurrentRecord* TerminalCurrent(const char* name) override;
};

struct CResistorDevice : CPassiveDevice {
    double* OutputValue(const char* name) override;   // "R": the resistance
    bool noise = true;          // a resistor of the netlist; false for those the program adds
};

// One state each (the capacitor's charge, the inductor's flux), which the step estimate tests.
inline constexpr CFamilyTraits kCapacitorTraits{.family = kFamilyCapacitor, .statesPerInstance = 1,
                                                .truncation = TruncationRule::kFirstState, .stateRank = 230,
                                                .setUpRank = 450,
                                                .acRank = 10, .acPowerRank = 10, .stateFileRank = 210,
                                                .reportRank = 240};
// The inductor's flux state; its current is a branch unknown, numbered before every other family's.
inline constexpr CFamilyTraits kInductorTraits{.family = kFamilyInductor, .statesPerInstance = 1,
                                               .truncation = TruncationRule::kFirstState, .stateRank = 10,
                                               .setUpRank = 440, .branchRank = 10,
                                               .acRank = 20, .acPowerRank = 20, .stateFileRank = 220,
                                               .reportRank = 230};

// A capacitor's charge or an inductor's flux given as an expression (the CHARGE and FLUX items of
// the program's own dialect), of the device's own voltage V(part) or current I(part) and of anything
// else an expression reads. Its slope, the capacitance dQ/dV or the inductance dΦ/dI, is the
// element's value expression when the element gives one, else the symbolic derivative of the charge
// by V(part) (I(part)). Each load evaluates both at the present iterate: the state takes the charge,
// and the companion is i = a0·C·v + (dq/dt − a0·C·v0) (v = a0·L·i + dφ/dt − a0·L·i0 for a flux); the
// slope is the device's value in the small-signal stamps. The slope by other unknowns the expression
// reads is left out of the Newton matrix, which slows convergence but not the solution.
struct CChargeExpression {
    CChargeExpression();
    ~CChargeExpression();
    std::string text;                    // the charge (flux) expression as written, without braces
    std::string slopeText;               // the element's value text, else the derivative
    std::unique_ptr<CRPNHeader> charge;
    std::unique_ptr<CRPNHeader> slope;
    double chargeValue = 0.0;            // the charge (flux) of the last load
    double slopeValue = 0.0;             // its slope
    // The last load's own voltage (current), charge and slope, for the convergence test.
    double lastInput = 0.0;
    double lastCharge = 0.0;
    double lastSlope = 0.0;
    bool loaded = false;
};

struct CCapacitorDevice : CPassiveDevice, CStateOwner {
    double* OutputValue(const char* name) override;   // "C": the capacitance
    int ChargeStateIndex(const char* name) const override;   // its one charge, any name
    CGivenValue ic;             // initial voltage, kept for the transient
    std::unique_ptr<CChargeExpression> chargeExpression;   // null without CHARGE
};

struct CInductorDevice : CPassiveDevice, CBranchUnknowns, CStateOwner {
    int BranchUnknownCount() const override { return 1; }
    double* OutputValue(const char* name) override;   // "L": the inductance
    int ChargeStateIndex(const char* name) const override;   // its flux, any name
    CGivenValue ic;             // initial current, kept for the transient
    std::unique_ptr<CChargeExpression> chargeExpression;   // the flux; null without FLUX
    CSpiceSource* v1 = nullptr;   // the 0 V source of a model's parasitics
    // A winding of a magnetic core (models/core_devices.h): its value is its number of turns and
    // the core's load gives its flux, its own incremental inductance ∂λ/∂I and the flux of its
    // linearised branch equation Σ ∂λ/∂Ij·Ij.
    struct CCoreDevice* core = nullptr;
    double coreFlux = 0.0;
    double coreInductance = 0.0;
    double coreLinearFlux = 0.0;
};

// A K device without a core model (models/coupling_device.h): every two of its inductors are
// coupled by M = K·√(L1·L2).
struct CMutualInductorDevice : CCouplingDevice, CPassiveValue {
    // value = the coupling coefficient (GetCouplingCoefficient; an out-of-range value is reported
    // at the model check).
    void EvaluateValue(CThread& run);

    bool constantCoupling = true;
    double coupling = 0.0;                // the constant, or the last evaluation of couplingText
    bool transformer = false;             // a Transformer part's: its two inductors bound at expansion
};

// The coupling coefficient of a K device into result: its constant, else its coupling text
// evaluated. Outside [−1, 1]: "%EK value must be >= -1.0 and <= 1.0." about the device and 15055;
// exactly ±1 is returned as ±0.999999999999999.
int GetCouplingCoefficient(CThread& run, CMutualInductorDevice& device, double& result);

// The temperature factor f(T) above for a device temperature and nominal temperature.
double PassiveTemperatureFactor(double tc1, double tc2, double tce, double celsius, double nominalCelsius);

inline constexpr CFamilyTraits kResistorTraits{.family = kFamilyResistor, .setUpRank = 400,
                                               .acRank = 50, .acPowerRank = 30,
                                               .noiseRank = 10, .noiseEntries = 1, .stateFileRank = 200,
                                               .noiseReportRank = 110, .reportRank = 220};

// The values that "FREQ" expressions give a family's resistors, capacitors or inductors in AC and
// stability runs, so that a value may follow the frequency. They are compiled with the circuit's
// other device expressions and evaluated at the start of each small-signal pass; the operating
// point keeps the element's plain value.
class CFrequencyValues {
public:
    CFrequencyValues();
    ~CFrequencyValues();
    // Forgets the expressions of an earlier generation and, in an AC or stability run, compiles the
    // "FREQ" text of every device of the family made from an element. status as for the device
    // expression compilers (run/device_expressions.h). Returns 1 when one must be evaluated at
    // every accepted point.
    int Compile(CThread& run, CDeviceHeader& family, int* status);
    // Each expression's value becomes its device's value: 0 becomes floor, a magnitude below floor
    // becomes ±floor. Asks the point for another solve (its values may move with the solution).
    // 0, or the evaluation's failure (15060 with the expression and the device in the error text).
    int Evaluate(CThread& run, double floor);
    // No device of the family has a "FREQ" value.
    bool Empty() const { return items_.empty(); }

private:
    struct Item {
        CPassiveDevice* device = nullptr;
        std::unique_ptr<CRPNHeader> code;
    };
    std::vector<Item> items_;
};

class CResistorHeader : public CDeviceHeader {
public:
    int AddNodePairs(CNodePairs& pairs) override;
    int SetupDevices() override;
    int LoadDevices() override;
    int ACLoad(CThread& run, int flag) override;
    // Resistors without "FREQ" values stamp their conductances once per operating point.
    bool KeepsACFixedPart() const override;
    // Thermal noise √(4kT/R)·NM of every resistor of the netlist (the resistors the program adds
    // make none), T its device temperature, NM the model's noise multiplier.
    int StampNoise(CThread& run) override;
    int UpdateTemperature(double celsius) override;
    // A resistor between two nodes with a value (nominal), owned by this family; parasitics and
    // shunts use it. null when memory runs out.
    CResistorDevice* NewDevice(int n1, int n2, double ohms, const std::string& name);
    CFrequencyValues frequencyValues;
};

class CCapacitorHeader : public CDeviceHeader {
public:
    int AddNodePairs(CNodePairs& pairs) override;
    int SetupDevices() override;
    int LoadDevices() override;
    int ACLoad(CThread& run, int flag) override;
    // Capacitors without "FREQ" values stamp their susceptances once per operating point.
    bool KeepsACFixedPart() const override;
    int UpdateTemperature(double celsius) override;
    CCapacitorDevice* NewDevice(int n1, int n2, double farads, const std::string& name);
    CFrequencyValues frequencyValues;
};

class CInductorHeader : public CDeviceHeader {
public:
    int AddNodePairs(CNodePairs& pairs) override;
    int SetupDevices() override;
    int LoadDevices() override;
    int ACLoad(CThread& run, int flag) override;
    bool KeepsACFixedPart() const override { return true; }
    int UpdateTemperature(double celsius) override;
    CInductorDevice* NewDevice(int n1, int n2, double henries, const std::string& name);
    // The inductor of that name (any case), or null.
    CInductorDevice* FindByName(const std::string& name) const;
    CFrequencyValues frequencyValues;
};

// The coupling elements are reserved and loaded by the inductor family (a flux takes every coupled
// current before it is integrated), so this family only checks its couplings.
// Couplings have no place in the set-up and load order: the inductor family visits their coupled pairs.
// The coupled inductors state their own node pairs; the couplings add none.
inline constexpr CFamilyTraits kMutualInductorTraits{.family = kFamilyMutualInductor,
                                                     .acRank = 30, .stateFileRank = 250, .noNodePairs = true};

class CMutualInductorHeader : public CDeviceHeader {
public:
    // Checks the coupling of every K device (GetCouplingCoefficient).
    int CheckModels(double celsius) override;
    // The couplings' stamps (no power pass).
    int ACLoad(CThread& run, int flag) override;
    // The windings of the magnetic cores take their incremental inductances at the present point
    // (models/core_devices.cpp): what the AC stamps of inductors and cores read.
    int UpdateCoreMutuals();
};

// Compiles the charge expressions of the family's capacitors (letter 'V') or the flux expressions of
// its inductors ('I'), after deriving the slope of those without a value (10837 or 10843 when the
// expression does not read the device's own voltage or current); a K device that couples an
// inductor given by its flux is refused (10829). status as for the device
// expression compilers. Returns 1 when one must be evaluated at every accepted point.
int CompileChargeExpressions(CThread& run, CDeviceHeader& family, char letter, int* status);
// Evaluates a device's charge (flux) and its slope at the present iterate: 0 or the evaluation's
// failure (15055 after its message).
int EvaluateChargeExpression(CThread& run, CPassiveDevice& device, CChargeExpression& expression,
                             double& charge);

// Install the expanders of the Resistor, Capacitor, Inductor and K component kinds, one family each
// (the family registry calls them).
void InstallResistorExpanders();
void InstallCapacitorExpanders();
void InstallInductorExpanders();
void InstallCouplingExpanders();
