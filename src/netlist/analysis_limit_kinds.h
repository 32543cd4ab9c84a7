// The analysis limits as plain data the readers and writers of a SPICE text's analysis statements
// share with the analysis documents: the ids of the range fields by kind (their tables and the
// record of their texts: netlist/limit_fields.h), the sweep methods, the stepping entries, the
// analysis words of the statements and the range texts computed into numbers.
#pragma once
#include "netlist/limit_fields.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CThread;

// Range fields by kind.
constexpr int kTranTimeRange = 0;       // tmax, or tmax,tstart
constexpr int kTranMaxStep = 1;
constexpr int kTranPoints = 2;
constexpr int kTranTemperature = 3;
constexpr int kRetraceRunsField = 4;    // transient: how many retrace runs
constexpr int kMsgRetraceRunsTooFew = 13591;   // "%EThe number of Retrace Runs must be at least 1."
constexpr int kAcFrequencyRange = 0;    // fmax,fmin
constexpr int kAcPoints = 1;
constexpr int kAcTemperature = 2;
constexpr int kAcNoiseInput = 4;        // a source name
constexpr int kAcNoiseOutput = 5;       // node, or node,reference
// The stability analysis's own fields (its range, points and temperature are those of AC).
constexpr int kStabilityProbeName = 3;
constexpr int kStabilityMethod = 4;
constexpr int kDcRange2 = 0;            // end,start,step or a list
constexpr int kDcName2 = 1;
constexpr int kDcRange1 = 2;
constexpr int kDcName1 = 3;
constexpr int kDcPoints = 4;
constexpr int kDcTemperature = 5;

// Sweep methods (AC uses linear and logarithmic only).
constexpr int kSweepNone = 0;
constexpr int kSweepLinear = 1;
constexpr int kSweepLog = 2;
constexpr int kSweepList = 3;
// DC variable kind of a model parameter.
constexpr int kDcVariableModelParam = 4;

// The highest plot group of a plot row (a .PLOT statement's rows form one).
constexpr int kMaxPlotGroup = 19;

// Option bits of an analysis document.
constexpr uint32_t kOptionMonteCarlo = 0x1000;

// Stepping-entry flags.
constexpr uint32_t kStepLog = 0x01;          // by decades or octaves: the step is the factor between values
constexpr uint32_t kStepLinear = 0x02;
constexpr uint32_t kStepModelParam = 0x04;
constexpr uint32_t kStepComponent = 0x08;
constexpr uint32_t kStepInUse = 0x10;
constexpr uint32_t kStepSymbolic = 0x20;
constexpr uint32_t kStepList = 0x40;
constexpr uint32_t kStepVariable = 0x80;      // a circuit-file stepping entry of a variable
constexpr int kStepEntryCount = 50;

// One stepped quantity.
struct CStepParam {
    std::string name;        // component, symbol, "TYPE MODEL" or "TEMP"
    std::string parameter;   // component attribute or model parameter
    std::string from;        // or, with kStepList, the list (items separated by commas)
    std::string to;
    std::string step;
    uint32_t flags = 0;
    // The From, To and Step texts last typed under each method (0 Log, 1 Linear, 2 List), which the
    // Stepping dialog gives back when its method is chosen again; the file does not keep them.
    std::array<std::array<std::string, 3>, 3> methodTexts{};

    bool InUse() const { return (flags & kStepInUse) != 0; }
    // The items of the list (kStepList), trimmed, in order.
    std::vector<std::string> ListValues() const;
};

// The kind of an analysis word of a statement: "TRAN" 0, "NOISE" and "AC" 1, "DC" 2, "DISTO" 3,
// anything else -1 (exact comparison).
int AnalysisKindFromWord(const char* word);
// The analysis word written for a kind: "TRAN", "AC", "DC", "DISTO"; "" for other kinds.
const char* AnalysisWordOfKind(int kind);
// The index of the temperature field among the range fields of the kind; -1 when it has none.
int GetTemperatureFieldIndex(int kind);
// The largest magnitude of an analysis temperature, degrees Celsius.
constexpr double kTemperatureLimit = 10000.0;
constexpr int kMessageIllegalTemperature = 13541;   // "%EIllegal temperature."
// The place kind of run messages about a range field of the limits (CThread::ReportRunMessageId).
constexpr int kLimitsFieldPlace = 1;
// The default text of a range field ("" when the field has none); the transient time range has one.
const char* GetLimitFieldLabel(int kind, int field);
// A range text computed into up to three numbers: the parts split at top-level commas, each a value
// text evaluated with the run (may be null). An empty part after the first is not counted. Returns
// 0 with *count set, or 1 when a part cannot be computed (count holds the parts computed before it).
int EvalRangeValues(const char* text, double values[3], int* count, CThread* run);
