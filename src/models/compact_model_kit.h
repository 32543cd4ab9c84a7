// The seam to an outside compact-model kit: the published models (JUNCAP, Mextram, Modella, MOS
// Model 11, 20, 31 and 40, PSP with and without NQS) are computed by a kit, not by the program.
//
// A kit answers, per model-type code of the catalogue, a CKitModelType: its parameter list and the
// creation of instances. An instance (CKitInstance) says what the set-up needs (terminals, internal
// nodes, charge branches) and evaluates itself at the voltages of its nodes: the currents into the
// device at each node with their derivatives by every node voltage, and its charges with theirs. The
// adapter (models/kit_devices.h) turns that into the run's stamps, charge states, AC admittances,
// noise entries, snapshot slots and named outputs; a kit never sees the run.
//
// The program installs one kit through the composition root (InstallCore installs the null kit,
// which computes no model type: a netlist that uses a kit model then ends with a message saying that
// no compact-model kit is installed). A program built with a kit installs it after InstallCore and
// before InitCompactModelKit.
//
//   start-up:  InstallCore() -> [InstallCompactModelKit(&kit)] -> InitCompactModelKit()
//   exit:      ReleaseCompactModelKit()
//
// Node order of an instance everywhere: its terminals in the element's pin order, then its internal
// nodes in the kit's order. Units: volts, amperes, siemens, coulombs, farads, hertz; the noise
// density is a current power density (A²/Hz).
#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>

// Where the voltages of an evaluation come from (the adapter's reading of the iteration mode).
enum class KitStart {
    kSolution,            // the present Newton solution; the kit may limit the step
    kInitialGuess,        // the kit's own starting voltages (junction initialisation)
    kZero,                // every voltage 0 (a device marked OFF)
    kInitialConditions,   // the initial voltages given, as they stand
    kLastLoad,            // the voltages of the last evaluation (small-signal work)
};

// What every evaluation of a run shares.
struct CKitContext {
    double celsius = 27.0;   // the run's temperature
    double gmin = 1e-12;     // the run's smallest junction conductance
    double reltol = 1e-3;    // the run's tolerances, for the kit's own convergence test
    double abstol = 1e-12;
    double frequency = 0.0;  // the present frequency of a small-signal or noise point
};

// One evaluation of an instance; the arrays are the adapter's, sized by the instance's counts
// (n nodes, m charge branches).
struct CKitEvaluation {
    const CKitContext* context = nullptr;
    KitStart start = KitStart::kSolution;
    bool chargesWanted = false;      // fill the charges and capacitances
    bool checkConvergence = false;   // compare with the last evaluation (converged)
    // In: the node voltages (see KitStart); out: the voltages the kit evaluated at (a limited step
    // moves them), from which the adapter makes the linear model's right-hand side.
    double* voltages = nullptr;
    double* currents = nullptr;       // n: the current into the device at each node
    double* conductances = nullptr;   // n × n, row-major: d currents[i] / d voltages[j]
    double* charges = nullptr;        // m: the charge of each charge branch
    double* capacitances = nullptr;   // m × n: d charges[k] / d voltages[j]
    bool converged = true;            // out: false when the kit's own test fails (or it limited)
};

// Two nodes of an instance (indices in its node order). A charge branch: its current dq/dt enters
// the device at plus and leaves at minus. A DC pair: the device conducts between them.
struct CKitNodePair {
    int plus = 0;
    int minus = 0;
};

// A current noise source between two nodes of the instance at the last evaluation's operating
// point: density in A²/Hz.
struct CKitNoiseSource {
    int plus = 0;
    int minus = 0;
    double density = 0.0;
};

// A parameter the kit reads for an instance: from the element line when it is an instance
// parameter and the line gives it, else from the model's catalogue record of the same name (when
// given there), else its default.
struct CKitParameter {
    const char* name;
    double defaultValue;
    bool instance;
};

class CKitInstance {
public:
    virtual ~CKitInstance() = default;
    virtual int InternalNodeCount() const = 0;
    // The suffix of internal node i's name (after the part's name), e.g. "_Cathode_int".
    virtual const char* InternalNodeName(int i) const = 0;
    virtual int ChargeCount() const = 0;
    virtual CKitNodePair Charge(int k) const = 0;
    // The node pairs the device joins at DC (conducting), for the connectivity checks.
    virtual int DcPairCount() const = 0;
    virtual CKitNodePair DcPair(int i) const = 0;
    // The temperature-dependent values at context.celsius; 0 or a message text in *error.
    virtual int UpdateTemperature(const CKitContext& context, std::string* error) = 0;
    virtual void Evaluate(CKitEvaluation& evaluation) = 0;
    // The noise sources at the last evaluation, at context.frequency, and their names (for the
    // noise tables of a report).
    virtual int NoiseSourceCount() const = 0;
    virtual CKitNoiseSource NoiseSource(int i, const CKitContext& context) const = 0;
    virtual const char* NoiseSourceName(int i) const = 0;
    // The internal values a simulation-state snapshot keeps (the same count at every call of a run).
    virtual int StateValueCount() const = 0;
    virtual double StateValue(int i) const = 0;
    virtual void SetStateValue(int i, double value) = 0;
    // The named values of the last evaluation (what expressions read as PART.NAME).
    virtual int OutputCount() const = 0;
    virtual const char* OutputName(int i) const = 0;
    virtual double OutputValue(int i) const = 0;
    // New parameter values (one per CKitModelType::Parameters entry), after a model change: 0 or a
    // message text in *error.
    virtual int SetParameters(std::span<const double> values, std::string* error) = 0;
};

class CKitModelType {
public:
    virtual ~CKitModelType() = default;
    // The kit's name of the device ("JUNCAP diode", "PSP 102" ...).
    virtual const char* DeviceName() const = 0;
    // The terminals it takes from the element's pins (at most the pins the element has).
    virtual int TerminalCount() const = 0;
    // Terminal i's pin letter for expressions ('+', '-' of two-terminal parts; 'D', 'G', 'S', 'B' ...)
    // and the name of its current ("I" of a two-terminal part's first terminal, "ID" ...; null for
    // none).
    virtual char TerminalPin(int i) const = 0;
    virtual const char* TerminalCurrentName(int i) const = 0;
    virtual std::span<const CKitParameter> Parameters() const = 0;
    // A new instance with these values (one per Parameters entry); null with a message in *error.
    virtual std::unique_ptr<CKitInstance> CreateInstance(std::span<const double> values, std::string* error) const = 0;
};

class CCompactModelKit {
public:
    virtual ~CCompactModelKit() = default;
    virtual const char* Name() const = 0;
    // The kit's model type for a catalogue model-type code; null when the kit does not compute it.
    virtual const CKitModelType* ModelType(int modelType) const = 0;
    // Start-up and exit of the kit; Initialise gives 0 or a status.
    virtual int Initialise() { return 0; }
    virtual void Release() {}
};

// The kit of a program without one: it computes no model type.
CCompactModelKit& NullCompactModelKit();

// Installs the kit (null installs the null kit) and returns the previous one.
CCompactModelKit* InstallCompactModelKit(CCompactModelKit* kit);
// The installed kit (the null kit until one is installed).
CCompactModelKit& InstalledCompactModelKit();
// True when the installed kit is a real one (not the null kit).
bool CompactModelKitAvailable();

// Start-up and exit of the installed kit (the application calls them once each).
int InitCompactModelKit();
void ReleaseCompactModelKit();
