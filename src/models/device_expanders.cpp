// The one place that installs what the device families give the netlist generation: each family's
// component expanders as its registry row names it, and the generation steps the families carry
// out after the walk over the elements.
#include "netlist/component_expand.h"
#include "netlist/family_registry.h"
#include "netlist/generation_steps.h"
#include "netlist/run_object.h"

namespace {

// K devices find their inductors once every inductor exists; the shunt elements of the options
// (CSHUNT, RSHUNT, RPFORISOURCE) are added to the expanded circuit.
void InstallFamilyGenerationSteps()
{
    CGenerationSteps steps = GenerationSteps();
    steps.processCouplingDevices = [](CThread* run) { return run->SetUpCouplings(); };
    steps.addNodeShuntCapacitors = [](CThread* run, double value) { return run->AddNodeShuntCapacitors(value); };
    steps.addNodeShuntResistors = [](CThread* run, double value) { return run->AddNodeShuntResistors(value); };
    steps.addSourceShuntResistors = [](CThread* run, double value) { return run->AddSourceShuntResistors(value); };
    SetGenerationSteps(steps);
}

} // namespace

void InstallDeviceExpanders()
{
    for (const DeviceFamilyEntry& row : DeviceFamilyTable)
        if (row.installExpanders)
            row.installExpanders();
    InstallFamilyGenerationSteps();
}
