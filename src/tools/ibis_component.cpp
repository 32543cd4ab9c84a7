/*
 * Builds a CMPNT record from the lines of a component section and checks the finished records.
 * CMPNT_Init creates and links the record, CMPNT_Line fills it line by line, and CMPNT_Close ends
 * it once the next keyword lies outside the section. A keyword line is remembered in g_component
 * and decides how the data lines after it are parsed, so lines must arrive in file order, one
 * component at a time. CMPNT_StartFile clears that state. Checks that need whole lists, such as
 * pin references and duplicate names, wait for CMPNT_CheckAll; a line's own faults are reported
 * while it is read.
 */
#include "tools/ibis_component.h"

#include "tools/ibis_common.h"
#include "tools/ibis_log.h"
#include "tools/ibis_package.h"
#include "tools/ibis_root.h"
#include "tools/ibis_series.h"

#include <algorithm>
#include <cctype>
#include <new>

namespace {

constexpr size_t kComponentTextMax = 40;
// Both names of a [Diff Pin] row are cut to this length before they are stored, so the later
// comparisons and pin lookups work on the cut text.
constexpr size_t kDiffPinMax = 5;

// What the reader knows of the open component: the component itself, whether [Manufacturer] came,
// the last component keyword (to route data lines) and the places of the [Pin] header's R_pin,
// L_pin and C_pin.
struct ComponentState {
    // Borrowed: the record is linked into the IBIS root by CMPNT_Init and is not deleted through
    // this pointer. Null means no component is open, and CMPNT_Line then reports each line as an
    // orphan.
    CMPNT* open = nullptr;
    bool manufacturerSeen = false;
    KEYWORD_ID keyword = KW_NOT_KEY;
    PinColumnOrder order;
    SSWCH* group = nullptr;  // the [Series Switch Groups] group read last
};

ComponentState g_component;

// The column header of a pin table: its names in messages, the column counts allowed, the words
// expected after the keyword and how many of them must be present.
struct ColumnHeader {
    const char* name;           // in the count message
    const char* duplicateName;  // in the duplicate and the missing-headers messages
    // The two accepted column counts. The keyword itself counts as the first column, so {3, 6} for
    // [Pin] means two or five words after it.
    int allowed[2];
    // One more than the number of words ColumnHeaderLine keeps. For [Pin] it is 7, so a sixth word
    // is still kept, makes the count 7 and fails the check against 3 and 6.
    int countLimit;
    const char* words[5];
    // The first this many entries of words are reported when absent; later entries are compared
    // only when the line has a word in their place.
    int required;
    // The words after the last header name give "Unknown column header after" it.
    bool closed = false;
};

constexpr ColumnHeader kPinHeader = {"Pin", "Pin", {3, 6}, 7, {"signal_name", "model_name"}, 2};
constexpr ColumnHeader kDiffPinHeader = {
    "Diff_Pins", "Diff_Pin", {4, 6}, 7, {"inv_pin", "vdiff", "tdelay_typ", "tdelay_min", "tdelay_max"}, 1};
constexpr ColumnHeader kPinMappingHeader = {
    "Pin_Mappings", "Pin_Mapping", {3, 5}, 5, {"pulldown_ref", "pullup_ref", "gnd_clamp_ref", "power_clamp_ref"}, 2};
// With a limit of 4 only three words are kept, so the column count cannot exceed 4 and a fourth
// word would pass the count check. The closed flag makes it an error by comparing the words found
// with the words kept.
constexpr ColumnHeader kSeriesPinMappingHeader = {
    "Series_Pin_Mappings", "Series_Pin_Mapping", {3, 4}, 4, {"pin_2", "model_name", "function_table_group"}, 2, true};

// Records of the component's lists are kept in file order.
template <typename Record>
void AppendToList(Record*& head, Record* record)
{
    // Walking the links rather than the records lets an empty list take the same path as a filled
    // one. The record's own next must be null, since it becomes the tail, and from then on the
    // list owns it.
    Record** link = &head;
    while (*link)
        link = &(*link)->next;
    *link = record;
}

template <typename Record>
bool ListContains(const Record* head, const Record* record)
{
    // Compares addresses, not contents: the question is whether this very record is already
    // linked.
    for (; head; head = head->next)
        if (head == record)
            return true;
    return false;
}

bool IsComponentSubKeyword(KEYWORD_ID keyword)
{
    // A range test on the enumeration: it holds only while the component's sub-keywords stay
    // together between these two values of KEYWORD_ID. A keyword outside the range makes
    // CMPNT_Close end the component.
    return keyword >= KW_MANUFACTURER && keyword <= KW_SERIES_PIN_MAPPING;
}

// [Pin] words three to five: the places of R_pin, L_pin and C_pin.
void PinExtraHeader(const std::string& word, int place, bool given[3])
{
    static const char* const kNames[] = {"R_pin", "L_pin", "C_pin"};
    // Runs parallel to kNames, so both arrays must keep the same order. The place is counted from
    // 0 within the extra columns: after "signal_name model_name L_pin R_pin C_pin", lPin is 0,
    // rPin is 1 and cPin is 2. PIN_ParseLine receives these places with each data line.
    int PinColumnOrder::*const kPlaces[] = {&PinColumnOrder::rPin, &PinColumnOrder::lPin, &PinColumnOrder::cPin};
    for (int i = 0; i < 3; ++i) {
        if (!CMN_StrEqualNoCase(word.c_str(), kNames[i]))
            continue;
        if (given[i]) {
            LOG_ErrorAtLine("Duplicate column header '%s' .", word.c_str());
        } else {
            given[i] = true;
            g_component.order.*kPlaces[i] = place;
        }
        return;
    }
    LOG_ErrorAtLine("Unknown column header '%s' or out of order.", word.c_str());
}

// The header line of a pin table into its column count.
void ColumnHeaderLine(const ColumnHeader& header, int& columns, const char* rest)
{
    // A nonzero count marks the header as seen, and the first header stays in force. This works
    // because even a header without words stores 1 below.
    if (columns != 0) {
        LOG_ErrorAtLine("Duplicate %s keyword found.", header.duplicateName);
        return;
    }
    TOKENLIST words;
    CMN_SplitTokens(rest, header.countLimit - 1, 0, words);
    columns = 1 + words.stored;
    if (words.found == 0)
        LOG_ErrorAtLine("Unable to find column headers after %s keyword.", header.duplicateName);
    if (header.closed && words.found > words.stored)
        LOG_ErrorAtLine("Unknown column header after '%s'", header.words[header.countLimit - 2]);
    if (columns != header.allowed[0] && columns != header.allowed[1])
        LOG_ErrorAtLine("%s keyword column count must be %d or %d, found %d columns.", header.name, header.allowed[0],
                        header.allowed[1], columns);
    // The table is recognised by its address, so callers must pass kPinHeader itself and not a
    // copy. Only [Pin] lets its words from the third on come in varying order.
    const bool pin = &header == &kPinHeader;
    bool given[3] = {};
    // Two bounds are needed: header.words has five entries, while the token list has countLimit -
    // 1 slots, which is six for [Pin] but three for the series mapping.
    for (int i = 0; i < 5 && i < header.countLimit - 1; ++i) {
        const bool present = i < words.stored;
        if (pin && i >= 2) {
            if (present)
                PinExtraHeader(words.tokens[static_cast<size_t>(i)], i - 2, given);
            continue;
        }
        if (!header.words[i] || (!present && i >= header.required))
            continue;
        if (!present || !CMN_StrEqualNoCase(words.tokens[static_cast<size_t>(i)].c_str(), header.words[i]))
            LOG_ErrorAtLine("'%s' column header not found or out of order.", header.words[i]);
    }
}

void SetLocation(int& field, const char* name, const std::string& line)
{
    if (field != kLocationNotGiven)
        LOG_ErrorAtLine("%s Already Defined For Component '%s'", name, g_component.open->name.c_str());
    // Marked invalid before parsing, so each early return leaves the field as given but unusable,
    // and a further line for the same name is reported as already defined. That later line still
    // replaces the earlier setting.
    field = kLocationInvalid;
    TOKENLIST words;
    CMN_SplitTokens(line.c_str(), 2, 0, words);
    if (words.found == 1) {
        LOG_ErrorAtLine("'%s' Subparameter Missing Setting", name);
        return;
    }
    if (words.found > 2) {
        LOG_ErrorAtLine("Incorrect Number of Line Items (%d) For %s: Expecting %d", words.found, name, 2);
        return;
    }
    // Index 1 exists because exactly two words were found: the sub-parameter name and its setting.
    const std::string& value = words.tokens[1];
    static const struct {
        const char* word;
        int location;
    } kValues[] = {{"Pin", kLocationPin}, {"Die", kLocationDie}};
    for (const auto& known : kValues) {
        if (value == known.word) {
            field = known.location;
            return;
        }
    }
    // Reached only when no exact match was found. "die" is therefore rejected with the hint "Die",
    // and the field stays kLocationInvalid.
    for (const auto& known : kValues) {
        if (CMN_StrEqualNoCase(value.c_str(), known.word)) {
            LOG_ErrorAtLine("Invalid %s (\"%s\") (try \"%s\")", name, value.c_str(), known.word);
            return;
        }
    }
    LOG_ErrorAtLine("Invalid %s (\"%s\")", name, value.c_str());
}

// A continuation line of [Component] in IBIS 3 files: Si_location or Timing_location.
void ComponentSubParameter(CMPNT& component, const std::string& line)
{
    TOKENLIST first;
    CMN_SplitTokens(line.c_str(), 1, 0, first);
    // Safe to index on a line without words, because the list has one slot per requested token and
    // unused slots are empty. The names are matched in exact case.
    if (first.tokens[0] == "Si_location")
        SetLocation(component.siLocation, "Si_location", line);
    else if (first.tokens[0] == "Timing_location")
        SetLocation(component.timingLocation, "Timing_location", line);
    else
        LOG_ErrorAtLine("Unknown Line after Component Description");
}

void ComponentKeyword(CMPNT& component, KEYWORD_ID keyword, const char* rest)
{
    switch (keyword) {
    case KW_COMPONENT:
        // A result of 0 means the component already had a name. The checks below are skipped then,
        // since they would judge the earlier name again.
        if (CMN_SetStringOnce(component.name, rest, kComponentTextMax, "Component") == 0)
            return;
        if (std::any_of(component.name.begin(), component.name.end(),
                        [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }))
            LOG_WarningAtLine("Component '%s' contains a blank character.", component.name.c_str());
        CMN_CheckReservedWord(component.name.c_str());
        break;
    case KW_MANUFACTURER:
        CMN_SetStringOnce(component.manufacturer, rest, kComponentTextMax, "Manufacturer");
        // Set even when the text was empty or a duplicate: CMPNT_Close asks only whether the
        // keyword came, and the text's own faults are reported by CMN_SetStringOnce.
        g_component.manufacturerSeen = true;
        break;
    case KW_PACKAGE:
        if (component.package) {
            LOG_ErrorAtLine("Duplicate Package keyword.");
            break;
        }
        if (*rest)
            LOG_ErrorAtLine("Unknown data after Package keyword.");
        if (PKG_Alloc(&component.package) == 0)
            LOG_ErrorAtLine("Unable to add data for %s keyword.", "Package");
        break;
    case KW_PACKAGE_MODEL:
        CMN_SetStringOnce(component.packageModel, rest, kComponentTextMax, "Package_Model");
        CMN_CheckReservedWord(component.packageModel.c_str());
        break;
    case KW_PIN:
        ColumnHeaderLine(kPinHeader, component.pinColumns, rest);
        break;
    case KW_PIN_MAPPING:
        ColumnHeaderLine(kPinMappingHeader, component.pinMappingColumns, rest);
        break;
    case KW_DIFF_PIN:
        ColumnHeaderLine(kDiffPinHeader, component.diffPinColumns, rest);
        break;
    case KW_SERIES_PIN_MAPPING:
        // Unlike the other pin tables, a repeated header here discards the rows read so far and
        // starts over. The count must return to 0 first, or ColumnHeaderLine would report a second
        // duplicate and ignore the new header.
        if (component.seriesPinMappingColumns != 0) {
            LOG_ErrorAtLine("Duplicate %s keyword found.", kSeriesPinMappingHeader.duplicateName);
            SPINMPG_FreeList(component.seriesPinMappings);
            component.seriesPinMappings = nullptr;
            component.seriesPinMappingColumns = 0;
        }
        ColumnHeaderLine(kSeriesPinMappingHeader, component.seriesPinMappingColumns, rest);
        break;
    case KW_SERIES_SWITCH_GROUPS: {
        if (component.switchGroups)
            LOG_ErrorAtLine("Duplicate [Series_Switch_Groups] keyword found.");
        // Forgets the group being read, so the first data line after the keyword does not continue
        // an earlier one.
        g_component.group = nullptr;
        TOKENLIST words;
        CMN_SplitTokens(rest, 1, 0, words);
        // The keyword is counted as an item, so two stray words are reported as 3 where 1 is
        // expected.
        if (words.found > 0)
            LOG_ErrorAtLine("Incorrect Number of Line Items (%d) For %s: Expecting %d", words.found + 1,
                            "Series_Switch_Groups", 1);
        break;
    }
    default:
        LOG_BugAtLine("%s:%d:Illegal keyword passed to cmpnt.", "ibis\\CMPNT", 0);
        break;
    }
}

void ComponentData(CMPNT& component, const std::string& text)
{
    switch (g_component.keyword) {
    case KW_COMPONENT:
        if (IBIS_VersionInForce() >= 3)
            ComponentSubParameter(component, text);
        else
            LOG_ErrorAtLine("Data on this line appears to be for the Component keyword, which does not allow data "
                            "on subsequent lines.");
        break;
    case KW_MANUFACTURER:
        LOG_ErrorAtLine("Data on this line appears to be for the Manufacturer keyword, which does not allow data on "
                        "subsequent lines.");
        break;
    case KW_PACKAGE_MODEL:
        LOG_ErrorAtLine("Data on this line appears to be for the Package Model keyword, which does not allow data on "
                        "subsequent lines.");
        break;
    case KW_PACKAGE:
        // The package is null when PKG_Alloc failed at the keyword; that was reported there, so
        // its data lines are dropped silently.
        if (component.package)
            PKG_ParseLine(*component.package, text);
        break;
    case KW_PIN: {
        PIN* pin = nullptr;
        if (PIN_ParseLine(text, component.pinColumns, &pin, g_component.order) == 1)
            PIN_Append(component.pins, pin);
        else
            LOG_ErrorAtLine("Unable to add data for %s keyword.", "Pin");
        break;
    }
    case KW_PIN_MAPPING: {
        PINMPG* mapping = nullptr;
        if (PINMPG_ParseLine(text, component.pinMappingColumns, &mapping) == 1)
            PINMPG_Append(component.pinMappings, mapping);
        else
            LOG_ErrorAtLine("Unable to add data for %s keyword.", "Pin_Mapping");
        break;
    }
    case KW_DIFF_PIN:
        // DIFPIN_Parse returns null only when allocation fails. A row with faulty cells is still
        // appended, so DIFPIN_CheckAll sees it too.
        if (DIFPIN* diffPin = DIFPIN_Parse(text, component.diffPinColumns)) {
            AppendToList(component.diffPins, diffPin);
        } else {
            LOG_ErrorAtLine("Unable to add data for %s keyword.", "Diff_Pin");
        }
        break;
    case KW_SERIES_PIN_MAPPING: {
        SPINMPG* mapping = nullptr;
        if (SPINMPG_ParseLine(text, component.seriesPinMappingColumns, &mapping) == 1)
            AppendToList(component.seriesPinMappings, mapping);
        else
            LOG_ErrorAtLine("Unable to add data for %s keyword.", "Series_Pin_Mapping");
        break;
    }
    case KW_SERIES_SWITCH_GROUPS:
        // The group pointer is passed in and out, so several lines can fill one group and the same
        // record can come back repeatedly. It must be linked only once: appending the tail again
        // would set its next to itself, and every later walk of the list would never end.
        if (SSWCH_ParseLine(text, &g_component.group) == 0)
            LOG_ErrorAtLine("Unable to add data for %s keyword.", "Series_Switch_Group");
        else if (g_component.group && !ListContains(component.switchGroups, g_component.group))
            AppendToList(component.switchGroups, g_component.group);
        break;
    default:
        LOG_BugAtLine("%s:%d:Unknown keyword received data.", "ibis\\CMPNT", 0);
        break;
    }
}

// A [Diff Pin] value cell: NA is taken as the given replacement.
void DiffPinValue(const std::string& text, const char* name, IbisValue& cell, double replacement)
{
    int isNA = 0;
    const int parsed = CMN_GetValueOrNA(text.c_str(), &cell.value, &isNA);
    if (parsed == 0) {
        LOG_ErrorAtLine("Bad value for %s column.", name);
        // The parser was given cell.value to write to, so the whole cell is put back to its
        // default rather than trusting what a failed parse left there.
        cell = IbisValue{};
        return;
    }
    if (parsed == 2)
        LOG_WarningAtLine("Suspicious value for %s column.", name);
    if (isNA)
        cell.value = replacement;
    // A replaced NA is stored as an ordinary number, so later checks cannot tell it from a written
    // value. A suspicious number is kept as well, with only the warning.
    cell.state = kIbisValueNumber;
}

}  // namespace

// Frees everything the component owns. Its next is not followed, so deleting one component leaves
// the rest of the chain to whoever owns the list.
CMPNT::~CMPNT()
{
    PKG_Free(package);
    PIN_FreeList(pins);
    PINMPG_FreeList(pinMappings);
    SPINMPG_FreeList(seriesPinMappings);
    SSWCH_FreeList(switchGroups);
    while (diffPins) {
        DIFPIN* after = diffPins->next;
        delete diffPins;
        diffPins = after;
    }
}

void CMPNT_Init()
{
    // Reset before anything can fail: when no root or memory is available, open stays null and no
    // line can reach the previous component. It also drops the previous [Pin] column order.
    g_component = ComponentState{};
    IBIS* root = nullptr;
    if (IBIS_GetCurrent(&root) == 0) {
        LOG_BugAtLine("%s:%d:Unable to get IBIS.", "ibis\\CMPNT", 0);
        return;
    }
    CMPNT* component = new (std::nothrow) CMPNT;
    if (!component) {
        LOG_ErrorAtLine("Unable to create new CMPNT.");
        return;
    }
    IBIS_AddComponent(component);
    g_component.open = component;
}

void CMPNT_Line(int lineKind, KEYWORD_ID keyword, const std::string& text)
{
    CMPNT* component = g_component.open;
    if (!component) {
        LOG_ErrorAtLine("%s", lineKind == kIbisKeywordLine ? "Orphan Component keyword." : "Orphan data line keyword.");
        return;
    }
    if (lineKind == kIbisKeywordLine) {
        // Stored before the keyword is handled, so data lines are routed by it even when the
        // keyword line itself was faulty or a duplicate.
        g_component.keyword = keyword;
        const char* rest = text.c_str();
        // Moves rest past the bracketed keyword. It points into text, so it must not outlive this
        // call; what is to be kept is copied into the component.
        CMN_SkipKeyword(rest);
        ComponentKeyword(*component, keyword, rest);
    } else if (lineKind == kIbisDataLine) {
        ComponentData(*component, text);
    } else {
        LOG_BugAtLine("%s:%d:Illegal line type passed to cmpnt.", "ibis\\CMPNT", 0);
    }
}

void CMPNT_Close(KEYWORD_ID next)
{
    CMPNT* component = g_component.open;
    // Called with the keyword about to be read. One that belongs to the component leaves it open,
    // so the required keywords are checked once, when the section really ends.
    if (!component || IsComponentSubKeyword(next))
        return;
    if (!g_component.manufacturerSeen)
        LOG_Error("Required keyword 'Manufacturer' not defined for Component '%s'.", component->name.c_str());
    if (!component->package)
        LOG_Error("Keyword 'Package' not defined for Component '%s'.", component->name.c_str());
    else
        PKG_CheckRequired(*component->package);
    g_component.open = nullptr;
}

void CMPNT_StartFile()
{
    g_component = ComponentState{};
    SSWCH_EndContinuation();
}

void CMPNT_CheckAll(CMPNT* head)
{
    // Each pair is compared once, in exact case. Three components of one name make three pairs and
    // so three messages.
    for (const CMPNT* component = head; component; component = component->next)
        for (const CMPNT* later = component->next; later; later = later->next)
            if (later->name == component->name)
                LOG_Error("Component '%s' is duplicated within the .ibs file.", component->name.c_str());
    IBIS* root = nullptr;
    IBIS_GetCurrent(&root);
    for (const CMPNT* component = head; component; component = component->next) {
        const std::string& packageModel = component->packageModel;
        // The models already under the root are tried first, and other files are searched only
        // when that fails. The second lookup reads root->packageModels afresh, so it finds a model
        // the search has added; a search that succeeds without yielding this name still gives the
        // error.
        if (!packageModel.empty() && PKGMDL_Find(root->packageModels, packageModel) == 0 &&
            (PKGMDL_SearchFiles(packageModel) == 0 || PKGMDL_Find(root->packageModels, packageModel) == 0))
            LOG_Error("Unable to find Package Model '%s' for Component '%s'", packageModel.c_str(),
                      component->name.c_str());
        if (component->pins)
            PIN_CheckAll(component->pins, component->pinMappings, component->name, packageModel);
        else
            LOG_Error("Unable to find Pin keyword data for Component '%s'.", component->name.c_str());
        if (component->pinMappings)
            PINMPG_CheckAll(component->pinMappings, component->pins, component->name);
        if (component->diffPins)
            DIFPIN_CheckAll(component->diffPins, component->pins, component->name);
        if (component->seriesPinMappings)
            SPINMPG_Check(component->seriesPinMappings, component->pins, component->name);
        if (component->switchGroups)
            SSWCH_CheckFunctions(component->switchGroups, component->seriesPinMappings, component->name);
    }
}

DIFPIN* DIFPIN_Parse(const std::string& line, int headerColumns)
{
    DIFPIN* made = new (std::nothrow) DIFPIN;
    if (!made) {
        LOG_ErrorAtLine("Unable to alloc DIFPIN.");
        return nullptr;
    }
    TOKENLIST words;
    CMN_SplitTokens(line.c_str(), 6, 0, words);
    if (words.found > 6)
        LOG_ErrorAtLine("Too many Diff Pin data columns.");
    made->columns = words.stored;
    // Gives null for a column the row lacks, which separates a missing cell from one with text.
    const auto word = [&](int i) -> const std::string* {
        return i < words.stored ? &words.tokens[static_cast<size_t>(i)] : nullptr;
    };
    if (word(0))
        CMN_SetString(made->pin, *word(0), kDiffPinMax, "Diff_Pin column");
    else
        LOG_ErrorAtLine("No Diff_Pin column entry.");
    if (word(1))
        CMN_SetString(made->invPin, *word(1), kDiffPinMax, "inv_pin column");
    else
        LOG_ErrorAtLine("No inv_pin column entry.");
    // Needs the second word: in a row without words both names are empty and would compare equal.
    if (word(1) && made->pin == made->invPin)
        LOG_ErrorAtLine("Diff_Pin column pin same as inv_pin column pin.");
    if (!word(2))
        LOG_ErrorAtLine("No vdiff column entry.");
    if (!word(3))
        LOG_ErrorAtLine("No tdelay_typ column entry.");
    if (word(2))
        DiffPinValue(*word(2), "vdiff", made->vdiff, 0.0);
    if (word(3))
        DiffPinValue(*word(3), "tdelay_typ", made->tdelayTyp, 0.0);
    if (word(4))
        DiffPinValue(*word(4), "tdelay_min", made->tdelayMin, 0.0);
    // NA for the maximum becomes the typical value, so tdelay_typ must be parsed first. With typ
    // 1n and both limits NA, min is 0 and max is 1n, and the range check below stays silent; a
    // maximum of 0 would set off its warning.
    if (word(5))
        DiffPinValue(*word(5), "tdelay_max", made->tdelayMax, made->tdelayTyp.value);
    if (made->tdelayTyp.IsNumber() && made->tdelayMin.IsNumber() && made->tdelayMax.IsNumber()) {
        const double typ = made->tdelayTyp.value;
        const double min = made->tdelayMin.value;
        const double max = made->tdelayMax.value;
        // Warns only when typ lies strictly below or above both limits. Typ 1 with min 2 and max 3
        // warns; typ 2 with min 3 and max 1 does not, so swapped limits pass, as does a typ equal
        // to either limit.
        if ((typ < min && typ < max) || (typ > min && typ > max))
            LOG_WarningAtLine("Typ value is not in between Min and Max ");
    }
    // Only stored words are counted, so a row of seven counts as 6 here and has its own message
    // above. Four cells under a six-column header are accepted; six under a four-column header are
    // not.
    if (made->columns != 4 && made->columns != 6)
        LOG_ErrorAtLine("Diff_Pin data line column count must be 4 or 6.");
    else if (made->columns == 6 && headerColumns == 4)
        LOG_ErrorAtLine("When using 6 columns, the tdelay_min and tdelay_max headers must be used.");
    return made;
}

void DIFPIN_CheckAll(const DIFPIN* diffPins, const PIN* pins, const std::string& component)
{
    const char* name = component.c_str();
    // Without a pin list each row would fail the lookup; CMPNT_CheckAll reports the missing [Pin]
    // data once instead.
    if (pins) {
        for (const DIFPIN* row = diffPins; row; row = row->next) {
            if (PIN_Exists(pins, row->pin) == 0)
                LOG_Error("Component '%s': Diff_Pin '%s' not previously declared in Pin section.", name,
                          row->pin.c_str());
            if (PIN_Exists(pins, row->invPin) == 0)
                LOG_Error("Component '%s': inv_pin '%s' not previously declared in Pin section.", name,
                          row->invPin.c_str());
        }
    }
    for (const DIFPIN* row = diffPins; row; row = row->next) {
        // Each pair of rows is visited once and the later row is named. A pin repeated in the same
        // role is a warning, one used in both roles an error: rows (1, 2) and (2, 3) report
        // Diff_pin '2' as already in use as an inv_pin.
        for (const DIFPIN* later = row->next; later; later = later->next) {
            if (row->pin == later->pin)
                LOG_Warning("Component '%s': Diff_Pin '%s' is not unique.", name, later->pin.c_str());
            if (row->pin == later->invPin)
                LOG_Error("Component '%s': Inv_pin '%s' already in use as a Diff_pin.", name, later->invPin.c_str());
            if (row->invPin == later->pin)
                LOG_Error("Component '%s': Diff_pin '%s' already in use as an inv_pin.", name, later->pin.c_str());
            if (row->invPin == later->invPin)
                LOG_Warning("Component '%s': inv_pin '%s' is not unique.", name, later->invPin.c_str());
        }
    }
}

const CMPNT* CMPNT_Find(const CMPNT* head, const std::string& name)
{
    // Exact-case match; among duplicate names the first in list order wins, and null means none
    // was found.
    for (const CMPNT* component = head; component; component = component->next)
        if (component->name == name)
            return component;
    return nullptr;
}
