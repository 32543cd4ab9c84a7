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
    const auto scopedName = [&](const std::string& candidate, std::string& out) {
        char* scoped = MakeScopedName(candidate.c_str(), level, false);
        if (!scoped)
            return false;
        out = scoped;
        str_free(&scoped);
        return true;
    };
    std::string name = base;
    std::string scopedBase;
    if (!scopedName(base, scopedBase))
        return kStatusOutOfMemory;
    if (nodes.FindName(scopedBase) >= 0) {
        std::string scoped;
        for (int n = nodes.FirstUntriedSuffix(scopedBase);; ++n) {
            name = base + "_" + std::to_string(n);
            if (!scopedName(name, scoped))
                return kStatusOutOfMemory;
            if (nodes.FindName(scoped) < 0) {
                nodes.NoteSuffixesTaken(scopedBase, n + 1);
                break;
            }
        }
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
        nameTables.nodeTable.push_back({entry.Name(), runSection < 0 ? 0 : runSection, level});
        nameTables.analogNodes.push_back(static_cast<int>(nameTables.nodeTable.size()) - 1);
        analogNodeTotal = std::max(analogNodeTotal, number);
    }
    *outIndex = index;
    return kStatusOk;
}
