// The compile object: construction, preparing a compile, text normalisation, the scratch item
// arrays, item primitives and the nested compile of one argument.
#include "expr/expr_compile.h"

#include "expr/analysis_window_hooks.h"
#include "expr/expr_documents.h"
#include "expr/expr_symbols.h"
#include "expr/running_functions.h"
#include "expr/expr_run.h"
#include "support/allocation.h"
#include "support/owned_string.h"
#include "support/message_source.h"
#include "support/message_text.h"
#include "support/status_codes.h"
#include "support/text_scan.h"
#include "support/wait_dialog.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

ExprScratchSlot ExprScratchSlots[kExprScratchSlotCount];

namespace {

constexpr int kConditionalLevels = 196;

bool IsSign(char c)
{
    return c == '+' || c == '-';
}

// Folds every run of two or more signs outside double quotes (blanks between them allowed) into one
// sign, '+' when the run's '-' are even, in one pass (folding the first run and scanning again made
// long texts quadratic). The blanks inside a run go with it.
void FoldSignRunsIn(std::string& text, bool honourQuotes)
{
    std::string folded;
    folded.reserve(text.size());
    bool quoted = false;
    size_t runStart = std::string::npos;  // where the run's sign stands in folded
    for (const char c : text) {
        if (honourQuotes && c == '"') {
            quoted = !quoted;
            runStart = std::string::npos;
        } else if (!quoted && IsSign(c)) {
            if (runStart != std::string::npos) {
                folded[runStart] = folded[runStart] == c ? '+' : '-';
                folded.resize(runStart + 1);
                continue;
            }
            runStart = folded.size();
        } else if (!quoted && c != ' ') {
            runStart = std::string::npos;
        }
        folded += c;
    }
    text = std::move(folded);
}

// The longest text that completing the conditionals may make. Each nesting level copies the
// else-parts of the levels inside it, so a short text of nested '?' could grow without bound (and the
// argument of a nested call, completed again when it is compiled on its own, grows again); past this
// the remaining '?' keep no else-part, and the compile reports them. A longer text is not grown. The
// conversion of the conditionals into IF calls costs the items times the nesting depth, so the limit
// is kept small: 16 KB is far beyond any written expression.
constexpr size_t kMaxCompletedText = size_t{1} << 14;

// Gives each '?' without an else-part a copy of the last else-part of its bracket level.
void CompleteConditionals(std::string& text)
{
    const size_t sizeLimit = std::max(text.size(), kMaxCompletedText);
    struct Level {
        size_t colon = std::string::npos;
        int openQuestions = 0;
    };
    std::vector<Level> levels(1);
    bool quoted = false;
    int deepLevels = 0;  // levels beyond the ones that are completed
    auto complete = [&text, sizeLimit](const Level& level, size_t closePos) -> size_t {
        if (level.colon == std::string::npos || level.openQuestions <= 0)
            return 0;
        const size_t elseLength = closePos - level.colon;
        if (text.size() + elseLength * static_cast<size_t>(level.openQuestions) > sizeLimit)
            return 0;
        const std::string elsePart = text.substr(level.colon, elseLength);
        std::string inserted;
        for (int i = 0; i < level.openQuestions; ++i)
            inserted += elsePart;
        text.insert(closePos, inserted);
        return inserted.size();
    };
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            quoted = !quoted;
            continue;
        }
        if (quoted)
            continue;
        if (c == '(' || c == '{') {
            if (levels.size() < kConditionalLevels)
                levels.emplace_back();
            else
                ++deepLevels;
            continue;
        }
        if (c == ')' || c == '}') {
            if (deepLevels > 0) {
                --deepLevels;
                continue;
            }
            if (levels.size() == 1)
                return;  // a closing bracket without an opening one ends the scan
            i += complete(levels.back(), i);
            levels.pop_back();
            continue;
        }
        if (deepLevels > 0)
            continue;
        Level& level = levels.back();
        if (c == '?') {
            ++level.openQuestions;
        } else if (c == ':') {
            level.colon = i;
            if (level.openQuestions > 0)
                --level.openQuestions;
        }
    }
    if (deepLevels == 0)
        complete(levels.back(), text.size());
}

void SqueezeBlanks(std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (c != ' ' || out.empty() || out.back() != ' ')
            out += c;
    text.swap(out);
}

void TrimBlanks(std::string& text)
{
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) {
        text.clear();
        return;
    }
    text.erase(0, first);
    text.erase(text.find_last_not_of(' ') + 1);
}

} // namespace

// ---- items ----

int CExprItem::SetText(const char* newText)
{
    if (!newText)
        newText = "";
    const size_t length = std::strlen(newText);
    if (length < sizeof inlineText) {
        char copy[sizeof inlineText];
        std::memcpy(copy, newText, length + 1);  // newText may be our own heap text
        FreeText();
        std::memcpy(inlineText, copy, length + 1);
        return kStatusOk;
    }
    char* heap = str_dup(newText);
    FreeText();
    if (!heap)
        return kStatusOutOfMemory;
    heapText = heap;
    return kStatusOk;
}

void CExprItem::FreeText()
{
    if (heapText)
        MyFree(heapText);
    heapText = nullptr;
    inlineText[0] = 0;
}

void CExprItem::Clear()
{
    FreeText();
    std::memset(static_cast<void*>(this), 0, sizeof *this);
}

bool IsBoundOperandItem(const CExprItem& item)
{
    if (item.opcode == kOpVNode && item.operand.index == -1)
        return false;
    if (item.opcode == kOpQState)
        return false;
    if (item.opcode == kOpVarRef && !item.operand.address)
        return false;
    return true;
}

void NodeRefList::Add(int64_t node)
{
    if (std::find(entries.begin(), entries.end(), node) == entries.end())
        entries.push_back(node);
}

// ---- scratch slots ----

void InitExprSlots()
{
    for (ExprScratchSlot& slot : ExprScratchSlots) {
        slot.busy = 0;
        slot.items = nullptr;
        slot.capacity = -1;
    }
}

void FreeExprSlots()
{
    for (ExprScratchSlot& slot : ExprScratchSlots) {
        MyFree(slot.items);
        slot.items = nullptr;
        slot.capacity = -1;
        slot.busy = 0;
    }
}

// ---- text helpers ----

void NormalizeExpressionText(char** text)
{
    if (!text || !*text)
        return;
    str_stripouter(*text, '(', ')', false, false);
    std::string work = *text;
    TrimBlanks(work);
    // Leading blanks only at this point; the trailing ones go at the end.
    FoldSignRunsIn(work, true);
    CompleteConditionals(work);
    TrimBlanks(work);
    SqueezeBlanks(work);
    str_pcpy(text, work.c_str());
}

void FoldSignRuns(char* text)
{
    if (!text)
        return;
    std::string work = text;
    TrimBlanks(work);
    FoldSignRunsIn(work, false);
    TrimBlanks(work);
    SqueezeBlanks(work);
    std::memcpy(text, work.c_str(), work.size() + 1);  // never longer than the text
}

int ParseMeasurePrefix(const char* text, int& n)
{
    n = -1;
    static constexpr char kWord[] = "'MEASURE";
    if (!text)
        return 0;
    size_t i = 0;
    for (; kWord[i]; ++i)
        if (!text[i] || (text[i] >= 'a' && text[i] <= 'z' ? text[i] - 'a' + 'A' : text[i]) != kWord[i])
            return 0;
    const size_t digitsStart = i;
    long value = 0;
    while (text[i] >= '0' && text[i] <= '9') {
        if (value < 100000000)
            value = value * 10 + (text[i] - '0');
        ++i;
    }
    if (i == digitsStart || text[i] != '\'' || text[i + 1] != '.')
        return 0;
    n = static_cast<int>(value);
    return static_cast<int>(i + 2);
}

bool OpcodeTakesArguments(int opcode)
{
    return ExprOpcodeTakesArgs(opcode) != 0;
}

bool IsPlainOperatorOpcode(int opcode)
{
    for (const ExprSymbol& row : ExprSymbolTable)
        if (row.opcode == opcode && row.kindFlags == 0x400000)
            return true;
    return false;
}

// ---- the compile object ----

CExpr::CExpr(CExprRun* runObject) : run(runObject) {}

CExpr::~CExpr()
{
    str_free(&text);
    header = nullptr;
    localNames = nullptr;
    ownerRow = ownerAxis = plotGroup = plotRow = modelType = -1;
}

void CExpr::SetExpression(uint32_t flags, CCTDoc* circuitDoc, const char* source, CRPNHeader* target,
                          uint32_t modeBits, uint32_t kinds)
{
    circuitDocument = circuitDoc;
    str_pcpy(&text, source ? source : "");
    NormalizeExpressionText(&text);
    if (!text)
        str_pcpy(&text, "");

    header = target;
    measureScope = 0;
    if (header) {
        str_free(&header->errorText);
        header->circuitDoc = circuitDoc;
        header->run = run;
        if (source && std::strlen(source) > 20 && header->code.count == 0 && header->code.blockCount == 0) {
            header->code.pooled = true;
            header->code.blockNodes = 100;
        }
    }
    document = ExprDocuments().CurrentAnalysis();

    mode = modeBits;
    initialKinds = kinds;
    localNames = header;
    level = 1;
    measureOption = 0;
    powerRequest = 0;
    complexMode = 0;
    makeNodeList = 0;
    globalDesignators = nullptr;
    designatorSpans.clear();
    extraFlags = extraFlags2 = 0;
    callerContext1 = nullptr;
    callerContext2 = nullptr;
    messageFlags = flags;
    modelType = -1;
}

void CExpr::SetNameTable(const CExprNameTable* table)
{
    if (!table) {
        valueCount = 0;
        valueNames = nullptr;
        valueKinds = nullptr;
        values = nullptr;
        return;
    }
    valueCount = table->count;
    valueNames = table->names;
    valueKinds = table->kinds;
    values = table->values;
}

// ---- item list primitives ----

int CExpr::InsertItem(int index)
{
    const int oldLast = itemCount;
    const int status = SetItemCount(itemCount + 1);
    if (status != kStatusOk)
        return status;
    if (index < 0)
        index = 0;
    if (index > oldLast + 1)
        index = oldLast + 1;
    if (index <= oldLast) {
        // The new last item is empty (SetItemCount cleared it); move the tail up over it.
        std::memmove(static_cast<void*>(&items[index + 1]), &items[index],
                     sizeof(CExprItem) * static_cast<size_t>(oldLast + 1 - index));
        std::memset(static_cast<void*>(&items[index]), 0, sizeof(CExprItem));
    }
    return kStatusOk;
}

int CExpr::AddOpenParen()
{
    return AddItem(kOpOpenParen, kClassParen, "(");
}

int CExpr::AddCloseParen()
{
    return AddItem(kOpCloseParen, kClassParen, ")");
}

void CExpr::MakeComma()
{
    if (itemCount < 0)
        return;
    CExprItem& item = items[itemCount];
    item.opcode = kOpComma;
    item.tokenClass = kClassComma;
    item.SetText(",");
}

// ---- nested compiles ----

int CExpr::AddSubHeader()
{
    try {
        header->nested.push_back(std::make_unique<CRPNHeader>());
    } catch (const std::bad_alloc&) {
        ReportError(kStatusOutOfMemory);
        return -1;
    }
    return static_cast<int>(header->nested.size()) - 1;
}

int CExpr::CompileArgument(CExprRun* runObject, CCTDoc* circuitDoc, CANDoc* analysisDoc, char** errorText,
                           char* source, int& position, CRPNHeader* subHeader, uint32_t kinds,
                           CRPNHeader* locals, int complex, char** argumentText, uint32_t modeBits,
                           int ownCounters, int sink, int check, CCirObject* statement, int nameLevel,
                           const CExprNameTable* names)
{
    subHeader->Clear();

    const int length = static_cast<int>(std::strlen(source));
    const int end = ArgumentEnd(source, position);
    const char saved = source[end];
    source[end] = 0;
    const char* argument = source + std::min(std::max(position, 0), length);
    if (argumentText)
        str_pcpy(argumentText, argument);

    uint32_t childMode = modeBits;
    const int kind = RunAnalysisKind(runObject);
    if ((runObject && runObject->realSolution) || check)
        childMode |= kind >= 0 && kind < 31 ? (1u << kind) : kModeNoAnalysis;
    else
        childMode |= kModeNoAnalysis;

    std::vector<CMeasureCounter> ownList;
    int status = kStatusOk;
    {
        CExpr child(runObject);
        child.SetExpression(0, circuitDoc, argument, subHeader, childMode, kinds | 0x800);
        child.errorSink = sink;
        child.statementContext = statement;
        child.level = nameLevel;
        child.checkOnly = check;
        child.localNames = locals ? locals : subHeader;
        child.complexMode = complex;
        child.document = analysisDoc;
        subHeader->perfDocument = analysisDoc;
        child.measureRefs = 1;
        child.SetNameTable(names);
        if (ownCounters) {
            child.mode |= kModeOwnCounters;
            child.measureCounter = &ownList;
        }
        status = child.setuprpn();
        if (errorText && subHeader->errorText)
            str_pcpy(errorText, subHeader->errorText);
    }
    source[end] = saved;
    position = end;
    return status;
}

int CExpr::CompileSubArgument(char* source, int& position, int subIndex, uint32_t kinds, uint32_t modeBits,
                              int ownCounters)
{
    if (subIndex < 0 || subIndex >= static_cast<int>(header->nested.size()))
        return kStatusOutOfMemory;
    return CompileArgument(run, circuitDocument, document, &header->errorText, source, position,
                           header->nested[static_cast<size_t>(subIndex)].get(), kinds, localNames, complexMode,
                           nullptr, modeBits, ownCounters, errorSink, checkOnly, statementContext, level);
}

// ---- code moves between headers ----

void CRPNHeader::TakeCode(CRPNHeader& target)
{
    target.FreeCode();
    CRPNCodeList& from = code;
    CRPNCodeList& to = target.code;
    to.head = from.head;
    to.tail = from.tail;
    to.count = from.count;
    to.pooled = from.pooled;
    to.blockNodes = from.blockNodes;
    to.blockCount = from.blockCount;
    to.blocks = from.blocks;
    to.usedInLastBlock = from.usedInLastBlock;
    from.head = from.tail = nullptr;
    from.count = 0;
    from.blockCount = 0;
    from.blocks = nullptr;
    from.usedInLastBlock = 0;
}

// ---- compiling texts of a run ----

const CRPNNode* FindRunValueNode(const CRPNHeader& header, const CExprRun& run)
{
    for (const CRPNNode* node = header.code.head; node; node = node->next) {
        if (node->opcode == kOpVNode)
            return node;
        if (node->opcode != kOpVarRef && node->opcode != kOpCVarRef && node->opcode != kOpIVarRef)
            continue;
        const void* address = node->operand.address;
        if (!address)
            continue;
        if (address == &run.time || address == &run.frequency || address == &run.dcInput1)
            return node;
        const auto* value = static_cast<const double*>(address);
        if (run.realSolution && value >= run.realSolution && value < run.realSolution + run.solutionCount)
            return node;
    }
    return nullptr;
}

namespace {

uint32_t CompileModeOfAnalysis(const CExprRun* run)
{
    const int kind = RunAnalysisKind(run);
    return kind >= 0 && kind < 31 ? (1u << kind) : kModeNoAnalysis;
}

bool IsComplexAnalysis(const CExprRun* run)
{
    return run && run->ComplexAnalysisRun();
}

} // namespace

int CRPNHeader::Compile(CExprRun* compileRun, const char* source, CWnd* dialogContext, CANDoc* analysisDoc,
                        int stepCase, int group, int row, char** errorTextOut, uint32_t messageFlags)
{
    run = compileRun;
    perfDocument = analysisDoc;

    // Stepped values of the case are substituted by compiling the plot expressions for it first.
    const bool stepped = stepCase != -1 && !ExprDocuments().RunPaused() && compileRun;
    if (stepped) {
        compileRun->steppingCase = stepCase;
        const int status = CompilePlotExpressions(ExprDocuments().CurrentAnalysis(), compileRun);
        if (status != kStatusOk) {
            compileRun->steppingCase = -1;
            return status;
        }
    }

    std::string substituted = source ? source : "";
    if (const int failed = compileRun ? compileRun->SubstituteRunDefines(source, 0x32, substituted) : kStatusOk) {
        compileRun->steppingCase = -1;
        // A failure the substitution has reported (15055) is not shown again.
        WaitDialog(RunHandleOf(compileRun), static_cast<int>(messageFlags), "E", failed);
        return kStatusAlreadyReported;
    }

    // Running functions keep their state across a recompile for another case.
    CRPNHeader aside;
    const bool movedAside = preludes.empty() && stepCase != -1;
    if (movedAside) {
        TakeCode(aside);
        for (auto& header : nested)
            header->Clear();
        nested.clear();
    }
    if (compileRun)
        compileRun->steppingCase = -1;

    int status;
    {
        CExpr expr(compileRun);
        expr.SetExpression(messageFlags, ExprDocuments().CurrentCircuit(), substituted.c_str(), this,
                           CompileModeOfAnalysis(compileRun) | 0x40, 0x840);
        expr.dialogContext = dialogContext;
        expr.document = analysisDoc;
        expr.plotGroup = group;
        expr.plotRow = row;
        expr.errorSink = errorTextOut || ExprDocuments().KeepCompileErrorsAsText() ? 1 : 0;
        expr.complexMode = IsComplexAnalysis(compileRun) ? 1 : 0;
        status = expr.setuprpn();
        if (status == kStatusOk && compileRun) {
            if (const CRPNNode* node = FindRunValueNode(*this, *compileRun)) {
                const std::string nodeText = node->text ? node->text : "";
                FreeCode();
                status = expr.ReportError(kMsgCantUseVariable, nodeText.c_str(), substituted.c_str());
            }
        }
    }

    if (movedAside) {
        HandOverRunningStates(*this, aside);
        aside.Clear();
    }

    if (errorTextOut && status != kStatusOk) {
        char* message = str_dup(errorText ? errorText : "");
        if (message) {
            StripMessagePrefix(message, nullptr);
            str_free(errorTextOut);
            *errorTextOut = message;
        }
        status = kStatusAlreadyReported;
    }
    if (stepped)
        CompilePlotExpressions(ExprDocuments().CurrentAnalysis(), compileRun);
    return status;
}

int CRPNHeader::CompileInRun(CExprRun* compileRun, const char* source, CWnd* dialogContext,
                             const CMessageSource* where, uint32_t initialKinds)
{
    std::string substituted = source ? source : "";
    if (const int failed = compileRun ? compileRun->SubstituteRunDefines(source, 0x12, substituted) : kStatusOk) {
        WaitDialog(RunHandleOf(compileRun), 0, "E", failed);
        return kStatusAlreadyReported;
    }
    int status;
    {
        CExpr expr(compileRun);
        expr.SetExpression(0, compileRun ? compileRun->circuitDocument : nullptr, substituted.c_str(), this,
                           CompileModeOfAnalysis(compileRun) | kModeNoAnalysis, initialKinds);
        expr.dialogContext = dialogContext;
        expr.complexMode = IsComplexAnalysis(compileRun) ? 1 : 0;
        if (where && where->kind != 0)
            expr.partContext = where;
        status = expr.setuprpn();
    }
    if (errorText && *errorText) {
        MessagePrintf(RunHandleOf(compileRun), 0, "%s", errorText);
        status = kStatusAlreadyReported;
    }
    return status;
}

void SetSmallStringF(SmallString* field, const char* format, ...)
{
    char small[51];
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    const int length = std::vsnprintf(small, sizeof small, format, args);
    va_end(args);
    if (length < 0) {
        va_end(again);
        SetSmallString(field, "");
        return;
    }
    if (static_cast<size_t>(length) < sizeof small) {
        va_end(again);
        SetSmallString(field, small);
        return;
    }
    std::string large(static_cast<size_t>(length) + 1, '\0');
    std::vsnprintf(large.data(), large.size(), format, again);
    va_end(again);
    large.resize(static_cast<size_t>(length));
    SetSmallString(field, large.c_str());
}

// The end of the argument that starts at position: the first ',' at depth 0, the ')' that closes
// the enclosing call, or the end of the text.
int ArgumentEnd(const char* source, int position)
{
    const int length = static_cast<int>(std::strlen(source));
    int end = std::min(std::max(position, 0), length);
    for (int depth = 0; end < length; ++end) {
        const char c = source[end];
        if (c == '(') {
            ++depth;
        } else if (c == ')') {
            if (--depth < 0)
                break;
        } else if (c == ',' && depth == 0) {
            break;
        }
    }
    return end;
}
