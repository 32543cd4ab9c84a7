// The program's own text editor control: a scroll area that holds one text page (text/txt_edit_text.h,
// the user's bytes with their line index), lays it out on a fixed grid of character cells with a
// margin of line numbers, and paints it in the page's syntax colours (text/txt_line_colors.h).
//
// The caret and the other end of the selection are character indices; the selection shows while
// they differ. Keys, mouse, clipboard and the context menu edit the text (txt_edit_input.cpp);
// painting is txt_edit_paint.cpp. Every change is recorded in the attached document's undo history
// as "Text change" records (a run of typing at one place is one step, a replaced selection one
// step), which the document's Undo and Redo replay on the control.
#pragma once
#include "support/document_view.h"
#include "text/txt_doc.h"
#include "text/txt_edit_text.h"
#include "text/txt_line_colors.h"

#include <QAbstractScrollArea>
#include <QImage>
#include <QTimer>

#include <string>
#include <utility>
#include <vector>

// The text font of a page's settings as the editor shows it (and a print of the page prints it):
// the face, a positive size in points or a negative one in pixels, the styles; fixed pitch.
QFont TextSettingsFont(const TextPageSettings& settings);

class CTxtEditWnd : public QAbstractScrollArea,
                    public CTxtChangeTarget,
                    public CTextPageEditor,
                    public CDocView {
    Q_OBJECT
public:
    explicit CTxtEditWnd(QWidget* parent = nullptr);
    ~CTxtEditWnd() override;

    // The document whose undo history records the changes and whose page settings and dialect give
    // the colours; it shows the document's text. Null detaches (before the document goes: the
    // records of this control in its history then replay on nothing).
    void Attach(CTxtDoc* document);
    // Shows another page of the document's main section (1: the info page) instead of its text
    // page: the control then is no editor of the text page; its edits go to that page.
    void AttachPage(CTxtDoc* document, int page);
    CTxtDoc* Document() const { return document_; }
    int PageIndex() const { return page_; }
    // The page's text in the document, when it differs from the shown one (the page was filled
    // by a run, or a step of the history changed it), is shown; the caret stays where it can.
    void RefreshFromDocument();

    // ---- whole text ----
    // The text, kept byte for byte; caret, selection and scroll positions return to the start.
    void SetText(const std::string& text);
    std::string GetTextCopy() const { return text_.Text(); }
    std::string GetTextRange(int start, int end) const { return text_.Range(start, end); }
    // The selected characters ("" without a selection).
    std::string GetSelText() const;
    int GetTextLength() const { return text_.Length(); }
    // The first exact occurrence of the text, -1 when none.
    int FindString(const std::string& text) const;
    const CTxtEditText& Text() const { return text_; }
    // True after an edit since SetText or MarkUnchanged.
    bool IsChanged() const { return changed_; }
    void MarkUnchanged() { changed_ = false; }

    // ---- the edited text applied to the circuit ----
    // An edit within one line waits until the caret leaves that line (a move to another line, a
    // mouse click, the focus lost, the end of a paste); an edit that adds or removes lines is
    // applied at once. Applying (outside an analysis, for a text in a SPICE format): the run's
    // definitions of every section are freed, the pages holding conditional statements marked, and
    // the definitions of the page's section read again from the text; a page so marked gets its
    // line colours anew (its conditions may now decide otherwise). The pending mark is cleared.
    void ApplyTextChanges();
    bool IsApplyPending() const { return applyPending_; }

    // ---- lines (from 0) ----
    int GetLineCount() const { return text_.LineCount(); }
    // -1: the caret line, or the selection start line.
    int LineIndex(int line) const;
    int LineFromChar(int index) const;
    std::string GetLine(int line) const { return text_.LineText(line); }

    // ---- editing ----
    // Deletes the selection and inserts the text at the caret (one undo step); the caret ends after
    // it. Line ends in the text become those of the page.
    void ReplaceSel(const std::string& text);
    // Replaces the characters start..end−1 as ReplaceSel does.
    void ReplaceRange(int start, int end, const std::string& text);
    // Typing: a character of code 32 to 255, TAB, CR (a new line), 8 (Backspace), 1 (delete
    // forward); 27 is ignored, any other code beeps. Nothing while read-only or on protected lines.
    void TypeChar(int code);
    void DeleteForward() { TypeChar(1); }
    void Copy();
    // Cuts the selection, or without one the caret line with its line end.
    void Cut();
    void Paste();
    // Nothing while read-only.
    void SelectAll();
    // The document's Undo and Redo (nothing without one).
    void Undo();
    void Redo();
    bool CanUndo() const;
    bool CanRedo() const;
    // Replaces every range (start, end) — ordered, not overlapping — by the text, as one undo
    // step; the caret ends after the last replacement.
    void ReplaceRanges(const std::vector<std::pair<int, int>>& ranges, const std::string& text);
    // With the caret on ( ) [ ] { }: the caret goes to the partner that balances it.
    void GotoMatchingBrace();
    // The ASCII letters of the selection to upper or lower case, as one undo step of the page's
    // text named "Upper case" or "Lower case".
    void ChangeCase(bool upper);
    // Cuts from the caret to the end of its line (its line end stays).
    void CutToEndOfLine();
    // Sets or clears the control's own read-only mark; the previous mark.
    bool SetReadOnly(bool readOnly) { return std::exchange(readOnly_, readOnly); }
    // The mark, or a document whose file cannot be written: no edit of any kind is taken (typing,
    // Cut, Paste, Clear, Undo, Redo, Select All), and the text keeps its bytes.
    bool IsReadOnly() const { return readOnly_ || (document_ && !document_->writable); }
    // The name of the undo steps that the changes start until it is set back to null ("Text
    // change" without one): the commands of a window name their steps ("Cut", "Paste").
    void SetStepName(const char* name) { stepName_ = name; }
    // With erase runs, Backspace pressed again where the last one left the caret joins its step
    // (the text windows group a run of erasing as they group a run of typing).
    void SetEraseRuns(bool eraseRuns) { eraseRuns_ = eraseRuns; }

    // ---- caret and selection ----
    // Ordered selection (both the caret without one).
    void GetSel(int* start, int* end) const;
    // (0, −1) selects everything with the caret at 0; otherwise anchor = start, caret = end, both
    // clamped, the caret scrolled into view.
    void SetSel(int start, int end);
    int CaretIndex() const { return caret_; }
    int AnchorIndex() const { return anchor_; }
    bool HasSelection() const { return caret_ != anchor_; }

    // ---- scrolling and cells ----
    int GetFirstVisibleLine() const { return firstLine_; }
    int GetFirstVisibleColumn() const { return firstColumn_; }
    int GetCaretLine() const { return text_.LineOfIndex(caret_); }
    // Makes the line the first visible one (clamped); with keepFullPage no fewer than a page of
    // lines follow it when the text has them.
    void ScrollToLine(int line, bool keepFullPage);
    // Scrolls so that the index's line shows: without centre only when it is above or more than a
    // page below the view; with centre, a line outside the view goes a third of a page below the top.
    void EnsureVisible(int index, bool centre);
    // Lines per unit of the vertical scroll bar: lines / 32767 + 1.
    int VerticalScale() const;
    int VisibleRows() const;
    int VisibleColumns() const;
    int LineHeight() const { return lineHeight_; }
    int CharWidth() const { return charWidth_; }
    // Width of the line-number margin in pixels.
    int MarginWidth() const;
    // The top left pixel of the cell of a character index, in viewport coordinates.
    QPoint CharToPoint(int index) const;
    // The character index nearest to a viewport point.
    int IndexFromPoint(const QPoint& point) const;

    // ---- colours ----
    // The page's colours and text font.
    void SetPageSettings(const TextPageSettings& settings);
    const TextPageSettings& PageSettings() const { return settings_; }
    // The highlight of a search word in every visible line (empty: none).
    void SetSearchWord(const std::string& word, bool matchCase, bool wholeWord);
    const std::string& SearchWord() const { return searchWord_; }
    // The line of a run's error, painted in the error colour (-1: none).
    void SetErrorLine(int line);
    int ErrorLine() const { return errorLine_; }
    // Recomputes the colour class of every line.
    void UpdateLineColors();
    int LineClass(int line) const;
    // The viewport painted into an image (tests and previews).
    QImage RenderImage();

    // ---- what the document sees ----
    std::string EditorText() const override { return text_.Text(); }
    CTextPageView EditorView() const override;
    void ShowText(const std::string& text, const CTextPageView& view) override;
    void Redraw(int flags) override;

Q_SIGNALS:
    // The text changed: an edit, a step of the history, a new text.
    void TextChanged();
    // The page's colours or font changed.
    void PageChanged();

protected:
    // The editor's keys come before the shortcuts of the window it stands in.
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    // ---- replay of undo records (CTxtChangeTarget) ----
    void ReplayInsert(int position, const std::string& text) override;
    void ReplayErase(int position, int count) override;
    void ReplayDone(int position) override;

    // The edit primitives: record the change, edit the text, tell the document.
    // A typed text (a character, or the line end of Enter) joins a run of typing.
    void InsertAt(int position, const std::string& text, bool typed = false);
    void EraseRange(int start, int end);
    void Record(int type, int position, const std::string& text);
    // The current record is finished: the next change starts a new one.
    void CloseUndoStep();
    void AfterEdit();
    // A pending edit is applied, unless an application is under way already (one guard for every
    // editor of the program: applying may move carets and focus).
    void ApplyPending();
    // The pending edit is applied when the text has other lines than when it was last applied, or
    // when a selection was deleted or replaced.
    void ApplyIfLinesChanged(bool selectionWent = false);
    // The primitives without the record: the text and the classes change, and the document's
    // copy of the page follows.
    void InsertText(int position, const std::string& text);
    void EraseText(int start, int end);
    void MirrorEdit(int position, int count, const std::string& text, int lengthBefore);
    // The document's copy of the page (null without one).
    const std::string* DocumentPageText() const;
    void StoreInDocument();
    // Deletes the selection (one change); false without one.
    bool DeleteSelection();
    // Whether the line, or a line of the selection, is protected (colour class 4).
    bool TouchesProtectedLine() const;

    // Caret moves (txt_edit_input.cpp); extend keeps the anchor.
    void MoveCaret(int index, bool extend, bool keepGoalColumn = false);
    void MoveVertically(int lines, bool extend);
    int WordLeft(int index) const;
    int WordRight(int index) const;
    int ParagraphUp(int index) const;
    int ParagraphDown(int index) const;
    void SelectWordAt(int index);
    void DragTick();

    // Scrolling.
    void UpdateScrollBars();
    void ScrollCaretIntoView();
    void SetFirstLine(int line);
    void SetFirstColumn(int column);
    void UpdateMetrics();
    const std::vector<uint8_t>& Classes();
    // Whether none of the lines first..last may change the classes of other lines.
    bool NoMarkerLines(int first, int last) const;
    // After an edit that replaced removed lines after line by added ones: the classes follow it,
    // line by line when neither the old lines (plainBefore) nor the new ones hold a marker.
    void NoteEdit(int line, int removed, int added, bool plainBefore);

    // Painting (txt_edit_paint.cpp).
    void PaintRows(QPainter& painter, const QRect& area);
    void PaintSelection(QPainter& painter, int row, int line, const std::string& expanded);

    CTxtEditText text_;
    CTxtDoc* document_ = nullptr;
    TextPageSettings settings_;
    CTxtLineClasses classes_;
    bool classesValid_ = false;
    int caret_ = 0;
    int anchor_ = 0;
    int goalColumn_ = -1;       // the column vertical moves aim for, -1 none
    int firstLine_ = 0;
    int firstColumn_ = 0;
    int lineHeight_ = 1;
    int ascent_ = 0;
    int charWidth_ = 1;
    int errorLine_ = -1;
    std::string searchWord_;
    bool searchCase_ = false;
    bool searchWhole_ = false;
    bool readOnly_ = false;
    bool eraseRuns_ = false;
    int page_ = 0;              // the page of the main section shown: 0 the text page
    const char* stepName_ = nullptr;
    bool changed_ = false;
    bool applyPending_ = false;
    int pendingLine_ = -1;      // the line of the pending edit
    int appliedLines_ = 1;      // the line count when the text was last applied or set
    bool replaying_ = false;
    bool compound_ = false;     // a selection is being replaced: deletion and insertion are one step
    bool dragging_ = false;
    bool settingBars_ = false;  // the scroll bars are being set from the positions
    QPoint dragPoint_;
    QTimer dragTimer_;
};
