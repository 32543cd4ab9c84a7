// A run object read from SPICE text, for the MOSFET tests: the operating-point fixture of
// tests/common/spice_run.h with the run's MOSFETs by name.
#pragma once
#include "../common/spice_run.h"
#include "support/cir_object.h"
#include "models/mos_devices.h"

#include <cctype>
#include <map>
#include <string>

namespace mostest {

using spicerun::ReadFixture;

class MosCircuit : public spicerun::SpiceRun {
protected:
    // The MOSFETs of the run by part name (upper case).
    std::map<std::string, CMosfetDevice*> Mosfets() const
    {
        std::map<std::string, CMosfetDevice*> devices;
        for (CDeviceInstance* item = run->deviceFamilies.mosfet.head; item; item = item->next) {
            auto* device = static_cast<CMosfetDevice*>(item);
            std::string name = device->line.element ? device->line.element->GetAttrValue(CirAttr(kAttrPart)) : "";
            for (char& c : name)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            devices[name] = device;
        }
        return devices;
    }
};

} // namespace mostest
