// The one place that installs what the device families give the netlist generation: each family's
// component expanders as its registry row names it.
#include "run/component_expand.h"
#include "netlist/family_registry.h"
#include "netlist/run_object.h"

void InstallDeviceExpanders()
{
    for (const DeviceFamilyEntry& row : DeviceFamilyTable)
        if (row.installExpanders)
            row.installExpanders();
}
