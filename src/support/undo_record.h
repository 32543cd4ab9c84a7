// The records of a document's undo history, and the history itself: each record is named after its
// action and tagged with a kind that says what it holds; the history keeps them oldest first with
// the current record, the one Undo applies. A record owns what it saves.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CCirObject;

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

// Where the editor of a text page stands in its text: the selection (start and end as character
// positions; equal for a plain cursor) and the first line shown.
struct CTextPageView {
    int selStart = 0;
    int selEnd = 0;
    int firstLine = 0;
    bool operator==(const CTextPageView&) const = default;
};

// What every record has. A snapshot (kind 12) of a document with no data of its own saves the
// select box alone; the documents make longer records for what they save (CDoc::MakeUndoRecord).
class CUndoRecord {
public:
    CUndoRecord(int32_t recordKind, std::string actionName) : kind(recordKind), name(std::move(actionName)) {}
    CUndoRecord(const CUndoRecord&) = delete;
    CUndoRecord& operator=(const CUndoRecord&) = delete;
    virtual ~CUndoRecord() = default;

    const char* Name() const { return name.c_str(); }

    int32_t kind;
    CUndoBox box;       // the select box when the record was made
    std::string name;   // the action name the Edit menu shows
};

// Kind 7: the live object the document swaps with its copy (CDoc::ReplaceObject).
class CObjectUndoRecord : public CUndoRecord {
public:
    CObjectUndoRecord(std::string actionName, CCirObject* live)
        : CUndoRecord(kUndoObject, std::move(actionName)), object(live) {}
    CCirObject* object;
};

// Kinds 12 and 14 of a text document: one text page, its text and where its editor stood.
class CTextPageUndoRecord : public CUndoRecord {
public:
    using CUndoRecord::CUndoRecord;
    // Takes the text and the view; false when memory runs out (the record is left as it was).
    bool Store(const std::string& pageText, const CTextPageView& pageView);

    int32_t section = 0;
    int32_t page = 0;
    std::string text;
    CTextPageView view;
};

// The records of one document, oldest first, and the current record (none at the start, and once
// every record is undone).
class CUndoList {
public:
    int Count() const { return static_cast<int>(records_.size()); }
    // The record at index (0 the oldest); null past either end.
    CUndoRecord* At(int index) const;
    // The current record (what Undo applies) and its index; null and -1 when none.
    CUndoRecord* Current() const { return At(current_); }
    int CurrentIndex() const { return current_; }
    // The record Redo applies: the one after the current one, the first without a current one.
    CUndoRecord* AfterCurrent() const { return At(current_ + 1); }
    // index -1: none current.
    void SetCurrent(int index) { current_ = index >= 0 && index < Count() ? index : -1; }

    // Drops every record after the current one (all of them when none is current).
    void DropAfterCurrent();
    // Appends the record as the newest; the current record stays.
    void Append(std::unique_ptr<CUndoRecord> record);
    // Drops the current record; the one before it becomes current.
    void DropCurrent();
    // Drops the oldest records while more than limit are kept; when the current record is among
    // them, none is current afterwards.
    void DropOldest(int limit);
    // Keeps the oldest record alone (current when any record was).
    void KeepFirst();
    void Clear();

private:
    std::vector<std::unique_ptr<CUndoRecord>> records_;
    int current_ = -1;
};

// How many records a history keeps before a new one of a circuit with that many objects:
// int(1000 / (objects + 1) * 100) between 10 and 200 (200 up to 499 objects, 10 from 9090 on).
int UndoDepthForObjects(int objects);
