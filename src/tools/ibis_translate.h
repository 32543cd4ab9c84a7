// The IBIS translator: the buffer models of a component's pins as SPICE subcircuits of the
// program's own netlist dialect, in one model library with a test circuit at its end.
//
//   PrepareTables, ClassifyModels     once per read file: corner cells filled, non-monotonic V-I
//                                     currents found (and repaired when asked), the models' kinds,
//                                     waveforms made from [Ramp] (tools/ibis_tables.cpp)
//   CreateModels                      the whole library (tools/ibis_translate.cpp):
//     WriteHeader, WriteSummary         the comment block and the list of buffer subcircuits
//     ProcessModels                     per model, per corner: ExtractCoefficients once, then the
//                                       buffer subcircuit of every row of the model
//       ExtractCoefficients             V-I table subcircuits; for a driver the fixture circuit
//                                       "$IBIS2$.TMP" run as a transient, whose plots are the
//                                       switching coefficients Ku and Kd (tools/ibis_coefficients.cpp)
//       WriteBufferSubckt               comparators, scaled pull-up and pull-down sources, clamps,
//                                       die capacitance, package (tools/ibis_spice.cpp)
//     WriteHarness                      the test circuit's pulse source and supplies per buffer
//   CreateModel                       the Model Creator's: one row at one corner into three texts
//                                     (header, shared subcircuits, buffer), no test circuit
//
// Corner codes are those of tools/ibis_vi.h (1 typical, 2 minimum, 4 maximum).
#pragma once

#include "tools/ibis_values.h"

#include <functional>
#include <string>
#include <vector>

class CTextFile;
struct CMPNT;
struct CRV;
struct IBIS;
struct MODEL;
struct PIN;
struct WVFRM;

// One value sampled from each plot of a fixture run: the plot's value at the time, or no value.
// The translator is handed one of these by whoever can run an analysis of a text circuit.
struct FixtureRun {
    bool ran = false;
    double start = 0.0;  // the start of the run's time range
    // Each plot in plot order: its value at a time (the sampler may assume rising times).
    std::vector<std::function<double(double)>> plots;
};
using FixtureSimulator = std::function<FixtureRun(const std::string& circuitPath)>;

// x rounded to one significant digit (halves away from zero); 0 stays 0.
double RoundToOneDigit(double x);

// The value cells of a table row by corner code, and the row's first column for the corner.
IbisValue& CornerCell(RNGP& row, int corner);
const IbisValue& CornerCell(const RNGP& row, int corner);
IbisValue& FirstColumnCell(RNGP& row, int corner);
const IbisValue& FirstColumnCell(const RNGP& row, int corner);

// The waveform choice among a model's first two waveforms of a kind: choice 1 the lower fixture
// voltage, 2 the higher one (none with a single waveform or equal voltages); none either way when
// the chosen table's first row has no number in the corner.
double WaveformFixtureVoltage(const WVFRM& waveform, int corner);
const WVFRM* FindWaveform(const WVFRM* list, int choice, int corner);
const WVFRM* FindRisingWaveform(const MODEL& model, int choice, int corner);
const WVFRM* FindFallingWaveform(const MODEL& model, int choice, int corner);

// One row of the translator's list: a pin (or, for a pin on a model selector, one of its models).
struct IbisRow {
    std::string pin;
    std::string signal;
    std::string model;
    std::string type;
    const PIN* record = nullptr;
};

class CIBISDlg {
public:
    // ---- settings and controls ----
    IBIS* root = nullptr;
    const CMPNT* component = nullptr;  // the component list's choice
    std::vector<IbisRow> rows;
    bool golden = false;
    bool batch = false;                // run by a batch line: the plot lines compare with DIFA
    std::string errorTolerance = ".2";
    int points = 400;
    bool repairNonMonotonic = false;   // the "RepairNonMono" setting
    bool repairBoxEnabled = false;     // "Repair Nonmonotonic Data" offered
    std::string outputPath;            // the model library
    std::string fixturePath;           // "$IBIS2$.TMP" of the library folder
    FixtureSimulator simulate;

    // ---- the Model Creator ----
    // One corner of one pin, written into strings instead of a library: the header comments, the
    // shared subcircuits (V-I tables, switching coefficients) with the run's messages, and the
    // last buffer subcircuit; its name is bufferName. Without supply pins the buffer carries its
    // own supplies and its name ends in "_NOSP".
    bool modelCreator = false;
    bool noSupplyPins = false;
    int cornerToAdd = 1;
    std::vector<std::string>* generatedNames = nullptr;  // receives the shared subcircuits' names
    std::string headerText;
    std::string sharedText;
    std::string bufferText;
    // What starts and ends a subcircuit's text: "*\n" in a library, "\n" in the Model Creator.
    const char* Lead() const { return modelCreator ? "\n" : "*\n"; }

    // ---- state of a run ----
    int currentCorner = 1;
    double cComp = 0.0;
    double vinh = 2.0;
    double vinl = 0.8;
    double gmin = 1e-12;
    double simulationEnd = 0.0;
    std::vector<std::string> outputNames;
    std::vector<std::string> inputNames;
    std::string bufferName;            // the last buffer subcircuit named

    // Part of the prepared tables (tools/ibis_tables.cpp).
    void PrepareTables();
    void FillMissingValues(RNGP* rows);
    int RepairNonMonotonic(CRV& table);
    void ClassifyModels();

    // The rows of the component's pins: one per pin whose model is a model, one per selector entry.
    void FillRows(const std::string& onlyPin);

    // The library text (tools/ibis_spice.cpp).
    void WriteHeader(CTextFile& out);
    void WriteSummary(CTextFile& out);
    static void WriteCommentField(CTextFile& out, const char* format, const std::string& value);
    void WriteTableSubckts(CTextFile& out, const std::string& pullup, const std::string& pulldown,
                           const std::string& powerClamp, const std::string& gndClamp, const char* nameBase,
                           const MODEL& model);
    void WriteBufferSubckt(CTextFile& out, const PIN& pin, const MODEL& model, bool write, int variant);
    void WriteDieLoad(CTextFile& out, const WVFRM& waveform, char c1, char c2, const MODEL& model, bool package);
    void WriteFixture(CTextFile& out, const WVFRM& waveform, const std::string& suffix, const std::string& nodeA,
                      const std::string& nodeB, const std::string& fixtureNode, const MODEL& model,
                      const std::string& supply);
    static void BuildPwlText(std::string& text, const RNGP* first, int corner, const double* extensionLimit,
                             bool zeroSubstitution);
    std::string SubcircuitName(const MODEL& model, const std::string& pin, int variant) const;
    std::string Prefix(const MODEL& model) const;

    // The switching coefficients (tools/ibis_coefficients.cpp).
    void ExtractCoefficients(CTextFile& library, MODEL& model);
    void WriteGoldenCheck(CTextFile& library, const std::string& base, const std::string& rising,
                          const std::string& falling);

    // The translation run (tools/ibis_translate.cpp): 0, or the status of a library that could not
    // be written (reported).
    int CreateModels();
    // The Model Creator's run: the rows' buffers at the one corner into headerText, sharedText and
    // bufferText (bufferName stays empty when no buffer subcircuit was made). 0.
    int CreateModel();
    std::vector<bool> ProcessModels(CTextFile& out, bool write);
    void WriteHarness(CTextFile& out, MODEL& model, const PIN& pin, int index, std::string& plotLines,
                      const std::string& suffix);

private:
    void TakeCornerValues(const MODEL& model);
    bool HasDriveTablesAt(const MODEL& model, int corner) const;
    void RampWaveforms(MODEL& model);
    void WriteMissingModels(CTextFile& out, const std::vector<bool>& handled);
    int harnessIndex_ = 0;
};
