// The one place that installs the component expanders of the device families.
#include "netlist/component_expand.h"

#include "models/controlled_sources.h"

void InstallDeviceExpanders()
{
    // Each device family adds the call that installs its expanders here.
    InstallControlledSourceExpanders();
}
