/*
 * Splits one .WARNING line into title, message, condition and value text, and builds the text
 * shown when a warning fires. ParseWarningStatement drives a CWarningReader cursor from left to
 * right: keyword, optional analysis word, one or two quoted texts, then the unquoted remainder,
 * which is cut at its top-level comma. The expressions are only separated and trimmed here, not
 * evaluated. The two functions at the end work on the parsed result and share no state with the
 * reader.
 */
#include "results/warning_statement.h"

#include "netlist/define_messages.h"
#include "results/measure_statement.h"
#include "support/status_codes.h"
#include "support/text_copy.h"
#include "support/wait_dialog.h"

#include <cctype>
#include <strings.h>

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Cursor over one statement. It keeps references to the text and the origin, so both must outlive
// it; pos_ never passes the end of the text, which keeps a later substr from that position valid.
class CWarningReader {
public:
    CWarningReader(CThread* run, const std::string& text, const CSourceOrigin& origin)
        : run_(run), text_(text), origin_(origin)
    {
    }

    void SkipBlanks()
    {
        while (pos_ < text_.size() && IsBlank(text_[pos_]))
            ++pos_;
    }
    // Blanks, at most one comma, blanks.
    void SkipSeparator()
    {
        SkipBlanks();
        if (pos_ < text_.size() && text_[pos_] == ',')
            ++pos_;
        SkipBlanks();
    }
    bool AtQuote() const { return pos_ < text_.size() && text_[pos_] == '"'; }
    bool AtEnd() const { return pos_ >= text_.size(); }
    size_t Position() const { return pos_; }
    void SetPosition(size_t pos) { pos_ = pos; }
    const std::string& Text() const { return text_; }

    // A run of letters, digits and underscores (empty when none starts here).
    std::string Word()
    {
        const size_t start = pos_;
        // The cast matters: isalnum is undefined for the negative values a plain char can hold.
        while (pos_ < text_.size() && (std::isalnum(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '_'))
            ++pos_;
        return text_.substr(start, pos_ - start);
    }
    // The text between double quotes; false after the message when a quote is missing.
    bool Quoted(std::string& out)
    {
        if (!AtQuote())
            return false;
        // There is no escape for a quote, so the next one closes the text. On failure neither the
        // position nor out has changed; an empty pair succeeds with an empty text.
        const size_t close = text_.find('"', pos_ + 1);
        if (close == std::string::npos)
            return false;
        out = text_.substr(pos_ + 1, close - pos_ - 1);
        pos_ = close + 1;
        return true;
    }

    template <typename... Args>
    int Fail(int id, Args... args)
    {
        if (run_) {
            CMessageSource source = MessageSourceOf(origin_);
            WaitDialog(run_, 0, "dWtE", nullptr, &source, text_.c_str(), id, args...);
        }
        return kStatusAlreadyReported;
    }

private:
    CThread* run_;
    const std::string& text_;
    const CSourceOrigin& origin_;
    size_t pos_ = 0;
};

// The two characters backslash and n become CR LF.
std::string WithLineBreaks(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // A backslash before any other character, or at the very end, is copied as it stands.
        if (text[i] == '\\' && i + 1 < text.size() && (text[i + 1] == 'n' || text[i + 1] == 'N')) {
            out += "\r\n";
            ++i;
            continue;
        }
        out += text[i];
    }
    return out;
}

// The position of the first comma outside braces, brackets and parentheses, or npos.
size_t TopLevelComma(const std::string& text)
{
    // Bracket kinds are not told apart, and a stray closer at depth 0 is ignored. In "V(a,b)>5,
    // V(c)" the comma at index 3 lies at depth 1, so the result is 8.
    int depth = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '(' || c == '{' || c == '[')
            ++depth;
        else if ((c == ')' || c == '}' || c == ']') && depth > 0)
            --depth;
        else if (c == ',' && depth == 0)
            return i;
    }
    return std::string::npos;
}

// The dynamic modes run as AC and as DC.
int RunKindOf(int kind)
{
    return kind == 6 ? 1 : kind == 7 ? 2 : kind;
}

} // namespace

int ParseWarningStatement(CThread* run, const std::string& text, const CSourceOrigin& origin, int currentKind,
                          CWarningStatement& out)
{
    // Clears out before text is read, so text and origin must not be members of out.
    out = CWarningStatement{};
    out.statement = text;
    out.origin = origin;
    CWarningReader r(run, text, origin);
    r.SkipBlanks();
    if (!r.AtEnd() && r.Text()[r.Position()] == '.')
        r.SetPosition(r.Position() + 1);
    const std::string keyword = r.Word();
    if (strcasecmp(keyword.c_str(), "WARNING") != 0)
        return r.Fail(kMsgWarningMissingQuote);
    r.SkipBlanks();
    if (!r.AtQuote()) {
        // An analysis word binds the statement to that analysis; any other word stays in place.
        const size_t before = r.Position();
        const int kind = MeasureAnalysisWord(r.Word());
        if (kind < 0) {
            r.SetPosition(before);
        } else {
            // Kind 6 matches a current kind of 1, since both fold to 1. A mismatch returns before
            // the quotes are checked, so errors further along in such a statement raise no
            // message.
            if (currentKind >= 0 && RunKindOf(kind) != RunKindOf(currentKind))
                return 1;
            r.SkipBlanks();
        }
    }
    std::string first;
    if (!r.Quoted(first))
        return r.Fail(kMsgWarningMissingQuote);
    r.SkipSeparator();
    // A second quoted text is what turns the first into the title; with just one, the first is the
    // message.
    if (r.AtQuote()) {
        std::string second;
        if (!r.Quoted(second))
            return r.Fail(kMsgWarningMissingQuote);
        out.title = first;
        out.message = WithLineBreaks(second);
        r.SkipSeparator();
    } else {
        out.message = WithLineBreaks(first);
    }
    const std::string rest = text.substr(r.Position());
    const size_t comma = TopLevelComma(rest);
    // Without a comma the count is npos, and the whole remainder becomes the condition.
    out.condition = TrimmedCopy(rest.substr(0, comma));
    if (comma != std::string::npos)
        out.valueText = TrimmedCopy(rest.substr(comma + 1));
    // A comma promises a value expression, so "V(1)>5," fails although its condition is complete.
    if (out.condition.empty() || (comma != std::string::npos && out.valueText.empty()))
        return r.Fail(kMsgMissingExpressionIn, text.c_str());
    return kStatusOk;
}

std::string WarningHitText(const CWarningStatement& warning, const std::string& valueNumber, const char* xName,
                           const std::string& xNumber)
{
    std::string text = warning.message + " ";
    // valueNumber is used only with a value expression: "High", "V(1)", "5", "T" and "2u" give
    // "High V(1)=5 at T=2u".
    if (!warning.valueText.empty())
        text += warning.valueText + "=" + valueNumber + " ";
    text += "at ";
    text += xName;
    text += "=" + xNumber;
    return text;
}

const char* WarningXName(int analysisKind)
{
    switch (analysisKind) {
    case 0:
    case 3:
    case 4:
        return "T";
    case 1:
    case 5:
        return "F";
    case 2:
        return "DCIN";
    default:
        return "";
    }
}
