// The document base: what every open document has (its place in the open-documents list and its
// undo history), and the list of open documents.
#pragma once
#include "support/doc_change.h"
#include "support/undo_record.h"
#include "support/virtual_object.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CWnd;

class CDoc : public CVirtualObject {
public:
    CDoc() = default;
    CDoc(const CDoc&) = delete;
    CDoc& operator=(const CDoc&) = delete;
    // A document destroyed while still open leaves the open-documents list first; its observers
    // forget it.
    ~CDoc() override;

    // ---- observers (support/doc_change.h) ----
    // Adds the observer at the end (nothing when it watches already); one added during a
    // notification receives the changes after it.
    void Subscribe(CDocObserver& observer);
    // Removes the observer; safe during a notification (it receives nothing more of it).
    void Unsubscribe(CDocObserver& observer);
    // Sends the change to every observer, in the order they subscribed.
    void Notify(const CDocChange& change);
    // The observers (an entry may be null while a notification runs).
    const std::vector<CDocObserver*>& Observers() const { return observers_; }
    // Whether an observer shows the document in a window (CDocObserver::ShowsDocument).
    bool HasView() const;

    // Deletes every undo record and clears the current-record marker.
    void ClearUndo();
    // Gives memory back for the allocator: an undo history of more than two records keeps only its
    // first record, a shorter one is cleared.
    void TrimUndoForMemory();

    // A text document reloads its text from its file into its editor and keeps the file's time; a read
    // error is reported (15055). Other documents have nothing to reload.
    virtual bool IsTextDocument() const { return false; }
    virtual int ReloadFromFile() { return 0; }

    // ---- undo and redo (support/document_undo.cpp) ----
    // Every edit saves a record named after its action (SaveUndo for changes of many items,
    // SaveObjectUndo before one object changes in place), changes the data, NotifyChanged, and
    // redraws. Undo and Redo move the current record back and forth; a record serves both
    // directions, because both swap the saved state with the live one.
    //
    // Called after every edit; the documents mark themselves changed here, and the observers hear
    // of it (CDocChange::Edited).
    virtual void NotifyChanged();
    // The record NewUndoRecord appends for the kind: a document that saves more makes its longer
    // records here (CUndoRecord and its kinds, support/undo_record.h); null when memory runs out.
    virtual std::unique_ptr<CUndoRecord> MakeUndoRecord(int kind, const char* name);
    // Appends a new current record of the kind (kUndo... of support/undo_record.h) and name, after
    // dropping every record after the current one (the whole list when there is none). Nothing
    // while the undo lock is set or the document has no window; no record when memory runs out.
    virtual void NewUndoRecord(int kind, const char* name);
    // A snapshot record (kind 12) named name: 0, or 15002 when no record could be made. 0 and
    // nothing saved while the undo lock is set or the document has no window.
    virtual int SaveUndo(const char* name);
    // The step of a snapshot record: the document swaps its data with the current record's.
    virtual void UndoRedoStep();
    // The steps of the other kinds (14: one text page); nothing in the base.
    virtual void ApplyUndoRecord(CUndoRecord& record);
    // Kind 7: one object and its copy; empty in the base (documents with objects fill them).
    virtual void SaveObjectUndo(CCirObject* object, const char* name);
    virtual void ReplaceObject(CObjectUndoRecord& record);
    // One step back (undo) or forward; 1 when a record was applied, else 0. An exception during
    // the step is reported and the history stays as it was.
    int UndoRedoCommand(bool undo);
    int UndoStep() { return UndoRedoCommand(true); }
    // Removes the current record; the one before becomes current (used right after making one).
    void PopUndoStep();
    // Gives up an edit that saved its record already: undoes it first when undoFirst, then drops
    // the record. Nothing while the undo lock is set or without a current record.
    void CancelUndoStep(bool undoFirst);
    // The record Undo would apply (the current one) and the one Redo would (the one after it, the
    // first without a current one); null when none.
    CUndoRecord* UndoRecord() const;
    CUndoRecord* RedoRecord() const;
    // Drops the oldest records while more than limit are kept (before a new record is made). When
    // the current record is among them, the history starts afresh with the next record.
    void TrimUndoHistory(int limit);
    // Whether records can be made now: the document has a window and the undo lock is clear.
    bool CanRecordUndo() const { return undoLock == 0 && (window || HasView()); }

    int32_t undoLock = 0;      // while nonzero no record is made or dropped
    CUndoBox selectBox;        // saved and swapped with every snapshot record
    // The editing mode (a mode command id, app/view_modes.h) and the one before it; 0 until set.
    int32_t mode = 0;
    int32_t previousMode = 0;

    std::string path;          // the document's file; empty while it has none
    CWnd* window = nullptr;    // its window; null while it has none
    int64_t fileTime = 0;      // the file's modification time when it was read or saved

    CDoc* docNext = nullptr;   // open-documents list links
    CDoc* docPrev = nullptr;
    CUndoList undoList;        // undo records, oldest first, and the current one

private:
    std::vector<CDocObserver*> observers_;
    int32_t notifying_ = 0;    // depth of the notifications under way
};

// A list of documents linked through their own docNext/docPrev fields; it does not own them.
class CDocList {
public:
    CDoc* head = nullptr;
    CDoc* tail = nullptr;
    int32_t count = 0;
    int32_t insertMode = 2;   // 1: Add links at the front; other values: at the back

    constexpr CDocList() = default;
    void Init();
    // Null does nothing.
    void Add(CDoc* doc);
    // The document that followed doc, or null when doc is null or not in the list. Clears its links.
    CDoc* Remove(CDoc* doc);
};

// Every open document is in the workspace's list (support/workspace_state.h).

// The allocator's give-back step: trims the undo history of every open document, from the head.
void GiveBackUndoMemory();

// The lookups of open documents by path: a file that is open in a window is the open document
// (streams read its text from memory, saving under another open document's name is refused, a
// changed text document can be reloaded).
//
// The file time the open document of that path keeps, else FileModTime.
int64_t FileTimeOrOpenDoc(const char* path);
// The open document (one with a window and a file) whose path equals path ignoring case; null for a
// null path or when there is none. The first in the open-documents list wins.
CDoc* FindOpenDocument(const char* path);
// 0, or 15055 after showing message 13510 over parent when another open document (not the one of
// window) has the path; the focus goes back to the window that was active.
int CheckFileNameInUse(CWnd* parent, CWnd* window, const char* path);
// Reloads the open document of the path from its file when it is a text document.
void ReloadOpenTextDocument(const char* path);
