/*
 * Holds the constant table of range fields for each analysis kind, the lookups over those tables,
 * and the bodies of the record that stores one document's texts. A lookup starts at LimitFieldsOf,
 * which turns a kind number into a span over its table; an unknown kind gives an empty span, so
 * the searches built on it find nothing and need no check of their own. The id they return is both
 * a row's place and the index of its text in a CLimitsRecord. The tables never change, while the
 * record knows neither its kind nor the default texts, so a caller must bring the two together.
 */
#include "netlist/limit_fields.h"

#include <cassert>
#include <iterator>
#include <strings.h>

namespace {

// These help texts are shared by several tables: the temperature text by all six, the others by
// the harmonic and intermodulation tables. Rewording one changes the help of each field that uses
// it.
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

// In this and the following tables a row's id must equal its position, because FindLimitField
// indexes by position while the searches return the id. A row put in the middle means renumbering
// those after it, and code that uses the old ids then reaches other fields.
const CLimitField kTransientFields[] = {
    {0, "TRange", "1u", CLimitValue::Range, "Time Range",
     "Specifies time range of the simulation. tmax[,tstart]"},
    {1, "TStep", "0", CLimitValue::Number, "Maximum Time Step",
     "Specifies the maximum time step for the run."},
    {2, "NPts", "51", CLimitValue::Count, "Number of Points",
     "Determines the number of points to be printed in numeric output."},
    {3, "Temp", "27", CLimitValue::Temperature, "Temperature",
     kTempHelp},
    {4, "RetraceRuns", "1", CLimitValue::Count, "Retrace Runs",
     "Specifies how many Retrace runs to do. The total run time will be this number times the Time Range."},
};

const CLimitField kAcFields[] = {
    {0, "FRange", "1E8,1Meg", CLimitValue::Range, "Frequency Range",
     "Specifies frequency range of the simulation. fmax[,fmin]"},
    {1, "NPts", "1001", CLimitValue::Count, "Number of Points",
     "Determines the number of points for numeric output and analysis."},
    {2, "Temp", "27", CLimitValue::Temperature, "Temperature",
     kTempHelp},
    {3, "MaxChng", "5", CLimitValue::Number, "Maximum Change %",
     "Specifies a limit on the rate of change of the first waveform."},
    {4, "NInput", "NONE", CLimitValue::Part, "Noise Input",
     "Specifies the name of the source where input noise is calculated."},
    {5, "NOutput", "2", CLimitValue::Nodes, "Noise Output",
     "Specifies the nodes at which output noise is calculated. node1[,node2]"},
};

// The secondary source's rows come before the primary's, so the first Range field of this kind is
// I2Range (id 0), not I1Range (id 2), and the first Part field is I2 (id 1).
const CLimitField kDcFields[] = {
    {0, "I2Range", "", CLimitValue::Range, "Variable 2 Range",
     "Sets the secondary source sweep. Final[,Initial[,Step]]"},
    {1, "I2", "", CLimitValue::Part, "Variable 2 Name",
     "Specifies the name of the secondary source."},
    {2, "I1Range", "10,0,.5", CLimitValue::Range, "Variable 1 Range",
     "Sets the primary source sweep. Final[,Initial[,MaxStep]]"},
    {3, "I1", "", CLimitValue::Part, "Variable 1 Name",
     "Specifies the name of the primary source."},
    {4, "NPts", "51", CLimitValue::Count, "Number of Points",
     "Determines the number of points calculated for numeric output."},
    {5, "Temp", "27", CLimitValue::Temperature, "Temperature",
     kTempHelp},
    {6, "MaxChng", "5", CLimitValue::Number, "Maximum Change %",
     "Specifies a limit on the rate of change of the first waveform."},
};

const CLimitField kHarmonicFields[] = {
    {0, "F0", "1K", CLimitValue::Number, "Fundamental Frequency",
     "Fundamental frequency for Fourier analysis and actual frequency of the input sine source."},
    {1, "ISource", "", CLimitValue::Part, "Name of Input Source",
     kInputSourceHelp},
    {2, "ISourceAmp", "100m,1m,2", CLimitValue::Range, "Input Source Amplitude",
     "Amplitude of the input source to be used in the analysis. Format is High[,Low[,Step]]"},
    {3, "SourceRes", "None", CLimitValue::OptionalPart, "Name of Source Resistor",
     kSourceResHelp},
    {4, "ResLoad", "", CLimitValue::Part, "Name of Load Resistor",
     kLoadResHelp},
    {5, "NoiseFreqRange", "100K,1", CLimitValue::Range, "Noise Frequency Range",
     kNoiseRangeHelp},
    {6, "Temp", "27", CLimitValue::Temperature, "Temperature",
     kTempHelp},
    {7, "Cycles", "50", CLimitValue::Count, "Max Simulation Cycles",
     kCyclesHelp},
    {8, "THDStopTol", "1u", CLimitValue::Number, "Steady State Tolerance",
     "Tolerance used to stop the simulation as the waveform is assumed to have reached steady state."},
    {9, "TStepRatio", "1m", CLimitValue::Number, "Time Step Ratio",
     kStepRatioHelp},
    {10, "Harmonics", "7", CLimitValue::Count, "Highest Harmonic in THD",
     "Number of harmonics that will be used to calculate the total harmonic distortion values."},
    {11, "NTPts", "51", CLimitValue::Count, "Number of Time Points",
     kTimePointsHelp},
    {12, "NFPts", "51", CLimitValue::Count, "Number of Frequency Points",
     kFreqPointsHelp},
};

// The longest table: its ids 0 to 13 fill the kLimitFieldMax texts of a record exactly. One more
// row needs a larger kLimitFieldMax, or its id has no text in the record.
const CLimitField kIntermodulationFields[] = {
    {0, "F1", "13Khz", CLimitValue::Number, "F1 Frequency",
     "Smallest of two frequencies used in the Intermodulation Distortion calculation."},
    {1, "F2", "14Khz", CLimitValue::Number, "F2 Frequency",
     "Largest of two frequencies used in the Intermodulation Distortion calculation."},
    {2, "LOSource", "None", CLimitValue::OptionalPart, "Name of LO Source",
     "Name of LO or clock source."},
    {3, "ISource", "", CLimitValue::Part, "Name of Input Source",
     kInputSourceHelp},
    {4, "F1Level", "1", CLimitValue::Range, "F1/F2 Level Ratio",
     "Amplitude of the F1 input source to be used in the analysis. Linear/log format is High[,Low[,Step]]"},
    {5, "F2Level", "100m,1m,2", CLimitValue::Range, "F2 Level",
     "Amplitude of the F2 input source to be used in the analysis. Linear/log format is High[,Low[,Step]]"},
    {6, "SourceRes", "None", CLimitValue::OptionalPart, "Name of Source Resistor",
     kSourceResHelp},
    {7, "ResLoad", "", CLimitValue::Part, "Name of Load Resistor",
     kLoadResHelp},
    {8, "NoiseFreqRange", "100K,1", CLimitValue::Range, "Noise Frequency Range",
     kNoiseRangeHelp},
    {9, "Temp", "27", CLimitValue::Temperature, "Temperature",
     kTempHelp},
    {10, "Cycles", "4", CLimitValue::Count, "Max Simulation Cycles",
     kCyclesHelp},
    {11, "TStepRatio", "1m", CLimitValue::Number, "Time Step Ratio",
     kStepRatioHelp},
    {12, "NTPts", "51", CLimitValue::Count, "Number of Time Points",
     kTimePointsHelp},
    {13, "NFPts", "51", CLimitValue::Count, "Number of Frequency Points",
     kFreqPointsHelp},
};

const CLimitField kStabilityFields[] = {
    {0, "FRange", "1E8,1K", CLimitValue::Range, "Frequency Range",
     "Specifies frequency range of the simulation. fmax[,fmin]"},
    {1, "NPts", "1001", CLimitValue::Count, "Number of Points",
     "Determines the number of points for numeric output and analysis."},
    {2, "Temp", "27", CLimitValue::Temperature, "Temperature",
     kTempHelp},
    {3, "ProbeName", "", CLimitValue::Part, "Probe Name",
     "Specifies the part name of the Loop Gain Probe that will be used for the analysis."},
    {4, "Method", "Tian", CLimitValue::Choice, "Method",
     "Selects the method that will be used for the loop gain calculations."},
};

// Indexed by the kind number, so the order here defines the kinds: 0 is transient, 2 is DC, 5 is
// stability. If kLimitKindCount grows without a new entry, the added kind gets an empty span.
const std::span<const CLimitField> kFieldsOfKind[kLimitKindCount] = {
    kTransientFields, kAcFields, kDcFields, kHarmonicFields, kIntermodulationFields, kStabilityFields,
};

} // namespace

std::span<const CLimitField> LimitFieldsOf(int kind)
{
    if (kind < 0 || kind >= kLimitKindCount)
        return {};
    return kFieldsOfKind[kind];
}

// The result points into a constant table, so it stays valid for the whole run and is not the
// caller's to free. Transient has five rows: id 4 gives RetraceRuns, id 5 gives null.
const CLimitField* FindLimitField(int kind, int id)
{
    const std::span<const CLimitField> fields = LimitFieldsOf(kind);
    if (id < 0 || static_cast<size_t>(id) >= fields.size())
        return nullptr;
    return &fields[static_cast<size_t>(id)];
}

int FindLimitFieldByKey(int kind, std::string_view key)
{
    // The lengths are compared first so that a prefix can't match: in the intermodulation table
    // "f1" finds F1 (id 0) and "f1level" finds F1Level (id 4). This also bounds strncasecmp to the
    // view's characters, which need not end in a null. An empty key matches no row.
    for (const CLimitField& field : LimitFieldsOf(kind))
        if (std::string_view(field.key).size() == key.size() &&
            strncasecmp(field.key, key.data(), key.size()) == 0)
            return field.id;
    return -1;
}

int FirstLimitFieldOf(int kind, CLimitValue value)
{
    // Part and OptionalPart are different values here: for intermodulation, Part gives ISource (id
    // 3) and passes over LOSource (id 2).
    for (const CLimitField& field : LimitFieldsOf(kind))
        if (field.value == value)
            return field.id;
    return -1;
}

const std::string& CLimitsRecord::Text(int id) const
{
    // One empty string serves every out-of-range id, so the returned reference never refers to a
    // temporary.
    static const std::string kNone;
    // The limit is the record's size, not the field count of a kind: id 7 of a transient document
    // passes and gives whatever text is stored there.
    if (id < 0 || id >= kLimitFieldMax)
        return kNone;
    return texts_[static_cast<size_t>(id)];
}

std::string& CLimitsRecord::Field(int id)
{
    // A search can return -1, which must be ruled out before coming here; the check exists only in
    // builds with asserts enabled.
    assert(id >= 0 && id < kLimitFieldMax);
    return texts_[static_cast<size_t>(id)];
}

void CLimitsRecord::Clear()
{
    // Swapping with a temporary also gives up a long text's memory, which clear() would normally
    // keep. The strings stay in place, so references from Text or Field remain valid and now read
    // empty; default texts are not put back.
    for (std::string& text : texts_)
        std::string().swap(text);
}
