/*
 * Manages the storage behind a model record and settles a diode model's level from what was given.
 * Allocate sizes the value and flag arrays together from the model-type table, Free gives the
 * memory back, and ParamTolerance searches the tolerance list in order. ApplyDiodeLevel2 relies on
 * those flags, so it has to run after the statement's parameters are filed.
 */
#include "models/model_record.h"

#include "models/model_params.h"
#include "models/model_types.h"
#include "support/allocation.h"
#include "support/status_codes.h"

#include <algorithm>
#include <new>
#include <span>

namespace {

template <typename T>
void Release(std::vector<T>& array)
{
    // Swapping with an empty vector returns the memory at once; clear() would keep the capacity.
    std::vector<T>().swap(array);
}

} // namespace

int CModelValues::Allocate(int index, int type)
{
    if (type < 0 || type >= kModelTypeCount)
        return kStatusInvalidArgument;
    // A negative valueCount counts as 0, since the cast would turn it into a huge size.
    const size_t count = static_cast<size_t>(std::max(0, ModelTypeTable[type].valueCount));
    Release(values);
    Release(given);
    if (count > 0 && (AllocationShouldFail(count * sizeof(double)) || AllocationShouldFail(count)))
        return kStatusOutOfMemory;
    try {
        values.assign(count, 0.0);
        given.assign(count, 0);
    } catch (const std::bad_alloc&) {
        // When the second assign throws, values is already filled; emptying both keeps their
        // lengths equal.
        Release(values);
        Release(given);
        return kStatusOutOfMemory;
    }
    valuesIndex = index;
    modelType = type;
    return kStatusOk;
}

CModel::CModel(int type) : typeWord(type + 100)
{
    modelType = type;
}

void CModel::Free()
{
    Release(values);
    Release(texts);
    Release(given);
    std::string().swap(name);
    std::string().swap(secondName);
    std::string().swap(akoName);
    std::string().swap(statement);
    std::vector<CExpressionValue>().swap(expressions);
    std::vector<CParamTolerance>().swap(tolerances);
}

const CModel::CParamTolerance* CModel::ParamTolerance(size_t index) const
{
    for (const CParamTolerance& entry : tolerances)
        if (entry.index == index)
            return &entry;
    return nullptr;
}

int ApplyDiodeLevel2(CModel& model)
{
    if (model.given.empty() || model.given[0])
        return 0;
    const std::span<const ModelParamRecord> records = ModelParams(model.modelType);
    // The flags also cover the family's working slots, which have no record, so the shorter length
    // bounds the loop.
    const size_t checked = std::min(records.size(), model.given.size());
    for (size_t i = 1; i < checked; ++i) {
        if (!model.given[i] || !(records[i].flags & kParamDiodeLevel2))
            continue;
        // given[0] stays 0: the slot reads 2, yet LEVEL still counts as not given.
        if (!model.values.empty())
            model.values[0] = 2.0;
        if (!model.texts.empty())
            model.texts[0] = "2";
        break;
    }
    return 0;
}
