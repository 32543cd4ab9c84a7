#include "tools/ibis_schedule.h"

#include "tools/ibis_common.h"
#include "tools/ibis_log.h"
#include "tools/ibis_model.h"

#include <new>

namespace {

constexpr size_t kModelNameMax = 20;
const char* const kDelayNames[] = {"Rise_on_dly", "Rise_off_dly", "Fall_on_dly", "Fall_off_dly"};

const MODEL* FindModel(const MODEL* models, const std::string& name)
{
    for (const MODEL* model = models; model; model = model->next)
        if (model->name == name)
            return model;
    return nullptr;
}

}  // namespace

DRVSH::~DRVSH()
{
    while (rows) {
        DRVSHROW* after = rows->next;
        delete rows->delays;
        delete rows;
        rows = after;
    }
}

int DRVSH_Begin(const char* rest, DRVSH*& slot)
{
    if (slot) {
        LOG_ErrorAtLine("Driver Schedule: Already Defined for this model");
        DRVSH_Free(slot);
        slot = nullptr;
    }
    slot = new (std::nothrow) DRVSH;
    if (!slot) {
        LOG_Bug("Unable to Allocate Memory: %s %d", "ibis\\DRVSH", __LINE__);
        return 0;
    }
    TOKENLIST words;
    CMN_SplitTokens(rest, 1, 0, words);
    if (words.found > 0)
        LOG_ErrorAtLine("Incorrect Number of Line Items (%d) For %s: Expecting %d", words.found + 1, "Driver Schedule",
                        1);
    return 1;
}

void DRVSH_AddRow(const std::string& line, DRVSH& schedule, const std::string& model)
{
    DRVSHROW* row = new (std::nothrow) DRVSHROW;
    if (!row) {
        LOG_ErrorAtLine("Unable to create new Driver Schedule Model.");
        return;
    }
    TOKENLIST words;
    CMN_SplitTokens(line.c_str(), 1, 0, words);
    if (words.found == 0) {
        LOG_ErrorAtLine("'Driver Schedule' Missing model Name");
    } else {
        const std::string& name = words.tokens[0];
        if (name.size() > kModelNameMax)
            LOG_ErrorAtLine("Model Name Over %d Characters Long", static_cast<int>(kModelNameMax));
        row->model = name.substr(0, kModelNameMax);
        if (row->model == model)
            LOG_ErrorAtLine("Model Name in Driver Schedule is the same as enclosing Model (\"%s\")",
                            row->model.c_str());
        else if (CMN_IsReservedWord(row->model.c_str()) == 0)
            LOG_ErrorAtLine("Invalid Model Name in Driver Schedule (\"%s\"); Reserved Word.", row->model.c_str());
        for (const DRVSHROW* earlier = schedule.rows; earlier; earlier = earlier->next) {
            if (earlier->model == row->model) {
                LOG_ErrorAtLine("Model Name (\"%s\") previously used in this Driver Schedule", row->model.c_str());
                break;
            }
        }
        const char* rest = CMN_SkipBlanks(line.c_str());
        while (*rest && *rest != ' ' && *rest != '\t')
            ++rest;
        DLY_Parse(CMN_SkipBlanks(rest), row->model, &row->delays);
    }
    row->next = schedule.rows;
    schedule.rows = row;
}

int DLY_Parse(const char* text, const std::string& model, DLY** made)
{
    *made = nullptr;
    TOKENLIST words;
    CMN_SplitTokens(text, 4, 0, words);
    const char* name = model.c_str();
    if (words.found >= 1 && words.found <= 3)
        LOG_ErrorAtLine("No %s Value Was Provided for %s", kDelayNames[words.found], name);
    else if (words.found != 4)
        LOG_ErrorAtLine("Incorrect Number of Line Items (%d) For %s: Expecting %d", words.found, name, 4);
    DLY* delays = new (std::nothrow) DLY;
    if (!delays) {
        LOG_Bug("Unable to Allocate Memory: %s %d", "ibis\\DLY", __LINE__);
        return 0;
    }
    *made = delays;
    bool read = true;
    for (int i = 0; i < 4; ++i) {
        const char* token = i < words.stored ? words.tokens[static_cast<size_t>(i)].c_str() : nullptr;
        if (CMN_GetValueOrNAChecked(token, name, kDelayNames[i], &delays->values[i], &delays->states[i]) == 0)
            read = false;
    }
    if (!read)
        return 0;
    int numbers = 0;
    for (int state : delays->states)
        numbers += state == kIbisValueNumber ? 1 : 0;
    if (numbers < 2) {
        LOG_ErrorAtLine("At least two delays must be specified");
        return 0;
    }
    int result = 1;
    const auto number = [&](int i) { return delays->states[i] == kIbisValueNumber; };
    if (number(kRiseOnDly) && number(kFallOffDly)) {
        LOG_ErrorAtLine("%s and %s cannot be specified together", "Rise_on_dly", "Fall_off_delay");
        result = 0;
    }
    if (number(kRiseOffDly) && number(kFallOnDly)) {
        LOG_ErrorAtLine("%s and %s cannot be specified together", "Rise_off_dly", "Fall_on_delay");
        result = 0;
    }
    for (int i = 0; i < 4; ++i)
        if (number(i) && delays->values[i] < 0)
            LOG_ErrorAtLine("%s is less than zero", kDelayNames[i]);
    return result;
}

void DRVSH_Finish(const DRVSH& schedule, const std::string& model)
{
    if (!schedule.rows)
        LOG_Error("Model '%s': The [Driver_Schedule] has no models defined", model.c_str());
    else if (!schedule.rows->next)
        LOG_Warning("Model '%s': The [Driver_Schedule] has only one model defined", model.c_str());
}

void DRVSH_CheckAll(MODEL* models)
{
    for (const MODEL* model = models; model; model = model->next) {
        if (!model->schedule)
            continue;
        for (const DRVSHROW* row = model->schedule->rows; row; row = row->next) {
            const char* scheduled = row->model.c_str();
            const char* name = model->name.c_str();
            if (MDL2_FindAndMark(models, row->model) == 0) {
                LOG_Error("Model %s used in the Driver Schedule of Model %s is not defined", scheduled, name);
                continue;
            }
            const MODEL* found = FindModel(models, row->model);
            if (found->schedule)
                LOG_Error("Model %s used in the Driver Schedule of Model %s cannot itself have a Driver Schedule",
                          scheduled, name);
            const int type = found->modelType;
            if (type == kTypeInput || type == kTypeInputEcl || type == kTypeTerminator || type == kTypeSeries ||
                type == kTypeSeriesSwitch)
                LOG_Error("Model %s used in the Driver Schedule of Model %s should be an output model", scheduled,
                          name);
        }
    }
}

void DRVSH_Free(DRVSH* schedule)
{
    delete schedule;
}
