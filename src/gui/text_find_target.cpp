/*
 * Lets the text search work on a text circuit window by forwarding page calls to the frame's
 * editor controls. The target holds one adapter for the text page and one for the info page; both
 * borrow the frame, which has to outlive them. Editors are reached through View(), which first
 * refreshes the info page from the document, so a search there reads what the last run wrote.
 */
#include "gui/text_find_target.h"

#include "gui/text_edit_history.h"
#include "gui/text_view.h"
#include "text/text_find.h"
#include "text/txt_doc.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace text_find_target {

// A page of a text circuit window (0 "Text", 1 "Info"): its editor control. Positions are the
// control's character indices, which are the bytes of the page.
class CTextViewPage : public CTextFindPage {
public:
    CTextViewPage(CTxtFrame& frame, int page) : frame_(frame), page_(page) {}
    std::string Text() const override { return View().GetTextCopy(); }
    const std::string* KeptText() const override
    {
        // The document's copy follows the editor edit by edit.
        const CTxtEditWnd& view = View();
        const std::string* kept = page_ == 0 ? &frame_.Document().GetText() : frame_.Document().PageText(page_);
        // Equal length is the test that the copy matches the editor. A null copy or a different
        // length gives null, and the page is then read through Text().
        return kept && static_cast<int>(kept->size()) == view.GetTextLength() ? kept : nullptr;
    }
    int LineCount() const override { return View().GetLineCount(); }
    std::string Line(int line) const override { return line < View().GetLineCount() ? View().GetLine(line) : std::string(); }
    void GetSel(long& start, long& end) const override
    {
        int from = 0;
        int to = 0;
        View().GetSel(&from, &to);
        start = from;
        end = to;
    }
    void SetSel(long start, long end) override
    {
        // Each end is clamped on its own: in a text of 10 characters, 4 to 25 selects 4 to 10.
        const long length = View().GetTextLength();
        const int from = static_cast<int>(std::clamp(start, 0L, length));
        const int to = static_cast<int>(std::clamp(end, 0L, length));
        View().SetSel(from, to);
        View().EnsureVisible(from, true);
    }
    void ReplaceSel(const std::string& inserted) override
    {
        long start = 0;
        long end = 0;
        // The start is read before the edit; afterwards the caret marks the end of the insertion.
        // Replacing 5 to 8 by two characters thus selects 5 to 7.
        GetSel(start, end);
        View().SetStepName("Replace");
        View().ReplaceSel(inserted);
        View().SetStepName(nullptr);
        SetSel(start, View().CaretIndex());
    }
    void SetText(const std::string& text) override
    {
        // The caller saved the step; the control shows the new text where it stood.
        const CTextPageView where = View().EditorView();
        // The document is written before the editor because View() refreshes the info page from
        // it. The notification comes last, when both hold the new text.
        if (page_ == 0)
            frame_.Document().SetText(text);
        else
            frame_.Document().SetPageText(page_, text);
        View().ShowText(text, where);
        frame_.Document().NotifyChanged();
    }
    bool ReplaceRanges(const std::vector<std::pair<long, long>>& ranges, const std::string& text) override
    {
        std::vector<std::pair<int, int>> spans;
        spans.reserve(ranges.size());
        for (const auto& [start, end] : ranges)
            spans.emplace_back(static_cast<int>(start), static_cast<int>(end));
        View().SetStepName("Replace All");
        View().ReplaceRanges(spans, text);
        View().SetStepName(nullptr);
        // True tells the caller that the undo step was made here, so it need not save one and go
        // through SetText.
        return true;
    }
    bool IsReadOnly() const override { return View().IsReadOnly(); }
    void SetSearchHighlight(std::string_view word, bool wholeWord) override
    {
        // Records that a word was set, not that the page contains it; an empty word clears the
        // flag.
        highlighted_ = !word.empty();
        View().SetSearchWord(std::string(word), false, wholeWord);
    }
    bool IsSearchHighlighted() const override { return highlighted_; }
    bool CanShow() const override { return true; }
    void Focus() override { View().setFocus(); }

private:
    CTxtEditWnd& View() const
    {
        CTxtEditWnd& view = frame_.PageView(page_);
        // The info page shows what the runs wrote into it.
        if (page_ != 0)
            view.RefreshFromDocument();
        return view;
    }

    CTxtFrame& frame_;
    int page_;
    bool highlighted_ = false;
};

class CTextWindowTarget : public CTextFindTarget {
public:
    explicit CTextWindowTarget(CTxtFrame& frame) : frame_(frame), text_(frame, 0), info_(frame, 1) {}
    CCTDoc& Document() override { return frame_.Document(); }
    int SectionCount() const override { return 1; }
    int PageCount(int section) const override { return section == 0 ? 2 : 0; }
    CTextFindPage* Page(int section, int page) override
    {
        if (section != 0)
            return nullptr;
        if (page == 0)
            return &text_;
        // PageCount reports two pages even when the document has no info text, so a loop over the
        // pages must expect null here.
        return page == 1 && frame_.Document().PageText(1) ? &info_ : nullptr;
    }
    void CurrentPage(int& section, int& page) const override
    {
        section = 0;
        page = frame_.ShownPage();
    }
    void ShowPage(int section, int page) override
    {
        if (section == 0)
            frame_.ShowPage(page);
    }

private:
    CTxtFrame& frame_;
    CTextViewPage text_;
    CTextViewPage info_;
};

} // namespace text_find_target

std::unique_ptr<CTextFindTarget> MakeTextFindTarget(CTxtFrame& frame)
{
    return std::make_unique<text_find_target::CTextWindowTarget>(frame);
}
