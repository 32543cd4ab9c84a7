/*
 * Turns plot and measurement expressions that hold Fourier functions into values on an evenly
 * spaced grid. While an analysis runs, CFourierOperands records the operand values of each
 * expression in the columns of its store, with one abscissa in times per kept point. At the end,
 * processfft (transient) or processfftPointRows (AC) builds one grid, and ReduceFourierExpression
 * resamples the recorded columns and replays the expression on them, one Fourier operator per
 * round. The results then replace the open branch of the plots or the sweep's table, and the other
 * rows are put onto the same grid. The length of times is the count of kept points and must stay
 * in step with the store; a reduction overwrites the recorded columns, so each recording can be
 * reduced once.
 */
#include "plots/fourier_rows.h"

#include "expr/analysis_kinds.h"
#include "expr/expr_symbols.h"
#include "expr/rpn_header.h"
#include "expr/rpn_opcodes.h"
#include "netlist/run_object.h"
#include "plots/fourier_operators.h"
#include "plots/g2d_doc.h"
#include "plots/g2d_measures.h"
#include "plots/g2d_point_rows.h"
#include "expr/interpolate.h"
#include "plots/plot.h"
#include "plots/printed_rows.h"
#include "support/message_source.h"
#include "support/message_text.h"
#include "support/owned_string.h"
#include "support/safe_math.h"
#include "support/status_codes.h"
#include "support/wait_dialog.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <memory>
#include <new>
#include <strings.h>

namespace {

// With fewer recorded points than this a row is reported with a message instead of being reduced.
constexpr int kMinimumFourierPoints = 4;
// The three normalising opcodes are not among the operators of ApplyFourierOperator; the reduction
// loop sends them to Normalize.
constexpr int kOpNorm = 71;
constexpr int kOpNormMin = 72;
constexpr int kOpNormMax = 73;
// Largest imaginary part at which a final value still counts as real and keeps its sign; above it
// the magnitude is taken.
constexpr double kRealPartLimit = 1e-12;

bool IsFourierNode(int opcode)
{
    return opcode >= kOpFourierFirst && opcode <= kOpFourierSecondLast;
}

// The opcode whose argument count a Fourier variant of RE, IM, MAG, PH or RMS takes.
int FourierArityCode(int code)
{
    // The variants lie in the same order as the plain functions, so the offset carries over: the
    // third variant (first + 2) takes the argument count of kOpRe + 2.
    if (code >= kOpFourierReFirst && code <= kOpFourierReLast)
        return kOpRe + (code - kOpFourierReFirst);
    if (code == kOpFourierRms)
        return kOpRms;
    return code;
}

int OperatorArity(int code)
{
    // At least 1, because the reduction reads the first operand from column depth - arity + 1 and
    // writes the result back there; an arity of 0 would point one column past the top of the
    // stack.
    return std::max(GetExprOpcodeMaxArgs(FourierArityCode(code)), 1);
}

// Newton's divided differences through the points, evaluated at x; false when two abscissas
// coincide.
bool NewtonInterpolate(int count, const double* xs, const double* ys, double x, double& out)
{
    // Six places match the widest span in InterpolationSpan, 3 points below and 3 above; a wider
    // span needs larger arrays here and in InterpolateFourierValue.
    double d[6];
    std::copy(ys, ys + count, d);
    // Works from the back so that d[i - 1] still holds the previous level when d[i] is formed. For
    // (0,1), (1,3), (2,9) level 1 leaves d = 1, 2, 6 and level 2 leaves 1, 2, 2.
    for (int level = 1; level < count; ++level)
        for (int i = count - 1; i >= level; --i) {
            const double h = xs[i] - xs[i - level];
            if (h == 0.0)
                return false;
            d[i] = (d[i] - d[i - 1]) / h;
        }
    // Horner's scheme from the highest coefficient down: with d = 1, 2, 2 over x = 0, 1, 2 and x =
    // 1.5, out goes 2, then 2 * 0.5 + 2 = 3, then 3 * 1.5 + 1 = 5.5.
    out = d[count - 1];
    for (int i = count - 2; i >= 0; --i)
        out = out * (x - xs[i]) + d[i];
    return true;
}

// The points below and above the interval [b, b+1] that an order o asks for, given how many
// there are (below counts b itself).
void InterpolationSpan(int order, int haveBelow, int haveAbove, int& below, int& above)
{
    struct Span {
        int minOrder, below, above;
    };
    static constexpr Span kSpans[] = {{5, 3, 3}, {4, 3, 2}, {3, 2, 2}, {2, 2, 1}, {0, 1, 1}};
    for (const Span& span : kSpans) {
        if (order >= span.minOrder && haveBelow >= span.below && haveAbove >= span.above) {
            below = span.below;
            above = span.above;
            return;
        }
    }
    // Reached when nothing lies above. Two points extend the last segment as a straight line; a
    // single point gives a count of 1, which the caller answers with that point's value.
    below = std::min(haveBelow, 2);   // past the last point: the last segment
    above = 0;
}

// The value of the raw points (x rising) at `at`, by Newton's divided differences of the order's
// degree around the interval that holds it, a lower order where two abscissas coincide; hint: the
// interval found by the last call.
CComplex InterpolateFourierValue(const std::vector<double>& xs, const std::vector<CComplex>& values, double at,
                        int order, size_t& hint)
{
    const size_t count = xs.size();
    // Searches afresh when the hint is out of range or not below the wanted abscissa, so calls
    // with falling abscissas also work, while rising ones just step forward from the last
    // interval. Needs at least one point.
    if (hint >= count || xs[hint] >= at)
        hint = static_cast<size_t>(std::lower_bound(xs.begin(), xs.end(), at) - xs.begin());
    while (hint + 1 < count && xs[hint + 1] < at)
        ++hint;
    // Steps back so that b is the last point strictly below the abscissa, or 0 when there is none;
    // the two equality tests that follow catch a hit on a recorded point, whose value is returned
    // without interpolation.
    if (hint > 0 && xs[hint] >= at)
        --hint;
    const size_t b = hint;
    if (xs[b] == at)
        return values[b];
    if (b + 1 < count && xs[b + 1] == at)
        return values[b + 1];
    if (at < xs[b])
        return values[b];   // before the first point
    // b itself counts among the points below, hence b + 1; no span asks for more than 3 on either
    // side.
    const int haveBelow = static_cast<int>(std::min<size_t>(b + 1, 3));
    const int haveAbove = static_cast<int>(std::min<size_t>(count - 1 - b, 3));
    // A lower order drops the outer points, and with them a coinciding pair. With x = 1, 1, 2, 3
    // and a wanted 1.5, orders 3 and 2 both include the two points at 1 and fail; order 1 uses
    // just 1 and 2 and succeeds.
    for (int o = order; o >= 0; --o) {
        int below = 0;
        int above = 0;
        InterpolationSpan(o, haveBelow, haveAbove, below, above);
        const int points = below + above;
        if (points < 2)
            return values[b];
        // The span begins below - 1 points before b, since b is the last of the points below.
        const size_t from = b + 1 - static_cast<size_t>(below);
        double px[6];
        double pre[6];
        double pim[6];
        for (int i = 0; i < points; ++i) {
            px[i] = xs[from + static_cast<size_t>(i)];
            pre[i] = values[from + static_cast<size_t>(i)].re;
            pim[i] = values[from + static_cast<size_t>(i)].im;
        }
        CComplex out;
        if (NewtonInterpolate(points, px, pre, at, out.re) && NewtonInterpolate(points, px, pim, at, out.im))
            return out;
    }
    // Left for an abscissa past the end when the last two points coincide and give no slope.
    return values[b];
}

int InterpolationOrder(const CThread& run)
{
    // A set order of 0 becomes 1 and one of 7 becomes 5. With digital nodes in the run it stops at
    // 2, so no more than three points enter one value.
    const int order = std::clamp(run.engine.integration.order, 1, 5);
    return run.digitalNodeTotal > 0 ? std::min(order, 2) : order;
}

// Puts every recorded column onto the grid.
int ResampleColumns(CThread& run, const CFourierRowGrid& grid, CFourierOperands& operands)
{
    CFourierStore& store = operands.store;
    const int raw = static_cast<int>(operands.times.size());
    const int columns = store.ColumnCount();
    // The raw and the resampled values share the same columns, so each column must hold the longer
    // of the two.
    if (const int status = store.MakeRoom(std::max(grid.n, raw) - 1, columns))
        return status;
    // An AC run's rows lie on straight lines between its frequencies, as every other row of its
    // table is put onto the grid.
    const int order = IsAcTypeKind(grid.analysisKind) ? 1 : InterpolationOrder(run);
    try {
        // The raw column is copied out first because the grid values are written over the entries
        // they are computed from.
        std::vector<CComplex> values(static_cast<size_t>(raw));
        for (int c = 0; c < columns; ++c) {
            for (int i = 0; i < raw; ++i)
                values[static_cast<size_t>(i)] = *store.Entry(c, i);
            // The hint starts again for each column, whose walk over the grid begins at the first
            // abscissa.
            size_t hint = 0;
            const std::vector<double>& abscissas = grid.Abscissas();
            for (int l = 0; l < grid.n; ++l)
                *store.Entry(c, l) = InterpolateFourierValue(operands.times, values, abscissas[static_cast<size_t>(l)], order, hint);
        }
    } catch (const std::bad_alloc&) {
        return kStatusOutOfMemory;
    }
    return kStatusOk;
}

// The replay code: references to the first `columns` columns, then the nodes of from after its
// first `skip` nodes; with convertOperands every node that pushes a value becomes a reference to
// the column it was recorded in (numbered in recording order).
std::unique_ptr<CRPNHeader> ReplayCode(const CRPNHeader& from, int columns, int skip, bool convertOperands)
{
    auto replay = std::make_unique<CRPNHeader>();
    replay->run = from.run;
    replay->dialect = from.dialect;
    replay->complexMode = from.complexMode;
    replay->degrees = from.degrees;
    replay->perfDocument = from.perfDocument;
    replay->circuitDoc = from.circuitDoc;
    replay->caseIndex = from.caseIndex;
    replay->flags = 0x80000;
    // Appends a node that pushes the value of one store column; false when the node could not be
    // made, which ends the whole replay code with null.
    const auto bufferColumn = [&replay](int column) {
        CRPNNode* node = replay->AppendNode();
        if (!node)
            return false;
        node->opcode = kOpBufColumn;
        node->pushes = 1;
        node->operand.index = column;
        return true;
    };
    for (int c = 0; c < columns; ++c)
        if (!bufferColumn(c))
            return nullptr;
    int index = 0;
    int column = 0;
    // With convertOperands, code that pushes a, pushes b and runs an operator becomes column 0,
    // column 1 and the operator. The numbering counts value-pushing nodes in code order, so it
    // must match the order in which the store recorded them.
    for (const CRPNNode* node = from.code.head; node; node = node->next, ++index) {
        const bool recorded = node->pushes != 0;
        if (index < skip)
            continue;
        if (convertOperands && recorded) {
            if (!bufferColumn(column++))
                return nullptr;
            continue;
        }
        CRPNNode* copy = replay->AppendNode();
        if (!copy || copy->CopyFrom(*node) != kStatusOk)
            return nullptr;
    }
    return replay;
}

bool HoldsOpcode(const CRPNHeader& code, int opcode)
{
    for (const CRPNNode* node = code.code.head; node; node = node->next)
        if (node->opcode == opcode)
            return true;
    return false;
}

// NORM, NORMMIN, NORMMAX: every value divided by the reference (less the reference in dB): the
// value at the abscissa arg2Re[0], the smallest or the largest one.
void Normalize(int code, int n, double* re, double* im, const double* arg2Re, const std::vector<double>& abscissa,
               bool decibels)
{
    // The reference is a copy, so the final loop can overwrite the element it came from without
    // changing the divisor of those after it.
    CComplex reference{1.0, 0.0};
    if (code == kOpNorm) {
        std::vector<CComplex> values(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            values[static_cast<size_t>(i)] = {re[i], im[i]};
        size_t hint = 0;
        // Only the first element of the second operand counts as the abscissa; order 1 reads the
        // curve along straight lines between grid points.
        reference = InterpolateFourierValue(abscissa, values, arg2Re[0], 1, hint);
    } else {
        // Values in dB are compared as they stand (the smallest magnitude of a dB curve would be
        // the level nearest 0 dB, not its lowest).
        double best = code == kOpNormMin ? 1e200 : -1e200;
        for (int i = 0; i < n; ++i) {
            const double magnitude = decibels ? re[i] : SafeHypot(re[i], im[i]);
            // Strict comparison keeps the first of equal extremes. For the dB values -3, -20, 2
            // NORMMIN picks -20 and the curve becomes 17, 0, 22.
            if (code == kOpNormMin ? magnitude < best : magnitude > best) {
                best = magnitude;
                reference = {re[i], im[i]};
            }
        }
    }
    for (int i = 0; i < n; ++i) {
        if (decibels) {
            re[i] -= reference.re;
            im[i] -= reference.im;
        } else {
            ComplexDivideInPlace(re[i], im[i], reference.re, reference.im);
        }
    }
}

std::string FormatMessageId(int id, const std::string& what, int number)
{
    // The loaded text must take a string and then an integer. It is a copy owned here and freed
    // below; a null one is replaced by a plain format, and a text longer than the buffer is cut.
    char* format = LoadStringDup(id);
    char text[1024];
    std::snprintf(text, sizeof text, format ? format : "%s %d", what.c_str(), number);
    str_free(&format);
    return text;
}

} // namespace

// Evaluates the expression at the current time and lets the store record its operands at index
// times.size(). The point counts only after times grows, so a failed evaluation or one before the
// window leaves an entry that the next call overwrites.
int CFourierOperands::Record(CThread& run, CRPNHeader& code, CComplex& result)
{
    // The evaluator records from the start of the run's window on; every such point is kept.
    const int point = static_cast<int>(times.size());
    store.replay = 0;
    store.recordPoint = point;
    const int status = code.gettotal(&run.mathErrorContext, &result, &store);
    const double start = run.tstart;
    // A time just short of the start still belongs to the window: with a start of 1 ms, 0.99995 ms
    // differs by 5e-5 of the larger value and is kept, 0.9998 ms differs by 2e-4 and is not.
    const bool inWindow = start == 0 || run.time >= start ||
                          std::fabs(run.time - start) / std::max(std::fabs(run.time), std::fabs(start)) <= 1e-4;
    if (status == kStatusOk && inWindow) {
        times.push_back(run.time);
        store.recordedCount = point + 1;
    }
    return status;
}

// Records like Record but leaves the point open: Accept must follow to keep it, otherwise the next
// recording uses the same index again.
int CFourierOperands::RecordPending(CThread& run, CRPNHeader& code, CComplex& result)
{
    store.replay = 0;
    store.recordPoint = static_cast<int>(times.size());
    return code.gettotal(&run.mathErrorContext, &result, &store);
}

// Closes the point of the last RecordPending by giving it its abscissa. Abscissas must come in
// rising order, since the interpolation searches them as a sorted list.
void CFourierOperands::Accept(double x)
{
    times.push_back(x);
    store.recordedCount = static_cast<int>(times.size());
}

// Resets the counts and the abscissas but leaves the store's columns as they are; the next
// recording starts at index 0 and writes over them.
void CFourierOperands::Clear()
{
    store.recordPoint = 0;
    store.recordedCount = 0;
    times.clear();
}

void ForgetFourierOperands(std::vector<CPrintedRow>& rows)
{
    for (CPrintedRow& row : rows)
        if (row.fourier)
            row.fourier->Clear();
}

bool HoldsFourierFunction(const CRPNHeader& code)
{
    // Code without these flags is answered at once, without walking its nodes.
    if (!HasStoreFlags(code))
        return false;
    for (const CRPNNode* node = code.code.head; node; node = node->next)
        if (IsFourierNode(node->opcode))
            return true;
    return false;
}

namespace {

// The set's texts, with the limits a transient's rows default to (an AC run's: 0 to FMAX, the
// sweep's end frequency, which only the analysis limits know by that name).
CFFTParams RowParams(const CG2DDoc& doc, const CThread& run)
{
    // A copy, so the defaults filled in here do not become settings of the document.
    CFFTParams params = doc.fourierParams;
    const bool frequency = IsAcTypeKind(run.AnalysisKindNow());
    if (params.max.empty())
        params.max = frequency ? "FMAX" : "TMAX";
    if (params.min.empty())
        params.min = frequency ? "0" : "TSTART";
    if (frequency && strcasecmp(params.max.c_str(), "FMAX") == 0) {
        char text[40];
        // Seventeen significant digits carry a double through text and back unchanged. This also
        // replaces an FMAX the user typed, in any letter case.
        std::snprintf(text, sizeof text, "%.17g", doc.acSettings.high);
        params.max = text;
    }
    return params;
}

} // namespace

int CheckFourierRowPoints(CG2DDoc& doc, CThread& run)
{
    // Checks the same defaulted texts that MakeFourierRowGrid evaluates, so that the check and the
    // grid cannot disagree about the limits.
    return CheckFFTPointCount(RowParams(doc, run), &run, true);
}

int MakeFourierRowGrid(CG2DDoc& doc, CThread& run, CFourierRowGrid& grid)
{
    // The transform takes a power of two from 8 on, whatever the settings became since the start.
    if (const int status = CheckFourierRowPoints(doc, run))
        return status;
    // Every kind that is not of the AC type is handled as a transient from here on.
    const int kind = IsAcTypeKind(run.AnalysisKindNow()) ? run.AnalysisKindNow() : kAnalysisTransient;
    CFFTParams params = RowParams(doc, run);
    if (const int status = EvaluateFFTParams(params, grid.values, &run, kind, kFftOwner2D, true))
        return status;
    grid.analysisKind = kind;
    grid.n = FFTPointCount(grid.values);
    // For an AC grid the period is the divisor of the time step below, so zero or less has to be
    // refused first.
    if (IsAcTypeKind(kind) && grid.values.period <= 0.0) {
        WaitDialog(&run, 0, "ME", "Dialog:", "FFT Parameter", kMsgFftUpperFrequency);
        return kStatusAlreadyReported;
    }
    grid.df = FFTFrequencyStep(grid.values, kind);
    // A transient grid leaves out the end of its period, where the next one would begin: 8 points
    // over 8 ms give a step of 1 ms and times from start to start + 7 ms.
    grid.dt = IsAcTypeKind(kind) ? 1.0 / grid.values.period : grid.values.period / grid.n;
    try {
        grid.t.resize(static_cast<size_t>(grid.n));
        grid.f.resize(static_cast<size_t>(grid.n));
    } catch (const std::bad_alloc&) {
        WaitDialog(&run, 0, "E", kStatusOutOfMemory);
        return kStatusAlreadyReported;
    }
    // The start belongs to the swept quantity: a transient's times begin at it and its frequencies
    // at 0, an AC run's the other way round. Multiplying by l, rather than adding steps, keeps
    // rounding errors from piling up.
    for (int l = 0; l < grid.n; ++l) {
        grid.t[static_cast<size_t>(l)] = (IsAcTypeKind(kind) ? 0.0 : grid.values.start) + l * grid.dt;
        grid.f[static_cast<size_t>(l)] = (IsAcTypeKind(kind) ? grid.values.start : 0.0) + l * grid.df;
    }
    return kStatusOk;
}

// Computes y, one real value per grid point, from the recorded operands. A Fourier operator needs
// its operands at every point at once, so the code is replayed at all points up to the first such
// operator, the operator is applied to whole columns, and the shortened code is replayed again
// until no operator stops it. Overwrites the store's columns; run.time and the AC frequency are
// borrowed and put back.
int ReduceFourierExpression(CThread& run, CFourierRowGrid& grid, const CRPNHeader& code,
                            CFourierOperands& operands, const std::string& what,
                            const CMessageSource& where, std::vector<double>& y)
{
    const int raw = static_cast<int>(operands.times.size());
    if (raw < kMinimumFourierPoints)
        return ReportRowText(run, where, FormatMessageId(kMsgFourierTooFewPoints, what, raw).c_str());
    const int n = grid.n;
    if (const int status = ResampleColumns(run, grid, operands)) {
        WaitDialog(&run, 0, "E", status);
        return kStatusAlreadyReported;
    }
    CFourierStore& store = operands.store;
    std::unique_ptr<CRPNHeader> replay = ReplayCode(code, 0, 0, true);
    std::vector<double> re, im, arg2Re, arg2Im, arg3Re;
    try {
        for (std::vector<double>* array : {&re, &im, &arg2Re, &arg2Im, &arg3Re, &y})
            array->assign(static_cast<size_t>(n), 0.0);
    } catch (const std::bad_alloc&) {
        // Dropping the replay code lets one test below report both failures, of the arrays and of
        // the code.
        replay.reset();
    }
    if (!replay) {
        WaitDialog(&run, 0, "E", kStatusOutOfMemory);
        return kStatusAlreadyReported;
    }
    // Asked of the full code before the loop, since later replay codes no longer hold the nodes
    // already run.
    const bool decibels = HoldsOpcode(code, kOpDb);
    const double savedTime = run.time;
    // An AC run's frequency is the grid's frequency at each point.
    double* frequency = IsAcTypeKind(grid.analysisKind) ? run.GetIndependentVariable(nullptr) : nullptr;
    const double savedFrequency = frequency ? *frequency : 0.0;
    CFourierGrid operatorGrid{n, grid.dt, grid.df, grid.f.data(), grid.analysisKind, nullptr};
    int status = kStatusOk;
    // Each round removes one Fourier operator from the code, so there is one round per operator
    // and a last one that fills y.
    for (;;) {
        int stop = 0;
        int depth = 0;
        int ran = 0;
        for (int m = 0; m < n && status == kStatusOk; ++m) {
            run.time = grid.t[static_cast<size_t>(m)];
            if (frequency)
                *frequency = grid.f[static_cast<size_t>(m)];
            store.replay = 1;
            store.replayPoint = m;
            CComplex value;
            status = replay->gettotal(&run.mathErrorContext, &value, &store);
            if (status != kStatusOk)
                break;
            // The last grid point's values stand for all n points, which relies on the code
            // stopping at the same operator at each of them.
            stop = store.stopOpcode;
            depth = store.finalDepth;
            ran = store.nodeCounter;
            // 3 + 4i gives 5, while -2 with no imaginary part stays -2 and does not become 2.
            if (!stop)
                y[static_cast<size_t>(m)] = std::fabs(value.im) <= kRealPartLimit ? value.re : SafeHypot(value.re, value.im);
        }
        store.replay = 0;
        if (status != kStatusOk) {
            // The text belongs to the replay code, so it is copied before it is reported.
            const std::string text = replay->errorText ? replay->errorText : "";
            run.time = savedTime;
            if (frequency)
                *frequency = savedFrequency;
            if (status == kStatusTextStoredAside && !text.empty())
                return ReportRowText(run, where, text.c_str());
            WaitDialog(&run, 0, "E", status);
            return kStatusAlreadyReported;
        }
        if (!stop)
            break;
        const int arity = OperatorArity(stop);
        // depth is the index of the topmost operand: with depth 3 and two arguments, the operands
        // are in columns 2 and 3, and the result goes into column 2. A negative index means the
        // operator found fewer operands than it takes.
        const int first = depth - arity + 1;
        if (first < 0) {
            status = kStatusCannotEvaluate;
            break;
        }
        double* operandsRe[3] = {re.data(), arg2Re.data(), arg3Re.data()};
        // The third operand is passed as a real array only, so its imaginary part is dropped.
        double* operandsIm[3] = {im.data(), arg2Im.data(), nullptr};
        for (int a = 0; a < 3; ++a) {
            for (int m = 0; m < n; ++m) {
                // Operands the operator does not have are set to zero, so nothing from an earlier
                // round stays in the arrays.
                const CComplex value = a < arity ? *store.Entry(first + a, m) : CComplex{};
                operandsRe[a][m] = value.re;
                if (operandsIm[a])
                    operandsIm[a][m] = value.im;
            }
        }
        if (stop == kOpNorm || stop == kOpNormMin || stop == kOpNormMax) {
            Normalize(stop, n, re.data(), im.data(), arg2Re.data(), grid.Abscissas(), decibels);
        } else {
            int referenceIndex = 0;
            status = ApplyFourierOperator(grid.transform, operatorGrid, stop, re.data(), im.data(), arg2Re.data(),
                                          arg2Im.data(), arg3Re.data(), nullptr, &referenceIndex);
            if (status != kStatusOk)
                break;
        }
        // The result takes the column of the first operand. Operands still to be read have higher
        // column numbers, as these were given in recording order, and are left intact.
        for (int m = 0; m < n; ++m)
            *store.Entry(first, m) = {re[static_cast<size_t>(m)], im[static_cast<size_t>(m)]};
        // In the example with first = 2 the new code pushes columns 0, 1 and 2 and goes on after
        // the operator. ran has to include the operator itself, or the next round would stop at it
        // again. The new code is complete before the assignment frees the old one it was copied
        // from.
        replay = ReplayCode(*replay, first + 1, ran, false);
        if (!replay) {
            status = kStatusOutOfMemory;
            break;
        }
    }
    run.time = savedTime;
    if (frequency)
        *frequency = savedFrequency;
    if (status != kStatusOk) {
        WaitDialog(&run, 0, "E", status);
        return kStatusAlreadyReported;
    }
    return kStatusOk;
}

namespace {

// The points of one plot in the open branch.
struct CBranchPoints {
    std::vector<double> x;
    std::vector<CComplex> y;
};

// Both ends are inclusive, so a branch whose first index lies past lastPoint yields no points. The
// imaginary part is zero because the interpolation takes complex values.
void ReadBranchPoints(CG2DDoc& doc, CThread& run, const CPlot& plot, int first, CBranchPoints& points)
{
    for (int i = first; i <= plot.lastPoint; ++i) {
        points.x.push_back(*doc.waveforms.GetValue(&run, plot.column[kPlotX], i));
        points.y.push_back({*doc.waveforms.GetValue(&run, plot.column[kPlotY], i), 0.0});
    }
}

bool IsFrequencyText(const std::string& text)
{
    return strcasecmp(text.c_str(), "F") == 0 || strcasecmp(text.c_str(), "FREQUENCY") == 0;
}

// The branch's points become the grid's: the Fourier rows' values, every other plot interpolated.
int ReplaceBranchByGrid(CG2DDoc& doc, CThread& run, const CFourierRowGrid& grid,
                        const std::vector<std::pair<int, std::vector<double>>>& fourierPlots)
{
    CPlottedData& data = doc.waveforms;
    const auto branch = static_cast<size_t>(data.branchCount);
    const int order = InterpolationOrder(run);
    const int n = grid.n;
    // All new points are worked out before any are stored, because the old ones are read from the
    // same waveforms that receive the new ones. A plot without this branch keeps an empty list and
    // is passed over later.
    std::vector<std::vector<double>> xs(data.plots.size());
    std::vector<std::vector<double>> ys(data.plots.size());
    for (size_t p = 0; p < data.plots.size(); ++p) {
        const CPlot& plot = data.plots[p];
        if (branch >= plot.branchFirst.size())
            continue;
        const auto fourier = std::find_if(fourierPlots.begin(), fourierPlots.end(),
                                          [p](const auto& entry) { return entry.first == static_cast<int>(p); });
        xs[p].resize(static_cast<size_t>(n));
        if (fourier != fourierPlots.end()) {
            ys[p] = fourier->second;
            const bool frequency = IsFrequencyText(plot.xExpression);
            for (int l = 0; l < n; ++l)
                xs[p][static_cast<size_t>(l)] = frequency ? grid.f[static_cast<size_t>(l)] : grid.t[static_cast<size_t>(l)];
            continue;
        }
        CBranchPoints points;
        ReadBranchPoints(doc, run, plot, plot.branchFirst[branch], points);
        ys[p].resize(static_cast<size_t>(n));
        if (points.x.empty())
            continue;
        size_t hint = 0;
        for (int l = 0; l < n; ++l) {
            const double t = grid.t[static_cast<size_t>(l)];
            xs[p][static_cast<size_t>(l)] = t;
            // A digital state holds from its change to the next: read, never interpolated.
            if (plot.digital) {
                // Of several changes at one time the last one wins. With changes at 0 and 5 ns,
                // 4.9 ns still reads the first state and 5 ns the second; a time before the first
                // change reads the first state.
                while (hint + 1 < points.x.size() && points.x[hint + 1] <= t)
                    ++hint;
                ys[p][static_cast<size_t>(l)] = points.y[hint].re;
            } else {
                ys[p][static_cast<size_t>(l)] = InterpolateFourierValue(points.x, points.y, t, order, hint).re;
            }
        }
    }
    // Marks the branch as empty, its last index one below its first, so that the points added next
    // take the place of the old ones.
    for (size_t p = 0; p < data.plots.size(); ++p) {
        CPlot& plot = data.plots[p];
        if (branch >= plot.branchFirst.size())
            continue;
        plot.lastPoint = plot.branchFirst[branch] - 1;
        plot.branchLast[branch] = plot.lastPoint;
    }
    for (int l = 0; l < n; ++l) {
        for (size_t p = 0; p < data.plots.size(); ++p) {
            if (xs[p].empty())
                continue;
            const double point[2] = {xs[p][static_cast<size_t>(l)], ys[p][static_cast<size_t>(l)]};
            if (const int status = data.AddPoint(nullptr, static_cast<int>(p), point, 2))
                return status;
        }
    }
    return kStatusOk;
}

} // namespace

int processfft(CG2DDoc& doc, CThread& run)
{
    // Cleared before any early return, so the list holds times only after rows have been put onto
    // this run's grid.
    doc.fourierGridTimes.clear();
    // An AC run's rows have their spectra when the sweep's table ends (processfftPointRows).
    if (run.AnalysisKindNow() != kAnalysisTransient)
        return kStatusOk;
    const bool rows = std::any_of(doc.printedRows.begin(), doc.printedRows.end(),
                                  [](const CPrintedRow& row) { return row.fourier != nullptr; });
    const bool measures = MeasuresHoldFourier(doc);
    if (!rows && !measures)
        return kStatusOk;
    CFourierRowGrid grid;
    if (const int status = MakeFourierRowGrid(doc, run, grid))
        return status;
    if (rows) {
        // Every Fourier row is reduced before the branch is replaced, so a failing row leaves the
        // plotted points untouched.
        std::vector<std::pair<int, std::vector<double>>> results;
        for (CPrintedRow& row : doc.printedRows) {
            if (!row.fourier)
                continue;
            std::vector<double> y;
            if (const int status = ReduceFourierExpression(run, grid, *row.yCode, *row.fourier,
                                                           row.curve.yExpression, row.statement, y))
                return status;
            results.emplace_back(row.plot, std::move(y));
        }
        if (const int status = ReplaceBranchByGrid(doc, run, grid, results))
            return status;
        doc.fourierGridTimes = grid.t;
    }
    if (measures)
        return ResampleMeasures(doc, run, grid);
    return kStatusOk;
}

// Tells from the text alone whether an expression calls a Fourier function. A name counts when an
// opening parenthesis follows it, with or without spaces: FFT(V(1)) does, while V(FFT) does not,
// since there FFT is an argument.
bool CallsFourierFunction(const std::string& text)
{
    for (size_t i = 0; i < text.size();) {
        if (!std::isalpha(static_cast<unsigned char>(text[i]))) {
            ++i;
            continue;
        }
        size_t end = i;
        // Reads the whole name including digits and underscores, so that a function name inside a
        // longer one is not taken for a call.
        while (end < text.size() && (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '_'))
            ++end;
        const std::string name = text.substr(i, end - i);
        i = end;
        while (i < text.size() && text[i] == ' ')
            ++i;
        if (i >= text.size() || text[i] != '(')
            continue;
        const int row = FindExprSymbol(name.c_str());
        if (row >= 0 && ExprSymbolTable[row].maxArgs > 0 && IsFourierNode(ExprSymbolTable[row].opcode))
            return true;
    }
    return false;
}

// The counterpart of processfft for a sweep's table: measures are resampled first, then the
// Fourier rows are reduced, then the table gets one line per grid point. The old lines stay in
// place until the new table is complete, since the other rows are read from them and a failure
// must not leave a half-built table.
int processfftPointRows(CG2DDoc& doc, CThread& run)
{
    std::vector<CPrintedRow>& rows = doc.printedRows;
    const bool measures = MeasuresHoldFourier(doc);
    const bool fourierRows =
        std::any_of(rows.begin(), rows.end(), [](const CPrintedRow& row) { return row.fourier != nullptr; });
    if (!fourierRows && !measures)
        return kStatusOk;
    CFourierRowGrid grid;
    if (const int status = MakeFourierRowGrid(doc, run, grid))
        return status;
    if (measures)
        if (const int status = ResampleMeasures(doc, run, grid))
            return status;
    if (!fourierRows)
        return kStatusOk;
    std::vector<std::vector<double>>& points = doc.pointState.pointRows;
    std::vector<std::vector<double>> results(rows.size());
    for (size_t r = 0; r < rows.size(); ++r) {
        CPrintedRow& row = rows[r];
        if (!row.fourier)
            continue;
        if (const int status = ReduceFourierExpression(run, grid, *row.yCode, *row.fourier, row.curve.yExpression,
                                                       row.statement, results[r]))
            return status;
    }
    const int n = grid.n;
    std::vector<std::vector<double>> table;
    try {
        // Row r owns two places in each line, x at 2r and y at 2r + 1. The zeros remain as y of
        // the other rows when the sweep left no points.
        table.assign(static_cast<size_t>(n), std::vector<double>(rows.size() * 2, 0.0));
    } catch (const std::bad_alloc&) {
        WaitDialog(&run, 0, "E", kStatusOutOfMemory);
        return kStatusAlreadyReported;
    }
    for (size_t r = 0; r < rows.size(); ++r) {
        // A row against the swept frequency takes the grid's frequencies, one against another
        // quantity the grid's times.
        const std::vector<double>& x = rows[r].xCode ? grid.t : grid.f;
        size_t k = 0;
        for (int l = 0; l < n; ++l) {
            std::vector<double>& line = table[static_cast<size_t>(l)];
            const double at = grid.f[static_cast<size_t>(l)];
            line[r * 2] = x[static_cast<size_t>(l)];
            if (rows[r].fourier) {
                line[r * 2 + 1] = results[r][static_cast<size_t>(l)];
                continue;
            }
            // Every other row between its swept points (its first or last value outside them).
            if (points.empty())
                continue;
            // Stops at the last pair of points, so k + 1 stays in range. With swept x = 1, 2, 4
            // and y = 10, 20, 40, a frequency of 3 moves k to 1 and gives 30, and 5 gives 40. A
            // single point serves as both ends and gives its own value.
            while (k + 2 < points.size() && points[k + 1][r * 2] < at)
                ++k;
            const std::vector<double>& below = points[k];
            const std::vector<double>& above = points[std::min(k + 1, points.size() - 1)];
            const double x0 = below[r * 2];
            const double x1 = above[r * 2];
            if (at <= x0 || x1 == x0)
                line[r * 2 + 1] = below[r * 2 + 1];
            else if (at >= x1)
                line[r * 2 + 1] = above[r * 2 + 1];
            else
                line[r * 2 + 1] = LinearInterpolate(below[r * 2 + 1], above[r * 2 + 1], at, x0, x1);
        }
    }
    points = std::move(table);
    // The recorded operands have been used up by the reduction; clearing them lets the next sweep
    // record from point 0.
    ForgetFourierOperands(rows);
    return kStatusOk;
}
