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

// The lines of a text, each without its line end (CR LF, LF or CR).
std::vector<std::string_view> SplitLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    size_t begin = 0;
    for (size_t at = 0; at <= text.size(); ++at) {
        if (at < text.size() && text[at] != '\n' && text[at] != '\r')
            continue;
        lines.push_back(text.substr(begin, at - begin));
        if (at + 1 < text.size() && text[at] == '\r' && text[at + 1] == '\n')
            ++at;
        begin = at + 1;
    }
    return lines;
}

// The text page of a text circuit window: its editor control. Positions are the control's
// character indices, which are the bytes of the page.
class CTextViewPage : public CTextFindPage {
public:
    explicit CTextViewPage(CTxtFrame& frame) : frame_(frame) {}
    std::string Text() const override { return View().GetTextCopy(); }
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
        frame_.Document().SetText(text);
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
        return true;
    }
    bool IsReadOnly() const override { return View().IsReadOnly(); }
    void SetSearchHighlight(std::string_view word, bool wholeWord) override
    {
        highlighted_ = !word.empty();
        View().SetSearchWord(std::string(word), false, wholeWord);
    }
    bool IsSearchHighlighted() const override { return highlighted_; }
    bool CanShow() const override { return true; }
    void Focus() override { View().setFocus(); }

private:
    CTxtView& View() const { return frame_.View(); }

    CTxtFrame& frame_;
    bool highlighted_ = false;
};

// A page the document keeps without an editor (the info page of a text circuit): its selection
// lives here.
class CDocumentPage : public CTextFindPage {
public:
    CDocumentPage(CTxtDoc& document, int page) : document_(document), page_(page) {}
    std::string Text() const override
    {
        const std::string* text = document_.PageText(page_);
        return text ? *text : std::string();
    }
    int LineCount() const override { return static_cast<int>(SplitLines(Text()).size()); }
    std::string Line(int line) const override
    {
        const std::string text = Text();
        const std::vector<std::string_view> lines = SplitLines(text);
        return line >= 0 && line < static_cast<int>(lines.size()) ? std::string(lines[line]) : std::string();
    }
    void GetSel(long& start, long& end) const override
    {
        start = start_;
        end = end_;
    }
    void SetSel(long start, long end) override
    {
        const long length = static_cast<long>(Text().size());
        start_ = std::clamp(start, 0L, length);
        end_ = std::clamp(end, 0L, length);
    }
    void ReplaceSel(const std::string& inserted) override
    {
        std::string text = Text();
        const long start = std::min(start_, end_);
        text.replace(static_cast<size_t>(start), static_cast<size_t>(std::abs(end_ - start_)), inserted);
        document_.SaveUndo("Replace");
        SetText(text);
        SetSel(start, start + static_cast<long>(inserted.size()));
    }
    void SetText(const std::string& text) override
    {
        document_.SetPageText(page_, text);
        document_.NotifyChanged();
    }
    bool IsReadOnly() const override { return false; }
    void SetSearchHighlight(std::string_view word, bool) override { highlighted_ = !word.empty(); }
    bool IsSearchHighlighted() const override { return highlighted_; }
    bool CanShow() const override { return false; }
    void Focus() override {}

private:
    CTxtDoc& document_;
    int page_;
    long start_ = 0;
    long end_ = 0;
    bool highlighted_ = false;
};

class CTextWindowTarget : public CTextFindTarget {
public:
    explicit CTextWindowTarget(CTxtFrame& frame) : frame_(frame), text_(frame), info_(frame.Document(), 1) {}
    CCTDoc& Document() override { return frame_.Document(); }
    int SectionCount() const override { return 1; }
    int PageCount(int section) const override { return section == 0 ? 2 : 0; }
    CTextFindPage* Page(int section, int page) override
    {
        if (section != 0)
            return nullptr;
        if (page == 0)
            return &text_;
        return page == 1 && frame_.Document().PageText(1) ? &info_ : nullptr;
    }
    void CurrentPage(int& section, int& page) const override
    {
        section = 0;
        page = 0;
    }
    void ShowPage(int, int) override {}

private:
    CTxtFrame& frame_;
    CTextViewPage text_;
    CDocumentPage info_;
};

} // namespace text_find_target

std::unique_ptr<CTextFindTarget> MakeTextFindTarget(CTxtFrame& frame)
{
    return std::make_unique<text_find_target::CTextWindowTarget>(frame);
}
