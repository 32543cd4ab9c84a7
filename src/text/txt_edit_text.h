// The text of an editor control as the control and the text streams see it, without a window: the
// bytes exactly as the user's file has them (line ends CR LF, LF or a mix, tabs, any 8-bit bytes),
// followed by a closing CR LF and a zero byte that are not part of the text, and the index of the
// line starts, which every insertion and deletion keeps up to date in place.
//
// A line ends at its LF; a CR just before the LF belongs to the line end. A CR elsewhere is an
// ordinary character of its line (the editor shows it as a blank). The line count is the number
// of LF characters + 1, so a text ending in a line end has an empty last line.
//
// Columns: a tab advances to the next multiple of kTxtTabWidth, every other character takes one.
//
// Also here: the undo record of a run of text changes (kind 11 "Text change") that the control
// keeps in its document's history, with the rules that group changes into one step.
#pragma once
#include "support/page_source.h"
#include "support/undo_record.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

constexpr int kTxtTabWidth = 3;

// Word characters (double-click selection, word moves): letters, digits and $ % * + - / _ .
bool IsTxtWordChar(unsigned char c);
// TAB, LF, VT, FF, CR and blank.
bool IsTxtSpace(unsigned char c);

class CTxtEditText : public CTextEditor {
public:
    CTxtEditText();

    // The whole text, kept byte for byte.
    void SetText(std::string_view text);
    std::string Text() const { return buffer_.substr(0, Length()); }
    std::string Range(int start, int end) const;
    int Length() const { return static_cast<int>(buffer_.size()) - 2; }
    // The byte at index (0 outside the text).
    unsigned char At(int index) const
    {
        return index >= 0 && index < Length() ? static_cast<unsigned char>(buffer_[index]) : 0;
    }

    // The line end that a new line gets: CR LF, or LF when the text's first line end is a lone LF
    // (for a text that had none, the first one inserted).
    const char* LineEnd() const { return crlf_ ? "\r\n" : "\n"; }
    // A text to be inserted with its line ends made those of this text: CR LF, a lone CR and a
    // lone LF all become LineEnd(); a text that has no line end yet takes LF when the inserted
    // text's first line end is a lone LF.
    std::string WithLineEnds(std::string_view text) const;

    // Primitive edits (positions clamped into the text); the index follows both.
    void Insert(int position, std::string_view text);
    void Erase(int position, int count);

    int LineCount() const { return static_cast<int>(starts_.size()) - 1; }
    // Start index of the line; a line at or beyond the count gives the length, a negative one 0.
    int LineStart(int line) const;
    // The line of a character index (negative: 0; at or beyond the length: the last line).
    int LineOfIndex(int index) const;
    // Index where the line's text ends (its CR LF, its LF, or the text end).
    int LineContentEnd(int line) const;
    // Characters of the line without its line end; 0 for a line that does not exist.
    int LineLength(int line) const;
    std::string LineText(int line) const;
    // The line's text in place, without its line end (valid until the next edit).
    std::string_view LineView(int line) const
    {
        return line < 0 || line >= LineCount() ? std::string_view()
                                               : std::string_view(buffer_.data() + starts_[line], LineLength(line));
    }
    // The longest line's length + 2 (the horizontal scroll range).
    int LongestLine() const { return longest_ + 2; }

    // The column of a character index in its line (tabs expanded).
    int ColumnOfIndex(int index) const;
    // The index in the line reached when walking its characters while the next one starts before
    // column (never past the line's text end).
    int IndexOfColumn(int line, int column) const;
    // The line with tabs expanded to blanks (a CR inside it shows as a blank).
    std::string ExpandedLine(int line) const;
    // The bytes the text and its index hold.
    size_t MemoryBytes() const;

    // ---- what text streams read (support/page_source.h) ----
    const char* GetTextBuffer() const override { return buffer_.c_str(); }
    int GetTextLength() const override { return Length(); }
    int GetLineCount() const override { return LineCount(); }
    int LineIndex(int line) const override { return LineStart(line); }
    int LineFromChar(int index) const override { return LineOfIndex(index); }

private:
    void BuildIndex();
    int MeasureLine(int line) const { return LineLength(line); }


    std::string buffer_;            // the text, then CR LF (and the string's zero byte)
    std::vector<int> starts_;       // start of every line, then length + 1
    int longest_ = 0;               // never lowered by deletions (it is a scroll range)
    bool crlf_ = true;
};

// ---- undo of text changes ----

// What the undo record replays on: the control that made the changes.
class CTxtChangeTarget {
public:
    virtual ~CTxtChangeTarget() = default;
    // Inserts or erases at the position without recording, leaving the caret after an insertion
    // and at an erasure; the target shows the result.
    virtual void ReplayInsert(int position, const std::string& text) = 0;
    virtual void ReplayErase(int position, int count) = 0;
    // After a whole step: the caret at position (the selection collapsed) and the window updated.
    virtual void ReplayDone(int position) = 0;
};

enum TxtChangeType : int32_t {
    kTxtChangeNone = 0,             // a dropped entry
    kTxtCharTyped = 1,
    kTxtTextInserted = 2,
    kTxtCharDeleted = 3,
    kTxtTextDeleted = 4,
};

struct CTxtChange {
    int32_t position = 0;           // caret index where the change happened
    int32_t type = kTxtChangeNone;
    std::string text;               // the character or text typed, inserted or deleted
    int32_t caretBefore = -1;       // where the caret stood before the change (-1: at position)
};

// Kind 11, "Text change": the changes of one step, done ones first (count), undone ones after them
// up to the end of the list.
class CTxtChangeRecord : public CUndoRecord {
public:
    static constexpr int kCapacity = 4096;
    explicit CTxtChangeRecord(const char* actionName) : CUndoRecord(kUndoTyping, actionName ? actionName : "") {}

    // Whether a change of the type at position may join this step: the compound flag (a selection
    // being replaced) always joins; an empty step takes anything but an inserted text; otherwise a
    // typed character joins at the expected position, and a deletion at the expected position
    // joins a step that holds only deletions.
    bool CanJoin(int type, int position, bool compound) const;
    // The same, and with eraseRuns a deletion of length characters that ends at the expected
    // position (a run of Backspace) joins a step of deletions as well.
    bool CanJoin(int type, int position, int length, bool compound, bool eraseRuns) const;
    // Appends the change (dropping the undone entries first; when full, the oldest quarter goes).
    // caretBefore: where the caret stood before it (undoing the step puts it back there).
    void Add(int type, int position, std::string text, int caretBefore = -1);
    // Undoes the done entries (last first) or, when none is done, redoes the undone ones. False
    // when there is nothing to replay. An undone step leaves the caret where it stood before the
    // step's first change.
    bool Replay();

    CTxtChangeTarget* target = nullptr;
    std::vector<CTxtChange> entries;
    int count = 0;                  // entries done
    bool closed = false;            // the next change starts a new record
    int expectedCaret = -1;         // caret after the last change
};
