// The snapshot undo of schematic documents.
#include "circuit/cir_doc.h"
#include "circuit/shape_choice.h"

#include "circuit/circuit_properties.h"
#include "circuit/stepping_edit.h"

#include "netlist/run_object.h"
#include "plots/g2d_doc.h"
#include "plots/limits_data.h"
#include "support/status_codes.h"
#include "support/wait_dialog.h"
#include "support/workspace_state.h"

#include <algorithm>
#include <new>
#include <utility>
#include <vector>

std::unique_ptr<CUndoRecord> CCirDoc::MakeUndoRecord(int kind, const char* name)
{
    if (kind != kUndoSnapshot)
        return CCTDoc::MakeUndoRecord(kind, name);
    // A failed allocation of the record gives a null pointer here, not an exception; a null name
    // becomes an empty one.
    return std::unique_ptr<CUndoRecord>(new (std::nothrow) CCirUndoRecord(kind, name ? name : ""));
}

void CCirDoc::NewUndoRecord(int kind, const char* name)
{
    if (!CanRecordUndo())
        return;
    // The history is trimmed before the new record is added. The depth follows the object count
    // because each snapshot holds a copy of the whole circuit.
    TrimUndoHistory(UndoDepthForObjects(circuit.objectList.count));
    CCTDoc::NewUndoRecord(kind, name);
}

// The base class makes the record, then this fills it from the live circuit. It must run before
// the edit, since what it copies is what Undo brings back.
int CCirDoc::SaveUndo(const char* name)
{
    if (!CanRecordUndo())
        return 0;
    if (const int status = CCTDoc::SaveUndo(name))
        return status;
    auto* record = dynamic_cast<CCirUndoRecord*>(UndoRecord());
    if (!record)
        return 0;
    // Ids are stamped before the copy is made, because the loop at the end pairs a live object
    // with its copy by objectId.
    circuit.StampObjectIds();
    try {
        record->circuit.CopySnapshotOf(circuit);
    } catch (const std::bad_alloc&) {
        // The record was already added; left in place with a partial copy, it would be swapped
        // into the document by the next Undo.
        PopUndoStep();
        WaitDialog(GetThread(), 0, "E", kStatusOutOfMemory);
        return kStatusAlreadyReported;
    }
    std::copy(std::begin(circuitView.paneSections), std::end(circuitView.paneSections), record->paneSections);
    const CThread* run = GetThread();
    record->runSection = run ? run->runSection : -1;
    for (int mode = 0; mode < 2; ++mode)
        if (const CG2DDoc* analysis = AnalysisDoc(kDynamicAc + mode)) {
            const CDynamicSettings& settings = analysis->dynamic;
            // The settings are noted for both modes but not marked as held, so a step leaves them
            // alone unless HoldBannerSettings marks them afterwards.
            record->banners[mode] = {false, settings.bannerX, settings.bannerY, settings.placeText};
        }
    // Undoing the snapshot makes its copies live: an older object record that names a live object
    // must then act on its copy.
    for (int index = 0; index < undoList.CurrentIndex(); ++index) {
        auto* objectRecord = dynamic_cast<CObjectUndoRecord*>(undoList.At(index));
        auto* object = objectRecord ? dynamic_cast<CCirRecord*>(objectRecord->object) : nullptr;
        // Comparing addresses, not just ids, skips a record whose object is no longer the live
        // one, such as a copy in another snapshot.
        if (!object || circuit.FindObject(object->objectId) != object)
            continue;
        if (CCirRecord* copy = record->circuit.FindObject(object->objectId))
            objectRecord->object = copy;
    }
    return 0;
}

// Serves Undo and Redo alike: after the swaps the record holds what was live, ready for the step
// in the other direction. Records of other kinds go to the base class.
void CCirDoc::UndoRedoStep()
{
    auto* record = dynamic_cast<CCirUndoRecord*>(UndoRecord());
    if (!record) {
        CCTDoc::UndoRedoStep();
        return;
    }
    CThread* run = GetThread();
    const bool analysisOpen = currentAnalysisDoc != nullptr;
    if (run && !analysisOpen) {
        // The devices of the last run and what its netlist generation made are made again by the
        // next one; they do not go into the record.
        std::vector<CCirObject*> components;
        for (CLinkNode* node = circuit.objectList.head; node; node = node->next)
            if (ObjectOfNode(node)->device)
                components.push_back(ObjectOfNode(node));
        // Devices are released while their objects still exist; the loop below deletes the undrawn
        // ones, which would leave dangling pointers in components.
        run->ReleaseElementObjects(components);
        for (CLinkNode* node = circuit.objectList.head; node;)
            node = ObjectOfNode(node)->Drawn() ? node->next : circuit.objectList.Delete(node);
        run->ClearDefinitions(-1);
    }
    circuit.Swap(record->circuit);
    std::swap_ranges(std::begin(circuitView.paneSections), std::end(circuitView.paneSections), record->paneSections);
    if (run) {
        std::swap(run->runSection, record->runSection);
        // The objects and texts swapped in may carry tags from the time of their snapshot, so they
        // get the run's present one.
        for (CLinkNode* node = circuit.objectList.head; node; node = node->next)
            ObjectOfNode(node)->originTag = run->originTag;
        for (CLinkNode* node = circuit.gridTextList.head; node; node = node->next)
            GridTextOfNode(node)->originTag = run->originTag;
    }
    if (record->carried)
        ExchangeCarriedProperties(*this, *record->carried);
    if (record->stepping)
        ExchangeSteppingRows(*this, *record->stepping);
    // A banner lives while its mode is on: one the snapshot held from another mode, or from a mode
    // since left, goes (the refresh of the mode that is on makes its own).
    const int modeOn = WorkspaceState().dynamicMode.mode;
    // With Dynamic DC on, kept is the DC flag: an AC banner from the snapshot is deleted and a DC
    // banner stays. With neither mode on, kept is 0 and each banner text goes.
    const int kept = modeOn == kDynamicAc ? kTextDynamicAcBanner : modeOn == kDynamicDc ? kTextDynamicDcBanner : 0;
    for (CLinkNode* node = circuit.gridTextList.head; node;) {
        const CCirText* text = GridTextOfNode(node);
        node = text && (text->flags & kTextDynamicBanner) && !(text->flags & kept) ? circuit.gridTextList.Delete(node)
                                                                                   : node->next;
    }
    for (int mode = 0; mode < 2; ++mode) {
        CCirUndoRecord::CBannerSettings& held = record->banners[mode];
        // Banner settings belong to the analysis document, outside the swapped circuit, so they
        // are exchanged separately. An unheld entry is skipped, which keeps changes made since the
        // snapshot by other means.
        if (CG2DDoc* analysis = AnalysisDoc(kDynamicAc + mode); analysis && held.held) {
            CDynamicSettings& settings = analysis->dynamic;
            std::swap(settings.bannerX, held.x);
            std::swap(settings.bannerY, held.y);
            std::swap(settings.placeText, held.placeText);
        }
    }
    // The parts now in the circuit show the shapes its shape groups choose.
    ChooseAllShapes(*this);
    MarkChanged();
    NotifyChanged();
    if (record->carried || record->stepping)
        Notify(CDocChange::Run(CDocChangeKind::kSettings));
    // The selection box is exchanged before the last notification, so observers that redraw on it
    // find the box that goes with the restored circuit.
    std::swap(selectBox, record->box);
    Notify(CDocChange::UndoStep(analysisOpen ? CRedrawFlags::kAfterUndo : CRedrawFlags::kAfterSchematicUndo));
}

// Call it after SaveUndo for the same edit: it marks the current record, and SaveUndo sets the
// marks to false. The values exchanged are those SaveUndo noted, so calling it after the settings
// have changed still restores the earlier ones. Without a snapshot record it does nothing.
void HoldBannerSettings(CCirDoc& doc, int bannerFlags)
{
    auto* record = dynamic_cast<CCirUndoRecord*>(doc.UndoRecord());
    if (!record)
        return;
    if (bannerFlags & kTextDynamicAcBanner)
        record->banners[0].held = true;
    if (bannerFlags & kTextDynamicDcBanner)
        record->banners[1].held = true;
}
