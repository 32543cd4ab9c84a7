#include "models/model_parameters.h"

#include "models/model_params.h"

#include <span>

namespace {

ModelParameterLookup g_lookup = nullptr;

// The catalogue's answer: the record of that name (aliases and the O/0 spellings included); only
// real-valued parameters are numbers.
int CatalogueParameter(int modelType, const char* name, bool* numeric)
{
    const int index = FindModelParameter(modelType, name);
    const std::span<const ModelParamRecord> records = ModelParams(modelType);
    if (index < 0 || static_cast<size_t>(index) >= records.size())
        return -1;
    if (numeric)
        *numeric = records[static_cast<size_t>(index)].kind == kParamReal;
    return index;
}

} // namespace

void InstallCatalogueParameterLookup()
{
    g_lookup = CatalogueParameter;
}

bool ModelParameterLookupInstalled()
{
    return g_lookup != nullptr;
}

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
