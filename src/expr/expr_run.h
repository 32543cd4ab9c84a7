// What the expression compiler and evaluator need of a run: the run object (netlist/run_object.h)
// derives from CExprRun, so expressions reach a run without seeing anything above this layer.
//
//   compiler   binds names to the run's values: a variable is the address of a field below, a node
//              voltage a node number into the solution; it asks the run for node numbers and names,
//              .ARRAY and .VAR items and the .DEFINE substitution through the virtual members
//   evaluator  reads the fields below directly (solution, states, time, frequency, logic levels, the
//              evaluation stack): no call per value read; once per evaluation it asks the kind of the
//              analysis, and the running functions ask for breakpoints and the start of their window
//
// The fields are the run's own: the engine and the netlist code set them on the run object.
#pragma once
#include "expr/analysis_kinds.h"
#include "expr/eval_slot.h"
#include "support/complex_math.h"
#include "support/run_random.h"

#include <cstdint>
#include <string>
#include <vector>

class CANDoc;
class CCTDoc;
class CThread;

// The analysis limits a run works with.
struct CAnalysisLimits {
    double acStartFrequency = 0.0;   // AC analysis (FMIN, FMAX)
    double acEndFrequency = 0.0;
};

// The run's simulation options that expressions can read by name.
struct CRunOptions {
    double gmin = 0.0;
    double abstol = 0.0;
    double chgtol = 0.0;
    double defad = 0.0;
    double defas = 0.0;
    double defl = 0.0;
    double defw = 0.0;
    double digdrvf = 0.0;
    double digdrvz = 0.0;
    int32_t digerrdefault = 0;
    int32_t digerrlimit = 0;
    double digfreq = 0.0;
    int32_t diginitstate = 0;
    int32_t digiolvl = 0;
    int32_t digmntymx = 0;
    double digmntyscale = 0.0;
    double digovrdrv = 0.0;
    int32_t digpulsereject = 0;   // 1: a change shorter than its delay never reaches the node
    double digtymxscale = 0.0;
    int32_t itl1 = 0;
    int32_t itl2 = 0;
    int32_t itl4 = 0;
    double pivrel = 0.0;
    double pivtol = 0.0;
    double reltol = 0.0;
    double sd = 0.0;
    double tnom = 0.0;
    double trtol = 0.0;
    double vntol = 0.0;
    int32_t performM = 0;
    double rmin = 0.0;
    double rNodeGnd = 0.0;
    // The rest of the option table (netlist/option_table.h).
    double defnrd = 0.0;
    double defnrs = 0.0;
    double defpd = 0.0;
    double defps = 0.0;
    double diodeMaxIs = 0.0;
    int32_t interpolationOrder = 0;
    int32_t nooutmsg = 0;
    double sandhPrecision = 0.0;
    int32_t seed = 0;
    double temp = 0.0;
    int32_t trytocompact = 0;
    int32_t width = 0;
    int32_t privateDigital = 0;
    int32_t privateAnalog = 0;
    int32_t pathToGround = 0;
    int32_t voltageLoopCheck = 0;
    int32_t floatingNodesCheck = 0;
    int32_t numericDerivative = 0;
    double lthresh = 0.0;
    double lone = 0.0;
    double lzero = 0.0;
    double cshunt = 0.0;          // 0: off
    double rshunt = 0.0;          // 0: off
    double rpForIsource = 0.0;    // 0: off
    // Set by .OPTIONS keywords outside the table.
    int32_t refactor = 0;
    int32_t bypassOpCheck = 0;
    double maxTimeStep = 0.0;     // 0: not given; the smallest positive value given wins
    int32_t numdgt = 0;           // digits of a text document's numeric output; -1 not given
    double scale = 1.0;           // SCALE: the unit of MOSFET lines' lengths (areas in its square)
    int32_t integrationMethod = 0;   // 0 Euler, 1 Gear, 2 trapezoidal
    bool operator==(const CRunOptions&) const = default;
};

// What a compile learns of an .ARRAY or .VAR item of the run.
struct CExprArrayItem {
    std::string name;        // upper-case
    int dimensionCount = 0;
    bool isArray = false;    // .ARRAY (else .VAR)
};

class CExprRun {
public:
    int slotIndex = 0;                   // run slot of the circuit document (0 = main run); selects the math-error slot

    // Values of the run that expressions read as variables.
    CRunOptions options;
    int32_t iterationCount = 0;
    double caseNumber = 0.0;       // number of the current run case (1 for the first case)
    double dcInput1 = 0.0;         // present value of DC sweep variable 1
    double tstart = 0.0;           // transient start (first plotted time) and end time
    double tmax = 0.0;
    double timeStep = 0.0;
    double thermalVoltage = 0.0;
    double temperature = 25.0;     // degrees Celsius; the analyses set it and update the models to it
    double time = 0.0;             // T
    double frequency = 0.0;        // F
    // Running totals of the circuit; each serves the energy and the power variable of its kind
    // (EGT and PGT, EDT and PDT, EST and PST).
    CComplex generatedTotal;
    CComplex dissipatedTotal;
    CComplex storedTotal;
    // Loop-gain values of a stability run.
    CComplex loopGain;
    CComplex loopGainVOl;
    CComplex loopGainIVinj;
    CComplex middlebrook;
    CAnalysisLimits* analysisLimits = nullptr;   // not owned; null when the run has none

    // ---- Expression evaluation: what CRPNHeader::gettotal reads and writes ----
    // The evaluation stack: nested evaluations of this run share it, each above its caller's slots.
    std::vector<EvalSlot> evalStack = std::vector<EvalSlot>(kEvalStackSize);
    int32_t evalStackIndex = 0;  // top slot; 0 when empty (slot 0 is never used)
    int32_t evalDepth = 0;       // evaluations running on this run
    // The SERIES and PROD terms an evaluation may still take, its nested ones included: set when an
    // evaluation starts at depth 1, so that nested or repeated sums cannot run for hours.
    int64_t seriesTermsLeft = 0;
    static constexpr int64_t kSeriesTermBudget = 1000000;
    // Solution: node voltages (and branch currents) by node number, real and complex (null when
    // absent), and the state vector.
    double* realSolution = nullptr;
    CComplex* complexSolution = nullptr;
    int32_t solutionCount = 0;
    double* stateVector = nullptr;
    int32_t stateCount = 0;
    // Any of the three makes node voltages come from the real solution (the first: operating point).
    int32_t operatingPointFlag = 0;
    int32_t realModeFlag2 = 0;
    int32_t realModeFlag3 = 0;
    bool UsesRealSolution() const { return operatingPointFlag || realModeFlag2 || realModeFlag3; }
    // Independent variables and sweep limits.
    double previousFrequency = 0;
    double frequencyBefore = 0;
    double dcSweepValue = 0;
    double startTime = 0;
    double avgStartTime = 0;       // second start time, of AVG and RMS
    double breakpointTimeUnit = 0;
    double sTransientReal = 0;     // real part of S in transient runs
    // Documents. The analysis binds its runs by setting analysisDocument; the run reaches the
    // analysis's run context (and through it the analysis site) only through that pointer.
    CANDoc* analysisDocument = nullptr;
    CCTDoc* circuitDocument = nullptr;
    double monteCarloCase = 0;
    // Logic levels of the SPICE3 dialect.
    double logicThreshold = 0.5;
    double logicOne = 1;
    double logicZero = 0;
    // Noise results of a noise analysis.
    double inputNoise = 0;
    double outputNoise = 0;
    int32_t plottedPointCounter = -1;  // -1 before the first plotted point
    // The pair (iteration mode 1, point flag 0) marks a point that the plots do not store.
    int32_t iterationMode = 0;
    int32_t pointFlag = 0;
    bool PointNotStored() const { return iterationMode == 1 && pointFlag == 0; }
    // Set by the analysis when the first Fourier point of its records is index 1, not 0.
    bool fourierStartsAtOne = false;
    int16_t* digitalStates = nullptr;   // one state per digital node; null without digital nodes
    // The section whose texts are compiled (the .ARRAY and .VAR items are those of this section).
    int currentSection = 0;
    // The circuit level that encloses each level (-1: none); levels missing here enclose nothing.
    std::vector<int> enclosingLevels;
    bool formulaProbing = false;         // set while the netlist probes nonlinear inductor formulas
    uint32_t powerRequestSummary = 0;    // power and energy totals the run must accumulate
    // The bit of powerRequestSummary an expression sets when it reads a total (PGT, PDT, PST ...):
    // an AC point computes the powers of every device.
    static constexpr uint32_t kPowerTotalsRead = 0x80;
    CRunRandom random;
    double Random() { return random.Random(); }
    // Where the running functions find the start value of the independent variable (SUM, SDT, SD)
    // and the start of their averaging window (AVG, RMS).
    double* GetStartVarAddress() { return &startTime; }
    double* GetAvgStartVarAddress() { return &avgStartTime; }
    int steppingCase = -1;               // stepping case the substitution reads; -1 none

    // The run object itself, as the support layer's messages and math-error slots name a run (opaque
    // here: expressions only pass it on).
    virtual CThread* RunHandle() = 0;

    // ---- What the compiler asks of the run (not on the per-point paths) ----
    // The number of the analog (digital 0) or digital node of that name (any case) seen from the
    // circuit level; -1 when none. Its name seen from the level; "" when there is no such node.
    virtual int NodeNumber(const char* name, int level, int digital) const = 0;
    virtual std::string NodeName(int number, int level, int digital) const = 0;
    // How many analog (digital 0) or digital nodes the run has.
    virtual int NodeCount(int digital) const = 0;
    // Whether the section has .ARRAY or .VAR items a compile may see.
    virtual bool HasArrayItems(int section) const = 0;
    // The item of that name (any case) declared at that level in the section; -1 when none.
    virtual int FindArrayName(int section, const char* name, int level) const = 0;
    // What a compile needs of an item (false when there is none); markUsed notes that an expression
    // names it.
    virtual bool ArrayItemOf(int section, int index, CExprArrayItem& item, bool markUsed) = 0;
    // The .DEFINE and .PARAM substitution of the current section (as the run object's SubstituteDefines).
    virtual int SubstituteRunDefines(const char* text, int flags, std::string& out) = 0;
    // The independent variable of the current analysis (time, frequency or DC sweep value 1) and its
    // name ("T", "F" or "DCINPUT1").
    virtual double* IndependentVariable(const char** name) = 0;
    // An expression reads a power total (PGT, PDT, PST or their energies): every device of the run
    // keeps its powers where the totals can sum them. 0 or a status.
    virtual int RequestPowerTotals() = 0;
    // The value ANALYSIS reads, and the DC sweep's start (end: its end) value: addresses a compile binds.
    virtual double* AnalysisValueAddress() = 0;
    virtual double* DcSweepLimitAddress(bool end) = 0;

    // ---- What the evaluator asks of the run, once per evaluation or per state pass ----
    // The kind of the analysis the run belongs to (expr/analysis_kinds.h); whether its values are
    // complex (AC and stability).
    virtual int AnalysisKindOfRun() const = 0;
    virtual bool ComplexAnalysisRun() const = 0;
    // Whether the independent variable is at or past start in the direction of the sweep; x (may be
    // null) receives its present value.
    virtual bool PastRunningStart(double start, double* x) = 0;
    // The analog breakpoints that running functions ask for: at a time ahead of the accepted point
    // (times at or before it, or beyond the breakpoint units, are passed over: the time loop can only
    // land on points ahead of it), at a time in seconds, and at every earlier point delayed by delay.
    // 0 or a status.
    virtual int AddBreakpointAhead(double seconds) = 0;
    virtual int AddAnalogBreakpointAt(double seconds) = 0;
    virtual int AddDelayBreakpoints(double delay) = 0;

protected:
    CExprRun() = default;
    CExprRun(const CExprRun&) = delete;
    CExprRun& operator=(const CExprRun&) = delete;
    ~CExprRun() = default;
};

// The run handle of a run that may be missing (null: the messages and slots of no run).
inline CThread* RunHandleOf(CExprRun* run)
{
    return run ? run->RunHandle() : nullptr;
}

// The analysis kind of a run that may be missing (kAnalysisNone without one).
inline int RunAnalysisKind(const CExprRun* run)
{
    return run ? run->AnalysisKindOfRun() : kAnalysisNone;
}
