/*
 * Evaluates the expression operations that read results already stored: measurements, row curves,
 * other branches, stability margins, performance functions, sums of two curves and .ARRAY
 * elements. A handler gets the evaluation frame and its node, leaves its result in one stack slot
 * and returns a status; some push that slot, others collapse their arguments into it. Missing
 * results mostly give 0 with kStatusOk, while failures with a message put it in the header's
 * errorText. Curve searches keep hints from point to point, and performance functions share one
 * program-wide cache. InstallStoredResultActions has to run before these operations can be
 * evaluated.
 */
#include "plots/stored_result_ops.h"

#include "support/workspace_state.h"
#include "engine/stability_results.h"
#include "expr/expr_symbols.h"
#include "expr/running_state.h"
#include "netlist/run_object.h"
#include "plots/analysis_doc.h"
#include "plots/performance_engine.h"
#include "support/owned_string.h"
#include "support/res_string.h"
#include "support/status_codes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>


namespace {

// The Boolean and up to three arguments.
constexpr int kMaxPerformanceParameters = 4;
constexpr int kStackTopReserve = 1;

// sp is the index of the top value itself, not of the next free slot.
EvalSlot& Top(EvalFrame& f)
{
    return f.stack[f.sp];
}

// Drops k - 1 values; the deepest of the k receives the result.
EvalSlot& CollapseTo(EvalFrame& f, int k)
{
    // With k = 3 and sp = 7 the result slot is 5. The slot still holds the first argument until
    // the caller overwrites it, and the slots above are free for reuse, so arguments are read
    // before the collapse or from this slot.
    f.sp -= k - 1;
    return f.stack[f.sp];
}

// A node with pushes set gets no new slot: its handler then writes to the slot already on top.
// Handlers call this first and take Top only after it succeeded.
int PushIfUnmarked(EvalFrame& f, const CRPNNode& node)
{
    if (node.pushes)
        return kStatusOk;
    // Tested before the increment, so the highest index ever written is kEvalStackSize - 1.
    if (f.sp + kStackTopReserve >= kEvalStackSize)
        return kStatusEvalStackOverflow;
    EvalSlot& slot = f.stack[++f.sp];
    slot = EvalSlot{};
    slot.valueKind = node.valueKind;
    return kStatusOk;
}

// Decides whether the handlers read the imaginary columns too; in other runs the imaginary part
// stays 0.
bool AcTypeRun(const EvalFrame& f)
{
    return f.analysisKind == 1 || f.analysisKind == 5;
}

// The document whose stored results the header reads.
CANDoc* DocumentOf(const EvalFrame& f)
{
    // A document set in the header goes before the run's own, and the result may be null, which
    // callers check.
    if (f.header.perfDocument)
        return f.header.perfDocument;
    return f.run.analysisDocument;
}

// A hint for a search in a curve: inside the curve, and not beyond x (a new case starts again at its
// first point).
int UsableHint(CANDoc& document, CThread* run, const CRowCurve& curve, int hint, double x)
{
    // The hint may come from another case, whose points lie outside this curve, so the range is
    // tested before the hint is used to read a value.
    if (hint < curve.first || hint > curve.last)
        return curve.first;
    if (*document.GetValue(run, curve.xColumn, hint) > x)
        return curve.first;
    return hint;
}

// The value of a row's curve at x in AC-type runs with both Y columns; the index where the search
// stopped.
int CurveValueAt(CANDoc& document, CThread* run, const CRowCurve& curve, double x, int hint, bool complex,
                 CComplex& value)
{
    // Both searches start from the same point, and the index returned is that of the real part.
    const int start = UsableHint(document, run, curve, hint, x);
    double re = 0.0;
    const int index = document.GetYAtX(run, re, x, curve, curve.yColumn, start);
    value.re = re;
    value.im = 0.0;
    if (complex && curve.yImagColumn >= 0) {
        double im = 0.0;
        document.GetYAtX(run, im, x, curve, curve.yImagColumn, start);
        value.im = im;
    }
    return index;
}

int NextHint(const CRowCurve& curve, int index)
{
    // Steps back one point so that the next search starts just before the place where this one
    // stopped. An index equal to curve.first would give a point before the curve, hence the lower
    // limit.
    int hint = index - 1;
    if (curve.holdsFirstPoints)
        hint = curve.first;
    return std::max(hint, curve.first);
}

// ---- the performance functions' cache ----

// One result for the whole program. Besides the function, its parameters, the curve row and the
// case, the key holds the document and the run, so that no other run's or document's result is
// ever given back.
struct PerformanceCache {
    // Nothing matches until a result has been stored, so the other defaults are never taken for a
    // result.
    bool valid = false;
    const CANDoc* document = nullptr;
    const CThread* run = nullptr;
    int function = -1;
    int parameterCount = 0;
    // Only the first parameterCount entries belong to the key; later ones may be left over from an
    // earlier function.
    std::array<double, kMaxPerformanceParameters> parameters{};
    int curveRow = -1;
    int caseIndex = -1;
    int status = 0;
    double value = 0.0;
    double foundX = 0.0;
    double foundY = 0.0;
    double thirdValue = 0.0;
    // Counts reuse for PerformanceCacheHits and is no part of the key or the result.
    int hits = 0;

    bool Matches(const CPerfContext& context, int k, const double* values, int count) const
    {
        if (!valid || document != context.document || run != context.run || function != k ||
            curveRow != context.curveRow || caseIndex != context.caseIndex || parameterCount != count)
            return false;
        // The comparison is exact, so a parameter that is not a number never matches and the
        // function is computed again.
        for (int i = 0; i < count; ++i)
            if (parameters[static_cast<size_t>(i)] != values[i])
                return false;
        return true;
    }
};

// The label is not in the key. OpPerformance makes up for this by keeping functions with a label
// that is not constant away from the cache.
PerformanceCache g_cache;

// A label header is a plain constant when its code is one constant node.
bool IsConstantLabel(const CRPNHeader* label)
{
    // A missing label counts as constant, so functions without one can use the cache.
    return !label || (label->code.count == 1 && label->code.head && label->code.head->opcode == kOpConst);
}

} // namespace

void ClearPerformanceCache()
{
    // The hit count survives the clearing. A header still in state 2 finds no match afterwards and
    // computes without storing, since only state 1 stores.
    const int hits = g_cache.hits;
    g_cache = PerformanceCache{};
    g_cache.hits = hits;
}

int PerformanceCacheHits()
{
    return g_cache.hits;
}

// ---- measurements and other rows ----

int OpMeasurementRef(EvalFrame& f, CRPNNode& node)
{
    if (const int status = PushIfUnmarked(f, node))
        return status;
    EvalSlot& slot = Top(f);
    // Zeroed first, so a missing document, measurement or case leaves 0 as the value.
    slot.value = {};
    CANDoc* document = f.run.analysisDocument;
    const int index = node.operand.index;
    if (!document || index < 0 || index >= static_cast<int>(document->measureResults.size()))
        return kStatusOk;
    const CMeasureResult& record = document->measureResults[static_cast<size_t>(index)];
    // A case set for the rows, 0 or above, overrides the header's case; a negative outcome is read
    // as case 0.
    const int evaluated = document->measureCaseOfRows >= 0 ? document->measureCaseOfRows : f.header.caseIndex;
    const auto caseIndex = static_cast<size_t>(std::max(evaluated, 0));
    if (record.values.empty() || caseIndex >= record.values.size())
        return kStatusOk;
    // The value is stored before the error code is looked at, so a failed measurement returns its
    // code with the value in place.
    slot.value.re = record.values[caseIndex];
    if (caseIndex < record.errorCodes.size() && record.errorCodes[caseIndex] != 0)
        return record.errorCodes[caseIndex];
    return kStatusOk;
}

int OpRowValue(EvalFrame& f, CRPNNode& node)
{
    if (const int status = PushIfUnmarked(f, node))
        return status;
    EvalSlot& slot = Top(f);
    slot.value = {};
    CANDoc* document = DocumentOf(f);
    const int operand = node.operand.index;
    if (!document || operand < 0)
        return kStatusOk;
    // The operand packs row and axis in one number: 7 is the Y of row 3, 6 is its X.
    CRowCurve curve;
    if (!document->GetRowCurve(operand / 2, f.header.caseIndex, curve))
        return kStatusOk;
    const bool y = operand % 2 == 1;
    const int point = f.header.pointIndex;
    slot.value.re = *document->GetValue(f.run.RunHandle(), y ? curve.yColumn : curve.xColumn, point);
    const int imaginary = y ? curve.yImagColumn : curve.xImagColumn;
    if (AcTypeRun(f) && imaginary >= 0)
        slot.value.im = *document->GetValue(f.run.RunHandle(), imaginary, point);
    return kStatusOk;
}

int OpBranchValue(EvalFrame& f, CRPNNode& node)
{
    EvalSlot& slot = Top(f);
    // n arrives in the slot that will take the result, so it has to be read before the slot is
    // cleared. No slot is pushed or dropped.
    const int n = static_cast<int>(slot.value.re);
    slot.value = {};
    slot.tag = kSlotTagValue;
    if (f.statePass)
        return kStatusOk;
    CANDoc* document = DocumentOf(f);
    if (!document || node.operand.index < 0)
        return kStatusOk;
    const int current = f.header.caseIndex;
    int wanted = current;
    const int stride = std::max(document->branchCaseStride, 1);
    // An n of -1 means the current case. Otherwise n counts from 1: with n = 3 and a stride of 2
    // the case is 4, and for kOpBranch with a group starting at case 10 it is 14.
    if (n != -1) {
        wanted = (n - 1) * stride;
        if (node.opcode == kOpBranch)
            wanted += f.run.RunHandle()->branchGroupFirstCase;
    }
    const int row = node.operand.index + 1 + document->branchRowBase;
    CRowCurve curve;
    if (!document->GetRowCurve(row, wanted, curve))
        return kStatusOk;
    const bool complex = AcTypeRun(f);
    // The current case has its value at the present point, so no search is needed.
    if (wanted == current) {
        slot.value.re = *document->GetValue(f.run.RunHandle(), curve.yColumn, f.header.pointIndex);
        if (complex && curve.yImagColumn >= 0)
            slot.value.im = *document->GetValue(f.run.RunHandle(), curve.yImagColumn, f.header.pointIndex);
        return kStatusOk;
    }
    if (wanted < 0 || wanted >= document->GetCaseCount() * stride || curve.Empty())
        return kStatusOk;
    // Another case can have its points at other x values, so its curve is searched at the run's
    // present x instead of being read at the same point index.
    const double x = *f.run.IndependentVariable(nullptr);
    const int index = CurveValueAt(*document, f.run.RunHandle(), curve, x, node.operand.hint, complex, slot.value);
    // The hint lives in the node and is carried to the next evaluation, where UsableHint drops it
    // if the case or x no longer suits it.
    node.operand.hint = NextHint(curve, index);
    return kStatusOk;
}

int OpStabilityValue(EvalFrame& f, CRPNNode& node)
{
    if (const int status = PushIfUnmarked(f, node))
        return status;
    EvalSlot& slot = Top(f);
    slot.value = {};
    const CANDoc* document = DocumentOf(f);
    const CStabilityResult* found = document ? document->StabilityResultOf(f.header.caseIndex) : nullptr;
    if (!found)
        return kStatusOk;
    const CStabilityResult& record = *found;
    // The order has to follow the opcodes from kOpStabilityFirst on: an offset of 4 reads
    // phaseMargin. A new opcode needs its value at the matching place.
    const double values[] = {record.phaseMarginRe,           record.phaseMarginIm,         record.gainMarginRe,
                             record.gainMargin,              record.phaseMargin,           record.phaseCrossoverFrequency,
                             record.gainCrossoverFrequency};
    slot.value.re = values[node.opcode - kOpStabilityFirst];
    return kStatusOk;
}

// ---- performance functions ----

int OpPerformance(EvalFrame& f, CRPNNode& node)
{
    PerformanceFunctionEngine& engine = GetPerformanceFunctionEngine();
    const int k = node.opcode - kOpPerfFirst;
    const int c = engine.ArgumentCount(k);
    const bool label = engine.HasLabel(k);
    // Fewer values above base than the function takes would make the reads below reach into
    // another frame's slots.
    if (c < 1 || f.sp - f.base < c)
        return kStatusNoAction;
    // A state pass computes nothing and leaves 1, but still drops the arguments so that the stack
    // depth matches a normal pass.
    if (f.statePass) {
        EvalSlot& slot = CollapseTo(f, c);
        slot.value = {1.0, 0.0};
        return kStatusOk;
    }
    CRPNHeader& header = f.header;
    // From the deepest up, the arguments are the curve, the label if there is one, then the
    // numbers. With c = 5, a label and sp = 9, the curve is at 5, the label at 6 and the three
    // numbers at 7 to 9.
    const int deepest = f.sp - c + 1;
    const int count = std::clamp(c - (label ? 2 : 1), 0, kMaxPerformanceParameters);
    double parameters[kMaxPerformanceParameters] = {};
    for (int i = 0; i < count; ++i)
        parameters[i] = f.stack[f.sp - count + 1 + i].value.re;

    CPerfContext& context = header.perfContext;
    context.document = header.perfDocument ? header.perfDocument : WorkspaceState().currentAnalysis;
    // The curve argument uses the packing of OpRowValue, so halving it gives the row.
    context.curveRow = static_cast<int>(f.stack[deepest].value.re) / 2;
    context.labelHeader = nullptr;
    if (label && c >= 2) {
        // The stack holds the label's index in header.nested, not its value. An index out of range
        // leaves the label null.
        const int nestedIndex = static_cast<int>(f.stack[deepest + 1].value.re);
        if (nestedIndex >= 0 && nestedIndex < static_cast<int>(header.nested.size()))
            context.labelHeader = header.nested[static_cast<size_t>(nestedIndex)].get();
    }
    context.run = f.run.RunHandle();
    context.caseIndex = header.caseIndex;

    // State 0 neither reads nor fills the cache, so a label that can change is evaluated anew.
    if (!IsConstantLabel(context.labelHeader))
        header.perfCacheState = 0;
    int status;
    // State 1 means compute and store, state 2 means that a stored result may be reused. On a
    // mismatch in state 2 the function is computed and the cache left as it is.
    if (header.perfCacheState == 2 && g_cache.Matches(context, k, parameters, count)) {
        ++g_cache.hits;
        status = g_cache.status;
        // The results go back into the context because the code below reads them from there on
        // both paths.
        context.value = g_cache.value;
        context.foundX = g_cache.foundX;
        context.foundY = g_cache.foundY;
        context.thirdValue = g_cache.thirdValue;
    } else {
        status = engine.Compute(context, k, parameters, count);
        if (header.perfCacheState == 1) {
            g_cache.valid = true;
            g_cache.document = context.document;
            g_cache.run = context.run;
            g_cache.function = k;
            g_cache.parameterCount = count;
            std::copy(parameters, parameters + count, g_cache.parameters.begin());
            g_cache.curveRow = context.curveRow;
            g_cache.caseIndex = context.caseIndex;
            g_cache.status = status;
            g_cache.value = context.value;
            g_cache.foundX = context.foundX;
            g_cache.foundY = context.foundY;
            g_cache.thirdValue = context.thirdValue;
            header.perfCacheState = 2;
        }
    }
    // The plain status is changed into the one that tells the caller to look for the message in
    // errorText.
    if (status == kStatusNotFound) {
        str_pcpy(&header.errorText, "Not found");
        status = kStatusTextStoredAside;
    } else if (status == kStatusTextStoredAside && !context.failure.empty()) {
        str_pcpy(&header.errorText, context.failure.c_str());
    }
    EvalSlot& slot = CollapseTo(f, c);
    slot.value = {context.value, 0.0};
    slot.tag = kSlotTagValue;
    if (header.perfXOut && header.perfYOut) {
        // Y_RANGE gives its second pair: the found X with the third value.
        *header.perfXOut = context.foundX;
        *header.perfYOut = k == kPerformanceYRange ? context.thirdValue : context.foundY;
    }
    return status;
}

// ---- ADD ----

int OpAddCurves(EvalFrame& f, CRPNNode& node)
{
    if (f.sp - f.base < 5)
        return kStatusNoAction;
    // The five argument values are dropped unread: rows and x positions come from the node's
    // CAddState.
    EvalSlot& slot = CollapseTo(f, 5);
    slot.value = {};
    slot.tag = kSlotTagValue;
    // The address is taken as a CAddState only when the operand is marked as owning one; otherwise
    // the result is 0.
    auto* state = node.operand.spare == kOperandOwnsState ? static_cast<CAddState*>(node.operand.address) : nullptr;
    CANDoc* document = DocumentOf(f);
    if (!state || !state->active || !document)
        return kStatusOk;
    const bool complex = AcTypeRun(f);
    const int caseIndex = f.header.caseIndex;
    struct Operand {
        int row;
        double x;
        int32_t* hint;
    };
    // A curve that is missing or empty adds nothing, so the sum is then the other curve's value
    // alone. The two hints are separate because the curves and their x positions differ.
    for (const Operand& operand : {Operand{state->rowA, state->xA, &state->hintA},
                                   Operand{state->rowB, state->xB, &state->hintB}}) {
        CRowCurve curve;
        if (!document->GetRowCurve(operand.row, caseIndex, curve) || curve.Empty())
            continue;
        CComplex value;
        const int index = CurveValueAt(*document, f.run.RunHandle(), curve, operand.x, *operand.hint, complex, value);
        *operand.hint = NextHint(curve, index);
        slot.value.re += value.re;
        slot.value.im += value.im;
    }
    return kStatusOk;
}

// ---- .ARRAY elements ----

namespace {

// The k subscripts on top of the stack (the deepest is the first), as whole numbers.
void TakeSubscripts(const EvalFrame& f, int k, int* subscripts)
{
    // Fractions are cut towards zero: 2.9 gives 2 and -0.5 gives 0.
    for (int i = 0; i < k; ++i)
        subscripts[i] = static_cast<int>(std::trunc(f.stack[f.sp - k + 1 + i].value.re));
}

int DimensionsOf(EvalFrame& f, const CRPNNode& node)
{
    const CArrayItem* item = f.run.RunHandle()->GetArrayItem(f.run.currentSection, node.operand.index);
    return item ? item->DimensionCount() : 0;
}

// An empty message means success. Otherwise the text goes to the header and the status points to
// it.
int ElementInto(EvalFrame& f, EvalSlot& slot, int array, const int* subscripts, int count)
{
    // The element's own code evaluates above this frame's slots.
    f.run.evalStackIndex = f.sp;
    const std::string message = f.run.RunHandle()->EvaluateArrayElement(slot.value, array, 0, subscripts, count);
    if (message.empty())
        return kStatusOk;
    str_pcpy(&f.header.errorText, message.c_str());
    return kStatusTextStoredAside;
}

} // namespace

int OpArrayElement(EvalFrame& f, CRPNNode& node)
{
    const int k = DimensionsOf(f, node);
    // An array that is not found has 0 dimensions and so ends in the same message as too few
    // subscripts.
    if (k < 1 || f.sp - f.base < k) {
        str_pcpy(&f.header.errorText, MessageWithName(kMsgArrayOutOfBounds, node.text).c_str());
        return kStatusTextStoredAside;
    }
    int subscripts[kMaxArrayDimensions];
    // The subscripts are copied out before the collapse, because the element's own code then runs
    // in the slots that held them.
    TakeSubscripts(f, k, subscripts);
    EvalSlot& slot = CollapseTo(f, k);
    slot.tag = kSlotTagValue;
    slot.value = {};
    return ElementInto(f, slot, node.operand.index, subscripts, k);
}

int OpArrayVariable(EvalFrame& f, CRPNNode& node)
{
    if (const int status = PushIfUnmarked(f, node))
        return status;
    EvalSlot& slot = Top(f);
    slot.tag = kSlotTagValue;
    slot.value = {};
    // A reference without subscripts passes null and a count of 0.
    return ElementInto(f, slot, node.operand.index, nullptr, 0);
}

int OpArrayIndex(EvalFrame& f, CRPNNode& node)
{
    const CArrayItem* item = f.run.RunHandle()->GetArrayItem(f.run.currentSection, node.operand.index);
    const int k = item ? item->DimensionCount() : 0;
    if (k < 1 || f.sp - f.base < k)
        return kStatusNoAction;
    int subscripts[kMaxArrayDimensions];
    TakeSubscripts(f, k, subscripts);
    EvalSlot& slot = CollapseTo(f, k);
    // Leaves the element's position in the array rather than its value, and the tag tells the two
    // apart.
    slot.tag = kSlotTagArrayIndex;
    slot.value = {static_cast<double>(ArrayElementIndex(*item, std::span<const int>(subscripts, static_cast<size_t>(k)))),
                  0.0};
    return kStatusOk;
}

namespace {

// An entry gives the first and last opcode of a range and its handler. Handlers of longer ranges
// subtract the first opcode to get their offset, and OpBranchValue tells its two opcodes apart
// itself.
constexpr EvalActionRange kStoredResultActions[] = {
    {kOpMeasRef, kOpMeasRef, OpMeasurementRef, 0},
    {kOpRowValue, kOpRowValue, OpRowValue, 0},
    {kOpArrayElem, kOpArrayElem, OpArrayElement, 0},
    {kOpBranch, kOpBranch, OpBranchValue, 1},
    {kOpBranchAbs, kOpBranchAbs, OpBranchValue, 1},
    {kOpArrayRef, kOpArrayRef, OpArrayVariable, 0},
    {kOpArrayIndex, kOpArrayIndex, OpArrayIndex, 0},
    {kOpAddCurves, kOpAddCurves, OpAddCurves, 0},
    {kOpPerfFirst, kOpPerfLast, OpPerformance, 0},
    {kOpStabilityFirst, kOpStabilityLast, OpStabilityValue, 0},
};

} // namespace

void InstallStoredResultActions()
{
    InstallEvalActions(kStoredResultActions);
}

bool StoredResultActionsInstalled()
{
    return EvalActionsInstalled(kStoredResultActions);
}
