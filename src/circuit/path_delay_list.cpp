#include "circuit/path_delay_list.h"

#include "circuit/circuit_doc.h"
#include "digital/path_delay.h"
#include "digital/path_report.h"
#include "netlist/generation_steps.h"
#include "netlist/node_classes.h"
#include "netlist/run_object.h"
#include "support/owned_string.h"
#include "support/status_codes.h"

#include <strings.h>

#include <cstdio>
#include <functional>
#include <map>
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

// The wires of the page that join from to to: a depth-first walk over the wires from one place to
// the other, each wire visited once; the chain found is added to items. Whether one was found.
bool JoinPlaces(const std::vector<const CCirRecord*>& wires, Place from, Place to,
                std::unordered_set<const void*>& items)
{
    if (from == to)
        return true;
    std::vector<uint8_t> visited(wires.size(), 0);
    std::vector<size_t> chain;
    const std::function<bool(Place)> walk = [&](Place at) {
        for (size_t w = 0; w < wires.size(); ++w) {
            if (visited[w])
                continue;
            const CCirRecord& wire = *wires[w];
            const Place a{wire.pinPoints[0].x, wire.pinPoints[0].y};
            const Place b{wire.pinPoints[1].x, wire.pinPoints[1].y};
            if (a != at && b != at)
                continue;
            visited[w] = 1;
            chain.push_back(w);
            const Place next = a == at ? b : a;
            if (next == to || walk(next))
                return true;
            chain.pop_back();
        }
        return false;
    };
    if (!walk(from))
        return false;
    for (const size_t w : chain)
        items.insert(wires[w]);
    return true;
}

} // namespace path_delay_list

using namespace path_delay_list;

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
    for (size_t pin = 0; pin < part.pins.size() && pin < part.pinPoints.size(); ++pin) {
        const int entry = run_->PinNodeEntry(&part, static_cast<int>(pin));
        if (entry < 0 || static_cast<size_t>(entry) >= run_->nodes.entries.size())
            continue;
        const CNodeEntry& record = run_->nodes.entries[static_cast<size_t>(entry)];
        if (record.nodeClass == kNodeDigital && record.number == node)
            places.emplace_back(part.pinPoints[pin].x, part.pinPoints[pin].y);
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
        std::vector<const CCirRecord*> wires;
        for (CLinkNode* link = doc_->circuit.objectList.head; link; link = link->next) {
            const CCirRecord* wire = ObjectOfNode(link);
            if (wire && wire->kind == kObjWire && wire->Drawn() && wire->section == from->section &&
                wire->page == from->page && wire->pinPoints.size() >= 2)
                wires.push_back(wire);
        }
        for (const int32_t node : list_->Simulator().Device(path.devices[k]).outputs)
            for (const Place& start : PinPlacesOnNode(*from, node))
                for (const Place& end : PinPlacesOnNode(*to, node))
                    JoinPlaces(wires, start, end, items);
    }
    return items;
}
