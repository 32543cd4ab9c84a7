// The evaluator of compiled expressions.
//
//   enter the guard; clear the run's math-error slot; evaluate the preludes
//   a single plain operand: its value at once, without the stack
//   otherwise, on the run's stack above the caller's slots:
//     for each node: push when it is an operand, run its action, record it (Fourier store),
//                    stop at a failing status, a pending math error or a replay's Fourier function
//     a raised floating-point fault (inside a guard) fails the evaluation
//   result: the top slot, only on success; every failure leaves its text in errorText (15060)
//   restore the run's stack index and depth on every way out
#include "expr/expr_symbols.h"
#include "expr/fp_flags.h"
#include "expr/rpn_eval_frame.h"
#include "expr/rpn_header.h"
#include "expr/expr_run.h"
#include "expr/expr_documents.h"
#include "expr/fourier_store.h"
#include "support/fp_guard.h"
#include "support/math_error.h"
#include "support/message_text.h"
#include "support/owned_string.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <optional>
#include <string>

namespace {

// The value of a node that needs no stack (the single-node fast path); false for other nodes.
bool ReadPlainOperand(const CRPNNode& node, const CExprRun* run, CComplex& value, int& status)
{
    status = kStatusOk;
    const bool addressed = node.opcode == kOpDNode || node.opcode == kOpVarRef || node.opcode == kOpCVarRef ||
                           node.opcode == kOpIVarRef;
    if (addressed && !node.operand.address) {
        status = kStatusNoAction;  // an unbound reference of a check-only compile
        return true;
    }
    switch (node.opcode) {
    case kOpDNode:
        value = {static_cast<double>(*static_cast<const int16_t*>(node.operand.address)), 0.0};
        return true;
    case kOpVarRef:
        value = {*static_cast<const double*>(node.operand.address), 0.0};
        return true;
    case kOpCVarRef:
        value = *static_cast<const CComplex*>(node.operand.address);
        return true;
    case kOpConst:
        value = {node.operand.value, 0.0};
        return true;
    case kOpIVarRef:
        value = {static_cast<double>(*static_cast<const int32_t*>(node.operand.address)), 0.0};
        return true;
    case kOpVNode: {
        const int index = node.operand.index;
        if (!run) {
            status = kStatusNoRunToEvaluate;
        } else if (index < 0 || index >= run->solutionCount) {
            status = kStatusNoAction;
        } else if (run->UsesRealSolution() || !run->complexSolution) {
            if (run->realSolution)
                value = {run->realSolution[index], 0.0};
            else
                status = kStatusNoAction;
        } else {
            value = run->complexSolution[index];
        }
        return true;
    }
    case kOpQState: {
        const int index = node.operand.index;
        if (!run)
            status = kStatusNoRunToEvaluate;
        else if (!run->stateVector || index < 0 || index >= run->stateCount)
            status = kStatusNoAction;
        else
            value = {run->stateVector[index], 0.0};
        return true;
    }
    default:
        return false;
    }
}

// Whether the run is at or past the first point its plots show.
bool AtOrPastPlotStart(const CExprRun& run)
{
    const int kind = run.AnalysisKindOfRun();
    const bool timeSweep = kind == kAnalysisTransient || kind == kAnalysisHarmonic || kind == kAnalysisIntermodulation;
    if (!timeSweep || run.tstart == 0)
        return true;
    const double t = run.time;
    const double start = run.tstart;
    return t >= start || std::fabs(t - start) / std::max(std::fabs(t), std::fabs(start)) <= 1e-4;
}

int CountPushingNodes(const CRPNHeader& header)
{
    int count = 0;
    for (const CRPNNode* node = header.code.head; node; node = node->next)
        count += node->pushes ? 1 : 0;
    return count;
}

// Callers see only 0, 15002, 15055 and 15060; any other status becomes 15060 with its text.
int ConvertStatus(CRPNHeader& header, int status)
{
    switch (status) {
    case kStatusOk:
    case kStatusOutOfMemory:
    case kStatusAlreadyReported:
    case kStatusTextStoredAside:
        return status;
    default: {
        // Status 1 has no text of its own (its id is a button caption).
        char* text = LoadStringDup(status == kStatusNoAction ? kStatusCannotEvaluate : status);
        str_free(&header.errorText);
        header.errorText = text;
        return kStatusTextStoredAside;
    }
    }
}

// Raises the run's evaluation depth for one evaluation and gives the stack back on every way out.
class StackFrameScope {
public:
    explicit StackFrameScope(CExprRun& run) : run_(run)
    {
        if (++run_.evalDepth == 1) {
            run_.evalStackIndex = 0;
            run_.seriesTermsLeft = CExprRun::kSeriesTermBudget;
        }
        base_ = run_.evalStackIndex;
    }
    ~StackFrameScope()
    {
        run_.evalStackIndex = base_;
        --run_.evalDepth;
    }
    StackFrameScope(const StackFrameScope&) = delete;
    StackFrameScope& operator=(const StackFrameScope&) = delete;

    int Base() const { return base_; }

private:
    CExprRun& run_;
    int base_ = 0;
};

CMathErrorContext* GuardContextOf(CMathErrorContext* given)
{
    if (!given)
        return nullptr;
    return given->owningThread == CThreadToken{0} ? &GlobalMathErrorContext : given;
}

void StoreExceptionText(CRPNHeader& header)
{
    std::string text;
    GetExceptionText(text, std::current_exception());
    str_pcpy(&header.errorText, text.c_str());
}

} // namespace

int CRPNHeader::gettotal(CMathErrorContext* guard, CComplex* result, CFourierStore* store)
{
    CFPGuardScope guardScope(GuardContextOf(guard));
    CMathErrorSlot* slot = run ? GetMathErrorSlotAt(run->slotIndex) : GetMathErrorSlot();
    if (slot) {
        slot->mathCode = 0;
        slot->fpuCode = 0;
    }
    const bool storeMode = store && result && HasStoreFlags(*this);
    const bool replay = storeMode && store->replay != 0;
    const bool recording = storeMode && (replay || (run && AtOrPastPlotStart(*run)));
    str_free(&errorText);

    // A prelude that fails fails the expression: its result block would hold no value.
    for (auto& prelude : preludes) {
        const int status = prelude->gettotal(nullptr, prelude->preludeResult, store);
        if (status == kStatusTextStoredAside)
            str_pcpy(&errorText, prelude->errorText);
        if (status != kStatusOk)
            return status;
    }

    if (code.count == 1 && !storeMode && result) {
        CComplex value;
        int status = kStatusOk;
        if (ReadPlainOperand(*code.head, run, value, status)) {
            if (status == kStatusOk)
                *result = value;
            return ConvertStatus(*this, status);
        }
    }
    if (!run)
        return ConvertStatus(*this, kStatusNoRunToEvaluate);

    StackFrameScope frameScope(*run);
    // Inside a guard the faults this evaluation raises fail it; the caller's own stay the caller's.
    const bool guarded = FPGuardOpen();
    std::optional<FPFlagsAside> callerFlags;
    if (guarded)
        callerFlags.emplace(FPFlagsAside::kFaultFlags);

    const int kind = run->AnalysisKindOfRun();
    EvalFrame frame{*this, *run, run->evalStack.data(), frameScope.Base(), frameScope.Base(),
                    complexMode != 0, dialect == kDialectSpice3, 0.0, 1.0, 0.0, statePass != 0, kind,
                    storeMode ? store : nullptr, replay, 0, false};
    if (frame.spice3) {
        frame.logicThreshold = run->logicThreshold;
        frame.logicOne = run->logicOne;
        frame.logicZero = run->logicZero;
    }
    divideByZero = 0;

    if (storeMode) {
        if (run->fourierStartsAtOne && store->recordPoint == 0)
            store->recordPoint = 1;
        frame.point = replay ? store->replayPoint : store->recordPoint;
        if (recording) {
            const int status = store->MakeRoom(frame.point, CountPushingNodes(*this));
            if (status != kStatusOk) {
                if (run->analysisDocument)
                    ExprDocuments().ClearPlotTextTables(*run->analysisDocument, *run);
                str_free(&errorText);
                errorText = LoadStringDup(status);
                if (callerFlags)
                    callerFlags->Restore();
                return kStatusTextStoredAside;
            }
        }
        store->stopOpcode = 0;
        store->nodeCounter = 0;
        store->finalDepth = 0;
    }
    const bool recordValues = storeMode && !replay && recording;

    int status = kStatusOk;
    try {
        int column = 0;
        for (CRPNNode* node = code.head; node; node = node->next) {
            if (node->pushes) {
                if (frame.sp + 1 >= kEvalStackSize) {
                    status = kStatusEvalStackOverflow;
                    break;
                }
                EvalSlot& pushed = frame.stack[++frame.sp];
                pushed.valueKind = node->valueKind;
                pushed.tag = kSlotTagValue;
                pushed.value.re = node->opcode == kOpConst ? node->operand.value : 0.0;
                pushed.value.im = 0.0;
                pushed.address = nullptr;
            }
            if (frame.store)
                ++frame.store->nodeCounter;
            if (node->opcode != kOpConst) {
                const EvalOp& op = EvalOpOf(node->opcode);
                status = frame.sp - frame.base < op.needs ? kStatusNoAction : op.action(frame, *node);
            }
            if (recordValues && node->pushes && status == kStatusOk) {
                if (CComplex* entry = store->Entry(column++, frame.point)) {
                    const EvalSlot& top = frame.stack[frame.sp];
                    if (node->opcode == kOpSrcRef && top.address)
                        std::memcpy(static_cast<void*>(entry), top.address, sizeof(CComplex));
                    else
                        *entry = top.value;
                }
            }
            if (status != kStatusOk || (slot && slot->mathCode != 0)) {
                if (status == kStatusOk)
                    status = math_geterror(RunHandleOf(run));
                math_clearerror(slot);
                break;
            }
            if (frame.stop)
                break;
        }
        if (status == kStatusOk && guarded)
            CheckFPFaults();
    } catch (std::exception& e) {
        TraceException(e, "CRPNHeader::gettotal");
        ResetFPU();
        StoreExceptionText(*this);
        status = kStatusTextStoredAside;
    } catch (...) {
        ResetFPU();
        StoreExceptionText(*this);
        status = kStatusTextStoredAside;
    }
    if (status == kStatusOk && frame.sp <= frame.base && !frame.stop)
        status = kStatusNoAction;  // the code left no value

    if (result) {
        if (status == kStatusOk) {
            if (storeMode && !replay) {
                *result = CComplex{};
                if (recording && !run->PointNotStored())
                    store->recordedCount = store->recordPoint + 1;
            } else if (storeMode) {
                CComplex last = frame.stack[frame.sp].value;
                for (int i = frame.base + 1, column = 0; i <= frame.sp; ++i, ++column) {
                    if (CComplex* entry = store->Entry(column, frame.point)) {
                        *entry = frame.stack[i].value;
                        last = *entry;
                    }
                }
                *result = last;
                store->finalDepth = frame.sp - frame.base - 1;
            } else {
                *result = frame.stack[frame.sp].value;
            }
        }
    } else if (statePass && !resetPass && store && HasStoreFlags(*this)) {
        store->recordPoint = store->recordedCount;
    }

    if (callerFlags)
        callerFlags->Restore();
    return ConvertStatus(*this, status);
}
