// Model parameter records: one record per parameter of a model type, in the type's index order.
//
// How a table is declared: each family's records are one aggregate array of ModelParamRecord,
// defined in that family's file (model_table_<family>.cpp) and declared with its record count in
// model_param_tables.h; the entry of the model-type table (model_types.cpp) points at it, and the
// N and P entries of a type share it. A row is built with the helpers below: RealParam(name, default,
// check class, flags, help), then .P(default) where the P-type default differs, .Refs(low,
// middle, high) where the reference values are set (.RefsP(...) where those of the P-type column
// differ) or .Middle(value) where only a typical value differs from the default, .GivenMatters()
// where the device code asks whether the parameter was given (kParamGivenMatters); CharParam and
// TextParam build the character and text parameters, TempRef(0..3, flags) the four temperature
// references. Rows are never reordered: a record's position is the parameter's index everywhere
// (model values, libraries, device families). Alternative names of a family are a separate array
// of ModelParamAlias, which ModelParamAliases (model_params.cpp) hands out by model type.
#pragma once
#include <cstdint>
#include <cstring>
#include <span>
#include <string>

class CMDIView;
struct CMessageContext;
struct CModel;

// The value of a parameter that was not given.
inline constexpr double NOT_GIVEN = 1.232343e18;

// Value kinds.
enum : uint8_t {
    kParamReal = 1,
    kParamChar = 2,  // one character in the first byte of the value slot
    kParamText = 3,  // the value is a text of the model
};

// Flag bits of a record.
enum : uint32_t {
    kParamOwnDialect = 0x1,       // written in the program's own .MODEL text
    kParamSpice2G = 0x2,
    kParamPSpice = 0x4,
    kParamSpice3 = 0x8,
    kParamAlwaysWritten = 0x10,   // written even when equal to its default
    kParamBinning = 0x40,         // binning or geometry parameter
    kParamMainDC = 0x100,         // main DC parameter of the sensitivity list
    kParamNoSensitivity = 0x200,
    kParamNoSensitivityLevel = 0x400,
    kParamInstance = 0x800,       // instance parameter of a kit-computed type
    kParamLevel = 0x1000,         // the LEVEL record
    kParamNoTolerance = 0x2000,
    kParamDiodeLevel2 = 0x4000,   // giving it makes a diode model without LEVEL a LEVEL 2 model
    // The device code tells the parameter given from not given (its default follows another
    // parameter, or the set-up acts only on a given value): a statement that fills in defaults
    // leaves it out while it is not given, since writing its default would make it given.
    kParamGivenMatters = 0x100000,
};

struct ModelParamRecord {
    const char* name;
    double defaultN;
    double defaultP;
    double lowN;
    double middleN;
    double highN;
    double lowP;
    double middleP;
    double highP;
    uint8_t kind;
    char checkClass;
    uint32_t flags;
    const char* help;
    int32_t displayOrder;     // PrepareDisplayOrder fills it: record k holds the index shown in k-th place
    const char* defaultText;  // text parameters: the default text, null for none

    // Row builders (see the header comment).
    constexpr ModelParamRecord P(double value) const
    {
        ModelParamRecord r = *this;
        r.defaultP = value;
        r.middleP = value;
        return r;
    }
    constexpr ModelParamRecord Refs(double low, double middle, double high) const
    {
        ModelParamRecord r = *this;
        r.lowN = r.lowP = low;
        r.middleN = r.middleP = middle;
        r.highN = r.highP = high;
        return r;
    }
    constexpr ModelParamRecord RefsP(double low, double middle, double high) const
    {
        ModelParamRecord r = *this;
        r.lowP = low;
        r.middleP = middle;
        r.highP = high;
        return r;
    }
    constexpr ModelParamRecord Middle(double value) const
    {
        ModelParamRecord r = *this;
        r.middleN = r.middleP = value;
        return r;
    }
    constexpr ModelParamRecord GivenMatters() const
    {
        ModelParamRecord r = *this;
        r.flags |= kParamGivenMatters;
        return r;
    }
    constexpr ModelParamRecord MiddleP(double value) const
    {
        ModelParamRecord r = *this;
        r.middleP = value;
        return r;
    }
};

// A real parameter; the P default equals the N default, the low and high reference values are 0
// and the middle one is the default.
constexpr ModelParamRecord RealParam(const char* name, double value, char check, uint32_t flags, const char* help)
{
    return {name, value, value, 0.0, value, 0.0, 0.0, value, 0.0, kParamReal, check, flags, help, 0, nullptr};
}

// A character parameter; the default is the character's code (48.0 for '0', 0.0 for none) until the
// start-up completion stores the character itself.
constexpr ModelParamRecord CharParam(const char* name, double code, char check, uint32_t flags, const char* help)
{
    ModelParamRecord r = RealParam(name, code, check, flags, help);
    r.kind = kParamChar;
    return r;
}

// A text parameter with its default text (null for none).
constexpr ModelParamRecord TextParam(const char* name, const char* text, char check, uint32_t flags,
                                     const char* help)
{
    ModelParamRecord r = RealParam(name, 0.0, check, flags, help);
    r.kind = kParamText;
    r.defaultText = text;
    return r;
}

// Temperature reference k (0 "T_MEASURED", 1 "T_ABS", 2 "T_REL_GLOBAL", 3 "T_REL_LOCAL"); the four
// always follow one another in this order, not given by default.
constexpr ModelParamRecord TempRef(int k, uint32_t flags)
{
    constexpr const char* kNames[] = {"T_MEASURED", "T_ABS", "T_REL_GLOBAL", "T_REL_LOCAL"};
    constexpr const char* kHelps[] = {"Parameter measured temperature", "Absolute temperature",
                                      "Relative to current temperature", "Relative to AKO model temperature"};
    return RealParam(kNames[k], NOT_GIVEN, 'A', flags, kHelps[k]);
}

// An alternative name of a parameter and the index it gives.
struct ModelParamAlias {
    const char* name;
    int32_t index;
};

// The character of a character parameter's value slot (its first byte), and a slot holding one.
inline char CharParamValue(double slot)
{
    unsigned char bytes[sizeof(double)];
    std::memcpy(bytes, &slot, sizeof slot);
    return static_cast<char>(bytes[0]);
}
inline double MakeCharParamValue(char c)
{
    unsigned char bytes[sizeof(double)] = {};
    bytes[0] = static_cast<unsigned char>(c);
    double slot;
    std::memcpy(&slot, bytes, sizeof slot);
    return slot;
}

// The records of a model type (its first paramCount records); empty for a type without records.
std::span<ModelParamRecord> ModelParams(int type);
// The alternative names of a model type's parameters.
std::span<const ModelParamAlias> ModelParamAliases(int type);

// Index of a parameter of the type by name: exact (upper-cased) name, then with the first '0' or
// 'O' exchanged for the other, then the type's alternative names; -1 when none matches or the name
// has 30 characters or more.
int FindModelParameter(int type, const char* name);
// Index of the record with exactly that (upper-cased) name; no exchange, no alternative names.
int FindModelParameterExact(int type, const char* name);

// Fills value slots 0 to paramCount-1 of the model with the type's defaults for its polarity, and
// the text parameters with their default texts. Types whose parameters start unset get -1.0 in
// every non-text slot unless wantDefaults is set.
void SetModelDefaults(CModel& model, int type, bool wantDefaults);

// Who applies CheckModelParameter: reading a model (netlist, libraries, stepping) accepts every
// LEVEL that selects the model's type; the model editors also demand the LEVEL of the type's record.
enum class LevelCheck { kReading, kEditor };

// Checks one given value of a parameter; 0 when it is acceptable, else the fault is reported over
// the target (when one is given) and kStatusAlreadyReported is returned. nameText names the
// parameter in the message (the record's name when null); the LEVEL rules are skipped when index
// equals skipIndex.
int CheckModelParameter(CMDIView* target, const CMessageContext* context, int index, int type, double value,
                        const char* nameText, int skipIndex, LevelCheck levelCheck = LevelCheck::kReading);

// Reports "LEVEL must be " with the list of the MOSFET LEVEL values (id 14076: every MOSFET entry;
// 14078: the thermal ones; 14079: the others) and returns kStatusAlreadyReported.
int CheckModelLevel(CMDIView* target, const CMessageContext* context, int messageId);
// The list that message shows: each value followed by ",", the last one written " or %d.", a line
// break after every 100 characters.
std::string MosfetLevelListText(int messageId);

// Sorts the records of every array that is not sorted yet into display order: the LEVEL record
// first, then the names without regard to case.
void SortModelParameters();
// Sorts them the first time the display order is asked for (a batch run never asks: sorting every
// array at start-up cost a tenth of a small run's start).
void PrepareDisplayOrder();

// The start-up completion of the model-type table and the records; runs once, later calls return.
void InitModelTables();
