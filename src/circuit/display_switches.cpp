// The display switches of a schematic circuit file.
#include "circuit/circuit_doc.h"

#include "circuit/cir_file.h"
#include "netlist/node_numbering.h"
#include "support/doc_change.h"

#include <strings.h>

namespace display_switches {

constexpr const char* kCircuitSection = "Circuit";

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

void SetCarriedKey(CCTDoc& doc, const char* sectionName, const char* key, const std::string& value)
{
    CKeptSection* section = nullptr;
    for (CKeptSection& kept : doc.circuitFile.keptSections)
        if (strcasecmp(kept.name.c_str(), sectionName) == 0)
            section = &kept;
    if (!section) {
        doc.circuitFile.keptSections.push_back(NewCarriedSection(sectionName));
        section = &doc.circuitFile.keptSections.back();
    }
    std::string name, old;
    for (std::string& line : section->lines)
        if (SplitKeyLine(line, &name, &old) && strcasecmp(name.c_str(), key) == 0) {
            SetKeyValue(line, value);
            return;
        }
    section->lines.push_back(std::string(key) + "=" + value);
}

void SetCircuitDisplaySwitch(CCTDoc& doc, const char* key, bool on)
{
    SetCarriedKey(doc, kCircuitSection, key, on ? "True" : "False");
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
    if (!section || !CircuitDisplaySwitch(doc, kShowNodesKey, false))
        return;
    // Out of memory the section simply has no records: no labels are painted.
    NumberSectionNodes(doc.circuit.objectList, doc.circuit.gridTextList, *section, sectionIndex, 1);
}
