// The records of a document's undo list: each begins with the list links and the common part
// below; documents that save more use longer records that begin with it (the list's node size is
// the document's record size).
#pragma once
#include "support/link_list.h"

#include <cstddef>
#include <cstdint>

// Value word of every undo record.
constexpr intptr_t kUndoRecordValue = 41;

// What a record holds, and so what its step does.
enum : int32_t {
    kUndoNone = 0,          // never filled: Undo and Redo stay disabled on it
    kUndoObject = 7,        // one object and a copy of it
    kUndoPageFont = 10,     // a text page's previous font
    kUndoTyping = 11,       // a run of typing, undone by the page's editor
    kUndoSnapshot = 12,     // the select box and the document's data
    kUndoPlotRanges = 13,   // the ranges of every plot of an analysis window
    kUndoTextPage = 14,     // one text page: its text, selection and first visible line
};

// A document's select box; left -1 means none.
struct CUndoBox {
    int32_t left = -1, top = 0, right = 0, bottom = 0;
    bool operator==(const CUndoBox&) const = default;
};

// The common part of every record. Records are zeroed blocks of the list, so they hold plain
// fields only; owned texts come from the checked allocator and their destructor frees them.
struct CUndoRecord {
    CLinkNode link;              // next, previous, value word kUndoRecordValue
    void* object;                // kind 7: the live object the copy belongs to
    CUndoBox box;                // the select box when the record was made
    char* name;                  // the action name the Edit menu shows (owned; may be null)
    int32_t kind;

    CUndoRecord* Next() const { return reinterpret_cast<CUndoRecord*>(link.next); }
    CUndoRecord* Prev() const { return reinterpret_cast<CUndoRecord*>(link.prev); }
    const char* Name() const { return name ? name : ""; }
};

// The list's destructor of a record: frees the name and forgets the object.
void FreeUndoEntry(CLinkNode* node);

// A terminated copy of length bytes of text from the checked allocator; null when memory runs out.
char* CopyUndoText(const char* text, size_t length);

// How many records a history keeps before a new one of a circuit with that many objects:
// int(1000 / (objects + 1) * 100) between 10 and 200 (200 up to 499 objects, 10 from 9090 on).
int UndoDepthForObjects(int objects);
