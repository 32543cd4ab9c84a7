// What a document asks of the window that shows it, without knowing the window library: the
// window redraws what changed (after an undo or redo step) and takes the focus. A view is one of
// the document's observers (support/doc_change.h); a change that carries a redraw word redraws it.
#pragma once
#include "support/doc_change.h"

class CDocView : public CDocObserver {
public:
    // Redraws the parts a flag word (CRedrawFlags) names; the text windows show their document again.
    virtual void Redraw(int flags) = 0;

    void OnDocChange(CDoc&, const CDocChange& change) override
    {
        if (change.redraw != 0)
            Redraw(change.redraw);
    }
    bool ShowsDocument() const override { return true; }
};

// The flag word of a redraw after an undo or redo step of a document that is no schematic.
constexpr int kRedrawAfterUndo = CRedrawFlags::kAfterUndo;
