#include "circuit/path_delay_list.h"

#include "circuit/circuit_doc.h"
#include "digital/path_delay.h"
#include "digital/path_report.h"
#include "netlist/digital_primitives.h"
#include "netlist/generation_steps.h"
#include "netlist/node_classes.h"
#include "netlist/run_object.h"
#include "support/owned_string.h"
#include "support/status_codes.h"

#include <strings.h>

#include <cstdio>
#include <set>
#include <utility>

namespace path_delay_list {

using Place = std::pair<int32_t, int32_t>;

// The scoped part name of a record, as the list names its devices.
std::string ScopedName(CThread& run, const CCirRecord* part)
{
    if (!part)
        return {};
    char* scoped = run.GetScopedPartName(part);
    std::string name = scoped ? scoped : "";
    if (scoped && scoped != EmptyString)
        str_free(&scoped);
    return name;
}

// A device's part: the name before a programmable array's "[k]".
std::string PartOfDevice(const std::string& device)
{
    const size_t bracket = device.find('[');
    return bracket == std::string::npos ? device : device.substr(0, bracket);
}

// What a walk over a page's wiring can follow: the wires of its nets, and the buses with the bus
// wires between their ends.
struct CPageWiring {
    std::vector<const CCirRecord*> wires;      // the wires of nets
    std::vector<const CCirRecord*> busWires;   // the wires that join bus ends
    std::vector<const CCirRecord*> buses;
};

CPageWiring WiringOfPage(const CCircuit& circuit, int section, int page)
{
    CPageWiring wiring;
    for (CLinkNode* link = circuit.objectList.head; link; link = link->next) {
        const CCirRecord* object = ObjectOfNode(link);
        if (!object || !object->Drawn() || object->section != section || object->page != page)
            continue;
        if (object->kind == kObjWire && object->PinPoints().size() >= 2)
            (object->BusData().number != 0 ? wiring.busWires : wiring.wires).push_back(object);
        else if (object->kind == kObjBus)
            wiring.buses.push_back(object);
    }
    return wiring;
}

// Where a walk stands: a place on a net (no line), or a place on the bus wires of a bus group
// carrying the bus line of that name.
struct CWalkPlace {
    Place place;
    std::string line;
    bool operator<(const CWalkPlace& other) const
    {
        return place != other.place ? place < other.place : line < other.line;
    }
};

// The steps a walk can take from where it stands, each with the wire it goes along (null for a
// step into or out of a bus). On a net: along a wire that ends there, or into a bus whose line
// stands there. On a bus group: along a bus wire that ends there, or out of a bus whose end stands
// there at each line of the same name (any case).
std::vector<std::pair<const CCirRecord*, CWalkPlace>> StepsFrom(const CPageWiring& wiring, const CWalkPlace& at)
{
    std::vector<std::pair<const CCirRecord*, CWalkPlace>> steps;
    const std::vector<const CCirRecord*>& wires = at.line.empty() ? wiring.wires : wiring.busWires;
    for (const CCirRecord* wire : wires) {
        const Place a{wire->PinPoints()[0].x, wire->PinPoints()[0].y};
        const Place b{wire->PinPoints()[1].x, wire->PinPoints()[1].y};
        if (a == at.place || b == at.place)
            steps.push_back({wire, {a == at.place ? b : a, at.line}});
    }
    for (const CCirRecord* bus : wiring.buses) {
        const CCirRecord::CBusData& data = bus->BusData();
        const Place end{data.anchor.x, data.anchor.y};
        for (size_t member = 0; member < bus->PinPoints().size() && member < data.members.size(); ++member) {
            const Place pin{bus->PinPoints()[member].x, bus->PinPoints()[member].y};
            if (at.line.empty() && pin == at.place && !data.members[member].empty())
                steps.push_back({nullptr, {end, data.members[member]}});
            else if (!at.line.empty() && end == at.place && strcasecmp(data.members[member].c_str(), at.line.c_str()) == 0)
                steps.push_back({nullptr, {pin, ""}});
        }
    }
    return steps;
}

// The wires of the page that join from to to: a depth-first walk from one place to the other over
// the wires and, through the buses, the bus wires, each place visited once; the wires of the chain
// found are added to items. Whether one was found.
bool JoinPlaces(const CPageWiring& wiring, Place from, Place to, std::unordered_set<const void*>& items)
{
    if (from == to)
        return true;
    struct CFrame {
        std::vector<std::pair<const CCirRecord*, CWalkPlace>> steps;
        size_t next = 0;
        const CCirRecord* came = nullptr;   // the wire the walk came along
    };
    std::set<CWalkPlace> visited{{from, ""}};
    std::vector<CFrame> chain;
    chain.push_back({StepsFrom(wiring, {from, ""}), 0, nullptr});
    while (!chain.empty()) {
        CFrame& frame = chain.back();
        if (frame.next == frame.steps.size()) {
            chain.pop_back();
            continue;
        }
        const auto [wire, next] = frame.steps[frame.next++];
        if (!visited.insert(next).second)
            continue;
        if (next.line.empty() && next.place == to) {
            for (const CFrame& passed : chain)
                if (passed.came)
                    items.insert(passed.came);
            if (wire)
                items.insert(wire);
            return true;
        }
        chain.push_back({StepsFrom(wiring, next), 0, wire});
    }
    return false;
}

} // namespace path_delay_list

using namespace path_delay_list;

bool IsPathGate(const CCirRecord& part)
{
    return part.kind == kObjComponent && IsDrawnDigitalPrimitive(part);
}

CSchematicPathList::CSchematicPathList() = default;

CSchematicPathList::~CSchematicPathList()
{
    Release();
}

void CSchematicPathList::Release()
{
    list_.reset();
    rows_.clear();
    // The run's tables were built for the list only.
    if (run_)
        run_->ReleaseRun(1);
    run_ = nullptr;
}

int CSchematicPathList::Build(CCTDoc& doc, int section, const CCirRecord* first, const CCirRecord* second,
                              const CNumFormat& format)
{
    Release();
    if (first && second && first->section != second->section)
        return 1;
    CThread* run = doc.GetThread();
    if (!run)
        return kStatusOutOfMemory;
    doc_ = &doc;
    first_ = first;
    second_ = second;
    section_ = first ? first->section : section;
    run_ = run;
    int status = run->generate(section_, kGenerateFromStart);
    std::string from, to;
    if (status == kStatusOk) {
        from = ScopedName(*run, first);
        to = ScopedName(*run, second);
        try {
            status = BuildRunPathList(*run, from, to, &list_);
        } catch (const std::bad_alloc&) {
            status = kStatusOutOfMemory;
        }
    }
    if (status != kStatusOk) {
        Release();
        return status;
    }
    for (size_t row = 0; row < list_->Paths().size(); ++row) {
        const digital::CDigitalPath& path = list_->Paths()[row];
        char number[32];
        std::snprintf(number, sizeof number, "%4.4zu", row + 1);
        const auto [lowToHigh, highToLow] = list_->FormatRowDelays(path, format);
        rows_.push_back({number, list_->PathText(path), lowToHigh, highToLow});
    }
    return kStatusOk;
}

const CCirRecord* CSchematicPathList::DrawnPart(const std::string& deviceName) const
{
    if (!doc_ || !run_)
        return nullptr;
    const std::string part = PartOfDevice(deviceName);
    for (CLinkNode* link = doc_->circuit.objectList.head; link; link = link->next) {
        const CCirRecord* record = ObjectOfNode(link);
        if (record && record->kind == kObjComponent && record->Drawn() && record->section == section_ &&
            strcasecmp(ScopedName(*run_, record).c_str(), part.c_str()) == 0)
            return record;
    }
    return nullptr;
}

const CCirRecord* CSchematicPathList::PartOf(size_t row, size_t position) const
{
    if (!list_ || row >= list_->Paths().size() || position >= list_->Paths()[row].devices.size())
        return nullptr;
    const int32_t device = list_->Paths()[row].devices[position];
    return DrawnPart(list_->Simulator().Device(device).name);
}

std::vector<std::pair<int32_t, int32_t>> CSchematicPathList::PinPlacesOnNode(const CCirRecord& part,
                                                                              int32_t node) const
{
    std::vector<Place> places;
    for (size_t pin = 0; pin < part.pins.size() && pin < part.PinPoints().size(); ++pin) {
        const int entry = run_->PinNodeEntry(&part, static_cast<int>(pin));
        if (entry < 0 || static_cast<size_t>(entry) >= run_->nodes.entries.size())
            continue;
        const CNodeEntry& record = run_->nodes.entries[static_cast<size_t>(entry)];
        if (record.nodeClass == kNodeDigital && record.number == node)
            places.emplace_back(part.PinPoints()[pin].x, part.PinPoints()[pin].y);
    }
    return places;
}

std::unordered_set<const void*> CSchematicPathList::HighlightOf(size_t row) const
{
    std::unordered_set<const void*> items;
    if (!list_ || row >= list_->Paths().size())
        return items;
    const digital::CDigitalPath& path = list_->Paths()[row];
    std::vector<const CCirRecord*> parts;
    for (const int32_t device : path.devices) {
        const CCirRecord* part = DrawnPart(list_->Simulator().Device(device).name);
        parts.push_back(part);
        if (part)
            items.insert(part);
    }
    for (size_t k = 0; k + 1 < path.devices.size(); ++k) {
        const CCirRecord* from = parts[k];
        const CCirRecord* to = parts[k + 1];
        if (!from || !to || from->page != to->page)
            continue;
        const CPageWiring wiring = WiringOfPage(doc_->circuit, from->section, from->page);
        for (const int32_t node : list_->Simulator().Device(path.devices[k]).outputs)
            for (const Place& start : PinPlacesOnNode(*from, node))
                for (const Place& end : PinPlacesOnNode(*to, node))
                    JoinPlaces(wiring, start, end, items);
    }
    return items;
}
