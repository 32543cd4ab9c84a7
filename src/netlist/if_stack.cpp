/*
 * Decides, line by line, which netlist text is active under nested conditional directives.
 * ProcessLine recognises a directive, updates the active and branch entries at the current depth
 * and asks EvaluateCondition for a truth value, which tries a plain number before it turns to the
 * run's symbols. TakeStatement has to see a statement before ProcessLine does, because the
 * definition state it keeps decides whether directives count at all. MarkConditionalPages works
 * apart from this flow: its stack just tests the text of .IF lines and evaluates nothing.
 */
#include "netlist/if_stack.h"

#include "netlist/define_table.h"
#include "support/message_source.h"
#include "netlist/netlist_keywords.h"
#include "netlist/run_object.h"
#include "support/source_files.h"
#include "netlist/spice_lines.h"
#include "platform/presenter.h"
#include "support/char_class.h"
#include "support/message_text.h"
#include "support/number_text.h"
#include "support/owned_string.h"
#include "support/wait_dialog.h"
#include "support/switch_scope.h"

#include <cstring>
#include <string>

namespace {

// The condition of a directive line: the text after the keyword up to the first CR, LF or ';',
// trimmed of white space.
std::string ConditionText(const char* text)
{
    // For " a > 1 ; note" the scan stops at the ';' and the trimming leaves "a > 1". Text that is
    // all blanks gives an empty string, since both trimming loops stop where start and end meet.
    const char* end = text;
    while (*end && *end != '\r' && *end != '\n' && *end != ';')
        ++end;
    while (text < end && HasClass(*text, CC_SPACE))
        ++text;
    while (end > text && HasClass(end[-1], CC_SPACE))
        --end;
    return std::string(text, end);
}

// At most the first 100 characters of a line, cut at its first line end.
std::string LineForMessage(const char* line)
{
    std::string text;
    for (const char* p = line; p && *p && *p != '\n' && *p != '\r' && text.size() < 100; ++p)
        text += *p;
    return text;
}

} // namespace

CIfStack::CIfStack(int kind, CThread* owner, int discard, int sectionIndex)
{
    Init(kind, owner, discard, sectionIndex);
}

// definitionBlocks is not touched here, so the mode a reader has chosen survives the start of a
// new text.
void CIfStack::Init(int kind, CThread* owner, int discard, int sectionIndex)
{
    // Only the outermost depth is read before a block is opened, which writes its own depth.
    active[0] = 1;
    branch[0] = 0;
    depth = 0;
    contextKind = kind;
    run = owner;
    discardErrors = discard;
    evaluationFailed = 0;
    section = sectionIndex;
    level = 1;
    spare = 1;
    lineFromBlock = 0;
    definitionDepth = 0;
    definitionEnded = false;
    lastFailure = 0;
    lastErrorText.clear();
}

int CIfStack::EvaluateCondition(const char* text, char** errorText)
{
    if (*errorText)
        return 0;
    const std::string condition = ConditionText(text ? text : "");
    int notNumber = 0;
    // A plain number is settled here, without a run and without raising evaluationFailed: "0"
    // gives 0 and "2" gives 1.
    double value = StrToValue(condition.c_str(), &notNumber, nullptr, nullptr);
    if (!notNumber)
        return value != 0 ? 1 : 0;
    // Without a section, a condition that is no number counts as false, with no message and no
    // evaluationFailed.
    if (section == -1)
        return 0;

    // Raised before the outcome is known, so it also stays 1 after an expression that evaluates
    // well. It says that definitions were consulted, not that an error occurred.
    evaluationFailed = 1;
    CThread* target = run ? run : GetDefaultThread();
    // The symbols are those of the stack's section, whichever section the run is on.
    CSwitchScope onSection(target->currentSection, section);
    std::string substituted;
    char* message = nullptr;
    // A condition is an expression as a whole: .PARAM symbols count outside braces too.
    // A macro instance's conditions see its own parameters and definitions.
    int status = target->SubstituteDefines(condition.c_str(), kSubstMarkersToParens, substituted, 1, level);
    if (status == kStatusOk)
        status = target->EvalValue(substituted.c_str(), &value, nullptr, &message);
    if (status == kStatusOk)
        return value != 0 ? 1 : 0;
    // A failing step may leave no message of its own; the text for its status then takes its
    // place.
    if (!message)
        message = LoadStringDup(status);
    // When the message is handed over, the caller owns it and releases it with str_free, as
    // ProcessLine does.
    if (discardErrors || !message)
        str_free(&message);
    else
        *errorText = message;
    return 0;
}

int CIfStack::IsUnresolvedCondition(const char* line)
{
    if (!line || line[0] != '.' || DirectivesAreOrdinary())
        return 0;
    int keyword = 0;
    if ((keyword = IsKeyword(line, kKwIf)) != 0) {
        // ProcessLine would not evaluate an .IF inside an inactive branch, so its condition cannot
        // be unresolved now.
        if (active[depth] != 1)
            return 0;
    } else if ((keyword = IsKeyword(line, kKwElif)) != 0) {
        // An .ELIF is evaluated just when no earlier branch was taken and the enclosing depth is
        // active. After .IF 1, branch is 1 and the answer is 0.
        if (depth <= 0 || branch[depth] != 0 || active[depth - 1] != 1)
            return 0;
    } else {
        return 0;
    }
    // Gives the scope below something to switch when the stack has no run.
    int noRunSwitch = 0;
    CSwitchScope quiet(run ? run->messagesSuppressed : noRunSwitch, 1);
    char* errorText = nullptr;
    EvaluateCondition(line + keyword, &errorText);
    // The answer rests on the message, so a stack with discardErrors set gives 0 here even for a
    // condition that fails.
    const int unresolved = errorText ? 1 : 0;
    str_free(&errorText);
    return unresolved;
}

bool CIfStack::DirectivesAreOrdinary() const
{
    // In kOutsideDefinitions directives count again once definitionDepth is back at 0. In
    // kOfOneDefinition the change is one way until Init clears definitionEnded.
    switch (definitionBlocks) {
    case CDefinitionBlocks::kOutsideDefinitions:
        return definitionDepth > 0;
    case CDefinitionBlocks::kOfOneDefinition:
        return definitionEnded;
    case CDefinitionBlocks::kEverywhere:
        break;
    }
    return false;
}

void CIfStack::TakeStatement(const char* line)
{
    // A .SUBCKT or .ENDS in a branch that is not active must not count, or the depth would follow
    // text the reader drops.
    if (definitionBlocks == CDefinitionBlocks::kEverywhere || !line || active[depth] != 1 || definitionEnded)
        return;
    if (IsSubcktLine(line)) {
        ++definitionDepth;
    } else if (definitionDepth > 0 && IsEndsLine(line)) {
        --definitionDepth;
        // With a definition nested in another, the depth runs 1, 2, 1, 0, and just the last .ENDS
        // ends the reading.
        definitionEnded = definitionBlocks == CDefinitionBlocks::kOfOneDefinition && definitionDepth == 0;
    }
}

int CIfStack::ProcessLine(CTextFile* source, const char* line, int* status, int* isDirective, int lookAhead)
{
    if (lookAhead) {
        // The trial evaluation may raise evaluationFailed; restoring it keeps the look-ahead free
        // of lasting effects on the stack.
        const int saved = evaluationFailed;
        const int answer = IsUnresolvedCondition(line);
        evaluationFailed = saved;
        return answer;
    }

    const int d = depth;
    // The activity on entry is the answer for ordinary lines, for failing directives and for .IF
    // itself, which belongs to the enclosing text.
    int result = active[d];
    int directive = 0;
    int failure = 0;
    char* errorText = nullptr;
    const bool ordinaryLine = DirectivesAreOrdinary();
    if (line && line[0] == '.' && !ordinaryLine) {
        if (const int n = IsKeyword(line, kKwIf)) {
            directive = 1;
            // At depth 48 a further .IF opens level 49, the last entry of the arrays; at depth 49
            // it is refused and the depth stays.
            if (d + 1 >= kIfStackLevels) {
                failure = kMsgTooManyIfs;
            } else {
                // Under an inactive parent the condition is not evaluated, so its symbols may be
                // undefined without an error. Both entries become 0, and the later .ELIF and .ELSE
                // stay inactive because they look at active[d - 1].
                active[d + 1] = active[d] ? EvaluateCondition(line + n, &errorText) : 0;
                branch[d + 1] = active[d + 1];
                depth = d + 1;
            }
        } else if (IsKeyword(line, kKwElse)) {
            directive = 1;
            if (d == 0 || branch[d] == -1) {
                failure = kMsgUnexpectedElse;
            } else {
                // After .IF 0, branch is 0 and .ELSE takes over the parent's activity; after .IF
                // 1, branch is 1 and .ELSE is inactive. The -1 then makes a second .ELSE or a late
                // .ELIF a failure.
                active[d] = branch[d] == 1 ? 0 : active[d - 1];
                branch[d] = -1;
                result = active[d - 1];
            }
        } else if (const int m = IsKeyword(line, kKwElif)) {
            directive = 1;
            if (d == 0 || branch[d] == -1) {
                failure = kMsgUnexpectedElif;
            } else {
                // Once a branch was taken, later conditions are skipped unevaluated. For .IF 0,
                // .ELIF 1, .ELIF x the second line sets branch to 1, and x is not looked at.
                if (branch[d] == 1) {
                    active[d] = 0;
                } else {
                    active[d] = active[d - 1] ? EvaluateCondition(line + m, &errorText) : 0;
                    branch[d] = active[d];
                }
                result = active[d - 1];
            }
        } else if (IsKeyword(line, kKwEndif)) {
            directive = 1;
            if (d == 0) {
                failure = kMsgUnexpectedEndif;
            } else {
                // The closed level's entries are left as they are, since the next .IF at that
                // depth overwrites both.
                depth = d - 1;
                result = active[depth];
            }
        }
    }

    // Written for every line outside look-ahead, so a line without a failure clears what the
    // previous one left.
    lastFailure = failure;
    lastErrorText = errorText ? errorText : "";
    if (failure || errorText) {
        // Suppression silences just the message; *status is still set below.
        if (!ReadingMessagesSuppressed(run) && source)
            Report(source, line, failure, errorText);
        if (status)
            *status = kStatusAlreadyReported;
    }
    str_free(&errorText);
    if (isDirective)
        *isDirective = directive;
    if (directive && run)
        run->conditionalBlocks = 1;
    return result;
}

void CIfStack::Report(CTextFile* source, const char* line, int status, const char* errorText)
{
    const std::string text = LineForMessage(line);
    const char* fileName = SourceFileName(source->sourceIndex);
    if (source->run) {
        const CSourcePlace place = GetSourcePlace(*source);
        // statementLine counts from 0, so the first line is shown as 1.
        const std::string lineNumber = std::to_string(source->statementLine + 1);
        const char* sectionLabel = place.sectionCount > 1 ? "Section:" : nullptr;
        CWnd* frame = GetPresenter().GetMainWindow();
        if (errorText)
            WaitDialog(run, 0, "PMMMMMF", frame, "Text:", text.c_str(), "File:", fileName, sectionLabel,
                       place.sectionName.c_str(), "Page:", place.pageName.c_str(), "Line:", lineNumber.c_str(),
                       "%s", errorText);
        else
            WaitDialog(run, 0, "PMMMMME", frame, "Text:", text.c_str(), "File:", fileName, sectionLabel,
                       place.sectionName.c_str(), "Page:", place.pageName.c_str(), "Line:", lineNumber.c_str(),
                       status);
    } else {
        CWnd* frame = GetPresenter().GetMainWindow();
        if (errorText)
            WaitDialog(run, 0, "PmmF", frame, text.c_str(), fileName, "%s", errorText);
        else
            WaitDialog(run, 0, "PmmE", frame, text.c_str(), fileName, status);
    }
    // The message's origin: the source and the line being read.
    CMessageSource origin;
    origin.kind = 2;
    origin.level = 1;
    origin.sourceIndex = source->sourceIndex;
    origin.line = source->statementLine + 1;
    if (CRunMessageSite* site = RunMessageSite(run))
        site->SetMessageSource(&origin);
}

int CIfStack::CheckConditionLine(const char* line) const
{
    const int keyword = line ? IsKeyword(line, kKwIf) : 0;
    if (!keyword)
        return 0;
    const std::string condition = ConditionText(line + keyword);
    int error = 0;
    const char* suffix = nullptr;
    StrToValue(condition.c_str(), &error, &suffix, nullptr);
    // The conditional operator binds last, so this reads (empty or error) ? 1 : 0. A bare .IF
    // therefore gives 1.
    return condition.empty() || error != 0 ? 1 : 0;
}

namespace if_stack_pages {

bool ContainsIf(const std::string& text)
{
    // A cheap screen before the line-by-line reading: it also hits ".if" inside a word or a
    // comment, so a hit proves nothing. Writing i + 2 < size avoids the unsigned wrap that size -
    // 2 would have on shorter texts.
    for (size_t i = 0; i + 2 < text.size(); ++i)
        if (text[i] == '.' && (text[i + 1] == 'i' || text[i + 1] == 'I') && (text[i + 2] == 'f' || text[i + 2] == 'F'))
            return true;
    return false;
}

bool HoldsConditionals(const CIfStack& stack, const std::string& text)
{
    if (!ContainsIf(text))
        return false;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // The last line may lack a line feed; start then passes the text's size and the loop ends.
        if (end == std::string::npos)
            end = text.size();
        size_t first = start;
        while (first < end && (text[first] == ' ' || text[first] == '\t'))
            ++first;
        // The line as the reader sees it: cut at its line end.
        const std::string line = text.substr(first, end - first);
        if (stack.CheckConditionLine(line.c_str()))
            return true;
        start = end + 1;
    }
    return false;
}

} // namespace if_stack_pages

void MarkConditionalPages(CThread& run, int section, int page)
{
    CCircuit& circuit = run.Circuit();
    // Section -1 and the discard setting play no part here, since CheckConditionLine reads no
    // member of the stack.
    const CIfStack stack(0, &run, 1, -1);
    for (int s = 0; s < circuit.SectionCount(); ++s) {
        if (section != -1 && s != section)
            continue;
        CCirSection& entry = circuit.sections[static_cast<size_t>(s)];
        // Pages skipped here or below keep the flag they had.
        if (!entry.enabled)
            continue;
        for (int p = 0; p < entry.PageCount(); ++p) {
            if (page != -1 && p != page)
                continue;
            CCirPage& cirPage = entry.pages[static_cast<size_t>(p)];
            if (cirPage.kind != kPageText || !cirPage.IsEnabled())
                continue;
            CSwitchScope quiet(run.messagesSuppressed, 1);
            cirPage.hasConditionals = if_stack_pages::HoldsConditionals(stack, cirPage.Text());
        }
    }
}
