#include "run/component_expand.h"

#include "cirdata/circuit_records.h"
#include "netlist/family_registry.h"
#include "netlist/run_object.h"

#include <array>
#include <cstddef>

namespace {

// Component kinds are small numbers (the component-kind table's rows).
constexpr int kMaxCompKind = 512;

std::array<ComponentExpander, kMaxCompKind>& Expanders()
{
    static std::array<ComponentExpander, kMaxCompKind> table{};
    return table;
}

}  // namespace

ComponentExpander SetComponentExpander(int compKind, ComponentExpander expander)
{
    if (compKind < 0 || compKind >= kMaxCompKind)
        return nullptr;
    ComponentExpander previous = Expanders()[static_cast<size_t>(compKind)];
    Expanders()[static_cast<size_t>(compKind)] = expander;
    return previous;
}

ComponentExpander GetComponentExpander(int compKind)
{
    if (compKind < 0 || compKind >= kMaxCompKind)
        return nullptr;
    return Expanders()[static_cast<size_t>(compKind)];
}

int ElementPinNode(const CThread& run, const CCirRecord& element, int pin)
{
    if (pin < 0 || static_cast<size_t>(pin) >= element.pins.size())
        return -1;
    const int index = element.pins[static_cast<size_t>(pin)].nodeIndex;
    if (index < 0 || index >= run.nodes.count)
        return -1;
    return run.nodes.entries[static_cast<size_t>(index)].number;
}

// Each family's component expanders, as its registry row names them.
void InstallDeviceExpanders()
{
    for (const DeviceFamilyEntry& row : DeviceFamilyTable)
        if (row.installExpanders)
            row.installExpanders();
}
