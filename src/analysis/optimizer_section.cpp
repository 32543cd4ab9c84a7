/*
 * Loads one analysis's optimizer set-up from the circuit's kept sections and stores it back when
 * its written form has changed. Both directions go through ReadOptimizeSections and
 * WriteOptimizeSection, which hold the key names and version rules. Storing first loads the old
 * set-up and compares the two lists of lines, and only then edits keptSections in place and marks
 * the circuit changed.
 */
#include "analysis/optimizer_section.h"

#include "circuit/cir_file.h"
#include "circuit/circuit_doc.h"
#include "support/text_copy.h"

#include <strings.h>

namespace {

constexpr const char* kOptSectionName = "Optimize";

bool OptIsSection(const CKeptSection& section)
{
    return strcasecmp(section.name.c_str(), kOptSectionName) == 0;
}

// The kind an "Analysis=" line names, -1 for another line or an unknown name.
int OptLineKind(const std::string& line, unsigned version)
{
    // ReadOptimizeSections judges the name from a section made of this one line, so the name table
    // exists once. An "Analysis" line with an unknown name gives -2, not -1, and so still ends the
    // span of the kind before it.
    const size_t equal = line.find('=');
    if (equal == std::string::npos || strcasecmp(TrimmedCopy(line.substr(0, equal)).c_str(), "Analysis") != 0)
        return -1;
    for (int kind = 0; kind < 8; ++kind) {
        COptimizeData probe;
        if (ReadOptimizeSections({{line}}, version, kind, probe))
            return kind;
    }
    return -2;
}

std::vector<std::vector<std::string>> OptSections(const CCTDoc& circuit)
{
    std::vector<std::vector<std::string>> sections;
    for (const CKeptSection& section : circuit.circuitFile.keptSections)
        if (OptIsSection(section))
            sections.push_back(section.lines);
    return sections;
}

} // namespace

std::vector<std::string> OptimizeSectionLines(const COptimizeData& data, int kind)
{
    return WriteOptimizeSection(data, kCircuitFileVersion, kind, data.format);
}

void LoadOptimizeSetUp(const CCTDoc& circuit, int kind, COptimizeData& data)
{
    // Reading overwrites just the keys it finds, so the old contents go first; without a section
    // for the kind the defaults stay.
    data = COptimizeData{};
    ReadOptimizeSections(OptSections(circuit), circuit.circuitFile.version, kind, data);
}

bool StoreOptimizeSetUp(CCTDoc& circuit, int kind, const COptimizeData& data)
{
    COptimizeData before;
    LoadOptimizeSetUp(circuit, kind, before);
    const std::vector<std::string> lines = OptimizeSectionLines(data, kind);
    // A section without a format read with the format in force.
    const std::string& formatBefore = before.format.empty() ? data.format : before.format;
    // Both sides are written for the same version, so an older file version alone is no edit.
    if (lines.empty() || WriteOptimizeSection(before, kCircuitFileVersion, kind, formatBefore) == lines)
        return false;
    const unsigned version = circuit.circuitFile.version;
    std::vector<CKeptSection>& sections = circuit.circuitFile.keptSections;
    CKeptSection* own = nullptr;
    for (CKeptSection& section : sections) {
        if (!OptIsSection(section))
            continue;
        // The kind's span: from its "Analysis" line up to the next one.
        size_t first = section.lines.size(), last = section.lines.size(), named = 0;
        for (size_t i = 0; i < section.lines.size(); ++i) {
            const int lineKind = OptLineKind(section.lines[i], version);
            if (lineKind == -1)
                continue;
            // Unknown names count too, so named is 1 only when the kind stands alone.
            ++named;
            if (lineKind == kind && first == section.lines.size())
                first = i;
            else if (first < section.lines.size() && last == section.lines.size())
                last = i;
        }
        if (first == section.lines.size())
            continue;
        // The first section that is the kind's alone is kept for rewriting; in other sections the
        // span is erased.
        if (named == 1 && !own) {
            own = &section;
            continue;
        }
        section.lines.erase(section.lines.begin() + static_cast<std::ptrdiff_t>(first),
                            section.lines.begin() + static_cast<std::ptrdiff_t>(last));
        section.lineEnds.clear();
    }
    if (!own) {
        sections.push_back(NewCarriedSection(kOptSectionName));
        // Taken after push_back, which may move the elements.
        own = &sections.back();
    }
    own->lines = lines;
    own->lineEnds.clear();
    circuit.MarkChanged();
    return true;
}

CNumFormat OptimizerFormatOf(const COptimizeData& data, const CNumFormat& fallback)
{
    CNumFormat format = fallback;
    if (!TrimmedCopy(data.format).empty())
        format.Set(data.format.c_str());
    return format;
}
