// The netlist generation driver's own checks and switches (the driver is CThread::generate2,
// netlist/generate.cpp).
#pragma once
#include "run/element_messages.h"

#include <string>

class CThread;

// The flags of the netlist generation a run driver asks for, and the generation an analysis start
// asks for (CThread::setupforgen).
constexpr int kGenerateForAnalysis = 0x04;
constexpr int kGenerateFromStart = kGenerateForAnalysis | 0x80;

// The floating-node check of the netlist elements (macro and subcircuit instances and digital
// primitives left out): with the check on, a node with exactly one analog pin gives 10842 unless that
// pin's part may stand alone; with it off, a node whose only pins are O-device pins gives 10855. The
// first such node is reported against its first part; 15055.
int CheckFloatingNodes(CThread& run, int checkOn);

// Installs the circuit-text reader of CThread::UpdateDefinitions (the generation reads the circuit's
// text through it). Called once at start-up; calling it again changes nothing.
void InstallNetlistGeneration();

// The enable switches of the suppressible warnings of the driver (10906, 10828): 0 turns them off.
extern int WarnDuplicateParts;
extern int WarnChangedPartNames;
// More than this many messages in one generation stop the main loop.
constexpr int kMaxGenerationMessages = 100;

// The message of a digital primitive, which no logic family simulates yet; the primitive's type.
constexpr int kMsgPrimitiveNotSimulated = 29991;   // "%EThe digital primitive %s cannot be simulated yet."
// A drawn LOGICEXP, PINDLY or CONSTRAINT whose definition's pins are not in the order its line takes.
constexpr int kMsgDigitalPinOrder = 29998;
// A statement the program reads but cannot run yet.
constexpr int kMsgStatementNotRunnable = 29995;   // "%EThe %s statement cannot be run yet."
// The message and status texts the driver shows.
constexpr int kMsgOneConnection = 10842;            // "%ELess than two connections at analog node %s."
constexpr int kMsgODeviceAlone = 10855;             // "%ENo connections on O Device analog node '%s'."
constexpr int kMsgCircuitMissingGround = 10831;      // "%EThe circuit is missing a ground."
constexpr int kMsgSpiceMissingGround = 10838;        // "%EThe SPICE circuit is missing a ground node."
constexpr int kMsgDuplicateParts = 10906;            // "%WDuplicate definition of parts.\n%s"
constexpr int kTextProcessingMacros = 17902;         // "Processing macros."
constexpr int kTextVoltageLoops = 17906;             // "Checking for voltage loops."
constexpr int kTextDeviceExpressions = 17908;        // "Processing device expressions."
constexpr int kTextKDevices = 17915;                 // "Processing K Devices."
constexpr int kTextSetupIC = 17919;                  // "Setup .IC."
