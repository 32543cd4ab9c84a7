/*
 * Compiles logic and pin-delay texts into postfix programs and evaluates these on a stack of
 * levels. CompileLogicExpression and CompilePinDelay fill a device whose name list starts with the
 * pins in pin order, followed by temporaries, so that an index range tells what a name is.
 * CExprCompiler emits operators after their operands and records the depth that later sizes the
 * evaluation stack. Times are compiled in seconds; ConvertExpressionTimes must turn them into unit
 * counts before EvaluateCondition or EvaluateDelay reads them.
 */
#include "digital/logic_expression.h"

#include "digital/digital_states.h"
#include "support/number_text.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace digital {

bool IsSectionNameChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || std::strchr("_$/-+*%.", c) != nullptr;
}

void CSectionText::SkipBlanks()
{
    while (at_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[at_])))
        ++at_;
}

bool CSectionText::AtEnd()
{
    SkipBlanks();
    return at_ >= text_.size();
}

// Gives an empty string, with blanks skipped, when the next character cannot be part of a name;
// callers test for that. The character set is wider than that of ValidVariable, so "A-B" is read
// whole and then refused as a name, not split at the sign.
std::string CSectionText::Token()
{
    SkipBlanks();
    const size_t start = at_;
    while (at_ < text_.size() && IsSectionNameChar(text_[at_]))
        ++at_;
    return text_.substr(start, at_ - start);
}

// Describes what stands at the position for an error message and leaves it unread, apart from
// blanks: a whole name, else a single character such as "{", else "Nothing" at the end of the
// text.
std::string CSectionText::Found()
{
    SkipBlanks();
    size_t end = at_;
    while (end < text_.size() && IsSectionNameChar(text_[end]))
        ++end;
    if (end == at_ && at_ < text_.size())
        end = at_ + 1;
    return end == at_ ? std::string("Nothing") : text_.substr(at_, end - at_);
}

// Fills in the omitted members of a triple, with the typical value leading when it is given. With
// mnty 0.4 and tymx 1.6, a typical 10 gives 4 and 16, a minimum of 4 alone gives 10 and 16, and a
// maximum of 16 alone gives 10 and 4. Minimum and maximum together put the typical value halfway.
// Both scales are divisors here, so they must not be zero.
void CompleteDelayTriple(double& mn, double& ty, double& mx, bool givenMin, bool givenTyp, bool givenMax,
                         double mnty, double tymx)
{
    if (givenTyp) {
        if (!givenMin)
            mn = mnty * ty;
        if (!givenMax)
            mx = tymx * ty;
    } else if (givenMin && givenMax) {
        ty = 0.5 * (mn + mx);
    } else if (givenMin) {
        ty = mn / mnty;
        mx = tymx * ty;
    } else if (givenMax) {
        ty = mx / tymx;
        mn = mnty * ty;
    } else {
        // Callers mark an omitted time by a negative number, so a triple with nothing given is
        // cleared instead of keeping those marks.
        mn = ty = mx = 0.0;
    }
}

namespace {

constexpr int kLevelZ = 5;     // a pin at strength 0, as the expressions see it
constexpr int kClassAny = 7;   // "$" of a transition predicate

std::string Upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// A variable name: a letter, "_" or "$" first, then letters, digits and "_", "$", "/", "%", ".".
bool ValidVariable(const std::string& name)
{
    if (name.empty() || !(std::isalpha(static_cast<unsigned char>(name[0])) || name[0] == '_' || name[0] == '$'))
        return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || std::strchr("_$/%.", c) != nullptr;
    });
}

// A number with an optional scale suffix and unit ("2.5NS", "1e-9", "10P").
bool ReadScaled(const std::string& text, double& value)
{
    const char* begin = text.c_str();
    char* end = nullptr;
    // strtod takes the exponent along with the digits, so "1e-9" leaves no suffix while "10P"
    // leaves "P" for the scale.
    value = std::strtod(begin, &end);
    if (end == begin)
        return false;
    std::string suffix = Upper(end);
    // An empty suffix passes this test; a digit, blank or sign after the number, as in "1N2", does
    // not.
    if (!std::all_of(suffix.begin(), suffix.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)); }))
        return false;
    const double scale = ScaleSuffixValue(suffix.c_str()).value;   // a unit alone ("S") scales by 1
    value *= scale;
    // Catches a number too large for a double, such as 1e999, which strtod returns as infinity.
    return std::isfinite(value);
}

// Name-list look-up without regard to case: the first output or temporary of that name at once,
// else the last input of that name; -1 when absent.
int32_t FindName(const std::vector<CNameEntry>& names, const std::string& name)
{
    // The list holds names in upper case, so folding the key alone is enough for the comparison.
    const std::string key = Upper(name);
    int32_t input = -1;
    for (size_t i = 0; i < names.size(); ++i) {
        if (names[i].name != key)
            continue;
        if (names[i].flag == kNameOutput || names[i].flag == kNameTemporary)
            return static_cast<int32_t>(i);
        input = static_cast<int32_t>(i);
    }
    return input;
}

// An existing entry is returned whatever its flag, and flag applies just to a new one. Callers
// must therefore check the index range to learn whether they got an input, an output or a
// temporary. Entries are appended, so indices already compiled into programs stay valid.
int32_t FindOrAddName(std::vector<CNameEntry>& names, const std::string& name, int flag)
{
    const int32_t found = FindName(names, name);
    if (found >= 0)
        return found;
    names.push_back({Upper(name), flag});
    return static_cast<int32_t>(names.size()) - 1;
}

// ---- reading the section texts ----

// The reading position of a text reader, made before the reader's scanner that refers to it.
struct CTextPosition {
    size_t position = 0;
};

class CTextReader : private CTextPosition, public CSectionText {
public:
    explicit CTextReader(const std::string& text) : CSectionText(text, position) {}
    bool Take(const char* word)
    {
        // The word is matched with regard to case and needs no separator after it, so "={" can be
        // taken as two marks in a row. On a mismatch just the blanks are consumed.
        SkipBlanks();
        const size_t n = std::strlen(word);
        if (text_.compare(at_, n, word) != 0)
            return false;
        at_ += n;
        return true;
    }
    // The text between "{" and its "}" after "=": false with the expecting message.
    bool BracedValue(const std::string& after, std::string& value, CExprError& error)
    {
        for (const char* mark : {"=", "{"})
            if (!Take(mark)) {
                error = {kMsgExpectingAfter, mark, Found(), after};
                return false;
            }
        // The value ends at the first "}", so braces do not nest. The position moves behind the
        // brace, ready for the next rule.
        const size_t close = text_.find('}', at_);
        if (close == std::string::npos) {
            at_ = text_.size();
            error = {kMsgExpectingAfter, "}", "Nothing", after};
            return false;
        }
        value = text_.substr(at_, close - at_);
        at_ = close + 1;
        return true;
    }
    // A section keyword at the position: its type, or 0.
    int SectionKeyword()
    {
        SkipBlanks();
        // The position moves past the keyword on a match and stays where it is otherwise.
        return MatchSectionKeyword(text_, at_);
    }
    // The text up to the next "=" (output names of a rule).
    std::string UpToEquals()
    {
        // The "=" itself is left for BracedValue, which also reports its absence when this took
        // the rest of the text.
        const size_t eq = text_.find('=', at_);
        const size_t end = eq == std::string::npos ? text_.size() : eq;
        std::string part = text_.substr(at_, end - at_);
        at_ = end;
        return part;
    }
    size_t Position() const { return at_; }
    // Limited to the text's length, because compare and substr throw for a position beyond it.
    void MoveTo(size_t at) { at_ = std::min(at, text_.size()); }
};

// ---- the expression compiler ----

enum class ExprMode { kState, kCondition, kDelay };

// A recursive-descent compiler with one token of look-ahead in token_. Each grammar method expects
// its first token loaded and leaves the token after its part loaded. With A and B at indices 0 and
// 1, "A & ~B" becomes kVariable 0, kVariable 1, kNot, kAnd with depth 2. The text, names and error
// are held by reference and must outlive the object.
class CExprCompiler {
public:
    CExprCompiler(const std::string& text, const std::vector<CNameEntry>& names, int32_t inputSide, ExprMode mode,
                  CExprError& error)
        : text_(text), names_(names), inputSide_(inputSide), mode_(mode), error_(error)
    {
    }

    bool Compile(CExprProgram& program)
    {
        Next();
        bool ok = mode_ == ExprMode::kDelay ? DelayExpression() : Or();
        // The grammar stops at the first token it cannot use, so leftovers such as the second name
        // in "A B" are refused here. In state mode this is also where a top-level "==" ends up.
        if (ok && token_.kind != TokenKind::kEnd)
            ok = Fail("operator");
        if (!ok)
            return false;
        // The caller's program is written after full success, and an error leaves it untouched.
        program.cells = std::move(cells_);
        // A bare DELAY pushes no level, so its recorded depth of 0 is raised to 1.
        program.depth = std::max<size_t>(maxDepth_, 1);
        return true;
    }

private:
    enum class TokenKind { kEnd, kName, kNumber, kConstant, kOperator };
    struct CToken {
        TokenKind kind = TokenKind::kEnd;
        std::string text;
    };

    void Next()
    {
        while (at_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[at_])))
            ++at_;
        token_ = {};
        if (at_ >= text_.size())
            return;
        const char c = text_[at_];
        const auto digit = [&](size_t i) { return i < text_.size() && std::isdigit(static_cast<unsigned char>(text_[i])); };
        // The character after the quote is stored in upper case, so 'x and 'X are the same
        // constant. A quote at the very end of the text falls through and becomes an operator
        // token, which the grammar refuses.
        if (c == '\'' && at_ + 1 < text_.size()) {
            token_ = {TokenKind::kConstant, std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(text_[at_ + 1]))))};
            at_ += 2;
            return;
        }
        // The grammar has no arithmetic, so a sign before a digit belongs to the number; that is
        // how the -1 of an omitted delay time is read.
        if (std::isdigit(static_cast<unsigned char>(c)) || (c == '.' && digit(at_ + 1)) ||
            ((c == '-' || c == '+') && (digit(at_ + 1) || (text_[at_ + 1] == '.' && digit(at_ + 2))))) {
            const size_t start = at_++;
            while (at_ < text_.size()) {
                const char d = text_[at_];
                // A sign inside a number is kept just after an exponent letter between digits. In
                // "1e-9" the "-" follows "e", has "1" before that and "9" behind it, so the text
                // stays one token.
                const bool exponentSign = (d == '-' || d == '+') && (text_[at_ - 1] == 'e' || text_[at_ - 1] == 'E') &&
                                          digit(at_ + 1) && digit(at_ - 2);
                if (!(std::isalnum(static_cast<unsigned char>(d)) || d == '.' || exponentSign))
                    break;
                // Letters are taken too, so "2.5NS" is one token for ReadScaled to decode, and
                // "1A" is one token that Primary refuses.
                ++at_;
            }
            token_ = {TokenKind::kNumber, text_.substr(start, at_ - start)};
            return;
        }
        if (std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == '$') {
            const size_t start = at_;
            while (at_ < text_.size() && (std::isalnum(static_cast<unsigned char>(text_[at_])) ||
                                          std::strchr("_$/%.", text_[at_]) != nullptr))
                ++at_;
            token_ = {TokenKind::kName, text_.substr(start, at_ - start)};
            return;
        }
        // Tested before the single-character case, which would otherwise split "==" into two
        // tokens.
        if ((c == '=' || c == '!') && at_ + 1 < text_.size() && text_[at_ + 1] == '=') {
            token_ = {TokenKind::kOperator, text_.substr(at_, 2)};
            at_ += 2;
            return;
        }
        // Unknown characters become operators as well; they need no check here because the grammar
        // finds no place for them.
        token_ = {TokenKind::kOperator, std::string(1, c)};
        ++at_;
    }

    bool Fail(const char* expected)
    {
        // The current token is reported as what was found, so a caller must fail before it moves
        // on with Next.
        error_ = {kMsgExprExpecting, expected, token_.kind == TokenKind::kEnd ? std::string("Nothing") : token_.text, ""};
        return false;
    }
    bool Is(const char* op) const { return token_.kind == TokenKind::kOperator && token_.text == op; }
    bool Expect(const char* op)
    {
        if (!Is(op))
            return Fail(op);
        Next();
        return true;
    }
    // Appends a cell and follows the height the stack will have at run time: effect is 1 for an
    // operand, -1 for a binary operator and 0 for kNot. For "A | B & C" the height goes 1, 2, 3,
    // 2, 1, so the program needs a depth of 3.
    void Emit(ExprOp op, int32_t operand = 0, int effect = 0)
    {
        CExprCell cell;
        cell.op = op;
        cell.operand = operand;
        cells_.push_back(cell);
        depth_ = static_cast<size_t>(static_cast<long>(depth_) + effect);
        maxDepth_ = std::max(maxDepth_, depth_);
    }

    // or := xor { "|" xor }; xor := and { "^" and }; and := equality { "&" equality }
    bool Or()
    {
        if (!Xor())
            return false;
        while (Is("|")) {
            Next();
            if (!Xor())
                return false;
            // Emitted once both operands are in the program: "A | B | C" is laid out as A B | C |
            // and works from left to right. Xor and And follow the same pattern one level tighter.
            Emit(ExprOp::kOr, 0, -1);
        }
        return true;
    }
    bool Xor()
    {
        if (!And())
            return false;
        while (Is("^")) {
            Next();
            if (!And())
                return false;
            Emit(ExprOp::kXor, 0, -1);
        }
        return true;
    }
    bool And()
    {
        if (!Equality())
            return false;
        while (Is("&")) {
            Next();
            if (!Equality())
                return false;
            Emit(ExprOp::kAnd, 0, -1);
        }
        return true;
    }
    bool Equality()
    {
        if (!Unary())
            return false;
        // A comparison binds tighter than "&" and does not chain: "A == B & C" means (A == B) & C,
        // while "A == B == C" stops at the second "==". In state mode the operator is left unread
        // and so ends in an error.
        if (mode_ == ExprMode::kState || !(Is("==") || Is("!=")))
            return true;
        const bool equal = Is("==");
        Next();
        if (!Unary())
            return false;
        Emit(equal ? ExprOp::kEqual : ExprOp::kNotEqual, 0, -1);
        return true;
    }
    // Nesting deeper than this is refused, so that no text can exhaust the reader's own stack.
    static constexpr int kMaxNesting = 2000;
    bool Unary()
    {
        if (Is("~")) {
            // The count is shared with the parentheses of Primary, so "~(~A)" reaches 3. It is
            // lowered just on success, as a failure ends the whole compilation.
            if (++nesting_ > kMaxNesting)
                return Fail("at most 2000 nested levels");
            Next();
            if (!Unary())
                return false;
            --nesting_;
            Emit(ExprOp::kNot);
            return true;
        }
        return Primary();
    }
    bool Primary()
    {
        if (Is("(")) {
            if (++nesting_ > kMaxNesting)
                return Fail("at most 2000 nested levels");
            Next();
            if (!Or())
                return false;
            --nesting_;
            return Expect(")");
        }
        if (token_.kind == TokenKind::kConstant) {
            const int level = LevelOfChar(token_.text[0]);
            // 'Z gets the level by which a pin at strength 0 is seen here, whatever LevelOfChar
            // returns for that letter.
            const int value = token_.text[0] == 'Z' ? kLevelZ : level;
            if (value == kIllegalStateChar || value == kLevelUnknownRead)
                return Fail("'0, '1, 'R, 'F, 'X or 'Z");
            Emit(ExprOp::kLevel, value, 1);
            Next();
            return true;
        }
        // A plain 0 or 1 works without the quote; other numbers have no meaning as a level.
        if (token_.kind == TokenKind::kNumber && (token_.text == "0" || token_.text == "1")) {
            Emit(ExprOp::kLevel, token_.text == "1" ? kLevel1 : kLevel0, 1);
            Next();
            return true;
        }
        if (token_.kind != TokenKind::kName)
            return Fail("operand");
        const std::string name = Upper(token_.text);
        // In state mode these words are ordinary variable names. In the other modes they are taken
        // before the name list is searched, so a pin of such a name cannot be reached.
        if (mode_ != ExprMode::kState) {
            if (name.rfind("TRN_", 0) == 0 && name.size() == 6)
                return Transition(name);
            if (name == "CHANGED" || name == "CHANGED_LH" || name == "CHANGED_HL")
                return Changed(name);
        }
        // A temporary is found just when an earlier rule has assigned it, because its name joins
        // the list after its own expression was compiled.
        const int32_t index = FindName(names_, name);
        if (index < 0) {
            error_ = {kMsgExprUnknownName, token_.text, "", ""};
            return false;
        }
        Emit(ExprOp::kVariable, index, 1);
        Next();
        return true;
    }
    bool Transition(const std::string& name)
    {
        const auto classOf = [](char c) {
            return c == 'L' ? int{kLevel0} : c == 'H' ? int{kLevel1} : c == 'Z' ? kLevelZ : c == '$' ? kClassAny : -1;
        };
        const int from = classOf(name[4]), to = classOf(name[5]);
        // Refuses letters outside L, H, Z and $, a transition to the same class, and "$" on both
        // sides.
        if (from < 0 || to < 0 || from == to || (from == kClassAny && to == kClassAny)) {
            error_ = {kMsgExprUnknownName, token_.text, "", ""};
            return false;
        }
        // Both classes fit below 8, so one operand carries the pair: TRN_Z$ gives 5 * 8 + 7 = 47,
        // which evaluation splits into 47 / 8 = 5 and 47 % 8 = 7.
        Emit(ExprOp::kTransition, from * 8 + to, 1);
        Next();
        return true;
    }
    bool Changed(const std::string& name)
    {
        Next();
        if (!Expect("("))
            return false;
        if (token_.kind != TokenKind::kName)
            return Fail("input pin");
        const int32_t index = FindName(names_, token_.text);
        if (index < 0) {
            error_ = {kMsgExprUnknownName, token_.text, "", ""};
            return false;
        }
        // The times and codes of last changes are looked up by input index, so an output or
        // temporary cannot be tested. FindName prefers an output, which means that a name shared
        // with an input is refused as well.
        if (index >= inputSide_)
            return Fail("input pin");
        Next();
        if (!Expect(","))
            return false;
        double window = 0.0;
        if (token_.kind != TokenKind::kNumber || !ReadScaled(token_.text, window) || window < 0.0)
            return Fail("time");
        Next();
        if (!Expect(")"))
            return false;
        Emit(name == "CHANGED" ? ExprOp::kChanged : name == "CHANGED_LH" ? ExprOp::kChangedRise : ExprOp::kChangedFall,
             index, 1);
        // Emit has just appended this cell. The window stays in seconds until
        // ConvertExpressionTimes fills units[0].
        cells_.back().seconds[0] = window;
        return true;
    }
    bool Triple()
    {
        if (token_.kind != TokenKind::kName || Upper(token_.text) != "DELAY")
            return Fail("DELAY");
        Next();
        if (!Expect("("))
            return false;
        CExprCell cell;
        cell.op = ExprOp::kDelay;
        for (int k = 0; k < 3; ++k) {
            if (k > 0 && !Expect(","))
                return false;
            // Negative times are accepted here, unlike in CHANGED: they mark a member of the
            // triple as omitted, as in DELAY(-1,10NS,-1).
            if (token_.kind != TokenKind::kNumber || !ReadScaled(token_.text, cell.seconds[k]))
                return Fail("time");
            Next();
        }
        if (!Expect(")"))
            return false;
        // Added without Emit because a triple is carried in the cell itself and does not touch the
        // level stack.
        cells_.push_back(cell);
        return true;
    }
    // delay := DELAY(...) | CASE(condition, DELAY(...), ..., DELAY(...))
    bool DelayExpression()
    {
        // CASE(A, DELAY(...), DELAY(...)) is laid out as kVariable, kDelay, kCase, kDelay, kEnd.
        // The loop takes a condition with its triple on each pass, and a triple standing where a
        // condition could start is the default that must close the list.
        if (token_.kind == TokenKind::kName && Upper(token_.text) == "CASE") {
            Next();
            if (!Expect("("))
                return false;
            for (;;) {
                if (token_.kind == TokenKind::kName && Upper(token_.text) == "DELAY") {
                    if (!Triple())
                        return false;
                    if (Is(")")) {
                        Next();
                        Emit(ExprOp::kEnd);
                        return true;
                    }
                    error_ = {kMsgNoDelayTriple, "", "", ""};   // a triple that is not the last
                    return false;
                }
                if (token_.kind == TokenKind::kEnd || Is(")")) {
                    error_ = {kMsgNoDelayTriple, "", "", ""};
                    return false;
                }
                if (!Or() || !Expect(",") || !Triple())
                    return false;
                // Placed behind the triple, so that at run time both the condition and the
                // candidate delay are at hand; the -1 accounts for the condition it pops.
                Emit(ExprOp::kCase, 0, -1);
                if (Is(")")) {
                    error_ = {kMsgNoDelayTriple, "", "", ""};   // no default triple
                    return false;
                }
                if (!Expect(","))
                    return false;
            }
        }
        if (token_.kind == TokenKind::kName && Upper(token_.text) == "DELAY") {
            if (!Triple())
                return false;
            // A single DELAY gets the same end mark as a CASE, and EvaluateDelay needs it to
            // accept the triple.
            Emit(ExprOp::kEnd);
            return true;
        }
        if (token_.kind == TokenKind::kEnd) {
            error_ = {kMsgNoDelayTriple, "", "", ""};
            return false;
        }
        return Fail("DELAY or CASE");
    }

    const std::string& text_;
    // Refers to the device's own list, which must not change during a compilation; the compile
    // functions therefore add a target name afterwards.
    const std::vector<CNameEntry>& names_;
    int32_t inputSide_;
    ExprMode mode_;
    CExprError& error_;
    size_t at_ = 0;
    CToken token_;
    std::vector<CExprCell> cells_;
    size_t depth_ = 0, maxDepth_ = 0;
    int nesting_ = 0;
};

bool CompileExpression(const std::string& text, const std::vector<CNameEntry>& names, int32_t inputSide,
                       ExprMode mode, CExprProgram& program, CExprError& error)
{
    CExprCompiler compiler(text, names, inputSide, mode, error);
    return compiler.Compile(program);
}

// Returns the message id it stores, so that a caller can set the error and leave in one statement.
int FailWith(CExprError& error, int message, const std::string& first = "", const std::string& second = "",
             const std::string& third = "")
{
    error = {message, first, second, third};
    return message;
}

bool AddPins(std::vector<CNameEntry>& names, const std::vector<std::string>& pins, int32_t inputSide, CExprError& error)
{
    names.clear();
    for (size_t p = 0; p < pins.size(); ++p) {
        if (!ValidVariable(pins[p])) {
            FailWith(error, kMsgIllegalVariable, pins[p]);
            return false;
        }
        // Appended without looking for duplicates: entry p must remain pin p even when an input
        // and an output share a name.
        names.push_back({Upper(pins[p]), static_cast<int32_t>(p) < inputSide ? kNameInput : kNameOutput});
    }
    return true;
}

// A stack of levels sized from the program's recorded depth; every push and pop is checked.
class CLevelStack {
public:
    explicit CLevelStack(size_t depth) : cells_(depth + 1, kLevelX) {}
    bool Push(int level)
    {
        if (top_ >= cells_.size())
            return false;
        cells_[top_++] = level;
        return true;
    }
    bool Pop(int& level)
    {
        if (top_ == 0)
            return false;
        level = cells_[--top_];
        return true;
    }
    bool Empty() const { return top_ == 0; }

private:
    std::vector<int> cells_;
    size_t top_ = 0;
};

// Folds levels above kLevelX into it, for the logic operators and for final results. Comparisons
// use the raw levels, which lets a condition tell 'Z from 'X.
int Unknown(int level) { return level > kLevelX ? int{kLevelX} : level; }

// One operation of the level algebra on the stack; false for a stack fault.
bool LevelOperation(const CExprCell& cell, CLevelStack& stack, const CPinDelayInputs* pins,
                    const std::vector<uint8_t>& state)
{
    int a = kLevelX, b = kLevelX;
    switch (cell.op) {
    case ExprOp::kLevel:
        return stack.Push(cell.operand);
    case ExprOp::kVariable:
        // An index outside the given state reads as X instead of reaching past the vector.
        return stack.Push(cell.operand >= 0 && static_cast<size_t>(cell.operand) < state.size() ? state[static_cast<size_t>(cell.operand)]
                                                                                           : int{kLevelX});
    case ExprOp::kNot:
        return stack.Pop(a) && stack.Push(NotLevel(Unknown(a)));
    case ExprOp::kAnd:
        return stack.Pop(b) && stack.Pop(a) && stack.Push(AndLevels(Unknown(a), Unknown(b)));
    case ExprOp::kOr:
        return stack.Pop(b) && stack.Pop(a) && stack.Push(OrLevels(Unknown(a), Unknown(b)));
    case ExprOp::kXor:
        return stack.Pop(b) && stack.Pop(a) && stack.Push(XorLevels(Unknown(a), Unknown(b)));
    case ExprOp::kEqual:
    case ExprOp::kNotEqual:
        if (!stack.Pop(b) || !stack.Pop(a))
            return false;
        // Compares the level codes themselves, so the result is 0 or 1 even for unknowns: 'X == 'X
        // gives 1.
        return stack.Push(((a == b) == (cell.op == ExprOp::kEqual)) ? kLevel1 : kLevel0);
    case ExprOp::kTransition: {
        // EvaluateStateExpression passes no pin data, so a transition or change test there counts
        // as a fault of the program.
        if (!pins)
            return false;
        const int from = cell.operand / 8, to = cell.operand % 8;
        const bool fromOk = from == kClassAny || pins->oldClass == from;
        const bool toOk = to == kClassAny || pins->newClass == to;
        return stack.Push(fromOk && toOk ? kLevel1 : kLevel0);
    }
    case ExprOp::kChanged:
    case ExprOp::kChangedRise:
    case ExprOp::kChangedFall: {
        if (!pins || cell.operand < 0 || cell.operand >= pins->inputSide)
            return false;
        const auto v = static_cast<size_t>(cell.operand);
        const int code = pins->lastCode[v];
        // The codes match those of TransitionCode: 4 is no change, 1 a rise and 2 a fall. Plain
        // CHANGED thus also accepts code 3, a change to Z.
        const bool kindOk = cell.op == ExprOp::kChanged ? code != 4 : cell.op == ExprOp::kChangedRise ? code == 1 : code == 2;
        // Unsigned on purpose: now 100 and a change at 95 give 5, while a change at 105 gives
        // 4294967291, which is negative as int32_t and so fails the test for a past change below.
        const uint32_t since = pins->now - pins->lastChange[v];
        // A window of 0 accepts just a change at this very time. Otherwise the limit is exclusive:
        // with 10 units a change 9 units ago counts and one 10 units ago does not.
        const bool recent = cell.units[0] == 0 ? since == 0 : since < cell.units[0];
        // Compared by their difference: a change a continued run carries from before its start
        // wraps below 0 and stays earlier.
        const bool past = pins->lastChange[v] != std::numeric_limits<uint32_t>::max() && static_cast<int32_t>(since) >= 0;
        return stack.Push(kindOk && recent && past ? kLevel1 : kLevel0);
    }
    default:
        return false;
    }
}

bool True(int level) { return FinalLevel(level) == kLevel1; }

} // namespace

// These four give callers elsewhere the same number and name rules that the compiler in the
// unnamed namespace uses.
bool ReadScaledNumber(const std::string& text, double& value) { return ReadScaled(text, value); }
bool ValidVariableName(const std::string& name) { return ValidVariable(name); }
int32_t FindVariable(const std::vector<CNameEntry>& names, const std::string& name) { return FindName(names, name); }
int32_t FindOrAddVariable(std::vector<CNameEntry>& names, const std::string& name, int flag)
{
    return FindOrAddName(names, name, flag);
}

int MatchSectionKeyword(const std::string& text, size_t& at)
{
    // Each keyword ends in a colon, so without one ahead none can match. Finding one also proves
    // that the position lies inside the text, as compare below requires.
    if (text.find(':', at) == std::string::npos)
        return 0;
    struct CKeyword {
        const char* word;
        int type;
    };
    // CompilePinDelay casts types 2 to 5 to CheckKind and tests 1 and 7 by number, so these values
    // must stay in step with that code.
    static constexpr CKeyword kKeywords[] = {{"BOOLEAN:", 1}, {"SETUP_HOLD:", 2}, {"WIDTH:", 3}, {"FREQ:", 4},
                                             {"GENERAL:", 5}, {"PINDLY:", 6},     {"TRISTATE:", 7}};
    for (const CKeyword& k : kKeywords)
        if (text.compare(at, std::strlen(k.word), k.word) == 0) {
            // The caller's position moves on a match alone. The keyword must stand exactly there,
            // so blanks have to be skipped beforehand.
            at += std::strlen(k.word);
            return k.type;
        }
    return 0;
}

bool CompileConditionText(const std::string& text, const std::vector<CNameEntry>& names, int32_t inputSide,
                          CExprProgram& program, CExprError& error)
{
    // ExprMode is local to this file, so callers elsewhere reach the condition grammar through
    // this function.
    return CompileExpression(text, names, inputSide, ExprMode::kCondition, program, error);
}

// Sorts a level change into 1 upward, 2 downward, 3 to Z and 4 none. A change to X takes its
// direction from the level it leaves: from 0, R or F it counts as 1, otherwise as 2, so 0 to X
// gives 1 and 1 to X gives 2. What reaches the last line is a change to 0 or F.
int TransitionCode(int oldLevel, int newLevel)
{
    if (oldLevel == newLevel)
        return 4;
    if (newLevel == kLevelR || newLevel == kLevel1)
        return 1;
    if (newLevel == kLevelX)
        return oldLevel == kLevel0 || oldLevel == kLevelR || oldLevel == kLevelF ? 1 : 2;
    if (newLevel >= kLevelZ)
        return 3;
    return 2;
}

void TransitionClasses(uint16_t oldWord, uint16_t newWord, bool tristate, int& oldClass, int& newClass)
{
    const auto classOf = [tristate](uint16_t word) {
        // Strength 0 means Z just for a tristate output; for others the level alone decides.
        if (tristate && StrengthOf(word) == 0)
            return kLevelZ;
        const int level = FinalLevel(LevelOf(word));
        return level == kLevel0 || level == kLevel1 ? level : int{kLevelX};
    };
    oldClass = classOf(oldWord);
    newClass = classOf(newWord);
    // An unknown end is taken as the opposite of a known 0 or 1, so the change counts as a full
    // edge: 0 to X becomes 0 to 1, and X to 0 becomes 1 to 0. X to X and changes between X and Z
    // keep their X, which matches "$" but not H, L or Z in a TRN_ test.
    if (oldClass == kLevelX) {
        if (newClass == kLevel0)
            oldClass = kLevel1;
        else if (newClass == kLevel1)
            oldClass = kLevel0;
    } else if (newClass == kLevelX) {
        newClass = oldClass == kLevel0 ? int{kLevel1} : oldClass == kLevel1 ? int{kLevel0} : newClass;
    }
}

int CompileLogicExpression(const std::string& text, const std::vector<std::string>& pins, int32_t inputs,
                           CExpressionDevice& device, CExprError& error)
{
    // Whatever the device held is dropped first. After an error it keeps the part compiled up to
    // then, so callers must go by the return value.
    device = {};
    device.inputSide = inputs;
    device.outputs = static_cast<int32_t>(pins.size()) - inputs;
    if (!AddPins(device.names, pins, inputs, error))
        return error.message;
    // Take would skip leading blanks, whereas this test demands the keyword at the very start of
    // the text.
    if (text.compare(0, 6, "LOGIC:") != 0)
        return FailWith(error, kMsgMustSpecifyLogic);
    CTextReader reader(text);
    reader.Take("LOGIC:");
    while (!reader.AtEnd()) {
        const std::string target = reader.Token();
        if (target.empty())
            return FailWith(error, kMsgExprExpecting, "name", reader.Found());
        std::string expression;
        if (!reader.BracedValue(target, expression, error))
            return error.message;
        CLogicAssignment assignment;
        // Compiled before the target joins the name list, so a temporary cannot appear in its own
        // first assignment, while later assignments can use it.
        if (!CompileExpression(expression, device.names, inputs, ExprMode::kState, assignment.program, error))
            return error.message;
        if (!ValidVariable(target))
            return FailWith(error, kMsgIllegalTemporary);
        assignment.target = FindOrAddName(device.names, target, kNameTemporary);
        // Indices below inputs are the input pins. A new temporary is appended behind the pins and
        // passes.
        if (assignment.target < inputs)
            return FailWith(error, kMsgAssignToInput, target);
        device.assignments.push_back(std::move(assignment));
    }
    return 0;
}

int CompilePinDelay(const std::string& text, const std::vector<std::string>& pins, int32_t paths, int32_t enables,
                    int32_t references, CExpressionDevice& device, CExprError& error)
{
    // The default error limit is a setting that must survive the reset of the device, because the
    // check clauses below start from it.
    const uint32_t errorLimit = device.defaultErrorLimit;
    device = {};
    device.defaultErrorLimit = errorLimit;
    device.pinDelay = true;
    // The pins run paths, enables, references, then one output per path. With 2 paths, 1 enable
    // and 3 references, indices 0 and 1 are paths, 2 the enable, 3 to 5 references, and 6 and 7
    // outputs; temporaries start at 8.
    device.inputSide = paths + enables + references;
    device.outputs = paths;
    device.enables = enables;
    if (!AddPins(device.names, pins, device.inputSide, error))
        return error.message;
    CTextReader reader(text);
    int section = 0;
    // The enable and its active level hold for the rules that follow, until the next TRISTATE:
    // keyword sets them anew.
    int32_t enable = -1;
    int activeLevel = 0;
    while (!reader.AtEnd()) {
        // Keywords are looked for before names, since Token would read "PINDLY" as a name and stop
        // at the colon. The section stays in force until the next keyword.
        if (const int type = reader.SectionKeyword()) {
            section = type;
            if (type >= 2 && type <= 5) {
                // One clause for the section, filled by its items up to the next section keyword.
                CCheckClause clause;
                clause.kind = static_cast<CheckKind>(type);
                clause.errorLimit = device.defaultErrorLimit;
                size_t at = reader.Position();
                if (const int failed = ReadCheckItems(text, at, device, clause, error))
                    return failed;
                // ReadCheckItems works on a position of its own; the reader must be moved there,
                // or the items would be read again as rules.
                reader.MoveTo(at);
                device.clauses.push_back(std::move(clause));
                continue;
            }
            if (type != 7)
                continue;
            if (!reader.Take("ENABLE"))
                return FailWith(error, kMsgMustSpecifyEnable);
            // 2 stands for active low and 1 for active high; 0 marks that neither word was found.
            activeLevel = reader.Take("LO") ? 2 : reader.Take("HI") ? 1 : 0;
            if (!activeLevel)
                return FailWith(error, kMsgMustSpecifyEnable);
            if (!reader.Take("="))
                return FailWith(error, kMsgExpectingAfter, "=", reader.Found(), activeLevel == 1 ? "HI" : "LO");
            const std::string name = reader.Token();
            if (!ValidVariable(name))
                return FailWith(error, kMsgIllegalEnableNode);
            enable = FindOrAddName(device.names, name, kNameTemporary);
            // An unknown name was just appended behind the pins, so this range test refuses it
            // together with paths, references and outputs. In the example of 2 paths and 1 enable,
            // index 2 alone passes.
            if (enable < paths || enable >= paths + enables)
                return FailWith(error, kMsgAssignEnable, name);
            continue;
        }
        // Text ahead of the first keyword belongs to no section and is refused.
        if (!section)
            return FailWith(error, kMsgMustSpecifySection);
        if (section == 1) {
            const std::string target = reader.Token();
            if (target.empty())
                return FailWith(error, kMsgExprExpecting, "name", reader.Found());
            std::string expression;
            if (!reader.BracedValue(target, expression, error))
                return error.message;
            CPinDelayRule rule;
            rule.kind = RuleKind::kBoolean;
            // As in a logic expression, the target is added afterwards, so a rule sees just the
            // temporaries assigned above it. Condition mode also admits comparisons, TRN_ and
            // CHANGED here.
            if (!CompileExpression(expression, device.names, device.inputSide, ExprMode::kCondition, rule.program, error))
                return error.message;
            if (!ValidVariable(target))
                return FailWith(error, kMsgIllegalVariable, target);
            rule.target = FindOrAddName(device.names, target, kNameTemporary);
            if (rule.target < device.inputSide)
                return FailWith(error, kMsgAssignToInput, target);
            device.rules.push_back(std::move(rule));
            continue;
        }
        // PINDLY: and TRISTATE: rules: output names, then = {delay expression}.
        const std::string outputsText = reader.UpToEquals();
        std::string expression;
        std::string lastName;
        std::vector<std::string> outputNames;
        // Names are separated by blanks alone; a comma stays part of its name, which ValidVariable
        // then refuses.
        for (size_t i = 0; i < outputsText.size();) {
            while (i < outputsText.size() && std::isspace(static_cast<unsigned char>(outputsText[i])))
                ++i;
            const size_t start = i;
            while (i < outputsText.size() && !std::isspace(static_cast<unsigned char>(outputsText[i])))
                ++i;
            if (i > start)
                outputNames.push_back(outputsText.substr(start, i - start));
        }
        if (outputNames.empty())
            return FailWith(error, kMsgExprExpecting, "output name", reader.Found());
        if (!reader.BracedValue(outputNames.back(), expression, error))
            return error.message;
        CPinDelayRule rule;
        rule.kind = section == 7 ? RuleKind::kTristate : RuleKind::kPinDelay;
        // -1 marks a rule without an enable, even when a TRISTATE: section came before this
        // PINDLY: one.
        rule.enable = section == 7 ? enable : -1;
        rule.activeLevel = activeLevel;
        if (!CompileExpression(expression, device.names, device.inputSide, ExprMode::kDelay, rule.program, error))
            return error.message;
        for (const std::string& name : outputNames) {
            if (!ValidVariable(name))
                return FailWith(error, kMsgIllegalOutputNode);
            const int32_t index = FindOrAddName(device.names, name, kNameTemporary);
            // Accepts the output pins alone: a name not known before was appended behind them and
            // fails the upper limit.
            if (index < device.inputSide || index >= device.inputSide + paths)
                return FailWith(error, kMsgAssignExpression, name);
            // Rules count outputs from 0, so with an input side of 6 the name at index 7 is stored
            // as output 1. One rule serves all names on its left side.
            rule.outputs.push_back(index - device.inputSide);
        }
        device.rules.push_back(std::move(rule));
    }
    return 0;
}

// Derives the unit counts of assignments, rules and check clauses from their seconds. The seconds
// are left as they are, so a later call with another unit or scale starts again from the values in
// the text.
void ConvertExpressionTimes(CExpressionDevice& device, double unit, double mntyscale, double tymxscale)
{
    // A scale that is not positive falls back to its default, which also keeps the divisions in
    // CompleteDelayTriple away from zero.
    const double mnty = mntyscale > 0.0 ? mntyscale : 0.4;
    const double tymx = tymxscale > 0.0 ? tymxscale : 1.6;
    const auto units = [unit](double seconds) -> uint32_t {
        // Written as negated comparisons so that NaN gives 0 as well, along with negative times
        // and a unit that is not positive.
        if (!(seconds > 0.0) || !(unit > 0.0))
            return 0;
        // Rounds to the nearest count: 2.6 ns at a unit of 1 ns gives trunc(3.1) = 3. Counts above
        // 4.0e9 become UINT32_MAX, so the conversion to 32 bits cannot overflow.
        const double u = std::trunc(seconds / unit + 0.5);
        return u > 4.0e9 ? UINT32_MAX : static_cast<uint32_t>(u);
    };
    const auto convert = [&](CExprProgram& program) {
        for (CExprCell& cell : program.cells) {
            if (cell.op == ExprOp::kChanged || cell.op == ExprOp::kChangedRise || cell.op == ExprOp::kChangedFall) {
                cell.units[0] = units(cell.seconds[0]);
                continue;
            }
            if (cell.op != ExprOp::kDelay)
                continue;
            double mn = cell.seconds[0], ty = cell.seconds[1], mx = cell.seconds[2];
            // A negative member counts as omitted and zero as given. With the default scales
            // DELAY(-1,10NS,-1) becomes 4, 10 and 16 ns.
            CompleteDelayTriple(mn, ty, mx, mn >= 0.0, ty >= 0.0, mx >= 0.0, mnty, tymx);
            cell.units[0] = units(mn);
            cell.units[1] = units(ty);
            cell.units[2] = units(mx);
        }
    };
    for (CLogicAssignment& assignment : device.assignments)
        convert(assignment.program);
    for (CPinDelayRule& rule : device.rules)
        convert(rule.program);
    for (CCheckClause& clause : device.clauses) {
        convert(clause.when);
        for (size_t k = 0; k < kCheckTimes; ++k)
            clause.units[k] = units(clause.seconds[k]);
        // A FREQ: clause without a positive MINFREQ has no longest period.
        if (clause.kind == CheckKind::kFrequency && !(clause.minFrequency > 0.0))
            clause.units[kMaxPeriod] = 1000000000u;
    }
}

int EvaluateStateExpression(const CExprProgram& program, const std::vector<uint8_t>& state)
{
    CLevelStack stack(program.depth);
    for (const CExprCell& cell : program.cells)
        if (!LevelOperation(cell, stack, nullptr, state))
            return kLevelX;
    int level = kLevelX;
    return stack.Pop(level) ? Unknown(level) : int{kLevelX};
}

int EvaluateCondition(const CExprProgram& program, const CPinDelayInputs& inputs)
{
    // An empty program is a condition that was not given and therefore holds, in contrast to an
    // empty state expression, which yields X.
    if (program.cells.empty())
        return kLevel1;
    CLevelStack stack(program.depth);
    for (const CExprCell& cell : program.cells)
        if (!LevelOperation(cell, stack, &inputs, *inputs.state))
            return kLevelX;
    int level = kLevelX;
    return stack.Pop(level) ? Unknown(level) : int{kLevelX};
}

// Runs the cells in order and copies the triple of the first condition that holds, or the default
// triple at kEnd. In CASE(A, D1, D2) with A at 0, D1 becomes the candidate, kCase drops it, D2
// takes its place and kEnd copies it. The caller's triple is written just when the result is true.
bool EvaluateDelay(const CExprProgram& program, const CPinDelayInputs& inputs, uint32_t triple[3])
{
    CLevelStack stack(program.depth);
    const uint32_t* candidate = nullptr;
    for (const CExprCell& cell : program.cells) {
        switch (cell.op) {
        case ExprOp::kDelay:
            // Remembers the triple without choosing it; the kCase or kEnd cell behind it decides.
            candidate = cell.units;
            break;
        case ExprOp::kCase: {
            int condition = kLevelX;
            // Popping the condition here leaves the stack empty for the next one, which is why the
            // recorded depth need not grow with the number of cases.
            if (!stack.Pop(condition) || !candidate)
                return false;
            if (True(condition)) {
                // Later conditions are not evaluated, so the order of the cases in the text sets
                // their priority.
                std::copy(candidate, candidate + 3, triple);
                return true;
            }
            // Cleared so that a rejected triple cannot be picked up by a following kCase or kEnd
            // that has none of its own.
            candidate = nullptr;
            break;
        }
        case ExprOp::kEnd:
            if (!candidate)
                return false;
            std::copy(candidate, candidate + 3, triple);
            return true;
        default:
            // The remaining cells belong to a condition and leave their level on the stack for
            // kCase.
            if (!LevelOperation(cell, stack, &inputs, *inputs.state))
                return false;
            break;
        }
    }
    // Reached when a program has no kEnd, as an empty one does.
    return false;
}

} // namespace digital
