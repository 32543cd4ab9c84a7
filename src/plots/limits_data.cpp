#include "plots/limits_data.h"

#include "plots/analysis_limits.h"
#include "plots/g2d_doc.h"
#include "circuit/circuit_doc.h"
#include "netlist/run_object.h"

#include <iterator>

namespace {

struct CLimitFieldDesc {
    const char* name;
    const char* defaultText;
    const char* key;
    const char* help;
};

constexpr const char* kTempHelp =
    "Specifies temperature values to be used for analysis. To[,From[,Step]]";
constexpr const char* kSourceResHelp = "Name of source resistor.";
constexpr const char* kLoadResHelp = "Name of load resistor.";
constexpr const char* kNoiseRangeHelp =
    "Frequency range that the noise voltage will be calculated over for THD+N plots.";
constexpr const char* kCyclesHelp = "Simulation run time in terms of the number of fundamental cycles.";
constexpr const char* kStepRatioHelp =
    "Ratio used with the fundamental frequency to determine the maximum timestep.";
constexpr const char* kTimePointsHelp =
    "Determines the number of points to be printed in numeric output for all time-domain waveforms.";
constexpr const char* kFreqPointsHelp =
    "Determines the number of points to be printed in numeric output for all frequency-domain "
    "waveforms.";
constexpr const char* kInputSourceHelp = "Part name of the input source to be used in the analysis.";

const CLimitFieldDesc kTransientFields[] = {
    {"Time Range", "1u", "TRange", "Specifies time range of the simulation. tmax[,tstart]"},
    {"Maximum Time Step", "0", "TStep", "Specifies the maximum time step for the run."},
    {"Number of Points", "51", "NPts", "Determines the number of points to be printed in numeric output."},
    {"Temperature", "27", "Temp", kTempHelp},
    {"Retrace Runs", "1", "RetraceRuns",
     "Specifies how many Retrace runs to do. The total run time will be this number times the Time "
     "Range."},
};

const CLimitFieldDesc kAcFields[] = {
    {"Frequency Range", "1E8,1Meg", "FRange", "Specifies frequency range of the simulation. fmax[,fmin]"},
    {"Number of Points", "1001", "NPts", "Determines the number of points for numeric output and analysis."},
    {"Temperature", "27", "Temp", kTempHelp},
    {"Maximum Change %", "5", "MaxChng", "Specifies a limit on the rate of change of the first waveform."},
    {"Noise Input", "NONE", "NInput", "Specifies the name of the source where input noise is calculated."},
    {"Noise Output", "2", "NOutput", "Specifies the nodes at which output noise is calculated. node1[,node2]"},
};

const CLimitFieldDesc kDcFields[] = {
    {"Variable 2 Range", "", "I2Range", "Sets the secondary source sweep. Final[,Initial[,Step]]"},
    {"Variable 2 Name", "", "I2", "Specifies the name of the secondary source."},
    {"Variable 1 Range", "10,0,.5", "I1Range", "Sets the primary source sweep. Final[,Initial[,MaxStep]]"},
    {"Variable 1 Name", "", "I1", "Specifies the name of the primary source."},
    {"Number of Points", "51", "NPts", "Determines the number of points calculated for numeric output."},
    {"Temperature", "27", "Temp", kTempHelp},
    {"Maximum Change %", "5", "MaxChng", "Specifies a limit on the rate of change of the first waveform."},
};

const CLimitFieldDesc kHarmonicFields[] = {
    {"Fundamental Frequency", "1K", "F0",
     "Fundamental frequency for Fourier analysis and actual frequency of the input sine source."},
    {"Name of Input Source", "", "ISource", kInputSourceHelp},
    {"Input Source Amplitude", "100m,1m,2", "ISourceAmp",
     "Amplitude of the input source to be used in the analysis. Format is High[,Low[,Step]]"},
    {"Name of Source Resistor", "None", "SourceRes", kSourceResHelp},
    {"Name of Load Resistor", "", "ResLoad", kLoadResHelp},
    {"Noise Frequency Range", "100K,1", "NoiseFreqRange", kNoiseRangeHelp},
    {"Temperature", "27", "Temp", kTempHelp},
    {"Max Simulation Cycles", "50", "Cycles", kCyclesHelp},
    {"Steady State Tolerance", "1u", "THDStopTol",
     "Tolerance used to stop the simulation as the waveform is assumed to have reached steady state."},
    {"Time Step Ratio", "1m", "TStepRatio", kStepRatioHelp},
    {"Highest Harmonic in THD", "7", "Harmonics",
     "Number of harmonics that will be used to calculate the total harmonic distortion values."},
    {"Number of Time Points", "51", "NTPts", kTimePointsHelp},
    {"Number of Frequency Points", "51", "NFPts", kFreqPointsHelp},
};

const CLimitFieldDesc kIntermodulationFields[] = {
    {"F1 Frequency", "13Khz", "F1",
     "Smallest of two frequencies used in the Intermodulation Distortion calculation."},
    {"F2 Frequency", "14Khz", "F2",
     "Largest of two frequencies used in the Intermodulation Distortion calculation."},
    {"Name of LO Source", "None", "LOSource", "Name of LO or clock source."},
    {"Name of Input Source", "", "ISource", kInputSourceHelp},
    {"F1/F2 Level Ratio", "1", "F1Level",
     "Amplitude of the F1 input source to be used in the analysis. Linear/log format is "
     "High[,Low[,Step]]"},
    {"F2 Level", "100m,1m,2", "F2Level",
     "Amplitude of the F2 input source to be used in the analysis. Linear/log format is "
     "High[,Low[,Step]]"},
    {"Name of Source Resistor", "None", "SourceRes", kSourceResHelp},
    {"Name of Load Resistor", "", "ResLoad", kLoadResHelp},
    {"Noise Frequency Range", "100K,1", "NoiseFreqRange", kNoiseRangeHelp},
    {"Temperature", "27", "Temp", kTempHelp},
    {"Max Simulation Cycles", "4", "Cycles", kCyclesHelp},
    {"Time Step Ratio", "1m", "TStepRatio", kStepRatioHelp},
    {"Number of Time Points", "51", "NTPts", kTimePointsHelp},
    {"Number of Frequency Points", "51", "NFPts", kFreqPointsHelp},
};

const CLimitFieldDesc kStabilityFields[] = {
    {"Frequency Range", "1E8,1K", "FRange", "Specifies frequency range of the simulation. fmax[,fmin]"},
    {"Number of Points", "1001", "NPts", "Determines the number of points for numeric output and analysis."},
    {"Temperature", "27", "Temp", kTempHelp},
    {"Probe Name", "", "ProbeName",
     "Specifies the part name of the Loop Gain Probe that will be used for the analysis."},
    {"Method", "Tian", "Method", "Selects the method that will be used for the loop gain calculations."},
};

struct CKindTable {
    const CLimitFieldDesc* fields;
    int count;
    int templateId;
    int probeTemplateId;
    const char* title;
    int loadResistorField;   // -1 when the kind has none
};

const CKindTable kKindTables[kLimitKindCount] = {
    {kTransientFields, static_cast<int>(std::size(kTransientFields)), 16072, 16075,
     "Transient Analysis Limits", -1},
    {kAcFields, static_cast<int>(std::size(kAcFields)), 16073, 16076, "AC Analysis Limits", -1},
    {kDcFields, static_cast<int>(std::size(kDcFields)), 16074, 16077, "DC Analysis Limits", -1},
    {kHarmonicFields, static_cast<int>(std::size(kHarmonicFields)), 277, 277,
     "Harmonic Distortion Analysis Limits", 4},
    {kIntermodulationFields, static_cast<int>(std::size(kIntermodulationFields)), 399, 399,
     "Intermodulation Distortion Analysis Limits", 7},
    {kStabilityFields, static_cast<int>(std::size(kStabilityFields)), 402, 402, "Stability Analysis Limits",
     -1},
};

// Help ids: 1 + kind * 100 + field, so that 0 stays "no help".
constexpr int kHelpIdKindStep = 100;

const CLimitFieldDesc* FieldOf(int kind, int field)
{
    if (kind < 0 || kind >= kLimitKindCount)
        return nullptr;
    const CKindTable& table = kKindTables[kind];
    if (field < 0 || field >= table.count)
        return nullptr;
    return &table.fields[field];
}

} // namespace

CLimitsTemplateSelection LimitsTemplate;

int GetLimitFieldCount(int kind)
{
    return kind >= 0 && kind < kLimitKindCount ? kKindTables[kind].count : 0;
}

const char* GetLimitFieldName(int kind, int field)
{
    const CLimitFieldDesc* desc = FieldOf(kind, field);
    return desc ? desc->name : "";
}

std::string GetLimitFieldDefault(const CG2DDoc* doc, int kind, int field)
{
    const CLimitFieldDesc* desc = FieldOf(kind, field);
    if (!desc)
        return {};
    if (doc && field == kKindTables[kind].loadResistorField) {
        std::string known = doc->KnownLoadResistor();
        if (!known.empty())
            return known;
    }
    return desc->defaultText;
}

const char* GetLimitFieldKey(int kind, int field)
{
    const CLimitFieldDesc* desc = FieldOf(kind, field);
    return desc ? desc->key : "";
}

int GetLimitFieldHelpId(int kind, int field)
{
    return FieldOf(kind, field) ? 1 + kind * kHelpIdKindStep + field : 0;
}

const char* GetLimitFieldHelpText(int helpId)
{
    if (helpId <= 0)
        return "";
    const CLimitFieldDesc* desc = FieldOf((helpId - 1) / kHelpIdKindStep, (helpId - 1) % kHelpIdKindStep);
    return desc ? desc->help : "";
}

int GetLimitsDialogId(int kind, int probeMode)
{
    if (kind < 0 || kind >= kLimitKindCount)
        return 0;
    return probeMode ? kKindTables[kind].probeTemplateId : kKindTables[kind].templateId;
}

const char* GetDefaultXExpression(int kind)
{
    switch (kind) {
    case kAnalysisTransient:
    case kAnalysisHarmonic:
    case kAnalysisIntermodulation:
        return "T";
    case kAnalysisAc:
    case kAnalysisStability:
        return "F";
    case kAnalysisDc:
        return "DCINPUT1";
    default:
        return "";
    }
}

const char* GetLimitsDialogTitle(int templateId)
{
    for (const CKindTable& table : kKindTables) {
        if (table.templateId == templateId)
            return table.title;
    }
    return "";
}

std::string* CG2DDoc::SelectLimitsTemplate(int* count)
{
    const int kind = analysisKind;
    const int current = AnalysisKindOf(circuitDocument ? circuitDocument->GetThread() : nullptr);
    if (kind < 0 || kind >= kLimitKindCount) {
        LimitsTemplate = CLimitsTemplateSelection{};
        if (count)
            *count = 0;
        return nullptr;
    }
    LimitsTemplate.templateId = GetLimitsDialogId(kind, probeMode);
    LimitsTemplate.rangeTexts = rangeTexts;
    // The field count follows the analysis that runs now; without one, the document's own kind.
    LimitsTemplate.fieldCount = GetLimitFieldCount(current >= 0 ? current : kind);
    if (count)
        *count = LimitsTemplate.fieldCount;
    return rangeTexts;
}
