// The display switches of a schematic circuit file.
#include "circuit/circuit_doc.h"
#include "plots/shown_values.h"
#include "plots/plot_default_records.h"

#include "circuit/cir_file.h"
#include "circuit/shape_choice.h"
#include "netlist/node_numbering.h"
#include "netlist/run_object.h"
#include "support/spice_dialect.h"
#include "support/doc_change.h"
#include "support/status_codes.h"
#include "support/wait_dialog.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>
#include <strings.h>

namespace display_switches {

constexpr const char* kCircuitSection = "Circuit";

} // namespace display_switches

using namespace display_switches;

// The first matching line wins, through all kept sections of that name, with names compared in any
// case. value is handed to SplitKeyLine for the lines tried on the way, so its content counts only
// after a true return.
bool CarriedKeyValue(const CCTDoc& doc, const char* sectionName, const char* key, std::string* value)
{
    for (const CKeptSection& section : doc.circuitFile.keptSections) {
        if (strcasecmp(section.name.c_str(), sectionName) != 0)
            continue;
        std::string name;
        for (const std::string& line : section.lines)
            if (SplitKeyLine(line, &name, value) && strcasecmp(name.c_str(), key) == 0)
                return true;
    }
    return false;
}

bool CircuitDisplaySwitch(const CCTDoc& doc, const char* key, bool fallback)
{
    std::string value;
    if (!CarriedKeyValue(doc, kCircuitSection, key, &value))
        return fallback;
    // A key that is present with any other text means off, even where fallback is true.
    return strcasecmp(value.c_str(), "True") == 0 || strcasecmp(value.c_str(), "Yes") == 0 || value == "1";
}

void SetCarriedKey(CCTDoc& doc, const char* sectionName, const char* key, const std::string& value)
{
    CKeptSection* section = nullptr;
    for (CKeptSection& kept : doc.circuitFile.keptSections)
        if (strcasecmp(kept.name.c_str(), sectionName) == 0)
            section = &kept;
    if (!section) {
        // push_back may move the sections, so the pointer is taken from the vector afterwards.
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

void ReadCarriedSettings(CCTDoc& document)
{
    std::string value;
    // Reads whatever value holds at the moment of the call. Here True alone counts as on, unlike
    // CircuitDisplaySwitch, which takes Yes and 1 as well.
    const auto isTrue = [&] { return strcasecmp(value.c_str(), "True") == 0 ? 1 : 0; };
    CInfoPageSettings& info = document.infoListing.settings;
    // Starting from the defaults keeps settings of an earlier read from lingering where the file
    // lacks a key.
    info = CInfoPageSettings{};
    // The keys and the member pointers are parallel arrays: entry i of one belongs to entry i of
    // the other.
    for (size_t i = 0; i < std::size(kInfoPageSettingKeys); ++i)
        if (CarriedKeyValue(document, "InfoPage", kInfoPageSettingKeys[i], &value))
            info.*kInfoPageSettingFields[i] = isTrue();
    CValueDisplaySettings& display = document.valueDisplay;
    const struct {
        const char* key;
        int32_t* field;
    } calcKeys[] = {{"CalcRMS", &display.calcRms}, {"CalcAVG", &display.calcAvg},
                    {"CalcPeak", &display.calcPeak}, {"CalcVoltage", &display.calcVoltage}};
    for (const auto& calc : calcKeys)
        if (CarriedKeyValue(document, "Schematic", calc.key, &value))
            *calc.field = isTrue();
    // "DisplayMeasure" by name ("Last", "RMS", "Average", "Peak") or by its number 0 to 3.
    if (CarriedKeyValue(document, "Schematic", "DisplayMeasure", &value))
        for (int mode = 0; mode < 4; ++mode)
            if (strcasecmp(value.c_str(), CalcModeName(mode)) == 0 || value == std::to_string(mode))
                display.displayMeasure = mode;
    // Runs after both the Calc flags and the measure are in, since each is read from a key of its
    // own.
    display.NormalizeDisplayMeasure();
    // A circuit that names its SPICE dialect compiles its values in it.
    if (CThread* run = document.GetThread(); run && CarriedKeyValue(document, "Circuit", "SpiceType", &value))
        run->spiceDialect = SpiceTypeFromName(value.c_str());
    // The shape-group priority may have changed with the keys.
    ChooseAllShapes(document);
}

void SetCircuitDisplaySwitch(CCTDoc& doc, const char* key, bool on)
{
    // Stores the value alone; marking the circuit changed and telling its windows is left to the
    // caller, as ToggleCircuitDisplaySwitch does.
    SetCarriedKey(doc, kCircuitSection, key, on ? "True" : "False");
}

void ToggleCircuitDisplaySwitch(CCTDoc& doc, const char* key)
{
    SetCircuitDisplaySwitch(doc, key, !CircuitDisplaySwitch(doc, key, false));
    doc.MarkChanged();
    // Comes last, so an observer that reads the switch finds its new value.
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

namespace display_switches {

bool Shown(const CCirRecord& object, int section)
{
    return object.Drawn() && !object.disabled && !(object.flags & kObjectHidden) && object.section == section;
}

// The point lies on the horizontal or vertical wire (its ends included).
bool OnStraightWire(const CCirRecord& wire, CPixelPoint p)
{
    // A wire with any other number of points, or a slanted one, holds no point here. The ends may
    // come in either order, hence min and max below: a wire from (9, 5) to (2, 5) holds (2, 5) and
    // (7, 5) but not (10, 5).
    if (wire.PinPoints().size() != 2)
        return false;
    const CPixelPoint a = wire.PinPoints()[0], b = wire.PinPoints()[1];
    if (a.x == b.x)
        return p.x == a.x && p.y >= std::min(a.y, b.y) && p.y <= std::max(a.y, b.y);
    if (a.y == b.y)
        return p.y == a.y && p.x >= std::min(a.x, b.x) && p.x <= std::max(a.x, b.x);
    return false;
}

int NodeOfWire(const CCirRecord& wire)
{
    // A wire without nodes answers -1, which the net list of NodeHighlightOf never contains.
    return wire.NodeArray().empty() ? -1 : wire.NodeArray()[0];
}

} // namespace display_switches

// Works in two passes: the first collects the nets of plain wires on the item's page that pass
// through one of the item's points, the second gathers the wires of those nets in the whole
// section, on other pages too, along with the objects of the item's bus number. The pointers
// returned are the circuit's own records.
std::vector<const CCirRecord*> NodeHighlightOf(CCTDoc& doc, int sectionIndex, const CCirRecord* item)
{
    using namespace display_switches;
    CCirSection* section = doc.circuit.GetSection(sectionIndex);
    if (!section || !item || (item->kind != kObjWire && item->kind != kObjBus))
        return {};
    // Numbering comes first because NodeOfWire reads the node array; a failure marks nothing.
    if (NumberSectionNodes(doc.circuit.objectList, doc.circuit.gridTextList, *section, sectionIndex, 1) != 0)
        return {};
    const int busNumber = item->BusData().number;
    std::vector<CPixelPoint> points;
    // A wire with a bus number adds no points, so its marks come from that number alone.
    if (item->kind == kObjWire && busNumber == 0)
        points.assign(item->PinPoints().begin(), item->PinPoints().end());
    else if (item->kind == kObjBus)
        points.assign(item->PinPoints().begin(), item->PinPoints().end());
    // At most 128 nets take part, as the marks of one gesture.
    constexpr size_t kMaxNodes = 128;
    std::vector<int> nodes;
    for (CLinkNode* node = doc.circuit.objectList.head; node; node = node->next) {
        const CCirRecord* wire = ObjectOfNode(node);
        if (!wire || wire->kind != kObjWire || !Shown(*wire, sectionIndex) || wire->page != item->page ||
            wire->BusData().number != 0)
            continue;
        const int number = NodeOfWire(*wire);
        // Nets met after the list is full are left out, while further wires of nets already listed
        // are still marked below.
        if (number < 0 || std::find(nodes.begin(), nodes.end(), number) != nodes.end() || nodes.size() >= kMaxNodes)
            continue;
        for (const CPixelPoint& p : points)
            if (OnStraightWire(*wire, p)) {
                // One touching point is enough; leaving the loop keeps the number from being
                // entered twice.
                nodes.push_back(number);
                break;
            }
    }
    std::vector<const CCirRecord*> marked;
    for (CLinkNode* node = doc.circuit.objectList.head; node; node = node->next) {
        const CCirRecord* object = ObjectOfNode(node);
        if (!object || !Shown(*object, sectionIndex))
            continue;
        const int group = object->BusData().number;
        if (object->kind == kObjBus || (object->kind == kObjWire && group != 0)) {
            // Zero means no bus number here, so two objects without one are not taken for the same
            // bus.
            if (busNumber != 0 && group == busNumber)
                marked.push_back(object);
        } else if (object->kind == kObjWire &&
                   std::find(nodes.begin(), nodes.end(), NodeOfWire(*object)) != nodes.end()) {
            marked.push_back(object);
        }
    }
    // A slanted wire fails OnStraightWire even for its own ends, so the passes can miss the item
    // itself; it is added here.
    if (std::find(marked.begin(), marked.end(), item) == marked.end())
        marked.push_back(item);
    return marked;
}

int MoveNodeLabel(CCTDoc& doc, int sectionIndex, int node, int offsetX, int offsetY)
{
    CCirSection* section = doc.circuit.GetSection(sectionIndex);
    // Node 0 is refused as well: with 5 records, nodes 1 to 4 are accepted.
    if (!section || node < 1 || static_cast<size_t>(node) >= section->nodeRecords.size()) {
        MessagePrintf(doc.GetThread(), 0, "%%ENode %d of section %d has no label: nothing was moved.", node, sectionIndex);
        return kStatusAlreadyReported;
    }
    // The undo step is saved before the offsets change; if saving fails, the label stays where it
    // was.
    if (const int status = doc.SaveUndo("Move Text"))
        return status;
    // The snapshot may have moved the records' storage: find the section again.
    section = doc.circuit.GetSection(sectionIndex);
    CNodeRecord& record = section->nodeRecords[static_cast<size_t>(node)];
    // The offsets replace the old ones; they are not added to them.
    record.labelOffsetX = offsetX;
    record.labelOffsetY = offsetY;
    doc.circuitFile.nodeOffsetsFromRecords = true;
    doc.MarkChanged();
    doc.Notify(CDocChange::Objects(CDocChangeKind::kObjectsChanged, {}, sectionIndex, record.page));
    return 0;
}
