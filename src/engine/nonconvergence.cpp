#include "engine/nonconvergence.h"

#include "models/bipolar_devices.h"
#include "models/diode_devices.h"
#include "models/ekv_devices.h"
#include "models/gaasfet_devices.h"
#include "models/jfet_devices.h"
#include "netlist/protected_call.h"
#include "netlist/run_object.h"
#include "support/owned_string.h"
#include "support/text_file.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// What a report line prints after its text's name (if any).
enum class LineArgs {
    kName,                // the device name
    kNameValue,           // the name, the recorded value
    kNameValueQuantity,   // the name, the recorded value, the device's own current
    kNameQuantity,        // the name, one device quantity
    kNameFourQuantities,  // the name, four device quantities
    kNode,                // the node's name, the recorded value
    kValue,               // the recorded value only
};

struct ReportLine {
    const char* format;
    LineArgs args;
};

// Indexed by kind - 1.
constexpr ReportLine kReportLines[] = {
    {"Mosfet %s failed pn check...vbs=%g vbd=%g vcrit_s=%g vcrit_d=%g \n", LineArgs::kNameFourQuantities},
    {"Mosfet %s failed idhat=%3.6e id=%3.6e\n", LineArgs::kNameValueQuantity},
    {"Mosfet %s failed ibhat=%3.6e ibs+ibd=%3.6e \n", LineArgs::kNameValueQuantity},
    {"Mosfet %s failed drain current test cdhat=%3.6e Idtot=%3.6e\n", LineArgs::kNameValueQuantity},
    {"Mosfet %s failed vds reversal check...vds=%g\n", LineArgs::kNameQuantity},
    {"Diode %s failed pn junction test.\n", LineArgs::kName},
    {"Diode %s failed cdhat=%3.6e id=%3.6e\n", LineArgs::kNameValueQuantity},
    {"JFET %s failed pn junction test.\n", LineArgs::kName},
    {"JFET %s failed gate current test ighat=%3.6e ig=%3.6e\n", LineArgs::kNameValueQuantity},
    {"JFET %s failed drain current test idhat=%3.6e id=%3.6e\n", LineArgs::kNameValueQuantity},
    {"GaAsFET %s failed pn junction test.\n", LineArgs::kName},
    {"GaAsFET %s failed gate current test ighat=%3.6e ig=%3.6e\n", LineArgs::kNameValueQuantity},
    {"GaAsFET %s failed drain current test idhat=%3.6e id=%3.6e\n", LineArgs::kNameValueQuantity},
    {"BJT %s failed pn junction test.\n", LineArgs::kName},
    {"BJT %s failed collector current test cchat=%3.6e ic=%3.6e\n", LineArgs::kNameValueQuantity},
    {"BJT %s failed base current test ibhat=%3.6e ib=%3.6e\n", LineArgs::kNameValueQuantity},
    {"BJT %s failed CS junction current test cshat=%3.6e ibs=%3.6e\n", LineArgs::kNameValueQuantity},
    {"SWITCH %s\n", LineArgs::kName},
    {"Inductor %s\n", LineArgs::kName},
    {"Inductor %s M=%3.6e\n", LineArgs::kNameValue},
    {"Inductor %s V=%3.6e\n", LineArgs::kNameValue},
    {"Inductor %s Value=%3.6e\n", LineArgs::kNameValue},
    {"Poly source %s failed iterative check, value=%3.6e\n", LineArgs::kNameValue},
    {"Poly source %s failed input check.\n", LineArgs::kName},
    {"Failed On node %s V=%3.6e\n", LineArgs::kNode},
    {"Resistor %s Value=%3.6e\n", LineArgs::kNameValue},
    {"Capacitor %s Value=%3.6e\n", LineArgs::kNameValue},
    {"Laplace Source %s\n", LineArgs::kName},
    {"Table %s\n", LineArgs::kName},
    {"Table3 %s\n", LineArgs::kName},
    {"Function Source %s\n", LineArgs::kName},
    {"Sample And Hold %s\n", LineArgs::kName},
    {"EKV Mosfet %s failed pn check...vbs=%g vbd=%g vcrit_s=%g vcrit_d=%g \n", LineArgs::kNameFourQuantities},
    {"Capacitor %s Charge=%3.6e\n", LineArgs::kNameValue},
    {"Inductor %s Flux=%3.6e\n", LineArgs::kNameValue},
    {"NPort %s\n", LineArgs::kName},
    {"Current failed to converge I=%3.6e.\n", LineArgs::kValue},
};
static_assert(std::size(kReportLines) == kNcCurrent);

const ReportLine& LineOfKind(int kind)
{
    // A kind outside the table is reported as a node record.
    if (kind < 1 || kind > static_cast<int>(std::size(kReportLines)))
        kind = kNcNode;
    return kReportLines[kind - 1];
}

// The level of the record's node or device; -1 when it has none.
int RecordLevel(const CThread& run, const CNonConvergenceRecord& record, const ReportLine& line)
{
    if (line.args == LineArgs::kNode) {
        const int entry = run.nodes.FindName(run.GetNodeName(record.node, -1, 0));
        return entry >= 0 ? run.nodes.entries[static_cast<size_t>(entry)].level : -1;
    }
    return record.device && record.device->component ? record.device->component->GetLevel() : -1;
}

// Writes the record's line; a node or device inside a protected macro or subcircuit is named only by
// the call that holds it, once, without its values (shown keeps those lines).
void WriteRecord(const CThread& run, const CNonConvergenceRecord& record, CTextFile& out,
                 NonConvergenceQuantityReader reader, std::vector<std::string>& shown)
{
    const ReportLine& line = LineOfKind(record.kind);
    if (line.args != LineArgs::kValue) {
        if (const std::string call = ProtectedCallText(run, RecordLevel(run, record, line)); !call.empty()) {
            const std::string text =
                std::string(line.args == LineArgs::kNode ? "A node" : "A part") + " inside " + call +
                " failed to converge.\n";
            if (std::find(shown.begin(), shown.end(), text) == shown.end()) {
                out.Printf("%s", text.c_str());
                shown.push_back(text);
            }
            return;
        }
    }
    if (line.args == LineArgs::kNode) {
        const std::string name = run.GetNodeName(record.node, -1, 0);
        out.Printf(line.format, name.c_str(), record.value);
        return;
    }
    if (line.args == LineArgs::kValue) {
        out.Printf(line.format, record.value);
        return;
    }

    double quantities[4] = {};
    if (reader && record.device)
        reader(*record.device, record.kind, quantities);
    char* name = run.GetScopedPartName(record.device ? record.device->component : nullptr);
    const char* text = name ? name : "";
    switch (line.args) {
    case LineArgs::kName:
        out.Printf(line.format, text);
        break;
    case LineArgs::kNameValue:
        out.Printf(line.format, text, record.value);
        break;
    case LineArgs::kNameValueQuantity:
        out.Printf(line.format, text, record.value, quantities[0]);
        break;
    case LineArgs::kNameQuantity:
        out.Printf(line.format, text, quantities[0]);
        break;
    case LineArgs::kNameFourQuantities:
        out.Printf(line.format, text, quantities[0], quantities[1], quantities[2], quantities[3]);
        break;
    case LineArgs::kNode:
    case LineArgs::kValue:
        break;
    }
    str_free(&name);
}

bool IsOpenForWriting(const CTextFile* file)
{
    return file && file->mode == kStreamWrite;
}

}  // namespace

void ReadFamilyNonConvergence(const CDeviceInstance& device, int kind, double quantities[4])
{
    // Each reader fills the quantities only for an instance of its own family.
    ReadDiodeNonConvergence(device, kind, quantities);
    ReadJfetNonConvergence(device, kind, quantities);
    ReadGaasfetNonConvergence(device, kind, quantities);
    ReadBipolarNonConvergence(device, kind, quantities);
    ReadEkvNonConvergence(device, kind, quantities);
}

void NoteNonConvergenceNode(CThread& run, int node, double value)
{
    run.engine.nonConvergence.NoteNode(node, value, run.time);
}

void WriteNonConvergenceLines(const CThread& run, CTextFile& out, NonConvergenceQuantityReader reader)
{
    std::vector<std::string> shown;
    for (const CNonConvergenceRecord& record : run.engine.nonConvergence.Records())
        WriteRecord(run, record, out, reader, shown);
}

void ReportNonConvergence(std::span<CThread* const> runs, CTextFile* programOutput, CTextFile* documentOutput,
                          NonConvergenceQuantityReader reader)
{
    const bool toProgramOutput = IsOpenForWriting(programOutput);
    if (!toProgramOutput && !IsOpenForWriting(documentOutput))
        return;
    CTextFile& out = toProgramOutput ? *programOutput : *documentOutput;
    for (const CThread* run : runs) {
        if (!run)
            continue;
        const CNonConvergenceTable& table = run->engine.nonConvergence;
        if (!table.reportFlag || table.count == 0)
            continue;
        if (!toProgramOutput)
            out.Printf("At Time= %g the following devices failed to converge.\n", table.time);
        WriteNonConvergenceLines(*run, out, reader);
    }
}
