#include "models/model_parameters.h"

namespace {

ModelParameterLookup g_lookup = nullptr;

} // namespace

ModelParameterLookup SetModelParameterLookup(ModelParameterLookup lookup)
{
    const ModelParameterLookup previous = g_lookup;
    g_lookup = lookup;
    return previous;
}

int FindModelParameter(int modelType, const char* name, bool* numeric)
{
    if (numeric)
        *numeric = false;
    if (!g_lookup || !name)
        return -1;
    return g_lookup(modelType, name, numeric);
}
