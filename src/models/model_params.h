// Model parameter records: one record per parameter of a model type, in the type's index order.
//
// How a table is declared: each family's records are one aggregate array of ModelParamRecord,
// defined in that family's file (model_table_<family>.cpp) and declared with its record count in
// model_param_tables.h; the entry of the model-type table (model_types.cpp) points at it, and the
// N and P entries of a type share it. A row is built with the helpers below: Real(name, default,
// check class, flags, help), then .P(default) where the P-type default differs, .Refs(low,
// middle, high) where the reference values are set (.RefsP(...) where those of the P-type column
// differ) or .Middle(value) where only a typical value differs from the default; CharParam and
// TextParam build the character and text parameters, TempRefRecords(flags) the four temperature
// references. Rows are never reordered: a record's position is the parameter's index everywhere
// (model values, libraries, device families). Alternative names of a family are a separate array
// of ModelParamAlias, reached through the model type's alias list (model_params.cpp).
#pragma once
#include <array>
#include <cstdint>
#include <cstring>
#include <span>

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
    int32_t displayOrder;     // filled at start-up: record k holds the index shown in k-th place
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
    constexpr ModelParamRecord MiddleP(double value) const
    {
        ModelParamRecord r = *this;
        r.middleP = value;
        return r;
    }
};

// A real parameter; the P default equals the N default, the low and high reference values are 0
// and the middle one is the default.
constexpr ModelParamRecord Real(const char* name, double value, char check, uint32_t flags, const char* help)
{
    return {name, value, value, 0.0, value, 0.0, 0.0, value, 0.0, kParamReal, check, flags, help, 0, nullptr};
}

// A character parameter; the default is the character's code (48.0 for '0', 0.0 for none) until the
// start-up completion stores the character itself.
constexpr ModelParamRecord CharParam(const char* name, double code, char check, uint32_t flags, const char* help)
{
    ModelParamRecord r = Real(name, code, check, flags, help);
    r.kind = kParamChar;
    return r;
}

// A text parameter with its default text (null for none).
constexpr ModelParamRecord TextParam(const char* name, const char* text, char check, uint32_t flags,
                                     const char* help)
{
    ModelParamRecord r = Real(name, 0.0, check, flags, help);
    r.kind = kParamText;
    r.defaultText = text;
    return r;
}

// The four temperature references, which always follow one another in this order.
constexpr std::array<ModelParamRecord, 4> TempRefRecords(uint32_t flags)
{
    return {Real("T_MEASURED", NOT_GIVEN, 'A', flags, "Parameter measured temperature"),
            Real("T_ABS", NOT_GIVEN, 'A', flags, "Absolute temperature"),
            Real("T_REL_GLOBAL", NOT_GIVEN, 'A', flags, "Relative to current temperature"),
            Real("T_REL_LOCAL", NOT_GIVEN, 'A', flags, "Relative to AKO model temperature")};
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
