#include "expr/device_output_names.h"

#include <cstring>

namespace {

const DeviceOutputName kOtherFamilies[] = {
    {"", "", -1},
};

const char* const kBsim3[] = {""};
const char* const kBsim4Outputs[] = {""};
const char* const kBsim4Parameters[] = {""};

} // namespace

std::span<const DeviceOutputName> DeviceOutputNames()
{
    return std::span<const DeviceOutputName>(kOtherFamilies).first(0);
}

std::span<const char* const> Bsim3OutputNames() { return std::span<const char* const>(kBsim3).first(0); }
std::span<const char* const> Bsim4OutputNames() { return std::span<const char* const>(kBsim4Outputs).first(0); }
std::span<const char* const> Bsim4ParameterNames() { return std::span<const char* const>(kBsim4Parameters).first(0); }

const DeviceOutputName* FindDeviceOutputName(int family, const char* name)
{
    for (const DeviceOutputName& entry : DeviceOutputNames())
        if (entry.family == family && std::strcmp(entry.name, name) == 0)
            return &entry;
    return nullptr;
}
