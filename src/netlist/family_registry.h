// The device-family registry: one row per family, in load order, naming everything the program needs
// of the family. Everything else about the families is derived from these rows:
//
//   DeviceFamilyTable (rows)  -> CDeviceFamilies: the run's header of each family (makeHeader)
//                             -> StateFamilies, TruncationFamilyOrder, TruncationRuleOf (traits)
//                             -> LoadOrderFamilies (traits.setUpRank), BranchFamilies (traits.branchRank)
//                             -> DeviceOutputNames: the device.variable lists (outputs)
//                             -> InstallDeviceExpanders (installExpanders)
//                             -> ModelParamAliases (modelTypes, aliases)
//
// The rows are a plain constexpr table (netlist/family_registry.cpp), not self-registration: the
// core is a static library, and an object nothing refers to would be dropped by the linker. The
// derived orders are computed at compile time there, and static_asserts stop a table whose ranks
// repeat or whose rows stand out of their DeviceFamily place.
#pragma once
#include "models/device_output_names.h"
#include "models/model_params.h"
#include "netlist/device_header.h"
#include "solver/integration.h"

#include <memory>
#include <span>

// A family's device.variable list: its entries and where the family's entries stand in the joint
// list (lists are shown in rank order; 0: the family offers none).
struct CFamilyOutputs {
    std::span<const DeviceOutputName> (*names)() = nullptr;
    int listRank = 0;
};

struct DeviceFamilyEntry {
    DeviceFamily family;   // the row's own place, checked at compile time
    const char* name;      // the family name as lists and messages show it
    int32_t flags;
    // Makes the run's header of the family: its own header class, or CDeviceHeader until the family
    // is built.
    std::unique_ptr<CDeviceHeader> (*makeHeader)();
    CFamilyTraits traits;
    CFamilyOutputs outputs;
    // Installs the component expanders of the elements that become devices of this family; null
    // while no element expands into it.
    void (*installExpanders)();
    // The model types whose models the family's devices take, and the alternative parameter names
    // those types accept.
    std::span<const int> modelTypes;
    std::span<const ModelParamAlias> aliases;
};

// The 67 families in load order.
extern const DeviceFamilyEntry DeviceFamilyTable[kDeviceFamilyCount];

// The families in set-up and load order: the families that have instances are set up and loaded in
// this order (ascending traits.setUpRank).
extern const std::span<const int> LoadOrderFamilies;
// The families that own branch unknowns, in numbering order (ascending traits.branchRank).
extern const std::span<const int> BranchFamilies;
// The traits rows of the families that keep charge and current states, in the order in which
// LayoutStateArrays gives out state indices and the step estimate visits them (ascending
// traits.stateRank).
extern const std::span<const CFamilyTraits> StateFamilies;

// Makes a header of class Header for a registry row.
template <class Header>
std::unique_ptr<CDeviceHeader> MakeHeader()
{
    return std::make_unique<Header>();
}
