#include "netlist/global_settings.h"

#include "netlist/option_table.h"
#include "netlist/run_object.h"

#include <strings.h>

int IntegrationMethodFromName(const char* text)
{
    static const char* const names[] = {"EULER", "GEAR", "TRAP"};
    if (!text)
        return -1;
    for (int method = 0; method < 3; ++method)
        if (strcasecmp(text, names[method]) == 0)
            return method;
    return -1;
}

void ResetGlobalSettingsFlags(CThread& run)
{
    ClearOptionSetMarks(run);
    run.methodGiven = 0;
    run.optionVar1 = 0;
    run.optionVar2 = 0;
}
