/*
 * Keeps the open documents in a list linked through their own fields, and lets the allocator's
 * hook walk that list to shrink undo histories when memory runs short.
 */
#include "app/document.h"

#include "support/allocation.h"

CDocList OpenDocuments;

CDoc::~CDoc()
{
    OpenDocuments.Remove(this);
}

void CDoc::ClearUndo()
{
    // The marker points into the list, so it must not outlive the records.
    undoList.RemoveAll();
    currentUndo = nullptr;
}

void CDoc::TrimUndoForMemory()
{
    if (undoList.count <= 2) {
        ClearUndo();
        return;
    }
    CLinkNode* first = undoList.head;
    undoList.DeleteFrom(first->next);
    // The marker may have named a deleted record; the kept record is the only one it can name now.
    if (currentUndo)
        currentUndo = first;
}

void CDocList::Init()
{
    head = nullptr;
    tail = nullptr;
    count = 0;
    insertMode = 2;
}

void CDocList::Add(CDoc* doc)
{
    // Set before the null check, so even a null document installs the hook.
    MemoryGiveBackHook = &GiveBackUndoMemory;
    if (!doc)
        return;
    if (insertMode == 1) {
        doc->docPrev = nullptr;
        doc->docNext = head;
        if (head)
            head->docPrev = doc;
        else
            tail = doc;
        head = doc;
    } else {
        doc->docNext = nullptr;
        doc->docPrev = tail;
        if (tail)
            tail->docNext = doc;
        else
            head = doc;
        tail = doc;
    }
    ++count;
}

CDoc* CDocList::Remove(CDoc* doc)
{
    if (!doc)
        return nullptr;
    // Membership is checked first because an unlisted document has null links, and unlinking it
    // would wipe head and tail. This also lets the destructor call Remove unconditionally.
    CDoc* found = head;
    while (found && found != doc)
        found = found->docNext;
    if (!found)
        return nullptr;
    CDoc* next = doc->docNext;
    if (doc->docPrev)
        doc->docPrev->docNext = next;
    else
        head = next;
    if (next)
        next->docPrev = doc->docPrev;
    else
        tail = doc->docPrev;
    doc->docNext = nullptr;
    doc->docPrev = nullptr;
    --count;
    return next;
}

void GiveBackUndoMemory()
{
    for (CDoc* doc = OpenDocuments.head; doc; doc = doc->docNext)
        doc->TrimUndoForMemory();
}
