// The editor control's window-free parts: the text with its line index kept through edits, the
// columns of tabs, the grouping of changes into undo steps, and the syntax colours of lines.
#include "text/txt_edit_text.h"
#include "text/txt_line_colors.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace txt_edit_text_test {

// Everything the index answers, for comparing a text edited in place with one built afresh.
struct IndexFacts {
    int lines = 0;
    std::vector<int> starts, ends, lengths;
    bool operator==(const IndexFacts&) const = default;
};

IndexFacts Facts(const CTxtEditText& text)
{
    IndexFacts facts;
    facts.lines = text.LineCount();
    for (int line = 0; line < text.LineCount(); ++line) {
        facts.starts.push_back(text.LineStart(line));
        facts.ends.push_back(text.LineContentEnd(line));
        facts.lengths.push_back(text.LineLength(line));
    }
    return facts;
}

TEST(TxtEditText, EmptyTextHasOneEmptyLineAndTheClosingLineEnd)
{
    CTxtEditText text;
    EXPECT_EQ(text.Length(), 0);
    EXPECT_EQ(text.LineCount(), 1);
    EXPECT_EQ(text.LineText(0), "");
    EXPECT_EQ(text.LineLength(0), 0);
    EXPECT_STREQ(text.GetTextBuffer(), "\r\n");
    EXPECT_EQ(text.LongestLine(), 2);
}

TEST(TxtEditText, KeepsTheBytesAndSplitsLinesAtLf)
{
    struct Case {
        std::string bytes;
        int lines;
        std::vector<std::string> texts;
        const char* lineEnd;
    };
    const Case cases[] = {
        {"a\r\nbc\r\n", 3, {"a", "bc", ""}, "\r\n"},
        {"a\nbc", 2, {"a", "bc"}, "\n"},
        {"a\rb\nc", 2, {"a\rb", "c"}, "\n"},          // a lone CR is a character of its line
        {"\t x\xE9\r\n\xEF\xBB\xBFz", 2, {"\t x\xE9", "\xEF\xBB\xBFz"}, "\r\n"},
        {"", 1, {""}, "\r\n"},
    };
    for (const Case& c : cases) {
        CTxtEditText text;
        text.SetText(c.bytes);
        EXPECT_EQ(text.Text(), c.bytes);
        ASSERT_EQ(text.LineCount(), c.lines) << c.bytes;
        for (int line = 0; line < c.lines; ++line)
            EXPECT_EQ(text.LineText(line), c.texts[line]) << c.bytes << " line " << line;
        EXPECT_STREQ(text.LineEnd(), c.lineEnd);
        // What text streams read: the text, then CR LF and a zero byte.
        EXPECT_EQ(std::string(text.GetTextBuffer()), c.bytes + "\r\n");
    }
}

TEST(TxtEditText, LinesBeyondTheCountAndIndicesBeyondTheText)
{
    CTxtEditText text;
    text.SetText("ab\r\ncd");
    EXPECT_EQ(text.LineStart(2), 6);
    EXPECT_EQ(text.LineStart(99), 6);
    EXPECT_EQ(text.LineStart(-3), 0);
    EXPECT_EQ(text.LineOfIndex(-1), 0);
    EXPECT_EQ(text.LineOfIndex(3), 0);   // the LF of line 0
    EXPECT_EQ(text.LineOfIndex(4), 1);
    EXPECT_EQ(text.LineOfIndex(60), 1);
    EXPECT_EQ(text.LineText(5), "");
    EXPECT_EQ(text.LineLength(-1), 0);
}

TEST(TxtEditText, EditsKeepTheIndexAsABuildAfreshWould)
{
    struct Edit {
        bool insert;
        int position;
        std::string text;   // inserted, or the count to erase as its size
    };
    const std::string start = "R1 1 2 1k\r\n\r\nC1 2 0 1u\n* end\r\n";
    const Edit edits[] = {
        {true, 0, "x"},                  // typing at the start
        {true, 11, "\r\n"},              // a new line
        {false, 10, "12"},               // a CR LF and the character before it: lines join
        {true, 5, "a\nb\r\nc"},          // a text of several lines
        {false, 0, std::string(20, '-')},
        {true, 999, "tail"},             // clamped to the end
        {false, 2, std::string(999, '-')},
    };
    CTxtEditText text;
    text.SetText(start);
    std::string expected = start;
    for (const Edit& edit : edits) {
        if (edit.insert) {
            const size_t at = std::min(static_cast<size_t>(edit.position), expected.size());
            expected.insert(at, edit.text);
            text.Insert(edit.position, edit.text);
        } else {
            const size_t count = std::min(edit.text.size(), expected.size() - edit.position);
            expected.erase(edit.position, count);
            text.Erase(edit.position, static_cast<int>(edit.text.size()));
        }
        ASSERT_EQ(text.Text(), expected);
        CTxtEditText fresh;
        fresh.SetText(expected);
        EXPECT_EQ(Facts(text), Facts(fresh)) << expected;
    }
}

TEST(TxtEditText, LongestLineGrowsWithTheLongestLineAndIsNotLoweredByDeletions)
{
    CTxtEditText text;
    text.SetText("abc\r\nabcdefg\r\n");
    EXPECT_EQ(text.LongestLine(), 7 + 2);
    text.Insert(2, "0123456789");
    EXPECT_EQ(text.LongestLine(), 13 + 2);
    text.Erase(2, 10);
    EXPECT_EQ(text.LongestLine(), 13 + 2);
}

TEST(TxtEditText, TabsAdvanceToTheNextMultipleOfThree)
{
    CTxtEditText text;
    text.SetText("a\tb\r\nabc\td\r\n\t\tx");
    EXPECT_EQ(text.ColumnOfIndex(1), 1);
    EXPECT_EQ(text.ColumnOfIndex(2), 3);   // a tab at column 1 goes to 3
    EXPECT_EQ(text.ColumnOfIndex(5 + 4), 6); // a tab at column 3 goes to 6
    EXPECT_EQ(text.ExpandedLine(0), "a  b");
    EXPECT_EQ(text.ExpandedLine(2), "      x");
    // Columns back to indices: a column inside a tab goes to the nearer end of it.
    EXPECT_EQ(text.IndexOfColumn(0, 3), 2);
    EXPECT_EQ(text.IndexOfColumn(0, 2), 2);
    EXPECT_EQ(text.IndexOfColumn(0, 1), 1);
    EXPECT_EQ(text.IndexOfColumn(0, 50), 3);
    EXPECT_EQ(text.IndexOfColumn(2, 4), text.LineStart(2) + 1);
}

TEST(TxtEditText, WordCharactersAndWhiteSpace)
{
    for (unsigned char c : std::string("aZ09$%*+-/_."))
        EXPECT_TRUE(IsTxtWordChar(c)) << c;
    for (unsigned char c : std::string("()[],;=\" \t"))
        EXPECT_FALSE(IsTxtWordChar(c)) << c;
    for (unsigned char c : std::string(" \t\r\n\v\f"))
        EXPECT_TRUE(IsTxtSpace(c));
    EXPECT_FALSE(IsTxtSpace('x'));
}

TEST(TxtEditText, LineEndsOfInsertedTextsBecomeThoseOfThePage)
{
    CTxtEditText crlf;
    crlf.SetText("a\r\n");
    EXPECT_EQ(crlf.WithLineEnds("x\ny\rz\r\nw"), "x\r\ny\r\nz\r\nw");
    CTxtEditText lf;
    lf.SetText("a\nb\r\n");
    EXPECT_EQ(lf.WithLineEnds("x\r\ny\r"), "x\ny\n");
}

TEST(TxtEditText, ATextWithoutALineEndTakesThoseOfWhatComesIn)
{
    struct Case {
        const char* name;
        const char* before;
        const char* inserted;
        const char* converted;
        const char* lineEnd;   // of the text afterwards
    };
    const Case cases[] = {
        {"empty, LF comes in", "", "a\nb\n", "a\nb\n", "\n"},
        {"empty, CR LF comes in", "", "a\r\nb\n", "a\r\nb\r\n", "\r\n"},
        {"empty, no line end comes in", "", "ab", "ab", "\r\n"},
        {"one line, LF comes in", "x", "a\nb", "a\nb", "\n"},
        {"a CR LF text keeps its own", "x\r\n", "a\nb", "a\r\nb", "\r\n"},
    };
    for (const Case& c : cases) {
        CTxtEditText text;
        text.SetText(c.before);
        const std::string converted = text.WithLineEnds(c.inserted);
        EXPECT_EQ(converted, c.converted) << c.name;
        text.Insert(text.Length(), converted);
        EXPECT_STREQ(text.LineEnd(), c.lineEnd) << c.name;
    }
}

// ---- undo steps ----

TEST(TxtChangeRecord, ARunOfBackspaceJoinsOnlyWithEraseRuns)
{
    // Backspace at 9, then at 8: each deletion ends where the last one left the caret.
    CTxtChangeRecord record("Text change");
    record.Add(kTxtCharDeleted, 8, "x", 9);
    EXPECT_FALSE(record.CanJoin(kTxtCharDeleted, 7, 1, false, false));
    EXPECT_TRUE(record.CanJoin(kTxtCharDeleted, 7, 1, false, true));
    EXPECT_FALSE(record.CanJoin(kTxtCharDeleted, 6, 1, false, true));   // the caret was moved
    EXPECT_TRUE(record.CanJoin(kTxtCharDeleted, 8, 1, false, true));    // Delete at the same place
    EXPECT_TRUE(record.CanJoin(kTxtCharDeleted, 6, 2, false, true));    // a CR LF line end erased
    CTxtChangeRecord typed("Text change");
    typed.Add(kTxtCharTyped, 4, "a", 4);
    EXPECT_FALSE(typed.CanJoin(kTxtCharDeleted, 4, 1, false, true));    // erasing what was typed
}

// What a replay does, written down.
class CReplayLog : public CTxtChangeTarget {
public:
    void ReplayInsert(int position, const std::string& text) override { log += "+" + std::to_string(position) + text; }
    void ReplayErase(int position, int count) override
    {
        log += "-" + std::to_string(position) + ":" + std::to_string(count);
    }
    void ReplayDone(int position) override { caret = position; }
    std::string log;
    int caret = -1;
};

TEST(TxtChangeRecord, AnUndoneStepPutsTheCaretWhereItStoodBeforeTheStep)
{
    CReplayLog target;
    CTxtChangeRecord record("Text change");
    record.target = &target;
    // Two Backspaces from 9: the characters at 8 and 7 went.
    record.Add(kTxtCharDeleted, 8, "b", 9);
    record.Add(kTxtCharDeleted, 7, "a", 8);
    ASSERT_TRUE(record.Replay());
    EXPECT_EQ(target.log, "+7a+8b");
    EXPECT_EQ(target.caret, 9);
    target.log.clear();
    ASSERT_TRUE(record.Replay());   // redo
    EXPECT_EQ(target.log, "-8:1-7:1");
    EXPECT_EQ(target.caret, 7);
    // Without a recorded caret the step's first position is taken.
    CTxtChangeRecord old("Text change");
    old.target = &target;
    old.Add(kTxtCharTyped, 3, "q");
    ASSERT_TRUE(old.Replay());
    EXPECT_EQ(target.caret, 3);
}

TEST(TxtChangeRecord, JoinRulesOfASteps)
{
    CTxtChangeRecord typing("Text change");
    EXPECT_EQ(typing.kind, kUndoTyping);
    EXPECT_TRUE(typing.CanJoin(kTxtCharTyped, 4, false));
    typing.Add(kTxtCharTyped, 4, "a");
    EXPECT_TRUE(typing.CanJoin(kTxtCharTyped, 5, false));     // the caret went on
    EXPECT_FALSE(typing.CanJoin(kTxtCharTyped, 9, false));    // the caret was moved
    EXPECT_FALSE(typing.CanJoin(kTxtCharDeleted, 5, false));  // a deletion after typing
    EXPECT_TRUE(typing.CanJoin(kTxtTextInserted, 9, true));   // a selection being replaced

    CTxtChangeRecord deleting("Text change");
    deleting.Add(kTxtCharDeleted, 7, "x");
    EXPECT_TRUE(deleting.CanJoin(kTxtCharDeleted, 7, false));  // Delete again at the same place
    EXPECT_FALSE(deleting.CanJoin(kTxtCharDeleted, 6, false)); // Backspace moved the caret
    EXPECT_TRUE(deleting.CanJoin(kTxtCharTyped, 7, false));

    CTxtChangeRecord empty("Text change");
    EXPECT_FALSE(empty.CanJoin(kTxtTextInserted, 0, false));
    empty.closed = true;
    EXPECT_FALSE(empty.CanJoin(kTxtCharTyped, 0, true));
}

TEST(TxtChangeRecord, AFullStepDropsItsOldestQuarter)
{
    CTxtChangeRecord record("Text change");
    for (int i = 0; i < CTxtChangeRecord::kCapacity - 1; ++i)
        record.Add(kTxtCharTyped, i, "a");
    EXPECT_EQ(record.count, CTxtChangeRecord::kCapacity - 1);
    record.Add(kTxtCharTyped, 4095, "b");
    EXPECT_EQ(record.count, 3072);
    EXPECT_EQ(record.entries.front().position, 1024);
    EXPECT_EQ(record.entries.back().text, "b");
}

// A target that edits a string, as the control edits its text.
class StringTarget : public CTxtChangeTarget {
public:
    void ReplayInsert(int position, const std::string& text) override { value.insert(position, text); }
    void ReplayErase(int position, int count) override { value.erase(position, count); }
    void ReplayDone(int position) override { caret = position; }
    std::string value;
    int caret = -1;
};

TEST(TxtChangeRecord, UndoReplaysBackwardsAndRedoForwards)
{
    StringTarget target;
    target.value = "R1 1 2 1k";
    CTxtChangeRecord record("Text change");
    record.target = &target;
    // "1k" selected and replaced by "10k": a deletion and an insertion, one step.
    record.Add(kTxtTextDeleted, 7, "1k");
    target.value.erase(7, 2);
    record.Add(kTxtTextInserted, 7, "10k");
    target.value.insert(7, "10k");
    ASSERT_EQ(target.value, "R1 1 2 10k");
    ASSERT_TRUE(record.Replay());
    EXPECT_EQ(target.value, "R1 1 2 1k");
    EXPECT_EQ(target.caret, 7);
    ASSERT_TRUE(record.Replay());
    EXPECT_EQ(target.value, "R1 1 2 10k");
    EXPECT_EQ(target.caret, 10);
    EXPECT_TRUE(record.closed);
    CTxtChangeRecord nothing("Text change");
    nothing.target = &target;
    EXPECT_FALSE(nothing.Replay());
}

// ---- syntax colours ----

TEST(TxtLineColors, CommentLines)
{
    EXPECT_TRUE(IsTxtCommentLine("* title"));
    EXPECT_TRUE(IsTxtCommentLine("  \t* after blanks"));
    EXPECT_TRUE(IsTxtCommentLine("; a semicolon comment"));
    EXPECT_FALSE(IsTxtCommentLine(";$OXE marker"));
    EXPECT_FALSE(IsTxtCommentLine("R1 1 2 1k ; inline"));
    EXPECT_FALSE(IsTxtCommentLine(""));
}

TEST(TxtLineColors, KeywordLengths)
{
    struct Case {
        const char* text;
        bool plain;
        int length;
    };
    const Case cases[] = {
        {".TRAN 1n 1u", false, 5},
        {".tran(1n 1u)", false, 5},
        {".TRANS 1", false, 0},          // only begins with TRAN
        {".SUBCKT AMP 1 2", false, 7},
        {".ENDS", false, 5},
        {".ENDSPICE", false, 9},
        {".MEASURE TRAN x", false, 8},
        {".MEAS TRAN x", false, 5},
        {".OPTIONS ITL1=100", false, 8},
        {".IF 1", false, 3},
        {".ENDIF", true, 6},             // conditionals stay keywords in plain text
        {".TRAN 1n", true, 0},
        {".END", false, 4},
        {".NOSUCH", false, 0},
        {"TRAN", false, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TxtKeywordLength(c.text, c.plain), c.length) << c.text;
}

TEST(TxtLineColors, ClassesOfASampleCircuit)
{
    const char* const lines[] = {
        "* comment",                 // 0 comment
        "R1 1 0 1k ; load",          // 1 normal
        ";$OXE marker",              // 2 normal
        ".IF 0",                     // 3 normal (the directive itself is read)
        "R2 1 0 2k",                 // 4 inactive
        ".ELSE",                     // 5 normal
        "R3 1 0 3k",                 // 6 normal
        ".ENDIF",                    // 7 normal
        "$ENCRYPTED_START",          // 8 encrypted
        "K9x!garbled",               // 9 encrypted
        "$ENCRYPTED_END",            // 10 normal (not included)
        "$ENCRYPTED_END",            // 11 normal (no open block)
        ".ELSE",                     // 12 error: no open block
        "; done",                    // 13 comment
    };
    std::string bytes;
    for (const char* line : lines)
        bytes += std::string(line) + "\r\n";
    CTxtEditText text;
    text.SetText(bytes);
    const std::vector<uint8_t> expected = {1, 0, 0, 0, 2, 0, 0, 0, 4, 4, 0, 0, 3, 1, 0};
    CTxtLineClasses classes;
    ComputeLineClasses(text, CTxtColorContext{}, classes);
    EXPECT_EQ(classes.classes, expected);

    CTxtColorContext plain;
    plain.plainText = true;
    ComputeLineClasses(text, plain, classes);
    EXPECT_EQ(classes.classes, std::vector<uint8_t>(expected.size(), kTxtLineNormal));
    // A condition the page cannot evaluate switches its branch off and is no error.
    CTxtEditText symbols;
    symbols.SetText(".IF FAST\r\nR1 1 0 1\r\n.ELSE\r\nR2 1 0 1\r\n.ENDIF\r\n");
    CTxtLineClasses symbolClasses;
    ComputeLineClasses(symbols, CTxtColorContext{}, symbolClasses);
    EXPECT_EQ(symbolClasses.classes, (std::vector<uint8_t>{0, 2, 0, 0, 0, 0}));

    CTxtColorContext unused;
    unused.pageInUse = false;
    ComputeLineClasses(text, unused, classes);
    EXPECT_EQ(classes.classes, std::vector<uint8_t>(expected.size(), kTxtLineInactive));
}

TEST(TxtLineColors, EditsOfPlainLinesReclassOnlyThemAsAFullPassWould)
{
    const std::string start = "* c\r\n.IF 0\r\nR2 1 0 2k\r\n.ENDIF\r\n$ENCRYPTED_START\r\nQQ\r\n$ENCRYPTED_END\r\nR3 1 0 3k\r\n";
    struct Edit {
        int line;             // where the edit starts: the end of this line
        std::string insert;   // inserted there
        int erase;            // characters erased there before the insertion
    };
    const Edit edits[] = {
        {2, "\r\n* new\r\nR4 1 0 4k", 0},   // lines added inside the inactive block
        {5, "\r\nXX", 0},                     // a line added inside the protected block
        {7, "", 2},                            // the last line end erased: the lines join
        {7, "\r\n;x", 0},                     // a comment line added after the blocks
    };
    for (const Edit& edit : edits) {
        CTxtEditText text;
        text.SetText(start);
        CTxtLineClasses classes;
        ComputeLineClasses(text, CTxtColorContext{}, classes);
        const int at = text.LineContentEnd(edit.line);
        const int linesBefore = text.LineCount();
        const int lastTouched = text.LineOfIndex(at + edit.erase);
        text.Erase(at, edit.erase);
        const int removed = lastTouched - edit.line;
        text.Insert(at, edit.insert);
        const int added = text.LineCount() - linesBefore + removed;
        ASSERT_TRUE(ReclassEditedLines(text, CTxtColorContext{}, classes, edit.line, removed, added)) << edit.insert;
        CTxtLineClasses fresh;
        ComputeLineClasses(text, CTxtColorContext{}, fresh);
        EXPECT_EQ(classes.classes, fresh.classes) << edit.insert;
        EXPECT_EQ(classes.states, fresh.states) << edit.insert;
    }
    // Classes that do not fit the text are refused.
    CTxtEditText text;
    text.SetText("a\r\nb");
    CTxtLineClasses none;
    EXPECT_FALSE(ReclassEditedLines(text, CTxtColorContext{}, none, 0, 0, 1));
    EXPECT_TRUE(IsClassMarkerLine("  .IF 1"));
    EXPECT_TRUE(IsClassMarkerLine("\t$ENCRYPTED_END"));
    EXPECT_FALSE(IsClassMarkerLine("R1 1 0 1.5k"));
}

TEST(TxtLineColors, RunsOfALine)
{
    using R = TxtColorRole;
    struct Case {
        const char* line;
        uint8_t lineClass;
        bool inUse;
        std::vector<CTxtColorRun> runs;
    };
    const Case cases[] = {
        {"R1 1 2 1k ; load", 0, true, {{0, 10, R::kText}, {10, 16, R::kComment}}},
        {"  .TRAN 1n 1u", 0, true, {{0, 7, R::kKeyword}, {7, 13, R::kText}}},
        {".TRAN;x", 0, true, {{0, 5, R::kText}, {5, 7, R::kComment}}},  // ";" ends no keyword
        {".TRANSIENT 1", 0, true, {{0, 12, R::kText}}},
        {"R1 1 2 ;$OXE 1k", 0, true, {{0, 15, R::kText}}},
        {"* all of it", 1, true, {{0, 11, R::kComment}}},
        {"R2 1 0 2k", 2, true, {{0, 9, R::kDisabled}}},
        {".ELSE", 3, true, {{0, 5, R::kError}}},
        {"xyz", 4, true, {{0, 3, R::kEncrypted}}},
        {".TRAN 1n ; c", 0, false, {{0, 12, R::kDisabled}}},
        {"", 0, true, {}},
    };
    for (const Case& c : cases) {
        CTxtColorContext context;
        context.pageInUse = c.inUse;
        EXPECT_EQ(LineColorRuns(c.line, c.lineClass, context), c.runs) << c.line;
    }
}

TEST(TxtLineColors, SearchHits)
{
    using R = TxtColorRole;
    EXPECT_EQ(FindSearchHits("R1 r1x R1", "r1", false, false),
              (std::vector<CTxtColorRun>{{0, 2, R::kText}, {3, 5, R::kText}, {7, 9, R::kText}}));
    EXPECT_EQ(FindSearchHits("R1 r1x R1", "r1", false, true),
              (std::vector<CTxtColorRun>{{0, 2, R::kText}, {7, 9, R::kText}}));
    EXPECT_EQ(FindSearchHits("R1 r1x R1", "r1", true, false), (std::vector<CTxtColorRun>{{3, 5, R::kText}}));
    EXPECT_EQ(FindSearchHits("aaaa", "aa", true, false), (std::vector<CTxtColorRun>{{0, 2, R::kText}, {2, 4, R::kText}}));
    EXPECT_TRUE(FindSearchHits("abc", "", true, false).empty());
}

} // namespace txt_edit_text_test
