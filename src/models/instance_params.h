// The instance values of the device families: one table per family of the values an element line
// gives a device (a diode's area, a MOSFET's L and W, a resistor's TC1, a line's Z0 ...), where each
// lives in the device record and where its given flag is. The stepping binds a part's attribute
// ("value.area") to a row (plots/g2d_stepping.cpp); the numeric output's "Device Variables:" block
// lists the rows marked shown (results/device_table.cpp).
//
// Which tables a device has: its family's; a MOSFET with a BSIM3 model has the MOSFET table and
// then the BSIM3 extra table.
//
// What a new value needs to reach the device:
//   - every stepped case writes its values into the devices before its temperature update, which
//     with the loads reads most rows;
//   - a row with kInstanceParamRegenerate decides what the expansion makes (internal nodes, the
//     charge node of a non-quasi-static model, a BSIM4 layout): a changed value makes the netlist
//     again, and the family's expander takes it before it makes the nodes
//     (ApplySteppedInstanceValues);
//   - a table's `written` brings the values the expansion derived from the rows up to date (a
//     lossless line's TD from F and NL, a lossy line's responses).
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

class CCirObject;
class CThread;
struct CDeviceInstance;
struct CModel;

// Row flags.
constexpr uint32_t kInstanceParamOffered = 0x01;      // can be stepped
constexpr uint32_t kInstanceParamShown = 0x02;        // the "Device Variables:" block lists it
constexpr uint32_t kInstanceParamRegenerate = 0x04;   // a new value needs the netlist generated again

// Where a value's given flag is: a word of its own (int32 or bool), or one bit of a word.
struct CGivenFlag {
    enum class Kind : uint8_t { kNone, kInt32, kBool, kBits32, kBits64 };
    Kind kind = Kind::kNone;
    void* word = nullptr;
    int bit = 0;

    bool Exists() const { return kind != Kind::kNone; }
    int Get() const;
    void Set(int given) const;
};

struct CInstanceParamRow {
    uint32_t flags;
    const char* name;   // as stored: "value.area"; the output shows the text after the first '.'
    double* (*place)(CDeviceInstance& device);
    CGivenFlag (*given)(CDeviceInstance& device) = nullptr;   // null: the value has no given flag
};

struct CInstanceParamTable {
    const char* name;   // "Diode", "MOSFET", "BSIM3 extra" ...
    std::span<const CInstanceParamRow> rows;
    // After a value was written through the row: the device's values that the expansion derived
    // from it. 0, or kStatusAlreadyReported after the reported refusal. Null: nothing derived.
    int (*written)(CThread& run, CDeviceInstance& device, const CInstanceParamRow& row) = nullptr;
    // The value the output shows for row `row` while its given flag is clear (the model's, where
    // the model gives what the line does not). Null: the row's own value.
    double (*notGiven)(CDeviceInstance& device, size_t row) = nullptr;
    // A part's main value (a dependent source's gain): its one row takes any attribute name.
    bool anyName = false;
};

// The tables of a device in binding order (at most two); empty for a family without instance
// values.
struct CInstanceParamTables {
    const CInstanceParamTable* tables[2] = {nullptr, nullptr};
    size_t count = 0;
    const CInstanceParamTable* const* begin() const { return tables; }
    const CInstanceParamTable* const* end() const { return tables + count; }
};
CInstanceParamTables InstanceParamTables(const CDeviceInstance& device);

// A row of the device's tables that can be stepped, by name (any case).
struct CInstanceParamRef {
    const CInstanceParamTable* table = nullptr;
    const CInstanceParamRow* row = nullptr;
    explicit operator bool() const { return row != nullptr; }
    bool NeedsRegeneration() const { return row && (row->flags & kInstanceParamRegenerate); }
};
CInstanceParamRef FindInstanceParam(const CDeviceInstance& device, const std::string& name);

// The value shown for a row of the table (its own, or notGiven's while its given flag is clear).
double ShownInstanceValue(const CInstanceParamTable& table, size_t row, CDeviceInstance& device);

// Writes a value into the device through its row and marks it given (given 1), or puts the given
// flag back (given as saved); then the table's `written`. 0 or kStatusAlreadyReported.
int WriteInstanceParam(CThread& run, CDeviceInstance& device, const CInstanceParamRef& ref, double value, int given);

// The expanders of the families whose rows decide what they make call this after reading the
// element's line and before making the device's nodes: the stepped values of the part
// (run.stepDescription->instances, the part by its scoped name) go into the device. Nothing
// outside a stepped case's generation.
void ApplySteppedInstanceValues(CThread& run, const CCirObject* element, CDeviceInstance& device);
// The binned-model choice of a MOSFET part calls this with the length and width its line gives: a
// stepped case's "value.l" and "value.w" of the part replace them. Nothing outside a stepped case's
// generation.
void ApplySteppedLengthWidth(CThread& run, const CCirObject* element, double& length,
                             double& width);
// The model resolution calls this for every model it completes: the stepped parameters of that
// model (run.stepDescription->models) go into it.
void ApplySteppedModelValues(CThread& run, CModel& model);

// Whether changing a model parameter from one value to another needs the netlist generated again:
// a parameter that is no number; with `full`, the first parameter of a kit model; otherwise by
// model type, the parameters that decide what the expansion makes (a level, a node that exists
// only for a series resistance that is not 0: "a zero change" below is one where exactly one of
// the two values is 0).
bool ParamChangeNeedsRegen(int modelType, int parameterIndex, bool full, double oldValue, double newValue);
