#include "netlist/model_notes.h"

#include "models/bipolar_equations.h"
#include "run/device_instance.h"
#include "models/diode_equations.h"
#include "models/model_params.h"
#include "models/model_record.h"
#include "models/model_types.h"
#include "netlist/device_family.h"
#include "netlist/protected_call.h"
#include "platform/folders.h"
#include "support/number_text.h"
#include "support/source_files.h"
#include "support/text_copy.h"
#include "netlist/run_object.h"
#include "netlist/analysis_site.h"
#include "support/status_codes.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <new>
#include <span>
#include <utility>

const CModel* FindRunSectionModel(CThread* run, int modelIndex)
{
    const int section = run ? run->GetRunSection() : -1;
    if (section < 0 || modelIndex < 0 || section >= static_cast<int>(run->sectionModels.size()))
        return nullptr;
    const auto& models = run->sectionModels[static_cast<size_t>(section)].models;
    return modelIndex < static_cast<int>(models.size()) ? models[static_cast<size_t>(modelIndex)].get() : nullptr;
}

int CThread::AddModelNote(int modelIndex, const char* text, int kind)
{
    const bool namesModel = kind >= 1 && kind <= 3;
    std::vector<CModelNote>* notes = Site().ModelNotes();
    if ((slotIndex != 0 && kind != 3) || !notes)
        return kStatusOk;
    try {
        CModelNote note;
        note.text = text ? text : "";
        note.modelIndex = modelIndex;
        note.kind = kind;
        if (namesModel) {
            if (const CModel* model = FindRunSectionModel(this, modelIndex)) {
                note.modelName = model->name;
                note.modelType = model->modelType;
                note.modelListIndex = model->modelIndex;
                note.valuesIndex = model->valuesIndex;
            }
        }
        notes->push_back(std::move(note));
    } catch (const std::bad_alloc&) {
        return kStatusOutOfMemory;
    }
    return kStatusOk;
}

int AddModelWarning(CThread& run, int kind, const std::string& name, const std::string& modelName, int level,
                    double value, double limit, const std::string& sourceFile)
{
    std::vector<CAnalysisWarning>* warnings = run.Site().AnalysisWarnings();
    if (run.slotIndex != 0 || !warnings)
        return kStatusOk;
    try {
        // A model inside a protected macro or subcircuit: the call stands for it, and no parameter.
        const std::string call = ProtectedCallText(run, level);
        CAnalysisWarning warning;
        warning.kind = kind;
        warning.name = call.empty() || name.empty() ? name : "...";
        warning.modelName = call.empty() ? modelName : call;
        warning.value = value;
        warning.limit = limit;
        warning.sourceFileName = sourceFile;
        warnings->push_back(std::move(warning));
    } catch (const std::bad_alloc&) {
        return kStatusOutOfMemory;
    }
    return kStatusOk;
}

namespace {

// The models the run's devices use, each once, in family and list order.
std::vector<std::pair<const CModel*, int>> UsedModels(CThread& run)
{
    std::vector<std::pair<const CModel*, int>> models;
    for (CDeviceHeader* header : run.deviceFamilies)
        for (const CDeviceInstance* device = header->head; device; device = device->next)
            if (device->model && std::none_of(models.begin(), models.end(),
                                              [&](const auto& m) { return m.first == device->model; }))
                models.emplace_back(device->model, device->family);
    return models;
}

} // namespace

namespace {

// One limit of a parameter; a side the file leaves empty has none.
struct CParamLimit {
    int type = -1;
    std::string parameter;   // upper case
    bool hasMin = false, hasMax = false;
    double min = 0.0, max = 0.0;
};

// The model-parameter limits file of the program's folder: "user.san", else "default.san". A
// section per model type, named by its keyword, long name or display name ("[NPN]"), holds lines
// "NAME=min,max" (either side may be empty). Lines that do not read so are passed over.
std::vector<CParamLimit> ReadParameterLimits()
{
    std::vector<CParamLimit> limits;
    std::ifstream in;
    for (const char* name : {"user.san", "default.san"}) {
        in.open(RootFolder() + "/" + name);
        if (in)
            break;
        in.clear();
    }
    if (!in)
        return limits;
    int type = -1;
    for (std::string line; std::getline(in, line);) {
        line = TrimmedCopy(line, " \t\r");
        if (line.empty() || line[0] == ';')
            continue;
        if (line.front() == '[') {
            const std::string section = TrimmedCopy(line.substr(1, line.find(']') - 1));
            type = FindModelType(section.c_str());
            if (type < 0)
                type = FindModelTypeByName(section.c_str());
            continue;
        }
        const size_t equals = line.find('=');
        const size_t comma = line.find(',', equals);
        if (type < 0 || equals == std::string::npos || comma == std::string::npos)
            continue;
        CParamLimit limit;
        limit.type = type;
        limit.parameter = UpperCopy(TrimmedCopy(line.substr(0, equals)));
        const std::string low = TrimmedCopy(line.substr(equals + 1, comma - equals - 1));
        const std::string high = TrimmedCopy(line.substr(comma + 1));
        int error = 0;
        if (!low.empty()) {
            limit.min = StrToValue(low.c_str(), &error, nullptr, nullptr);
            limit.hasMin = !error;
        }
        error = 0;
        if (!high.empty()) {
            limit.max = StrToValue(high.c_str(), &error, nullptr, nullptr);
            limit.hasMax = !error;
        }
        limits.push_back(std::move(limit));
    }
    return limits;
}

} // namespace

void NoteModelLimitWarnings(CThread& run)
{
    if (run.slotIndex != 0 || !run.Site().AnalysisWarnings())
        return;
    const std::vector<CParamLimit> limits = ReadParameterLimits();
    if (limits.empty())
        return;
    for (const auto& used : UsedModels(run)) {
        const CModel* model = used.first;
        const int type = model->modelType;
        // The values of a model inside a protected macro or subcircuit are not shown, not even here.
        if (type < 0 || type >= kModelTypeCount || !ProtectedCallText(run, model->origin.level).empty())
            continue;
        const std::span<const ModelParamRecord> records = ModelParams(type);
        for (const CParamLimit& limit : limits) {
            if (limit.type != type)
                continue;
            const int found = FindModelParameter(type, limit.parameter.c_str());
            if (found < 0 || static_cast<size_t>(found) >= records.size())
                continue;
            const auto i = static_cast<size_t>(found);
            if (i >= model->values.size() || i >= model->given.size() || !model->given[i] ||
                records[i].kind != kParamReal)
                continue;
            const double value = model->values[i];
            const int kind = limit.hasMin && value < limit.min   ? kWarningBelowMinimum
                             : limit.hasMax && value > limit.max ? kWarningAboveMaximum
                                                                 : 0;
            if (!kind)
                continue;
            const char* file = model->origin.sourceIndex >= 0 ? SourceFileName(model->origin.sourceIndex) : nullptr;
            AddModelWarning(run, kind, records[i].name, model->name, model->origin.level, value,
                            kind == kWarningBelowMinimum ? limit.min : limit.max, file ? file : "");
        }
    }
}

void NoteNegativePotentials(CThread& run)
{
    const std::vector<CAnalysisWarning>* warnings = run.Site().AnalysisWarnings();
    if (run.slotIndex != 0 || !warnings)
        return;
    for (const auto& used : UsedModels(run)) {
        const CModel* model = used.first;
        const int family = used.second;
        double potentials[3] = {0.0, 0.0, 0.0};
        double celsius = 0.0;
        const auto slot = [model](int index) {
            return index < static_cast<int>(model->values.size()) ? model->values[static_cast<size_t>(index)] : 0.0;
        };
        if (family == kFamilyDiode && model->values.size() >= static_cast<size_t>(kDiodeValueCount)) {
            potentials[0] = slot(kDiodeSlotVj);
            celsius = slot(kDiodeSlotCelsius);
        } else if (family == kFamilyBipolar && model->values.size() >= static_cast<size_t>(kBjtValueCount)) {
            potentials[0] = slot(kBjtSlotVje);
            potentials[1] = slot(kBjtSlotVjc);
            potentials[2] = slot(kBjtSlotVjs);
            celsius = slot(kBjtSlotCelsius);
        } else {
            continue;
        }
        if (std::none_of(std::begin(potentials), std::end(potentials), [](double v) { return v < 0.0; }))
            continue;
        // One record per model, however many temperatures the run visits.
        if (std::any_of(warnings->begin(), warnings->end(), [&](const CAnalysisWarning& w) {
                return w.kind == kWarningNegativePotential && w.modelName == model->name;
            }))
            continue;
        AddModelWarning(run, kWarningNegativePotential, {}, model->name, model->origin.level, celsius);
    }
}
