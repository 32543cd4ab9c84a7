// The device sections of the numeric output: tables with one column per device and one row per
// quantity, laid out by one writer (CDeviceTable). A table is written in two passes over the same
// devices: the measure pass widens the cell width, the write pass puts as many devices side by side
// as the run's line width allows ((line width − 6) / (cell width + 4), at least 1) and continues with
// the next group below. The cell width only grows, so the tables of one report share a column grid.
//
// Users of the writer:
//   PrintOperatingPointReport: node voltages, inductor currents and one table per device family
//       (the families' rows are data: kFamilyReports in device_table.cpp, where a family built
//       later adds its row; a family computed by the compact-model kit lists the values the kit
//       names, sorted by name);
//   PrintNoiseReport (results/noise_report.cpp): the squared noise voltages of every mechanism of
//       every noisy device at one frequency, with the totals;
//   PrintAllModelParameters: the parameters of every model a device of the run uses.
#pragma once
#include "plots/dynamic_settings.h"
#include "support/complex_math.h"
#include "support/num_format.h"

#include <span>
#include <string>
#include <vector>

class CG2DDoc;
class CThread;
struct CDeviceInstance;
class CDeviceHeader;

// Group title ids ("%s Terms:").
constexpr int kTermsConductance = 20901;
constexpr int kTermsCapacitance = 20902;
constexpr int kTermsCurrent = 20903;
constexpr int kTermsResistance = 20904;
constexpr int kTermsVoltage = 20905;
constexpr int kTermsCharge = 20906;
constexpr int kTermsExternalVoltage = 20907;
constexpr int kTermsInternalVoltage = 20908;
constexpr int kTermsPower = 20909;
constexpr int kTermsBeta = 20910;
constexpr int kTermsFrequency = 20911;
constexpr int kTermsNoise = 20912;
constexpr int kTermsTransistorGain = 20913;
constexpr int kTermsGeometry = 20914;

// The word of a group title id ("Conductance" ...); "" for another id.
const char* GroupTitleWord(int id);

class CDeviceTable {
public:
    // A table-mode writer on the run for the document's number format and delimiter.
    CDeviceTable(CThread& run, const CG2DDoc* document, char delimiter);

    // ---- passes and groups ----
    // Starts a measure pass (one device per group) or a write pass (columns from the line width).
    void BeginMeasure();
    void BeginWrite();
    bool Writing() const { return pass_ == 1; }
    char Delimiter() const { return delimiter_; }
    int Columns() const { return columns_; }
    // The devices of a family that a table lists, in list order: those whose model has the type
    // (-1: any), devices without a model too unless model-required; resistors and capacitors the
    // program added itself (no part name) never.
    std::vector<CDeviceInstance*> Select(const CDeviceHeader& family, int modelType, bool modelRequired) const;
    // The groups of at most Columns() devices.
    std::vector<std::span<CDeviceInstance* const>> Groups(const std::vector<CDeviceInstance*>& devices) const;

    // ---- titles (written in the write pass only) ----
    // "%s\n", one '=' per character, "\n".
    void SectionTitle(const std::string& title);
    // "\n" and the section title "Operating Point for Devices of Type %s" (in Dynamic AC "AC values
    // for %s (%s)" with the display format).
    void FamilyTitle(const std::string& name);
    // "\n\n%s Terms:" with the word of the id, or "\n" without an id.
    void GroupTitle(int id);
    // "\n\nPower DC Terms:" (with blank line first when asked; "AC" and always the blank line in
    // Dynamic AC).
    void PowerHeader(bool blankLine);
    // "\n\nDC Pin Currents:" ("AC" in Dynamic AC).
    void PinHeader();

    // ---- rows ----
    // The label of a row: "\n%-*.*s" at the label width.
    void Label(const char* label);
    // A cell: "%c   %*s" (delimiter, three blanks, the text right-aligned to the cell width).
    void PutCell(const std::string& cell);
    // "\nCondition:" and the "State" row: each device's state name ("SAT", "ON", "OFF", "LIN" ...).
    void StateRow(const std::vector<std::string>& names);
    // A numeric cell in the document's number format.
    void ValueCell(double value);
    std::string FormatNumber(double value) const;
    // A complex value as Dynamic AC shows it (FormatDynamicValue in the document's number format).
    std::string FormatComplex(CComplex value) const;
    // The words of the Dynamic AC display choices ("Mag, Degrees" ...).
    std::string DynamicFormatText() const;
    // The report is of a Dynamic AC run: AC values at the run's frequency.
    bool DynamicAc() const { return dynamicAc_; }
    // "Instance:" and, when a device of the group has a model, "Using model:" rows.
    void InstanceHeader(std::span<CDeviceInstance* const> group, bool padded);
    // The name a device is listed under: its scoped part name.
    std::string DeviceName(const CDeviceInstance& device) const;

    // Appends raw text (write pass only).
    void Append(const std::string& text);

    int labelWidth = 12;
    // The text the passes built; only the write pass's goes into the report.
    std::string text;
    CThread& run;

private:
    char delimiter_;
    int pass_ = 1;
    int columns_ = 1;
    int cellWidth_ = 10;
    CNumFormat format_;
    bool dynamicAc_ = false;
    const CDynamicSettings* choices_ = nullptr;
};

// The operating-point report of the run: model-parameter tables (with "Include Model Parameters"),
// node voltages, inductor currents and the device families' tables (with the operating-point values
// included), then the noise report collected in the run's noise file (with "Include Noise"), which
// is removed after it is copied. The text goes to the run's report stream.
void PrintOperatingPointReport(CThread& run, const CG2DDoc& document, bool withModels, bool withValues,
                               bool withNoise);
// The node voltage and inductor current tables of the run; in Dynamic AC the complex node voltages
// at the run's frequency, without the inductor table.
void PrintOperatingPoint(CDeviceTable& writer);
// The parameter tables of every model a listed device of the run uses.
void PrintAllModelParameters(CDeviceTable& writer, bool zeroParameters, bool undefinedParameters);

// What the schematic shows of a device after a run: its powers as its family's table lists them
// (dissipated, generated, stored; each with its last and Dynamic AC value) and the name of its
// condition ("" when the family shows none).
struct CDevicePowerTerms {
    CComplex dissipated, generated, stored;
    CComplex dissipatedAc, generatedAc, storedAc;
    bool hasDissipated = false, hasGenerated = false, hasStored = false;
    std::string condition;
};
CDevicePowerTerms DevicePowerTerms(CThread& run, CDeviceInstance& device);
// The device's present and AC current at the terminal of that name ("I", "IB", "ID" ...); false
// when the device has no terminal of that name.
bool DeviceTerminalCurrent(CDeviceInstance& device, const char* name, CComplex& present, CComplex& ac);
