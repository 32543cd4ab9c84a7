#include "gui/text_find_target.h"

#include "gui/text_edit_history.h"
#include "gui/text_view.h"
#include "text/text_find.h"
#include "text/txt_doc.h"

#include <QColor>
#include <QList>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>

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

// The page's search colour (red in the low byte).
QColor SearchColor(const TextPageSettings& settings)
{
    const uint32_t color = settings.searchColor;
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

// The text page of a text circuit window: its editor.
class CTextViewPage : public CTextFindPage {
public:
    explicit CTextViewPage(CTxtFrame& frame) : frame_(frame) {}
    std::string Text() const override { return View().toPlainText().toStdString(); }
    int LineCount() const override { return View().document()->blockCount(); }
    std::string Line(int line) const override
    {
        const QTextBlock block = View().document()->findBlockByNumber(line);
        return block.isValid() ? block.text().toStdString() : std::string();
    }
    void GetSel(long& start, long& end) const override
    {
        const QTextCursor cursor = View().textCursor();
        const QString text = View().toPlainText();
        start = ToBytes(text, cursor.selectionStart());
        end = ToBytes(text, cursor.selectionEnd());
    }
    void SetSel(long start, long end) override
    {
        const std::string text = Text();
        QTextCursor cursor(View().document());
        cursor.setPosition(FromBytes(text, start));
        cursor.setPosition(FromBytes(text, end), QTextCursor::KeepAnchor);
        View().setTextCursor(cursor);
        View().centerCursor();
    }
    void ReplaceSel(const std::string& inserted) override
    {
        long start = 0;
        long end = 0;
        GetSel(start, end);
        std::string text = Text();
        text.replace(static_cast<size_t>(start), static_cast<size_t>(end - start), inserted);
        frame_.Document().ReplaceText(text, "Replace");
        SetSel(start, start + static_cast<long>(inserted.size()));
    }
    void SetText(const std::string& text) override
    {
        CTextPageView where = frame_.History().EditorView();
        frame_.Document().SetText(text);
        frame_.History().ShowText(text, where);
        frame_.Document().NotifyChanged();
        if (highlighted_)
            SetSearchHighlight(word_, wholeWord_);
    }
    bool IsReadOnly() const override { return View().isReadOnly(); }
    void SetSearchHighlight(std::string_view word, bool wholeWord) override
    {
        word_ = std::string(word);
        wholeWord_ = wholeWord;
        highlighted_ = !word.empty();
        QList<QTextEdit::ExtraSelection> marks;
        if (highlighted_) {
            const std::string text = Text();
            const QString shown = View().toPlainText();
            QTextCharFormat format;
            format.setBackground(SearchColor(frame_.Document().pageSettings));
            for (long at = FindInText(text, 0, 0, word, wholeWord, false); at >= 0;
                 at = FindInText(text, at + static_cast<long>(word.size()), 0, word, wholeWord, false)) {
                QTextEdit::ExtraSelection mark;
                mark.cursor = QTextCursor(View().document());
                mark.cursor.setPosition(FromBytes(text, at));
                mark.cursor.setPosition(FromBytes(text, at + static_cast<long>(word.size())), QTextCursor::KeepAnchor);
                mark.format = format;
                marks.append(mark);
            }
        }
        View().setExtraSelections(marks);
    }
    bool IsSearchHighlighted() const override { return highlighted_; }
    bool CanShow() const override { return true; }
    void Focus() override { View().setFocus(); }

private:
    QPlainTextEdit& View() const { return frame_.View(); }
    // A position of the editor (characters) as a byte offset of Text(), and back.
    static long ToBytes(const QString& text, int position)
    {
        return static_cast<long>(text.left(position).toUtf8().size());
    }
    static int FromBytes(const std::string& text, long offset)
    {
        const size_t bytes = std::min(static_cast<size_t>(std::max(offset, 0L)), text.size());
        return static_cast<int>(QString::fromUtf8(text.data(), static_cast<qsizetype>(bytes)).size());
    }

    CTxtFrame& frame_;
    std::string word_;
    bool wholeWord_ = false;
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
