#include "tools/ibis_model.h"

#include "tools/ibis_common.h"
#include "tools/ibis_curve.h"
#include "tools/ibis_log.h"
#include "tools/ibis_root.h"
#include "tools/ibis_values.h"

#include <new>

namespace {

constexpr size_t kModelNameMax = 20;

// The model being read and the keyword whose lines it takes.
struct ModelState {
    MODEL* current = nullptr;
    KEYWORD_ID keyword = KW_NOT_KEY;
};

ModelState g_model;

// The slot and name of a V-I table keyword; -1 for other keywords.
int TableSlot(KEYWORD_ID keyword)
{
    return keyword >= KW_PULLDOWN && keyword <= KW_POWER_CLAMP ? keyword - KW_PULLDOWN : -1;
}

const char* const kTableNames[] = {"Pulldown", "Pullup", "GND Clamp", "POWER Clamp"};

// The slot of a range keyword in MODEL::ranges, -1 for other keywords.
int RangeSlot(KEYWORD_ID keyword)
{
    if (keyword >= KW_TEMPERATURE_RANGE && keyword <= KW_GND_CLAMP_REFERENCE)
        return keyword - KW_TEMPERATURE_RANGE;
    if (keyword >= KW_RGND && keyword <= KW_CAC)
        return 6 + keyword - KW_RGND;
    return -1;
}

const char* const kRangeNames[kModelRanges] = {
    "Temperature Range",     "Voltage Range",       "Pullup Reference", "Pulldown Reference",
    "POWER Clamp Reference", "GND Clamp Reference", "Rgnd",             "Rpower",
    "Rac",                   "Cac"};

// A range keyword's triple (the text after the keyword) into its slot.
void ParseRange(MODEL& model, int slot, const char* rest)
{
    const char* name = kRangeNames[slot];
    if (model.ranges[slot]) {
        LOG_ErrorAtLine("%s Already Defined For Model '%s'", name, model.name.c_str());
        return;
    }
    RNG* range = nullptr;
    RNG_Parse(rest, name, &range);
    model.ranges[slot].reset(range);
    if (range && range->typ.state == kIbisValueNA)
        LOG_ErrorAtLine("'NA' Not Allowed For Typical Value");
}

void ParseModelName(MODEL& model, const char* rest)
{
    TOKENLIST words;
    CMN_SplitTokens(rest, 1, 0, words);
    if (words.found == 0) {
        LOG_ErrorAtLine("'Model' Keyword Missing name");
        return;
    }
    if (words.found > 1)
        LOG_ErrorAtLine("Incorrect Number of Line Items (%d) For Keyword %s: Expecting %d", words.found, "Model", 1);
    const std::string& name = words.tokens[0];
    if (name.size() > kModelNameMax) {
        LOG_ErrorAtLine("Model Name Over %d Characters Long", static_cast<int>(kModelNameMax));
        model.name = name.substr(0, kModelNameMax);
        return;
    }
    if (CMN_IsReservedWord(name.c_str()) == 0)
        LOG_ErrorAtLine("Invalid Model Name (\"%s\"); Reserved Word.", name.c_str());
    IBIS* root = nullptr;
    IBIS_GetCurrent(&root);
    for (const MODEL* earlier = root ? root->models : nullptr; earlier; earlier = earlier->next) {
        if (earlier != &model && earlier->name == name) {
            LOG_ErrorAtLine("Model Name Previously Defined (\"%s\")", name.c_str());
            break;
        }
    }
    model.name = name;
}

}  // namespace

void MDL2_Init()
{
    g_model = ModelState{};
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
        g_model.keyword = keyword;
        const char* rest = text.c_str();
        CMN_SkipKeyword(rest);
        if (keyword == KW_MODEL)
            ParseModelName(*model, rest);
        else if (RangeSlot(keyword) >= 0)
            ParseRange(*model, RangeSlot(keyword), rest);
        else if (slot >= 0)
            CRV_Begin(rest, kTableNames[slot], &model->tables[slot]);
        else
            IBIS_NoteUnchecked(lineKind, keyword);
        return;
    }
    if (slot >= 0 && model->tables[slot])
        CRV_AddRow(text, model->tables[slot], model->name.c_str(), kTableNames[slot]);
    else if (keyword == KW_MODEL)
        IBIS_NoteUnchecked(kIbisKeywordLine, keyword);  // the sub-parameters are not read yet
    else if (RangeSlot(keyword) >= 0)
        LOG_ErrorAtLine("Expecting Keyword.  Invalid Line");
}

void MDL2_Close(KEYWORD_ID next)
{
    MODEL* model = g_model.current;
    if (!model)
        return;
    const int slot = TableSlot(g_model.keyword);
    if (slot >= 0 && model->tables[slot])
        CRV_Finish(model->name.c_str(), g_model.keyword, model->tables[slot], kTableNames[slot], "Model");
    g_model.keyword = KW_NOT_KEY;
    if (next >= KW_TEMPERATURE_RANGE && next <= KW_ADD_SUBMODEL)
        return;
    g_model.current = nullptr;
}

void MDL2_StartFile()
{
    g_model = ModelState{};
}

void MDL2_Free(MODEL* model)
{
    for (CRV* table : model->tables)
        CRV_Free(table);
    delete model;
}

int MDL2_FindAndMark(MODEL* head, const std::string& name)
{
    for (MODEL* model = head; model; model = model->next) {
        if (model->name == name) {
            model->referenced = true;
            return 1;
        }
    }
    return 0;
}
