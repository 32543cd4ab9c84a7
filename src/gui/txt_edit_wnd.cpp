/*
 * Runs a text editor over a buffer and keeps the attached document's copy of the page, its undo
 * history and the circuit in step with it. Ordinary edits pass through InsertAt or EraseRange,
 * which record the change, alter the buffer, mirror it into the document and update the line
 * classes; AfterEdit then marks the text as pending. Pending text is applied when the number of
 * lines changes, when a selection is replaced or when the focus leaves. Positions are indices into
 * the text, while scrolling and painting count lines and cells, so the two are converted at the
 * border between them.
 */
#include "gui/txt_edit_wnd.h"

#include "app/undo_commands.h"
#include "platform/draw_styles.h"
#include "support/switch_scope.h"

#include <QFontMetrics>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>

#include <algorithm>
#include <cctype>

namespace txt_edit_wnd {

const char kTextChangeName[] = "Text change";

// Set while an editor applies its text to the circuit: one guard for every editor.
int applyingTextChanges = 0;

} // namespace txt_edit_wnd

// A size of -16 gives 16 pixels, 12 gives 12 points, and 0 falls back to 10 points.
QFont TextSettingsFont(const TextPageSettings& settings)
{
    QFont font(QString::fromStdString(settings.face));
    // A negative size is the character height in pixels, a positive one points.
    if (settings.size < 0)
        font.setPixelSize(-settings.size);
    else
        font.setPointSize(settings.size > 0 ? settings.size : 10);
    // The hint steers Qt to a monospaced substitute when the named face is not installed.
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    font.setKerning(false);
    font.setBold((settings.style & kFontBold) != 0);
    font.setItalic((settings.style & kFontItalic) != 0);
    font.setUnderline((settings.style & kFontUnderline) != 0);
    font.setStrikeOut((settings.style & kFontStrikeOut) != 0);
    return font;
}

CTxtEditWnd::CTxtEditWnd(QWidget* parent) : QAbstractScrollArea(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setCursor(Qt::IBeamCursor);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    // The drag timer scrolls the view while a mouse drag stays outside the text.
    dragTimer_.setInterval(500);
    connect(&dragTimer_, &QTimer::timeout, this, &CTxtEditWnd::DragTick);
    // Sets the font and the cell metrics before the first paint, which divides by the line height.
    SetPageSettings(settings_);
}

// Detaching clears the pointers to this control in the undo records, the document's editor slot
// and the subscription, so none of them outlives it.
CTxtEditWnd::~CTxtEditWnd()
{
    Attach(nullptr);
}

void CTxtEditWnd::Attach(CTxtDoc* document)
{
    if (document_ == document)
        return;
    if (document_) {
        // The records of this control stay in the history but replay on nothing.
        for (int i = 0; i < document_->undoList.Count(); ++i)
            if (auto* record = dynamic_cast<CTxtChangeRecord*>(document_->undoList.At(i)))
                if (record->target == this)
                    record->target = nullptr;
        // Another editor may have taken the slot since, and its entry must stay.
        if (document_->editor == this)
            document_->editor = nullptr;
        document_->Unsubscribe(*this);
    }
    document_ = document;
    page_ = 0;
    if (!document_)
        return;
    document_->editor = this;
    document_->Subscribe(*this);
    SetPageSettings(document_->pageSettings);
    // SetText clears the pending flag, so it has to run before the flag is raised for the first
    // apply.
    SetText(document_->GetText());
    // The definitions and the marks of the pages follow the text as it was read.
    applyPending_ = true;
    ApplyPending();
}

// Page 0 goes through Attach and becomes the document's editor. Another page only subscribes and
// loads its text; nothing is applied until it is edited.
void CTxtEditWnd::AttachPage(CTxtDoc* document, int page)
{
    if (page == 0) {
        Attach(document);
        return;
    }
    // Detaching resets document_ and page_, so both are set after it.
    Attach(nullptr);
    document_ = document;
    page_ = page;
    if (!document_)
        return;
    document_->Subscribe(*this);
    SetPageSettings(document_->pageSettings);
    const std::string* text = DocumentPageText();
    SetText(text ? *text : std::string());
}

// Null means that there is no document or that the page has no text to give; callers must test for
// it.
const std::string* CTxtEditWnd::DocumentPageText() const
{
    if (!document_)
        return nullptr;
    return page_ == 0 ? &document_->GetText() : document_->PageText(page_);
}

void CTxtEditWnd::StoreInDocument()
{
    if (!document_)
        return;
    if (page_ == 0)
        document_->SetText(text_.Text());
    else
        document_->SetPageText(page_, text_.Text());
}

void CTxtEditWnd::RefreshFromDocument()
{
    const std::string* text = DocumentPageText();
    // The lengths are compared first, which spares a full comparison in many cases. Equal text
    // returns early and leaves the caret, scroll position and pending state alone.
    if (!text || (static_cast<int>(text->size()) == text_.Length() && *text == text_.Text()))
        return;
    // What a run wrote is no edit of the user's.
    const bool changed = changed_;
    // ShowText sets changed_, which is why the flag is saved before and put back after. The
    // current selection and first line are handed over, and ShowText clamps them to the new text.
    ShowText(*text, EditorView());
    changed_ = changed;
}

// ---- whole text ----

void CTxtEditWnd::SetText(const std::string& text)
{
    // Later typing must not join a record whose positions refer to the text being replaced.
    CloseUndoStep();
    text_.SetText(text);
    caret_ = anchor_ = 0;
    goalColumn_ = -1;
    firstLine_ = firstColumn_ = 0;
    changed_ = false;
    applyPending_ = false;
    // This count is the baseline against which ApplyIfLinesChanged detects added or removed lines.
    appliedLines_ = text_.LineCount();
    classesValid_ = false;
    UpdateScrollBars();
    viewport()->update();
    Q_EMIT TextChanged();
}

std::string CTxtEditWnd::GetSelText() const
{
    int start = 0, end = 0;
    GetSel(&start, &end);
    return text_.Range(start, end);
}

int CTxtEditWnd::FindString(const std::string& text) const
{
    // A search for an empty string would succeed at position 0, so it is reported as not found
    // here.
    if (text.empty())
        return -1;
    const size_t at = std::string_view(text_.GetTextBuffer(), static_cast<size_t>(text_.Length())).find(text);
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

int CTxtEditWnd::LineIndex(int line) const
{
    // A negative line stands for the line where the selection starts, or the caret's line without
    // a selection.
    if (line < 0)
        return text_.LineStart(LineFromChar(-1));
    return text_.LineStart(line);
}

int CTxtEditWnd::LineFromChar(int index) const
{
    if (index == -1) {
        int start = 0, end = 0;
        GetSel(&start, &end);
        index = start;
    }
    return text_.LineOfIndex(index);
}

// ---- edit primitives and undo ----

void CTxtEditWnd::Record(int type, int position, const std::string& text)
{
    // Edits made during a replay come from the history itself and must not be added to it again.
    if (!document_ || replaying_ || !document_->CanRecordUndo())
        return;
    auto* record = dynamic_cast<CTxtChangeRecord*>(document_->UndoRecord());
    // An edit joins the latest record only if that record belongs to this control and nothing
    // waits to be redone; CanJoin then decides by kind, position and size.
    const bool joins = record && record->target == this && !document_->RedoRecord() &&
                       record->CanJoin(type, position, static_cast<int>(text.size()), compound_, eraseRuns_);
    if (!joins) {
        document_->NewUndoRecord(kUndoTyping, stepName_ ? stepName_ : txt_edit_wnd::kTextChangeName);
        record = dynamic_cast<CTxtChangeRecord*>(document_->UndoRecord());
        if (!record)
            return;
        record->target = this;
    }
    // The caret is stored as it stood before the edit, so Record has to be called before the caret
    // moves.
    record->Add(type, position, text, caret_);
}

// The history is shared with other commands and editors, so only a latest record that targets this
// control is marked.
void CTxtEditWnd::CloseUndoStep()
{
    if (!document_)
        return;
    if (auto* record = dynamic_cast<CTxtChangeRecord*>(document_->UndoRecord()))
        if (record->target == this)
            record->closed = true;
}

// Both ends are included.
bool CTxtEditWnd::NoMarkerLines(int first, int last) const
{
    for (int line = first; line <= last; ++line)
        if (IsClassMarkerLine(text_.LineView(line)))
            return false;
    return true;
}

void CTxtEditWnd::NoteEdit(int line, int removed, int added, bool plainBefore)
{
    if (!classesValid_)
        return;
    CTxtColorContext context;
    if (document_)
        context = TextColorContextOf(*document_);
    classesValid_ = plainBefore && NoMarkerLines(line, line + added) &&
                    ReclassEditedLines(text_, context, classes_, line, removed, added);
}

void CTxtEditWnd::InsertText(int position, const std::string& text)
{
    // The line, its marker test, the line count and the length are taken before the insertion,
    // since the old state cannot be read afterwards.
    const int line = text_.LineOfIndex(position);
    const bool plain = NoMarkerLines(line, line);
    const int before = text_.LineCount();
    const int length = text_.Length();
    text_.Insert(position, text);
    MirrorEdit(position, 0, text, length);
    NoteEdit(line, 0, text_.LineCount() - before, plain);
}

// Called after the buffer has changed, so the old length must be passed in. Three characters
// inserted into a page of 100 find a copy that still has 100 and are spliced in; a copy of another
// length is replaced by the complete new text.
void CTxtEditWnd::MirrorEdit(int position, int count, const std::string& text, int lengthBefore)
{
    if (!document_)
        return;
    // The document's copy was equal before the edit: the same edit keeps it so; otherwise it takes
    // the whole text.
    const std::string* copy = DocumentPageText();
    if (!copy || copy->size() != static_cast<size_t>(lengthBefore))
        StoreInDocument();
    else if (page_ == 0)
        document_->SpliceText(position, count, text);
    else
        document_->SplicePageText(page_, position, count, text);
}

void CTxtEditWnd::EraseText(int start, int end)
{
    const int line = text_.LineOfIndex(start);
    const int last = text_.LineOfIndex(end);
    const bool plain = NoMarkerLines(line, last);
    const int length = text_.Length();
    text_.Erase(start, end - start);
    MirrorEdit(start, end - start, std::string(), length);
    NoteEdit(line, last - line, 0, plain);
}

void CTxtEditWnd::InsertAt(int position, const std::string& text, bool typed)
{
    if (text.empty())
        return;
    position = std::clamp(position, 0, text_.Length());
    // A single character counts as typed however it arrived, which lets it be recorded like a
    // keystroke.
    Record(typed || text.size() == 1 ? kTxtCharTyped : kTxtTextInserted, position, text);
    InsertText(position, text);
    caret_ = anchor_ = position + static_cast<int>(text.size());
    AfterEdit();
}

void CTxtEditWnd::EraseRange(int start, int end)
{
    start = std::clamp(start, 0, text_.Length());
    // Clamping from start upwards turns a reversed range into an empty one, which is then ignored.
    end = std::clamp(end, start, text_.Length());
    if (start == end)
        return;
    // The text is copied before it is erased, because the undo record needs it to restore the
    // range.
    const std::string gone = text_.Range(start, end);
    Record(gone.size() == 1 ? kTxtCharDeleted : kTxtTextDeleted, start, gone);
    EraseText(start, end);
    caret_ = anchor_ = start;
    AfterEdit();
}

// Common end of each edit. Only the first edit since the last apply sets pendingLine_; later ones
// leave it. Inside a compound edit or a replay the apply is left to the caller, and a replay sends
// no change notice to the document either.
void CTxtEditWnd::AfterEdit()
{
    changed_ = true;
    if (!applyPending_)
        pendingLine_ = GetCaretLine();
    applyPending_ = true;
    // A replayed step is applied once it is complete.
    if (!compound_ && !replaying_)
        ApplyIfLinesChanged();
    goalColumn_ = -1;
    if (document_ && !replaying_)
        document_->NotifyChanged();
    UpdateScrollBars();
    viewport()->update();
    Q_EMIT TextChanged();
}

// The result tells ReplaceSel that text was removed, which makes it apply the change even if the
// number of lines stays the same.
bool CTxtEditWnd::DeleteSelection()
{
    if (!HasSelection())
        return false;
    int start = 0, end = 0;
    GetSel(&start, &end);
    EraseRange(start, end);
    return true;
}

void CTxtEditWnd::ReplaceSel(const std::string& text)
{
    if (IsReadOnly())
        return;
    CloseUndoStep();
    // Holds back the apply between deletion and insertion, so the circuit is not updated from
    // half-replaced text. Closing the step before and after keeps neighbouring typing out of it.
    compound_ = true;
    const bool selectionWent = DeleteSelection();
    // After the deletion the caret stands at the start of the old selection. An empty text inserts
    // nothing, so the call is then a plain deletion.
    InsertAt(caret_, text_.WithLineEnds(text));
    compound_ = false;
    ApplyIfLinesChanged(selectionWent);
    CloseUndoStep();
    ScrollCaretIntoView();
}

void CTxtEditWnd::ReplaceRange(int start, int end, const std::string& text)
{
    SetSel(start, end);
    ReplaceSel(text);
}

// The ranges must be in ascending order, since the first and last give the span and the loop
// copies the text between them.
void CTxtEditWnd::ReplaceRanges(const std::vector<std::pair<int, int>>& ranges, const std::string& text)
{
    if (IsReadOnly() || ranges.empty())
        return;
    const std::string replacement = text_.WithLineEnds(text);
    // The span from the first range to the last, rebuilt with every range replaced: one deletion
    // and one insertion, whatever the number of ranges.
    const int from = std::clamp(ranges.front().first, 0, text_.Length());
    const int to = std::clamp(ranges.back().second, from, text_.Length());
    std::string rebuilt;
    // Traced on "a b a" with ranges 0 to 1 and 4 to 5 replaced by "xy": the loop adds "xy", then "
    // b " and "xy", giving "xy b xy" with the caret at 7.
    int at = from;
    for (const auto& [start, end] : ranges) {
        rebuilt += text_.Range(at, start);
        rebuilt += replacement;
        at = std::max(at, end);
    }
    const int caret = from + static_cast<int>(rebuilt.size());
    rebuilt += text_.Range(at, to);
    CloseUndoStep();
    compound_ = true;
    EraseRange(from, to);
    InsertAt(from, rebuilt);
    compound_ = false;
    ApplyIfLinesChanged();
    CloseUndoStep();
    caret_ = anchor_ = caret;
    ScrollCaretIntoView();
}

void CTxtEditWnd::ChangeCase(bool upper)
{
    if (IsReadOnly() || !HasSelection() || TouchesProtectedLine())
        return;
    int start = 0, end = 0;
    GetSel(&start, &end);
    std::string changed = text_.Range(start, end);
    // Only ASCII letters are changed; other bytes are kept, whatever the locale says of them.
    for (char& c : changed)
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
            c = static_cast<char>(upper ? std::toupper(static_cast<unsigned char>(c))
                                        : std::tolower(static_cast<unsigned char>(c)));
    // Text already in the wanted case leaves no step in the history.
    if (changed == text_.Range(start, end))
        return;
    CloseUndoStep();
    if (document_) {
        // One step of the whole page: its text before, with the selection.
        StoreInDocument();
        // A step of the text page alone, or for another page a snapshot of the pages.
        if (page_ == 0)
            document_->SaveTextUndo(upper ? "Upper case" : "Lower case");
        else
            document_->SaveUndo(upper ? "Upper case" : "Lower case");
    }
    // Changing the case keeps the length, so both indices still enclose the same characters and
    // the selection keeps its direction.
    const int anchor = anchor_;
    const int caret = caret_;
    replaying_ = true;
    EraseText(start, end);
    InsertText(start, changed);
    replaying_ = false;
    anchor_ = anchor;
    caret_ = caret;
    AfterEdit();
    StoreInDocument();
}

// While replaying_ is set, AfterEdit neither applies the text nor notifies the document. Several
// replayed changes can thus follow each other until ReplayDone finishes the step.
void CTxtEditWnd::ReplayInsert(int position, const std::string& text)
{
    replaying_ = true;
    position = std::clamp(position, 0, text_.Length());
    InsertText(position, text);
    caret_ = anchor_ = position + static_cast<int>(text.size());
    AfterEdit();
    replaying_ = false;
}

void CTxtEditWnd::ReplayErase(int position, int count)
{
    replaying_ = true;
    position = std::clamp(position, 0, text_.Length());
    // The end is capped at the text's length and a negative count erases nothing: position 8 and
    // count 5 in a text of 10 erase 8 to 10.
    EraseText(position, std::min(text_.Length(), position + std::max(0, count)));
    caret_ = anchor_ = position;
    AfterEdit();
    replaying_ = false;
}

// Ends a replayed step: places the caret and makes up for the apply that the single changes
// skipped.
void CTxtEditWnd::ReplayDone(int position)
{
    caret_ = anchor_ = std::clamp(position, 0, text_.Length());
    ApplyIfLinesChanged();
    ScrollCaretIntoView();
    viewport()->update();
}

void CTxtEditWnd::Undo()
{
    // The leading colons reach the free function; without them the name would find the member.
    if (document_ && !IsReadOnly() && ::CanUndo(*document_)) {
        CloseUndoStep();
        document_->UndoRedoCommand(true);
    }
}

void CTxtEditWnd::Redo()
{
    if (document_ && !IsReadOnly() && ::CanRedo(*document_))
        document_->UndoRedoCommand(false);
}

bool CTxtEditWnd::CanUndo() const
{
    return document_ && !IsReadOnly() && ::CanUndo(*document_);
}

bool CTxtEditWnd::CanRedo() const
{
    return document_ && !IsReadOnly() && ::CanRedo(*document_);
}

// ---- selection ----

void CTxtEditWnd::GetSel(int* start, int* end) const
{
    *start = std::min(caret_, anchor_);
    *end = std::max(caret_, anchor_);
}

// The pair 0 and -1 selects everything with the caret at the start and the view at the top.
// Otherwise start becomes the anchor and end the caret, and a negative end means the end of the
// text: 5 and -1 in a text of 20 give anchor 5 and caret 20.
void CTxtEditWnd::SetSel(int start, int end)
{
    if (start == 0 && end == -1) {
        anchor_ = text_.Length();
        caret_ = 0;
        firstLine_ = firstColumn_ = 0;
        UpdateScrollBars();
        viewport()->update();
        return;
    }
    anchor_ = std::clamp(start, 0, text_.Length());
    caret_ = std::clamp(end < 0 ? text_.Length() : end, 0, text_.Length());
    goalColumn_ = -1;
    ScrollCaretIntoView();
    viewport()->update();
}

// ---- scrolling ----

int CTxtEditWnd::VisibleRows() const
{
    // Counts complete rows: 100 pixels at 16 per row give 6. The minimum of 1 keeps the paging and
    // clamping sums valid in a tiny window.
    return std::max(1, viewport()->height() / std::max(1, lineHeight_));
}

int CTxtEditWnd::VisibleColumns() const
{
    return std::max(1, (viewport()->width() - MarginWidth()) / std::max(1, charWidth_));
}

// Lines per step of the vertical bar, chosen so that its range stays below 32767. A text of 40000
// lines gets scale 2 and a range of 20000.
int CTxtEditWnd::VerticalScale() const
{
    return std::max(1, text_.LineCount()) / 32767 + 1;
}

// Room for the digits of the last line number, at least three, plus one cell and 4 pixels. With
// cells 8 pixels wide, 1200 lines give 44 pixels and short texts 36.
int CTxtEditWnd::MarginWidth() const
{
    int digits = 1;
    for (int n = text_.LineCount(); n >= 10; n /= 10)
        ++digits;
    return (std::max(digits, 3) + 1) * charWidth_ + 4;
}

void CTxtEditWnd::UpdateScrollBars()
{
    // Setting a value makes Qt call scrollContentsBy; the flag stops that call from writing the
    // rounded bar position back into firstLine_.
    settingBars_ = true;
    const int scale = VerticalScale();
    verticalScrollBar()->setRange(0, std::max(1, text_.LineCount()) / scale);
    verticalScrollBar()->setPageStep(std::max(1, VisibleRows() / scale));
    verticalScrollBar()->setSingleStep(1);
    verticalScrollBar()->setValue(firstLine_ / scale);
    horizontalScrollBar()->setRange(0, std::max(0, text_.LongestLine() - VisibleColumns()));
    horizontalScrollBar()->setPageStep(VisibleColumns());
    horizontalScrollBar()->setValue(firstColumn_);
    settingBars_ = false;
}

void CTxtEditWnd::scrollContentsBy(int, int)
{
    if (settingBars_)
        return;
    // The user moved a bar: the positions follow it.
    const int scale = VerticalScale();
    if (verticalScrollBar()->value() != firstLine_ / scale)
        firstLine_ = std::clamp(verticalScrollBar()->value() * scale, 0, text_.LineCount() - 1);
    firstColumn_ = horizontalScrollBar()->value();
    viewport()->update();
}

void CTxtEditWnd::SetFirstLine(int line)
{
    firstLine_ = std::clamp(line, 0, std::max(0, text_.LineCount() - 1));
    UpdateScrollBars();
    viewport()->update();
}

void CTxtEditWnd::SetFirstColumn(int column)
{
    firstColumn_ = std::max(0, column);
    UpdateScrollBars();
    viewport()->update();
}

void CTxtEditWnd::ScrollToLine(int line, bool keepFullPage)
{
    line = std::clamp(line, 0, text_.LineCount());
    if (keepFullPage && text_.LineCount() - line < VisibleRows())
        line = std::max(0, text_.LineCount() - VisibleRows());
    SetFirstLine(line);
    anchor_ = caret_;
}

void CTxtEditWnd::EnsureVisible(int index, bool centre)
{
    if (index < 0)
        index = std::min(caret_, anchor_);
    const int line = text_.LineOfIndex(index);
    const int rows = VisibleRows();
    if (centre) {
        if (line < firstLine_ || line > firstLine_ + rows)
            SetFirstLine(std::max(0, line - rows / 3));
    } else if (line < firstLine_) {
        SetFirstLine(line);
    } else if (line >= firstLine_ + rows) {
        SetFirstLine(line - rows + 1);
    }
}

void CTxtEditWnd::ScrollCaretIntoView()
{
    const int line = text_.LineOfIndex(caret_);
    const int rows = VisibleRows();
    int first = firstLine_;
    if (line < first)
        first = line;
    else if (line >= first + rows)
        first = line - rows + 1;
    // The view moves before the caret reaches the right edge, and by several cells at once so that
    // typing does not scroll on each key. With 80 columns from 0, a caret at column 75 moves the
    // left column to 5.
    const int column = text_.ColumnOfIndex(caret_);
    const int columns = VisibleColumns();
    int left = firstColumn_;
    if (column < left)
        left = column;
    else if (column >= left + columns - 5)
        left = std::max(0, column - columns + 10);
    if (first != firstLine_ || left != firstColumn_) {
        firstLine_ = std::max(0, first);
        firstColumn_ = left;
        UpdateScrollBars();
    }
    viewport()->update();
}

// A position outside the view gives coordinates outside it, even negative ones; the caller has to
// check.
QPoint CTxtEditWnd::CharToPoint(int index) const
{
    const int line = text_.LineOfIndex(index);
    return QPoint(MarginWidth() + (text_.ColumnOfIndex(index) - firstColumn_) * charWidth_,
                  (line - firstLine_) * lineHeight_);
}

int CTxtEditWnd::IndexFromPoint(const QPoint& point) const
{
    // Points above or below the view count as its first or last complete row.
    const int row = std::clamp(point.y() / std::max(1, lineHeight_), 0, VisibleRows() - 1);
    // The nearest cell boundary.
    const int column = std::max(0, (point.x() - MarginWidth() + charWidth_ / 2) / std::max(1, charWidth_));
    // A point below the last line falls on that line.
    const int line = std::min(firstLine_ + row, text_.LineCount() - 1);
    return text_.IndexOfColumn(line, firstColumn_ + column);
}

void CTxtEditWnd::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBars();
}

// ---- colours and font ----

void CTxtEditWnd::SetPageSettings(const TextPageSettings& settings)
{
    settings_ = settings;
    // The order matters: the metrics are read from the viewport's font, and the scroll bars are
    // computed from the metrics.
    viewport()->setFont(TextSettingsFont(settings_));
    setFont(viewport()->font());
    UpdateMetrics();
    UpdateScrollBars();
    viewport()->update();
}

// The width of the digit 0 is used for every cell, whatever the font. The minimum of 1 keeps the
// height and width valid as divisors.
void CTxtEditWnd::UpdateMetrics()
{
    const QFontMetrics metrics(viewport()->font());
    lineHeight_ = std::max(1, metrics.height() + metrics.leading());
    ascent_ = metrics.ascent();
    charWidth_ = std::max(1, metrics.horizontalAdvance(QLatin1Char('0')));
}

// An empty word switches the highlighting off. The hits are looked up at each paint, so no list
// has to follow the edits.
void CTxtEditWnd::SetSearchWord(const std::string& word, bool matchCase, bool wholeWord)
{
    searchWord_ = word;
    searchCase_ = matchCase;
    searchWhole_ = wholeWord;
    viewport()->update();
}

// Counted from 0 like the lines of the text; a number outside the text marks nothing.
void CTxtEditWnd::SetErrorLine(int line)
{
    errorLine_ = line;
    viewport()->update();
}

// Computes the classes on first use after they became invalid. The reference points into the
// cache, so it must not be kept across an edit.
const std::vector<uint8_t>& CTxtEditWnd::Classes()
{
    if (!classesValid_) {
        CTxtColorContext context;
        if (document_)
            context = TextColorContextOf(*document_);
        ComputeLineClasses(text_, context, classes_);
        classesValid_ = true;
    }
    return classes_.classes;
}

// Only drops the cache; the next paint or class query rebuilds it.
void CTxtEditWnd::UpdateLineColors()
{
    classesValid_ = false;
    viewport()->update();
}

int CTxtEditWnd::LineClass(int line) const
{
    // The query is const to its callers, but may have to fill the class cache first.
    auto& self = const_cast<CTxtEditWnd&>(*this);
    const std::vector<uint8_t>& classes = self.Classes();
    return line >= 0 && line < static_cast<int>(classes.size()) ? classes[line] : static_cast<uint8_t>(kTxtLineNormal);
}

bool CTxtEditWnd::TouchesProtectedLine() const
{
    int start = 0, end = 0;
    GetSel(&start, &end);
    return LineClass(text_.LineOfIndex(start)) == kTxtLineEncrypted ||
           LineClass(text_.LineOfIndex(end)) == kTxtLineEncrypted;
}

// ---- what the document sees ----

CTextPageView CTxtEditWnd::EditorView() const
{
    CTextPageView view;
    GetSel(&view.selStart, &view.selEnd);
    view.firstLine = firstLine_;
    return view;
}

// Replaces the text without recording it or writing it back to the document. Unlike SetText it
// keeps a view, clamped because the new text may be shorter, and counts as a change that is still
// to be applied.
void CTxtEditWnd::ShowText(const std::string& text, const CTextPageView& view)
{
    text_.SetText(text);
    classesValid_ = false;
    anchor_ = std::clamp(view.selStart, 0, text_.Length());
    caret_ = std::clamp(view.selEnd, 0, text_.Length());
    firstLine_ = std::clamp(view.firstLine, 0, text_.LineCount() - 1);
    // A step of the history changes the text as an edit does.
    changed_ = true;
    if (!applyPending_)
        pendingLine_ = GetCaretLine();
    applyPending_ = true;
    ApplyIfLinesChanged();
    UpdateScrollBars();
    viewport()->update();
    Q_EMIT TextChanged();
}

void CTxtEditWnd::Redraw(int)
{
    // A step of the document's history may have changed the text; the text page's editor is
    // shown its text by the document itself.
    if (page_ != 0)
        RefreshFromDocument();
    // The document's font of its pages changed (a font command, a size step, its undo).
    if (document_ && !(document_->pageSettings == settings_)) {
        // Reached only when the settings differ, so ordinary redraws neither rebuild the font nor
        // emit PageChanged.
        SetPageSettings(document_->pageSettings);
        Q_EMIT PageChanged();
    }
    viewport()->update();
}

void CTxtEditWnd::focusInEvent(QFocusEvent* event)
{
    // Typing after a return to the editor starts an undo step of its own.
    CloseUndoStep();
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
}

void CTxtEditWnd::focusOutEvent(QFocusEvent* event)
{
    // Edits within a line leave the line count alone and so may still be waiting; leaving the
    // editor applies them.
    ApplyPending();
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

bool CTxtEditWnd::focusNextPrevChild(bool)
{
    // Tab is a character of the text.
    return false;
}

// ---- the edited text applied to the circuit ----

void CTxtEditWnd::ApplyIfLinesChanged(bool selectionWent)
{
    // Typing inside a line waits, while a line break that takes the text from 10 to 11 lines is
    // applied at once. A replaced selection is applied in either case.
    if (applyPending_ && (selectionWent || text_.LineCount() != appliedLines_))
        ApplyPending();
}

// The guard is shared by all editors, so an apply that leads back into this one or another does
// not nest. A call turned away leaves applyPending_ set for a later attempt.
void CTxtEditWnd::ApplyPending()
{
    if (txt_edit_wnd::applyingTextChanges || !applyPending_)
        return;
    {
        CSwitchScope guard(txt_edit_wnd::applyingTextChanges, 1);
        ApplyTextChanges();
    }
    viewport()->update();
}

void CTxtEditWnd::ApplyTextChanges()
{
    if (document_ && document_->ApplyTextChanges(page_))
        classesValid_ = false;
    // Cleared after the document's call, because a ShowText during that call raises the flag
    // again. The line count is read here for the same reason: it must be that of the text as the
    // apply left it.
    applyPending_ = false;
    appliedLines_ = text_.LineCount();
}
