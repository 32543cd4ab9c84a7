// One output table per device family: the internal values an instance keeps after a load, each
// with its name, the help text the expression name lists show and the field that holds it. The
// table answers CDeviceInstance::OutputValue and gives the family's entries of the device.variable
// lists (models/device_output_names.h); its terminal currents answer TerminalCurrent.
//
// A row without help is not offered as device.variable: it is read by a capacitance function
// (CBE(Q1)), or by the family's own callers only.
#pragma once
#include "models/device_output_names.h"
#include "run/device_instance.h"
#include "models/row_tables.h"

#include <array>
#include <cstddef>
#include <cstring>
#include <strings.h>

template <class Device>
struct COutputRow {
    const char* name;   // upper case
    const char* help;   // null: not offered as device.variable
    double Device::*value;
};

template <class Device>
struct CTerminalCurrentRow {
    const char* name;   // "IC", "ID" ...
    CCurrentRecord Device::*record;
};

// How a family compares the names it is asked for.
enum class NameMatch { kExact, kIgnoreCase };

// The field of the row with that name, or null.
template <class Device, size_t N>
double* FindOutput(Device& device, const COutputRow<Device> (&rows)[N], const char* name,
                   NameMatch match = NameMatch::kExact)
{
    if (!name)
        return nullptr;
    for (const COutputRow<Device>& row : rows)
        if ((match == NameMatch::kExact ? std::strcmp(row.name, name) : strcasecmp(row.name, name)) == 0)
            return &(device.*row.value);
    return nullptr;
}

template <class Device, size_t N>
CCurrentRecord* FindTerminalCurrent(Device& device, const CTerminalCurrentRow<Device> (&rows)[N], const char* name)
{
    if (!name)
        return nullptr;
    for (const CTerminalCurrentRow<Device>& row : rows)
        if (std::strcmp(row.name, name) == 0)
            return &(device.*row.record);
    return nullptr;
}

template <class Device, size_t N>
constexpr size_t ListedOutputCount(const COutputRow<Device> (&rows)[N])
{
    return CountRows(rows, [](const COutputRow<Device>& row) { return row.help != nullptr; });
}

// The rows with help, in table order, as entries of the device.variable lists of the family.
template <size_t Count, class Device, size_t N>
constexpr std::array<DeviceOutputName, Count> ListedOutputs(const COutputRow<Device> (&rows)[N], int family)
{
    return CollectRows<DeviceOutputName, Count>(
        rows, [](const COutputRow<Device>& row) { return row.help != nullptr; },
        [family](const COutputRow<Device>& row) { return DeviceOutputName{row.name, row.help, family}; });
}

// The device.variable lists of the families (defined in the family's .cpp; those of the families
// without devices yet in device_output_names.cpp). The family registry names each family's list.
std::span<const DeviceOutputName> IgbtOutputNames();
std::span<const DeviceOutputName> GaAsFetOutputNames();
std::span<const DeviceOutputName> BipolarOutputNames();
std::span<const DeviceOutputName> DiodeOutputNames();
std::span<const DeviceOutputName> JfetOutputNames();
std::span<const DeviceOutputName> MosfetOutputNames();
std::span<const DeviceOutputName> EkvOutputNames();
