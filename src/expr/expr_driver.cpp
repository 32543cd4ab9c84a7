// The compile driver, error reports, item emitters and node binding.
#include "expr/analysis_window_hooks.h"
#include "expr/expr_documents.h"
#include "expr/expr_compile.h"
#include "expr/expr_symbols.h"
#include "support/message_source.h"
#include "expr/expr_run.h"
#include "platform/presenter.h"
#include "support/allocation.h"
#include "support/math_error.h"
#include "support/message_info.h"
#include "support/message_text.h"
#include "support/owned_string.h"
#include "support/res_string.h"
#include "support/verbose_log.h"
#include "support/wait_dialog.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

namespace {

// The value that references of check-only compiles read.
double g_dummyValue = 0.0;

// The growth step of the item array at last index n.
int GrowthStep(int n)
{
    // The step grows with the list, so a long text costs few reallocations: at n = 20 the array
    // grows by 20, at n = 5000 by 1000.
    if (n < 100)
        return 20;
    if (n < 1000)
        return 100;
    if (n < 10000)
        return 1000;
    if (n < 100000)
        return 10000;
    if (n < 1000000)
        return 100000;
    return 500000;
}

// A message-table text filled with text arguments. Only the table's text is a format.
std::string FormatTableText(int id, const char* a1, const char* a2, const char* a3, const char* a4)
{
    char format[201];
    GetResString(format, sizeof format, id);
    // The first call has no buffer and only measures the filled text, since the arguments may be
    // of any length; the second writes it. A length of 0 or an error gives back the table's text
    // unfilled.
    const int length = std::snprintf(nullptr, 0, format, a1, a2, a3, a4);
    if (length <= 0)
        return format;
    // One character more than the text, because snprintf also writes a terminating NUL; the resize
    // below cuts it off again.
    std::string out(static_cast<size_t>(length) + 1, '\0');
    std::snprintf(out.data(), out.size(), format, a1, a2, a3, a4);
    out.resize(static_cast<size_t>(length));
    return out;
}

// Compiles inside compiles (argument bodies, constant arguments) nest as deep as the text does;
// beyond this many the text is refused instead of exhausting the stack.
constexpr int kMaxNestedCompiles = 100;
// Counts the setuprpn calls now on the stack. setuprpn compares it with the limit before adding
// itself, so with 100 active the next one is refused.
int g_nestedCompiles = 0;

// Ties the count to a scope, so that it drops again on every return path of setuprpn. Copying is
// deleted because a copy would lower the count once more than it was raised.
class NestedCompileScope {
public:
    NestedCompileScope() { ++g_nestedCompiles; }
    ~NestedCompileScope() { --g_nestedCompiles; }
    NestedCompileScope(const NestedCompileScope&) = delete;
    NestedCompileScope& operator=(const NestedCompileScope&) = delete;
};

// Takes the first free scratch slot; -1 when all are busy.
int BorrowScratchSlot()
{
    // A nested compile finds the slots of the compiles around it busy and takes another, so their
    // item arrays are not overwritten. On -1 setuprpn works with an array of its own.
    for (int i = 0; i < kExprScratchSlotCount; ++i) {
        ExprScratchSlot& slot = ExprScratchSlots[i];
        if (!slot.busy) {
            slot.busy = 1;
            return i;
        }
    }
    return -1;
}

} // namespace

// ---- the driver ----

int CExpr::setuprpn()
{
    // The symbol index is built on first use; a zero entry for kOpConst is the sign that it is not
    // there yet.
    if (ExprOperandOpcodes[kOpConst] == 0)
        BuildExprSymbolIndex();
    if (!header)
        return kStatusOutOfMemory;
    // Refused before the scope object exists, so a refused compile is not counted. Clear comes
    // before the report because the report may store its text in the header.
    if (g_nestedCompiles >= kMaxNestedCompiles) {
        header->Clear();
        return ReportError(10409, text);
    }
    NestedCompileScope nesting;

    const int slotIndex = BorrowScratchSlot();
    if (slotIndex >= 0) {
        ExprScratchSlot& slot = ExprScratchSlots[slotIndex];
        // A slot keeps its array between compiles; capacity -1 marks one that has none yet. Null
        // items with room 0 make the first SetItemCount allocate.
        items = slot.capacity >= 0 ? slot.items : nullptr;
        itemRoom = slot.capacity >= 0 ? slot.capacity : 0;
        if (!items)
            itemRoom = 0;
    } else {
        items = nullptr;
        itemRoom = 0;
    }

    int status = kStatusOk;
    {
        header->code.insertMode = 2;
        header->code.destructor = &CRPNHeader::DestroyNode;
        header->Clear();
        if (complexMode)
            header->complexMode = 1;
        if (makeNodeList)
            header->nodeList = std::make_unique<NodeRefList>();
        // itemCount is the index of the last item, not a number of items: -1 is the empty list.
        itemCount = -1;
        try {
            // Each pass works on what the one before left, so the first failure skips the rest and
            // its status reaches the end of the method.
            status = TranslateNames();
            if (status == kStatusOk)
                status = ConvertConditionals();
            if (status == kStatusOk) {
                MarkFourierOperands();
                status = CheckSyntax();
            }
            if (status == kStatusOk)
                status = BuildPostfix();
            // Folding is left out only when kModeNoAnalysis is set and finishInParameterMode is
            // not; constants then stay separate nodes.
            if (status == kStatusOk && !((mode & kModeNoAnalysis) && !finishInParameterMode))
                status = header->FoldConstants();
            if (status == kStatusOk)
                status = FinishHeaderFlags();
        } catch (...) {
            // An exception from a pass becomes an ordinary error report, so the cleanup below
            // still runs; otherwise the item texts would leak and the scratch slot would stay
            // busy. The math error slot is emptied so that its contents do not outlast this
            // compile.
            std::string exceptionText;
            GetExceptionText(exceptionText, std::current_exception());
            status = ReportError(kStatusTextStoredAside, exceptionText.c_str());
            if (CMathErrorSlot* slot = run ? GetMathErrorSlotAt(run->slotIndex) : GetMathErrorSlot()) {
                slot->mathCode = 0;
                slot->fpuCode = 0;
                str_free(&slot->text);
                slot->textCode = 0;
            }
        }
        // Only the texts go here; the array itself returns to its slot below, or is freed when no
        // slot was borrowed.
        for (int i = 0; i <= itemCount; ++i)
            items[i].FreeText();
    }

    if (slotIndex >= 0) {
        ExprScratchSlot& slot = ExprScratchSlots[slotIndex];
        // SetItemCount may have replaced the borrowed array and freed it, so pointer and room are
        // written back before the slot is released.
        slot.items = items;
        slot.capacity = items ? itemRoom : -1;
        slot.busy = 0;
    } else {
        MyFree(items);
    }
    items = nullptr;
    itemRoom = 0;
    itemCount = -1;

    if (status == kStatusOk || status == kStatusAlreadyReported)
        return status;
    // What is left is a status that may not have been reported yet. Without a sink it is shown
    // now; with one, a text already in the header is kept, and otherwise the message of the status
    // number is stored there.
    if (!errorSink)
        return ReportError(status);
    if (status == kStatusTextStoredAside || (header->errorText && *header->errorText))
        return status;
    str_free(&header->errorText);
    header->errorText = LoadStringDup(status);
    return kStatusTextStoredAside;
}

// ---- error reports ----

int CExpr::ReportError(int id, const char* a1, const char* a2, const char* a3, const char* a4)
{
    a1 = a1 ? a1 : "";
    a2 = a2 ? a2 : "";
    a3 = a3 ? a3 : "";
    a4 = a4 ? a4 : "";
    errorEnd = std::max(errorEnd, errorStart);
    CWnd* limitsWindow = openLimitsOnError ? OpenLimitsForError(ExprDocuments().CurrentAnalysis()) : nullptr;

    if (errorSink) {
        if (header) {
            // For kStatusTextStoredAside a1 is the finished message and not a format: a percent
            // sign in an exception's text is copied as it is.
            const std::string message = id == kStatusTextStoredAside ? std::string(a1)
                                                                      : FormatTableText(id, a1, a2, a3, a4);
            str_pcpy(&header->errorText, message.c_str());
            if (showInErrorWindow) {
                std::string body = message;
                const char* caption = nullptr;
                StripMessagePrefix(body.data(), &caption);
                // The prefix is stripped in place, so the string is cut to where its characters
                // now end.
                body.resize(std::strlen(body.c_str()));
                CErrorEntry entry;
                entry.text = std::string(caption ? caption : "") + ": " + body;
                entry.run = RunHandleOf(run);
                entry.part = statementContext;
                entry.source = partContext;
                entry.noBox = true;
                GetPresenter().AddError(entry);
            }
        }
        // Tells the callers that the text waits in header->errorText; without a header the message
        // is dropped.
        return kStatusTextStoredAside;
    }

    CMessageContext context;
    context.parent = limitsWindow ? limitsWindow : dialogContext ? dialogContext : GetPresenter().GetMainWindow();
    context.window = dialogContext;
    context.extraText = text;
    context.selStart = errorStart;
    context.selEnd = errorEnd;
    context.label = callerContext1;
    context.expr = callerContext2;
    // Names one origin: the statement if there is one, else the part context when callerContext2
    // is not set, else the level.
    if (statementContext)
        context.part = statementContext;
    else if (partContext && !callerContext2)
        context.source = partContext;
    else
        context.level = level;
    if (id == kStatusTextStoredAside && *a1)
        WaitDialog(RunHandleOf(run), static_cast<int>(messageFlags), "Z%SZ", &context, a1);
    else
        WaitDialog(RunHandleOf(run), static_cast<int>(messageFlags), "ZE", &context, id, a1, a2, a3, a4);
    // Tells setuprpn and the callers above it that the message was shown, so it is not shown
    // twice.
    return kStatusAlreadyReported;
}

int CExpr::ReportNotAvailableYet(const char* what)
{
    if (LogLevel > 0)
        VerboseLog("expression '%s': %s not available yet", text ? text : "", what ? what : "reference");
    return ReportError(kStatusNotAvailableYet);
}

// ---- item list ----

int CExpr::SetItemCount(int n)
{
    if (n < 0) {
        itemCount = -1;
        return kStatusOk;
    }
    // The array holds itemRoom + 1 entries. The first item (n = 0) gives room 20, or minCapacity
    // if that is larger; from room 20, n = 20 raises it to 40.
    if (n >= itemRoom || !items) {
        int room = n + GrowthStep(n);
        room = std::max(room, minCapacity);
        auto* grown = static_cast<CExprItem*>(MyCalloc(sizeof(CExprItem) * (static_cast<size_t>(room) + 1)));
        // On failure the old array and itemCount stay as they were, so setuprpn can still free the
        // texts.
        if (!grown)
            return ReportError(kStatusOutOfMemory);
        if (items) {
            const int kept = std::min(itemCount, itemRoom);
            // The bytes are moved as they are: the new array takes over the items' texts, and the
            // old one is freed without FreeText.
            if (kept >= 0)
                std::memcpy(static_cast<void*>(grown), items, sizeof(CExprItem) * (static_cast<size_t>(kept) + 1));
            MyFree(items);
        }
        items = grown;
        itemRoom = room;
    }
    // Entry n is cleared even when the list shrinks to it, so the caller finds an empty last item
    // to fill.
    items[n].Clear();
    itemCount = n;
    return kStatusOk;
}

// Appends one item and records errorStart as its place in the text, so errorStart must be set
// before the call. A complex opcode switches the whole header to complex mode.
int CExpr::AddItem(int opcode, int tokenClass, const char* itemText)
{
    const int status = SetItemCount(itemCount + 1);
    if (status != kStatusOk)
        return status;
    CExprItem& item = items[itemCount];
    item.opcode = opcode;
    item.tokenClass = tokenClass;
    item.position = errorStart;
    if (item.SetText(itemText) != kStatusOk)
        return ReportError(kStatusOutOfMemory);
    if (header && IsComplexOpcode(opcode))
        header->complexMode = 1;
    return kStatusOk;
}

int CExpr::AddConstant(double value, const char* itemText)
{
    const int status = AddItem(kOpConst, kClassOperand, itemText);
    if (status == kStatusOk)
        items[itemCount].operand.value = value;
    return status;
}

// The item keeps the address and not the value, so the double must live as long as the code that
// reads it.
int CExpr::AddPointer(double* address, const char* itemText)
{
    const int status = AddItem(kOpVarRef, kClassOperand, itemText);
    if (status == kStatusOk)
        items[itemCount].operand.address = address;
    return status;
}

int CExpr::AddStateItem(int stateIndex, const char* itemText)
{
    const int status = AddItem(kOpQState, kClassOperand, itemText);
    if (status == kStatusOk)
        items[itemCount].operand.index = stateIndex;
    return status;
}

// Decides how the code will reach a node: a digital node through the address of its state, a node
// of a complex analysis by index, any other through the address of its solution value.
void CExpr::BindNodeItem(int itemIndex, int node, int digital)
{
    if (itemIndex < 0 || itemIndex > itemCount)
        return;
    CExprItem& item = items[itemIndex];
    // Reset first, so a digital node in a check-only compile, or without digital states, has an
    // empty operand instead of an old one.
    item.operand = CRPNOperand{};
    if (digital) {
        item.opcode = kOpDNode;
        if (!checkOnly && run && run->digitalStates && node >= 0)
            item.operand.address = &run->digitalStates[node];
        return;
    }
    if (run && run->ComplexAnalysisRun()) {
        item.opcode = kOpVNode;
        item.operand.index = node;
        if (header)
            header->complexMode = 1;
        return;
    }
    item.opcode = kOpVarRef;
    // The test for -1 comes first: that node gets a null address even in a check-only compile.
    // Where there is no solution value to point to, g_dummyValue gives the reference a readable
    // address.
    if (node == -1)
        item.operand.address = nullptr;
    else if (checkOnly || !run || !run->realSolution || node >= run->solutionCount)
        item.operand.address = &g_dummyValue;
    else
        item.operand.address = &run->realSolution[node];
}

// The item starts as kOpVarRef; BindNodeItem then settles the opcode, which becomes kOpVNode in a
// complex analysis.
int CExpr::AddNodeVoltage(int node)
{
    const std::string name = run ? run->NodeName(node, level, 0) : std::string();
    const std::string itemText = "V(" + name + ")";
    const int status = AddItem(kOpVarRef, kClassOperand, itemText.c_str());
    if (status == kStatusOk)
        BindNodeItem(itemCount, node, 0);
    return status;
}

// Rewrites the last two items, an argument and its closing parenthesis, in place. With nodes a and
// b the argument becomes V(a) if b is 0, V(a)-V(b) if neither is 0, and -V(b) if only a is 0. The
// last two forms need the place of the parenthesis, so it is overwritten and added again at the
// end.
int CExpr::AddNodePairVoltage(int nodeA, int nodeB)
{
    if (quietDevices || itemCount < 1)
        return kStatusOk;
    const int argumentIndex = itemCount - 1;
    auto nodeText = [this](int node) { return "V(" + (run ? run->NodeName(node, level, 0) : std::string()) + ")"; };
    // Two zero nodes also come through here, so the argument then reads node 0.
    if (nodeA != 0 || nodeB == 0) {
        CExprItem& argument = items[argumentIndex];
        argument.tokenClass = kClassOperand;
        if (argument.SetText(nodeText(nodeA).c_str()) != kStatusOk)
            return ReportError(kStatusOutOfMemory);
        BindNodeItem(argumentIndex, nodeA, 0);
    }
    if (nodeB == 0)
        return kStatusOk;
    // Valid only until the next item is added, since AddItem may move the array; nothing below
    // uses it after that.
    CExprItem& close = items[itemCount];
    if (nodeA != 0) {
        close.opcode = kOpSub;
        close.tokenClass = 10;
        close.SetText("-");
    } else {
        CExprItem& argument = items[argumentIndex];
        argument.opcode = kOpNeg;
        argument.tokenClass = kClassUnary;
        argument.operand = CRPNOperand{};
        argument.SetText("-");
        close.opcode = kOpVarRef;
        close.tokenClass = kClassOperand;
        if (close.SetText(nodeText(nodeB).c_str()) != kStatusOk)
            return ReportError(kStatusOutOfMemory);
        BindNodeItem(itemCount, nodeB, 0);
        return AddCloseParen();
    }
    int status = AddItem(kOpVarRef, kClassOperand, nodeText(nodeB).c_str());
    if (status != kStatusOk)
        return status;
    BindNodeItem(itemCount, nodeB, 0);
    return AddCloseParen();
}
