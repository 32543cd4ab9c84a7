// The text of the error window: a read-only, fixed-pitch text that collects the messages one after
// another and remembers, line by line, where each message came from (a part or grid text of a
// circuit or of a macro's, a line of a circuit file or of an included file), so that a double click
// on a line takes the user there. At most 500 lines are kept: the oldest go first.
#pragma once
#include "netlist/jump_location.h"

#include <QPlainTextEdit>

#include <functional>
#include <string>
#include <vector>

class CErrorEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    static constexpr int kMaxLines = 500;

    explicit CErrorEdit(QWidget* parent = nullptr);

    // Adds a message at the end: carriage returns removed, empty lines inside it dropped, trailing
    // blanks and line breaks removed, then one line break (two with blankLine, which leaves an
    // empty line after it). Every line of the message but the last of a longer one points at place.
    // A message that does not fit with what is held is made room for by dropping the oldest lines;
    // one longer than the window holds is dropped whole. False when it was dropped.
    bool AddMessage(const std::string& text, const CJumpLocation& place, bool blankLine);
    // Empties the text and the places.
    void ClearMessages();
    // The place of a line of the text (from 0); a cleared place (kind 0) for a line without one.
    CJumpLocation PlaceOfLine(int line) const;
    int LineCount() const { return static_cast<int>(places_.size()); }

    // Called by a double click on a line with a place (not while it returns false from blocked).
    std::function<void(const CJumpLocation&)> jump;
    std::function<bool()> blocked;

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    std::vector<CJumpLocation> places_;   // one per line of the text, in order
};

// The message text as the error window holds it (see CErrorEdit::AddMessage).
std::string NormalizeErrorMessage(const std::string& text, bool blankLine);
