#include "models/model_params.h"

#include "models/model_param_tables.h"
#include "models/model_types.h"

std::span<ModelParamRecord> ModelParams(int type)
{
    if (type < 0 || type >= kModelTypeCount)
        return {};
    const ModelTypeEntry& entry = ModelTypeTable[type];
    if (!entry.params || entry.paramCount <= 0)
        return {};
    return {entry.params, static_cast<size_t>(entry.paramCount)};
}

// The alternative names go by entry, not by base: the kit entries that share a base keyword with
// the bipolar types have records of their own, at other indices.
std::span<const ModelParamAlias> ModelParamAliases(int type)
{
    switch (type) {
    default:
        return {};
    }
}
