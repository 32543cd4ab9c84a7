// The translator's scan of the text: preparation, the translation loop, node and device names,
// numbers, argument separators, parentheses, tokens, value kinds and the end of translation.
#include "expr/expr_scan.h"
#include "expr/expr_run.h"
#include "support/allocation.h"
#include "support/bounded_text.h"
#include "support/char_class.h"
#include "support/number_text.h"
#include "support/owned_string.h"
#include "support/wait_dialog.h"

#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

namespace {

constexpr int kMsgNumberOutOfRange = 31544;  // "The number '%s' in '%.200s' is out of range: ..."
constexpr int kMsgNoSuchDesignator = 10413;  // "Can't find label '%s' in %s(...)"

// The value kinds that cannot be mixed at the top level, in bit order, with their names.
struct NamedKind {
    // One bit of header->valueKindAccumulator. FinishTranslation walks the table in order, so the
    // order of the rows is also the order of the names in message 10429.
    uint32_t bit;
    const char* name;
};
constexpr NamedKind kNamedKinds[] = {
    {0x20, "'2 State' "}, {0x40, "'5 State' "}, {0x80, "'PinDly' "}, {0x200, "'TRN' "},
    {0x800, "'Analog' "}, {0x4000, "'BIN' "},   {0x8000, "'OCT' "},   {0x10000, "'DEC' "},
    {0x20000, "'HEX' "},  {0x40000, "'DIF[A|D]' "},
};

// True for a letter that StepNumber may read as part of a number, right after the digits or in
// place of them. R and V count beside the letters of the table, so "R10" and "2R5" both scan as
// numbers.
bool IsScaleLetter(char c)
{
    // The table is filled on first use; an empty first byte means it has not been filled yet.
    if (ScaleLetters[0] == 0)
        InitScaleLetters();
    if (c == 'R' || c == 'V')
        return true;
    // strchr also finds the terminating null of the table, so without the test for 0 the end of
    // the text would pass as a scale letter.
    return c != 0 && std::strchr(ScaleLetters, c) != nullptr;
}

bool IsOperatorChar(char c)
{
    return c == '&' || c == '*' || c == '+' || c == '-' || c == '/' || c == '^' || c == '|' || c == '~';
}

bool IsComparisonChar(char c)
{
    return c == '!' || c == '<' || c == '=' || c == '>';
}

// In a digital name the signs + - * / belong to the name: "A-B" is one name here, where an analog
// text reads three tokens.
bool IsDigitalNameChar(char c)
{
    return IsLetter(c) || IsDigit(c) || c == '$' || c == '%' || c == '*' || c == '+' || c == '-' || c == '/' ||
           c == '_';
}

// The search resumes behind each match, so matches never overlap. Words inside longer names count
// as well, for instance "PROD" in "PRODUCT", which makes the result an upper limit on the real
// calls.
int CountOccurrences(const std::string& text, const char* word)
{
    int count = 0;
    const size_t length = std::strlen(word);
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + length))
        ++count;
    return count;
}

} // namespace

// ---- preparation and the loop ----

int CExpr::TranslateNames()
{
    // The index is built once, on first use; an empty first entry means that it is not there yet.
    if (ExprFirstLetterIndex[0] == 0)
        BuildExprFirstLetterIndex();
    Scan s;
    // scan_ points at a local variable, for methods that are not handed the Scan, such as
    // WarnNumberForDevice. It has to be cleared before this method returns, or it would point into
    // a dead stack frame.
    scan_ = &s;
    s.src = text ? text : "";
    // One character replaces one character, so s.src keeps the length of text and a position found
    // in one is valid in the other. NoteDesignatorSpan depends on this when it cuts text at
    // positions measured in s.src.
    for (char& c : s.src) {
        if (c == '{')
            c = '(';
        else if (c == '}')
            c = ')';
        else
            c = ToUpperMap(c);
    }
    minCapacity = s.Length();
    // The header collects its results by OR-ing and narrowing during the scan, so whatever an
    // earlier translation left must be cleared first.
    header->flags = header->flags2 = 0;
    header->valueKindAccumulator = 0;
    header->windowDepth = 0;
    header->compileWord5 = header->compileWord6 = 0;
    errorStart = errorEnd = 0;

    // Context 0 stands for the text outside any function call: it has no symbol row (-1), no
    // nodes, and accepts the kinds the caller asked for. Function calls use the contexts from 1
    // up.
    s.ctx[0] = CArgContext{};
    s.ctx[0].flags = initialKinds;
    s.ctx[0].row = -1;
    s.ctx[0].nodes[0] = s.ctx[0].nodes[1] = -1;

    int status = kStatusOk;
    // The local values are made once, for every SERIES and PROD of the text (bodies included), so
    // that the addresses the code keeps never move.
    if (localNames == header) {
        // The count may be higher than the number of real calls, because it is taken from the bare
        // text. Only the expression whose own header holds the names allocates, so nested bodies
        // share these arrays.
        const int locals = CountOccurrences(s.src, "SERIES") + CountOccurrences(s.src, "PROD");
        if (locals > 0) {
            header->localValues = static_cast<double*>(MyCalloc(sizeof(double) * static_cast<size_t>(locals)));
            header->localNames = static_cast<char**>(MyCalloc(sizeof(char*) * static_cast<size_t>(locals)));
            if (!header->localValues || !header->localNames)
                status = ReportError(kStatusOutOfMemory);
            header->compilerWord1 = locals;
        }
    }
    if (status == kStatusOk) {
        // A text that is empty or has only blanks is an error (10411) and never reaches the loop.
        s.pos = s.NextNonBlank(0);
        if (s.pos >= s.Length()) {
            status = ReportError(10411);
        } else {
            // A leading plus sign is overwritten with a blank and not erased, since erasing it
            // would shift every later position against text.
            if (s.At(s.pos) == '+')
                s.src[static_cast<size_t>(s.pos)] = ' ';
            if ((mode & kModeWholeWaveform) && s.src.find('@') != std::string::npos)
                branchMode = 1;
            status = TranslateLoop(s);
        }
    }
    // This runs after a failure too: the item list gets its end item in either case, and the first
    // error status is kept.
    status = FinishTranslation(s, status);
    scan_ = nullptr;
    return status;
}

// Each turn skips blanks, then offers the character at s.pos to the steps in a fixed order: names,
// whole constant arguments, signs, numbers, digital literals, separators, parentheses and at last
// any other token. The first step that sets or is given handled ends the turn. The order matters,
// because "R1" can be a node, a number or a device, and only the current context decides which is
// tried first.
int CExpr::TranslateLoop(Scan& s)
{
    while (true) {
        s.pos = s.NextNonBlank(s.pos);
        if (s.pos >= s.Length())
            return kStatusOk;
        errorStart = s.pos;
        // Right after a sign was taken the position no longer counts as a start, so in "--5" only
        // the first minus is handled as a sign here and the second goes to StepToken.
        const bool atStart = !s.signTaken && OperandStarts();
        s.signTaken = false;
        CArgContext& C = s.C();
        const char ch = s.At(s.pos);
        int status = kStatusOk;
        bool handled = false;

        if ((C.flags & (kArgNode | kArgDevice)) && IsNodeNameChar(ch)) {
            status = StepNodeName(s, handled);
        }
        // constantTriedTo holds the end of an argument that could not be evaluated as a whole.
        // Until the scan has passed that end the attempt is not repeated, otherwise each operand
        // inside the argument would start it again.
        if (!handled && status == kStatusOk && atStart && (C.flags & kArgConstant) && ch != ',' && ch != ')' &&
            s.pos >= s.constantTriedTo[s.depth]) {
            status = StepConstantArgument(s, handled);
        }
        if (!handled && status == kStatusOk && atStart && (C.flags & (kArgAnalog | kArgDifTolerance | kArgConstant)) &&
            (ch == '+' || ch == '-')) {
            handled = true;
            s.pos = s.NextNonBlank(s.pos + 1);
            s.signTaken = true;
            if (ch == '-') {
                // Before a plain number in a constant argument the minus is only remembered, and
                // StepNumber folds it into the value: "-5" becomes the single constant -5.
                // Elsewhere, as in "-A" in an analog context, a negation item is added.
                const char next = s.At(s.pos);
                const bool number = IsDigit(next) || next == '.' ||
                                    ((next == 'R' || next == 'V') && IsDigit(s.At(s.pos + 1)));
                if ((C.flags & kArgConstant) && number)
                    s.pendingMinus = true;
                else if (C.flags & (kArgAnalog | kArgConstant))
                    status = AddItem(kOpNeg, kClassUnary, "-");
            }
        }
        if (!handled && status == kStatusOk && (C.flags & (kArgAnalog | kArgConstant)) &&
            (IsDigit(ch) || ch == '.' || ((ch == 'R' || ch == 'V') && IsDigit(s.At(s.pos + 1))))) {
            // StepNumber leaves handled false when a word such as "R10" turns out to be a device
            // of the circuit; the word is then read as a name by StepToken from the same position.
            status = StepNumber(s, handled);
            if (status == kStatusOk && !handled) {
                handled = true;  // a device of that name: the word is a name
                status = StepToken(s);
            }
        }
        // strchr matches the terminating null as well, hence the extra test for a quote that is
        // the last character of the text.
        if (!handled && status == kStatusOk && (C.flags & kArgFiveState) && ch == '\'' &&
            std::strchr("01FRX", s.At(s.pos + 1)) && s.At(s.pos + 1) != 0) {
            handled = true;
            status = StepDigitalLiteral(s);
        }
        // A comma outside any function call does not qualify here and goes on to StepToken.
        if (!handled && status == kStatusOk && ch == ',' && (C.flags & kArgAnyKind) && s.depth >= 1) {
            handled = true;
            status = StepComma(s);
        }
        if (!handled && status == kStatusOk && ch == '(') {
            handled = true;
            status = StepOpenParen(s);
        }
        if (!handled && status == kStatusOk && ch == ')') {
            handled = true;
            status = StepCloseParen(s);
        }
        if (!handled && status == kStatusOk)
            status = StepToken(s);

        if (status != kStatusOk)
            return status;
        // A closing parenthesis beyond the open ones ends the scan, as does a mix of value kinds,
        // which FinishTranslation then reports.
        if (s.stopped || s.parenDepth < 0)
            return kStatusOk;
    }
}

// Tells whether the next item has to be an operand, judged by the last item added. itemCount is
// the index of that last item and not a count, so -1 means that there are no items yet.
bool CExpr::OperandStarts() const
{
    if (itemCount < 0)
        return true;
    const CExprItem& last = items[itemCount];
    if (last.opcode == kOpOpenParen || last.tokenClass == kClassComma)
        return true;
    return last.tokenClass >= 1 && last.tokenClass <= kClassPower;
}

// The end is estimated from the length of the item's own text, at least one character. That text
// can be longer than what was written, since it may be composed, so the result is limited to the
// length of the source.
int CExpr::ItemEnd(int index) const
{
    const CExprItem& item = items[index];
    const int length = text ? static_cast<int>(std::strlen(text)) : 0;
    return std::min(length, item.position + std::max(1, static_cast<int>(std::strlen(item.Text()))));
}

// Moves the error span onto one item; an index outside the list leaves the span as it was.
void CExpr::SetSpanToItem(int index)
{
    if (index < 0 || index > itemCount)
        return;
    errorStart = items[index].position;
    errorEnd = ItemEnd(index);
}

// ---- value kinds ----

int CExpr::RegisterValueKinds(Scan& s, uint32_t kinds)
{
    // Only operands at the top level decide the kind of the whole expression. What stands inside a
    // function call is ignored, because the call's own kinds represent it.
    if (s.depth != 0 || kinds == 0)
        return kStatusOk;
    const uint32_t accumulated = static_cast<uint32_t>(header->valueKindAccumulator);
    // No common bit means that the kinds cannot be reconciled. Example: 0x40 is accumulated and a
    // number brings 0x800; the accumulator becomes 0x840, the scan stops, and FinishTranslation
    // finds two names to report.
    if (accumulated != 0 && (accumulated & kinds) == 0) {
        header->valueKindAccumulator = static_cast<int32_t>(accumulated | kinds);
        s.stopped = true;  // the mix is reported at the end
        return kStatusOk;
    }
    // What was accumulated already fits inside the new kinds, so the narrower set stays: 0x20
    // followed by 0x60 remains 0x20.
    if (accumulated != 0 && (accumulated & ~kinds) == 0)
        return kStatusOk;
    // Reached for the first operand, or when the new kinds overlap the old ones without containing
    // them: 0x820 followed by 0x800 leaves 0x800.
    header->valueKindAccumulator = static_cast<int32_t>(kinds);
    return kStatusOk;
}

// ---- node and device names ----

int CExpr::StepNodeName(Scan& s, bool& handled)
{
    // The name is tried as a node first and, if that fails and the context allows it, taken as a
    // device. If neither applies, handled stays false and the loop goes on with its other steps at
    // the same position.
    CArgContext& C = s.C();
    int end = s.pos;
    // A name is read whole: the paths of deep hierarchies (X1.X2. ... .N) run to hundreds of
    // characters.
    while (IsNodeNameChar(s.At(end)))
        ++end;
    std::string name = s.src.substr(static_cast<size_t>(s.pos), static_cast<size_t>(end - s.pos));
    const bool firstArgument = C.argCount == 0;

    if (C.flags & (kArgNode | kArgDigitalSignal)) {
        int digital = C.digital ? 1 : 0;
        int node = run ? run->NodeNumber(name.c_str(), level, digital) : -1;
        // A lone argument that is unknown in its own domain is looked up in the other one. With
        // two arguments this is not done, since the first node would change the function under the
        // second.
        if (node < 0 && firstArgument && s.At(s.NextNonBlank(end)) == ')' && run) {
            int switchTo = -1;
            if (C.opcode == kOpVFamily) {
                node = run->NodeNumber(name.c_str(), level, 1);
                if (node >= 0) {
                    digital = 1;
                    switchTo = FindExprSymbol("D");
                }
            } else if (C.opcode == kOpD) {
                const int analog = run->NodeNumber(name.c_str(), level, 0);
                if (analog >= 0) {
                    const std::string analogName = run->NodeName(analog, level, 0);
                    // For an analog node A the digital side is sought as "A$ATOD" and then as
                    // "A$DTOA". If neither exists, the analog node itself is used and the call
                    // becomes the analog function.
                    node = run->NodeNumber((analogName + "$ATOD").c_str(), level, 1);
                    if (node < 0)
                        node = run->NodeNumber((analogName + "$DTOA").c_str(), level, 1);
                    if (node < 0) {
                        node = analog;
                        digital = 0;
                        switchTo = FindExprSymbol("V");
                    }
                }
            }
            // The switch has to come before the item text is made, because RowName(C.row) then
            // gives the new function: V(OUT) on a purely digital node is stored as D(OUT).
            if (switchTo >= 0)
                SwitchContextRow(s, switchTo);
        }
        if (node >= 0) {
            if (document) {
                const int count = run->NodeCount(digital);
                // Node 0 is accepted for analog nodes only; digital numbers start at 1.
                if (node > count || (digital && node < 1)) {
                    errorEnd = std::max(errorEnd, end);
                    return ReportError(10408, name.c_str(), text);
                }
            }
            const std::string itemText = std::string(RowName(C.row)) + "(" + name + ")";
            int status = AddItem(kOpVarRef, kClassOperand, itemText.c_str());
            if (status != kStatusOk)
                return status;
            // The new item is the one at itemCount, so the binding must follow AddItem directly.
            BindNodeItem(itemCount, node, digital);
            // Only analog nodes of the top level are listed; a name with a dot leads into a
            // subcircuit and is left out.
            if (makeNodeList && level == 1 && !digital && name.find('.') == std::string::npos && header->nodeList)
                static_cast<NodeRefList*>(header->nodeList.get())->Add(node);
            if (C.argCount < 2) {
                C.nodes[C.argCount] = node;
                C.names[C.argCount] = name;
            }
            errorEnd = std::max(errorEnd, end);
            s.pos = end;
            handled = true;
            return kStatusOk;
        }
    }

    if ((C.flags & kArgDevice) && firstArgument) {
        if (s.At(end) == '@' && !globalDesignators) {
            // A global designator names a component shown on a schematic page; only a compile that
            // allows them searches those, so elsewhere no such label exists.
            errorEnd = std::max(errorEnd, end + 1);
            if (quietDevices)
                return kStatusAlreadyReported;
            return ReportError(kMsgNoSuchDesignator, (name + "@").c_str(), RowName(C.row));
        }
        std::string deviceName = name;
        int next = end;
        if (globalDesignators && s.At(end) == '@') {
            // A name pattern: the device is the first part it matches (FindDevice); the text keeps
            // where it stands so that every matching part can have the text of its own.
            deviceName += "@";
            ++next;
            if (const int status = NoteDesignatorSpan(s.pos, next))
                return ReportError(status);
        }
        std::string itemText = deviceName;
        if (C.flags & kArgTwoNode)
            itemText = std::string(RowName(C.row)) + "(" + itemText + ")";
        const bool acRun = run && run->ComplexAnalysisRun();
        int status = AddItem(acRun ? kOpVNode : kOpVarRef, kClassOperand, itemText.c_str());
        if (status != kStatusOk)
            return status;
        // The device is not looked up here. The operand is left empty and the name is kept in
        // C.names[0] for the rest of the call.
        items[itemCount].operand = CRPNOperand{};
        if (acRun)
            items[itemCount].operand.index = -1;
        C.names[0] = deviceName;
        errorEnd = std::max(errorEnd, next);
        s.pos = next;
        handled = true;
    }
    return kStatusOk;
}

// Records where a name pattern stands and rebuilds the whole template from all the spans so far.
// The end is exclusive, and the result is the status of storing the template.
int CExpr::NoteDesignatorSpan(int start, int end)
{
    const auto span = std::make_pair(start, end);
    // The same place can be noted twice without effect, so it never gets two "%s".
    if (std::find(designatorSpans.begin(), designatorSpans.end(), span) != designatorSpans.end())
        return kStatusOk;
    designatorSpans.push_back(span);
    // The spans must be in text order, because the copying below only moves forward.
    std::sort(designatorSpans.begin(), designatorSpans.end());
    // Each pattern becomes "%s"; a '%' of the text is written "%%".
    const std::string source = text ? text : "";
    std::string pattern;
    size_t from = 0;
    const auto copy = [&](size_t to) {
        for (; from < to && from < source.size(); ++from)
            pattern += source[from] == '%' ? std::string("%%") : std::string(1, source[from]);
    };
    // Example: in "I(R1@)" the span is 2 to 5. The copy writes "I(", the pattern is replaced by
    // "%s", and the rest gives "I(%s)".
    for (const auto& [first, last] : designatorSpans) {
        copy(static_cast<size_t>(first));
        pattern += "%s";
        from = static_cast<size_t>(last);
    }
    copy(source.size());
    return str_pset(&header->designatorTemplate, pattern.c_str());
}

// Turns the current call into a call of another symbol row, as if that row had been named from the
// start. The context is changed in place, so references to it stay valid.
void CExpr::SwitchContextRow(Scan& s, int row)
{
    CArgContext& C = s.C();
    const ExprSymbol& symbol = ExprSymbolTable[row];
    C.row = row;
    C.opcode = symbol.opcode;
    C.flags = symbol.kindFlags;
    C.deviceMask = symbol.deviceMask;
    C.digital = (symbol.deviceMask & 0x10000) ? 1 : 0;
    C.useBits = symbol.useBits;
    // The 64 use bits are kept as two words, low half first.
    C.quantity[0] = static_cast<uint32_t>(symbol.useBits);
    C.quantity[1] = static_cast<uint32_t>(symbol.useBits >> 32);
    const int d = s.depth;
    // The flags are rebuilt from the values saved for this depth and not OR-ed onto the present
    // ones, so the bits that the old row contributed disappear.
    header->flags = s.savedFlags[d] | static_cast<int32_t>(symbol.useBits & 0xFFFFFFFFu);
    header->flags2 = (s.savedFlags2[d] | static_cast<int32_t>(symbol.useBits >> 32)) & ~0x1000;
    header->valueKindAccumulator = s.savedKinds[d];
    // Only a call directly at the top level adds to the kind of the expression. RegisterValueKinds
    // ignores any depth but 0, so the depth is lowered for the call and put back.
    if (d == 1) {
        s.depth = 0;
        RegisterValueKinds(s, symbol.valueKinds);
        s.depth = 1;
    }
}

// ---- constant arguments ----

int CExpr::StepConstantArgument(Scan& s, bool& handled)
{
    // Finds the end of the argument: the first comma outside inner parentheses, or the parenthesis
    // that closes the call. In "MAX(1,2)*3,4" the comma inside MAX is passed over and the argument
    // is "MAX(1,2)*3".
    int end = s.pos;
    for (int depth = 0; end < s.Length(); ++end) {
        const char c = s.At(end);
        if (c == '(') {
            ++depth;
        } else if (c == ')') {
            if (--depth < 0)
                break;
        } else if (c == ',' && depth == 0) {
            break;
        }
    }
    std::string argument = s.src.substr(static_cast<size_t>(s.pos), static_cast<size_t>(end - s.pos));
    while (!argument.empty() && Scan::IsBlank(argument.back()))
        argument.pop_back();
    if (argument.empty())
        return kStatusOk;

    // The header is declared outside the block because the value is computed from it after the
    // child expression is gone.
    CRPNHeader valueHeader;
    CComplex value;
    int status;
    {
        CExpr child(run);
        child.SetExpression(0, circuitDocument, argument.c_str(), &valueHeader, kModeNoAnalysis, 0x840);
        child.errorSink = 1;
        child.finishInParameterMode = 1;
        child.level = level;
        status = child.setuprpn();
    }
    if (status == kStatusOk)
        status = valueHeader.gettotal(nullptr, &value, nullptr);
    // Failure is no error of the text here. The end is noted so that the loop does not try again,
    // and the argument goes through the normal steps, which report what is really wrong.
    if (status != kStatusOk) {
        s.constantTriedTo[s.depth] = end;
        return kStatusOk;  // translated as it is written
    }
    // The whole argument becomes one constant that keeps the written text; only the real part of
    // the value is used.
    status = AddConstant(value.re, argument.c_str());
    errorEnd = std::max(errorEnd, end);
    s.pos = end;
    handled = true;
    return status;
}

// ---- numbers ----

int CExpr::StepNumber(Scan& s, bool& handled)
{
    // The flag is cleared at once, so that a minus cannot reach a later number.
    const bool minus = s.pendingMinus;
    s.pendingMinus = false;
    const int start = s.pos;
    int p = start;
    bool illegal = false;
    int dots = 0;
    int mantissaDigits = 0;
    // Digits and dots are read freely and counted. A second dot is only marked as illegal, so that
    // the error message can quote the complete literal.
    while (IsDigit(s.At(p)) || s.At(p) == '.') {
        if (s.At(p) == '.')
            ++dots;
        else
            ++mantissaDigits;
        ++p;
    }
    if (dots > 1)
        illegal = true;
    bool scaled = false;
    bool letterThenDigits = false;
    // An E must be followed by digits, with or without a sign: "1E-3" is accepted, "1E" is
    // illegal.
    if (s.At(p) == 'E') {
        ++p;
        if (s.At(p) == '+' || s.At(p) == '-')
            ++p;
        int exponentDigits = 0;
        while (IsDigit(s.At(p))) {
            ++exponentDigits;
            ++p;
        }
        if (exponentDigits == 0)
            illegal = true;
    } else if (IsScaleLetter(s.At(p))) {
        scaled = true;
        // MEG is tested first, since otherwise only its M would be taken as the scale letter and
        // EG as units.
        p += s.src.compare(static_cast<size_t>(p), 3, "MEG") == 0 ? 3 : 1;
        if (IsDigit(s.At(p))) {
            letterThenDigits = true;
            while (IsDigit(s.At(p)))
                ++p;
        }
    }
    // Digits are needed on at least one side of the letter: "R10" passes without a mantissa, a
    // lone "." does not.
    if (mantissaDigits == 0 && !letterThenDigits)
        illegal = true;
    bool units = false;
    // Letters behind the number are read along as units, as in "5VOLTS", so that they do not
    // become a name of their own.
    while (IsLetter(s.At(p)) || s.At(p) == '_') {
        units = true;
        ++p;
    }
    // The literal is cut at 90 characters, while p still marks its real end.
    const std::string literal = s.src.substr(static_cast<size_t>(start), static_cast<size_t>(std::min(p - start, 90)));
    errorEnd = std::max(errorEnd, p);

    // Only a form like "R10", with digits behind the letter, can also be a device name, and an
    // existing device wins over the number. s.pos is still at the start, so the caller can read
    // the word again.
    if (letterThenDigits && FindDevice(literal.c_str(), 0xFFFFFFFFu)) {
        handled = false;  // the name of a device
        return kStatusOk;
    }
    handled = true;
    if (illegal)
        return ReportError(10404, literal.c_str(), text);

    int valueError = 0;
    double value = StrToValue(literal.c_str(), &valueError, nullptr, nullptr);
    if (valueError == 2)
        return ReportError(kMsgNumberOutOfRange, literal.c_str(), text);
    std::string itemText = literal;
    // The remembered minus goes into the text as well as the value, so the item shows what it
    // holds.
    if (minus) {
        value = -value;
        itemText = "-" + literal;
    }
    s.pos = p;
    const bool deviceWord = (literal[0] == 'R' || literal[0] == 'V') && letterThenDigits;
    (void)scaled;
    (void)units;

    int status = kStatusOk;
    // A '!' right after the literal is the factorial, unless it begins the operator "!=".
    const bool factorial = s.At(p) == '!' && s.At(p + 1) != '=';
    // The factorial is written behind its operand but stored as a function in front of it: "5!"
    // gives the items ! ( 5 ). The parentheses are opened and closed within this method, so
    // s.parenDepth is not touched.
    if (factorial) {
        status = AddItem(kOpFact, kClassFunction, "!");
        if (status == kStatusOk)
            status = AddOpenParen();
    }
    if (status == kStatusOk) {
        if (s.C().opcode == kOpDelayDigital) {
            status = AddItem(kOpDigitalDelay, kClassOperand, itemText.c_str());
            if (status == kStatusOk)
                items[itemCount].operand.value = value;
        } else {
            status = AddConstant(value, itemText.c_str());
        }
    }
    if (status == kStatusOk && factorial) {
        // The closing parenthesis stands for the '!' itself, so the error position moves there and
        // the scan continues behind it.
        errorStart = p;
        status = AddCloseParen();
        s.pos = p + 1;
    }
    if (status == kStatusOk)
        status = RegisterValueKinds(s, 0x800);
    // The warning comes last, when the constant has been accepted; it does not change the result.
    if (status == kStatusOk && deviceWord)
        status = WarnNumberForDevice(literal.c_str(), value);
    return status;
}

int CExpr::WarnNumberForDevice(const char* literal, double value)
{
    // Only where an analysis expression could name a device of the run.
    const CArgContext& C = scan_->C();
    if (!(C.flags & kArgAnalog) || !(mode & 0x3f) || (mode & kModeModelParameter) == kModeModelParameter)
        return kStatusOk;
    char number[40];
    FormatValue(number, sizeof number, value, -1, 'G', 0);
    WaitDialog(RunHandleOf(run), static_cast<int>(messageFlags), "E", kMsgNumberForDeviceName, literal, number, text);
    return kStatusOk;
}

// ---- digital literals ----

int CExpr::StepDigitalLiteral(Scan& s)
{
    // The place of a character in this list is the value stored in the operand: '0 gives 0, '1
    // gives 3 and 'X gives 4. Reordering the list changes the values. The loop lets only 0, 1, F,
    // R and X through, so the search below finds a match.
    static constexpr char kStates[] = "0RF1XZ?";
    const char state = s.At(s.pos + 1);
    const char literal[3] = {'\'', state, 0};
    const int opcode = (s.C().flags & kArgTwoState) ? kOpFiveState : kOpDState;
    int status = AddItem(opcode, kClassOperand, literal);
    if (status != kStatusOk)
        return status;
    items[itemCount].operand.index = static_cast<int32_t>(std::strchr(kStates, state) - kStates);
    header->flags |= 0x400000;
    s.pos += 2;
    errorEnd = std::max(errorEnd, s.pos);
    // A literal fits two-state and five-state operands alike, so both bits are offered and the
    // narrower kind of an operand beside it is kept.
    return RegisterValueKinds(s, 0x60);
}

// ---- argument separators ----

int CExpr::StepComma(Scan& s)
{
    CArgContext& C = s.C();
    errorEnd = std::max(errorEnd, s.pos + 1);
    // A comma with nothing before it, as in "F(,1)" or "F(1,,2)", is an empty argument.
    if (itemCount < 0 || items[itemCount].opcode == kOpOpenParen || items[itemCount].tokenClass == kClassComma)
        return ReportError(10403, text);
    // argCount is the number of commas seen, and so the index of the argument that begins now. It
    // is raised before the checks and the cases below, which all use the new number.
    ++C.argCount;
    int status = CheckArgumentCount(C.argCount, C.row, ',', s.pos);
    if (status != kStatusOk)
        return status;

    // The comma between two nodes is a subtraction: V(A,B) becomes the items V(A) - V(B), so no
    // comma item is added. The first operand must be bound already.
    if (C.flags & kArgTwoNode) {
        if (items[itemCount].tokenClass != kClassOperand || !IsBoundOperandItem(items[itemCount]))
            return ReportError(10408, C.names[0].c_str(), text);
        status = AddItem(kOpSub, 10, "-");
        ++s.pos;
        return status;
    }

    switch (C.opcode) {
    case kOpDifA:
    case kOpDifD:
        if (C.argCount == 3)
            C.flags = kArgDifTolerance;
        break;
    // The arguments come in pairs of condition and value, and each pair is wrapped in its own
    // IFTHEN. For a,b,c,d the first comma only switches to the value, the second closes
    // IFTHEN(a,b), and after the comma item a new IFTHEN( is opened for c.
    case kOpCase:
        if (C.argCount % 2 == 0) {
            C.flags = 0x269;
            status = AddCloseParen();
        } else {
            C.flags = kArgCaseValue;
        }
        break;
    case kOpPn:
        C.flags = kArgAnalog;
        break;
    case kOpSeries:
    case kOpProd:
        if (C.argCount == 1)
            C.flags = ExprSymbolTable[C.row].kindFlags;  // start and end are expressions
        break;
    case kOpChanged:
    case kOpChangedLH:
    case kOpChangedHL:
        C.flags = 0x804;
        break;
    default:
        break;
    }
    if (status == kStatusOk)
        status = AddItem(kOpComma, kClassComma, ",");
    ++s.pos;
    if (status != kStatusOk)
        return status;

    // The variable of integration is inserted as an argument of its own: SDT(x,0) gets the items x
    // , T , 0. FinishTranslation later renames the function to SUM, which takes its arguments in
    // that order.
    if ((C.opcode == kOpSdt || C.opcode == kOpSd) && C.argCount == 1) {
        const char* name = "T";
        double* variable = nullptr;
        if (run)
            variable = C.opcode == kOpSdt ? &run->time : run->IndependentVariable(&name);
        status = AddPointerItem(variable, name, 1);
        // The comma behind the inserted variable is marked as derived too, since neither stands in
        // the written text.
        if (status == kStatusOk)
            status = AddItem(kOpComma, kClassComma, ",");
        items[itemCount].derived = 1;
        C.flags = kArgConstant;
    } else if (((C.opcode == kOpRms || C.opcode == kOpAvg) && C.argCount == 1) ||
               (C.opcode == kOpSum && C.argCount == 2)) {
        // The next argument, such as the start of the range, is tried as a whole constant by
        // StepConstantArgument.
        C.flags = kArgConstant;
    } else if (C.opcode == kOpCase && C.argCount % 2 == 0) {
        status = AddItem(kOpIfThen, kClassFunction, "IFTHEN");
        if (status == kStatusOk)
            status = AddOpenParen();
    }
    if (status != kStatusOk)
        return status;

    if (C.opcode == kOpAddCurves)
        return CompileAddArgument(s.src.c_str(), C.argCount, s.pos);
    if (C.flags & kArgTimeLiteral) {
        // A constant argument: a value text of the run, not an expression of the point.
        const int start = s.NextNonBlank(s.pos);
        int position = start;
        double value = 0.0;
        // ReadConstantArgument moves position to the end of what it read; the text from start up
        // to there becomes the text of the item.
        if ((status = ReadConstantArgument(s.src.c_str(), position, value)) != kStatusOk)
            return status;
        std::string literal = s.src.substr(static_cast<size_t>(start), static_cast<size_t>(position - start));
        while (!literal.empty() && Scan::IsBlank(literal.back()))
            literal.pop_back();
        errorStart = start;
        if ((status = AddConstant(value, literal.c_str())) != kStatusOk)
            return status;
        errorEnd = std::max(errorEnd, position);
        s.pos = position;
        return kStatusOk;
    }
    if (C.opcode == kOpDer && C.argCount == 1)
        return DifferentiateOperand(s);
    // The third comma begins the body, after index name, start and end. It is compiled into a
    // header of its own, and a single item that holds the number of that header stands for it
    // here.
    if ((C.opcode == kOpSeries || C.opcode == kOpProd) && C.argCount == 3) {
        const int bodyStart = s.NextNonBlank(s.pos);
        const int subIndex = AddSubHeader();
        if (subIndex < 0)
            return kStatusAlreadyReported;
        // position comes back as the end of the body, and the main scan continues from there
        // without reading the body again.
        int position = bodyStart;
        status = CompileSubArgument(s.src.data(), position, subIndex, kArgIndexVariable, 0, 0);
        if (status != kStatusOk)
            return status;
        std::string body = s.src.substr(static_cast<size_t>(bodyStart), static_cast<size_t>(position - bodyStart));
        while (!body.empty() && Scan::IsBlank(body.back()))
            body.pop_back();
        errorStart = bodyStart;
        status = AddItem(kOpLabelRef, kClassOperand, body.c_str());
        if (status == kStatusOk)
            items[itemCount].operand.index = subIndex;
        errorEnd = std::max(errorEnd, position);
        s.pos = position;
    }
    return status;
}

// Adds an operand that refers to a value by its address; the variable must therefore outlive the
// compiled code. A null address is stored as it is, which happens when there is no run.
int CExpr::AddPointerItem(void* address, const char* itemText, int derived)
{
    const int status = AddItem(kOpVarRef, kClassOperand, itemText);
    if (status == kStatusOk) {
        items[itemCount].operand.address = address;
        items[itemCount].derived = derived;
    }
    return status;
}

// ---- parentheses ----

int CExpr::StepOpenParen(Scan& s)
{
    CArgContext& C = s.C();
    // Tells whether this parenthesis opens the argument list of the current function. It must be
    // computed before the depth is raised. With C.parenDepth 1, the first "(" of "F((a),b)" gives
    // 0 + 1 and is the function's own, the second gives 1 + 1 and only groups.
    const bool own = s.depth > 0 && s.parenDepth + 1 == C.parenDepth;
    errorEnd = std::max(errorEnd, s.pos + 1);
    // Names cannot be grouped, so V((A)) is an error.
    if (!own && s.depth > 0 && (C.flags & (kArgNode | kArgDevice | kArgTwoNode)))
        return ReportError(10418, RowName(C.row));
    ++s.parenDepth;
    int status = AddOpenParen();
    ++s.pos;
    if (status != kStatusOk || !own)
        return status;

    // A row that accepts no kind of argument cannot be called with a list.
    if (!(C.flags & kArgAnyKind))
        return ReportError(10418, RowName(C.row));
    // Sets what the first argument may be, where it differs from the rest of the call. StepComma
    // changes the flags again for the arguments that follow.
    switch (C.opcode) {
    case kOpSeries:
    case kOpProd:
        C.flags = kArgIndexVariable;
        break;
    case kOpDifA:
        C.flags = kArgAnalog;
        break;
    case kOpDifD:
        C.flags = 0x840;
        break;
    case kOpPn:
        C.flags = kArgConstant;
        break;
    case kOpCase:
        status = AddItem(kOpIfThen, kClassFunction, "IFTHEN");
        if (status == kStatusOk)
            status = AddOpenParen();
        C.flags = 0x269;
        break;
    case kOpChanged:
    case kOpChangedLH:
    case kOpChangedHL:
        C.flags = kArgDigitalSignal;
        break;
    case kOpDer:
        return CompileDerivativeOperand(s);
    case kOpAddCurves:
        return CompileAddArgument(s.src.c_str(), 0, s.pos);
    default:
        break;
    }
    if (status != kStatusOk)
        return status;

    if (C.useBits & 0x80000000u) {
        // A performance function reads its first argument as a waveform.
        bool insidePerformance = false;
        // The loop leaves out the current context, so a performance function inside another one is
        // not counted; only the outermost call is.
        for (int d = 1; d < s.depth; ++d)
            if (s.ctx[d].useBits & 0x80000000u)
                insidePerformance = true;
        if (!insidePerformance)
            ++header->perfCallCount;
        const int at = s.NextNonBlank(s.pos);
        static constexpr char kWaveIndex[] = "WAVEINDEX[";
        if (s.src.compare(static_cast<size_t>(at), sizeof kWaveIndex - 1, kWaveIndex) != 0) {
            // A plot row of the argument's text is the curve.
            CRPNHeader found;
            std::string argument;
            int position = at;
            char* ignored = nullptr;
            // This attempt may fail without being an error of the text. The former sink is put
            // back and the error text dropped, so that nothing of the attempt remains.
            const int savedSink = errorSink;
            errorSink = 1;
            status = ResolveWaveformArgument(&ignored, position, s.src.c_str(), &found, argument);
            errorSink = savedSink;
            std::free(ignored);
            str_free(&header->errorText);
            const CRPNNode* node = found.code.head;
            // The argument counts as a row only if its code is exactly one waveform reference; an
            // expression around a row does not qualify.
            const bool foundRow = status == kStatusOk && found.code.count == 1 && node &&
                                  node->opcode == kOpWaveIndex;
            if (!foundRow && lateWaveforms && status != kStatusOutOfMemory) {
                // A curve that is no row (yet): the document resolves the reference once all its
                // rows are compiled, to a later row of that text or to a hidden row it adds.
                position = ArgumentEnd(s.src.c_str(), at);
                argument =
                    s.src.substr(static_cast<size_t>(at), static_cast<size_t>(position - at));
                while (!argument.empty() && Scan::IsBlank(argument.back()))
                    argument.pop_back();
                errorStart = at;
                if ((status = AddItem(kOpWaveIndex, kClassOperand, argument.c_str())) != kStatusOk)
                    return status;
                // The index is a marker and not a row number. The item keeps the written argument
                // as its text, which is all there is to resolve it by later.
                items[itemCount].operand.index = kLateWaveformReference;
                errorEnd = std::max(errorEnd, position);
                s.pos = position;
                C.flags = kArgAnalog;
                return kStatusOk;
            }
            if (!foundRow)
                // A whole-waveform expression as the curve needs the windows' waveform operands.
                return ReportNotAvailableYet("waveform argument");
            while (!argument.empty() && Scan::IsBlank(argument.back()))
                argument.pop_back();
            errorStart = at;
            if ((status = AddItem(kOpWaveIndex, kClassOperand, argument.c_str())) != kStatusOk)
                return status;
            // node points into the local header found, so its index is copied while that header
            // still exists.
            items[itemCount].operand.index = node->operand.index;
            errorEnd = std::max(errorEnd, position);
            s.pos = position;
            C.flags = kArgAnalog;
            return kStatusOk;
        }
        int p = at + static_cast<int>(sizeof kWaveIndex - 1);
        long n = 0;
        const int digitsStart = p;
        // Nine digits at most keep n * 2 + 1 within 32 bits: 999999999 gives 1999999999. A tenth
        // digit is not read, so the test for ']' refuses it.
        while (IsDigit(s.At(p)) && p - digitsStart < 9)
            n = n * 10 + (s.At(p++) - '0');
        if (p == digitsStart || s.At(p) != ']')
            return ReportNotAvailableYet("waveform argument");
        ++p;
        errorStart = at;
        status = AddItem(kOpWaveIndex, kClassOperand,
                         s.src.substr(static_cast<size_t>(at), static_cast<size_t>(p - at)).c_str());
        if (status != kStatusOk)
            return status;
        // A row number n is stored as 2n + 1, so WAVEINDEX[3] gives the index 7.
        items[itemCount].operand.index = static_cast<int32_t>(n * 2 + 1);
        errorEnd = std::max(errorEnd, p);
        s.pos = p;
        C.flags = kArgAnalog;
    }
    return kStatusOk;
}

int CExpr::StepCloseParen(Scan& s)
{
    errorEnd = std::max(errorEnd, s.pos + 1);
    // The depth is lowered first, so the comparison below mirrors the one in StepOpenParen. For
    // "F((a),b)" with C.parenDepth 1, the inner ")" leaves 1 and closes only a group, the outer
    // one leaves 0 and ends the call.
    --s.parenDepth;
    const int status = AddCloseParen();
    ++s.pos;
    if (status != kStatusOk || s.parenDepth < 0)
        return status;
    if (s.depth > 0 && s.parenDepth + 1 == s.C().parenDepth)
        return CloseFunctionCall(s);
    return kStatusOk;
}

// ---- tokens ----

int CExpr::StepToken(Scan& s)
{
    const CArgContext& C = s.C();
    const int start = s.pos;
    int p = start;
    const char c = s.At(p);
    // Digital naming rules apply only where analog values are not accepted as well; in a mixed
    // context "A-B" has to stay a subtraction.
    const bool digitalContext =
        (C.flags & (kArgDigitalSignal | kArgTwoState | kArgFiveState | kArgNode)) && !(C.flags & kArgAnalog);
    std::string prefix;
    int measureNumber = -1;
    if (measureRefs && c == '\'') {
        const int length = ParseMeasurePrefix(s.src.c_str() + p, measureNumber);
        // The prefix is taken only when a name follows it; otherwise the quote is read as a single
        // character.
        if (length > 0 && (IsLetter(s.At(p + length)) || s.At(p + length) == '_')) {
            prefix = s.src.substr(static_cast<size_t>(p), static_cast<size_t>(length));
            p += length;
        }
    }
    const int wordStart = p;
    const char first = s.At(p);
    // Operators are tested before digital names, so a sign at the start of a token is an operator
    // even though it may occur within such a name. "**" is one token.
    if (prefix.empty() && IsOperatorChar(first)) {
        p += (first == '*' && s.At(p + 1) == '*') ? 2 : 1;
    } else if (prefix.empty() && IsComparisonChar(first)) {
        // A run of comparison characters is one token, so "<=" and "!=" are not split.
        while (IsComparisonChar(s.At(p)))
            ++p;
    } else if (digitalContext && prefix.empty() && (IsLetter(first) || IsDigit(first) || first == '$' || first == '%' || first == '_')) {
        while (IsDigitalNameChar(s.At(p)))
            ++p;
    } else if (IsLetter(first) || first == '_') {
        while (IsLetter(s.At(p)) || IsDigit(s.At(p)) || s.At(p) == '_' || s.At(p) == '.')
            ++p;
    } else {
        // Any other character is a token of its own, which also ensures that the scan moves
        // forward.
        ++p;
    }
    std::string token = prefix + s.src.substr(static_cast<size_t>(wordStart), static_cast<size_t>(p - wordStart));
    errorEnd = std::max(errorEnd, p);
    // s.pos is moved on before the name is resolved, so ResolveName starts with the scan behind
    // the token.
    s.pos = p;
    return ResolveName(s, token.c_str(), start, p);
}

// ---- the end of the translation ----

int CExpr::FinishTranslation(Scan& s, int status)
{
    if (status == kStatusOk) {
        // The bit 0x200000 must stand alone: any other bit in either flag word makes the
        // expression invalid.
        if ((header->flags2 & 0x200000) && (header->flags != 0 || (header->flags2 & ~0x200000) != 0))
            status = ReportError(10466);
    }
    if (status == kStatusOk) {
        uint32_t kinds = static_cast<uint32_t>(header->valueKindAccumulator);
        // Two-state next to five-state is no conflict; the result counts as five-state. 0x60
        // becomes 0x40 and yields a single name below.
        if ((kinds & 0x20) && (kinds & 0x40))
            kinds &= ~0x20u;
        // A value that is two-state and analog alike (TRUE, FALSE, ==) takes the kind the context asks for.
        if (kinds == 0x820)
            kinds = (initialKinds & 0x800) ? 0x800 : 0x20;
        header->valueKindAccumulator = static_cast<int32_t>(kinds);
        std::string names;
        int named = 0;
        for (const NamedKind& kind : kNamedKinds) {
            if (kinds & kind.bit) {
                ++named;
                names += kind.name;
            }
        }
        // Two names or more mean a real mix. The span is cleared because the error concerns the
        // whole text and not one place.
        if (named >= 2) {
            errorStart = errorEnd = 0;
            status = ReportError(10429, names.c_str());
        }
    }

    const int saveStart = errorStart;
    if (itemCount >= 0)
        errorStart = items[itemCount].position;
    // The end item is added even after an error. For this call errorStart stands at the last item,
    // and it is then put back so that the span of an earlier error survives.
    const int endStatus = AddItem(0, kClassEnd, "");
    errorStart = saveStart;
    if (status == kStatusOk)
        status = endStatus;

    // The first depth with any quantity bit supplies both words; deeper ones are ignored.
    for (int d = 0; d < kMaxArgContexts; ++d) {
        if (s.quantity[d][0] || s.quantity[d][1]) {
            header->compileWord5 = static_cast<int32_t>(s.quantity[d][0]);
            header->compileWord6 = static_cast<int32_t>(s.quantity[d][1]);
            break;
        }
    }
    // The renaming waits until the scan is over, because the steps before it still tell these
    // functions apart by their own opcodes. The end item, at itemCount, is left out.
    for (int i = 0; i < itemCount; ++i) {
        CExprItem& item = items[i];
        if (item.opcode == kOpSdt || item.opcode == kOpSd) {
            item.opcode = kOpSum;
            item.SetText("SUM");
        } else if (item.opcode == kOpDdt || item.opcode == kOpDd) {
            item.opcode = kOpDel;
            item.SetText("DEL");
        }
    }
    return status;
}
