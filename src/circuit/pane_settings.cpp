// The panes of a schematic window in the circuit file's "Schematic" section and "Section" records.
#include "circuit/pane_settings.h"

#include "circuit/cir_file.h"
#include "circuit/circuit_doc.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <strings.h>

namespace pane_settings {

constexpr const char* kSchematicSection = "Schematic";
constexpr const char* kSplitXKey = "Splitter.xs";
constexpr const char* kSplitYKey = "Splitter.ys";
constexpr const char* kTextQuadKey = "TextQuad";
constexpr const char* kTextQuadValue = "4099";

std::string SectionKey(int pane)
{
    return "CurrentSection " + std::to_string(pane);
}

// The number a key's value begins with; fallback for a value that is no number, and a number beyond
// the range saturated at least and most.
int ReadInt(const std::string& value, int fallback, int least, int most)
{
    const char* text = value.c_str();
    char* end = nullptr;
    const long read = std::strtol(text, &end, 10);
    if (end == text)
        return fallback;
    return static_cast<int>(std::clamp<long>(read, least, most));
}

int ReadSplit(const CCTDoc& doc, const char* key)
{
    std::string value;
    if (!CarriedKeyValue(doc, kSchematicSection, key, &value))
        return 0;
    return ReadInt(value, 0, 0, kMaxStoredSplit);
}

int ReadSection(const CCTDoc& doc, int pane)
{
    std::string value;
    if (!CarriedKeyValue(doc, kSchematicSection, SectionKey(pane).c_str(), &value))
        return 0;
    const int section = ReadInt(value, 0, -1, doc.circuit.SectionCount());
    return section >= 0 && section < doc.circuit.SectionCount() ? section : 0;
}

// The place of a key in the order the section's keys are written: the panes' keys, the splits and
// "TextQuad" first, every other key after them.
int KeyRank(const std::string& key)
{
    for (int pane = 0; pane < kPaneCount; ++pane) {
        if (strcasecmp(key.c_str(), SectionKey(pane).c_str()) == 0)
            return 2 * pane;
        if (strcasecmp(key.c_str(), ("FirstSectionTab " + std::to_string(pane)).c_str()) == 0)
            return 2 * pane + 1;
    }
    const char* const tail[] = {kSplitXKey, kSplitYKey, kTextQuadKey};
    for (int i = 0; i < 3; ++i)
        if (strcasecmp(key.c_str(), tail[i]) == 0)
            return 2 * kPaneCount + i;
    return 2 * kPaneCount + 3;
}

CKeptSection& SchematicSection(CCTDoc& doc)
{
    for (CKeptSection& kept : doc.circuitFile.keptSections)
        if (strcasecmp(kept.name.c_str(), kSchematicSection) == 0)
            return kept;
    doc.circuitFile.keptSections.push_back(NewCarriedSection(kSchematicSection));
    return doc.circuitFile.keptSections.back();
}

// Adds the key where the writer puts it: before the first key that comes after it.
void AddKey(CCTDoc& doc, const std::string& key, const std::string& value)
{
    std::vector<std::string>& lines = SchematicSection(doc).lines;
    const int rank = KeyRank(key);
    auto at = lines.begin();
    for (std::string name, old; at != lines.end(); ++at)
        if (SplitKeyLine(*at, &name, &old) && KeyRank(name) > rank)
            break;
    lines.insert(at, key + "=" + value);
}

// The key set to the value unless it reads as that already; a missing key is added only when the
// value is not what a missing key reads as.
void StoreKey(CCTDoc& doc, const std::string& key, int value, int readNow, bool present, int missing)
{
    if (present ? readNow == value : value == missing)
        return;
    if (present)
        SetCarriedKey(doc, kSchematicSection, key.c_str(), std::to_string(value));
    else
        AddKey(doc, key, std::to_string(value));
}

void StoreSplit(CCTDoc& doc, const char* key, int value)
{
    std::string old;
    const bool present = CarriedKeyValue(doc, kSchematicSection, key, &old);
    StoreKey(doc, key, value, ReadSplit(doc, key), present, 0);
    if (!present && value != 0 && !CarriedKeyValue(doc, kSchematicSection, kTextQuadKey, &old))
        AddKey(doc, kTextQuadKey, kTextQuadValue);
}

} // namespace pane_settings

using namespace pane_settings;

CPaneSettings ReadPaneSettings(const CCTDoc& doc)
{
    CPaneSettings settings;
    settings.splitX = ReadSplit(doc, kSplitXKey);
    settings.splitY = ReadSplit(doc, kSplitYKey);
    for (int pane = 0; pane < kPaneCount; ++pane) {
        const int section = ReadSection(doc, pane);
        const CCirSection* record = doc.circuit.GetSection(section);
        int page = record ? record->currentPage[pane] : 0;
        if (!record || page < 0 || page >= record->PageCount())
            page = 0;
        settings.pages[static_cast<size_t>(pane)] = {section, page};
    }
    return settings;
}

void StorePaneSettings(CCTDoc& doc, const CPaneSettings& settings)
{
    StoreSplit(doc, kSplitXKey, std::max(0, settings.splitX));
    StoreSplit(doc, kSplitYKey, std::max(0, settings.splitY));
    for (int pane = 0; pane < kPaneCount; ++pane) {
        const auto [section, page] = settings.pages[static_cast<size_t>(pane)];
        if (section < 0 || section >= doc.circuit.SectionCount())
            continue;
        const std::string key = SectionKey(pane);
        std::string old;
        const bool present = CarriedKeyValue(doc, kSchematicSection, key.c_str(), &old);
        StoreKey(doc, key, section, ReadSection(doc, pane), present, 0);
        CCirSection& record = doc.circuit.sections[static_cast<size_t>(section)];
        if (page >= 0 && page < record.PageCount())
            record.currentPage[pane] = page;
    }
}
