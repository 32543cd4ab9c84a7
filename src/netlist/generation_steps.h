// The steps of a netlist generation that belong to device families and to the schematic side and
// are not part of the driver itself. The driver (CThread::generate2) calls each at its place; the
// area that builds a step installs it here. A step left null does nothing and succeeds, which is
// right for a circuit that has none of the parts the step works on.
#pragma once
#include <string>

class CThread;

struct CGenerationSteps {
    // The "Smoothing Fraction" preference, checked and clamped. 0, 15002 or 15055.
    int (*checkSmoothingFraction)(CThread* run) = nullptr;
    // Inductors with inductance or flux expressions become function sources.
    int (*expandNonlinearInductors)(CThread* run) = nullptr;
    // K devices are bound to their inductors.
    int (*processCouplingDevices)(CThread* run) = nullptr;
    // Capacitors whose value depends on time become function sources.
    int (*expandNonlinearCapacitors)(CThread* run) = nullptr;
    // The function sources' expressions are compiled and the .ARRAY and .VAR items evaluated in
    // pass 1. While null the driver evaluates the items itself.
    int (*compileFunctionSources)(CThread* run) = nullptr;
    // The floating-node check with the check switch on or off; while null the driver uses
    // CheckFloatingNodes below.
    int (*checkFloatingNodes)(CThread* run, int checkOn) = nullptr;
    // Shunt elements of the options (value not 0): a capacitor or a resistor from every node to
    // ground, a resistor across every current source. 0 or 15002.
    int (*addNodeShuntCapacitors)(CThread* run, double value) = nullptr;
    int (*addNodeShuntResistors)(CThread* run, double value) = nullptr;
    int (*addSourceShuntResistors)(CThread* run, double value) = nullptr;
    // The inductor across the input of every current-controlled switch.
    int (*bindSwitchInductors)(CThread* run) = nullptr;
    // The digital primitives of the netlist are set up.
    int (*setupDigitalPrimitives)(CThread* run) = nullptr;
    // The lossy lines of each "TRN" model are chained to it; W switches find their REF source.
    void (*bindLineModels)(CThread* run) = nullptr;
    int (*bindWSwitchSources)(CThread* run) = nullptr;
    // The .MEASURE statements of the analysis document (slot 0 only).
    int (*setupMeasures)(CThread* run) = nullptr;
    // Inductors wound on cores have at least one turn; K devices couple no nonlinear inductor.
    int (*checkCoreTurns)(CThread* run) = nullptr;
    int (*checkCoupledNonlinearInductors)(CThread* run) = nullptr;
    // Warning 10866 for the first part whose name is also a node name; never fails.
    void (*warnPartNodeNames)(CThread* run) = nullptr;
    // Voltage-source loops and nodes without a DC path to ground (nodeCount: the analog nodes).
    int (*markConnectivity)(CThread* run, int nodeCount) = nullptr;
    int (*checkPathToGround)(CThread* run, int nodeCount) = nullptr;
    // The derivative mode of every behavioural device.
    int (*setDerivativeModes)(CThread* run) = nullptr;
    // The zero-AC-magnitude warning of an AC run.
    int (*checkACMagnitudes)(CThread* run) = nullptr;
    // The .WARNING conditions: compiled (0 or a status), their compiled code freed at the start,
    // and the texts of warnings not titled with the warning caption freed at the end.
    int (*compileWarnings)(CThread* run) = nullptr;
    void (*freeWarningExprs)(CThread* run) = nullptr;
    void (*freeWarningTexts)(CThread* run) = nullptr;
    // The global include file "ONDX.INC" of the data folder, read for its definitions; element lines
    // set run->globalTextHasElements. 0 or 15055.
    int (*readGlobalInclude)(CThread* run, int flags) = nullptr;
    // "MEASURE.LIB", read the same way while an analysis document exists.
    int (*readMeasureLibrary)(CThread* run) = nullptr;
    // A schematic's page objects whose attribute texts are computed from values get them updated
    // once the circuit's definitions are read (a window-side service; nothing without one).
    void (*updateComputedAttributes)(CThread* run) = nullptr;
    // A schematic whose duplicate parts the user chose to rename gets them renamed (the driver then
    // generates once more).
    void (*renameComponents)(CThread* run) = nullptr;
};

// The floating-node check of the netlist elements (macro and subcircuit instances and digital
// primitives left out): with the check on, a node with exactly one analog pin gives 10842 unless that
// pin's part may stand alone; with it off, a node whose only pins are O-device pins gives 10855. The
// first such node is reported against its first part; 15055.
int CheckFloatingNodes(CThread& run, int checkOn);

// Installs the steps (a copy) and returns the previous ones.
CGenerationSteps SetGenerationSteps(const CGenerationSteps& steps);
const CGenerationSteps& GenerationSteps();

// Installs the circuit-text reader of CThread::UpdateDefinitions (the generation reads the circuit's
// text through it). Called once at start-up; calling it again changes nothing.
void InstallNetlistGeneration();

// The enable switches of the suppressible warnings of the driver (10906, 10828): 0 turns them off.
extern int WarnDuplicateParts;
extern int WarnChangedPartNames;
// More than this many messages in one generation stop the main loop.
constexpr int kMaxGenerationMessages = 100;

// The message of a component kind that no device family can expand yet.
constexpr int kMsgKindNotSimulated = 29990;   // "%EThis kind of part cannot be simulated yet."
// The message of a digital primitive, which no logic family simulates yet; the primitive's type.
constexpr int kMsgPrimitiveNotSimulated = 29991;   // "%EThe digital primitive %s cannot be simulated yet."
// The message and status texts the driver shows.
constexpr int kMsgOneConnection = 10842;            // "%ELess than two connections at analog node %s."
constexpr int kMsgODeviceAlone = 10855;             // "%ENo connections on O Device analog node '%s'."
constexpr int kMsgCircuitMissingGround = 10831;      // "%EThe circuit is missing a ground."
constexpr int kMsgSpiceMissingGround = 10838;        // "%EThe SPICE circuit is missing a ground node."
constexpr int kMsgDuplicateParts = 10906;            // "%WDuplicate definition of parts.\n%s"
constexpr int kTextProcessingMacros = 17902;         // "Processing macros."
constexpr int kTextProcessingDigital = 17905;        // "Processing digital components."
constexpr int kTextVoltageLoops = 17906;             // "Checking for voltage loops."
constexpr int kTextDeviceExpressions = 17908;        // "Processing device expressions."
constexpr int kTextKDevices = 17915;                 // "Processing K Devices."
constexpr int kTextSetupIC = 17919;                  // "Setup .IC."
