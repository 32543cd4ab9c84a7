// What a document tells the views that watch it: one record per change (what kind, which objects,
// which page, how a view redraws), and the interface of a watcher. A document (support/document.h)
// keeps any number of observers; an observer that is destroyed first leaves its documents itself.
#pragma once
#include <cstdint>
#include <utility>
#include <vector>

class CDoc;

// The redraw flag word a change carries: the bits a view repaints by (the schematic view reads all
// of them; the text windows show their document again on any word).
struct CRedrawFlags {
    enum Bit : int32_t {
        kPaint = 0x8,                 // paint every visible pane over the redraw range
        kWholeRange = 0x10,           // the redraw range becomes the whole lists first
        kFullPaint = 0x20,            // without it the redraw is a partial one
        kRecompute = 0x400,           // page extents and node numbers are brought up to date
        kEmptyRange = 0x800,          // the redraw range is emptied
        kWholeRangeAfter = 0x1000,    // after painting the redraw range becomes the whole lists
        kSelectedOnly = 0x2000,       // paint the selected objects only
        kUnselectedOnly = 0x4000,     // paint the unselected objects only
        kSymbolsOff = 0x8000,         // no symbols while the panes are painted
        kDynamicRefresh = 0x10000,    // the followed analysis runs again
        kBusesChanged = 0x20000,      // buses and pages are marked changed
        kKeepOverlay = 0x40000,       // the overlay is left alone
        kDrawMode0 = 0x100000,        // draw mode 0, 2 or 4 from now on
        kDrawMode2 = 0x200000,
        kDrawMode4 = 0x400000,
        kDrawMode0AtEnd = 0x800000,   // draw mode 0 at the end
    };

    // The words in use.
    // After an ordinary edit (56).
    static constexpr int32_t kAfterEdit = kPaint | kWholeRange | kFullPaint;
    // After an undo or redo step of a document that is no schematic (0x10038).
    static constexpr int32_t kAfterUndo = kAfterEdit | kDynamicRefresh;
    // After the swap of one object and its copy (0x30438).
    static constexpr int32_t kAfterObjectUndo = kAfterUndo | kRecompute | kBusesChanged;
    // After a schematic's snapshot step while no analysis runs (0x10438); with one, kAfterUndo.
    static constexpr int32_t kAfterSchematicUndo = kAfterUndo | kRecompute;
};
static_assert(CRedrawFlags::kAfterEdit == 56 && CRedrawFlags::kAfterUndo == 0x10038 &&
              CRedrawFlags::kAfterObjectUndo == 0x30438 && CRedrawFlags::kAfterSchematicUndo == 0x10438);

// What changed.
enum class CDocChangeKind : int32_t {
    kObjectsAdded,
    kObjectsRemoved,
    kObjectsChanged,   // the ids changed; no ids: the document's data changed as a whole (an edit)
    kPageSwitched,
    kSettings,
    kRunStarted,       // a run of the analysis begins
    kPointsAdded,      // the run kept points in the analysis's store
    kBranchEnded,      // a case's curves are complete
    kRunEnded,         // the run is over (status says how it ended)
    kUndoStep,         // an undo or redo step changed the document
    kCursorsMoved,     // the cursors of an analysis window's plots moved
};

struct CDocChange {
    CDocChangeKind kind = CDocChangeKind::kObjectsChanged;
    std::vector<int32_t> objects;   // ids of the objects added, removed or changed (empty: any)
    int32_t section = -1;           // the page switched to or touched; -1 none
    int32_t page = -1;
    int32_t redraw = 0;             // the redraw word (CRedrawFlags) a view repaints by; 0 none
    int32_t points = 0;             // kPointsAdded: how many points
    int32_t status = 0;             // kRunEnded: the run's status

    static CDocChange Edited() { return CDocChange{}; }
    // Objects added, removed or changed by an edit, on the section and page (-1: more than one).
    static CDocChange Objects(CDocChangeKind kind, std::vector<int32_t> ids, int32_t onSection, int32_t onPage)
    {
        CDocChange change;
        change.kind = kind;
        change.objects = std::move(ids);
        change.section = onSection;
        change.page = onPage;
        change.redraw = CRedrawFlags::kAfterEdit;
        return change;
    }
    // The document's data changed as a whole: its views repaint by the redraw word.
    static CDocChange Redraw(int32_t redrawWord)
    {
        CDocChange change;
        change.redraw = redrawWord;
        return change;
    }
    static CDocChange UndoStep(int32_t redrawWord)
    {
        CDocChange change;
        change.kind = CDocChangeKind::kUndoStep;
        change.redraw = redrawWord;
        return change;
    }
    static CDocChange Run(CDocChangeKind kind, int32_t points = 0, int32_t status = 0)
    {
        CDocChange change;
        change.kind = kind;
        change.points = points;
        change.status = status;
        return change;
    }
};

// A watcher of documents. It may subscribe to any number of documents and unsubscribe at any time,
// also from inside a notification; its destructor unsubscribes it from every document it watches,
// and a document destroyed first forgets it.
class CDocObserver {
public:
    CDocObserver() = default;
    CDocObserver(const CDocObserver&) = delete;
    CDocObserver& operator=(const CDocObserver&) = delete;
    virtual ~CDocObserver();

    // One change of a document it watches, in the order the document sends them.
    virtual void OnDocChange(CDoc& doc, const CDocChange& change) = 0;
    // Whether the observer stands for a window of the document (the text windows): while one
    // watches, the document counts as shown and records undo steps.
    virtual bool ShowsDocument() const { return false; }

private:
    friend class CDoc;
    std::vector<CDoc*> observed_;
};
