/*
 * Reads and checks the series data of models and the series pin mappings and switch groups of
 * components. Parsing works line by line, and two pieces of state last between calls: g_mosfet,
 * which SMOS_New sets for SMOS_ParseLine and SMOS_Check, and g_groupContinues, which tells
 * SSWCH_ParseLine whether a line adds to the group before it. The parsers log format errors at the
 * current line and mostly keep what they could read. Checks that need other parts of the file,
 * such as pins and models, are separate functions that walk the finished lists.
 */
#include "tools/ibis_series.h"

#include "tools/ibis_common.h"
#include "tools/ibis_curve.h"
#include "tools/ibis_log.h"
#include "tools/ibis_model.h"
#include "tools/ibis_pin.h"
#include "tools/ibis_root.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace {

// Limits in characters for pin names and for model or group names.
constexpr size_t kPinNameMax = 5;
constexpr size_t kNameMax = 20;

// Set while a group line ended without its closing "/".
bool g_groupContinues = false;

// Going over this count is only reported; the extra table is kept.
constexpr int kMosfetLimit = 100;

// The [Series MOSFET] being read and whether its Vds line is still to come.
struct MosfetState {
    SMOS* current = nullptr;
    bool vdsLine = false;
};
// Does not own the table it points to: that belongs to the list of a SINFO, whose destructor
// deletes it.
MosfetState g_mosfet;

// A keyword line that may hold nothing after its "]".
void CheckBareKeyword(const char* rest, const char* keyword)
{
    TOKENLIST words;
    CMN_SplitTokens(rest, 1, 0, words);
    // The count in the message includes the keyword itself, hence the + 1: one stray word is
    // reported as 2 items where 1 is expected.
    if (words.found > 0)
        LOG_ErrorAtLine("Incorrect Number of Line Items (%d) For %s: Expecting %d", words.found + 1, keyword, 1);
}

// The Vds line of a [Series MOSFET]: "Vds", "=", the value.
void ParseVds(const std::string& line, SMOS& mosfet)
{
    // The parameter name ends at a blank, a tab or "=", so "Vds=1.5" and "Vds = 1.5" are both
    // recognised. The comparison is case-sensitive.
    const char* start = CMN_SkipBlanks(line.c_str());
    const char* end = start;
    while (*end && *end != ' ' && *end != '\t' && *end != '=')
        ++end;
    if (std::string(start, end) != "Vds") {
        LOG_ErrorAtLine("Unknown data line in Series_MOSFET");
        return;
    }
    TOKENLIST words;
    CMN_SplitTokens(line.c_str(), 3, '=', words);
    // More than three items are reported, but the first three are still used. With fewer, the
    // function gives up and leaves vds unset, which SMOS_Check reports at the end of the block.
    if (words.found == 0 || words.found > 3)
        LOG_ErrorAtLine("Incorrect Number of Line Items (%d) For %s: Expecting %d", words.found, "Vds", 3);
    if (words.found < 3) {
        if (words.found > 0)
            LOG_ErrorAtLine("Invalid %s Line", "Vds");
        return;
    }
    // The "=" passed to the split comes back as a word of its own, so a valid line has it in the
    // middle: "Vds", "=", "1.5".
    if (words.tokens[1] != "=") {
        LOG_ErrorAtLine("Invalid %s Line", "Vds");
        return;
    }
    double value = 0;
    if (CMN_ParseNumber(words.tokens[2].c_str(), &value) == 0) {
        LOG_ErrorAtLine("Invalid %s Value (\"%s\")", "Vds", words.tokens[2].c_str());
        return;
    }
    mosfet.vds = value;
}

// Exact, case-sensitive match; the first pin of that name wins. Null when there is none.
const PIN* FindPin(const PIN* pins, const std::string& name)
{
    for (const PIN* pin = pins; pin; pin = pin->next)
        if (pin->pin == name)
            return pin;
    return nullptr;
}

// The model of the exact name, marked as referenced; null when the file has none of that name.
const MODEL* FindAndMarkModel(MODEL* models, const std::string& name)
{
    // The marking call only tells whether the name exists, so the list is walked again to get the
    // model itself.
    if (MDL2_FindAndMark(models, name) == 0)
        return nullptr;
    for (const MODEL* model = models; model; model = model->next)
        if (model->name == name)
            return model;
    return nullptr;
}

// The two types that may stand between a pair of mapped pins, and that a mapped pin's own model
// may not have.
bool IsSeriesType(int type)
{
    return type == kTypeSeries || type == kTypeSeriesSwitch;
}

// A type that cannot be told: not given, or given but not valid.
bool TypeUnknown(int type)
{
    return MDL2_ModelTypeName(type) == nullptr;
}

// Checks one of the two pins of a mapping, with label saying which. The tests go from pin to model
// name to model type, and each failure ends the check since the next test needs its result. A
// model name that matches no model in the file ends it without a message.
void CheckMappedPin(const char* component, const PIN* pins, MODEL* models, const char* label,
                    const std::string& name)
{
    const PIN* pin = FindPin(pins, name);
    if (!pin) {
        LOG_Error("Component '%s': [Series Pin Mapping] %s '%s' not previously declared in Pin section.", component,
                  label, name.c_str());
        return;
    }
    if (pin->modelName.empty()) {
        LOG_Error("Component '%s': [Series Pin Mapping] %s '%s' has an unknown model.", component, label, name.c_str());
        return;
    }
    const MODEL* model = FindAndMarkModel(models, pin->modelName);
    if (!model)
        return;
    if (IsSeriesType(model->modelType))
        LOG_Error("Component '%s': [Series Pin Mapping] %s '%s': model type cannot be Series or Series_switch.",
                  component, label, name.c_str());
    else if (TypeUnknown(model->modelType))
        LOG_Error("Component '%s': [Series Pin Mapping] %s '%s' has Model '%s' with unknown type.", component, label,
                  name.c_str(), pin->modelName.c_str());
}

// The group column has to fit the model type. A Series_switch model needs a group, a Series model
// ignores one with a warning, and any other known type is an error whose wording depends on
// whether a group was given.
void CheckMappedModel(const char* component, MODEL* models, const SPINMPG& mapping)
{
    const char* name = mapping.model.c_str();
    const MODEL* model = FindAndMarkModel(models, mapping.model);
    if (!model) {
        LOG_Error("Component '%s': [Series Pin Mapping] Model '%s' is not defined.", component, name);
        return;
    }
    // Has to come before the series test, or a model without a valid type would be reported as
    // being of the wrong type.
    if (TypeUnknown(model->modelType)) {
        LOG_Error("Component '%s': [Series Pin Mapping] Model '%s' is of unknown type.", component, name);
        return;
    }
    const bool group = !mapping.functionGroup.empty();
    if (!IsSeriesType(model->modelType)) {
        if (group)
            LOG_Error("Component '%s': [Series Pin Mapping] Model '%s' is not of type Series_Switch.", component, name);
        else
            LOG_Error("Component '%s': [Series Pin Mapping] Model '%s' is not of type Series.", component, name);
    } else if (model->modelType == kTypeSeries && group) {
        LOG_Warning("Component '%s': [Series Pin Mapping] Model '%s' is of type Series so function_table_group '%s' "
                    "is ignored.",
                    component, name, mapping.functionGroup.c_str());
    } else if (model->modelType == kTypeSeriesSwitch && !group) {
        LOG_Error("Component '%s': [Series Pin Mapping] Model '%s' is of type Series_Switch so function_table_group "
                  "is required.",
                  component, name);
    }
}

// A group name after the state word (or on a continuation line).
void AddGroupName(SSWCH& group, const std::string& word)
{
    std::string name = word;
    // Cut first, so the tests below see the stored form: two long names that share their first 20
    // characters are reported as duplicates.
    if (name.size() > kNameMax) {
        LOG_ErrorAtLine("Series switch Group name '%s' over %d characters long", name.c_str(),
                        static_cast<int>(kNameMax));
        name.resize(kNameMax);
    }
    // The names that break this rule or the next ones are still added to the group; the messages
    // are the only effect.
    if (name == "On" || name == "Off")
        LOG_ErrorAtLine("Series switch Group name cannot be 'On' or 'Off'");
    if (std::find(group.names.begin(), group.names.end(), name) != group.names.end())
        LOG_ErrorAtLine("Duplicate Series switch Group name '%s'", name.c_str());
    CMN_CheckReservedWord(name.c_str());
    group.names.push_back(name);
}

}  // namespace

// The V-I tables and the MOSFET list are held by plain pointers and are freed here, while the
// elements free themselves. Copying is deleted in the class because two copies would free the same
// tables.
SINFO::~SINFO()
{
    CRV_Free(seriesCurrent);
    // The successor is read before the delete, since the node is gone afterwards.
    while (mosfets) {
        SMOS* after = mosfets->next;
        CRV_Free(mosfets->table);
        delete mosfets;
        mosfets = after;
    }
}

int SINFO_New(const char* rest, std::unique_ptr<SINFO>& slot, const char* keyword)
{
    if (slot) {
        LOG_ErrorAtLine("%s Series Info: Already Defined for this model", keyword);
        slot.reset();
    }
    // The slot is already empty here, so after a failed allocation it stays null and the caller
    // gets 0.
    slot.reset(new (std::nothrow) SINFO);
    if (!slot) {
        LOG_Bug("Unable to Allocate Memory: %s %d", "ibis\\SINFO", __LINE__);
        return 0;
    }
    CheckBareKeyword(rest, keyword);
    return 1;
}

// Each rule is tested on its own, so one state can give several messages.
void SINFO_Check(const SINFO& info, const std::string& model, const char* stateText)
{
    const char* name = model.c_str();
    const auto& e = info.elements;
    // Rl_series, Lc_series and Rc_series do not count as data, as they only add to an L_series or
    // C_series that must be there too.
    if (!e[kRSeries] && !e[kLSeries] && !e[kCSeries] && !info.seriesCurrent && !info.mosfets)
        LOG_Error("Model %s %s: No series data found", name, stateText);
    if (std::string(stateText) == "[Off]" && info.mosfets)
        LOG_Error("Model %s: [Series_MOSFET] is not allowed in conjunction with the [Off] keyword", name);
    if (e[kRlSeries] && !e[kLSeries])
        LOG_Error("Model %s %s: Rl_series cannot be specified if L_series is not specified", name, stateText);
    if (e[kRcSeries] && !e[kCSeries])
        LOG_Error("Model %s %s: Rc_series cannot be specified if C_series is not specified", name, stateText);
    if (e[kLcSeries] && !e[kCSeries])
        LOG_Error("Model %s %s: Lc_series cannot be specified if C_series is not specified", name, stateText);
    // Compares each pair once, by starting the inner loop after the outer one. Tables without a
    // Vds are left out. Three tables with the same Vds make three pairs and so three messages.
    for (const SMOS* one = info.mosfets; one; one = one->next)
        for (const SMOS* other = one->next; other; other = other->next)
            if (one->vds && other->vds && std::fabs(*one->vds - *other->vds) < 1e-9)
                LOG_Error("Model %s %s: Found two Series_MOSFETs with identical Vds value %e", name, stateText,
                          *one->vds);
}

// After this call the next data line is taken as the Vds line. The table pointer is still null,
// and SMOS_ParseLine drops V-I rows until the caller has set it.
SMOS* SMOS_New(const char* rest, SINFO& info)
{
    int before = 0;
    SMOS** link = &info.mosfets;
    for (; *link; link = &(*link)->next)
        ++before;
    SMOS* mosfet = new (std::nothrow) SMOS;
    if (!mosfet) {
        LOG_Bug("Unable to Allocate Memory: %s %d", "ibis\\SMOS", __LINE__);
        return nullptr;
    }
    *link = mosfet;
    // before counts the tables already in the list, so the message first appears for the 101st,
    // when before is 100.
    if (before >= kMosfetLimit)
        LOG_ErrorAtLine("More than 100 [Series_MOSFET]s are defined");
    CheckBareKeyword(rest, "[Series_MOSFET]");
    mosfet->line = PARSE_GetLineNumber();
    g_mosfet.current = mosfet;
    g_mosfet.vdsLine = true;
    return mosfet;
}

void SMOS_ParseLine(const std::string& line)
{
    SMOS* mosfet = g_mosfet.current;
    if (!mosfet)
        return;
    if (g_mosfet.vdsLine) {
        // Cleared before parsing, so a bad Vds line uses up its turn and the lines after it are
        // read as V-I rows.
        g_mosfet.vdsLine = false;
        ParseVds(line, *mosfet);
        return;
    }
    if (mosfet->table)
        CRV_AddRow(line, mosfet->table, "", "Series_MOSFET");
}

void SMOS_Check(const MODEL& model, KEYWORD_ID keyword)
{
    const SMOS* mosfet = g_mosfet.current;
    if (!mosfet)
        return;
    const char* name = model.name.c_str();
    const int line = static_cast<int>(mosfet->line);
    // The missing value is tested first because the second test reads it. A Vds of exactly 0 is
    // accepted.
    if (!mosfet->vds)
        LOG_Error("Model %s: Vds not specified for [Series MOSFET] defined on line %d", name, line);
    else if (*mosfet->vds < 0)
        LOG_Error("Model %s: Vds should be >= 0 for [Series MOSFET] defined on line %d", name, line);
    if (mosfet->table)
        CRV_Finish(name, keyword, mosfet->table, "Series_MOSFET", "Model");
}

// Until the next SMOS_New, SMOS_ParseLine and SMOS_Check do nothing.
void SMOS_Forget()
{
    g_mosfet = MosfetState{};
}

// Returns 0 only when memory runs out. A row with missing columns is reported but still handed
// over, with columns telling how much of it was read. The caller owns the new row, and its next
// pointer is still null.
int SPINMPG_ParseLine(const std::string& line, int headerColumns, SPINMPG** made)
{
    *made = nullptr;
    SPINMPG* mapping = new (std::nothrow) SPINMPG;
    if (!mapping) {
        LOG_ErrorAtLine("Unable to alloc new Series_Pin_Mapping.");
        return 0;
    }
    TOKENLIST words;
    CMN_SplitTokens(line.c_str(), 4, 0, words);
    if (words.found > 4)
        LOG_ErrorAtLine("Extra data columns on this line.");
    // At most 4, even when the line has more: "2 3 RS1 g1 x" is reported for its extra word and
    // gives columns 4 with group "g1".
    mapping->columns = words.stored;
    const auto word = [&](int i) { return words.tokens[static_cast<size_t>(i)]; };
    if (words.stored >= 1) {
        CMN_SetString(mapping->pin1, word(0), kPinNameMax, "Pin1");
        if (words.stored >= 2) {
            CMN_SetString(mapping->pin2, word(1), kPinNameMax, "Pin2");
            if (words.stored >= 3) {
                CMN_SetString(mapping->model, word(2), kNameMax, "Model");
                CMN_CheckReservedWord(mapping->model.c_str());
            } else {
                LOG_ErrorAtLine("No Model specified.");
            }
        } else {
            LOG_ErrorAtLine("No Pin2 specified.");
        }
    } else {
        LOG_ErrorAtLine("No Pin1 specified.");
        LOG_ErrorAtLine("No Pin2 specified.");
    }
    if (words.stored >= 4) {
        CMN_SetString(mapping->functionGroup, word(3), kNameMax, "Function group Name");
        CMN_CheckReservedWord(mapping->functionGroup.c_str());
    }
    // Three columns are fine under either header, as the group is optional there; four need the
    // header to have named the fourth.
    if (mapping->columns != 3 && mapping->columns != 4)
        LOG_ErrorAtLine(" [Series Pin Mapping] Data lines must contain either 3 or 4 columns.");
    else if (mapping->columns == 4 && headerColumns == 3)
        LOG_ErrorAtLine("[Series Pin Mapping] When 4 columns are specified, the heading 'function_table_group' must "
                        "be used.");
    *made = mapping;
    return 1;
}

// Takes the head of the list, and null is allowed. No pointer into the list may be used
// afterwards.
void SPINMPG_FreeList(SPINMPG* mappings)
{
    while (mappings) {
        SPINMPG* after = mappings->next;
        delete mappings;
        mappings = after;
    }
}

void SPINMPG_Check(const SPINMPG* mappings, const PIN* pins, const std::string& component)
{
    IBIS* root = nullptr;
    if (IBIS_GetCurrent(&root) == 0) {
        LOG_Bug("%s:%d:Unable to get IBIS?", "ibis\\SPINMPG", __LINE__);
        return;
    }
    const char* name = component.c_str();
    // Reported once for the component. Without this test each row would give two messages about
    // undeclared pins.
    if (mappings && !pins) {
        LOG_Error("Component '%s': [Series Pin Mapping] defined but [Pins] not defined.", name);
        return;
    }
    for (const SPINMPG* mapping = mappings; mapping; mapping = mapping->next) {
        CheckMappedPin(name, pins, root->models, "Pin1", mapping->pin1);
        CheckMappedPin(name, pins, root->models, "Pin2", mapping->pin2);
        CheckMappedModel(name, root->models, *mapping);
    }
}

// A group can run over several lines until a "/" ends it. "On g1 g2" followed by "g3 /" gives one
// group with three names. An unknown state word is reported, makes no group and still returns 1.
int SSWCH_ParseLine(const std::string& line, SSWCH** current)
{
    TOKENLIST words;
    // A line of n characters cannot hold more than n words, so this limit never drops one,
    // whatever the number of names.
    CMN_SplitTokens(line.c_str(), static_cast<int>(line.size()) + 1, '/', words);
    int first = 0;
    if (g_groupContinues && *current) {
        // An empty line inside a group changes nothing; the group stays open for the next line.
        if (words.stored == 0)
            return 1;
        g_groupContinues = false;
    } else {
        g_groupContinues = false;
        const std::string& state = words.tokens[0];
        if (state != "On" && state != "Off") {
            LOG_ErrorAtLine("Unknown sub parameter '%s'", state.c_str());
            return 1;
        }
        SSWCH* group = new (std::nothrow) SSWCH;
        if (!group) {
            LOG_ErrorAtLine("Unable to add Series_Switch_Groups.");
            return 0;
        }
        // The new group replaces the pointer in *current and is not linked to the one before, so
        // the caller has to keep the earlier group and build the list.
        group->state = state;
        *current = group;
        if (words.stored == 1)
            LOG_ErrorAtLine("No Group names specified on this line");
        // Word 0 was the state, so the names start at 1; on a continuation line they start at 0.
        first = 1;
    }
    for (int i = first; i < words.stored; ++i) {
        const std::string& word = words.tokens[static_cast<size_t>(i)];
        // Ends the group while g_groupContinues is false. Words after the "/" are ignored.
        if (word == "/")
            return 1;
        AddGroupName(**current, word);
    }
    // Reached only when no "/" was seen, so the next line adds to this group.
    g_groupContinues = true;
    return 1;
}

// Names must match exactly, case included. A name that appears in two groups and in no mapping is
// warned about twice.
void SSWCH_CheckFunctions(const SSWCH* groups, const SPINMPG* mappings, const std::string& component)
{
    for (const SSWCH* group = groups; group; group = group->next) {
        for (const std::string& name : group->names) {
            bool defined = false;
            for (const SPINMPG* mapping = mappings; mapping && !defined; mapping = mapping->next)
                defined = mapping->functionGroup == name;
            if (!defined)
                LOG_Warning("Component: %s Series Switch Function '%s' is used but not defined", component.c_str(),
                            name.c_str());
        }
    }
}

// Deletes the whole list, reading each successor before its node goes. The group names are freed
// with their group.
void SSWCH_FreeList(SSWCH* groups)
{
    while (groups) {
        SSWCH* after = groups->next;
        delete groups;
        groups = after;
    }
}

bool SSWCH_Continues()
{
    return g_groupContinues;
}

// To be called when a block ends in an open group. If the flag stayed set while *current still
// held a group, the next line would be read as more names for it.
void SSWCH_EndContinuation()
{
    g_groupContinues = false;
}
