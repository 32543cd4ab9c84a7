// The statistics the schematic shows next to devices and nodes during a transient run: the RMS
// value, the average and the peak of pin currents, branch voltages and powers.
//
// When a run is prepared (CThread::PrepareCurrentDisplay) the devices that stand for schematic
// components are classified once by component kind, and the value records they keep
// (run/device_values.h) are gathered into one flat table. At every accepted time point t, with t0
// the time of the previous update and v the record's current sample:
//   RMS     = sqrt((RMS^2 * t0 + v^2 * (t - t0)) / t)        (entries with the RMS flag only)
//   average = ((v + previous) * 0.5 * (t - t0) + t0 * average) / t
//   peak    = v when |v| > |peak|
// The RMS of a power is not integrated: it is the product of the RMS of its branch voltage and
// the RMS of its current.
#pragma once
#include "run/device_values.h"
#include "netlist/subckt_lookup.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

struct CDeviceInstance;

// One entry of the table: a record and whether its RMS value is integrated.
struct CCurrentVariable {
    CValueRecord* record = nullptr;
    int32_t rmsFlag = 1;
};

// A power whose RMS is the product of two other RMS values.
struct CPowerProduct {
    CValueRecord* voltage = nullptr;
    CValueRecord* current = nullptr;
    CValueRecord* power = nullptr;
};

// The table of a run being shown.
struct CCurrentVariableTable {
    std::vector<CCurrentVariable> entries;
    std::vector<CValueRecordRef> branchVoltages;   // the voltages computed from the solution
    std::vector<CPowerProduct> powerProducts;
    // Quantities the run samples itself, for devices that keep no records of their own (what a
    // schematic shows of its parts, plots/shown_statistics.h): the records, in storage that does
    // not move, each named by its owner (a device, or null for a node) and a name, and the
    // samplers that write their present values at every accepted point ahead of the update.
    std::deque<CValueRecord> ownRecords;
    std::map<std::pair<const void*, std::string>, CValueRecord*> named;
    std::vector<std::function<void()>> samplers;
    int Count() const { return static_cast<int>(entries.size()); }
};
// Each run keeps its own table (CThread::currentVariables); CThread::FreeCurrentVariables empties
// it, and the run's statisticsSuppressed keeps it from being prepared.

// The device when the kind is 2, 3 or 4 (resistor, inductor, capacitor), else null.
CDeviceInstance* IsPassiveDevice(CDeviceInstance* device, int kind);

// How a component kind shows its values: its pin currents (fixed records in the device's order, or
// named currents looked up by name) and the number of its branch voltages.
struct CDisplayKindRow {
    int32_t fixedCurrents = 0;
    const char* const* currentNames = nullptr;   // null-terminated; null for none
    int32_t branchVoltages = 0;
};
CDisplayKindRow DisplayKindRow(int compKind);
