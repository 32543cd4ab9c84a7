// The values a device keeps for the schematic's display of currents, voltages and powers, and how
// a device family hands them out.
//
// Every device keeps one value record per pin current, per branch voltage and per power at places
// of its own instance record. The families and the engine write the current sample; the run's
// statistics (netlist/value_statistics.h) compute the RMS value, the average and the peak from it.
#pragma once
#include <cstdint>

// One displayed quantity: its running statistics and its last two samples.
struct CValueRecord {
    double rms = 0.0;
    double average = 0.0;
    double peak = 0.0;
    double previous = 0.0;
    double current = 0.0;
};

// What a device is asked for.
enum DeviceValueRole : int {
    kValueCurrent = 0,        // a pin current: index in the device's fixed order, or in the kind's
                              // list of named currents ("I"; "IA", "IB"; "IAB", "ICD" ...)
    kValueBranchVoltage = 1,  // index 0 up to the kind's branch-voltage count
    kValuePower = 2,          // index 0 and 1
    kValueSourcePower = 3,    // index 0; only the source families keep one
};

// A record and, for a branch voltage, the two nodes (solution indices) it is measured between.
struct CValueRecordRef {
    CValueRecord* record = nullptr;
    int32_t nodeA = 0;
    int32_t nodeB = 0;
};
