// The stepped quantities of an analysis as the run sees them, and the record through which their
// values are written into the run's symbols before a stepped run.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Bit of CSteppedQuantity::flags: the quantity is a defined symbol.
constexpr uint32_t kStepDefinedSymbol = 0x20;

struct CSteppedQuantity {
    uint32_t flags = 0;
    int32_t enabled = 0;          // the enable word; 0 switches the quantity off
    std::string name;             // the symbol's name
    double currentValue = 0.0;
};

// The values of one step index: one per stepped quantity, and the analysis range of that step.
struct CStepRow {
    std::vector<double> values;
    double start = 0.0;
    double end = 0.0;
    double step = 0.0;
};

// A stepped instance value the generation gives the device of a part (models/instance_params.h).
struct CSteppedInstanceValue {
    std::string part;        // the part's name at the circuit's top level
    std::string attribute;   // the name of the row of the part's instance tables
    double value = 0.0;
};
// A stepped model parameter the generation gives every model of that type and name.
struct CSteppedModelValue {
    int modelType = -1;
    std::string model;
    int parameter = -1;
    double value = 0.0;
};

// The stepping description of an analysis: the stepped quantities and one row per step index;
// while a stepped case makes its netlist again, the instance values and model parameters of the
// case that the expansion reads.
struct CStepDescription {
    std::vector<CSteppedQuantity> quantities;
    std::vector<CStepRow> rows;
    std::vector<CSteppedInstanceValue> instances;
    std::vector<CSteppedModelValue> models;
};

// What the step-value routines of a run are handed.
struct CStepRecord {
    const CStepDescription* description = nullptr;   // not owned
    double start = 0.0;                              // the analysis range
    double end = 0.0;
    double step = 0.0;
    int32_t valuesWritten = 0;
};
