// Keys, mouse, clipboard and the context menu of the text editor control.
#include "gui/txt_edit_wnd.h"

#include "app/undo_commands.h"
#include "gui/clipboard_list_dialog.h"
#include "gui/command_table.h"
#include "support/keys_and_sounds.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QWheelEvent>

#include <algorithm>
#include <functional>
#include <cstring>
#include <iterator>

namespace txt_edit_input {

bool IsLineEndChar(unsigned char c)
{
    return c == '\r' || c == '\n';
}

// The clipboard's text as bytes (Latin-1; characters beyond it become '?').
std::string ClipboardBytes()
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return {};
    return clipboard->text().toLatin1().toStdString();
}

} // namespace txt_edit_input

// ---- typing ----

void CTxtEditWnd::TypeChar(int code)
{
    // Code 1 deletes forward and 8 deletes backward; other accepted codes are inserted. The
    // read-only and protected-line checks come before DeleteSelection, so a refused key leaves the
    // selection in place.
    if (IsReadOnly() || code == 27)
        return;
    if (TouchesProtectedLine())
        return;
    // Both line-end codes take the same branch below, which inserts the page's own line end.
    if (code == '\r')
        code = '\n';
    const bool printable = code == '\t' || code == '\n' || (code >= 32 && code <= 255);
    if (code != 1 && code != 8 && !printable) {
        BeepIfEnabled(kSoundIllegalOperation, 0);
        return;
    }
    // A selection goes first; for the two deletions that is all. The edit is then applied at once.
    const bool selectionWent = DeleteSelection();
    if (selectionWent && (code == 1 || code == 8)) {
        ApplyIfLinesChanged(true);
        ScrollCaretIntoView();
        return;
    }
    if (code == 1) {
        // At the end of the text there is nothing to delete forward.
        if (caret_ >= text_.Length())
            return;
        // A line end goes whole.
        int end = caret_ + 1;
        if (text_.At(caret_) == '\r' && text_.At(caret_ + 1) == '\n')
            end = caret_ + 2;
        EraseRange(caret_, end);
    } else if (code == 8) {
        if (caret_ == 0)
            return;
        int start = caret_ - 1;
        // In "a\r\nb" with the caret at 3, start goes from 2 to 1 and both bytes are erased,
        // leaving "ab" without a stray '\r'.
        if (text_.At(start) == '\n' && start > 0 && text_.At(start - 1) == '\r')
            --start;
        EraseRange(start, caret_);
    } else if (code == '\n') {
        // A new line ends like the page's lines; it is one change.
        InsertAt(caret_, text_.LineEnd(), true);
    } else {
        InsertAt(caret_, std::string(1, static_cast<char>(code)), true);
    }
    // Typing over a selection passes true here, as deleting one does above; plain typing passes
    // false.
    ApplyIfLinesChanged(selectionWent);
    ScrollCaretIntoView();
}

// ---- clipboard ----

void CTxtEditWnd::Copy()
{
    // Latin-1 maps each byte to the character of the same number, so ClipboardBytes gets the same
    // bytes back on Paste. The explicit size keeps text after a zero byte.
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(QString::fromLatin1(GetSelText().c_str(), static_cast<qsizetype>(GetSelText().size())));
}

void CTxtEditWnd::Cut()
{
    if (IsReadOnly() || TouchesProtectedLine())
        return;
    if (!HasSelection()) {
        // The caret line with its line end.
        const int line = GetCaretLine();
        // In "ab\ncd" with the caret on the first line this selects 0 to 3, which is "ab\n". The
        // last line has no following line start, so there the selection runs to the end of the
        // text.
        anchor_ = text_.LineStart(line);
        caret_ = line + 1 < text_.LineCount() ? text_.LineStart(line + 1) : text_.Length();
    }
    // Copy reads the selection, so it must come before the deletion. Closing the undo step on both
    // sides keeps the cut apart from typing before and after it.
    Copy();
    CloseUndoStep();
    DeleteSelection();
    CloseUndoStep();
    ScrollCaretIntoView();
}

void CTxtEditWnd::Paste()
{
    if (IsReadOnly() || TouchesProtectedLine())
        return;
    const std::string bytes = txt_edit_input::ClipboardBytes();
    // An empty clipboard leaves the selection alone instead of replacing it with nothing; a
    // pending edit is still applied.
    if (!bytes.empty())
        ReplaceSel(bytes);
    ApplyPending();
}

void CTxtEditWnd::SelectAll()
{
    if (!IsReadOnly())
        SetSel(0, -1);
}

void CTxtEditWnd::CutToEndOfLine()
{
    if (IsReadOnly() || TouchesProtectedLine())
        return;
    // The anchor moves to the end of the line's content and the caret stays, so an earlier
    // selection is dropped and the line end is kept, which stops the next line from joining this
    // one.
    anchor_ = text_.LineContentEnd(GetCaretLine());
    // With nothing left on the line this returns before Copy, so the clipboard keeps its contents.
    if (anchor_ == caret_)
        return;
    Copy();
    CloseUndoStep();
    DeleteSelection();
    CloseUndoStep();
    ScrollCaretIntoView();
}

void CTxtEditWnd::GotoMatchingBrace()
{
    static const char kPairs[] = "()[]{}";
    const unsigned char c = text_.At(caret_);
    // A zero character must not reach strchr, which would find the terminating zero of kPairs and
    // take it for a brace.
    const char* at = c ? std::strchr(kPairs, c) : nullptr;
    if (!at || HasSelection())
        return;
    // Openers sit at even places with their closers right after them: ']' is at 3, so its partner
    // is '[' at 2.
    const int which = static_cast<int>(at - kPairs);
    const bool opener = which % 2 == 0;
    const unsigned char partner = static_cast<unsigned char>(kPairs[opener ? which + 1 : which - 1]);
    int depth = 0;
    const int step = opener ? 1 : -1;
    // The scan starts on the brace itself, which makes the depth 1. In "(a(b)c)" from 0 the depth
    // is 2 at index 2, 1 at 4 and 0 at 6, where the caret goes. Braces of the other kinds are not
    // counted, and without a partner the caret stays.
    for (int i = caret_; i >= 0 && i < text_.Length(); i += step) {
        const unsigned char d = text_.At(i);
        if (d == c)
            ++depth;
        else if (d == partner && --depth == 0) {
            MoveCaret(i, false);
            return;
        }
    }
}

// ---- caret moves ----

void CTxtEditWnd::MoveCaret(int index, bool extend, bool keepGoalColumn)
{
    // Callers may pass an index outside the text; it is brought to the nearest end. Without extend
    // the anchor follows and the selection collapses.
    caret_ = std::clamp(index, 0, text_.Length());
    if (!extend)
        anchor_ = caret_;
    // -1 means that no column is remembered; the next vertical move then takes it from the caret.
    if (!keepGoalColumn)
        goalColumn_ = -1;
    // Typing after a caret move starts a new undo step. A pending edit is applied once the caret
    // has left the line it was made on, while moves within that line leave it pending.
    CloseUndoStep();
    if (applyPending_ && GetCaretLine() != pendingLine_)
        ApplyPending();
    ScrollCaretIntoView();
}

void CTxtEditWnd::MoveVertically(int lines, bool extend)
{
    const int line = GetCaretLine();
    const int target = std::clamp(line + lines, 0, text_.LineCount() - 1);
    // The column is remembered on the first of several vertical moves, so going from column 10
    // over a three-character line to a long one comes back to column 10.
    if (goalColumn_ < 0)
        goalColumn_ = text_.ColumnOfIndex(caret_);
    if (target == line) {
        // On the first or last line the caret stays; the selection follows the Shift key.
        MoveCaret(caret_, extend, true);
        return;
    }
    const int goal = goalColumn_;
    MoveCaret(text_.IndexOfColumn(target, goal), extend, true);
    goalColumn_ = goal;
}

int CTxtEditWnd::WordLeft(int index) const
{
    // The search stays in the line; keyPressEvent handles the step to the line before. It passes
    // spaces, then a word: in "foo  bar" index 8 gives 5, and 5 gives 0.
    const int start = text_.LineStart(text_.LineOfIndex(index));
    while (index > start && IsTxtSpace(text_.At(index - 1)))
        --index;
    while (index > start && IsTxtWordChar(text_.At(index - 1)))
        --index;
    return index;
}

int CTxtEditWnd::WordRight(int index) const
{
    // Passes the rest of a word, then other signs, then spaces, and stops at the end of the line's
    // content. In "ab+ cd" index 0 goes to 2, 3 and then 4, the start of "cd".
    const int end = text_.LineContentEnd(text_.LineOfIndex(index));
    while (index < end && IsTxtWordChar(text_.At(index)))
        ++index;
    while (index < end && !IsTxtWordChar(text_.At(index)) && !IsTxtSpace(text_.At(index)))
        ++index;
    while (index < end && IsTxtSpace(text_.At(index)))
        ++index;
    return index;
}

int CTxtEditWnd::ParagraphUp(int index) const
{
    // The search starts on the line above, so a repeated key press moves on from an empty line
    // instead of finding it again. Without an empty line above, the start of the text is the
    // target.
    for (int line = text_.LineOfIndex(index) - 1; line >= 0; --line)
        if (text_.LineLength(line) == 0)
            return text_.LineStart(line);
    return 0;
}

int CTxtEditWnd::ParagraphDown(int index) const
{
    // Mirrors ParagraphUp from the line below, with the end of the text as the last target.
    for (int line = text_.LineOfIndex(index) + 1; line < text_.LineCount(); ++line)
        if (text_.LineLength(line) == 0)
            return text_.LineStart(line);
    return text_.Length();
}

void CTxtEditWnd::SelectWordAt(int index)
{
    // Grows both ways from the index while word characters follow. Where none touches it, start
    // and end stay equal and the selection is empty.
    int start = index;
    int end = index;
    while (start > 0 && IsTxtWordChar(text_.At(start - 1)))
        --start;
    while (end < text_.Length() && IsTxtWordChar(text_.At(end)))
        ++end;
    anchor_ = start;
    caret_ = end;
    ScrollCaretIntoView();
}

bool CTxtEditWnd::event(QEvent* event)
{
    // Qt sends this before it looks for a shortcut. Accepting it makes the key arrive in
    // keyPressEvent instead of triggering a window shortcut with the same keys.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Shift is masked out because it extends selections with the same keys, and the keypad
        // flag so that keypad keys match too.
        const Qt::KeyboardModifiers mods = key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
        static const int kCommandKeys[] = {Qt::Key_Z, Qt::Key_Y, Qt::Key_X, Qt::Key_C, Qt::Key_V, Qt::Key_A,
                                           Qt::Key_BracketRight, Qt::Key_D, Qt::Key_U, Qt::Key_L,
                                           Qt::Key_Home, Qt::Key_End, Qt::Key_Left, Qt::Key_Right,
                                           Qt::Key_Up, Qt::Key_Down, Qt::Key_Insert};
        static const int kPlainKeys[] = {Qt::Key_Delete, Qt::Key_Backspace, Qt::Key_Return, Qt::Key_Enter,
                                         Qt::Key_Tab, Qt::Key_Home, Qt::Key_End, Qt::Key_Left, Qt::Key_Right,
                                         Qt::Key_Up, Qt::Key_Down, Qt::Key_PageUp, Qt::Key_PageDown,
                                         Qt::Key_Insert};
        const int* begin = mods == Qt::ControlModifier ? std::begin(kCommandKeys) : std::begin(kPlainKeys);
        const int* end = mods == Qt::ControlModifier ? std::end(kCommandKeys) : std::end(kPlainKeys);
        // Printable characters are claimed as well, so a shortcut on a single letter does not
        // swallow typing.
        const bool typed = mods == Qt::NoModifier && !key->text().isEmpty() && key->text().at(0).isPrint();
        // Modifiers other than Ctrl alone or none fall through, as do Ctrl keys outside the list:
        // Ctrl+S stays available as a window shortcut.
        if ((mods == Qt::ControlModifier || mods == Qt::NoModifier) && (typed || std::find(begin, end, key->key()) != end)) {
            event->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

void CTxtEditWnd::keyPressEvent(QKeyEvent* event)
{
    const Qt::KeyboardModifiers mods = event->modifiers();
    const bool shift = mods & Qt::ShiftModifier;
    const bool ctrl = mods & Qt::ControlModifier;
    const int line = GetCaretLine();
    switch (event->key()) {
    case Qt::Key_Left:
        if (caret_ > 0) {
            // From a line start to the end of the line before, else a character or a word back.
            if (caret_ == text_.LineStart(line))
                MoveCaret(text_.LineContentEnd(line - 1), shift);
            else
                MoveCaret(ctrl ? WordLeft(caret_) : caret_ - 1, shift);
        }
        break;
    case Qt::Key_Right:
        if (caret_ < text_.Length()) {
            // At the end of the content the next stop is the next line's start, so a two-byte line
            // end is crossed in one press.
            if (caret_ >= text_.LineContentEnd(line))
                MoveCaret(text_.LineStart(line + 1), shift);
            else
                MoveCaret(ctrl ? WordRight(caret_) : caret_ + 1, shift);
        }
        break;
    case Qt::Key_Up:
        if (ctrl)
            MoveCaret(ParagraphUp(caret_), shift);
        else
            MoveVertically(-1, shift);
        break;
    case Qt::Key_Down:
        if (ctrl)
            MoveCaret(ParagraphDown(caret_), shift);
        else
            MoveVertically(1, shift);
        break;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        const int rows = event->key() == Qt::Key_PageUp ? -VisibleRows() : VisibleRows();
        const int row = line - firstLine_;
        SetFirstLine(firstLine_ + rows);
        // The caret keeps its cell on the screen.
        if (goalColumn_ < 0)
            goalColumn_ = text_.ColumnOfIndex(caret_);
        const int goal = goalColumn_;
        const int target = std::clamp(firstLine_ + row, 0, text_.LineCount() - 1);
        MoveCaret(text_.IndexOfColumn(target, goal), shift, true);
        break;
    }
    case Qt::Key_Home:
        MoveCaret(ctrl ? 0 : text_.LineStart(line), shift);
        break;
    case Qt::Key_End:
        MoveCaret(ctrl ? text_.Length() : text_.LineContentEnd(line), shift);
        break;
    case Qt::Key_Backspace:
        if (mods & Qt::AltModifier)
            Undo();
        else
            TypeChar(8);
        break;
    case Qt::Key_Delete:
        if (shift)
            Cut();
        else
            TypeChar(1);
        break;
    case Qt::Key_Insert:
        if (shift)
            Paste();
        else if (ctrl)
            Copy();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter: TypeChar('\r'); break;
    case Qt::Key_Tab: TypeChar('\t'); break;
    // Returning without accepting lets Qt offer the key to the parent widget.
    case Qt::Key_Escape: event->ignore(); return;
    default:
        // On Windows AltGr arrives as Ctrl+Alt, so that pair is left out here and characters typed
        // with it, such as '{' on some layouts, reach the text below.
        if (ctrl && !(mods & Qt::AltModifier)) {
            switch (event->key()) {
            case Qt::Key_Z: Undo(); break;
            case Qt::Key_Y: Redo(); break;
            case Qt::Key_X: Cut(); break;
            case Qt::Key_C: Copy(); break;
            case Qt::Key_V: Paste(); break;
            case Qt::Key_A: SelectAll(); break;
            case Qt::Key_BracketRight: GotoMatchingBrace(); break;
            case Qt::Key_D: CutToEndOfLine(); break;
            case Qt::Key_U: ChangeCase(true); break;
            case Qt::Key_L: ChangeCase(false); break;
            default: event->ignore(); return;
            }
            break;
        }
        const QString typed = event->text();
        if (typed.isEmpty()) {
            event->ignore();
            return;
        }
        // One key event can carry several characters, and they are typed one by one. Those beyond
        // Latin-1 become 0, a code TypeChar does not insert.
        for (QChar ch : typed)
            TypeChar(ch.unicode() <= 255 ? ch.unicode() : 0);
        break;
    }
    event->accept();
}

// ---- mouse ----

void CTxtEditWnd::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    // With Shift the anchor stays, so the click extends the selection to the clicked place.
    MoveCaret(IndexFromPoint(event->position().toPoint()), shift);
    // A click applies a pending edit also within its line.
    ApplyPending();
    dragging_ = true;
    dragPoint_ = event->position().toPoint();
    dragTimer_.start();
}

void CTxtEditWnd::mouseMoveEvent(QMouseEvent* event)
{
    if (!dragging_ || !(event->buttons() & Qt::LeftButton))
        return;
    dragPoint_ = event->position().toPoint();
    // Ticks at once, so the selection follows the mouse without waiting for the timer.
    DragTick();
}

void CTxtEditWnd::DragTick()
{
    if (!dragging_)
        return;
    // Outside the text the view scrolls a line or a column towards the cursor.
    if (dragPoint_.y() < 0)
        SetFirstLine(firstLine_ - 1);
    else if (dragPoint_.y() >= VisibleRows() * lineHeight_)
        SetFirstLine(firstLine_ + 1);
    if (dragPoint_.x() < MarginWidth() && firstColumn_ > 0)
        SetFirstColumn(firstColumn_ - 1);
    else if (dragPoint_.x() >= viewport()->width())
        SetFirstColumn(std::min(firstColumn_ + 1, std::max(0, text_.LongestLine() - VisibleColumns())));
    // Taken after the scrolling, so the point is read against the new view. The anchor stays where
    // the press left it, and the text between the two is the selection.
    caret_ = IndexFromPoint(dragPoint_);
    viewport()->update();
}

void CTxtEditWnd::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mouseReleaseEvent(event);
        return;
    }
    dragTimer_.stop();
    dragging_ = false;
    viewport()->update();
    event->accept();
}

void CTxtEditWnd::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // With dragging_ clear, mouseMoveEvent does nothing, so a small movement before the button is
    // released does not change the selected word.
    dragTimer_.stop();
    dragging_ = false;
    SelectWordAt(IndexFromPoint(event->position().toPoint()));
}

void CTxtEditWnd::wheelEvent(QWheelEvent* event)
{
    // With Ctrl the wheel steps the document's font size: larger when it turns away from the user.
    if ((event->modifiers() & Qt::ControlModifier) && document_) {
        // A purely horizontal turn changes nothing but is still accepted, so the view does not
        // scroll while Ctrl is held.
        if (event->angleDelta().y() != 0)
            document_->StepPageFontSize(event->angleDelta().y() > 0);
        event->accept();
        return;
    }
    // Qt counts eighths of a degree, 120 for a usual wheel notch. A delta of -240 gives -2 steps,
    // which moves the first line two further down the text.
    const int steps = event->angleDelta().y() / 120;
    if (steps != 0)
        SetFirstLine(firstLine_ - steps);
    event->accept();
}

// ---- context menu ----

void CTxtEditWnd::contextMenuEvent(QContextMenuEvent* event)
{
    setFocus(Qt::OtherFocusReason);
    const bool writable = !IsReadOnly();
    const bool protectedLine = TouchesProtectedLine();
    const QClipboard* clipboard = QGuiApplication::clipboard();
    const bool clipboardText = clipboard && clipboard->mimeData() && clipboard->mimeData()->hasText();
    auto* menu = new QMenu(this);
    // popup() returns while the menu is still open, so the menu lives on the heap and deletes
    // itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const QString undoText = document_ ? QString::fromStdString(UndoMenuText(*document_)) : QString("Can't Undo");
    const QString redoText = document_ ? QString::fromStdString(RedoMenuText(*document_)) : QString("Can't Redo");
    // The clipboard items are steps of their own names, as from the Edit menu.
    const auto named = [this](const char* name, void (CTxtEditWnd::*command)()) {
        // The name is set just around the command and cleared afterwards, so later edits do not
        // carry it.
        return [this, name, command] {
            SetStepName(name);
            (this->*command)();
            SetStepName(nullptr);
        };
    };
    // A null id marks a separator. The "paste-from-list" row holds a place in the order and its
    // enabled state; addPasteFromList makes the real entry.
    struct Item {
        const char* id;
        QString text;
        std::function<void()> run;
        bool enabled;
    };
    // Cut is offered here only with a selection, although the Cut method itself takes the whole
    // caret line when there is none.
    const Item items[] = {
        {"edit-undo", undoText + "\tCtrl+Z", [this] { Undo(); }, CanUndo()},
        {"edit-redo", redoText + "\tCtrl+Y", [this] { Redo(); }, CanRedo()},
        {nullptr, {}, {}, false},
        {"edit-cut", "Cu&t\tCtrl+X", named("Cut", &CTxtEditWnd::Cut), writable && HasSelection() && !protectedLine},
        {"edit-copy", "&Copy\tCtrl+C", [this] { Copy(); }, HasSelection()},
        {"edit-copy-to-list", "Copy to Clipboard List...", [this] { AddTextToClipboardList(this, GetSelText()); },
         HasSelection()},
        {"edit-paste", "&Paste\tCtrl+V", named("Paste", &CTxtEditWnd::Paste), writable && clipboardText && !protectedLine},
        {"paste-from-list", {}, {}, writable && !protectedLine},
        {"edit-delete", "Cle&ar\tDel", named("Clear", &CTxtEditWnd::DeleteForward),
         writable && HasSelection() && !protectedLine},
        {nullptr, {}, {}, false},
        {"select-all", "Select &All\tCtrl+A", [this] { SelectAll(); }, true},
    };
    // The text entries of the clipboard list, each pasted in place of the selection as a step of
    // its own; with more than kClipMenuEntries of them the command that opens the list.
    const auto pasteText = [this](const std::string& text) {
        SetStepName("Paste From Clipboard List");
        ReplaceSel(text);
        SetStepName(nullptr);
    };
    const auto addPasteFromList = [&](bool enabled) {
        LoadClipboardList();
        // Holds places in the whole clipboard list, since entries that are not text are skipped.
        std::vector<size_t> entries;
        for (size_t i = 0; i < ClipboardList().size(); ++i)
            if (ClipboardList()[i].kind & kClipTextKinds)
                entries.push_back(i);
        if (entries.size() > kClipMenuEntries) {
            // The actions capture this, pasteText and the index by value because they run after
            // this function has returned, when references to its locals would be dead.
            QAction* action = menu->addAction("Paste From Clipboard List...", this, [this, pasteText] {
                std::string text;
                bool rich = false;
                if (PasteTextFromClipboardList(this, true, &text, &rich))
                    pasteText(text);
            });
            action->setObjectName("paste-from-list");
            action->setEnabled(enabled);
            return;
        }
        QMenu* list = menu->addMenu("Paste From Clipboard List");
        list->setObjectName("paste-from-list");
        // The submenu and its action both carry the name, so a search for either type finds it, as
        // it finds the single action used for long lists.
        list->menuAction()->setObjectName("paste-from-list");
        list->setEnabled(enabled && !entries.empty());
        for (size_t n = 0; n < entries.size(); ++n) {
            const size_t index = entries[n];
            QAction* action = list->addAction(QString::fromStdString(ClipboardList()[index].name), this,
                                              [index, pasteText] {
                                                  // The list may have become shorter while the menu
                                                  // was open, so the index is checked again.
                                                  if (index < ClipboardList().size())
                                                      pasteText(ClipItemPlainText(ClipboardList()[index]));
                                              });
            // Numbered by place among the text entries, not in the list: text at places 0, 3 and 5
            // gets the first three numbers.
            action->setData(kCmdFirstClipEntry + static_cast<int>(n));
        }
    };
    for (const Item& item : items) {
        if (!item.id) {
            menu->addSeparator();
            continue;
        }
        if (std::strcmp(item.id, "paste-from-list") == 0) {
            addPasteFromList(item.enabled);
            continue;
        }
        QAction* action = menu->addAction(item.text, this, item.run);
        action->setObjectName(item.id);
        action->setEnabled(item.enabled);
    }
    // A menu opened from the keyboard has no useful mouse position, so it appears one line height
    // below the caret's point and leaves the caret line visible.
    const QPoint where = event->reason() == QContextMenuEvent::Keyboard
                             ? viewport()->mapToGlobal(CharToPoint(caret_) + QPoint(0, lineHeight_))
                             : event->globalPos();
    menu->popup(where);
}
