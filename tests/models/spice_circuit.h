// A test fixture that reads a SPICE text as a circuit's page, generates the run and solves its
// operating point (tests/common/spice_run.h), with lookups of devices by name.
#pragma once
#include "../common/spice_run.h"
#include "models/jfet_devices.h"
#include "netlist/device_family.h"

#include <gtest/gtest.h>

#include <string>

namespace testcircuits {

using spicerun::ReadFixture;

class SpiceCircuit : public spicerun::SpiceRun {
protected:
    // The device of a family made from the netlist part of that name; null (a failure) when none.
    template <class Device>
    Device* Find(CDeviceHeader& family, const std::string& part)
    {
        for (CDeviceInstance* device = family.head; device; device = device->next)
            if (device->component && device->component->GetAttrValue(CirAttr(kAttrPart)) == part)
                return static_cast<Device*>(device);
        ADD_FAILURE() << "no device " << part;
        return nullptr;
    }
    CJfetDevice* Jfet(const std::string& part) { return Find<CJfetDevice>(run->deviceFamilies.jfet, part); }
};

} // namespace testcircuits
