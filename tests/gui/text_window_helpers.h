// What the tests of text windows read from and do to a window's editor control: its text as a
// string of the window library, a line added at the end, the caret put at a line and column.
#pragma once
#include "gui/txt_edit_wnd.h"

#include <QString>

#include <string>

// The text as plain text of the window library: its bytes as characters, its lines joined by LF
// (a CR LF line end reads as LF).
inline QString PlainText(const CTxtEditWnd& view)
{
    const std::string text = view.GetTextCopy();
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())).replace("\r\n", "\n");
}

// A new line with the text after the last one, as an edit of the user's.
inline void AppendLine(CTxtEditWnd& view, const std::string& line)
{
    const int end = view.GetTextLength();
    view.SetSel(end, end);
    view.ReplaceSel(end > 0 ? "\n" + line : line);
}

// The caret at the column (characters from 0) of the line (from 0), nothing selected.
inline void PutCaret(CTxtEditWnd& view, int line, int column)
{
    const int at = view.LineIndex(line) + column;
    view.SetSel(at, at);
}
