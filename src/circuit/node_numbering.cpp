/*
 * Works out which pins, wire ends and node-name texts of one section and level lie on the same
 * net, and numbers the nets that component pins meet, with 0 for ground. Positions are compared as
 * grid cells, and a union-find over the used cells holds the nets. The steps share that map and
 * must keep their order: all cells are entered, then all joins made, and only then numbers given,
 * since a later join would merge nets already numbered.
 */
#include "circuit/node_numbering.h"

#include "circuit/circuit_records.h"
#include "support/status_codes.h"

#include <map>
#include <new>
#include <numeric>
#include <string>
#include <strings.h>
#include <tuple>
#include <vector>

namespace {

// A grid cell of a page.
struct Cell {
    // The page belongs to the key, so equal positions on two pages are different cells; only ties
    // and node-name texts join nets across pages.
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
    return {page, point.x / kSchematicGridUnit, point.y / kSchematicGridUnit};
}

// A node-name text stands on the cell its position rounds to.
Cell TextCell(const CCirText& text)
{
    auto round = [](int pixels) {
        // A remainder of up to 3 pixels stays on the lower line, 4 or more goes up. Pins are cut
        // down instead, in CellOf.
        return pixels / kSchematicGridUnit + (pixels % kSchematicGridUnit > 3 ? 1 : 0);
    };
    return {text.page, round(text.x), round(text.y)};
}

// The nets of the used cells: one slot per cell, joined by union; a net that touches ground is ground.
class PointMap {
public:
    int Slot(const Cell& cell)
    {
        // Returning the old slot for a known cell is what connects two pins that lie on it. A new
        // cell starts as its own root, and both vectors grow together because the slot indexes
        // both.
        const auto found = slots_.find(cell);
        if (found != slots_.end())
            return found->second;
        const int slot = static_cast<int>(parent_.size());
        slots_.emplace(cell, slot);
        parent_.push_back(slot);
        ground_.push_back(false);
        return slot;
    }
    // The slot of a cell that holds a pin or wire end; -1 for a cell nothing lies on.
    int Find(const Cell& cell) const
    {
        const auto found = slots_.find(cell);
        return found == slots_.end() ? -1 : found->second;
    }
    int Root(int slot)
    {
        // Each step links the slot to its grandparent, which shortens the chain for later lookups
        // but leaves the roots as they are. A slot of -1 must not get here, as it would index
        // outside the vector.
        while (parent_[static_cast<size_t>(slot)] != slot) {
            int& up = parent_[static_cast<size_t>(slot)];
            up = parent_[static_cast<size_t>(up)];
            slot = up;
        }
        return slot;
    }
    void Join(int a, int b)
    {
        a = Root(a);
        b = Root(b);
        if (a == b)
            return;
        // The root of b stays and takes over the ground mark of a. The mark at a's former root is
        // out of date from then on, so marks are read through Root only.
        parent_[static_cast<size_t>(a)] = b;
        ground_[static_cast<size_t>(b)] = ground_[static_cast<size_t>(b)] || ground_[static_cast<size_t>(a)];
    }
    void Ground(int slot) { ground_[static_cast<size_t>(Root(slot))] = true; }
    bool IsGround(int slot) { return ground_[static_cast<size_t>(Root(slot))]; }
    size_t Size() const { return parent_.size(); }

private:
    std::map<Cell, int> slots_;
    std::vector<int> parent_;
    std::vector<bool> ground_;
};

bool PageInUse(const CCirSection& section, int page)
{
    if (page < 0 || static_cast<size_t>(page) >= section.pages.size())
        return false;
    const CCirPage& entry = section.pages[static_cast<size_t>(page)];
    return entry.exists && !entry.switchedOff;
}

struct Numbering {
    CLinkList& objects;
    CLinkList& texts;
    CCirSection& section;
    int sectionIndex;
    int level;
    PointMap map;
    std::vector<CCirRecord*> parts;    // active components and wires of the section, in list order
    std::vector<CCirText*> nameTexts;  // active node-name texts of the section

    bool Active(const CCirRecord& object) const
    {
        return object.level == level && object.section == sectionIndex && !object.disabled &&
               !(object.flags & 0x200) && PageInUse(section, object.page);
    }

    void Collect()
    {
        for (CLinkNode* node = objects.head; node; node = node->next) {
            CCirRecord* object = ObjectOfNode(node);
            if (!object || (object->kind != kObjComponent && object->kind != kObjWire))
                continue;
            if (object->kind == kObjWire && (!Active(*object) || object->busNumber != 0)) {
                // An inactive wire and a bus wire are part of no net.
                object->nodeArray.assign(1, -1);
                continue;
            }
            if (!Active(*object))
                continue;
            // Every pin point gets a slot here, so a later lookup of a part's pin never yields -1.
            // A cell that a wire merely passes over gets none, and wires that just cross stay
            // separate nets.
            parts.push_back(object);
            for (const CPixelPoint& point : object->pinPoints)
                map.Slot(CellOf(object->page, point));
        }
        for (CLinkNode* node = texts.head; node; node = node->next) {
            CCirText* text = GridTextOfNode(node);
            if (text && (text->flags & kTextNamesNode) && text->level == level && text->section == sectionIndex &&
                !text->disabled && PageInUse(section, text->page))
                nameTexts.push_back(text);
        }
    }

    int SlotOfPin(const CCirRecord& object, size_t pin)
    {
        return map.Find(CellOf(object.page, object.pinPoints[pin]));
    }

    void Connect()
    {
        // Ties are gathered first because one joins nothing until a second with the same PART
        // turns up; only their first pin counts.
        std::vector<CCirRecord*> ties;
        for (CCirRecord* object : parts) {
            const size_t pins = object->pinPoints.size();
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
        // Node-name texts that stand on a net join the nets of equal names.
        std::vector<int> textSlots;
        for (CCirText* text : nameTexts) {
            // Find and not Slot: a text away from any pin or wire end must not create a net of its
            // own. It gets -1 and is passed over below.
            const int slot = map.Find(TextCell(*text));
            text->connected = slot >= 0;
            textSlots.push_back(slot);
        }
        for (size_t i = 0; i < nameTexts.size(); ++i) {
            if (textSlots[i] < 0)
                continue;
            // Texts "OUT" and "out" on two pages make one net here, and if either stands on a
            // grounded net, the joined net is ground.
            for (size_t j = i + 1; j < nameTexts.size(); ++j)
                if (textSlots[j] >= 0 && strcasecmp(nameTexts[i]->text.c_str(), nameTexts[j]->text.c_str()) == 0)
                    map.Join(textSlots[i], textSlots[j]);
        }
    }

    // Gives the nets their numbers in the order component pins first meet them.
    void NumberPins()
    {
        // Indexed by root slot, -1 meaning not yet numbered. This works because no slot is added
        // and no net joined after Connect.
        std::vector<int> numbers(map.Size(), -1);
        int next = 0;
        for (CCirRecord* object : parts) {
            if (object->kind != kObjComponent || object->compKind == 0 || object->compKind == kCompKindBlank)
                continue;
            object->nodeArray.assign(object->pinPoints.size(), 0);
            for (size_t pin = 0; pin < object->pinPoints.size(); ++pin) {
                const int root = map.Root(SlotOfPin(*object, pin));
                int& number = numbers[static_cast<size_t>(root)];
                // Ground takes 0 and uses up no number. If one component has pins on net A and
                // ground and the next on A and B, their nodeArrays become 1, 0 and 1, 2, and next
                // ends at 2.
                if (number < 0)
                    number = map.IsGround(root) ? 0 : ++next;
                object->nodeArray[pin] = number;
            }
        }
        section.pinDefinedNodes = next;
        for (CCirRecord* object : parts) {
            if (object->kind != kObjWire)
                continue;
            const int root = object->pinPoints.empty() ? -1 : map.Root(SlotOfPin(*object, 0));
            const int number = root < 0 ? -1 : numbers[static_cast<size_t>(root)];
            // A wire never creates a number: on a net without one it gets -1, or 0 if that net is
            // grounded.
            object->nodeArray.assign(1, number < 0 && root >= 0 && map.IsGround(root) ? 0 : number);
        }
        for (size_t i = 0; i < nameTexts.size(); ++i) {
            const int slot = map.Find(TextCell(*nameTexts[i]));
            // A connected text still gets -1 when its net has only wires and no numbered component
            // pin.
            nameTexts[i]->nodeNumber = slot < 0 ? -1 : numbers[static_cast<size_t>(map.Root(slot))];
        }
    }

    // One record per net, in the order of the pins that define them.
    void FixUpNodes()
    {
        // One record more than the count, so that the index is the node number; record 0, for
        // ground, is not filled here.
        section.nodeRecords.assign(static_cast<size_t>(section.pinDefinedNodes) + 1, CNodeRecord{});
        int order = 0;
        for (CCirRecord* object : parts) {
            if (object->kind != kObjComponent)
                continue;
            for (size_t pin = 0; pin < object->nodeArray.size() && pin < object->pinPoints.size(); ++pin) {
                const int number = object->nodeArray[pin];
                if (number <= 0)
                    continue;
                CNodeRecord& record = section.nodeRecords[static_cast<size_t>(number)];
                // The first pin to reach a record sets its kind to 0, so later pins of that node
                // leave its order, page and position alone.
                if (record.kind != 86)
                    continue;
                record.kind = 0;
                record.order = ++order;
                record.node = number;
                record.mappedNode = number;
                record.page = (object->flags & 0x10) ? -1 : object->page;
                record.x = object->pinPoints[pin].x;
                record.y = object->pinPoints[pin].y;
            }
        }
        for (const CCirText* text : nameTexts)
            if (text->nodeNumber > 0)
                section.nodeRecords[static_cast<size_t>(text->nodeNumber)].flags |= kNodeNamedByText;
    }
};

} // namespace

int NumberSectionNodes(CLinkList& objects, CLinkList& texts, CCirSection& section, int sectionIndex, int level)
{
    Numbering numbering{objects, texts, section, sectionIndex, level, {}, {}, {}};
    try {
        numbering.Collect();
        numbering.Connect();
        numbering.NumberPins();
        numbering.FixUpNodes();
    } catch (const std::bad_alloc&) {
        // Records and count are emptied together so that they agree; numbers already written to
        // objects and texts are not taken back.
        section.nodeRecords.clear();
        section.pinDefinedNodes = 0;
        return kStatusOutOfMemory;
    }
    return kStatusOk;
}
