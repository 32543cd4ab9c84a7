// The statements of the Build Command dialog without its windows: each of its five commands
// (.MEASURE, .WARNING, .DEFINE, .HELP, .PARAMETERS) as a record of tokens that composes one
// statement and splits an existing one back into its tokens. The tokens keep the blanks that stood
// between the parts of a statement read from text, so that composing it again changes nothing the
// user did not edit. The dialog's pages (gui/build_command_dialog.h) show and edit these records.
//
// In rich mode the start text is RTF: every token read from it keeps the character formats its
// characters had (one per byte of its text), and the statement is composed as formatted runs, so
// that a formatted grid text keeps its formatting when it is edited here. A token's formats belong
// to character positions: retyping a field gives character i of the new text format i of the old.
#pragma once

#include "support/rtf_text.h"

#include <memory>
#include <string>
#include <vector>

// One word or separator of a statement; formats (rich mode) are those of its characters, possibly
// fewer (the last then holds for the rest) or none (the start text's common format holds).
struct CBCToken {
    std::string text;
    std::vector<CRichFormat> formats;
    bool empty() const { return text.empty(); }
};

// The formatted start text of rich mode: its plain text (line feeds made blanks, carriage returns
// dropped), the format of each of its bytes and the format all its characters share.
struct CBCRichInput {
    std::string plain;
    std::vector<CRichFormat> formats;
    CRichFormat defaultFormat;
    std::string baseFace;
    const char* parsed = nullptr;   // the text being parsed, from which token positions count
};

// A statement being composed: the plain text, and in rich mode the formatted runs beside it.
class CBCOutput {
public:
    explicit CBCOutput(const CBCRichInput* rich) : rich_(rich) {}
    // Appends the text; character i takes the token's format i (or its last one, or the common
    // format when it has none).
    void Append(const std::string& text, const CBCToken* formatsOf = nullptr);
    CBCOutput& operator+=(const std::string& text)
    {
        Append(text);
        return *this;
    }
    const std::string& Plain() const { return plain_; }
    // The RTF of the runs (rich mode; the plain text as one run otherwise).
    std::string Rtf() const;

private:
    const CBCRichInput* rich_;
    std::string plain_;
    CRichText runs_;
};

// The analysis list of the .MEASURE and .WARNING pages; item 0 stands for none.
extern const char* const kBuildAnalysisItems[7];

// The quoted form of a text: a double quote in front unless it begins with one, one at the end
// when the result is a single character or does not end with one; inner double quotes become
// single quotes. An empty text gives a pair of double quotes.
std::string QuoteToken(const std::string& text);

// The command of one page: its keyword token, what it composes and how it reads a statement.
class CBCCommand {
public:
    virtual ~CBCCommand() = default;
    // The index of the command's keyword in the netlist's keyword table (CThread::DotCommandName).
    virtual int DotCommandIndex() const = 0;
    // The statement from the tokens (an empty keyword is written "<expr>"): plain, or composed with
    // the tokens' formats.
    std::string BuildCommand() const;
    CBCOutput Compose() const;
    // "Bold Keywords": the command keyword, and the page's keyword tokens, made bold.
    virtual void BoldKeywords();
    // The token's formats extended to the length of its text (copies of the last, or the common
    // format), each made bold.
    void BoldToken(CBCToken& token) const;
    // Reads the text after the command word into the tokens; 0, or 15055 when the page cannot show
    // the statement.
    virtual int ParseCommand(const char* rest) = 0;
    // "<Parameter>" on the .HELP page, "<expr>" and "<name>" elsewhere: the length of the
    // placeholder the text begins with (any case), 0 when none.
    int PlaceholderLength(const char* text) const;

    CBCToken keyword;
    // The formatted start text (rich mode), shared by the five commands; null in plain mode.
    const CBCRichInput* rich = nullptr;

protected:
    // The tokens after the keyword, appended to out.
    virtual void AppendTokens(CBCOutput& out) const = 0;
    // The formats of the length characters at the cursor into the token (rich mode, while parsing).
    void CaptureFormats(const char* at, size_t length, CBCToken& token) const;
    // The blanks at the cursor into the token, the cursor past them.
    void ReadBlanks(CBCToken& token, const char*& cursor) const;
    // Blanks, one optional "=", blanks.
    void ReadEquals(CBCToken& token, const char*& cursor) const;

    // The readers of the parts of a statement; each moves the cursor past what it read.
    void ReadWord(CBCToken& token, const char*& cursor) const;    // an identifier (or placeholder)
    void ReadToken(CBCToken& token, const char*& cursor) const;   // a value word, a call stays one
    void ReadValue(CBCToken& token, const char*& cursor, int scanFlags = 0x45) const;  // an expression
    // A keyword group: its separator and keyword as read, then the equals and the value after the
    // cursor (group: separator, keyword, equals, value).
    void ReadGroup(const CBCToken& sep, const CBCToken& word, CBCToken* group[4], const char*& cursor) const;
};

// The .MEASURE statement.
class CBCMeasure : public CBCCommand {
public:
    struct Row {
        CBCToken functionSep, function, exprSep, expr, condSep, condKeyword, condEquals, condValue;
        CBCToken tdSep, tdKeyword, tdEquals, tdValue, searchSep, searchKeyword, searchEquals, searchCount;
    };
    CBCMeasure();
    int DotCommandIndex() const override { return 23; }
    int ParseCommand(const char* rest) override;
    void BoldKeywords() override;

    // 1 AVG MAX MIN PP RMS PARAM INTEGRAL INTEG; 2 TRIG TARG; 3 FIND WHEN DERIVATIVE DERIV; 0 other
    // or empty (of row 1's function).
    int FunctionKind() const;
    // Row 1's function is WHEN, or FIND / DERIV(ATIVE) with the condition WHEN.
    bool IsWhenCondition() const;
    bool FunctionIs(int row, const char* name) const;
    // The items of row 1's When box (sorted) for the kind, and of row 2's Function box.
    std::vector<std::string> ConditionItems() const;
    std::vector<std::string> SecondFunctionItems() const;
    // What the page's lists do with tokens that they do not hold: an analysis or search keyword not
    // in its list is emptied, a condition keyword not in its list becomes the list's first item
    // ("AT"), row 2's function not offered is emptied. True when anything changed.
    bool FixSelections();

    CBCToken analysisSep, analysis, nameSep, name;
    Row rows[2];
    CBCToken whenBlanks, whenEquals, whenRight;
    CBCToken fromSep, fromKeyword, fromEquals, fromValue, toSep, toKeyword, toEquals, toValue;

protected:
    void AppendTokens(CBCOutput& out) const override;

private:
    void AppendRowTail(CBCOutput& out, const Row& row) const;
    // The row's TD or search group when the word is TD, CROSS, RISE or FALL; false for another word.
    bool ReadRowGroup(Row& row, const CBCToken& sep, const CBCToken& word, const char*& cursor) const;
    int ParseTrigTarg(const char* cursor);
    void ParseFindWhen(const char* cursor);
    void ParseOtherFunction(const char* cursor);
};

// The .WARNING statement.
class CBCWarning : public CBCCommand {
public:
    CBCWarning() { printSep.text = ","; }
    int DotCommandIndex() const override { return 28; }
    int ParseCommand(const char* rest) override;
    void BoldKeywords() override;

    CBCToken analysisSep, analysis, titleSep, title, messageSep, message, conditionSep, condition;
    CBCToken printSep, print;

protected:
    void AppendTokens(CBCOutput& out) const override;
};

// The .DEFINE statement: [{LOT[/n][distribution]=tolerance[%]}] name value.
class CBCDefine : public CBCCommand {
public:
    CBCDefine();
    int DotCommandIndex() const override { return 3; }
    int ParseCommand(const char* rest) override;
    void BoldKeywords() override;

    CBCToken toleranceSep, openBrace, lot, slash, lotNumber, distribution, equals, tolerance, percent, closeBrace;
    CBCToken nameSep, name, valueSep, value;
    bool toleranceOn = false;
    bool percentOn = true;

protected:
    void AppendTokens(CBCOutput& out) const override;
};

// The distributions of the .DEFINE page's list; item 0 stands for none.
extern const char* const kDefineDistributionItems[4];

// The .HELP statement: the help text of one parameter of the macro.
class CBCHelp : public CBCCommand {
public:
    int DotCommandIndex() const override { return 19; }
    int ParseCommand(const char* rest) override;

    // The declared parameters (the Parameter box's items).
    std::vector<std::string> parameters;
    CBCToken parameterSep, parameter, messageSep, message;

protected:
    void AppendTokens(CBCOutput& out) const override;
};

// The names a .PARAMETERS statement declares, upper-cased, without their defaults; empty when the
// text holds no parameter list.
std::vector<std::string> DeclaredParameters(const std::string& statement);

// The .PARAMETERS statement: (name[=default], ...).
class CBCParameters : public CBCCommand {
public:
    struct Row {
        CBCToken name, equals, value, separator;
    };
    CBCParameters();
    int DotCommandIndex() const override { return 2; }
    int ParseCommand(const char* rest) override;
    // Every row's equals becomes "=" and its separator ",", the last row's separator empty.
    void FixSeparators();

    CBCToken blanksBefore, openParen, closeParen;
    std::vector<Row> rows;

protected:
    void AppendTokens(CBCOutput& out) const override;
};

// The five commands in the order of the dialog's table: .MEASURE, .WARNING, .DEFINE, .HELP,
// .PARAMETERS (row 0 is the start page).
struct CBuildCommandSet {
    CBuildCommandSet();
    CBCCommand* Row(int row) const { return commands[row].get(); }
    // The row of a dot-command index; -1 when none.
    int RowOf(int dotCommandIndex) const;
    // Reads a start text: its first word names the command (".MEAS" counts for .MEASURE), whose
    // record reads the rest; an empty text chooses .MEASURE. The chosen row, or -1 when the word
    // names none of the five commands or the command cannot show the statement.
    int ParseStartText(const std::string& text);
    // Rich mode: the start text is RTF, whose formats the tokens keep; -1 too for a text that is no
    // readable RTF (an empty text counts as an empty statement).
    int ParseRichStartText(const std::string& rtf);
    bool RichMode() const { return rich_ != nullptr; }
    // The row of the command that the text's first word names; -1 when none (an empty text too).
    static int CommandRowOf(const std::string& text);

    // The row of the command whose keyword the word is (".MEAS" counts for .MEASURE); -1 when none.
    int RowOfWord(const std::string& word) const;

    std::unique_ptr<CBCCommand> commands[5];
    CBCMeasure* measure;
    CBCWarning* warning;
    CBCDefine* define;
    CBCHelp* help;
    CBCParameters* parameters;

private:
    std::unique_ptr<CBCRichInput> rich_;
};
