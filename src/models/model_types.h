// The model-type table: every model type a .MODEL statement, a model library or a device family can
// name. An entry's position is its model-type code everywhere (model records, the run's model lists,
// binary libraries, the limits file), so entries are never reordered. Entries 0 to 112 are the
// searchable types; entry 113 only gives the keyword "PWL" a code.
#pragma once
#include "models/model_params.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

inline constexpr int kModelTypeCount = 114;
// Entries 0 to 112: the types that have model lists and records.
inline constexpr int kSearchableModelTypes = 113;

// Model-type codes that code refers to by name.
enum : int {
    kModelOpamp = 0,
    kModelDiode = 1,
    kModelNpn = 2,
    kModelNmos = 3,
    kModelNjf = 4,
    kModelPulse = 5,
    kModelSine = 6,
    kModelTline = 7,
    kModelCore = 8,
    kModelGaAsFet = 9,
    kModelVSwitch = 10,
    kModelISwitch = 11,
    kModelCapacitor = 12,
    kModelInductor = 13,
    kModelResistor = 14,
    kModelPnp = 15,
    kModelPmos = 16,
    kModelPjf = 17,
    kModelUio = 31,
    kModelBsim1N = 32,
    kModelBsim1P = 33,
    kModelBsim2N = 34,
    kModelBsim2P = 35,
    kModelBsim3N = 36,
    kModelBsim3P = 37,
    kModelLpnp = 38,
    kModelBsim4N = 39,
    kModelBsim4P = 40,
    kModelEkvN = 41,
    kModelEkvP = 42,
    kModelIgbt = 43,
    kModelParkerSkellern = 112,
    kModelPwl = 113,
};

// typeFlags bits.
enum : int32_t {
    kModelTypeLibrary = 0x1,  // models can be stored in a binary model library
    kModelTypeThermal = 0x2,
    kModelTypeKit = 0x4,      // computed by the compact-model kit
};

// digitalClass values.
enum : int32_t {
    kModelAnalog = 0,
    kModelDigitalTiming = 1,
    kModelDigitalIO = 2,
};

struct ModelTypeEntry {
    int32_t paramCount;          // records of the type: the first paramCount of params
    int32_t valueCount;          // value slots of a model; slots from paramCount on belong to the device family
    int32_t compKind;            // component-kind row whose parts use the type; 0 for none
    ModelParamRecord* params;    // the type's records; null only for "PWL"
    int32_t tempParamIndex;      // index of "T_MEASURED"; 0 when the type has none
    const char* keyword;         // .MODEL keyword; shared keywords are told apart by LEVEL
    int32_t polarity;            // 0 N-type (selects defaultN), 1 P-type (defaultP)
    int32_t digitalClass;
    int32_t unsetDefaults;       // 1: a new model's non-text parameters start at -1.0
    int32_t typeFlags;
    const char* displayName;
    const char* longName;        // null or "" when the display name serves
    int32_t maxNameLength;       // longest parameter name; computed at start-up
    // Default condition of the model-parameter search: a literal of the start-up code, so that the
    // table stays constant-initialised (a std::string member is not, with every library).
    std::string_view searchExpression;
};

extern ModelTypeEntry ModelTypeTable[kModelTypeCount];

// The code of a .MODEL keyword (at most its first 49 characters, any case): the first of entries 0
// to 112 with that keyword; "R" gives the resistor, "SW" the voltage-controlled switch, "PWL" 113;
// else -1.
int FindModelType(const char* keyword);
// The first of the 114 entries whose long name (or display name when it has none) equals the name
// without regard to case; -1 when there is none.
int FindModelTypeByName(const char* name);
// Copies the entry's long name, or its display name when it has none, into buffer (cut to size).
void GetModelTypeName(int type, char* buffer, size_t size);
// The entry whose keyword the type's .MODEL statements carry.
int GetBaseModelType(int type);
// Binned compact models (BSIM3, BSIM4) are named NAME.1, NAME.2 ...: whether the type is one of
// them, and whether a model name is a bin of the set NAME (the name begins with NAME, same case,
// followed by '.').
bool IsBinnedModelType(int type);
bool IsModelBinOf(std::string_view modelName, std::string_view setName);
// The entry that a LEVEL value selects for a base entry, or -1 when it selects none. LEVEL 0 gives
// the base only when allowZero is set. A base whose LEVEL selects nothing gives itself.
int GetModelTypeForLevel(int base, int level, bool allowZero);
// The LEVEL value that selects the entry from its base (what the entry's LEVEL record defaults to);
// -1 for an entry that no LEVEL selects and for the MOSFET level 1 to 3 entries, whose LEVEL comes
// from the model text.
int SelectingLevel(int type);
