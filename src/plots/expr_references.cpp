// References of an expression to results kept outside the run's solution: the branch-selection
// operator '@' (the value of an expression in another stepping case), other plot rows by their
// texts, whole-waveform arguments, the curve arguments of ADD and constant arguments.
#include "expr/expr_scan.h"

#include "expr/expr_run.h"
#include "plots/analysis_doc.h"
#include "support/owned_string.h"
#include "run/value_eval.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <string>

namespace {

constexpr uint32_t kBranchableKinds = 0x6001000;   // device variables, curve data, accumulated totals
constexpr int kDocumentKind2D = 5;

// The text with every blank removed, upper-cased, braces read as parentheses.
std::string MatchForm(const char* text)
{
    std::string out;
    // A null text is read as empty. "{v(1) + 2}" becomes "(V(1)+2)", so spelling differences in
    // blanks, case and brace style don't prevent a match.
    for (const char* p = text ? text : ""; *p; ++p) {
        char c = *p;
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n')
            continue;
        if (c == '{')
            c = '(';
        else if (c == '}')
            c = ')';
        else if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        out += c;
    }
    return out;
}

} // namespace

// ---- branch selection ----

int CExpr::AddBranchSelection(Scan& s, int row, int firstItem)
{
    // The selector: '@' or '@@' and the case number.
    int p = s.NextNonBlank(s.pos);
    const bool selector = s.At(p) == '@';
    bool allCases = false;
    int caseNumber = -1;
    if (selector) {
        errorStart = p;
        ++p;
        if (s.At(p) == '@') {
            allCases = true;
            ++p;
        }
        long n = 0;
        const int digits = p;
        // Stopping after nine digits keeps n at 999999999 or less, so the later cast to int loses
        // nothing.
        while (IsDigit(s.At(p)) && p - digits < 9)
            n = n * 10 + (s.At(p++) - '0');
        errorEnd = p;
        // Case numbers count from 1: "@" without digits and "@0" both end here, with the error
        // range covering the selector.
        if (p == digits || n < 1)
            return ReportError(kMsgBranchDesignator);
        caseNumber = static_cast<int>(n);
    } else {
        // Without a document there are no rows to read: the name reads the present value.
        const uint32_t kinds = row >= 0 && row < kExprSymbolCount ? ExprSymbolTable[row].kindFlags : 0;
        // A row outside the symbol table gets no kinds and opcode -1, so without a selector it
        // leaves at the test below with its items untouched.
        const int opcode = row >= 0 && row < kExprSymbolCount ? ExprSymbolTable[row].opcode : -1;
        const bool noise = opcode == kOpONoise || opcode == kOpINoise;
        if (!((kinds & kBranchableKinds) || noise) || !document)
            return kStatusOk;
    }
    // Inside the argument of another branch reference.
    for (int d = 1; d <= s.depth; ++d) {
        // An explicit selector inside another reference's argument is an error, but a plain name
        // there is normal and stays as compiled, to be read as part of the outer reference's text.
        if (s.ctx[d].branch) {
            if (selector)
                return ReportError(kMsgBranchNested);
            return kStatusOk;
        }
    }
    if (firstItem < 0 || firstItem > itemCount)
        return kStatusOk;

    // The items of the name or call become one text.
    std::string joined;
    // itemCount is the index of the last item, not one past it, so the loop includes it.
    for (int i = firstItem; i <= itemCount; ++i)
        joined += items[i].Text();
    // A call bound into one item keeps the parentheses it was written in around it.
    while (joined.size() >= 2 && joined.front() == '(' && joined.back() == ')') {
        // Finds where the first parenthesis closes. In "(A)+(B)" that is index 2, not the last
        // character, so nothing is stripped; "((V(1)))" loses one pair per round and ends as
        // "V(1)".
        int depth = 0;
        size_t close = 0;
        for (size_t i = 0; i < joined.size(); ++i) {
            depth += joined[i] == '(' ? 1 : joined[i] == ')' ? -1 : 0;
            if (depth == 0) {
                close = i;
                break;
            }
        }
        if (close != joined.size() - 1)
            break;
        joined = joined.substr(1, joined.size() - 2);
    }
    // The items before the name stay as they are (SetItemCount would clear the last of them, the
    // open parenthesis of a call around the reference).
    itemCount = firstItem - 1;
    // Scanning resumes after the selector; without one, p is just the next character that isn't
    // blank.
    s.pos = p;

    // The index stays -1 when there is no document, which can happen only with an explicit
    // selector, since a plain name has already returned in that case.
    int index = -1;
    if (document)
        index = document->RegisterBranchExpression(joined.c_str(), partContext);
    // The joined items are replaced by a four-item call: the reference, an open parenthesis, the
    // case number and a close parenthesis. "V(1)@3" gives the text "V(1)" with operand 3. Each
    // successful add leaves the new item at items[itemCount], which is why the fields are set
    // straight after it.
    int status = AddItem(allCases ? kOpBranchAbs : kOpBranch, kClassFunction, joined.c_str());
    if (status != kStatusOk)
        return status;
    items[itemCount].operand.index = index;
    items[itemCount].derived = 1;
    if ((status = AddOpenParen()) != kStatusOk)
        return status;
    items[itemCount].derived = 1;
    // A name without a selector carries -1 here, which no written selector can produce.
    const std::string caseText = std::to_string(caseNumber);
    if ((status = AddItem(kOpWaveIndex, kClassOperand, caseText.c_str())) != kStatusOk)
        return status;
    items[itemCount].operand.index = caseNumber;
    items[itemCount].operand.hint = 0;
    items[itemCount].derived = 1;
    if ((status = AddCloseParen()) != kStatusOk)
        return status;
    items[itemCount].derived = 1;
    return kStatusOk;
}

// ---- plot rows by their texts ----

int FindPlotRowByText(CANDoc* document, const char* text, int level, int plotGroup, int plotRow)
{
    if (!document || !text)
        return -1;
    // Both sides of the comparison go through MatchForm, so the wanted text is converted once here
    // and each row's texts as they are visited.
    const std::string wanted = MatchForm(text);
    const int count = document->GetRowCount();
    // Returns row * 2 for an X text and row * 2 + 1 for a Y text, so a match on the Y of row 3
    // gives 7. The lowest matching row wins, and X is tried before Y within a row.
    auto search = [&](const std::string& target, bool groupOnly) {
        for (int row = 0; row < count; ++row) {
            CRowTexts texts;
            if (!document->GetRowTexts(row, texts))
                continue;
            // A negative level accepts rows of every level.
            if (level >= 0 && texts.level != level)
                continue;
            if (groupOnly && (texts.plotGroup != plotGroup || (plotRow != -1 && row != plotRow)))
                continue;
            if (MatchForm(texts.x.c_str()) == target)
                return row * 2;
            if (MatchForm(texts.y.c_str()) == target)
                return row * 2 + 1;
        }
        return -1;
    };
    auto find = [&](const std::string& target) {
        // Rows of the caller's own plot group take precedence; the whole document is searched only
        // when the group has no match or no group is given.
        int found = plotGroup >= 0 ? search(target, true) : -1;
        if (found < 0)
            found = search(target, false);
        return found;
    };
    int found = find(wanted);
    // "T" is tried only after "TIME" has failed in the whole document, so a row spelled TIME
    // anywhere wins over a T in the caller's group.
    if (found < 0 && wanted == "TIME")
        found = find("T");
    return found;
}

int CExpr::FindPlotRowInDocument(const char* searched) const
{
    if (!document || !searched)
        return -1;
    for (int row = 0; row < document->GetRowCount(); ++row) {
        CRowTexts texts;
        if (!document->GetRowTexts(row, texts))
            continue;
        // Unlike FindPlotRowByText, this ignores case only: "V(1)" and "V( 1)" are different texts
        // here. The result uses the same row and axis encoding.
        if (strcasecmp(texts.x.c_str(), searched) == 0)
            return row * 2;
        if (strcasecmp(texts.y.c_str(), searched) == 0)
            return row * 2 + 1;
    }
    return -1;
}

int ReadIndexBrackets(const char* source, int& position, std::string* copy, int& first)
{
    // A character that doesn't match is left in place, which makes every bracket optional.
    // "[2][5]" sets first to 2 and returns 5; "[4]" sets first to 4 and returns 0.
    auto take = [&](char c) {
        if (source[position] != c)
            return false;
        if (copy)
            *copy += c;
        ++position;
        return true;
    };
    auto number = [&]() {
        int value = 0;
        while (source[position] >= '0' && source[position] <= '9') {
            // Once the value has nine significant digits, further ones are consumed and copied but
            // no longer added, so the int can't overflow: "12345678901" reads as 123456789.
            if (value < 100000000)
                value = value * 10 + (source[position] - '0');
            if (copy)
                *copy += source[position];
            ++position;
        }
        return value;
    };
    take('[');
    first = number();
    take(']');
    take('[');
    const int second = number();
    take(']');
    return second;
}

// ---- waveform arguments ----

int CExpr::ResolveWaveformArgument(char** errorTextOut, int& position, const char* source, CRPNHeader* target,
                                   std::string& argumentText)
{
    const int end = ArgumentEnd(source, position);
    argumentText.assign(source + position, static_cast<size_t>(end - position));
    int found = -1;
    if (document) {
        // A row never stands for its own expression: its values are not there before it computes them.
        const int own = ownerRow >= 0 ? ownerRow * 2 + (ownerAxis >= 0 ? ownerAxis : 1) : -1;
        // The owner's index above uses the finders' encoding, with an unset axis taken as Y: row 2
        // gives 5. Only then can it be compared with found.
        found = document->DocumentKind() == kDocumentKind2D
                    ? FindPlotRowByText(document, argumentText.c_str(), -1, plotGroup, plotRow)
                    : FindPlotRowInDocument(argumentText.c_str());
        if (found >= 0 && found == own)
            found = -1;
    }
    if (found >= 0) {
        // A row match is stored as a single wave-index node, the shape CompileAddArgument tests
        // for.
        target->Clear();
        CRPNNode* node = target->AppendNode();
        if (!node)
            return ReportError(kStatusOutOfMemory);
        node->opcode = kOpWaveIndex;
        node->pushes = 1;
        node->operand.index = found;
        if (node->SetText(argumentText.c_str()) != kStatusOk)
            return ReportError(kStatusOutOfMemory);
        position = end;
        return kStatusOk;
    }
    // The compile gets a writable copy of the entire source, so offsets agree and the end position
    // can be carried back. On failure the caller's position doesn't move.
    std::string copy(source);
    int at = position;
    const int status = CompileArgument(run, circuitDocument, document, errorTextOut, copy.data(), at, target,
                                       initialKinds & 0x40, localNames, complexMode, nullptr,
                                       kModeWholeWaveform, 1, errorSink, 0, statementContext, level);
    if (status == kStatusOk)
        position = at;
    return status;
}

int CExpr::CompileAddArgument(const char* source, int argumentIndex, int& position)
{
    CArgContext& C = scan_->C();
    C.flags = kArgConstant;
    // Arguments 0 and 2 must name curves; the others leave here with just the constant flag set.
    if (argumentIndex != 0 && argumentIndex != 2)
        return kStatusOk;
    const int start = scan_->NextNonBlank(position);
    CRPNHeader temporary;
    std::string argument;
    int at = start;
    char* ignored = nullptr;
    const int saveSink = errorSink;
    errorSink = 1;   // a failure is reported below as a missing waveform
    const int status = ResolveWaveformArgument(&ignored, at, source, &temporary, argument);
    errorSink = saveSink;
    std::free(ignored);
    if (header)
        str_free(&header->errorText);
    errorStart = start;
    errorEnd = ArgumentEnd(source, start);
    const CRPNNode* node = temporary.code.head;
    // Successful compilation isn't enough: an argument such as "V(1)*2" is accepted only if it
    // resolves to one wave-index node, not to code that computes it.
    if (status != kStatusOk || temporary.code.count != 1 || !node || node->opcode != kOpWaveIndex) {
        while (!argument.empty() && Scan::IsBlank(argument.back()))
            argument.pop_back();
        return ReportError(kMsgCantFindWaveform, argument.c_str(), text);
    }
    const int operand = node->operand.index;
    const int added = AddItem(kOpWaveIndex, kClassOperand, argument.c_str());
    if (added != kStatusOk)
        return added;
    items[itemCount].operand.index = operand;
    position = at;
    C.flags = kArgConstant;
    return kStatusOk;
}

// ---- constant arguments ----

int CExpr::ReadConstantArgument(const char* source, int& position, double& value)
{
    const int end = ArgumentEnd(source, position);
    const std::string argument(source + position, static_cast<size_t>(end - position));
    char* message = nullptr;
    // Failure is recognised by the message, not by the value. The message is copied before it is
    // freed because ReportError still needs its text.
    value = EvalValueErr(argument.c_str(), &message, RunHandleOf(run), false);
    if (message) {
        errorStart = position;
        errorEnd = end;
        const std::string shown = message;
        std::free(message);
        return ReportError(kStatusTextStoredAside, shown.c_str());
    }
    position = end;
    return kStatusOk;
}

// ---- value kinds ----

int CExpr::MergeValueKinds(uint32_t kinds)
{
    uint32_t& accumulated = reinterpret_cast<uint32_t&>(header->valueKindAccumulator);
    // Zero means that no kinds have been recorded yet, so the first mask is taken as it is.
    if (accumulated == 0) {
        accumulated = kinds;
        return 0;
    }
    // Masks with no common bit are the one case that returns 1, and their union is kept: 0x1
    // followed by 0x2 leaves 0x3.
    if ((accumulated & kinds) == 0) {
        accumulated |= kinds;
        return 1;
    }
    // A mask that includes every stored bit changes nothing, so 0x1 followed by 0x3 stays 0x1.
    if ((accumulated & kinds) == accumulated)
        return 0;
    // Otherwise the new mask replaces the stored one: 0x3 followed by 0x1 leaves 0x1.
    accumulated = kinds;
    return 0;
}
