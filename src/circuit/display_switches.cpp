// The display switches of a schematic circuit file.
#include "circuit/circuit_doc.h"
#include "plots/shown_values.h"

#include "circuit/cir_file.h"
#include "netlist/node_numbering.h"
#include "support/doc_change.h"

#include <strings.h>

namespace display_switches {

constexpr const char* kCircuitSection = "Circuit";

CKeptSection* CircuitSectionOf(CCircuitFileState& file)
{
    for (CKeptSection& section : file.keptSections)
        if (strcasecmp(section.name.c_str(), kCircuitSection) == 0)
            return &section;
    return nullptr;
}

} // namespace display_switches

using namespace display_switches;

bool CircuitDisplaySwitch(const CCTDoc& doc, const char* key, bool fallback)
{
    for (const CKeptSection& section : doc.circuitFile.keptSections) {
        if (strcasecmp(section.name.c_str(), kCircuitSection) != 0)
            continue;
        std::string name, value;
        for (const std::string& line : section.lines)
            if (SplitKeyLine(line, &name, &value) && strcasecmp(name.c_str(), key) == 0)
                return strcasecmp(value.c_str(), "True") == 0 || strcasecmp(value.c_str(), "Yes") == 0 || value == "1";
    }
    return fallback;
}

void SetCircuitDisplaySwitch(CCTDoc& doc, const char* key, bool on)
{
    CKeptSection* section = CircuitSectionOf(doc.circuitFile);
    if (!section) {
        doc.circuitFile.keptSections.push_back(NewCarriedSection(kCircuitSection));
        section = &doc.circuitFile.keptSections.back();
    }
    const char* value = on ? "True" : "False";
    std::string name, old;
    for (std::string& line : section->lines)
        if (SplitKeyLine(line, &name, &old) && strcasecmp(name.c_str(), key) == 0) {
            SetKeyValue(line, value);
            return;
        }
    section->lines.push_back(std::string(key) + "=" + value);
}

void ToggleCircuitDisplaySwitch(CCTDoc& doc, const char* key)
{
    SetCircuitDisplaySwitch(doc, key, !CircuitDisplaySwitch(doc, key, false));
    doc.MarkChanged();
    doc.Notify(CDocChange::Run(CDocChangeKind::kSettings));
}

void NumberNodesForLabels(CCTDoc& doc, int sectionIndex)
{
    CCirSection* section = doc.circuit.GetSection(sectionIndex);
    // The node voltages of a run stand at the nets as the numbers do.
    if (!section || !(CircuitDisplaySwitch(doc, kShowNodesKey, false) || CircuitDisplaySwitch(doc, kShowVoltagesKey, false)))
        return;
    // Out of memory the section simply has no records: no labels are painted.
    NumberSectionNodes(doc.circuit.objectList, doc.circuit.gridTextList, *section, sectionIndex, 1);
}
