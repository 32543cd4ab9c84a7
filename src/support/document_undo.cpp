// The undo history of a document: the list of records, the current record that Undo and Redo move
// back and forth, and the dispatch of a step by the record's kind. What a snapshot holds is the
// derived documents' business (text/txt_doc_undo.cpp for text circuits).
#include "support/document.h"

#include "support/message_text.h"
#include "support/status_codes.h"
#include "support/wait_dialog.h"

#include <exception>
#include <new>
#include <utility>

std::unique_ptr<CUndoRecord> CDoc::MakeUndoRecord(int kind, const char* name)
{
    if (kind == kUndoObject)
        return std::unique_ptr<CUndoRecord>(new (std::nothrow) CObjectUndoRecord(name ? name : "", nullptr));
    return std::unique_ptr<CUndoRecord>(new (std::nothrow) CUndoRecord(kind, name ? name : ""));
}

void CDoc::NewUndoRecord(int kind, const char* name)
{
    if (!CanRecordUndo())
        return;
    undoList.DropAfterCurrent();
    // No record when memory runs out: the caller sees none current and reports the shortage.
    undoList.SetCurrent(-1);
    std::unique_ptr<CUndoRecord> record;
    try {
        record = MakeUndoRecord(kind, name);
    } catch (const std::bad_alloc&) {
        return;
    }
    if (!record)
        return;
    undoList.Append(std::move(record));
    undoList.SetCurrent(undoList.Count() - 1);
}

int CDoc::SaveUndo(const char* name)
{
    // Nothing is recorded under the lock or without a window; that is no failure (and the box
    // must not go into an older record).
    if (!CanRecordUndo())
        return 0;
    NewUndoRecord(kUndoSnapshot, name);
    CUndoRecord* record = UndoRecord();
    if (!record || record->kind != kUndoSnapshot)
        return kStatusOutOfMemory;
    record->box = selectBox;
    return 0;
}

void CDoc::UndoRedoStep()
{
    NotifyChanged();
    if (CUndoRecord* record = UndoRecord())
        std::swap(selectBox, record->box);
    Notify(CDocChange::UndoStep(CRedrawFlags::kAfterUndo));
}

void CDoc::ApplyUndoRecord(CUndoRecord&) {}

void CDoc::SaveObjectUndo(CCirObject*, const char*) {}

void CDoc::ReplaceObject(CObjectUndoRecord&) {}

int CDoc::UndoRedoCommand(bool undo)
{
    const int before = undoList.CurrentIndex();
    try {
        if (!undo) {
            if (!undoList.AfterCurrent())
                return 0;
            undoList.SetCurrent(before + 1);
        }
        CUndoRecord* record = undoList.Current();
        if (!record)
            return 0;
        switch (record->kind) {
        case kUndoObject:
            if (auto* objectRecord = dynamic_cast<CObjectUndoRecord*>(record))
                ReplaceObject(*objectRecord);
            NotifyChanged();
            Notify(CDocChange::UndoStep(CRedrawFlags::kAfterObjectUndo));
            break;
        case kUndoSnapshot: UndoRedoStep(); break;
        case kUndoPageFont:
        case kUndoTyping:
        case kUndoPlotRanges:
        case kUndoTextPage: ApplyUndoRecord(*record); break;
        // The kinds of the higher layers' documents (15: the plot settings of an analysis window,
        // plots/plot_sheet_pages.h) are theirs to apply.
        default: ApplyUndoRecord(*record); break;
        }
        if (undo)
            undoList.SetCurrent(undoList.CurrentIndex() - 1);
        return 1;
    } catch (...) {
        undoList.SetCurrent(before);
        std::string text;
        GetExceptionText(text, std::current_exception());
        text = "CDoc::UndoRedoCommand: " + text;
        WaitDialog(nullptr, 0, "P%SZ", static_cast<CWnd*>(nullptr), text.c_str());
        return 0;
    }
}

void CDoc::PopUndoStep()
{
    undoList.DropCurrent();
}

void CDoc::CancelUndoStep(bool undoFirst)
{
    if (undoLock || !undoList.Current())
        return;
    if (undoFirst) {
        // The step moves the marker back; the record to drop is the one it applied.
        const int record = undoList.CurrentIndex();
        UndoStep();
        undoList.SetCurrent(record);
    }
    PopUndoStep();
}

CUndoRecord* CDoc::UndoRecord() const
{
    return undoList.Current();
}

CUndoRecord* CDoc::RedoRecord() const
{
    return undoList.AfterCurrent();
}

void CDoc::TrimUndoHistory(int limit)
{
    if (undoLock)
        return;
    undoList.DropOldest(limit);
}

void CDoc::ClearUndo()
{
    undoList.Clear();
}

void CDoc::TrimUndoForMemory()
{
    if (undoList.Count() <= 2) {
        ClearUndo();
        return;
    }
    // The marker may have named a dropped record; the kept record is the only one it can name now.
    undoList.KeepFirst();
}
