/*
 * Computes the shown text of formulas and writes it straight into the caller's buffer.
 * EvaluateFormulaText either splits the text at delimiters or takes it as one formula; Formula
 * then checks for document macros and picks numeric or string evaluation. String formulas hand
 * their if and str arguments back through Substitute and Formula, so they nest. Nested levels
 * write through an OutputRegion laid over the unused tail of the same buffer, and a nonzero status
 * ends the loops. Numeric parts and if conditions compile through CompileFormulaOperand, which can
 * also be called on its own.
 */
#include "plots/formula_text.h"

#include "plots/document_macros.h"
#include "expr/expr_compile.h"
#include "netlist/circuit_run.h"
#include "netlist/define_table.h"
#include "netlist/digital_state_text.h"
#include "netlist/run_object.h"
#include "run/value_eval.h"
#include "support/allocation.h"
#include "support/char_class.h"
#include "support/math_error.h"
#include "support/message_table.h"
#include "support/message_text.h"
#include "support/num_format.h"
#include "support/number_text.h"
#include "support/owned_string.h"
#include "support/status_codes.h"
#include "support/switch_scope.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

namespace {

constexpr uint32_t kCursorVariables = 0x10000;   // flags2: the formula reads cursor positions
constexpr int32_t kDigitalStates = 0x400000;     // flags: the formula's value is a digital state
constexpr uint32_t kSolutionModeBit = 0x40;
constexpr uint32_t kAnalogKinds = 2048;
constexpr uint32_t kAnalogAndDigitalKinds = 247872;
constexpr int kAcKind = 1;
constexpr int kStabilityKind = 5;

// Owned texts of this file, freed on every way out.
struct OwnedText {
    // Its address goes to functions that fill or replace the text; copying is deleted because two
    // owners would free the same text twice.
    char* text = nullptr;
    OwnedText() = default;
    explicit OwnedText(char* owned) : text(owned) {}
    OwnedText(const OwnedText&) = delete;
    OwnedText& operator=(const OwnedText&) = delete;
    ~OwnedText() { str_free(&text); }
};

bool IsBlank(char c)
{
    // The terminator is never blank, so SkipBlanks stops at the end of the text.
    return c != 0 && HasClass(c, CC_SPACE);
}

const char* SkipBlanks(const char* p)
{
    while (IsBlank(*p))
        ++p;
    return p;
}

// The word (any case) at p; its letters only, whatever follows.
bool WordAt(const char* p, const char* word)
{
    for (; *word; ++p, ++word)
        if (ToUpperMap(*p) != ToUpperMap(*word))
            return false;
    return true;
}

// "str", blanks and "(" at p.
bool StrCallAt(const char* p)
{
    return WordAt(p, "str") && *SkipBlanks(p + 3) == '(';
}

// The region of the output that one evaluation writes: a terminated text in room bytes.
class OutputRegion {
public:
    OutputRegion(char* start, size_t room) : start_(start), room_(room)
    {
        // For a nested region this byte is the outer region's terminator, so clearing it leaves
        // the outer text intact.
        if (room_ > 0)
            start_[0] = 0;
    }
    // Measured anew each time, so text written by a nested region counts in the outer one at once.
    size_t Length() const { return room_ > 0 ? std::strlen(start_) : 0; }
    bool Full() const { return room_ == 0 || Length() + 1 >= room_; }
    char* End() { return start_ + Length(); }
    size_t RoomLeft() const { return room_ > 0 ? room_ - Length() : 0; }
    const char* Text() const { return room_ > 0 ? start_ : ""; }

    void Append(const char* text, size_t length)
    {
        if (room_ == 0)
            return;
        const size_t used = Length();
        // Text that does not fit is cut: room 8 with 3 used takes 8 - 1 - 3 = 4 more characters.
        const size_t n = std::min(length, room_ - 1 - used);
        std::memcpy(start_ + used, text, n);
        start_[used + n] = 0;
    }
    void Append(const char* text) { Append(text, std::strlen(text)); }
    void Replace(const char* text)
    {
        if (room_ > 0)
            start_[0] = 0;
        Append(text);
    }

private:
    char* start_;
    size_t room_;
};

// A message of the table with one character argument (the table's text is the only format).
std::string TableMessage(int id, char argument = 0)
{
    const char* format = FindMessageText(id);
    if (!format)
        return {};
    char text[200];
    std::snprintf(text, sizeof text, format, argument);
    return text;
}

// The run a formula evaluates on.
CThread* FormulaRun(CCTDoc* document)
{
    CThread* run = GetCircuitDocThread(document);
    return run ? run : GetDefaultThread();
}

// Writes the failure of a compile or evaluation: the header's error text, else the table text of the
// status, with its caption word. A failure that was already reported leaves the output empty.
void WriteFailure(const CFormulaContext& context, const CRPNHeader& header, int status, OutputRegion& out)
{
    if (status == kStatusAlreadyReported)
        return;
    OwnedText message(header.errorText && *header.errorText ? str_dup(header.errorText) : LoadStringDup(status));
    AddMessageCaption(&message.text, context.notAvailableOption);
    out.Append(message.text ? message.text : "");
}

class FormulaEvaluation {
public:
    FormulaEvaluation(const CFormulaContext& context, CFormulaResults& results)
        : context_(context), results_(results)
    {
    }

    int DelimitedText(const char* text, OutputRegion& out);
    int Formula(const char* text, OutputRegion& out);

private:
    int NumericFormula(const char* text, OutputRegion& out);
    int StringFormula(const char* text, OutputRegion& out);
    int IfPart(const char*& p, OutputRegion& out);
    int StrPart(const char*& p, OutputRegion& out);
    int Syntax(int id, OutputRegion& out, char argument = 0);
    // The .DEFINE substitution of a part: 0 with the text to evaluate in *substituted, or a status.
    int Substitute(const char* text, char** substituted);
    int CompileAndEvaluate(const char* text, CRPNHeader& header, CComplex& value);

    const CFormulaContext& context_;
    CFormulaResults& results_;
};

int FormulaEvaluation::Syntax(int id, OutputRegion& out, char argument)
{
    // Drops what the region already holds, so the message stands alone there; text of an outer
    // region before it stays.
    out.Replace(TableMessage(id, argument).c_str());
    return kStatusAlreadyReported;
}

int FormulaEvaluation::Substitute(const char* text, char** substituted)
{
    *substituted = nullptr;
    // Only the document's own run substitutes; the default run, which FormulaRun falls back to, is
    // not used here.
    CThread* run = context_.document ? GetCircuitDocThread(context_.document) : nullptr;
    if (!run) {
        *substituted = str_dup(text);
        return *substituted ? kStatusOk : kStatusOutOfMemory;
    }
    int status = kStatusOk;
    {
        // Unless the context is loud, the flag is 1 for this one call; the block ends the scope
        // right after it.
        CSwitchScope quiet(run->defineMessagesElsewhere, context_.loud ? run->defineMessagesElsewhere : 1);
        status = SubstituteInSection(*run, context_.defineIndex, context_.substitutionLevel, text, substituted);
    }
    if (status == kStatusAlreadyReported) {
        // The substitution has said what is wrong; the part is evaluated as written.
        str_free(substituted);
        *substituted = str_dup(text);
        status = *substituted ? kStatusOk : kStatusOutOfMemory;
    }
    if (status != kStatusOk)
        str_free(substituted);
    return status;
}

int FormulaEvaluation::DelimitedText(const char* text, OutputRegion& out)
{
    const char open = context_.delimiters[0];
    // "[]" gives '[' and ']'; "$" gives '$' for both ends.
    const char close = context_.delimiters[1] ? context_.delimiters[1] : open;
    const char* p = text;
    int status = kStatusOk;
    // Once the output is full the remaining parts are not evaluated, so results_.parts can be
    // shorter than the number of parts in the text.
    while (*p && !out.Full() && status == kStatusOk) {
        const char* literalEnd = std::strchr(p, open);
        if (!literalEnd)
            literalEnd = p + std::strlen(p);
        out.Append(p, static_cast<size_t>(literalEnd - p));
        if (*literalEnd != open || out.Full())
            break;
        // The first closing character ends the part; delimiters do not nest.
        const char* partEnd = std::strchr(literalEnd + 1, close);
        if (!partEnd)
            return Syntax(kMsgFormulaMissingEnd, out, close);
        const std::string part(literalEnd + 1, partEnd);
        p = partEnd + 1;

        OwnedText substituted;
        status = Substitute(part.c_str(), &substituted.text);
        if (status != kStatusOk)
            break;
        OutputRegion partOut(out.End(), out.RoomLeft());
        status = Formula(substituted.text, partOut);
        // Recorded on failure too, when it holds whatever message the part wrote; the loop then
        // stops.
        results_.parts.emplace_back(partOut.Text());
    }
    return status;
}

int FormulaEvaluation::Formula(const char* text, OutputRegion& out)
{
    out.Replace("");
    if (!text)
        return kStatusAlreadyReported;
    const char* first = SkipBlanks(text);
    const bool strCall = StrCallAt(first);
    // An if( without any quote is no string formula: it goes to the expression compiler whole.
    const bool stringMode = std::strchr(text, '"') != nullptr || strCall;

    // A text of document macros shows their expansion and is not evaluated.
    OwnedText expanded(str_dup(strCall ? std::strchr(first, '(') : first));
    if (!expanded.text)
        return kStatusOutOfMemory;
    // ExpandDocumentMacros gets the pointer's address and can replace the text, so a copy is
    // needed to tell whether anything was expanded.
    const std::string before = expanded.text;
    ExpandDocumentMacros(&expanded.text, context_.document);
    if (!expanded.text)
        return kStatusOutOfMemory;
    if (before != expanded.text) {
        out.Replace(expanded.text);
        return kStatusOk;
    }
    return stringMode ? StringFormula(text, out) : NumericFormula(text, out);
}

int FormulaEvaluation::CompileAndEvaluate(const char* text, CRPNHeader& header, CComplex& value)
{
    int status = CompileFormulaOperand(context_.document, &header, text, context_.owner, context_.loud,
                                       context_.dialect, context_.notAvailableOption, context_.names);
    // Noted before the status is tested, so a failing compile counts too; nothing here sets it
    // back to 0.
    if (header.flags2 & kCursorVariables)
        results_.usesCursors = 1;
    if (status != kStatusOk)
        return status;
    header.caseIndex = context_.caseIndex;
    status = header.gettotal(GetCurrentMathErrorContext(), &value, nullptr);
    return status;
}

int FormulaEvaluation::NumericFormula(const char* text, OutputRegion& out)
{
    CRPNHeader header;
    CComplex value;
    const int status = CompileAndEvaluate(text, header, value);
    if (status != kStatusOk) {
        WriteFailure(context_, header, status, out);
        return status;
    }
    // Only this function sets value; an if condition passes through CompileAndEvaluate alone and
    // does not change it.
    results_.value = value.re;

    char number[120];
    if (header.flags & kDigitalStates) {
        out.Append(FormatDigitalState(number, sizeof number, value.re, MaxIndexArgument(header)));
        return kStatusOk;
    }
    // Both numbers are formatted into the same buffer, so the result of one call must be appended
    // before the next call.
    auto print = [this, &number](double x) -> const char* {
        if (context_.numberFormat)
            return context_.numberFormat->Format(number, sizeof number, x, 0, 0);
        return str_trim(FormatValue(number, sizeof number, x, 6, 'G', 0));
    };
    out.Append(print(value.re));
    // A negative imaginary part brings its own sign: 3 and -2 give a form like 3-2*i, 3 and 2 give
    // 3+2*i.
    if (value.im != 0) {
        if (value.im > 0)
            out.Append("+");
        out.Append(print(value.im));
        out.Append("*i");
    }
    return kStatusOk;
}

int FormulaEvaluation::IfPart(const char*& p, OutputRegion& out)
{
    // p enters at "if" and, on success, leaves on the closing ')', which StringFormula skips. For
    // if(V>1,"hi","lo") the three reads give V>1, "hi" and "lo".
    p = SkipBlanks(p + 2);
    if (*p != '(')
        return Syntax(kMsgFormulaIfMissingParen, out);
    ++p;
    OwnedText condition(ReadIfArgument(&p));
    if (!condition.text)
        return Syntax(kMsgFormulaIfMissingComma, out);

    CRPNHeader header;
    CComplex conditionValue;
    const int status = CompileAndEvaluate(condition.text, header, conditionValue);
    if (status != kStatusOk) {
        // The message goes after the text already written, and the status returned below tells
        // callers that nothing more is to be written.
        OutputRegion at(out.End(), out.RoomLeft());
        WriteFailure(context_, header, status, at);
        return kStatusAlreadyReported;
    }

    ++p;  // the ',' after the condition
    // Both branches are cut out before either is chosen, so a missing comma or parenthesis is
    // reported whatever the condition's value.
    OwnedText whenTrue(ReadIfArgument(&p));
    if (!whenTrue.text)
        return Syntax(kMsgFormulaIfMissingComma, out);
    ++p;
    OwnedText whenFalse(ReadLastArgument(&p));
    if (!whenFalse.text)
        return Syntax(kMsgFormulaIfMissingClose, out);

    OwnedText chosen;
    // Only the chosen branch is substituted and evaluated; an error within the other stays unseen.
    // The real part alone decides.
    if (const int substituted = Substitute(conditionValue.re != 0 ? whenTrue.text : whenFalse.text, &chosen.text))
        return substituted;
    OutputRegion at(out.End(), out.RoomLeft());
    return Formula(chosen.text, at);
}

int FormulaEvaluation::StrPart(const char*& p, OutputRegion& out)
{
    p = SkipBlanks(p + 3);
    if (*p != '(')
        return Syntax(kMsgFormulaStrMissingParen, out);
    ++p;
    OwnedText argument(ReadLastArgument(&p));
    if (!argument.text)
        return Syntax(kMsgFormulaStrMissingClose, out);
    OwnedText substituted;
    if (const int status = Substitute(argument.text, &substituted.text))
        return status;
    OutputRegion at(out.End(), out.RoomLeft());
    return Formula(substituted.text, at);
}

int FormulaEvaluation::StringFormula(const char* text, OutputRegion& out)
{
    const char* p = text;
    int status = kStatusOk;
    while (status == kStatusOk && !out.Full()) {
        p = SkipBlanks(p);
        // Steps over a grouping parenthesis, and over the ')' on which IfPart and StrPart leave p.
        if (*p == '(' || *p == ')')
            p = SkipBlanks(p + 1);
        if (!*p)
            break;
        if (*p == '"') {
            // The next quote ends the literal; there is no escape for a quote within it.
            const char* closing = std::strchr(p + 1, '"');
            if (!closing)
                return Syntax(kMsgFormulaMissingQuote, out);
            out.Append(p + 1, static_cast<size_t>(closing - p - 1));
            p = closing + 1;
        } else if (*p == '+') {
            // The '+' writes nothing, as parts are appended in order anyway: "A="+str(2+3) writes
            // A=, skips the sign and appends the 5.
            ++p;
        } else if (WordAt(p, "if")) {
            status = IfPart(p, out);
        } else if (WordAt(p, "str")) {
            status = StrPart(p, out);
        } else {
            return Syntax(kMsgFormulaUnknown, out, *p);
        }
    }
    return status;
}

// The text from start to end as a new owned text; null when out of memory.
char* OwnedCopy(const char* start, const char* end)
{
    const size_t length = static_cast<size_t>(end - start);
    char* copy = static_cast<char*>(MyMalloc(length + 1));
    if (copy) {
        std::memcpy(copy, start, length);
        copy[length] = 0;
    }
    return copy;
}

} // namespace

int EvaluateFormulaText(const CFormulaContext& context, const char* text, char* output, size_t outputSize,
                        CFormulaResults* results)
{
    CFormulaResults ignored;
    CFormulaResults& out = results ? *results : ignored;
    // With a null output the room is 0: all writing is dropped, but a single numeric formula still
    // gives its value in results.
    OutputRegion region(output, output ? outputSize : 0);
    if (!text)
        return kStatusAlreadyReported;
    // std::string and std::vector may throw here; callers are promised a status instead.
    try {
        FormulaEvaluation evaluation(context, out);
        if (context.delimiters && context.delimiters[0])
            return evaluation.DelimitedText(text, region);
        return evaluation.Formula(text, region);
    } catch (const std::bad_alloc&) {
        return kStatusOutOfMemory;
    }
}

int CompileFormulaOperand(CCTDoc* document, CRPNHeader* header, const char* text, const CFormulaOwner* owner,
                          int loud, int32_t dialect, int notAvailableOption, const CExprNameTable* names)
{
    if (!header)
        return kStatusOutOfMemory;
    header->dialect = dialect;
    CThread* run = FormulaRun(document);
    const int kind = run->AnalysisKindNow();
    uint32_t mode = kModeNoAnalysis;
    // For AC, kind 1, this gives 2 | 0x40 = 0x42. The limit on kind keeps the shift within the
    // bits of mode.
    if (run->realSolution && kind >= 0 && kind < 31)
        mode = (1u << kind) | kSolutionModeBit;

    CExpr compile(run);
    compile.SetExpression(0, document, text, header, mode, run->digitalStates ? kAnalogAndDigitalKinds : kAnalogKinds);
    compile.dialogContext = owner ? owner->window : nullptr;
    // For an analysis view its own document replaces the circuit document given to SetExpression,
    // and the header gets it as well.
    if (owner && owner->analysisDocument) {
        compile.document = owner->analysisDocument;
        header->perfDocument = owner->analysisDocument;
    }
    compile.notAvailableMode = notAvailableOption;
    compile.powerRequest = 2;
    // 1 keeps compile errors as text in the header, from where WriteFailure takes them.
    compile.errorSink = loud ? 0 : 1;
    compile.complexMode = kind == kAcKind || kind == kStabilityKind;
    compile.SetNameTable(names);
    int status = compile.setuprpn();
    if (status == kStatusOk)
        status = header->ShareSubexpressions(0);
    return status;
}

char* ReadIfArgument(const char** cursor)
{
    const char* start = *cursor;
    // Commas within parentheses belong to the argument: from max(a,b),c this returns max(a,b) and
    // leaves the cursor on the second ','.
    int depth = 0;
    for (const char* p = start; *p; ++p) {
        if (*p == '(') {
            ++depth;
        } else if (*p == ')') {
            --depth;
        } else if (*p == ',' && depth == 0) {
            *cursor = p;
            return OwnedCopy(start, p);
        }
    }
    // The cursor is not moved when the end is not found.
    return nullptr;
}

char* ReadLastArgument(const char** cursor)
{
    const char* start = *cursor;
    // The cursor is already inside one parenthesis, so the count starts at 1: in a*(b+c))+d it
    // goes 2, 1, 0 and a*(b+c) is returned.
    int depth = 1;
    for (const char* p = start; *p; ++p) {
        if (*p == '(') {
            ++depth;
        } else if (*p == ')' && --depth == 0) {
            *cursor = p;
            return OwnedCopy(start, p);
        }
    }
    return nullptr;
}
