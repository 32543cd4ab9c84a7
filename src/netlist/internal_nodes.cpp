// Internal nodes of devices: series resistances, parasitics and auxiliary branches get nodes of their
// own after the circuit's nodes are numbered.
#include "netlist/node_classes.h"
#include "netlist/run_object.h"
#include "support/owned_string.h"
#include "support/status_codes.h"

#include <algorithm>
#include <string>
#include <vector>

int CThread::AddInternalNode(CCirRecord* element, const char* suffix, int number, int* outIndex)
{
    *outIndex = -1;
    const int level = element ? element->level : 1;
    const std::string base = (element ? element->GetAttrValue(CirAttr(kAttrPart)) : std::string()) + suffix;
    // The name is free, or the first of base_1, base_2 ... that is. Many parts of one name (a
    // netlist's duplicates) would make that search quadratic; the table remembers where it ended.
    std::string name = base;
    std::string scopedBase;
    for (int n = 0;; ++n) {
        char* scoped = MakeScopedName(name.c_str(), level, false);
        if (!scoped)
            return kStatusOutOfMemory;
        const bool taken = nodes.FindName(scoped) >= 0;
        if (n == 0)
            scopedBase = scoped;
        str_free(&scoped);
        if (!taken) {
            if (n > 0)
                nodes.NoteSuffixesTaken(scopedBase, n + 1);
            break;
        }
        if (n == 0)
            n = nodes.FirstUntriedSuffix(scopedBase) - 1;
        name = base + "_" + std::to_string(n + 1);
    }
    const bool newNumber = number < 0;
    if (newNumber)
        number = AnalogNodeCount() + 1;
    std::vector<char> buffer(name.begin(), name.end());
    buffer.push_back('\0');
    int index = -1;
    if (const int status = AddNode(nullptr, buffer.data(), &index, level, number, 0, 0, 0); status != kStatusOk)
        return status;
    if (index < 0)
        return kStatusOutOfMemory;
    CNodeEntry& entry = nodes.entries[static_cast<size_t>(index)];
    entry.nodeClass = kNodeAnalog;
    if (newNumber) {
        nameTables.nodeTable.push_back({entry.name, runSection < 0 ? 0 : runSection, level});
        nameTables.analogNodes.push_back(static_cast<int>(nameTables.nodeTable.size()) - 1);
        analogNodeTotal = std::max(analogNodeTotal, number);
    }
    *outIndex = index;
    return kStatusOk;
}
