// What the text search (gui/text_find_dialog.h) needs of a window that shows text pages: the pages
// of the visible sections, and for each page the editor's text, lines, selection and the edits of
// Replace and Replace All. Positions are byte offsets into the page's Text().
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class CCTDoc;
class CTxtFrame;

// One text or info page and its editor.
class CTextFindPage {
public:
    virtual ~CTextFindPage() = default;
    // The text as the editor holds it.
    virtual std::string Text() const = 0;
    // The same text where it is kept equal to the editor's (the document's copy of the page), to
    // be read without a copy until the next edit; null when the page keeps none.
    virtual const std::string* KeptText() const { return nullptr; }
    virtual int LineCount() const = 0;
    // A line without its line end; "" past the last line.
    virtual std::string Line(int line) const = 0;
    // The selection; both ends are the caret without one.
    virtual void GetSel(long& start, long& end) const = 0;
    // Selects start to end (kept within the text) and scrolls the selection into view, centred.
    virtual void SetSel(long start, long end) = 0;
    // The selection replaced by text, as one undo step; the inserted text is selected afterwards.
    virtual void ReplaceSel(const std::string& text) = 0;
    // The whole text replaced without an undo record of its own (the caller saved one for all the
    // pages it changes) and the document told of the change.
    virtual void SetText(const std::string& text) = 0;
    // The ranges (start, end) — ordered, not overlapping — replaced by the text as one undo step
    // of the page's own; false when the page cannot (the caller then saves a step and sets the text).
    virtual bool ReplaceRanges(const std::vector<std::pair<long, long>>&, const std::string&) { return false; }
    virtual bool IsReadOnly() const = 0;
    // The matches of word marked in the page (none for an empty word).
    virtual void SetSearchHighlight(std::string_view word, bool wholeWord) = 0;
    virtual bool IsSearchHighlighted() const = 0;
    // Whether the window can show the page (a search steps only to pages it can show).
    virtual bool CanShow() const = 0;
    // Gives the editor the keyboard focus.
    virtual void Focus() = 0;
};

// The window's pages by section and index.
class CTextFindTarget {
public:
    virtual ~CTextFindTarget() = default;
    // The circuit document the pages belong to (its undo history takes Replace All as one step).
    virtual CCTDoc& Document() = 0;
    virtual int SectionCount() const = 0;
    virtual int PageCount(int section) const = 0;
    // The page, or null when it is no text or info page or its section is not shown.
    virtual CTextFindPage* Page(int section, int page) = 0;
    // The page shown in the active pane.
    virtual void CurrentPage(int& section, int& page) const = 0;
    // Shows the page in the window (CanShow pages only).
    virtual void ShowPage(int section, int page) = 0;
};

// The pages of a text circuit window: its text page and its info page, each shown in an editor
// of its own under the window's page tabs.
std::unique_ptr<CTextFindTarget> MakeTextFindTarget(CTxtFrame& frame);
