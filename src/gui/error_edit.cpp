#include "gui/error_edit.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTextBlock>
#include <QTextCursor>

#include <algorithm>

std::string NormalizeErrorMessage(const std::string& text, bool blankLine)
{
    std::string out;
    out.reserve(text.size() + 2);
    for (char c : text) {
        if (c == '\r')
            continue;
        // Two line breaks in a row become one.
        if (c == '\n' && !out.empty() && out.back() == '\n')
            continue;
        out += c;
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == ' ' || out.back() == '\t'))
        out.pop_back();
    out += blankLine ? "\n\n" : "\n";
    return out;
}

CErrorEdit::CErrorEdit(QWidget* parent) : QPlainTextEdit(parent)
{
    setReadOnly(true);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

bool CErrorEdit::AddMessage(const std::string& text, const CJumpLocation& place, bool blankLine)
{
    const std::string message = NormalizeErrorMessage(text, blankLine);
    const int count = static_cast<int>(std::count(message.begin(), message.end(), '\n'));
    int held = LineCount();
    if (held + count > kMaxLines && held >= count) {
        // The oldest lines make room: the text up to the end of its count-th line, and their places.
        QTextCursor cursor(document());
        cursor.movePosition(QTextCursor::Start);
        cursor.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor, count);
        cursor.removeSelectedText();
        places_.erase(places_.begin(), places_.begin() + count);
        held -= count;
    }
    // A message longer than the window holds is dropped whole.
    if (held + count > kMaxLines)
        return false;
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QString::fromStdString(message));
    // Every line points at the place, except the last of a message of several lines (the empty
    // line after it, with blankLine).
    for (int i = 0; i < count; ++i)
        places_.push_back(count >= 2 && i == count - 1 ? CJumpLocation{} : place);
    // The end of the new message is in sight.
    QTextCursor end(document());
    end.movePosition(QTextCursor::End);
    end.movePosition(QTextCursor::PreviousCharacter, QTextCursor::MoveAnchor, std::min(4, end.position()));
    setTextCursor(end);
    ensureCursorVisible();
    return true;
}

void CErrorEdit::ClearMessages()
{
    clear();
    places_.clear();
}

CJumpLocation CErrorEdit::PlaceOfLine(int line) const
{
    if (line < 0 || line >= LineCount())
        return {};
    return places_[static_cast<size_t>(line)];
}

void CErrorEdit::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (blocked && blocked())
        return;
    QTextCursor cursor = cursorForPosition(event->position().toPoint());
    const CJumpLocation place = PlaceOfLine(cursor.blockNumber());
    if (place.kind == 0) {
        QPlainTextEdit::mouseDoubleClickEvent(event);
        return;
    }
    // The line is selected whole, then the user is taken to its place.
    cursor.movePosition(QTextCursor::StartOfBlock);
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    setTextCursor(cursor);
    if (jump)
        jump(place);
}

void CErrorEdit::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    QAction* clearAll = menu.addAction("Clear All");
    clearAll->setObjectName("errorClearAll");
    clearAll->setEnabled(!document()->isEmpty());
    connect(clearAll, &QAction::triggered, this, [this] { ClearMessages(); });
    menu.exec(event->globalPos());
}
