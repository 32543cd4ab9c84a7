// Node lookups on the run's node table and the display names of interface nodes.
#include "netlist/node_lookup.h"

#include "netlist/level_table.h"
#include "netlist/level_names.h"
#include "netlist/run_object.h"
#include "support/bounded_text.h"
#include "support/owned_string.h"
#include "support/text_copy.h"

#include <algorithm>
#include <memory>
#include <new>
#include <cstring>
#include <strings.h>
#include <unordered_map>

namespace {

// A nodeClass of -1 accepts an entry of any class; any other value must equal the entry's class.
bool ClassMatches(const CNodeEntry& entry, int nodeClass)
{
    return nodeClass == -1 || entry.nodeClass == nodeClass;
}

} // namespace

// Adds the suffix whole or not at all. Text, suffix and terminator must fit: "12" becomes
// "12$ATOD" in 8 bytes, while in 7 bytes the test 2 + 5 < 7 fails and the buffer stays "12".
void AppendInterfaceSuffix(char* buffer, size_t size, int direction)
{
    if (!buffer || size == 0)
        return;
    const char* suffix = direction == kInterfaceDtoA ? "$DTOA" : "$ATOD";
    const size_t length = std::strlen(buffer);
    if (length + std::strlen(suffix) < size)
        std::strcpy(buffer + length, suffix);
}

std::string MakeInterfaceNodeName(int nodeNumber, int direction)
{
    char name[40];
    str_nprintf(name, sizeof name, "%d", nodeNumber);
    AppendInterfaceSuffix(name, sizeof name, direction);
    return name;
}

// Returns a position in nodes.entries, not a node number, or -1. The name index is tried first,
// then a scan of the whole table. Ground is answered before either and without regard to
// nodeClass.
int CThread::FindNodeIndex(const char* name, int level, int nodeClass) const
{
    if (!name)
        return -1;
    // "0" and "X1.0" are ground wherever they are named.
    const char* dot = std::strrchr(name, '.');
    // Only the part after the last dot counts, so "X1.0" is ground but "X1.10" is not. Ground is
    // entry 0, provided the table has entries.
    if (std::strcmp(dot ? dot + 1 : name, "0") == 0)
        return nodes.count > 0 ? 0 : -1;
    std::string key;
    // Names that begin with "$G_" and names asked for at level 1 or below are looked up without a
    // scope; deeper names get the scope of their level first.
    if (strncasecmp(name, "$G_", 3) == 0 || level <= 1) {
        key = UpperCopy(name);
    } else {
        char* scoped = MakeScopedName(name, level, false);
        if (!scoped)
            return -1;
        // The key takes its own copy, so the scoped text can be freed at once.
        key = scoped;
        str_free(&scoped);
    }
    const int found = nodes.FindName(key);
    if (found >= 0) {
        if (found < nodes.count && ClassMatches(nodes.entries[static_cast<size_t>(found)], nodeClass))
            return found;
        // Another class may carry the same name on another entry (the index keeps the newest).
    }
    std::string spare;
    // Reached when the index has no entry for the key or has one of another class. The scan
    // ignores case and returns the lowest matching position. Comparing lengths first makes the
    // bounded comparison a match of the whole name and not just of a prefix.
    for (int i = 0; i < nodes.count; ++i) {
        const CNodeEntry& entry = nodes.entries[static_cast<size_t>(i)];
        if (ClassMatches(entry, nodeClass) && entry.NameLength() == key.size() &&
            strncasecmp(entry.NameText(spare).data(), key.c_str(), key.size()) == 0)
            return i;
    }
    return -1;
}

// Walks from the newest entry back. An entry of the asked level wins; otherwise the newest entry
// of any other level is used. With the number at entries 3 (level 2), 5 (level 1) and 7 (level 3),
// level 1 gives 5 and level 4 gives 7.
int CThread::FindPinNodeIndex(int nodeNumber, int level, int nodeClass) const
{
    int anyLevel = -1;
    for (int i = nodes.count - 1; i >= 0; --i) {
        const CNodeEntry& entry = nodes.entries[static_cast<size_t>(i)];
        if (entry.number != nodeNumber || !ClassMatches(entry, nodeClass))
            continue;
        if (entry.level == level)
            return i;
        if (anyLevel < 0)
            anyLevel = i;
    }
    return anyLevel;
}

std::string CThread::GetPinNodeName(int nodeNumber, int level, int nodeClass, int stripScope) const
{
    const int index = FindPinNodeIndex(nodeNumber, level, nodeClass);
    if (index < 0)
        return {};
    return StripScopePrefix(nodes.entries[static_cast<size_t>(index)].Name().c_str(), level, stripScope != 0);
}

std::string CThread::GetPinNodeRawName(int nodeNumber, int level, int nodeClass) const
{
    const int index = FindPinNodeIndex(nodeNumber, level, nodeClass);
    return index < 0 ? std::string() : nodes.entries[static_cast<size_t>(index)].Name();
}

// Unlike FindPinNodeIndex, this takes the oldest matching entry, so the two can give different
// names for a node that has several. The first pass wants the exact level, the second accepts any.
std::string CThread::GetNodeName(int nodeNumber, int level, int nodeClass, int stripScope) const
{
    for (int i = 0; i < nodes.count; ++i) {
        const CNodeEntry& entry = nodes.entries[static_cast<size_t>(i)];
        if (entry.number == nodeNumber && entry.level == level && ClassMatches(entry, nodeClass))
            return StripScopePrefix(entry.Name().c_str(), level, stripScope != 0);
    }
    for (int i = 0; i < nodes.count; ++i) {
        const CNodeEntry& entry = nodes.entries[static_cast<size_t>(i)];
        if (entry.number == nodeNumber && ClassMatches(entry, nodeClass))
            return StripScopePrefix(entry.Name().c_str(), level, stripScope != 0);
    }
    return {};
}

namespace {

// A scoped name as the look-ups compare it (FoldedNameChar of every character).
std::string FoldedName(const char* text)
{
    std::string folded(text);
    for (char& c : folded)
        c = FoldedNameChar(c);
    return folded;
}

} // namespace

// The map holds plain pointers to records of the circuit's object list and does not own them.
struct CThread::CComponentIndex::CNames {
    std::unordered_map<std::string, CCirRecord*> byName;
};

// These members are defaulted here, where CNames is a complete type, because destroying the held
// map needs its definition.
CThread::CComponentIndex::CComponentIndex() = default;
CThread::CComponentIndex::CComponentIndex(CComponentIndex&&) noexcept = default;
CThread::CComponentIndex& CThread::CComponentIndex::operator=(CComponentIndex&&) noexcept = default;
CThread::CComponentIndex::~CComponentIndex() = default;

CThread::CComponentIndex CThread::BuildComponentIndex()
{
    // Without memory for it, the index is one that no look-up uses (its count matches no list).
    CComponentIndex index;
    try {
        index.names = std::make_unique<CComponentIndex::CNames>();
        for (CLinkNode* node = Circuit().objectList.head; node; node = node->next) {
            CCirRecord* element = ObjectOfNode(node);
            if (!element || element->kind != kObjComponent)
                continue;
            const CCirAttrValue* part = element->FindAttr(CirAttr(kAttrPart));
            if (!part || part->value.empty())
                continue;
            char* scoped = MakeScopedName(part->value.c_str(), element->GetLevel(), false);
            if (!scoped)
                return index;
            const std::string key = FoldedName(scoped);
            str_free(&scoped);
            // emplace leaves an existing key alone, so of two components with equal scoped names
            // the first in the list is kept, the same one the list scan in FindComponent would
            // return.
            index.names->byName.emplace(key, element);
        }
    } catch (const std::bad_alloc&) {
        index.names.reset();
        return index;
    }
    // Set only after the whole list has been walked, so that a partly filled index is not taken
    // for a complete one.
    index.objectCount = Circuit().objectList.count;
    return index;
}

// Null means either that no such component exists or that it has no device.
CDeviceInstance* CThread::FindPartDevice(const char* name, int level)
{
    CCirRecord* element = FindComponent(name, level);
    return element ? element->device : nullptr;
}

CCirRecord* CThread::FindComponent(const char* name, int level)
{
    if (!name || !*name)
        return nullptr;
    char* scoped = MakeScopedName(name, level, false);
    if (!scoped)
        return nullptr;
    const std::string wanted = scoped;
    str_free(&scoped);
    // The object count is the test for a current index; a different count rebuilds it before use.
    if (indexComponents && componentIndex.objectCount != Circuit().objectList.count)
        componentIndex = BuildComponentIndex();
    // Tested again because the rebuild may have failed; the list scan below then answers. With a
    // current index, a miss is final and no scan follows.
    if (indexComponents && componentIndex.objectCount == Circuit().objectList.count) {
        const auto& byName = componentIndex.names->byName;
        const auto found = byName.find(FoldedName(wanted.c_str()));
        return found == byName.end() ? nullptr : found->second;
    }
    for (CLinkNode* node = Circuit().objectList.head; node; node = node->next) {
        CCirRecord* element = ObjectOfNode(node);
        if (!element || element->kind != kObjComponent)
            continue;
        const CCirAttrValue* part = element->FindAttr(CirAttr(kAttrPart));
        if (part && !part->value.empty() && IsScopedNameOf(*this, wanted.c_str(), part->value.c_str(), element->GetLevel()))
            return element;
    }
    return nullptr;
}

// The pin's stored index is preferred when it lies inside the table. Otherwise its node name is
// resolved, with "0" as entry 0. The result is -1 when neither leads to an entry.
int CThread::PinNodeEntry(const CCirRecord* element, int pin) const
{
    if (!element || pin < 0 || static_cast<size_t>(pin) >= element->pins.size())
        return -1;
    const CElementPin& bound = element->pins[static_cast<size_t>(pin)];
    if (bound.nodeIndex >= 0 && bound.nodeIndex < nodes.count)
        return bound.nodeIndex;
    if (bound.node.empty())
        return -1;
    if (bound.node == "0")
        return nodes.count > 0 ? 0 : -1;
    const int found = nodes.FindName(bound.node);
    return found < nodes.count ? found : -1;
}

void CThread::SyncNodeNameTables()
{
    // One entry per node number (its first name), and every further name of the circuit's level (a
    // node-name text, a wire's other name). A further name inside a call (an instance's pin, X1.A)
    // gets none: the expressions and the name lists take a node's first name, and FindNodeNumber
    // finds the others in the node table. A deep hierarchy's entries are nearly all such names.
    std::vector<CRunNode>().swap(nameTables.nodeTable);
    // Slot number - 1 holds the position of that node's first name in nodeTable, or -1 while it
    // has none.
    nameTables.analogNodes.assign(static_cast<size_t>(analogNodeTotal), -1);
    nameTables.digitalNodes.assign(static_cast<size_t>(digitalNodeTotal), -1);
    nameTables.nodeTable.reserve(nameTables.analogNodes.size() + nameTables.digitalNodes.size() + 1);
    for (int i = 0; i < nodes.count; ++i) {
        const CNodeEntry& entry = nodes.entries[static_cast<size_t>(i)];
        std::vector<int>* numbers = entry.nodeClass == kNodeAnalog    ? &nameTables.analogNodes
                                    : entry.nodeClass == kNodeDigital ? &nameTables.digitalNodes
                                                                      : nullptr;
        // Ground (number 0), other classes and numbers beyond the totals have no slot; such
        // entries are kept only at level 1 or below.
        const bool numbered =
            numbers && entry.number >= 1 && static_cast<size_t>(entry.number) <= numbers->size();
        const bool first = numbered && (*numbers)[static_cast<size_t>(entry.number - 1)] < 0;
        if (!first && entry.level > 1)
            continue;
        // Must come before the push_back, since the current size is the position the new entry
        // will get. If analog node 3 is met first with 5 entries in the table, analogNodes[2]
        // becomes 5, and a later name of node 3 leaves it so.
        if (first)
            (*numbers)[static_cast<size_t>(entry.number - 1)] = static_cast<int>(nameTables.nodeTable.size());
        nameTables.nodeTable.push_back({CCompactText(entry.Name()), runSection < 0 ? 0 : runSection, entry.level});
    }
}
