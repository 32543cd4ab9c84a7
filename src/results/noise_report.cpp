#include "results/noise_report.h"

#include "circuit/circuit_doc.h"
#include "engine/noise_analysis.h"
#include "run/device_instance.h"
#include "models/model_record.h"
#include "models/model_types.h"
#include "netlist/device_family.h"
#include "netlist/family_registry.h"
#include "netlist/run_object.h"
#include "plots/g2d_doc.h"
#include "results/device_table.h"
#include "support/status_codes.h"
#include "support/text_file.h"
#include "support/wait_dialog.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <span>
#include <system_error>
#include <unordered_map>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr size_t kMostLineChars = 999;

// A family's noise tables: its family, the model type keywords of its tables (empty: one table titled
// with the family name) and its mechanisms' row labels (none: the total only).
struct CNoiseFamily {
    int family;
    std::span<const char* const> types;
    std::span<const char* const> sources;
};

constexpr const char* kDiodeTypes[] = {"D"};
constexpr const char* kBipolarTypes[] = {"NPN", "PNP", "LPNP"};
constexpr const char* kMosTypes[] = {"NMOS", "PMOS"};
constexpr const char* kJfetTypes[] = {"NJF", "PJF"};
constexpr const char* kGaasfetTypes[] = {"GASFET"};
constexpr const char* kResistorTypes[] = {"RES"};
constexpr const char* kSTypes[] = {"VSWITCH"};
constexpr const char* kWTypes[] = {"ISWITCH"};

constexpr const char* kDiodeSources[] = {"RS", "ID", "FN"};
constexpr const char* kBipolarSources[] = {"RB", "RC", "RE", "IBSN", "IC", "IBFN"};
constexpr const char* kMosSources[] = {"RD", "RS", "RG", "RB", "ID", "FN"};
constexpr const char* kBsim4Sources[] = {"RD",     "RS",     "RG",     "RB",    "RBPSTN", "RBPDTN", "RBPBTN",
                                         "RBSBTN", "RBDBTN", "IGSFN", "IGDFN", "IGBFN", "ID",     "FN"};
constexpr const char* kJfetSources[] = {"RD", "RS", "ID", "FN"};
constexpr const char* kGaasfetSources[] = {"RD", "RS", "RG", "ID", "FN"};

// The tables of the families the report shows (those with a noise report rank, in its order,
// NoiseReportFamilies) by model type or by mechanism; every other one shows one table with the
// family name and its devices' totals.
constexpr CNoiseFamily kNoiseTables[] = {
    {kFamilyDiode, kDiodeTypes, kDiodeSources},
    {kFamilyBipolar, kBipolarTypes, kBipolarSources},
    {kFamilyMosfet, kMosTypes, kMosSources},
    {kFamilyBsim1, kMosTypes, kMosSources},
    {kFamilyBsim2, kMosTypes, kMosSources},
    {kFamilyBsim3, kMosTypes, kMosSources},
    {kFamilyBsim4, kMosTypes, kBsim4Sources},
    {kFamilyEkv, kMosTypes, kMosSources},
    {kFamilyJfet, kJfetTypes, kJfetSources},
    {kFamilyGaAsFet, kGaasfetTypes, kGaasfetSources},
    {kFamilyResistor, kResistorTypes, {}},
    {kFamilySDevice, kSTypes, {}},
    {kFamilyWDevice, kWTypes, {}},
};

CNoiseFamily NoiseFamilyOf(int family)
{
    for (const CNoiseFamily& tables : kNoiseTables)
        if (tables.family == family)
            return tables;
    return {family, {}, {}};
}

// The power at the output of every entry of the point's table, by the device it belongs to: each
// entry's label and power, computed once for both passes of the report.
class CDevicePowers {
public:
    explicit CDevicePowers(const CThread& run)
    {
        const CNoiseSources& table = run.engine.ac.noise;
        for (int i = 0; i < table.Count(); ++i) {
            const auto k = static_cast<size_t>(i);
            if (k < table.owners.size() && table.owners[k])
                entries_[table.owners[k]].push_back({table.labels[k], NoiseContribution(run, i)});
        }
        // A correlated pair's cross term counts with its first entry's mechanism.
        for (const CNoiseCorrelation& pair : table.correlations) {
            const auto k = static_cast<size_t>(pair.first);
            if (k < table.owners.size() && table.owners[k])
                entries_[table.owners[k]].push_back({table.labels[k], CorrelatedContribution(run, pair)});
        }
    }
    // The squared noise voltage at the output of the device's mechanism (label null: all of them).
    double Of(const CDeviceInstance* device, const char* label) const
    {
        const auto found = entries_.find(device);
        if (found == entries_.end())
            return 0.0;
        double power = 0.0;
        for (const CEntry& entry : found->second)
            if (!label || (entry.label && std::strcmp(entry.label, label) == 0))
                power += entry.power;
        return power;
    }

private:
    struct CEntry {
        const char* label;
        double power;
    };
    std::unordered_map<const void*, std::vector<CEntry>> entries_;
};

// The title of a family's table of a model type: the type's display name (the family name for a
// family without model types).
std::string NoiseTitle(const CNoiseFamily& family, int type)
{
    const char* name = DeviceFamilyTable[family.family].name;
    if (type < 0 || type >= kModelTypeCount)
        return name;
    const ModelTypeEntry& entry = ModelTypeTable[type];
    return entry.displayName && *entry.displayName ? entry.displayName : name;
}

// The model type a device is listed under in a family with model types: its model's, else the
// family's first (a resistor without a model).
int ListedType(const CDeviceInstance& device, const CNoiseFamily& family)
{
    if (device.model && device.model->modelType >= 0)
        return device.model->modelType;
    return family.types.empty() ? -1 : FindModelType(family.types[0]);
}

// One family's tables in the present pass; the sum of its devices' totals.
double PrintNoiseVoltages(CDeviceTable& writer, const CNoiseFamily& family, const CDevicePowers& powers)
{
    const CDeviceHeader& header = writer.run.deviceFamilies[family.family];
    double sum = 0.0;
    if (!header.head)
        return sum;
    std::vector<int> types;
    for (const CDeviceInstance* device = header.head; device; device = device->next) {
        const int type = ListedType(*device, family);
        if (std::find(types.begin(), types.end(), type) == types.end())
            types.push_back(type);
    }
    std::sort(types.begin(), types.end());
    for (const int type : types) {
        std::vector<CDeviceInstance*> devices;
        for (CDeviceInstance* device : writer.Select(header, -1, false))
            if (ListedType(*device, family) == type)
                devices.push_back(device);
        if (devices.empty())
            continue;
        const std::string title = NoiseTitle(family, type) + " SQUARED NOISE VOLTAGES (SQ V/HZ)";
        writer.SectionTitle(title);
        for (const std::span<CDeviceInstance* const> group : writer.Groups(devices)) {
            writer.InstanceHeader(group, false);
            for (const char* source : family.sources) {
                writer.Label(source);
                for (CDeviceInstance* device : group)
                    writer.ValueCell(powers.Of(device, source));
            }
            writer.Label("TOTAL");
            for (CDeviceInstance* device : group) {
                const double total = powers.Of(device, nullptr);
                writer.ValueCell(total);
                if (writer.Writing())
                    sum += total;
            }
            writer.Append("\n\n\n");
        }
    }
    return sum;
}

// The noise file's path: the circuit's path with the extension "NOISE_<case><n>", n the lowest
// number that names no existing file (a leftover of an earlier run is kept).
std::string NoiseFilePath(const CG2DDoc& document, const CThread& run)
{
    const CCTDoc* circuit = document.circuitDocument;
    fs::path base = circuit && !circuit->path.empty() ? fs::path(circuit->path) : fs::path("ondrix");
    const std::string prefix = ".NOISE_" + std::to_string(std::max<int64_t>(0, run.monteCarloCase));
    std::error_code error;
    for (int n = 0;; ++n) {
        fs::path candidate = base;
        candidate.replace_extension(prefix + std::to_string(n));
        // A folder is no file: its name is taken (and the open then fails and is reported).
        if (!fs::exists(candidate, error) || fs::is_directory(candidate, error))
            return candidate.string();
    }
}

// Reports the noise file's failure once per run; 15055.
int NoiseFileFailed(CThread& run, int status)
{
    if (!run.noiseFileFailed)
        WaitDialog(&run, 0, "E", status, run.noiseFilePath.c_str());
    run.noiseFileFailed = 1;
    run.noiseFile.reset();   // what it holds is dropped, never committed
    return kStatusAlreadyReported;
}

} // namespace

std::string NoiseReportText(const CG2DDoc& document, CThread& run)
{
    CDeviceTable writer(run, &document, document.numericOutput.delimiter);
    const CDevicePowers powers(run);
    std::string text;
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 0)
            writer.BeginMeasure();
        else
            writer.BeginWrite();
        char line[256];
        std::snprintf(line, sizeof line, "***   NOISE ANALYSIS  FREQUENCY =  %g HZ\n\n", run.frequency);
        writer.Append(line);
        for (const int family : NoiseReportFamilies)
            PrintNoiseVoltages(writer, NoiseFamilyOf(family), powers);
        const double onoise = run.outputNoise;
        std::snprintf(line, sizeof line, "TOTAL OUTPUT NOISE VOLTAGE            =  %g SQ V/HZ\n", onoise * onoise);
        writer.Append(line);
        std::snprintf(line, sizeof line, "(ONOISE)                              =  %g V/RT HZ\n", onoise);
        writer.Append(line);
        writer.Append("TRANSFER FUNCTION VALUE:\n");
        std::snprintf(line, sizeof line, "V(OUT)/V1                             =  %g\n", run.engine.ac.noiseGain);
        writer.Append(line);
        std::snprintf(line, sizeof line, "EQUIVALENT INPUT NOISE AT V1 (INOISE) =  %g V/RT HZ\n\n\n\n", run.inputNoise);
        writer.Append(line);
        text = writer.text;
    }
    return text;
}

int PrintNoiseReport(CG2DDoc& document, CThread& run)
{
    if (!document.numericOutput.includeNumericOutput || !NoiseReportWanted(document) || run.noiseFileFailed)
        return kStatusOk;
    if (!run.noiseFile) {
        run.noiseFilePath = NoiseFilePath(document, run);
        run.noiseFile = std::make_unique<CTextFile>();
        if (const int status = run.noiseFile->OpenOutput(run.noiseFilePath.c_str()))
            return NoiseFileFailed(run, status);
    }
    run.noiseFile->Write(NoiseReportText(document, run).c_str());
    if (run.noiseFile->status != kStatusOk)
        return NoiseFileFailed(run, run.noiseFile->status);
    return kStatusOk;
}

void CopyNoiseFile(CThread& run)
{
    if (!run.noiseFile)
        return;
    // The stream commits its text at the close; then it is read back line by line.
    if (const int status = run.noiseFile->Close()) {
        NoiseFileFailed(run, status);
        RemoveNoiseFile(run);
        return;
    }
    CTextFile input;
    if (const int status = input.OpenInput(run.noiseFilePath.c_str())) {
        NoiseFileFailed(run, status);
        RemoveNoiseFile(run);
        return;
    }
    char line[kMostLineChars + 1];
    while (input.ReadTextLine(line, sizeof line, 0) == kStatusOk && run.reportStream)
        run.reportStream->Printf("%s\n", line);
    input.Close();
    RemoveNoiseFile(run);
}

void RemoveNoiseFile(CThread& run)
{
    run.noiseFile.reset();
    if (!run.noiseFilePath.empty()) {
        // Only the file the run wrote: a folder that took the name stays.
        std::error_code error;
        if (fs::is_regular_file(run.noiseFilePath, error))
            fs::remove(run.noiseFilePath, error);
        run.noiseFilePath.clear();
    }
}
