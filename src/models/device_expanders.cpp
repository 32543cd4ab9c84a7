// The one place that installs the component expanders of the device families: each family's
// installer as its registry row names it.
#include "netlist/component_expand.h"
#include "netlist/family_registry.h"

void InstallDeviceExpanders()
{
    for (const DeviceFamilyEntry& row : DeviceFamilyTable)
        if (row.installExpanders)
            row.installExpanders();
}
