/*
 * Builds one submodel at a time from the lines of an IBIS file and checks it as a whole when it
 * ends. SUBMDL_Init adds an empty submodel to the current root and remembers it in g_submodel;
 * SUBMDL_Dispatch then lets a keyword line open a block and sends data lines to the parser of the
 * keyword stored last. SUBMDL_Close has to run before the next keyword is dispatched, because it
 * finishes the block by that stored keyword. Problems are logged, not returned, and reading goes
 * on, so the later steps have to cope with parts that are absent.
 */
#include "tools/ibis_submodel.h"

#include "tools/ibis_common.h"
#include "tools/ibis_curve.h"
#include "tools/ibis_log.h"
#include "tools/ibis_ramp.h"
#include "tools/ibis_root.h"

#include <cstring>
#include <new>

namespace {

constexpr size_t kSubmodelNameMax = 20;

// The submodel being read and the keyword whose lines it takes.
struct SubmodelState {
    // Not owned: the submodel is released through SUBMDL_FreeList, which clears this pointer when
    // it deletes the open one. Null means that no submodel is open.
    SUBMDL* current = nullptr;
    KEYWORD_ID keyword = KW_NOT_KEY;
};

SubmodelState g_submodel;

// Indexed by TableSlot, in the same order as SUBMDL::tables.
const char* const kTableNames[] = {"Pulldown", "Pullup", "GND Clamp", "POWER Clamp"};
// The order has to match IbisSubmodelSpecValue, since ParseSpecLine uses the position of the
// matching name as the index into SMSPEC::values.
const char* const kSpecNames[] = {"V_trigger_r", "V_trigger_f", "Off_delay"};

// Maps a V-I keyword to its index in SUBMDL::tables, or -1 for other keywords. It relies on the
// four keywords being consecutive in the order of kTableNames: KW_SUB_PULLDOWN gives 0 and the one
// after it 1.
int TableSlot(KEYWORD_ID keyword)
{
    return keyword >= KW_SUB_PULLDOWN && keyword <= KW_SUB_POWER_CLAMP ? keyword - KW_SUB_PULLDOWN : -1;
}

// Takes the first word as the name even when more words follow. A reserved or repeated name is
// reported but still stored; only a line without a name leaves it empty.
void ParseName(SUBMDL& submodel, const char* rest)
{
    TOKENLIST words;
    CMN_SplitTokens(rest, 1, 0, words);
    if (words.found == 0) {
        LOG_ErrorAtLine("'Sub Model' Keyword Missing name");
        return;
    }
    if (words.found > 1)
        LOG_ErrorAtLine("Incorrect Number of Line Items (%d) For Keyword %s: Expecting %d", words.found, "Sub Model", 1);
    const std::string& name = words.tokens[0];
    // A name of 21 characters is cut to its first 20 and stored at once, so it skips the reserved
    // word and duplicate checks below.
    if (name.size() > kSubmodelNameMax) {
        LOG_ErrorAtLine("Sub Model Name Over %d Characters Long", static_cast<int>(kSubmodelNameMax));
        submodel.name = name.substr(0, kSubmodelNameMax);
        return;
    }
    if (CMN_IsReservedWord(name.c_str()) == 0)
        LOG_ErrorAtLine("Invalid Sub Model Name (\"%s\"); Reserved Word.", name.c_str());
    IBIS* root = nullptr;
    IBIS_GetCurrent(&root);
    // SUBMDL_Init has already added this submodel to the root, so the walk has to pass over the
    // submodel itself. The comparison is case-sensitive, and one report is enough.
    for (const SUBMDL* earlier = root ? root->submodels : nullptr; earlier; earlier = earlier->next) {
        if (earlier != &submodel && earlier->name == name) {
            LOG_ErrorAtLine("SubModel Name Previously Defined (\"%s\")", name.c_str());
            break;
        }
    }
    submodel.name = name;
}

void ParseType(SUBMDL& submodel, const std::string& line)
{
    // The first Submodel_type line wins, even if its value was invalid, because that stores 1 and
    // not 0.
    if (submodel.submodelType != 0) {
        LOG_ErrorAtLine("%s Already Defined For Submodel '%s'", "Submodel_type", submodel.name.c_str());
        return;
    }
    static const char* const kTypes[] = {"Dynamic_clamp", "Bus_hold"};
    const int index = CMN_ParseSetting(line, "Submodel_type", kTypes, 2);
    // The index follows kTypes: Dynamic_clamp at 0 becomes 2 and Bus_hold at 1 becomes 3, the
    // codes in the header. A negative index becomes 1, which CheckSubmodel matches with neither
    // type.
    submodel.submodelType = index < 0 ? 1 : index + kSubmodelDynamicClamp;
}

// Reads one trigger or delay line into its slot of the spec. The caller makes sure that
// submodel.spec exists. A repeated name keeps the first value.
void ParseSpecLine(SUBMDL& submodel, const std::string& line)
{
    TOKENLIST first;
    CMN_SplitTokens(line.c_str(), 1, '=', first);
    int field = -1;
    for (int i = 0; i < 3; ++i)
        if (first.tokens[0] == kSpecNames[i])
            field = i;
    if (field < 0) {
        LOG_BugAtLine("Should Not Be Here: %s, %d", "ibis\\SMSPEC", 0);
        return;
    }
    std::unique_ptr<RNG>& slot = submodel.spec->values[field];
    if (slot) {
        LOG_ErrorAtLine("%s Already Defined For Submodel '%s'", kSpecNames[field], submodel.name.c_str());
        return;
    }
    const char* rest = CMN_SkipBlanks(line.c_str());
    // The values start after the name, which is stepped over by the length of the token just
    // matched.
    rest = CMN_SkipBlanks(rest + first.tokens[0].size());
    RNG* range = nullptr;
    RNG_Parse(rest, kSpecNames[field], &range);
    // The slot takes ownership of the range. If parsing gave none, the slot stays empty and a
    // later line with the same name is not reported as a duplicate.
    slot.reset(range);
    if (range && range->typ.state == kIbisValueNA)
        LOG_ErrorAtLine("'NA' not allowed for Typical value");
}

// Opens a spec block. A spec that comes after other tables, or a second one, is reported but still
// accepted; the second replaces the first, whose values are freed with it.
void StartSpec(SUBMDL& submodel, const std::string& text)
{
    bool later = submodel.ramp || submodel.risingWaveforms || submodel.fallingWaveforms || submodel.gndPulses ||
                 submodel.powerPulses;
    for (const CRV* table : submodel.tables)
        later = later || table != nullptr;
    if (later)
        LOG_ErrorAtLine("[Submodel Spec] should be specified before other keywords for a model");
    if (submodel.spec)
        LOG_ErrorAtLine("Sub Model Specification: Already Defined for this sub model");
    submodel.spec = std::make_unique<SMSPEC>();
    const char* rest = text.c_str();
    CMN_SkipKeyword(rest);
    TOKENLIST words;
    CMN_SplitTokens(rest, 0, 0, words);
    // The reported count includes the keyword itself, hence the added one: a single extra word is
    // reported as 2 items where 1 is expected.
    if (words.found > 0)
        LOG_ErrorAtLine("Incorrect Number of Line Items (%d) For %s: Expecting %d", words.found + 1, "Submodel Spec", 1);
}

// Unlike the rising and falling waveforms, a submodel keeps just the latest pulse table of each
// kind. The old list is freed and the caller's pointer cleared before WVFRM_New receives it by
// reference, so no freed row can be reached through it.
void StartPulseTable(WVFRM*& list, const std::string& text, const char* keyword, const char* name)
{
    if (list) {
        LOG_ErrorAtLine("%s Already Defined", keyword);
        WVFRM_FreeList(list);
        list = nullptr;
    }
    WVFRM_New(text, list, name);
}

const IbisValue& Corner(const RNG& range, int corner)
{
    return corner == 0 ? range.typ : corner == 1 ? range.min : range.max;
}

const IbisValue& Corner(const RNGP& row, int corner)
{
    return corner == 0 ? row.typ : corner == 1 ? row.min : row.max;
}

// The trigger voltage against one row of a waveform, corner by corner: reported when it lies below
// the row's voltage (triggerBelow) or above it.
void CheckTriggerAgainst(const SUBMDL& submodel, const RNG& trigger, const RNGP& row, bool triggerBelow,
                         const char* message)
{
    static const char* const kCorners[] = {"Typ", "Min", "Max"};
    for (int corner = 0; corner < 3; ++corner) {
        const IbisValue& rowCell = Corner(row, corner);
        const IbisValue& triggerCell = Corner(trigger, corner);
        double rowValue = 0.0;
        double triggerValue = 0.0;
        // Typ is read without a test because CheckTriggerWaveforms passes only triggers and rows
        // whose typ is a number.
        if (corner == 0 || (rowCell.IsNumber() && triggerCell.IsNumber())) {
            rowValue = rowCell.value;
            // For min and max, an NA on one side falls back to that side's typ. With a trigger of
            // typ 1.5 and min NA, a row min of 0.8 is compared with 1.5. When neither side has a
            // number, the corner is skipped.
            triggerValue = triggerCell.value;
        } else if (rowCell.IsNumber() && triggerCell.state == kIbisValueNA) {
            rowValue = rowCell.value;
            triggerValue = trigger.typ.value;
        } else if (rowCell.state == kIbisValueNA && triggerCell.IsNumber()) {
            rowValue = row.typ.value;
            triggerValue = triggerCell.value;
        } else {
            continue;
        }
        if (triggerBelow ? triggerValue < rowValue : triggerValue > rowValue)
            LOG_Warning(message, submodel.name.c_str(), kCorners[corner]);
    }
}

// A trigger voltage against the start and the end of each waveform of a list; rising is set for the
// rising waveforms, which start below the trigger and end above it.
void CheckTriggerWaveforms(const SUBMDL& submodel, const RNG* trigger, const WVFRM* tables, bool rising,
                           const char* startMessage, const char* endMessage)
{
    if (!trigger || !trigger->typ.IsNumber())
        return;
    for (const WVFRM* table = tables; table; table = table->next) {
        const RNGP* first = table->rows;
        if (!first || !first->typ.IsNumber())
            continue;
        const RNGP* last = first;
        while (last->next)
            last = last->next;
        // The direction flips between the two ends. For a rising waveform from 0 to 3.3, a trigger
        // of -0.1 is reported at the start and one of 3.6 at the end; a falling one tests for
        // above at the start and below at the end.
        CheckTriggerAgainst(submodel, *trigger, *first, rising, startMessage);
        if (last->typ.IsNumber())
            CheckTriggerAgainst(submodel, *trigger, *last, !rising, endMessage);
    }
}

void CheckTriggers(const SUBMDL& submodel, const SMSPEC& spec)
{
    CheckTriggerWaveforms(submodel, spec.values[kVTriggerR].get(), submodel.risingWaveforms, true,
                          "Submodel %s: V_trigger_r (%s) is less than the start of Rising Waveform",
                          "Submodel %s: V_trigger_r (%s) is greater than the end of Rising Waveform");
    CheckTriggerWaveforms(submodel, spec.values[kVTriggerF].get(), submodel.fallingWaveforms, false,
                          "Submodel %s: V_trigger_f (%s) is greater than the start of Falling Waveform",
                          "Submodel %s: V_trigger_f (%s) is less than the end of Falling Waveform");
}

// The end of the submodel.
void CheckSubmodel(const SUBMDL& submodel)
{
    const char* name = submodel.name.c_str();
    const SMSPEC* spec = submodel.spec.get();
    const bool pullup = submodel.tables[1] != nullptr;
    const bool pulldown = submodel.tables[0] != nullptr;
    // The requirements depend on the type, so a submodel whose type is not given or not valid
    // skips both branches and gets just the checks on its spec further down.
    if (submodel.submodelType == kSubmodelBusHold) {
        if (!spec) {
            LOG_Error("Submodel %s: [Submodel Spec] is required when Submodel_type is Bus_hold", name);
        } else {
            if (!spec->values[kVTriggerR])
                LOG_Error("Submodel %s: [Submodel Spec] V_trigger_r is required when Submodel_type is Bus_hold", name);
            if (!spec->values[kVTriggerF])
                LOG_Error("Submodel %s: [Submodel Spec] V_trigger_f is required when Submodel_type is Bus_hold", name);
        }
        if (!submodel.ramp)
            LOG_Error("Submodel %s: [Ramp] is required when Submodel_type is Bus_hold", name);
        if (!pullup && !pulldown)
            LOG_Error("Submodel %s: Either [Pullup] or [Pulldown] is required when Submodel_type is Bus_hold", name);
    } else if (submodel.submodelType == kSubmodelDynamicClamp) {
        if (submodel.gndPulses && (!spec || !spec->values[kVTriggerF]))
            LOG_Error("Submodel %s: [Submodel Spec] V_trigger_f is required when GND_Pulse is specified", name);
        if (submodel.powerPulses && (!spec || !spec->values[kVTriggerR]))
            LOG_Error("Submodel %s: [Submodel Spec] V_trigger_r is required when POWER_Pulse is specified", name);
        // Slots 2 and 3 are the GND and POWER clamps; any one of the two clamps or the two pulse
        // tables satisfies a dynamic clamp.
        if (!submodel.gndPulses && !submodel.powerPulses && !submodel.tables[2] && !submodel.tables[3])
            LOG_Error("Submodel %s: GND Pulse Table or POWER Pulse Table or GND Clamp or POWER Clamp is required when "
                      "Submodel_type is Dynamic_clamp",
                      name);
        if (spec && spec->values[kOffDelay])
            LOG_Error("Submodel %s: [Submodel Spec] Off_delay  cannot be specified with Dynamic_clamp submodels", name);
    }
    if (!spec)
        return;
    CheckTriggers(submodel, *spec);
    if (spec->values[kOffDelay] && pullup && pulldown)
        LOG_Error("SubModel %s: Both Pullup and Pulldown cannot be specified when Off_delay is specified.", name);
}

// The block of the current sub-keyword ends.
void FinishKeyword(SUBMDL& submodel)
{
    const KEYWORD_ID keyword = g_submodel.keyword;
    const int slot = TableSlot(keyword);
    if (slot >= 0 && submodel.tables[slot])
        CRV_Finish(submodel.name.c_str(), keyword, submodel.tables[slot], kTableNames[slot], "Submodel");
    else if (keyword == KW_SUB_RAMP && submodel.ramp)
        RAMP_Check(*submodel.ramp);
    else if (keyword == KW_SUB_RISING_WAVEFORM || keyword == KW_SUB_FALLING_WAVEFORM)
        WVFRM_Check(keyword == KW_SUB_RISING_WAVEFORM ? "Rising" : "Falling");
    else if (keyword == KW_GND_PULSE_TABLE || keyword == KW_POWER_PULSE_TABLE)
        WVFRM_Check(keyword == KW_GND_PULSE_TABLE ? "GND Pulse Table" : "POWER Pulse Table", false);
    else if (keyword == KW_SUBMODEL_SPEC && submodel.spec && !submodel.spec->values[0] && !submodel.spec->values[1] &&
             !submodel.spec->values[2])
        LOG_Error("Submodel %s: Empty Submodel Spec", submodel.name.c_str());
}

// Creates the object that the following data lines fill. The parsers that take the whole text get
// the line with its keyword, the others get what follows it.
void SubmodelKeyword(SUBMDL& submodel, KEYWORD_ID keyword, const std::string& text)
{
    const int slot = TableSlot(keyword);
    const char* rest = text.c_str();
    CMN_SkipKeyword(rest);
    if (keyword == KW_SUBMODEL)
        ParseName(submodel, rest);
    else if (keyword == KW_SUBMODEL_SPEC)
        StartSpec(submodel, text);
    else if (keyword == KW_GND_PULSE_TABLE)
        StartPulseTable(submodel.gndPulses, text, "[GND Pulse Table]", "GND Pulse");
    else if (keyword == KW_POWER_PULSE_TABLE)
        StartPulseTable(submodel.powerPulses, text, "[POWER Pulse Table]", "POWER Pulse");
    else if (slot >= 0)
        CRV_Begin(rest, kTableNames[slot], &submodel.tables[slot]);
    else if (keyword == KW_SUB_RAMP)
        RAMP_New(text, submodel.ramp);
    else if (keyword == KW_SUB_RISING_WAVEFORM)
        WVFRM_New(text, submodel.risingWaveforms, "Rising Waveform");
    else if (keyword == KW_SUB_FALLING_WAVEFORM)
        WVFRM_New(text, submodel.fallingWaveforms, "Falling Waveform");
}

// Data lines do not name their block, so the keyword stored by SUBMDL_Dispatch chooses the parser.
// Where a table, ramp or spec was not created, its lines are dropped without a further message.
void SubmodelData(SUBMDL& submodel, const std::string& text)
{
    const KEYWORD_ID keyword = g_submodel.keyword;
    const int slot = TableSlot(keyword);
    if (keyword == KW_SUBMODEL) {
        TOKENLIST first;
        CMN_SplitTokens(text.c_str(), 1, '=', first);
        if (first.tokens[0] == "Submodel_type")
            ParseType(submodel, text);
        else
            LOG_ErrorAtLine("Unknown Line Among Sub Model Data");
    } else if (keyword == KW_SUBMODEL_SPEC) {
        if (submodel.spec)
            ParseSpecLine(submodel, text);
    } else if (keyword == KW_GND_PULSE_TABLE) {
        WVFRM_ParseLine(text, "GND Pulse Table");
    } else if (keyword == KW_POWER_PULSE_TABLE) {
        WVFRM_ParseLine(text, "POWER Pulse Table");
    } else if (slot >= 0) {
        if (submodel.tables[slot])
            CRV_AddRow(text, submodel.tables[slot], submodel.name.c_str(), kTableNames[slot]);
    } else if (keyword == KW_SUB_RAMP) {
        if (submodel.ramp)
            RAMP_ParseLine(text, *submodel.ramp, submodel.name.c_str());
    } else if (keyword == KW_SUB_RISING_WAVEFORM) {
        WVFRM_ParseLine(text, "Rising Waveform");
    } else if (keyword == KW_SUB_FALLING_WAVEFORM) {
        WVFRM_ParseLine(text, "Falling Waveform");
    } else {
        LOG_BugAtLine("Should Not Be Here: %s, %d", "ibis\\SUBMDL", 0);
    }
}

}  // namespace

// Frees what the raw pointers own, while spec frees itself. The next submodel is left alone, as
// SUBMDL_FreeList walks the chain.
SUBMDL::~SUBMDL()
{
    for (CRV* table : tables)
        CRV_Free(table);
    delete ramp;
    WVFRM_FreeList(risingWaveforms);
    WVFRM_FreeList(fallingWaveforms);
    WVFRM_FreeList(gndPulses);
    WVFRM_FreeList(powerPulses);
}

void SUBMDL_Init()
{
    // Clearing the state first means that a failure below leaves no submodel open, so the lines
    // that follow are reported as orphans and not added to the previous submodel.
    g_submodel = SubmodelState{};
    IBIS* root = nullptr;
    if (IBIS_GetCurrent(&root) == 0) {
        LOG_BugAtLine("%s:%d:Unable to get IBIS.", "ibis\\SUBMDL", 0);
        return;
    }
    SUBMDL* submodel = new (std::nothrow) SUBMDL;
    if (!submodel) {
        LOG_Bug("Unable to Allocate Memory: %s %d", "ibis\\SUBMDL", 0);
        return;
    }
    IBIS_AddSubmodel(submodel);
    g_submodel.current = submodel;
}

void SUBMDL_Dispatch(int lineKind, KEYWORD_ID keyword, const std::string& text)
{
    SUBMDL* submodel = g_submodel.current;
    if (!submodel) {
        LOG_ErrorAtLine("%s", lineKind == kIbisKeywordLine ? "Orphan Sub Model keyword." : "Orphan data line keyword.");
        return;
    }
    if (lineKind == kIbisKeywordLine) {
        g_submodel.keyword = keyword;
        SubmodelKeyword(*submodel, keyword, text);
    } else {
        SubmodelData(*submodel, text);
    }
}

// Ends the current block and, unless the next keyword belongs inside a submodel, the submodel too.
// The range test depends on the sub-keywords lying together in KEYWORD_ID, from KW_SUBMODEL_SPEC
// to KW_SUB_FALLING_WAVEFORM.
void SUBMDL_Close(KEYWORD_ID next)
{
    SUBMDL* submodel = g_submodel.current;
    if (!submodel)
        return;
    FinishKeyword(*submodel);
    g_submodel.keyword = KW_NOT_KEY;
    if (next >= KW_SUBMODEL_SPEC && next <= KW_SUB_FALLING_WAVEFORM)
        return;
    // The whole submodel is checked only here, because rules such as Off_delay against both Pullup
    // and Pulldown need all blocks to have been read.
    CheckSubmodel(*submodel);
    g_submodel.current = nullptr;
}

// Forgets the open submodel without deleting it or running its checks.
void SUBMDL_StartFile()
{
    g_submodel = SubmodelState{};
}

void SUBMDL_FreeList(SUBMDL* head)
{
    while (head) {
        // The link is read before the delete. The open submodel is also cleared from g_submodel,
        // or a later SUBMDL_Dispatch would write to freed memory.
        SUBMDL* next = head->next;
        if (head == g_submodel.current)
            g_submodel.current = nullptr;
        delete head;
        head = next;
    }
}
