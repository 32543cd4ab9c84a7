/*
 * Edits a circuit's settings as key text on a detached copy. ReadCircuitProperties copies the kept
 * keys of the pages and the lines of three carried sections; the key functions search and change
 * that copy, and ApplyCircuitProperties compares it with the document, saves an undo step and
 * writes it back. The carried sections are swapped rather than overwritten, so the copy ends up
 * holding the former state, which is attached to the undo record. The remaining functions turn
 * fonts, colours, formats and grid text settings into key values or back.
 */
#include "circuit/circuit_properties.h"

#include "circuit/cir_doc.h"
#include "circuit/cir_file.h"
#include "netlist/run_object.h"
#include "support/spice_dialect.h"
#include "plots/plot_default_records.h"
#include "support/doc_change.h"
#include "support/value_text.h"
#include "plots/text_sheet_settings.h"


#include <strings.h>
#include <utility>

namespace circuit_properties {

// The index found here also addresses sectionLines and sectionPresent, so all three share the
// order of kPropSections. Letter case is ignored; -1 means the name is none of the three.
int SectionSlot(const char* name)
{
    for (int i = 0; i < 3; ++i)
        if (strcasecmp(kPropSections[i], name) == 0)
            return i;
    return -1;
}

// Returns the first match, ignoring case. The pointer goes into the keptSections vector, so adding
// or erasing a section makes it invalid.
CKeptSection* CarriedSection(CCTDoc& doc, const char* name)
{
    for (CKeptSection& section : doc.circuitFile.keptSections)
        if (strcasecmp(section.name.c_str(), name) == 0)
            return &section;
    return nullptr;
}

const CKeptSection* CarriedSection(const CCTDoc& doc, const char* name)
{
    // The cast only reuses the search above; nothing is modified and the result is const again.
    return CarriedSection(const_cast<CCTDoc&>(doc), name);
}

// Order and slot count as well as text: the same two lines swapped, or one line with another
// "after" value, make the lists differ.
bool SameKeys(const std::vector<CKeptKey>& a, const std::vector<CKeptKey>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].after != b[i].after || a[i].line != b[i].line)
            return false;
    return true;
}

} // namespace circuit_properties

using namespace circuit_properties;

CCircuitProperties ReadCircuitProperties(const CCTDoc& doc)
{
    CCircuitProperties props;
    for (const CCirSection& section : doc.circuit.sections) {
        props.pageKeys.emplace_back();
        for (const CCirPage& page : section.pages)
            props.pageKeys.back().push_back(page.keptKeys);
    }
    // A section the document lacks is left unmarked, which keeps "absent" distinct from "present
    // without lines".
    for (int i = 0; i < 3; ++i)
        if (const CKeptSection* section = CarriedSection(doc, kPropSections[i])) {
            props.sectionLines[i] = section->lines;
            props.sectionPresent[i] = true;
        }
    return props;
}

// The shape is compared before the keys: a copy taken before a page was added differs from the
// document even when every key agrees.
bool SameProperties(const CCTDoc& doc, const CCircuitProperties& props)
{
    if (props.pageKeys.size() != doc.circuit.sections.size())
        return false;
    for (size_t s = 0; s < props.pageKeys.size(); ++s) {
        const CCirSection& section = doc.circuit.sections[s];
        if (props.pageKeys[s].size() != section.pages.size())
            return false;
        for (size_t p = 0; p < section.pages.size(); ++p)
            if (!SameKeys(props.pageKeys[s][p], section.pages[p].keptKeys))
                return false;
    }
    for (int i = 0; i < 3; ++i) {
        const CKeptSection* section = CarriedSection(doc, kPropSections[i]);
        if (props.sectionPresent[i] != (section != nullptr))
            return false;
        if (section && section->lines != props.sectionLines[i])
            return false;
    }
    return true;
}

// Swaps the three sections between document and copy, so a second call with the same object brings
// the earlier lines back. Page keys are not touched. A section that was removed and is created
// again goes to the end of the list, not to its former place.
void ExchangeCarriedProperties(CCTDoc& doc, CCircuitProperties& held)
{
    for (int i = 0; i < 3; ++i) {
        CKeptSection* section = CarriedSection(doc, kPropSections[i]);
        const bool present = section != nullptr;
        // The old lines are copied aside first, because held still has to supply the new ones;
        // they move into held at the end of the pass.
        std::vector<std::string> lines = present ? section->lines : std::vector<std::string>{};
        if (held.sectionPresent[i]) {
            if (!section) {
                doc.circuitFile.keptSections.push_back(NewCarriedSection(kPropSections[i]));
                // Taken after push_back, which may move the elements of the vector.
                section = &doc.circuitFile.keptSections.back();
            }
            section->lines = held.sectionLines[i];
            // The stored line ends belong to the replaced lines, so they go with them.
            section->lineEnds.clear();
        } else if (section) {
            // Finds the iterator that erase needs by comparing addresses. The loop must stop after
            // erasing, since the iterator is no longer valid.
            for (auto it = doc.circuitFile.keptSections.begin(); it != doc.circuitFile.keptSections.end(); ++it)
                if (&*it == section) {
                    doc.circuitFile.keptSections.erase(it);
                    break;
                }
        }
        held.sectionLines[i] = std::move(lines);
        held.sectionPresent[i] = present;
    }
    // Runs once all three sections are exchanged, so the settings are read from the complete new
    // state.
    ReadCarriedSettings(doc);
}

int ApplyCircuitProperties(CCTDoc& doc, const CCircuitProperties& props)
{
    // An unchanged copy leaves no undo step, no changed mark and no notice.
    if (SameProperties(doc, props))
        return 0;
    // The snapshot step holds the pages' keys; the sections the step takes back are held beside it.
    const bool recorded = doc.CanRecordUndo();
    // A failed snapshot returns with the document untouched. Whether a step could be recorded was
    // asked beforehand, because only then is the record fetched below taken for this step's own.
    if (const int status = doc.SaveUndo(kCircuitPropertiesUndoName))
        return status;
    CCircuitProperties held = props;
    // Both bounds are checked, so a copy whose shape differs from the document writes only the
    // pages that both have.
    for (size_t s = 0; s < props.pageKeys.size() && s < doc.circuit.sections.size(); ++s) {
        CCirSection& section = doc.circuit.sections[s];
        for (size_t p = 0; p < props.pageKeys[s].size() && p < section.pages.size(); ++p)
            section.pages[p].keptKeys = props.pageKeys[s][p];
    }
    ExchangeCarriedProperties(doc, held);
    // What the document held before goes into the step.
    if (auto* record = recorded ? dynamic_cast<CCirUndoRecord*>(doc.UndoRecord()) : nullptr) {
        held.pageKeys.clear();
        record->carried = std::make_shared<CCircuitProperties>(std::move(held));
    }
    doc.MarkChanged();
    doc.NotifyChanged();
    doc.Notify(CDocChange::Run(CDocChangeKind::kSettings));
    return 0;
}

// *value also receives the text of lines split on the way, so it is meaningful only when the
// result is true.
bool PropertyKey(const CCircuitProperties& props, const char* section, const char* key, std::string* value)
{
    const int slot = SectionSlot(section);
    if (slot < 0)
        return false;
    std::string name;
    for (const std::string& line : props.sectionLines[slot])
        if (SplitKeyLine(line, &name, value) && strcasecmp(name.c_str(), key) == 0)
            return true;
    return false;
}

void SetPropertyKey(CCircuitProperties& props, const char* section, const char* key, const std::string& value)
{
    const int slot = SectionSlot(section);
    if (slot < 0)
        return;
    // Setting a key creates the section if it was absent; an unknown section name has already
    // returned without effect.
    props.sectionPresent[slot] = true;
    std::string name, old;
    for (std::string& line : props.sectionLines[slot])
        if (SplitKeyLine(line, &name, &old) && strcasecmp(name.c_str(), key) == 0) {
            // An equal value leaves the line exactly as it was written, so it does not show up as
            // a difference in SameProperties.
            if (old != value)
                SetKeyValue(line, value);
            return;
        }
    props.sectionLines[slot].push_back(std::string(key) + "=" + value);
}

// Null for an index outside the copy. The pointer stays valid only while the copy's section and
// page lists keep their size.
std::vector<CKeptKey>* PagePropertyKeys(CCircuitProperties& props, int section, int page)
{
    if (section < 0 || page < 0 || section >= static_cast<int>(props.pageKeys.size()) ||
        page >= static_cast<int>(props.pageKeys[static_cast<size_t>(section)].size()))
        return nullptr;
    return &props.pageKeys[static_cast<size_t>(section)][static_cast<size_t>(page)];
}

const std::vector<CKeptKey>* PagePropertyKeys(const CCircuitProperties& props, int section, int page)
{
    return PagePropertyKeys(const_cast<CCircuitProperties&>(props), section, page);
}

bool PageKeyValue(const std::vector<CKeptKey>& keys, const char* key, std::string* value)
{
    std::string name;
    for (const CKeptKey& kept : keys)
        if (SplitKeyLine(kept.line, &name, value) && strcasecmp(name.c_str(), key) == 0)
            return true;
    return false;
}

void SetPageKey(std::vector<CKeptKey>& keys, const char* key, const std::string& value)
{
    std::string name, old;
    for (CKeptKey& kept : keys)
        if (SplitKeyLine(kept.line, &name, &old) && strcasecmp(name.c_str(), key) == 0) {
            if (old != value)
                SetKeyValue(kept.line, value);
            return;
        }
    // After the page's own keys (the writer's last slot is the name).
    keys.push_back({5, std::string(key) + "=" + value});
}

// The edited copy decides before the document does, so a type not yet applied already counts.
// Without the key the thread's dialect is used, and kDialectNone when there is no thread.
int CircuitSpiceType(const CCTDoc& doc, const CCircuitProperties& props)
{
    std::string value;
    if (PropertyKey(props, kPropCircuit, kSpiceTypeKey, &value))
        return SpiceTypeFromName(value.c_str());
    const CThread* run = doc.GetThread();
    return run ? run->spiceDialect : kDialectNone;
}

// An empty key value counts as missing. Then the preference record answers: which = 1 gives the
// pathDelay text, and an index outside 0 to 3, such as 7, gives the nodeVoltage text.
std::string CircuitFormatText(const CCTDoc& doc, int which)
{
    std::string value;
    if (which >= 0 && which < 4 && CarriedKeyValue(doc, kPropCircuit, kCircuitFormatKeys[which], &value) &&
        !value.empty())
        return value;
    CPreferenceRecords& records = PreferenceRecords();
    const CNumFormat* const formats[4] = {&records.nodeVoltage, &records.pathDelay, &records.warning,
                                          &records.gridTextFormula};
    return formats[which < 0 || which > 3 ? 0 : which]->text;
}

std::string ColorOrFillKeyText(uint32_t color)
{
    // The two special codes are ruled out before the flag test, so they are written as colours
    // whatever bits they contain.
    return color != kColorNone && color != kColorDefault && (color & kFillPatternFlag) ? FillPatternText(color)
                                                                                        : ColorKeyText(color);
}

// A height of 12 with style bits 1 begins "Height=12,FStyle=1,Color=", followed by the colour text
// and, last, the face name.
std::string FontKeyText(const FontSpec& font)
{
    return "Height=" + std::to_string(font.height) + ",FStyle=" + std::to_string(font.styleBits) +
           ",Color=" + ColorKeyText(font.color) + ",Name=" + GetFaceName(font.faceIndex);
}

uint32_t PageKeyColor(const std::vector<CKeptKey>& keys, const char* key, uint32_t fallback)
{
    std::string value;
    // A key without a value counts as missing and gives the fallback.
    if (!PageKeyValue(keys, key, &value) || value.empty())
        return fallback;
    return ParseColorOrFill(value.c_str());
}

FontSpec PageKeyFont(const std::vector<CKeptKey>& keys, const char* key, const FontSpec& fallback)
{
    FontSpec font = fallback;
    std::string value;
    if (PageKeyValue(keys, key, &value))
        ParseFontSpec(value.c_str(), &font, 0);
    return font;
}

// One record shared by all callers, built on the first call. It is returned by reference, so
// changing it changes what GridTextRecordOf starts from.
CGridTextRecord& DefaultGridTextRecord()
{
    static CGridTextRecord record;
    return record;
}

// Starts from the shared defaults and replaces only what the page has keys for. A switch is on for
// "True" in any letter case and off for any other text.
CGridTextRecord GridTextRecordOf(const std::vector<CKeptKey>& keys)
{
    CGridTextRecord record = DefaultGridTextRecord();
    std::string value;
    // Captures value by reference, so it judges the text fetched last and must be called directly
    // after a successful lookup.
    const auto on = [&value] { return strcasecmp(value.c_str(), "True") == 0; };
    if (PageKeyValue(keys, "Grid Text RTF", &value))
        record.useRtf = on();
    if (PageKeyValue(keys, "Grid Text Angle", &value))
        record.angle = normalize_angle_text(value.c_str());
    if (PageKeyValue(keys, "Grid Text GridSnap", &value))
        record.gridSnap = on();
    if (PageKeyValue(keys, "Grid Text PinIt", &value))
        record.pin = on();
    // The codes are 1 for "Right", 4 for "Center" and 2 for everything else; StoreGridTextRecord
    // maps them back to the same words.
    if (PageKeyValue(keys, "Grid Text JustifyH", &value))
        record.anchorH = strcasecmp(value.c_str(), "Right") == 0 ? 1 : strcasecmp(value.c_str(), "Center") == 0 ? 4 : 2;
    if (PageKeyValue(keys, "Grid Text JustifyV", &value))
        record.anchorV = strcasecmp(value.c_str(), "Bottom") == 0 ? 2 : 1;
    return record;
}

// Writes only what differs from opened, the record as it was before editing, so untouched settings
// gain no key and keep following the defaults. Changing just the angle from 0 to 90 stores "Grid
// Text Angle" as "90" and nothing else.
void StoreGridTextRecord(std::vector<CKeptKey>& keys, const CGridTextRecord& record, const CGridTextRecord& opened)
{
    const auto truth = [](bool on) { return std::string(on ? "True" : "False"); };
    const auto horizontal = [](int anchor) { return std::string(anchor == 1 ? "Right" : anchor == 4 ? "Center" : "Left"); };
    const auto vertical = [](int anchor) { return std::string(anchor == 2 ? "Bottom" : "Top"); };
    // Compares the texts, not the codes: anchorH 0 and 2 both read "Left", so going from one to
    // the other stores nothing.
    const auto store = [&keys](const char* key, const std::string& now, const std::string& was) {
        if (now != was)
            SetPageKey(keys, key, now);
    };
    store("Grid Text RTF", truth(record.useRtf), truth(opened.useRtf));
    store("Grid Text Angle", std::to_string(record.angle), std::to_string(opened.angle));
    store("Grid Text GridSnap", truth(record.gridSnap), truth(opened.gridSnap));
    store("Grid Text PinIt", truth(record.pin), truth(opened.pin));
    store("Grid Text JustifyH", horizontal(record.anchorH), horizontal(opened.anchorH));
    store("Grid Text JustifyV", vertical(record.anchorV), vertical(opened.anchorV));
}
