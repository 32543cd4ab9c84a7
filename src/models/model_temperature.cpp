/*
 * Turns a model's temperature references into the temperature its devices work at and the one its
 * parameters were measured at. Both results start from ModelTempRefSlots, which says where the
 * type keeps the references, and then test those slots with ModelValueGiven. T_REL_LOCAL alone
 * needs other models, so it goes through CThread::AKORelativeTemperature, which climbs the AKO
 * chain with FindAkoParent. Nothing is cached, so a result follows the models and options the run
 * holds at the call.
 */
#include "models/model_temperature.h"

#include "models/model_params.h"
#include "models/model_record.h"
#include "models/model_types.h"
#include "netlist/run_object.h"

#include <strings.h>

namespace {

// AKO chains longer than this are taken to be loops (the model reader reports those).
constexpr int kMaxAkoChain = 64;

// The child itself is passed over, so a model that names itself as its parent is not found here;
// names match without regard to case.
const CModel* FindNamed(const std::vector<std::unique_ptr<CModel>>& list, const CModel& child)
{
    for (const auto& candidate : list)
        if (candidate.get() != &child && strcasecmp(candidate->name.c_str(), child.akoName.c_str()) == 0)
            return candidate.get();
    return nullptr;
}

}  // namespace

CTempRefSlots ModelTempRefSlots(int modelType)
{
    CTempRefSlots slots;
    if (modelType < 0 || modelType >= kModelTypeCount)
        return slots;
    const int first = ModelTypeTable[modelType].tempParamIndex;
    // Index 0 counts as no references, just like a negative one.
    if (first <= 0)
        return slots;
    slots.measured = first;
    slots.absolute = first + 1;
    slots.relGlobal = first + 2;
    slots.relLocal = first + 3;
    return slots;
}

bool ModelValueGiven(const CModel& model, int index)
{
    return index >= 0 && static_cast<size_t>(index) < model.values.size() &&
           model.values[static_cast<size_t>(index)] != NOT_GIVEN;
}

const CModel* FindAkoParent(const CThread& run, const CModel& model)
{
    if (model.akoName.empty())
        return nullptr;
    if (model.modelType >= 0 && static_cast<size_t>(model.modelType) < run.modelLists.size())
        if (const CModel* parent = FindNamed(run.modelLists[static_cast<size_t>(model.modelType)], model))
            return parent;
    for (const auto& list : run.modelLists)
        if (const CModel* parent = FindNamed(list, model))
            return parent;
    return nullptr;
}

void CThread::AKORelativeTemperature(const CModel& model, int tAbsIndex, double& celsius, int tRelLocalIndex) const
{
    // celsius stays as the caller set it, here and when no ancestor gives T_ABS.
    if (!ModelValueGiven(model, tRelLocalIndex))
        return;
    const CModel* ancestor = FindAkoParent(*this, model);
    for (int depth = 0; ancestor && depth < kMaxAkoChain; ++depth) {
        if (ModelValueGiven(*ancestor, tAbsIndex)) {
            // An ancestor with T_ABS 50 and a T_REL_LOCAL of 10 in the model give 60; the
            // ancestor's own relative values are not looked at.
            celsius = ancestor->values[static_cast<size_t>(tAbsIndex)] +
                      model.values[static_cast<size_t>(tRelLocalIndex)];
            return;
        }
        ancestor = FindAkoParent(*this, *ancestor);
    }
}

double ModelDeviceTemperature(const CThread& run, const CModel* model, double runCelsius)
{
    if (!model)
        return runCelsius;
    const CTempRefSlots slots = ModelTempRefSlots(model->modelType);
    if (!slots.Present())
        return runCelsius;
    if (ModelValueGiven(*model, slots.absolute))
        return model->values[static_cast<size_t>(slots.absolute)];
    if (ModelValueGiven(*model, slots.relGlobal))
        return runCelsius + model->values[static_cast<size_t>(slots.relGlobal)];
    double celsius = runCelsius;
    run.AKORelativeTemperature(*model, slots.absolute, celsius, slots.relLocal);
    return celsius;
}

double ModelNominalTemperature(const CThread& run, const CModel* model)
{
    if (model) {
        const CTempRefSlots slots = ModelTempRefSlots(model->modelType);
        // A type without references has slot -1, which ModelValueGiven refuses, so TNOM applies
        // without a separate test.
        if (ModelValueGiven(*model, slots.measured))
            return model->values[static_cast<size_t>(slots.measured)];
    }
    return run.options.tnom;
}
