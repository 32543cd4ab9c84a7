#include "netlist/global_settings.h"

#include "netlist/option_table.h"

#include <strings.h>

int MethodGivenSwitch = 0;
int OptionVar1 = 0;
int OptionVar2 = 0;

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

void ResetGlobalSettingsFlags()
{
    ClearOptionSetMarks();
}
