// The editor that shows a text page in a window, as the document sees it without knowing the
// window library: its text, selection and first visible line, which the undo steps of the page
// save and swap.
#pragma once
#include "support/undo_record.h"

#include <string>

class CTextPageEditor {
public:
    virtual ~CTextPageEditor() = default;
    virtual std::string EditorText() const = 0;
    virtual CTextPageView EditorView() const = 0;
    // Shows the text with that selection and first line (a step of the history, not an edit).
    virtual void ShowText(const std::string& text, const CTextPageView& view) = 0;
};
