// The undo history of a document: the list of records, the current record that Undo and Redo move
// back and forth, and the dispatch of a step by the record's kind. What a snapshot holds is the
// derived documents' business (text/txt_doc_undo.cpp for text circuits).
#include "support/document.h"
#include "app/undo_commands.h"

#include "support/allocation.h"
#include "support/message_text.h"
#include "support/wait_dialog.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>

namespace {

constexpr int kStatusOutOfMemory = 15002;
// The Edit menu formats its texts into a buffer of 100 characters.
constexpr size_t kMenuTextLength = 100;

CUndoRecord* AsRecord(CLinkNode* node)
{
    return reinterpret_cast<CUndoRecord*>(node);
}

std::string MenuText(const char* format, const CUndoRecord* record, const char* none)
{
    if (!record || record->kind == kUndoNone)
        return none;
    char text[kMenuTextLength];
    std::snprintf(text, sizeof text, format, record->Name());
    return text;
}

} // namespace

CDoc::CDoc()
{
    undoList.nodeSize = sizeof(CUndoRecord);
    undoList.destructor = &FreeUndoEntry;
}

void CDoc::NewUndoRecord(int kind, const char* name)
{
    if (!CanRecordUndo())
        return;
    if (currentUndo)
        undoList.DeleteFrom(currentUndo->next);
    else
        undoList.RemoveAll();
    CLinkNode* node = undoList.NewNode(kUndoRecordValue);
    currentUndo = node;
    if (!node)
        return;
    CUndoRecord* record = AsRecord(node);
    if (name) {
        record->name = CopyUndoText(name, std::strlen(name));
        if (!record->name) {
            // No record: the caller sees none current and reports the shortage.
            MyFree(node);
            currentUndo = nullptr;
            return;
        }
    }
    record->kind = kind;
    undoList.AddTail(node);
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

void CDoc::SaveObjectUndo(void*, const char*) {}

void CDoc::ReplaceObject(void*) {}

int CDoc::UndoRedoCommand(bool undo)
{
    CLinkNode* const before = currentUndo;
    try {
        if (!undo) {
            CLinkNode* next = currentUndo ? currentUndo->next : undoList.head;
            if (!next)
                return 0;
            currentUndo = next;
        }
        if (!currentUndo)
            return 0;
        CUndoRecord& record = *AsRecord(currentUndo);
        switch (record.kind) {
        case kUndoObject:
            ReplaceObject(record.object);
            NotifyChanged();
            Notify(CDocChange::UndoStep(CRedrawFlags::kAfterObjectUndo));
            break;
        case kUndoSnapshot: UndoRedoStep(); break;
        case kUndoPageFont:
        case kUndoTyping:
        case kUndoPlotRanges:
        case kUndoTextPage: ApplyUndoRecord(record); break;
        default: break;
        }
        if (undo)
            currentUndo = currentUndo->prev;
        return 1;
    } catch (...) {
        currentUndo = before;
        std::string text;
        GetExceptionText(text, std::current_exception());
        text = "CDoc::UndoRedoCommand: " + text;
        WaitDialog(nullptr, 0, "P%SZ", static_cast<CWnd*>(nullptr), text.c_str());
        return 0;
    }
}

void CDoc::PopUndoStep()
{
    if (!currentUndo)
        return;
    CLinkNode* previous = currentUndo->prev;
    undoList.Delete(currentUndo);
    currentUndo = previous;
}

void CDoc::CancelUndoStep(bool undoFirst)
{
    if (undoLock || !currentUndo)
        return;
    if (undoFirst) {
        // The step moves the marker back; the record to drop is the one it applied.
        CLinkNode* record = currentUndo;
        UndoStep();
        currentUndo = record;
    }
    PopUndoStep();
}

CUndoRecord* CDoc::UndoRecord() const
{
    return AsRecord(currentUndo);
}

CUndoRecord* CDoc::RedoRecord() const
{
    return AsRecord(currentUndo ? currentUndo->next : undoList.head);
}

void CDoc::TrimUndoHistory(int limit)
{
    if (undoLock)
        return;
    bool currentDropped = false;
    while (undoList.count > limit && undoList.head) {
        if (undoList.head == currentUndo)
            currentDropped = true;
        undoList.Delete(undoList.head);
    }
    // The marker named a dropped record: what is left lies after it, redo steps the new record
    // discards, so the history starts afresh.
    if (currentDropped)
        currentUndo = nullptr;
}

bool CanUndo(const CDoc& doc)
{
    const CUndoRecord* record = doc.UndoRecord();
    return record && record->kind != kUndoNone;
}

bool CanRedo(const CDoc& doc)
{
    const CUndoRecord* record = doc.RedoRecord();
    return record && record->kind != kUndoNone;
}

std::string UndoMenuText(const CDoc& doc)
{
    return MenuText("&Undo %s", doc.UndoRecord(), "Can't Undo");
}

std::string RedoMenuText(const CDoc& doc)
{
    return MenuText("&Redo %s", doc.RedoRecord(), "Can't Redo");
}
