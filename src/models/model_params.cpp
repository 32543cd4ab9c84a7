#include "models/model_params.h"

#include "models/model_param_tables.h"
#include "models/model_record.h"
#include "models/model_types.h"
#include "netlist/family_registry.h"
#include "support/char_class.h"
#include "support/message_info.h"
#include "support/status_codes.h"
#include "support/wait_dialog.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstring>
#include <mutex>
#include <numeric>
#include <vector>

namespace {

// Names of 30 characters or more name no parameter.
constexpr size_t kMaxParamNameLength = 30;

int FindExact(std::span<const ModelParamRecord> records, const char* upper)
{
    for (size_t i = 0; i < records.size(); ++i)
        if (std::strcmp(records[i].name, upper) == 0)
            return static_cast<int>(i);
    return -1;
}

// Copies the name upper-cased into buffer; false when it is too long to name a parameter.
bool UpperName(const char* name, char (&buffer)[kMaxParamNameLength])
{
    if (!name)
        return false;
    size_t length = 0;
    for (; name[length]; ++length) {
        if (length >= kMaxParamNameLength - 1)
            return false;
        buffer[length] = ToUpperMap(name[length]);
    }
    buffer[length] = '\0';
    return true;
}

// Compares with both letters folded to lower case, as the C library's case-blind comparisons do:
// '_' sorts before the letters.
int CompareNoCase(const char* a, const char* b)
{
    for (; *a && ToLowerMap(*a) == ToLowerMap(*b); ++a, ++b) {
    }
    return static_cast<unsigned char>(ToLowerMap(*a)) - static_cast<unsigned char>(ToLowerMap(*b));
}

// The value as a LEVEL number; false for a value that is no whole number in the int range.
bool AsLevel(double value, int& level)
{
    if (!(value >= INT_MIN && value <= INT_MAX) || std::trunc(value) != value)
        return false;
    level = static_cast<int>(value);
    return true;
}

// Reports over the target, when there is one; the codes take the target and the context first.
template <typename... Args>
int Report(CMDIView* target, const CMessageContext* context, const char* codes, Args... args)
{
    if (target)
        WaitDialog(nullptr, 0, codes, target, const_cast<CMessageContext*>(context), args...);
    return kStatusAlreadyReported;
}

// The LEVEL rules of a type's record 0. The diode and MOSFET level 1 to 3 entries accept the
// levels that keep a model on them. Every other entry accepts, while a model is read, each LEVEL
// that selects it (BSIM3 is selected by 7, 8, 49 and 53, BSIM4 by 14 and 54); the model editors
// demand the LEVEL of the entry's record. In both cases a LEVEL must select an entry of the base.
int CheckLevel(CMDIView* target, const CMessageContext* context, int type, double value,
               const ModelParamRecord& record, LevelCheck levelCheck)
{
    int level = 0;
    const bool whole = AsLevel(value, level);
    const int base = GetBaseModelType(type);
    const int selected = whole ? GetModelTypeForLevel(base, level, false) : -1;

    if (type == kModelDiode) {
        if (value != 1.0 && value != 2.0)
            return Report(target, context, "dZE", kMsgDiodeLevel1Or2);
    } else if (type == kModelNmos || type == kModelPmos) {
        if (!whole || level < 1 || level > 3)
            return Report(target, context, "dZE", kMsgMosfetLevel1To3);
    } else {
        int required = 0;
        AsLevel(std::trunc(record.defaultN), required);
        const bool refused = levelCheck == LevelCheck::kEditor ? value != required
                                                               : selected >= 0 && selected != type;
        if (refused)
            return Report(target, context, "dZF", "#ELevel must be %d", required);
    }

    if (selected >= 0)
        return kStatusOk;
    switch (base) {
    case kModelDiode:
        return Report(target, context, "dZE", kMsgDiodeLevel);
    case kModelNpn:
    case kModelPnp:
    case kModelLpnp:
        return Report(target, context, "dZE", kMsgBipolarLevel);
    case kModelNmos:
    case kModelPmos:
        return CheckModelLevel(target, context, kMsgMosfetLevelList);
    default:
        return kStatusOk;
    }
}

bool InRange(double value, double low, double high)
{
    return value >= low && value <= high;
}

// The check class of a record; 0 or the message id of the refusal.
int ClassFault(char checkClass, double value)
{
    switch (checkClass) {
    case '+':
        return value > 0.0 ? 0 : kMsgParamNotPositive;
    case 'G':
        return value >= 0.0 ? 0 : kMsgParamNegative;
    case '1':
        return InRange(value, 0.0, 1.0) ? 0 : kMsgParamNotFraction;
    case '3':
        return InRange(value, 0.0, 3.0) ? 0 : kMsgParamNot0To3;
    case '4':
        return InRange(value, 1.0, 4.0) ? 0 : kMsgParamNot1To4;
    case 'L':
        return InRange(value, 1.0, 3.0) ? 0 : kMsgParamNot1To3;
    default:
        return 0;
    }
}

bool IsStateCharacter(char c)
{
    return c == '\0' || (c && std::strchr("01FRXZ", c));
}

} // namespace

std::span<ModelParamRecord> ModelParams(int type)
{
    if (type < 0 || type >= kModelTypeCount)
        return {};
    const ModelTypeEntry& entry = ModelTypeTable[type];
    if (!entry.params || entry.paramCount <= 0)
        return {};
    return {entry.params, static_cast<size_t>(entry.paramCount)};
}

// The alternative names go by model type, as the family registry gives them: the kit entries that
// share a base keyword with the bipolar types have records of their own, at other indices, and no
// aliases.
std::span<const ModelParamAlias> ModelParamAliases(int type)
{
    static const std::array<std::span<const ModelParamAlias>, kModelTypeCount> byType = [] {
        std::array<std::span<const ModelParamAlias>, kModelTypeCount> table{};
        for (const DeviceFamilyEntry& row : DeviceFamilyTable)
            for (const int code : row.modelTypes)
                table[static_cast<size_t>(code)] = row.aliases;
        return table;
    }();
    return type >= 0 && type < kModelTypeCount ? byType[static_cast<size_t>(type)] : std::span<const ModelParamAlias>{};
}

int FindModelParameterExact(int type, const char* name)
{
    char upper[kMaxParamNameLength];
    if (!UpperName(name, upper))
        return -1;
    return FindExact(ModelParams(type), upper);
}

int FindModelParameter(int type, const char* name)
{
    char upper[kMaxParamNameLength];
    if (!UpperName(name, upper))
        return -1;
    const std::span<const ModelParamRecord> records = ModelParams(type);
    int index = FindExact(records, upper);
    if (index >= 0)
        return index;

    // Names written with the letter O for the digit 0, or the other way round ("VTHO", "Z0").
    if (char* swap = std::strpbrk(upper, "0O")) {
        const char written = *swap;
        *swap = written == '0' ? 'O' : '0';
        index = FindExact(records, upper);
        if (index >= 0)
            return index;
        *swap = written;   // the aliases are looked up by the name as written
    }

    for (const ModelParamAlias& alias : ModelParamAliases(type))
        if (std::strcmp(alias.name, upper) == 0)
            return alias.index;
    // TNOM, the name SPICE3 and HSPICE cards give the temperature their parameters were measured at,
    // is T_MEASURED for every type that has that and no TNOM of its own.
    if (std::strcmp(upper, "TNOM") == 0 && type >= 0 && type < kModelTypeCount &&
        ModelTypeTable[type].tempParamIndex > 0)
        return ModelTypeTable[type].tempParamIndex;
    return -1;
}

void SetModelDefaults(CModel& model, int type, bool wantDefaults)
{
    if (type < 0 || type >= kModelTypeCount)
        return;
    const ModelTypeEntry& entry = ModelTypeTable[type];
    const std::span<const ModelParamRecord> records = ModelParams(type);
    if (model.values.size() < static_cast<size_t>(entry.valueCount))
        model.values.resize(static_cast<size_t>(entry.valueCount), 0.0);

    const bool realDefaults = entry.unsetDefaults == 0 || wantDefaults;
    for (size_t i = 0; i < records.size(); ++i) {
        const ModelParamRecord& record = records[i];
        if (record.kind == kParamText) {
            if (model.texts.size() < records.size())
                model.texts.resize(records.size());
            model.texts[i] = record.defaultText ? record.defaultText : "";
        } else if (realDefaults) {
            model.values[i] = entry.polarity == 1 ? record.defaultP : record.defaultN;
        } else {
            model.values[i] = -1.0;
        }
    }
}

int CheckModelParameter(CMDIView* target, const CMessageContext* context, int index, int type, double value,
                        const char* nameText, int skipIndex, LevelCheck levelCheck)
{
    const std::span<const ModelParamRecord> records = ModelParams(type);
    if (index < 0 || static_cast<size_t>(index) >= records.size())
        return kStatusOk;
    const ModelParamRecord& record = records[static_cast<size_t>(index)];
    if (record.kind == kParamText)
        return kStatusOk;
    if (record.kind == kParamReal && value == NOT_GIVEN)
        return kStatusOk;
    const char* name = nameText ? nameText : record.name;

    if (index == 0 && (record.flags & kParamLevel) && index != skipIndex && type != kModelOpamp &&
        type != kModelGaAsFet) {
        if (const int status = CheckLevel(target, context, type, value, record, levelCheck))
            return status;
    }

    if (record.checkClass == 'D') {
        const char state = CharParamValue(value);
        if (IsStateCharacter(state))
            return kStatusOk;
        const char text[2] = {state, '\0'};
        return Report(target, context, "dZE", kMsgParamNotState, name, text);
    }
    if (const int id = ClassFault(record.checkClass, value))
        return Report(target, context, "dZE", id, name, value);
    return kStatusOk;
}

std::string MosfetLevelListText(int messageId)
{
    std::vector<int> levels;
    for (int type = 0; type < kSearchableModelTypes; ++type) {
        const int base = GetBaseModelType(type);
        if (base != kModelNmos && base != kModelPmos)
            continue;
        const bool thermal = (ModelTypeTable[type].typeFlags & kModelTypeThermal) != 0;
        if ((messageId == kMsgThermalLevelList && !thermal) || (messageId == kMsgNonThermalLevelList && thermal))
            continue;
        const std::vector<int> own = type == base ? std::vector<int>{1, 2, 3} : std::vector<int>{SelectingLevel(type)};
        for (const int level : own)
            if (std::find(levels.begin(), levels.end(), level) == levels.end())
                levels.push_back(level);
    }

    std::string text;
    size_t lineLength = std::strlen("LEVEL must be ");
    for (size_t i = 0; i < levels.size(); ++i) {
        const bool last = i + 1 == levels.size();
        const std::string item = last ? (i ? " or " : "") + std::to_string(levels[i]) + "."
                                      : std::to_string(levels[i]) + ",";
        text += item;
        lineLength += item.size();
        if (!last && lineLength >= 100) {
            text += '\n';
            lineLength = 0;
        }
    }
    return text;
}

int CheckModelLevel(CMDIView* target, const CMessageContext* context, int messageId)
{
    return Report(target, context, "dZE", messageId, MosfetLevelListText(messageId).c_str());
}

void SortModelParameters()
{
    for (int type = 0; type < kSearchableModelTypes; ++type) {
        const std::span<ModelParamRecord> records = ModelParams(type);
        // A single record is in order already; a sorted array (shared by several entries) never
        // holds display order 0 in both of its first two records.
        if (records.size() < 2 || records[0].displayOrder != 0 || records[1].displayOrder != 0)
            continue;
        std::vector<int32_t> order(records.size());
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
            const bool levelA = (records[static_cast<size_t>(a)].flags & kParamLevel) != 0;
            const bool levelB = (records[static_cast<size_t>(b)].flags & kParamLevel) != 0;
            if (levelA != levelB)
                return levelA;
            return CompareNoCase(records[static_cast<size_t>(a)].name, records[static_cast<size_t>(b)].name) < 0;
        });
        for (size_t k = 0; k < records.size(); ++k)
            records[k].displayOrder = order[k];
    }
}

void PrepareDisplayOrder()
{
    static std::once_flag sorted;
    std::call_once(sorted, SortModelParameters);
}

void InitModelTables()
{
    static bool done = false;
    if (done)
        return;
    done = true;

    // The default texts of the text parameters.
    const struct {
        int type;
        const char* name;
        const char* text;
    } textDefaults[] = {
        {kModelUio, "ATOD1", "AtoDDefault"}, {kModelUio, "ATOD2", "AtoDDefault"},
        {kModelUio, "ATOD3", "AtoDDefault"}, {kModelUio, "ATOD4", "AtoDDefault"},
        {kModelUio, "DTOA1", "DtoADefault"}, {kModelUio, "DTOA2", "DtoADefault"},
        {kModelUio, "DTOA3", "DtoADefault"}, {kModelUio, "DTOA4", "DtoADefault"},
        {kModelUio, "DIGPOWER", "DIGIFPWR"}, {kModelBsim4N, "VERSION", "4.6.5"},
    };
    for (const auto& d : textDefaults) {
        const int index = FindModelParameterExact(d.type, d.name);
        if (index >= 0 && ModelParams(d.type)[static_cast<size_t>(index)].kind == kParamText)
            ModelParams(d.type)[static_cast<size_t>(index)].defaultText = d.text;
    }

    // Character parameters keep their default character in the first byte of the value; an array
    // shared by several entries is converted once.
    std::vector<const ModelParamRecord*> converted;
    for (int type = 0; type < kSearchableModelTypes; ++type) {
        const std::span<ModelParamRecord> records = ModelParams(type);
        if (records.empty() || std::find(converted.begin(), converted.end(), records.data()) != converted.end())
            continue;
        converted.push_back(records.data());
        for (ModelParamRecord& record : records) {
            if (record.kind != kParamChar)
                continue;
            record.defaultN = MakeCharParamValue(static_cast<char>(static_cast<int>(record.defaultN)));
            record.defaultP = MakeCharParamValue(static_cast<char>(static_cast<int>(record.defaultP)));
        }
    }

    for (int type = 0; type < kSearchableModelTypes; ++type) {
        ModelTypeEntry& entry = ModelTypeTable[type];
        if (entry.maxNameLength != 0)
            continue;
        for (const ModelParamRecord& record : ModelParams(type))
            entry.maxNameLength = std::max(entry.maxNameLength, static_cast<int32_t>(std::strlen(record.name)));
    }

    const struct {
        int type;
        const char* expression;
    } searches[] = {
        {kModelOpamp, "GBW>1e6"}, {kModelDiode, "RS<1"},   {kModelNpn, "BF>100"},   {kModelNmos, "VTO>3"},
        {kModelNjf, "BETA>.1"},   {kModelCore, "MS>400K"}, {kModelGaAsFet, "VTO<-2"}, {kModelPnp, "BF>50"},
        {kModelPmos, "VTO<3"},    {kModelPjf, "BETA>.1"},  {kModelIgbt, "MUN>1000"},
    };
    for (int type = 0; type < kSearchableModelTypes; ++type)
        ModelTypeTable[type].searchExpression = {};
    for (const auto& s : searches)
        ModelTypeTable[s.type].searchExpression = s.expression;
}
