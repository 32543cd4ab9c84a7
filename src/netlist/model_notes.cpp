#include "netlist/model_notes.h"

#include "models/model_record.h"
#include "netlist/run_object.h"
#include "plots/analysis_doc.h"
#include "support/status_codes.h"

#include <new>
#include <utility>

namespace {

RunSectionModelRoutine g_sectionModel = nullptr;

} // namespace

void SetRunSectionModelRoutine(RunSectionModelRoutine routine)
{
    g_sectionModel = routine;
}

const CModel* FindRunSectionModel(CThread* run, int modelIndex)
{
    return g_sectionModel ? g_sectionModel(run, modelIndex) : nullptr;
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
