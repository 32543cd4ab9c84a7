// Pin lookups of a component definition.
#include "components/comp_def.h"

#include <strings.h>

int CCompDef::FindPin(const char* pinName) const
{
    if (!pinName)
        return -1;
    for (size_t i = 0; i < pins.size(); ++i)
        if (strcasecmp(pins[i].name.c_str(), pinName) == 0)
            return static_cast<int>(i);
    return -1;
}

bool CCompDef::IsPinClassFlagged(int pin) const
{
    return pin >= 0 && static_cast<size_t>(pin) < pins.size() && !pins[static_cast<size_t>(pin)].hiddenNode.empty();
}

std::string CCompDef::GetPinName(int pin) const
{
    return pin >= 0 && static_cast<size_t>(pin) < pins.size() ? pins[static_cast<size_t>(pin)].name : std::string();
}
