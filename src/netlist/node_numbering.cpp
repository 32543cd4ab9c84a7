#include "netlist/node_numbering.h"

#include "cirdata/circuit_records.h"
#include "components/comp_def.h"
#include "components/device_pin_names.h"
#include "support/disjoint_sets.h"
#include "support/status_codes.h"

#include <cctype>
#include <map>
#include <set>
#include <sstream>
#include <new>
#include <string>
#include <strings.h>
#include <tuple>
#include <vector>

namespace {

// Macro and subcircuit instances: the kinds whose definitions have hidden pins.
constexpr int kInstanceKindMacro = 22;
constexpr int kInstanceKindSubckt = 49;

// A grid cell of a page.
struct Cell {
    int32_t page;
    int32_t x;
    int32_t y;
    bool operator<(const Cell& other) const
    {
        return std::tie(page, y, x) < std::tie(other.page, other.y, other.x);
    }
};

Cell CellOf(int page, const CPixelPoint& point)
{
    return {page, GridCellOf(point.x), GridCellOf(point.y)};
}

// A node-name text stands on the cell its position rounds to.
Cell TextCell(const CCirText& text)
{
    return {text.page, TextGridCellOf(text.x), TextGridCellOf(text.y)};
}

// The nets of the used cells: one slot per cell, joined by union; a net that touches ground is ground.
class PointMap {
public:
    int Slot(const Cell& cell)
    {
        const auto found = slots_.find(cell);
        if (found != slots_.end())
            return found->second;
        const int slot = sets_.Add();
        slots_.emplace(cell, slot);
        ground_.push_back(false);
        return slot;
    }
    // The slot of a cell that holds a pin or wire end; -1 for a cell nothing lies on.
    int Find(const Cell& cell) const
    {
        const auto found = slots_.find(cell);
        return found == slots_.end() ? -1 : found->second;
    }
    int Root(int slot) { return sets_.Find(slot); }
    void Join(int a, int b)
    {
        a = Root(a);
        b = Root(b);
        if (sets_.Join(a, b))
            ground_[static_cast<size_t>(b)] = ground_[static_cast<size_t>(b)] || ground_[static_cast<size_t>(a)];
    }
    void Ground(int slot) { ground_[static_cast<size_t>(Root(slot))] = true; }
    bool IsGround(int slot) { return ground_[static_cast<size_t>(Root(slot))]; }
    size_t Size() const { return sets_.Size(); }

private:
    std::map<Cell, int> slots_;
    CDisjointSets sets_;
    std::vector<bool> ground_;
};

struct Numbering {
    CLinkList& objects;
    CLinkList& texts;
    CCirSection& section;
    int sectionIndex;
    int level;
    PointMap map;
    std::vector<CCirRecord*> parts;    // active components and wires of the section, in list order
    std::vector<CCirText*> nameTexts;  // active node-name texts of the section
    int highestNumber = 0;

    bool Active(const CCirRecord& object) const
    {
        return object.level == level && object.section == sectionIndex && !object.disabled &&
               !(object.flags & 0x200) && section.IsPageInUse(object.page);
    }

    std::vector<CCirRecord*> buses;    // active buses of the section, in list order
    std::vector<CCirText*> statements; // active grid texts of the section (for .TIE)
    int busCount = 0;

    // Bus groups: each bus without a number starts a group that floods from its anchor to the
    // wires that end there, on along wires joined end to end, and to the buses anchored on the way.
    // The wires reached are bus wires: they carry the group, not a net.
    void AssignBusNumbers()
    {
        std::vector<CCirRecord*> wires;
        for (CLinkNode* node = objects.head; node; node = node->next) {
            CCirRecord* object = ObjectOfNode(node);
            if (!object || (object->kind != kObjWire && object->kind != kObjBus))
                continue;
            if (object->level != level || object->section != sectionIndex)
                continue;
            if (object->BusData().number != 0)   // an ordinary wire gets no bus data
                object->EditBusData().number = 0;
            if (!Active(*object))
                continue;
            if (object->kind == kObjBus)
                buses.push_back(object);
            else if (object->PinPoints().size() >= 2)
                wires.push_back(object);
        }
        for (CCirRecord* bus : buses) {
            if (bus->BusData().number != 0)
                continue;
            bus->EditBusData().number = ++busCount;
            std::vector<Cell> pending{CellOf(bus->page, bus->BusData().anchor)};
            std::set<Cell> seen;
            while (!pending.empty()) {
                const Cell cell = pending.back();
                pending.pop_back();
                if (!seen.insert(cell).second)
                    continue;
                for (CCirRecord* wire : wires) {
                    if (wire->BusData().number != 0)
                        continue;
                    const Cell ends[2] = {CellOf(wire->page, wire->PinPoints()[0]), CellOf(wire->page, wire->PinPoints()[1])};
                    for (int end = 0; end < 2; ++end)
                        if (SameCell(ends[end], cell)) {
                            wire->EditBusData().number = busCount;
                            pending.push_back(ends[1 - end]);
                            break;
                        }
                }
                for (CCirRecord* other : buses)
                    if (other->BusData().number == 0 &&
                        SameCell(CellOf(other->page, other->BusData().anchor), cell))
                        other->EditBusData().number = busCount;
            }
        }
    }

    static bool SameCell(const Cell& a, const Cell& b) { return a.page == b.page && a.x == b.x && a.y == b.y; }

    void Collect()
    {
        AssignBusNumbers();
        for (CCirRecord* bus : buses)
            for (const CPixelPoint& point : bus->PinPoints())
                map.Slot(CellOf(bus->page, point));
        for (CLinkNode* node = objects.head; node; node = node->next) {
            CCirRecord* object = ObjectOfNode(node);
            if (!object || (object->kind != kObjComponent && object->kind != kObjWire))
                continue;
            if (object->kind == kObjWire && (!Active(*object) || object->BusData().number != 0)) {
                // An inactive wire and a bus wire are part of no net.
                object->EditNodeArray().assign(1, -1);
                continue;
            }
            if (!Active(*object))
                continue;
            parts.push_back(object);
            for (const CPixelPoint& point : object->PinPoints())
                map.Slot(CellOf(object->page, point));
        }
        for (CLinkNode* node = texts.head; node; node = node->next) {
            CCirText* text = GridTextOfNode(node);
            if (!text || text->level != level || text->section != sectionIndex || text->disabled ||
                !section.IsPageInUse(text->page))
                continue;
            if (text->flags & kTextNamesNode)
                nameTexts.push_back(text);
            else
                statements.push_back(text);
        }
    }

    int SlotOfPin(const CCirRecord& object, size_t pin)
    {
        return map.Find(CellOf(object.page, object.PinPoints()[pin]));
    }

    void Connect()
    {
        std::vector<CCirRecord*> ties;
        for (CCirRecord* object : parts) {
            const size_t pins = object->PinPoints().size();
            if (object->kind == kObjWire) {
                if (pins >= 2)
                    map.Join(SlotOfPin(*object, 0), SlotOfPin(*object, 1));
            } else if (object->compKind == kCompKindJumper && pins >= 2) {
                map.Join(SlotOfPin(*object, 0), SlotOfPin(*object, 1));
            } else if (object->compKind == kCompKindGround && pins >= 1) {
                map.Ground(SlotOfPin(*object, 0));
            } else if (object->compKind == kCompKindTie && pins >= 1) {
                ties.push_back(object);
            }
        }
        // Ties of equal PART are one net, across the pages of the section.
        for (size_t i = 0; i < ties.size(); ++i)
            for (size_t j = i + 1; j < ties.size(); ++j)
                if (strcasecmp(ties[i]->GetAttrValue(CirAttr(kAttrPart)).c_str(),
                               ties[j]->GetAttrValue(CirAttr(kAttrPart)).c_str()) == 0)
                    map.Join(SlotOfPin(*ties[i], 0), SlotOfPin(*ties[j], 0));
        // Members of equal name (any case) of the buses of one group are one net.
        for (size_t i = 0; i < buses.size(); ++i)
            for (size_t j = 0; j < buses.size(); ++j) {
                if (buses[i]->BusData().number != buses[j]->BusData().number)
                    continue;
                const CCirRecord& a = *buses[i];
                const CCirRecord& b = *buses[j];
                const std::vector<std::string>& aNames = a.BusData().members;
                const std::vector<std::string>& bNames = b.BusData().members;
                for (size_t m = 0; m < a.PinPoints().size() && m < aNames.size(); ++m)
                    for (size_t n = 0; n < b.PinPoints().size() && n < bNames.size(); ++n)
                        if ((i != j || m != n) && strcasecmp(aNames[m].c_str(), bNames[n].c_str()) == 0)
                            map.Join(map.Slot(CellOf(a.page, a.PinPoints()[m])), map.Slot(CellOf(b.page, b.PinPoints()[n])));
            }
        ApplyTieStatements();
        // Node-name texts that stand on a net join the nets of equal names.
        std::vector<int> textSlots;
        for (CCirText* text : nameTexts) {
            const int slot = map.Find(TextCell(*text));
            text->connected = slot >= 0;
            textSlots.push_back(slot);
        }
        for (size_t i = 0; i < nameTexts.size(); ++i) {
            if (textSlots[i] < 0)
                continue;
            for (size_t j = i + 1; j < nameTexts.size(); ++j)
                if (textSlots[j] >= 0 && strcasecmp(nameTexts[i]->text.c_str(), nameTexts[j]->text.c_str()) == 0)
                    map.Join(textSlots[i], textSlots[j]);
        }
    }

    // ".TIE kind pin [part ...]": the pin of every active component of the kind (of the listed
    // parts only, when a list is given) joins the first such pin's net. A kind or pin that is not
    // known, or a missing pin word, makes the statement do nothing.
    void ApplyTieStatements()
    {
        for (const CCirText* text : statements) {
            std::string upper = text->text;
            for (char& c : upper)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            std::istringstream words(upper);
            std::string keyword, kindName, pinName;
            words >> keyword >> kindName >> pinName;
            if (keyword != ".TIE" || pinName.empty())
                continue;
            std::vector<std::string> partNames;
            for (std::string word; words >> word;)
                partNames.push_back(word);
            const int compKind = FindCompKindByName(kindName.c_str());
            const int pin = compKind < 0 ? -1 : FindDevicePin(compKind, pinName.c_str());
            if (pin < 0)
                continue;
            int first = -1;
            for (CCirRecord* object : parts) {
                if (object->kind != kObjComponent || object->compKind != compKind ||
                    static_cast<size_t>(pin) >= object->PinPoints().size())
                    continue;
                if (!partNames.empty()) {
                    bool listed = false;
                    for (const std::string& name : partNames)
                        listed = listed || strcasecmp(name.c_str(), object->GetAttrValue(CirAttr(kAttrPart)).c_str()) == 0;
                    if (!listed)
                        continue;
                }
                const int slot = SlotOfPin(*object, static_cast<size_t>(pin));
                if (first < 0)
                    first = slot;
                else
                    map.Join(first, slot);
            }
        }
    }

    static bool IsInstanceKind(int compKind) { return compKind == kInstanceKindMacro || compKind == kInstanceKindSubckt; }

    bool IsHiddenPin(const CCirRecord& object, size_t pin) const
    {
        return IsInstanceKind(object.compKind) && object.compDef &&
               object.compDef->IsPinClassFlagged(static_cast<int>(pin));
    }

    // The node-name text of the section that names the node (any case); null when none.
    CCirText* FindNameText(const std::string& name) const
    {
        for (CCirText* text : nameTexts)
            if (strcasecmp(text->text.c_str(), name.c_str()) == 0)
                return text;
        return nullptr;
    }

    // Gives the nets their numbers in the order component pins first meet them.
    void NumberPins()
    {
        std::vector<int> numbers(map.Size(), -1);
        int next = 0;
        auto numberOf = [&](int slot) {
            const int root = map.Root(slot);
            int& number = numbers[static_cast<size_t>(root)];
            if (number < 0)
                number = map.IsGround(root) ? 0 : ++next;
            return number;
        };
        for (CCirRecord* object : parts) {
            if (object->kind != kObjComponent || object->compKind == 0 || object->compKind == kCompKindBlank)
                continue;
            object->EditNodeArray().assign(object->PinPoints().size(), 0);
            for (size_t pin = 0; pin < object->PinPoints().size(); ++pin)
                if (!IsHiddenPin(*object, pin))
                    object->EditNodeArray()[pin] = numberOf(SlotOfPin(*object, pin));
        }
        section.pinDefinedNodes = next;
        // A hidden pin joins the net of the node-name text its definition names; without such a
        // text on a net it is grounded and the name is kept for the report.
        section.missingHiddenNode.clear();
        section.missingHiddenElement = nullptr;
        for (CCirRecord* object : parts) {
            if (object->kind != kObjComponent || !IsInstanceKind(object->compKind))
                continue;
            for (size_t pin = 0; pin < object->NodeArray().size(); ++pin) {
                if (!IsHiddenPin(*object, pin))
                    continue;
                const std::string& name = object->compDef->pins[pin].hiddenNode;
                const CCirText* text = FindNameText(name);
                const int slot = text ? map.Find(TextCell(*text)) : -1;
                if (slot >= 0) {
                    object->EditNodeArray()[pin] = numberOf(slot);
                } else {
                    object->EditNodeArray()[pin] = 0;
                    if (section.missingHiddenNode.empty()) {
                        section.missingHiddenNode = name;
                        section.missingHiddenElement = object;
                    }
                }
            }
        }
        highestNumber = next;
        for (CCirRecord* bus : buses) {
            bus->EditNodeArray().assign(bus->PinPoints().size(), -1);
            for (size_t member = 0; member < bus->PinPoints().size(); ++member) {
                const int root = map.Root(map.Slot(CellOf(bus->page, bus->PinPoints()[member])));
                const int number = numbers[static_cast<size_t>(root)];
                bus->EditNodeArray()[member] = number < 0 && map.IsGround(root) ? 0 : number;
            }
        }
        for (CCirRecord* object : parts) {
            if (object->kind != kObjWire)
                continue;
            const int root = object->PinPoints().empty() ? -1 : map.Root(SlotOfPin(*object, 0));
            const int number = root < 0 ? -1 : numbers[static_cast<size_t>(root)];
            object->EditNodeArray().assign(1, number < 0 && root >= 0 && map.IsGround(root) ? 0 : number);
        }
        // A text on a net that no pin numbered names that net by a label of its own (-2, -3 ...).
        int label = -1;
        std::map<int, int> labels;
        for (size_t i = 0; i < nameTexts.size(); ++i) {
            const int slot = map.Find(TextCell(*nameTexts[i]));
            if (slot < 0) {
                nameTexts[i]->nodeNumber = -1;
                continue;
            }
            const int root = map.Root(slot);
            int number = numbers[static_cast<size_t>(root)];
            if (number < 0 && map.IsGround(root))
                number = 0;
            if (number < 0) {
                const auto found = labels.find(root);
                number = found != labels.end() ? found->second : (labels[root] = --label);
            }
            nameTexts[i]->nodeNumber = number;
        }
    }

    // One record per net, in the order of the pins that define them.
    void FixUpNodes()
    {
        const std::vector<CNodeRecord> previous = std::move(section.nodeRecords);
        section.nodeRecords.assign(static_cast<size_t>(highestNumber) + 1, CNodeRecord{});
        int order = 0;
        for (CCirRecord* object : parts) {
            if (object->kind != kObjComponent)
                continue;
            for (size_t pin = 0; pin < object->NodeArray().size() && pin < object->PinPoints().size(); ++pin) {
                const int number = object->NodeArray()[pin];
                if (number <= 0 || (IsHiddenPin(*object, pin) && number <= section.pinDefinedNodes))
                    continue;
                CNodeRecord& record = section.nodeRecords[static_cast<size_t>(number)];
                if (record.kind != 86)
                    continue;
                record.kind = 0;
                record.order = ++order;
                record.node = number;
                record.mappedNode = number;
                record.page = (object->flags & 0x10) ? -1 : object->page;
                record.x = object->PinPoints()[pin].x;
                record.y = object->PinPoints()[pin].y;
            }
        }
        for (const CCirText* text : nameTexts)
            if (text->nodeNumber > 0)
                section.nodeRecords[static_cast<size_t>(text->nodeNumber)].flags |= kNodeNamedByText;
        // The label offsets of the previous records (or of the records a circuit file gave) stay
        // with the net of the same position, page and number: first at the same index, then anywhere.
        auto same = [](const CNodeRecord& a, const CNodeRecord& b) {
            return a.x == b.x && a.y == b.y && a.page == b.page && a.node == b.node;
        };
        for (size_t i = 1; i < section.nodeRecords.size(); ++i) {
            CNodeRecord& record = section.nodeRecords[i];
            if (record.kind == 86)
                continue;
            const CNodeRecord* match = i < previous.size() && same(previous[i], record) ? &previous[i] : nullptr;
            for (size_t j = 1; !match && j < previous.size(); ++j)
                if (same(previous[j], record))
                    match = &previous[j];
            if (match) {
                record.labelOffsetX = match->labelOffsetX;
                record.labelOffsetY = match->labelOffsetY;
            }
        }
    }
};

} // namespace

int NumberSectionNodes(CLinkList& objects, CLinkList& texts, CCirSection& section, int sectionIndex, int level)
{
    Numbering numbering{objects, texts, section, sectionIndex, level, {}, {}, {}, 0, {}, {}, 0};
    try {
        numbering.Collect();
        numbering.Connect();
        numbering.NumberPins();
        numbering.FixUpNodes();
    } catch (const std::bad_alloc&) {
        section.nodeRecords.clear();
        section.pinDefinedNodes = 0;
        return kStatusOutOfMemory;
    }
    return kStatusOk;
}

void NumberBusWires(CLinkList& objects, CCirSection& section, int sectionIndex, int level)
{
    CLinkList noTexts;
    Numbering numbering{objects, noTexts, section, sectionIndex, level, {}, {}, {}, 0, {}, {}, 0};
    numbering.AssignBusNumbers();
}
