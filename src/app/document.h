// The document base: what every open document has (its place in the open-documents list and its
// undo history), and the list of open documents.
#pragma once
#include "support/link_list.h"
#include "support/virtual_object.h"

#include <cstdint>
#include <string>

class CWnd;

// Value word of every undo record.
constexpr intptr_t kUndoRecordValue = 41;

class CDoc : public CVirtualObject {
public:
    CDoc() = default;
    CDoc(const CDoc&) = delete;
    CDoc& operator=(const CDoc&) = delete;
    // A document destroyed while still open leaves the open-documents list first.
    ~CDoc() override;

    // Deletes every undo record and clears the current-record marker.
    void ClearUndo();
    // Gives memory back for the allocator: an undo history of more than two records keeps only its
    // first record, a shorter one is cleared.
    void TrimUndoForMemory();

    // A text document reloads its text from its file into its editor and keeps the file's time; a read
    // error is reported (15055). Other documents have nothing to reload.
    virtual bool IsTextDocument() const { return false; }
    virtual int ReloadFromFile() { return 0; }

    std::string path;          // the document's file; empty while it has none
    CWnd* window = nullptr;    // its window; null while it has none
    int64_t fileTime = 0;      // the file's modification time when it was read or saved

    CDoc* docNext = nullptr;   // open-documents list links
    CDoc* docPrev = nullptr;
    CLinkList undoList;        // undo records, oldest first
    CLinkNode* currentUndo = nullptr;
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

// Every open document.
extern CDocList OpenDocuments;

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
