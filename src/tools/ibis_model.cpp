/*
 * Builds one MODEL record at a time from the keyword and data lines of an IBIS file. MDL2_Init
 * puts a new record into the root's list and makes it current, MDL2_Line sends each line to a
 * parser chosen by keyword, and MDL2_Close runs the end checks of the last keyword and, if the
 * next keyword is not one of the model's, those of the whole model. These calls share g_model, so
 * they must come in that order. Problems are logged and reading goes on, so a record can be partly
 * filled. The submodel cross-checks work on complete lists, after reading.
 */
#include "tools/ibis_model.h"

#include "tools/ibis_common.h"
#include "tools/ibis_curve.h"
#include "tools/ibis_log.h"
#include "tools/ibis_model_spec.h"
#include "tools/ibis_ramp.h"
#include "tools/ibis_root.h"
#include "tools/ibis_schedule.h"
#include "tools/ibis_series.h"
#include "tools/ibis_submodel.h"
#include "tools/ibis_values.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <new>

namespace {

// Longer model and submodel names are reported and cut to this length.
constexpr size_t kModelNameMax = 20;

// The model being read and the keyword whose lines it takes.
struct ModelState {
    // Points to a record in the root's list and does not own it. Null between models, which makes
    // MDL2_Line report a line as an orphan.
    MODEL* current = nullptr;
    // Set by each keyword line of an open model; MDL2_Close reads it to pick the matching end
    // check.
    KEYWORD_ID keyword = KW_NOT_KEY;
    // Points to the SINFO held by current->on or current->off. Null until an [On], an [Off] or the
    // first series keyword of the model makes a state.
    SINFO* series = nullptr;  // the series state the series keywords fill
};

ModelState g_model;

// The slot and name of a V-I table keyword; -1 for other keywords.
int TableSlot(KEYWORD_ID keyword)
{
    // Needs the four keyword ids to be consecutive and in the order of MODEL::tables and
    // kTableNames, since the difference is used directly as the index.
    return keyword >= KW_PULLDOWN && keyword <= KW_POWER_CLAMP ? keyword - KW_PULLDOWN : -1;
}

const char* const kTableNames[] = {"Pulldown", "Pullup", "GND Clamp", "POWER Clamp"};

// The slot of a range keyword in MODEL::ranges, -1 for other keywords.
int RangeSlot(KEYWORD_ID keyword)
{
    // The first block gives slots 0 to 5, from Temperature Range to GND Clamp Reference. As with
    // the table keywords, the ids must keep the order of the slots.
    if (keyword >= KW_TEMPERATURE_RANGE && keyword <= KW_GND_CLAMP_REFERENCE)
        return keyword - KW_TEMPERATURE_RANGE;
    // Rgnd, Rpower, Rac and Cac follow as slots 6 to 9: KW_CAC gives 9, which is kRangeCac.
    if (keyword >= KW_RGND && keyword <= KW_CAC)
        return kRangeRgnd + keyword - KW_RGND;
    // TTgnd is slot 10 and TTpower slot 11, the last two of kModelRanges.
    if (keyword == KW_TTGND || keyword == KW_TTPOWER)
        return 10 + keyword - KW_TTGND;
    return -1;
}

// Indexed by the result of RangeSlot, so a change of order here must also be made there and in the
// header's slot constants.
const char* const kRangeNames[kModelRanges] = {
    "Temperature Range",     "Voltage Range",       "Pullup Reference", "Pulldown Reference",
    "POWER Clamp Reference", "GND Clamp Reference", "Rgnd",             "Rpower",
    "Rac",                   "Cac",                 "TTgnd",            "TTpower"};

// The Model_type names in code order from Input; IBIS 2 files know the first 14.
const char* const kModelTypeNames[] = {"Input",          "Output",          "I/O",        "3-state",
                                       "Open_drain",     "I/O_open_drain",  "Open_sink",  "I/O_open_sink",
                                       "Open_source",    "I/O_open_source", "Input_ECL",  "Output_ECL",
                                       "I/O_ECL",        "Terminator",      "Series",     "Series_switch",
                                       "3-state_ECL"};
// Used as the length of kModelTypeNames, this ends the list after "Terminator", leaving out
// Series, Series_switch and 3-state_ECL.
constexpr int kIbis2ModelTypes = 14;

// An index here plus 2 is the stored code, so "Inverting" at index 1 becomes 3,
// kPolarityInverting. The enable names work the same way.
const char* const kPolarityNames[] = {"Non-Inverting", "Inverting"};
const char* const kEnableNames[] = {"Active-High", "Active-Low"};

// The sub-parameters of [Model] in their code order from 1.
const char* const kSubParameters[] = {"Model_type", "Polarity", "Enable", "Vinl", "Vinh",
                                      "Vmeas",      "Cref",     "Rref",   "Vref", "C_comp"};

bool TypeIsOneOf(int type, std::initializer_list<int> types)
{
    return std::find(types.begin(), types.end(), type) != types.end();
}

// The types that read input thresholds.
bool TypeHasInputThresholds(int type)
{
    // ParseSubParameter stores Vinl and Vinh only for these types, and EndSubParameters warns when
    // one of them lacks either, so both sides follow this one list.
    return TypeIsOneOf(type, {kTypeInput, kTypeIO, kTypeIOOpenDrain, kTypeIOOpenSink, kTypeIOOpenSource, kTypeInputEcl,
                              kTypeIOEcl});
}

// Gives messages a printable name, because MDL2_ModelTypeName returns null for the codes 0 and 1.
const char* TypeNameOrNone(int type)
{
    const char* name = MDL2_ModelTypeName(type);
    return name ? name : "No Type";
}

// Model_type, Polarity or Enable: the code of the line's value in field (1 when it is not valid).
void ParseEnumerated(MODEL& model, int& field, const char* name, const char* const* values, int count,
                     const std::string& line)
{
    // Code 1 counts as set too, so after a line with an invalid value a second line is still
    // refused as a duplicate.
    if (field != 0) {
        LOG_ErrorAtLine("%s Already Defined For Model '%s'", name, model.name.c_str());
        return;
    }
    const int index = CMN_ParseSetting(line, name, values, count);
    // Codes 0 and 1 are taken, so valid values start at 2: "Input" at index 0 becomes kTypeInput,
    // and "Series" at index 14 becomes 16, kTypeSeries.
    field = index < 0 ? 1 : index + 2;
}

// Vinl, Vinh, Vmeas, Cref, Rref or Vref: "name = value".
void ParseModelNumber(MODEL& model, ModelNumber& number, const char* name, const std::string& line)
{
    if (number.given) {
        LOG_ErrorAtLine("%s Already Defined For Model '%s'", name, model.name.c_str());
        return;
    }
    // Marked before the value is parsed, so a bad line still counts: a later one is a duplicate,
    // and EndSubParameters does not report the threshold as missing as well.
    number.given = true;
    TOKENLIST words;
    // The checks below expect the equals sign as a word of its own: "Vinl = 0.8" makes three
    // words, with the value as the third.
    CMN_SplitTokens(line.c_str(), 3, '=', words);
    if (words.found < 3) {
        LOG_ErrorAtLine("Invalid %s Line", name);
        return;
    }
    // Surplus words are reported, but the value is still read from the third word.
    if (words.found > 3)
        LOG_ErrorAtLine("Incorrect Number of Line Items (%d) For %s: Expecting %d", words.found, name, 3);
    if (words.tokens[1] != "=") {
        LOG_ErrorAtLine("Invalid %s Line", name);
        return;
    }
    double value = 0.0;
    // A result of 0 means the text is no number. The optional then stays empty, which is how
    // CheckPulseLimit in the model spec code knows there is no threshold to use.
    if (CMN_ParseNumber(words.tokens[2].c_str(), &value) == 0) {
        LOG_ErrorAtLine("Invalid %s Value (\"%s\")", name, words.tokens[2].c_str());
        return;
    }
    number.value = value;
}

void ParseCComp(MODEL& model, const std::string& line)
{
    // Tests for a stored triple, not for an earlier line: when parsing gave none, a later C_comp
    // line can still fill the field.
    if (model.cComp) {
        LOG_ErrorAtLine("%s Already Defined For Model '%s'", "C_comp", model.name.c_str());
        return;
    }
    // ParseSubParameter has already matched the first word, so the name can be skipped by its
    // length and the remaining text handed to RNG_Parse.
    const char* rest = CMN_SkipBlanks(line.c_str());
    rest = CMN_SkipBlanks(rest + std::strlen("C_comp"));
    RNG* range = nullptr;
    RNG_Parse(rest, "C_comp", &range);
    // Ownership passes to the model before any check, so an early return leaks nothing. A triple
    // with an NA typical value is reported but kept.
    model.cComp.reset(range);
    if (!range)
        return;
    if (range->typ.state == kIbisValueNA)
        LOG_ErrorAtLine("'NA' Not Allowed For Typical Value");
    // Each limit is compared with whichever other corners are numbers. With typ 5, min 6 and max 7
    // only the min warning appears; with typ NA, min 6 and max 5 both appear.
    const IbisValue& typ = range->typ;
    const IbisValue& min = range->min;
    const IbisValue& max = range->max;
    // An NA typical value has no place to compare with.
    if (min.IsNumber() && ((typ.IsNumber() && min.value > typ.value) || (max.IsNumber() && min.value > max.value)))
        LOG_WarningAtLine("Model %s: C_comp min value is not the smallest value listed", model.name.c_str());
    if (max.IsNumber() && ((typ.IsNumber() && typ.value > max.value) || (min.IsNumber() && min.value > max.value)))
        LOG_WarningAtLine("Model %s: C_comp max value is not the largest value listed", model.name.c_str());
}

// A data line under [Model]: one sub-parameter.
void ParseSubParameter(MODEL& model, const std::string& line)
{
    TOKENLIST first;
    CMN_SplitTokens(line.c_str(), 1, '=', first);
    // Codes count from 1, so 0 is left for an unknown word and reaches the default case. The match
    // is exact, including upper and lower case.
    int code = 0;
    for (int i = 0; i < 10; ++i)
        if (first.tokens[0] == kSubParameters[i])
            code = i + 1;
    // This is the type as read so far, so line order matters: a Vinl line above the Model_type
    // line sees code 0, gets the "No Type" warning and is not stored.
    const int type = model.modelType;
    switch (code) {
    case 1:
        ParseEnumerated(model, model.modelType, "Model_type", kModelTypeNames,
                        IBIS_VersionInForce() == 2 ? kIbis2ModelTypes : 17, line);
        break;
    case 2:
        ParseEnumerated(model, model.polarity, "Polarity", kPolarityNames, 2, line);
        break;
    case 3:
        ParseEnumerated(model, model.enable, "Enable", kEnableNames, 2, line);
        break;
    case 4:
    case 5:
        // Code minus 4 is the index into MODEL::numbers: code 4 is kVinl, code 5 is kVinh, and the
        // next case carries on up to code 9, kVref.
        if (TypeHasInputThresholds(type))
            ParseModelNumber(model, model.numbers[code - 4], kSubParameters[code - 1], line);
        else
            LOG_WarningAtLine("%s should not be specified for model type %s", kSubParameters[code - 1],
                              TypeNameOrNone(type));
        break;
    case 6:
    case 7:
    case 8:
    case 9:
        // This list names the types that refuse the values, while the threshold case names those
        // that accept them. An unset or invalid type therefore passes here, and a Vmeas line above
        // Model_type is stored.
        if (TypeIsOneOf(type, {kTypeInput, kTypeInputEcl, kTypeTerminator, kTypeSeries, kTypeSeriesSwitch}))
            LOG_WarningAtLine("%s should not be specified for model type %s", kSubParameters[code - 1],
                              TypeNameOrNone(type));
        else
            ParseModelNumber(model, model.numbers[code - 4], kSubParameters[code - 1], line);
        break;
    case 10:
        ParseCComp(model, line);
        break;
    default:
        LOG_ErrorAtLine("Unknown Line Among Model Data");
        break;
    }
}

// The sub-parameter lines of [Model] are over.
void EndSubParameters(const MODEL& model)
{
    // Runs from MDL2_Close when [Model] was the last keyword, which is the first moment a missing
    // sub-parameter can be known.
    const char* name = model.name.c_str();
    if (model.modelType == kTypeNotGiven)
        LOG_Error("Model '%s': %s Not Defined", name, "Model_type");
    if (!model.cComp)
        LOG_Error("Model '%s': %s Not Defined", name, "C_comp");
    // Types past this point have a valid code, so MDL2_ModelTypeName cannot return null in the
    // messages below.
    if (!TypeHasInputThresholds(model.modelType))
        return;
    if (!model.numbers[kVinl].given)
        LOG_Warning("Model '%s': Model_type '%s' must have %s set", name, MDL2_ModelTypeName(model.modelType), "Vinl");
    if (!model.numbers[kVinh].given)
        LOG_Warning("Model '%s': Model_type '%s' must have %s set", name, MDL2_ModelTypeName(model.modelType), "Vinh");
}

// The end of the model.
void CloseModel(const MODEL& model)
{
    const char* name = model.name.c_str();
    // Slots 6 to 9, the terminator's resistances and capacitance, may be filled only in a
    // Terminator model.
    if (model.modelType != kTypeTerminator)
        for (int slot = kRangeRgnd; slot <= kRangeCac; ++slot)
            if (model.ranges[slot])
                LOG_Error("Model '%s': %s is set when Model_type is not Terminator", name, kRangeNames[slot]);
    // Rac and Cac are accepted only together; these two tests report whichever one is missing.
    if (model.ranges[kRangeCac] && !model.ranges[kRangeRac])
        LOG_Error("Model '%s': Rac must be defined when Cac is", name);
    if (model.ranges[kRangeRac] && !model.ranges[kRangeCac])
        LOG_Error("Model '%s': Cac must be defined when Rac is", name);
    // Without a voltage range, all four reference voltages are needed, and each missing one gets
    // its own message.
    if (!model.ranges[kRangeVoltage]) {
        // Pullup, Pulldown, POWER Clamp, GND Clamp Reference.
        for (int slot : {2, 3, 4, 5})
            if (!model.ranges[slot])
                LOG_Error("Model '%s': %s Required when No Voltage Range is Specified", name, kRangeNames[slot]);
    }
    const int type = model.modelType;
    // An unset or invalid type counts as not series, so a missing ramp is reported for it as well.
    const bool series = type == kTypeSeries || type == kTypeSeriesSwitch;
    if (series && model.ramp)
        LOG_Error("Model '%s': Ramp Not Allowed for Series and Series_switch", name);
    else if (!series && !model.ramp && !TypeIsOneOf(type, {kTypeInput, kTypeInputEcl, kTypeTerminator}))
        LOG_Error("Model '%s': Ramp Not Defined", name);
    if (!series)
        return;
    const char* typeName = MDL2_ModelTypeName(type);
    // The rows are in message order, not slot order: tables[1] is Pullup and tables[0] is
    // Pulldown, tables[3] is POWER Clamp and tables[2] is GND Clamp.
    const struct {
        const char* name;
        bool set;
    } notAllowed[] = {{"Pullup", model.tables[1] != nullptr},       {"Pulldown", model.tables[0] != nullptr},
                      {"POWER_Clamp", model.tables[3] != nullptr},  {"GND_Clamp", model.tables[2] != nullptr},
                      {"Rising Waveform", model.risingWaveforms != nullptr},
                      {"Falling Waveform", model.fallingWaveforms != nullptr},
                      {"TTgnd", model.ranges[10] != nullptr},       {"TTpower", model.ranges[11] != nullptr},
                      {"Driver Schedule", model.schedule != nullptr}};
    for (const auto& keyword : notAllowed)
        if (keyword.set)
            LOG_Error("Model '%s': %s is not allowed when Model_type is %s", name, keyword.name, typeName);
    // A Series model has no [On] or [Off] section, so its one state is checked with an empty
    // label. If no series keyword created a state, there is nothing to check.
    if (type == kTypeSeries) {
        if (model.on)
            SINFO_Check(*model.on, model.name, "");
        return;
    }
    // A Series_switch model needs both states; each is checked with its own label, or reported
    // when it is absent.
    if (model.on)
        SINFO_Check(*model.on, model.name, "[On]");
    else
        LOG_Error("Model %s is of type Series_switch. [On] keyword is required", name);
    if (model.off)
        SINFO_Check(*model.off, model.name, "[Off]");
    else
        LOG_Error("Model %s is of type Series_switch. [Off] keyword is required", name);
}

// A range keyword's triple (the text after the keyword) into its slot.
// A triple into its field: "NA" is not allowed as its typical value.
RNG* ParseRangeInto(const MODEL& model, std::unique_ptr<RNG>& field, const char* name, const char* rest)
{
    // The first triple wins, and a repeated line is dropped without being parsed. If parsing gives
    // no triple, the field stays empty and a later line may fill it.
    if (field) {
        LOG_ErrorAtLine("%s Already Defined For Model '%s'", name, model.name.c_str());
        return nullptr;
    }
    RNG* range = nullptr;
    RNG_Parse(rest, name, &range);
    field.reset(range);
    if (range && range->typ.state == kIbisValueNA)
        LOG_ErrorAtLine("'NA' Not Allowed For Typical Value");
    // Only borrowed by the caller, since the field owns the triple. Null means nothing new was
    // stored.
    return range;
}

void ParseRange(MODEL& model, int slot, const char* rest)
{
    const char* name = kRangeNames[slot];
    // In a Series_switch model the temperature range, voltage range and references (slots 0 to 5)
    // must come before the states. A non-null g_model.series shows that a state has been opened. A
    // filled slot is left to the duplicate message of ParseRangeInto.
    if (!model.ranges[slot] && model.modelType == kTypeSeriesSwitch && g_model.series && slot < kRangeRgnd)
        LOG_ErrorAtLine("Model '%s' is of type Series_switch. %s should be defined before the [On] and [Off] sections",
                        model.name.c_str(), name);
    RNG* range = ParseRangeInto(model, model.ranges[slot], name, rest);
    // Only TTgnd and TTpower have their sign checked, corner by corner; an NA corner has no value
    // and is passed over.
    if (range && slot >= 10) {
        const char* const corners[] = {"Typical", "Min", "Max"};
        const IbisValue* const cells[] = {&range->typ, &range->min, &range->max};
        for (int i = 0; i < 3; ++i)
            if (cells[i]->IsNumber() && cells[i]->value < 0)
                LOG_ErrorAtLine("%s %s value should be > 0", name, corners[i]);
    }
}

void ParseModelName(MODEL& model, const char* rest)
{
    TOKENLIST words;
    CMN_SplitTokens(rest, 1, 0, words);
    // The model stays in the list with an empty name, and its later lines are still read.
    if (words.found == 0) {
        LOG_ErrorAtLine("'Model' Keyword Missing name");
        return;
    }
    if (words.found > 1)
        LOG_ErrorAtLine("Incorrect Number of Line Items (%d) For Keyword %s: Expecting %d", words.found, "Model", 1);
    const std::string& name = words.tokens[0];
    // A name of 21 characters loses its last one. The function ends here, so the reserved-word and
    // duplicate checks below see only names that fit.
    if (name.size() > kModelNameMax) {
        LOG_ErrorAtLine("Model Name Over %d Characters Long", static_cast<int>(kModelNameMax));
        model.name = name.substr(0, kModelNameMax);
        return;
    }
    // A result of 0 means that the word is reserved.
    if (CMN_IsReservedWord(name.c_str()) == 0)
        LOG_ErrorAtLine("Invalid Model Name (\"%s\"); Reserved Word.", name.c_str());
    IBIS* root = nullptr;
    IBIS_GetCurrent(&root);
    // MDL2_Init has already put this model into the list, so it is skipped by address. One message
    // is enough, hence the break at the first match.
    for (const MODEL* earlier = root ? root->models : nullptr; earlier; earlier = earlier->next) {
        if (earlier != &model && earlier->name == name) {
            LOG_ErrorAtLine("Model Name Previously Defined (\"%s\")", name.c_str());
            break;
        }
    }
    // A reserved or repeated name is still stored, so that later messages can name the model.
    model.name = name;
}

void AddSubmodelKeyword(MODEL& model, const char* rest)
{
    if (!model.addSubmodels.empty())
        LOG_ErrorAtLine("Add sub model: Already Defined for this model");
    TOKENLIST items;
    CMN_SplitTokens(rest, 0, 0, items);
    // Nothing may follow the keyword on its line. The message counts the keyword itself as an
    // item, hence the added 1.
    if (items.found > 0)
        LOG_ErrorAtLine("Incorrect Number of Line Items (%d) For %s: Expecting %d", items.found + 1, "Add Submodel", 1);
    if (model.modelType == kTypeSeries || model.modelType == kTypeSeriesSwitch)
        LOG_ErrorAtLine("Add Submodel is not allowed for Series or Series_switch models");
}

void AddSubmodelLine(MODEL& model, const std::string& line)
{
    TOKENLIST words;
    CMN_SplitTokens(line.c_str(), 2, 0, words);
    if (words.found == 0) {
        LOG_ErrorAtLine("Add Submodel Name not found");
        return;
    }
    if (words.found >= 3)
        LOG_ErrorAtLine("Invalid Add Submodel Line. Expecting two items only");
    // Starts with mode 3, not given, which stays unless a valid mode is read below.
    ADDSUBMDL entry;
    const std::string& name = words.tokens[0];
    entry.name = name.substr(0, kModelNameMax);
    if (name.size() > kModelNameMax)
        LOG_ErrorAtLine("Add Submodel Name Over %d Characters Long", static_cast<int>(kModelNameMax));
    else if (CMN_IsReservedWord(name.c_str()) == 0)
        LOG_ErrorAtLine("Invalid Submodel Name (\"%s\"); Reserved Word.", name.c_str());
    // Added before the mode is read, so a line with a missing or bad mode keeps its submodel name
    // for the cross-checks after reading. The reference holds only until the vector grows again,
    // so it must not outlive this call.
    ADDSUBMDL& added = model.addSubmodels.emplace_back(entry);
    if (words.found < 2) {
        LOG_ErrorAtLine("Add Submodel Mode not found");
        return;
    }
    // The order gives the stored codes: Driving 0, Non-Driving 1, All 2.
    static const char* const kModes[] = {"Driving", "Non-Driving", "All"};
    const int mode = CMN_LookUpSetting(words.tokens[1], "Add Submodel Mode", kModes, 3);
    if (mode >= 0)
        added.mode = mode;
    const int type = model.modelType;
    // Types that only receive cannot use a driving submodel, and types that only drive cannot use
    // a non-driving one. Types that do both, such as I/O, pass both tests, and so does the mode
    // All.
    if (added.mode == 0 && TypeIsOneOf(type, {kTypeInput, kTypeInputEcl, kTypeTerminator}))
        LOG_ErrorAtLine("Driving mode is not valid for input model types");
    if (added.mode == 1 && TypeIsOneOf(type, {kTypeOutput, kTypeOpenDrain, kTypeOpenSink, kTypeOpenSource, kTypeOutputEcl}))
        LOG_ErrorAtLine("Non-Driving mode is not valid for output model types");
}

const char* const kSeriesNames[kSeriesElements] = {"R_series",  "L_series",  "Rl_series",
                                                   "C_series",  "Lc_series", "Rc_series"};

// The series element of a keyword, -1 for other keywords.
int SeriesElement(KEYWORD_ID keyword)
{
    // Must keep the order of kSeriesNames, because the index found here selects both the name and
    // the slot in SINFO::elements.
    static const KEYWORD_ID kKeywords[kSeriesElements] = {KW_R_SERIES, KW_L_SERIES,  KW_RL_SERIES,
                                                          KW_C_SERIES, KW_LC_SERIES, KW_RC_SERIES};
    for (int i = 0; i < kSeriesElements; ++i)
        if (kKeywords[i] == keyword)
            return i;
    return -1;
}

// [On] and [Off] belong to Series_switch models.
bool CheckSwitchModel(const MODEL& model)
{
    if (model.modelType == kTypeSeriesSwitch)
        return true;
    LOG_ErrorAtLine("Keyword is valid only for Series_switch models");
    return false;
}

// The series keywords belong to Series and Series_switch models; without a state, the On state.
SINFO* CheckSeriesModel(MODEL& model)
{
    if (model.modelType != kTypeSeries && model.modelType != kTypeSeriesSwitch) {
        LOG_ErrorAtLine("Keyword is valid only for Series and Series_switch models");
        return nullptr;
    }
    // MDL2_Init clears this pointer, so a state found here belongs to the current model and later
    // series keywords add to it.
    if (g_model.series)
        return g_model.series;
    if (model.modelType == kTypeSeriesSwitch)
        LOG_ErrorAtLine("No preceding [On] or [Off] keyword found. Assuming [On]");
    // A Series model gets its state here, at its first series keyword. If the allocation fails,
    // the result is null and the callers skip the line.
    model.on.reset(new (std::nothrow) SINFO);
    g_model.series = model.on.get();
    return g_model.series;
}

// The keyword lines of the series states.
void SeriesKeyword(MODEL& model, KEYWORD_ID keyword, const char* rest)
{
    if (keyword == KW_ON || keyword == KW_OFF) {
        if (!CheckSwitchModel(model))
            return;
        // A reference to the owning field, so that SINFO_New can put the state straight into the
        // model. Series lines move over to that state only when the call reports success.
        std::unique_ptr<SINFO>& slot = keyword == KW_ON ? model.on : model.off;
        SMOS_Forget();  // a replaced state takes its MOSFET tables with it
        if (SINFO_New(rest, slot, keyword == KW_ON ? "[On]" : "[Off]"))
            g_model.series = slot.get();
        return;
    }
    SINFO* series = CheckSeriesModel(model);
    if (!series)
        return;
    const int element = SeriesElement(keyword);
    // The element keywords carry their whole triple on the keyword line, while the two table
    // keywords only open a table whose rows come later through SeriesData.
    if (element >= 0) {
        ParseRangeInto(model, series->elements[element], kSeriesNames[element], rest);
    } else if (keyword == KW_SERIES_CURRENT) {
        CRV_Begin(rest, "Series_Current", &series->seriesCurrent);
    } else if (SMOS* mosfet = SMOS_New(rest, *series)) {
        // Each MOSFET has its own table, and none is opened when SMOS_New returns null.
        CRV_Begin("", "Series_MOSFET", &mosfet->table);
    }
}

void SeriesData(MODEL& model, KEYWORD_ID keyword, const std::string& text)
{
    // The type is checked again for every data line, so rows under a series keyword in a model of
    // the wrong type are reported and dropped.
    SINFO* series = CheckSeriesModel(model);
    if (!series)
        return;
    if (keyword == KW_SERIES_MOSFET)
        SMOS_ParseLine(text);
    else if (series->seriesCurrent)
        CRV_AddRow(text, series->seriesCurrent, "", "Series_Current");
}

bool IsSeriesKeyword(KEYWORD_ID keyword)
{
    // Depends on the series ids forming one block that starts with [On] and ends with [Series
    // MOSFET].
    return keyword >= KW_ON && keyword <= KW_SERIES_MOSFET;
}

// [Model Spec] comes right after the sub-parameters, before the model's other keywords.
void StartModelSpec(MODEL& model, const std::string& text)
{
    // The position is judged by what the model already holds, not by a record of the keywords
    // seen. A misplaced spec is reported and still read.
    bool later = model.ramp || model.risingWaveforms || model.fallingWaveforms || !model.addSubmodels.empty() ||
                 model.schedule;
    for (const auto& range : model.ranges)
        later = later || range != nullptr;
    for (const CRV* table : model.tables)
        later = later || table != nullptr;
    if (later)
        LOG_ErrorAtLine("[Model Spec] should be specified immediately after all the subparameters of a model and "
                        "before the other keywords of a model");
    MSPEC_New(text, model.modelSpec);
}

}  // namespace

// Defined here and not in the header, because the header only forward-declares RNG, MSPEC and
// SINFO, and unique_ptr needs the complete types to delete them.
MODEL::MODEL() = default;
// Releases the unique_ptr members only; tables, ramp, waveforms and schedule are raw pointers that
// MDL2_Free must release first.
MODEL::~MODEL() = default;

void MDL2_Init()
{
    // Cleared before anything can fail, so on an early return current is null and no line can
    // reach the previous model.
    g_model = ModelState{};
    SMOS_Forget();
    IBIS* root = nullptr;
    if (IBIS_GetCurrent(&root) == 0) {
        LOG_BugAtLine("%s:%d:Unable to get IBIS.", "ibis\\MDL2", 0);
        return;
    }
    MODEL* model = new (std::nothrow) MODEL;
    if (!model) {
        LOG_ErrorAtLine("Unable to create new MODEL.");
        return;
    }
    // The model joins the list before its name is known. From here on g_model only points to it.
    IBIS_AddModel(model);
    g_model.current = model;
}

void MDL2_Line(int lineKind, KEYWORD_ID keyword, const std::string& text)
{
    MODEL* model = g_model.current;
    if (!model) {
        LOG_ErrorAtLine("%s", lineKind == kIbisKeywordLine ? "Orphan Model keyword." : "Orphan data line keyword.");
        return;
    }
    const int slot = TableSlot(keyword);
    if (lineKind == kIbisKeywordLine) {
        // Remembered even when parsing the keyword line fails, so the end checks below must test
        // for the object before using it.
        g_model.keyword = keyword;
        const char* rest = text.c_str();
        // Moves rest past the keyword. It points into text and is valid only during this call. The
        // spec, ramp and waveform functions take the full text instead.
        CMN_SkipKeyword(rest);
        if (keyword == KW_MODEL)
            ParseModelName(*model, rest);
        else if (RangeSlot(keyword) >= 0)
            ParseRange(*model, RangeSlot(keyword), rest);
        else if (slot >= 0)
            CRV_Begin(rest, kTableNames[slot], &model->tables[slot]);
        else if (keyword == KW_MODEL_SPEC)
            StartModelSpec(*model, text);
        else if (keyword == KW_ADD_SUBMODEL)
            AddSubmodelKeyword(*model, rest);
        else if (keyword == KW_RAMP)
            RAMP_New(text, model->ramp);
        else if (keyword == KW_RISING_WAVEFORM)
            WVFRM_New(text, model->risingWaveforms, "Rising Waveform");
        else if (keyword == KW_FALLING_WAVEFORM)
            WVFRM_New(text, model->fallingWaveforms, "Falling Waveform");
        else if (keyword == KW_DRIVER_SCHEDULE)
            DRVSH_Begin(rest, model->schedule);
        else if (IsSeriesKeyword(keyword))
            SeriesKeyword(*model, keyword, rest);
        else
            LOG_BugAtLine("Should Not Be Here: %s, %d", "ibis\\MDL2", __LINE__);
        return;
    }
    // Data lines go by the keyword they stand under. Where the keyword line produced no object, as
    // with a missing table or ramp, they match no branch and are dropped. Range keywords and
    // single-line series keywords take no data, so a line under them is an error.
    if (slot >= 0 && model->tables[slot])
        CRV_AddRow(text, model->tables[slot], model->name.c_str(), kTableNames[slot]);
    else if (keyword == KW_MODEL)
        ParseSubParameter(*model, text);
    else if (keyword == KW_MODEL_SPEC && model->modelSpec)
        MSPEC_ParseLine(text, *model->modelSpec, *model);
    else if (keyword == KW_ADD_SUBMODEL)
        AddSubmodelLine(*model, text);
    else if (keyword == KW_RAMP && model->ramp)
        RAMP_ParseLine(text, *model->ramp, model->name.c_str());
    else if (keyword == KW_RISING_WAVEFORM)
        WVFRM_ParseLine(text, "Rising Waveform");
    else if (keyword == KW_FALLING_WAVEFORM)
        WVFRM_ParseLine(text, "Falling Waveform");
    else if (keyword == KW_DRIVER_SCHEDULE && model->schedule)
        DRVSH_AddRow(text, *model->schedule, model->name);
    else if (keyword == KW_SERIES_CURRENT || keyword == KW_SERIES_MOSFET)
        SeriesData(*model, keyword, text);
    else if (RangeSlot(keyword) >= 0 || IsSeriesKeyword(keyword))
        LOG_ErrorAtLine("Expecting Keyword.  Invalid Line");
}

// Expects the keyword that comes next, because that decides whether the model goes on or ends.
void MDL2_Close(KEYWORD_ID next)
{
    MODEL* model = g_model.current;
    if (!model)
        return;
    // The checks below concern the last keyword line taken, not the one in next.
    const int slot = TableSlot(g_model.keyword);
    if (g_model.keyword == KW_MODEL)
        EndSubParameters(*model);
    else if (g_model.keyword == KW_MODEL_SPEC)
        MSPEC_Check(*model);
    else if (g_model.keyword == KW_RAMP && model->ramp)
        RAMP_Check(*model->ramp);
    else if (g_model.keyword == KW_RISING_WAVEFORM || g_model.keyword == KW_FALLING_WAVEFORM)
        WVFRM_Check(g_model.keyword == KW_RISING_WAVEFORM ? "Rising" : "Falling");
    else if (g_model.keyword == KW_DRIVER_SCHEDULE && model->schedule)
        DRVSH_Finish(*model->schedule, model->name);
    else if (g_model.keyword == KW_SERIES_CURRENT && g_model.series && g_model.series->seriesCurrent)
        CRV_Finish(model->name.c_str(), g_model.keyword, g_model.series->seriesCurrent, "Series_Current", "Model");
    else if (g_model.keyword == KW_SERIES_MOSFET && g_model.series)
        SMOS_Check(*model, g_model.keyword);
    else if (slot >= 0 && model->tables[slot])
        CRV_Finish(model->name.c_str(), g_model.keyword, model->tables[slot], kTableNames[slot], "Model");
    // Cleared so that another close without a new keyword line does not repeat the same check.
    g_model.keyword = KW_NOT_KEY;
    // Ids in this block belong to the open model, which stays current; any other id ends it. A new
    // model keyword must have its id inside the block.
    if (next >= KW_TEMPERATURE_RANGE && next <= KW_ADD_SUBMODEL)
        return;
    CloseModel(*model);
    // The record stays in the root's list; only the working pointer is dropped.
    g_model.current = nullptr;
}

void MDL2_StartFile()
{
    // Forgets the open model without freeing it, since this state never owns a record.
    g_model = ModelState{};
    SMOS_Forget();
}

// Frees this one model and does not follow next, so a caller freeing a list must save next first.
// The pointer must not be null.
void MDL2_Free(MODEL* model)
{
    for (CRV* table : model->tables)
        CRV_Free(table);
    delete model->ramp;
    WVFRM_FreeList(model->risingWaveforms);
    WVFRM_FreeList(model->fallingWaveforms);
    DRVSH_Free(model->schedule);
    // Must come last: the raw pointers above are read from the model, and its destructor then
    // releases the unique_ptr members.
    delete model;
}

void MDL2_CheckSubmodelsUsed(const MODEL* models, const SUBMDL* submodels)
{
    // Walks all models for each submodel and stops at the first model that names it. Names must
    // match exactly.
    for (const SUBMDL* submodel = submodels; submodel; submodel = submodel->next) {
        bool used = false;
        for (const MODEL* model = models; model && !used; model = model->next)
            for (const ADDSUBMDL& entry : model->addSubmodels)
                used = used || entry.name == submodel->name;
        if (!used)
            LOG_Warning("Submodel %s is not referenced by any model [Add Submodel] keyword", submodel->name.c_str());
    }
}

// The reverse check, run for each [Add Submodel] line, so a model that lists an undefined name
// twice gets two errors.
void MDL2_CheckSubmodelsDefined(const MODEL* models, const SUBMDL* submodels)
{
    for (const MODEL* model = models; model; model = model->next) {
        for (const ADDSUBMDL& entry : model->addSubmodels) {
            bool defined = false;
            for (const SUBMDL* submodel = submodels; submodel && !defined; submodel = submodel->next)
                defined = submodel->name == entry.name;
            if (!defined)
                LOG_Error("Could not find definition for Submodel %s of Model %s", entry.name.c_str(),
                          model->name.c_str());
        }
    }
}

const char* MDL2_ModelTypeName(int code)
{
    // Shifts the code back to an index: 2 gives "Input" and 18 gives "3-state_ECL", while 0 and 1
    // fall outside and give null.
    return code >= kTypeInput && code <= kType3StateEcl ? kModelTypeNames[code - kTypeInput] : nullptr;
}

int MDL2_FindAndMark(MODEL* head, const std::string& name)
{
    for (MODEL* model = head; model; model = model->next) {
        if (model->name == name) {
            // Only the first match is marked; if two models share a name, the later one stays
            // unmarked.
            model->referenced = true;
            return 1;
        }
    }
    return 0;
}
