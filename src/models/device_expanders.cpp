// The one place that installs the component expanders of the device families.
#include "models/bipolar_devices.h"
#include "models/controlled_sources.h"
#include "models/diode_devices.h"
#include "models/function_sources.h"
#include "models/jfet_devices.h"
#include "models/mos_devices.h"
#include "models/passive_devices.h"
#include "models/pulse_sine_sources.h"
#include "netlist/component_expand.h"

void InstallDeviceExpanders()
{
    // Each device family adds the call that installs its expanders here.
    InstallPassiveExpanders();
    InstallDiodeExpanders();
    InstallJfetExpanders();
    InstallFunctionSourceExpanders();
    InstallMosfetExpanders();
    InstallControlledSourceExpanders();
    InstallPulseSineSourceExpanders();
    InstallBipolarExpanders();
}
