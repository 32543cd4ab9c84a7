#include "netlist/model_notes.h"

#include "models/model_record.h"
#include "netlist/run_object.h"
#include "plots/analysis_doc.h"
#include "support/status_codes.h"

#include <new>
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
    if ((slotIndex != 0 && kind != 3) || !analysisDocument)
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
        analysisDocument->modelNotes.push_back(std::move(note));
    } catch (const std::bad_alloc&) {
        return kStatusOutOfMemory;
    }
    return kStatusOk;
}
