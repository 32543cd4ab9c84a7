// What a document asks of the window that shows it, without knowing the window library: the
// window redraws what changed (after an undo or redo step) and takes the focus.
#pragma once

class CDocView {
public:
    virtual ~CDocView() = default;
    // Redraws the parts a flag word names; the text windows show their document again.
    virtual void Redraw(int flags) = 0;
};

// The flag word of a redraw after an undo or redo step of a document that is no schematic.
constexpr int kRedrawAfterUndo = 0x10038;
