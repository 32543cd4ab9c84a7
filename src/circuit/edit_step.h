// The common steps of an edit of a schematic document (circuit/circuit_edits.h and
// circuit/selection_edits.h): save the undo step, run the change, rewire what it touched, then mark
// the document changed and tell the observers which objects were added, removed and changed. A
// change that fails is taken back by its own snapshot.
#pragma once
#include "circuit/circuit_edits.h"

#include "circuit/cir_doc.h"
#include "circuit/rewiring.h"
#include "cirdata/object_file_data.h"
#include "netlist/run_object.h"
#include "support/status_codes.h"
#include "support/wait_dialog.h"

#include <algorithm>
#include <new>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace edit_step {

// What the diff of an edit compares of a drawn object: where it lies and what its file says.
struct CObjectState {
    int section = 0;
    int page = 0;
    std::vector<CPixelPoint> points;
    const CObjectFileData* data = nullptr;
};

using CCircuitState = std::unordered_map<int32_t, CObjectState>;

inline std::vector<CPixelPoint> PointsOf(const CCirRecord& object)
{
    return std::vector<CPixelPoint>(object.PinPoints().begin(), object.PinPoints().end());
}

inline bool SamePoints(const std::vector<CPixelPoint>& one, const std::vector<CPixelPoint>& other)
{
    return std::equal(one.begin(), one.end(), other.begin(), other.end(),
                      [](CPixelPoint a, CPixelPoint b) { return a.x == b.x && a.y == b.y; });
}

inline CCircuitState StateOf(CCircuit& circuit)
{
    circuit.StampObjectIds();
    CCircuitState state;
    for (CLinkNode* node = circuit.objectList.head; node; node = node->next) {
        const CCirRecord& object = *ObjectOfNode(node);
        if (object.Drawn())
            state[object.objectId] = {object.section, object.page, PointsOf(object), object.FileData().get()};
    }
    return state;
}

// The change one operation makes, after the common steps have saved the undo step. It checks
// everything before it changes anything: a nonzero status leaves the circuit as it was. It lists
// the objects it changes beyond their geometry (their attributes) in touched and the ones whose
// connections may have changed in rewire; changing is set before the first change.
struct CEditStep {
    CCirDoc& doc;
    CThread& run;
    std::vector<int32_t> touched;
    std::vector<int32_t> rewire;
    bool changing = false;
    bool textsChanged = false;   // grid texts changed (the object lists may not tell)
};

template <class Change>
CEditResult RunEdit(CCirDoc& doc, const char* action, Change&& change)
{
    CEditResult result;
    CThread* run = doc.GetThread();
    if (!run) {
        result.status = kStatusOutOfMemory;
        return result;
    }
    const CUndoRecord* previous = doc.UndoRecord();
    if ((result.status = doc.SaveUndo(action)) != 0)
        return result;
    const bool recorded = doc.UndoRecord() != previous;
    const CCircuitState before = StateOf(doc.circuit);
    CEditStep step{doc, *run, {}, {}};
    try {
        result.status = change(step);
        doc.circuit.StampObjectIds();
        for (int32_t id : step.rewire)
            if (result.status == 0)
                if (CCirRecord* object = doc.circuit.FindObject(id))
                    result.status = Rewire(*run, object, false);
    } catch (const std::bad_alloc&) {
        WaitDialog(run, 0, "E", kStatusOutOfMemory);
        result.status = kStatusAlreadyReported;
    }
    if (result.status != 0) {
        // A change that failed half-way is taken back by its own snapshot; the document is as
        // changed as it was.
        const bool wasChanged = doc.changed;
        if (recorded)
            doc.CancelUndoStep(step.changing);
        doc.changed = wasChanged;
        return result;
    }
    const std::unordered_set<int32_t> touched(step.touched.begin(), step.touched.end());
    std::unordered_set<int32_t> kept;
    std::vector<std::pair<int, int>> pages;
    for (CLinkNode* node = doc.circuit.objectList.head; node; node = node->next) {
        const CCirRecord& object = *ObjectOfNode(node);
        if (!object.Drawn())
            continue;
        kept.insert(object.objectId);
        const auto old = before.find(object.objectId);
        if (old == before.end()) {
            result.added.push_back(object.objectId);
        } else if (touched.count(object.objectId) || old->second.section != object.section ||
                   old->second.page != object.page || old->second.data != object.FileData().get() ||
                   !SamePoints(old->second.points, PointsOf(object))) {
            result.changed.push_back(object.objectId);
            pages.emplace_back(old->second.section, old->second.page);
        } else {
            continue;
        }
        pages.emplace_back(object.section, object.page);
    }
    for (const auto& [id, state] : before)
        if (!kept.count(id)) {
            result.removed.push_back(id);
            pages.emplace_back(state.section, state.page);
        }
    std::sort(result.removed.begin(), result.removed.end());
    std::sort(pages.begin(), pages.end());
    pages.erase(std::unique(pages.begin(), pages.end()), pages.end());
    result.pages = pages;
    doc.MarkChanged();
    const int section = pages.size() == 1 ? pages[0].first : -1;
    const int page = pages.size() == 1 ? pages[0].second : -1;
    if (!result.added.empty())
        doc.Notify(CDocChange::Objects(CDocChangeKind::kObjectsAdded, result.added, section, page));
    if (!result.removed.empty())
        doc.Notify(CDocChange::Objects(CDocChangeKind::kObjectsRemoved, result.removed, section, page));
    if (!result.changed.empty() || (step.textsChanged && result.added.empty() && result.removed.empty()))
        doc.Notify(CDocChange::Objects(CDocChangeKind::kObjectsChanged, result.changed, section, page));
    return result;
}

} // namespace edit_step
