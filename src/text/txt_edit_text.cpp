/*
 * Keeps an edited text in one byte buffer, closed by a CR LF that is not counted as text, beside
 * an index of line starts that turns positions into lines and columns. SetText rebuilds the index,
 * Insert and Erase patch it, and the queries read it, so buffer and index must change together.
 * The second half records a run of changes: CanJoin tells whether a change continues the run, Add
 * appends without asking it, and Replay undoes or redoes the whole run through its target.
 */
#include "text/txt_edit_text.h"

#include <algorithm>
#include <cctype>
#include <cstring>

bool IsTxtWordChar(unsigned char c)
{
    // The zero byte is ruled out first because strchr would find the string's terminator for it.
    return std::isalnum(c) || (c != 0 && std::strchr("$%*+-/_.", c) != nullptr);
}

bool IsTxtSpace(unsigned char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

CTxtEditText::CTxtEditText()
{
    SetText({});
}

void CTxtEditText::SetText(std::string_view text)
{
    // Room for the closing line end and for some typing before the text moves.
    std::string bytes;
    bytes.reserve(text.size() + 2 + 4096);
    bytes.assign(text);
    bytes += "\r\n";
    buffer_.swap(bytes);
    const size_t lf = text.find('\n');
    // The first LF decides for the whole text: "a\nb" gives LF, while a text without any LF gets
    // CR LF.
    crlf_ = lf == std::string_view::npos || (lf > 0 && text[lf - 1] == '\r');
    BuildIndex();
}

void CTxtEditText::BuildIndex()
{
    const int length = Length();
    const char* text = buffer_.data();
    starts_.clear();
    starts_.push_back(0);
    longest_ = 0;
    for (const char* at = text; at < text + length;) {
        const char* lf = static_cast<const char*>(std::memchr(at, '\n', static_cast<size_t>(text + length - at)));
        if (!lf) {
            longest_ = std::max(longest_, static_cast<int>(text + length - at));
            break;
        }
        const int start = static_cast<int>(at - text);
        const int end = static_cast<int>(lf - text) - (lf > at && lf[-1] == '\r' ? 1 : 0);
        longest_ = std::max(longest_, end - start);
        starts_.push_back(static_cast<int>(lf - text) + 1);
        at = lf + 1;
    }
    // One beyond the text end, as if an LF stood there: the last line's end is then found like any
    // other, as the next start less one.
    starts_.push_back(length + 1);
}

size_t CTxtEditText::MemoryBytes() const
{
    return buffer_.capacity() + starts_.capacity() * sizeof(int);
}

std::string CTxtEditText::Range(int start, int end) const
{
    // An end before the start is raised to it, so a reversed range gives an empty string.
    start = std::clamp(start, 0, Length());
    end = std::clamp(end, start, Length());
    return buffer_.substr(start, end - start);
}

std::string CTxtEditText::WithLineEnds(std::string_view text) const
{
    // A text without a line end yet takes those of what comes into it.
    const char* end = LineEnd();
    // Only the first LF of the incoming text is looked at. Insert makes the same choice for crlf_
    // when the text is still a single line.
    if (LineCount() == 1) {
        const size_t lf = text.find('\n');
        if (lf != std::string_view::npos && (lf == 0 || text[lf - 1] != '\r'))
            end = "\n";
    }
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // CR LF, a lone CR and a lone LF each become exactly one line end.
        if (text[i] == '\r') {
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            out += end;
        } else if (text[i] == '\n') {
            out += end;
        } else {
            out += text[i];
        }
    }
    return out;
}

void CTxtEditText::Insert(int position, std::string_view text)
{
    if (text.empty())
        return;
    position = std::clamp(position, 0, Length());
    // Taken before the buffer changes, while the index still matches it.
    const int line = LineOfIndex(position);
    if (LineCount() == 1) {
        // The first line end of the text decides the line end of new lines.
        const size_t lf = text.find('\n');
        // A leading LF may complete a CR already standing before the position, so that byte of the
        // buffer is checked instead.
        if (lf != std::string_view::npos)
            crlf_ = lf > 0 ? text[lf - 1] == '\r' : position > 0 && buffer_[static_cast<size_t>(position) - 1] == '\r';
    }
    buffer_.insert(static_cast<size_t>(position), text);
    const int n = static_cast<int>(text.size());
    std::vector<int> added;
    for (int i = 0; i < n; ++i)
        if (text[i] == '\n')
            added.push_back(position + i + 1);
    // Starts behind the insertion, the closing entry included, move by its length before the new
    // ones go in. Inserting "x\ny" at 1 into "ab\ncd" turns 0, 3, 6 into 0, 6, 9 and then, with
    // the new start 3, into 0, 3, 6, 9.
    for (size_t k = line + 1; k < starts_.size(); ++k)
        starts_[k] += n;
    starts_.insert(starts_.begin() + line + 1, added.begin(), added.end());
    for (int k = line; k <= line + static_cast<int>(added.size()); ++k)
        longest_ = std::max(longest_, MeasureLine(k));
}

void CTxtEditText::Erase(int position, int count)
{
    position = std::clamp(position, 0, Length());
    count = std::clamp(count, 0, Length() - position);
    if (count == 0)
        return;
    const int line = LineOfIndex(position);
    // Each LF removed takes one line start with it, so they must be counted before the bytes go.
    // Erasing 3 bytes at 1 from "ab\ncd\nef" turns 0, 3, 6, 9 into 0, 3, 6.
    const int removed = static_cast<int>(std::count(buffer_.begin() + position, buffer_.begin() + position + count, '\n'));
    buffer_.erase(static_cast<size_t>(position), static_cast<size_t>(count));
    starts_.erase(starts_.begin() + line + 1, starts_.begin() + line + 1 + removed);
    for (size_t k = line + 1; k < starts_.size(); ++k)
        starts_[k] -= count;
    // Covers a line joined from two. The value is not lowered when the longest line shrinks; only
    // BuildIndex measures it afresh.
    longest_ = std::max(longest_, MeasureLine(line));
}

int CTxtEditText::LineStart(int line) const
{
    if (line < 0)
        return 0;
    if (line >= LineCount())
        return Length();
    return starts_[line];
}

int CTxtEditText::LineOfIndex(int index) const
{
    if (index <= 0)
        return 0;
    // The last start not beyond the index (the closing entry is length + 1).
    auto it = std::upper_bound(starts_.begin(), starts_.end() - 1, index);
    // With the closing entry left out of the search, an index at or beyond the text end gives the
    // last line.
    return static_cast<int>(it - starts_.begin()) - 1;
}

int CTxtEditText::LineContentEnd(int line) const
{
    if (line < 0 || line >= LineCount())
        return Length();
    const int start = starts_[line];
    int end = starts_[line + 1] - 1;                 // its LF, or the text end for the last line
    // A CR counts as part of the line end only before an LF; at the end of the last line it is
    // content. The test against start keeps an empty first line from reading before the buffer.
    if (line + 1 < LineCount() && end > start && buffer_[end - 1] == '\r')
        --end;
    return end;
}

int CTxtEditText::LineLength(int line) const
{
    if (line < 0 || line >= LineCount())
        return 0;
    return LineContentEnd(line) - starts_[line];
}

std::string CTxtEditText::LineText(int line) const
{
    if (line < 0 || line >= LineCount())
        return {};
    return buffer_.substr(starts_[line], LineLength(line));
}

int CTxtEditText::ColumnOfIndex(int index) const
{
    index = std::clamp(index, 0, Length());
    const int line = LineOfIndex(index);
    // An index inside the line end gets the column of the end of the content.
    const int end = std::min(index, LineContentEnd(line));
    int column = 0;
    // A tab leads to the next multiple of the tab width, even when it already stands on one.
    for (int i = LineStart(line); i < end; ++i)
        column = buffer_[i] == '\t' ? (column / kTxtTabWidth + 1) * kTxtTabWidth : column + 1;
    return column;
}

int CTxtEditText::IndexOfColumn(int line, int column) const
{
    line = std::clamp(line, 0, LineCount() - 1);
    const int end = LineContentEnd(line);
    int i = LineStart(line);
    int at = 0;
    while (i < end && at < column) {
        const int next = buffer_[i] == '\t' ? (at / kTxtTabWidth + 1) * kTxtTabWidth : at + 1;
        // Matters only for tabs, as other characters are one column wide. For a tab spanning
        // columns 0 to 8, column 3 stays before it, while 4, halfway, goes behind it.
        if (next > column && next - column > column - at)
            break;          // nearer to the start of this character than to its end
        at = next;
        ++i;
    }
    return i;
}

std::string CTxtEditText::ExpandedLine(int line) const
{
    std::string out;
    if (line < 0 || line >= LineCount())
        return out;
    const int end = LineContentEnd(line);
    for (int i = LineStart(line); i < end; ++i) {
        const char c = buffer_[i];
        // The output's length is the column reached, since every other byte adds exactly one; a
        // stray CR becomes a space to keep that true.
        if (c == '\t')
            out.append(kTxtTabWidth - out.size() % kTxtTabWidth, ' ');
        else
            out += c == '\r' ? ' ' : c;
    }
    return out;
}

// ---- undo of text changes ----

bool CTxtChangeRecord::CanJoin(int type, int position, bool compound) const
{
    return CanJoin(type, position, 1, compound, false);
}

// A compound change joins any open record. Otherwise it must continue at the expected caret:
// typing may follow deletions, but a deletion does not join once the run holds typed or inserted
// text, and inserted text starts a record of its own.
bool CTxtChangeRecord::CanJoin(int type, int position, int length, bool compound, bool eraseRuns) const
{
    if (closed)
        return false;
    if (compound)
        return true;
    if (count == 0)
        return type != kTxtTextInserted;
    const bool deletion = type == kTxtCharDeleted || type == kTxtTextDeleted;
    // A deletion ending at the expected caret, as repeated Backspace makes: with the caret at 10,
    // one byte erased at 9 fits, and Add then expects 9.
    const bool backward = eraseRuns && deletion && position + length == expectedCaret;
    if (position != expectedCaret && !backward)
        return false;
    if (type == kTxtCharTyped)
        return true;
    if (type == kTxtCharDeleted || type == kTxtTextDeleted) {
        for (int i = 0; i < count; ++i)
            if (entries[i].type == kTxtCharTyped || entries[i].type == kTxtTextInserted)
                return false;
        return true;
    }
    return false;
}

void CTxtChangeRecord::Add(int type, int position, std::string text, int caretBefore)
{
    // Drops changes that were undone; after a new one they can no longer be redone.
    entries.resize(count);
    if (count >= kCapacity - 1) {
        constexpr int kQuarter = kCapacity / 4;
        // A full record forgets its oldest quarter, so undoing it no longer reaches back to where
        // the run began.
        entries.erase(entries.begin(), entries.begin() + kQuarter);
        count -= kQuarter;
    }
    // Measured before the text is moved into the entry.
    const int length = static_cast<int>(text.size());
    entries.push_back(CTxtChange{position, type, std::move(text), caretBefore});
    ++count;
    expectedCaret = type == kTxtCharTyped || type == kTxtTextInserted ? position + length : position;
}

// A count above zero means the changes are in the text and get undone; zero means they are undone
// and get redone. False, with nothing replayed, when there is no target or no entry.
bool CTxtChangeRecord::Replay()
{
    if (!target || entries.empty())
        return false;
    int caret = 0;
    if (count > 0) {
        // Newest first, since each position holds only for the text as it was at that change. With
        // "a" typed at 5 and "b" at 6, undo erases at 6, then at 5; redo inserts in the old order
        // and leaves the caret at 7.
        for (int i = count - 1; i >= 0; --i) {
            const CTxtChange& change = entries[i];
            if (change.type == kTxtCharTyped || change.type == kTxtTextInserted)
                target->ReplayErase(change.position, static_cast<int>(change.text.size()));
            else if (change.type != kTxtChangeNone)
                target->ReplayInsert(change.position, change.text);
            // The oldest change is handled last, so its caret remains; a negative caretBefore
            // means none was recorded.
            caret = change.caretBefore >= 0 ? change.caretBefore : change.position;
        }
        count = 0;
    } else {
        for (const CTxtChange& change : entries) {
            if (change.type == kTxtCharTyped || change.type == kTxtTextInserted) {
                target->ReplayInsert(change.position, change.text);
                caret = change.position + static_cast<int>(change.text.size());
            } else if (change.type != kTxtChangeNone) {
                target->ReplayErase(change.position, static_cast<int>(change.text.size()));
                caret = change.position;
            }
        }
        count = static_cast<int>(entries.size());
    }
    // A step that was replayed is finished: later typing starts a step of its own.
    closed = true;
    target->ReplayDone(caret);
    return true;
}
