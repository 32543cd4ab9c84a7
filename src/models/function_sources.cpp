/*
 * Turns sources whose output voltage or current is an expression of the solution into matrix
 * stamps. Compiling gives a source its expression, the solution entries it reads and, where one
 * can be formed, a symbolic derivative by each entry; setup then reserves matrix elements that the
 * load fills in the same order. The load linearises the expression at the present iterate and
 * leaves the slopes in the inputs, where the AC load picks them up unless a FREQ expression takes
 * its place. Expansion creates the devices, and the history records carry running-function states,
 * matched by position in the list of compiled expressions.
 */
#include "models/function_sources.h"

#include "cirdata/circuit_records.h"
#include "components/comp_kind_rows.h"
#include "expr/analysis_kinds.h"
#include "expr/derivative.h"
#include "solver/ac_stamping.h"
#include "expr/expr_compile.h"
#include "expr/rpn_header.h"
#include "expr/running_functions.h"
#include "models/device_support.h"
#include "models/table_sources.h"
#include "solver/nonconvergence_table.h"
#include "run/component_expand.h"
#include "run/device_expressions.h"
#include "netlist/define_table.h"
#include "netlist/device_family.h"
#include "run/element_messages.h"
#include "run/history_record.h"
#include "netlist/run_object.h"
#include "support/fp_guard.h"
#include "support/source_files.h"
#include "support/message_text.h"
#include "support/owned_string.h"
#include "support/status_codes.h"
#include "support/text_copy.h"
#include "support/wait_dialog.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace {

constexpr int kMsgMissingExpression = 10411;   // "%EMissing expression."
// Used together with the absolute step below: an entry at 5 moves by 5·1e-6 + 1e-9 = 5.001e-6, an
// entry at 0 by 1e-9, so the divisor cannot be 0.
constexpr double kRelativeStep = 1e-6;   // difference quotients: step relative to the entry's value
constexpr double kAbsoluteStep = 1e-9;
constexpr double kFrequencyStep = 1e-6;   // the AC difference quotients: relative step, absolute at 0
// Smaller non-zero entries are raised to this magnitude before the relative step is taken, so that
// step stays at 1e-56 or above in size and does not underflow to 0.
constexpr double kSmallestEntry = 1e-50;
constexpr int32_t kRunningFunctionFlag = 0x200000;   // the expression keeps running-function states

// Plain-function form of the family's compile method, as the expression compiler registration
// takes it. The return value is the per-point flag, not an error; errors travel through status.
int CompileFunctionSources(CThread& run, int* status)
{
    return run.deviceFamilies.functionSource.CompileExpressions(status);
}

} // namespace

// ---- Instance ----

CFunctionSourceDevice::CFunctionSourceDevice() = default;
CFunctionSourceDevice::~CFunctionSourceDevice() = default;

// The kind alone decides the form of the stamp; a kind other than this one is handled as a current
// output.
bool CFunctionSourceDevice::VoltageOutput() const
{
    return kind == kCompNFV;
}

// A voltage output needs its branch current as an extra unknown, while a current output enters the
// node equations directly.
int CFunctionSourceDevice::BranchUnknownCount() const
{
    return VoltageOutput() ? 1 : 0;
}

int CFunctionSourceDevice::TerminalNode(char pin) const
{
    if (pin == '+')
        return plus;
    if (pin == '-')
        return minus;
    return -1;
}

// The pointer refers into the device, so it is valid only as long as the device exists. Another
// name, or null, gives null.
CCurrentRecord* CFunctionSourceDevice::TerminalCurrent(const char* name)
{
    return name && !std::strcmp(name, "I") ? &currentRecord : nullptr;
}

double* CFunctionSourceDevice::OutputValue(const char* name)
{
    return name && !std::strcmp(name, "VALUE") ? &value : nullptr;
}

// ---- Family header ----

int CFunctionSourceHeader::CompileExpressions(int* status)
{
    CThread& run = *owner;
    // Stands in for the caller's status when none is passed, so the code below can write result
    // without testing for null.
    int unused = kStatusOk;
    int& result = status ? *status : unused;
    int perPoint = 0;
    std::vector<CRPNHeader*>& valueList = run.deviceValueLists[kFunctionSourceValueList].headers;
    // The list holds bare pointers to expressions the sources own. It is emptied before those are
    // replaced, so that no entry outlives its expression.
    valueList.clear();
    for (CDeviceInstance* device = head; device; device = device->next) {
        auto& source = *static_cast<CFunctionSourceDevice*>(device);
        source.inputs.clear();
        // The slopes and operating points of an earlier compile are gone, so the first load after
        // this must skip the convergence test.
        source.loaded = false;
        auto expression = std::unique_ptr<CRPNHeader>(new (std::nothrow) CRPNHeader);
        if (!expression) {
            result = kStatusOutOfMemory;
            return perPoint;
        }
        // A FREQ item (the program's own dialect) gives the source's small-signal value in AC and
        // stability runs, compiled in their complex arithmetic.
        const int kind = run.AnalysisKindNow();
        // Dropped in every kind of run: a FREQ expression left from an earlier AC run would
        // otherwise still divert this source in ACLoad.
        source.freqExpression.reset();
        source.freqEntries.clear();
        if ((kind == kAnalysisAc || kind == kAnalysisStability) && source.element) {
            const std::string freq = ElementAttributeExpression(run, *source.element, kAttrFreq);
            if (!freq.empty()) {
                auto code = std::unique_ptr<CRPNHeader>(new (std::nothrow) CRPNHeader);
                if (!code) {
                    result = kStatusOutOfMemory;
                    return perPoint;
                }
                // A failed compile does not end the loop. The source is left without an expression
                // and out of the value list, the first error is kept in result, and the remaining
                // sources are still compiled.
                if (const int rc = CompileElementExpression(run, source.element, freq, *code)) {
                    source.expression.reset();
                    if (result == kStatusOk)
                        result = rc;
                    continue;
                }
                NoteRandomDraws(run, *code);
                CollectSolutionEntries(*code, source.freqEntries);
                source.freqExpression = std::move(code);
            }
        }
        // Noise is compiled for AC runs but not for stability runs; StampNoise passes over a
        // source whose noise expression is null.
        source.noiseExpression.reset();
        if (kind == kAnalysisAc && source.element) {
            const std::string noise = ElementAttributeExpression(run, *source.element, kAttrNoiseExpression);
            if (!noise.empty()) {
                auto code = std::unique_ptr<CRPNHeader>(new (std::nothrow) CRPNHeader);
                if (!code) {
                    result = kStatusOutOfMemory;
                    return perPoint;
                }
                if (const int rc = CompileElementExpression(run, source.element, noise, *code)) {
                    source.expression.reset();
                    if (result == kStatusOk)
                        result = rc;
                    continue;
                }
                source.noiseExpression = std::move(code);
            }
        }
        if (const int rc = CompileElementExpression(run, source.element, source.text, *expression)) {
            source.expression.reset();
            if (result == kStatusOk)
                result = rc;
            continue;
        }
        NoteRandomDraws(run, *expression);
        // One expression with a per-point dependency is enough to set the flag for the whole
        // family.
        if (DependencyMask(*expression) & kDependsPerPoint)
            perPoint = 1;
        std::vector<int32_t> entries;
        CollectSolutionEntries(*expression, entries);
        for (const int32_t entry : entries) {
            CFunctionSourceDevice::Input input;
            input.entry = entry;
            auto derivative = std::unique_ptr<CRPNHeader>(new (std::nothrow) CRPNHeader);
            if (!derivative) {
                result = kStatusOutOfMemory;
                return perPoint;
            }
            // Running out of memory ends the compile, but another failure just leaves the
            // derivative null, and LoadSource then forms the slope by a difference quotient. The
            // input is added either way, since its matrix elements are needed in both cases.
            const int rc = SetupDerivative(*expression, *derivative, DerivVariable::SolutionEntry(entry));
            if (rc == kStatusOutOfMemory) {
                result = rc;
                return perPoint;
            }
            if (rc == kStatusOk)
                input.derivative = std::move(derivative);
            source.inputs.push_back(std::move(input));
        }
        // Moved only now because the derivatives above are built from the local header. The list
        // must take its pointer from the source, as the local one is empty after the move.
        source.expression = std::move(expression);
        valueList.push_back(source.expression.get());
    }
    return perPoint;
}

// The elements are requested in the order in which LoadSource later walks them with NextElement. A
// change to the order or number of requests here needs the same change there, or slopes land in
// the wrong places.
int CFunctionSourceHeader::SetupDevices()
{
    CThread& run = *owner;
    for (CDeviceInstance* device = head; device; device = device->next) {
        auto& source = *static_cast<CFunctionSourceDevice*>(device);
        if (source.VoltageOutput()) {
            if (const int status = run.ReserveBranch(source.branch, source.plus, source.minus))
                return status;
            for (const auto& input : source.inputs)
                if (const int status = run.GetMatrixElement(source.branch, input.entry))
                    return status;
        } else {
            // Two elements per input, the plus row and then the minus row, matching the += and -=
            // pair of the load.
            for (const auto& input : source.inputs) {
                if (const int status = run.GetMatrixElement(source.plus, input.entry))
                    return status;
                if (const int status = run.GetMatrixElement(source.minus, input.entry))
                    return status;
            }
        }
    }
    return 0;
}

int CFunctionSourceHeader::LoadDevices()
{
    CThread& run = *owner;
    CDeviceInstance* current = nullptr;
    return GuardedLoad(run, "CFunctionSourceHeader::LoadDevices", current, [&]() {
        for (CDeviceInstance* device = head; device; device = device->next) {
            // Set before the load, so that it names the device in progress if the load is cut
            // short.
            current = device;
            if (const int status = LoadSource(run, *static_cast<CFunctionSourceDevice*>(device)))
                return status;
        }
        return 0;
    });
}

// One Newton step of one source. For x² last loaded at x = 2 (value 4, slope 4) and now at 2.5,
// the prediction is 4 + 4·0.5 = 6, the new value 6.25 and the new slope 5; the constant part
// becomes 6.25 − 5·2.5 = −6.25.
int CFunctionSourceHeader::LoadSource(CThread& run, CFunctionSourceDevice& source)
{
    double* x = run.realSolution;
    const CLoadState& state = run.engine.setUp;

    // The prediction of the last linearisation, for the convergence test.
    double predicted = source.value;
    // Has to come before the evaluation below, which overwrites slope and at with those of the
    // present iterate.
    for (const auto& input : source.inputs)
        predicted += input.slope * (x[input.entry] - input.at);

    // A source without a compiled expression loads as 0.
    double value = 0.0;
    if (source.expression) {
        if (const int status = EvaluateElementExpression(run, *source.expression, source.element, value))
            return status;
        bool moved = false;
        for (auto& input : source.inputs) {
            const double at = x[input.entry];
            input.at = at;
            if (input.derivative) {
                if (const int status = EvaluateElementExpression(run, *input.derivative, source.element, input.slope))
                    return status;
                continue;
            }
            // Difference quotient: the entry moved and put back.
            const double step = kRelativeStep * std::fabs(at) + kAbsoluteStep;
            double shifted = 0.0;
            x[input.entry] = at + step;
            const int status = EvaluateElementExpression(run, *source.expression, source.element, shifted);
            // Put back before the status is tested, so that a failed evaluation does not leave the
            // shared solution vector altered.
            x[input.entry] = at;
            if (status)
                return status;
            input.slope = (shifted - value) / step;
            moved = true;
        }
        // The running functions keep what the last evaluation saw as the present point: it must be
        // the iterate, not a moved entry.
        if (moved && (source.expression->flags & kRunningFunctionFlag))
            if (const int status = EvaluateElementExpression(run, *source.expression, source.element, value))
                return status;
    }
    // Compares what the previous linearisation foretold with what the expression gives now; a
    // large gap means the slopes no longer describe the source. The tolerance is that of a voltage
    // or of a current, by the output kind.
    if (source.loaded && state.loadFlag &&
        (source.VoltageOutput() ? run.VoltageNotConverged(&predicted, &value)
                                : run.CurrentNotConverged(&predicted, &value)))
        NoteNonConvergence(run, &source, kNcFunctionSource, predicted);
    // Value, slopes and operating points now belong to the same iterate, which the prediction of
    // the next load relies on.
    source.value = value;
    source.loaded = true;

    // The value without the part that follows the inputs.
    double constant = value;
    for (const auto& input : source.inputs)
        constant -= input.slope * input.at;

    std::vector<double>& rhs = run.engine.setUp.rhs;
    if (source.VoltageOutput()) {
        run.AddSourceStamp(source.branch, constant);
        // The branch row reads V(+) − V(−) − Σ slope·x = constant, hence the minus sign. These
        // elements follow those of the branch, as in SetupDevices.
        for (const auto& input : source.inputs)
            *run.NextElement() -= input.slope;
        source.current = x[source.branch];
    } else {
        // The current leaves + and enters −, so the part that follows the inputs is added in the
        // plus row and subtracted in the minus row.
        for (const auto& input : source.inputs) {
            *run.NextElement() += input.slope;
            *run.NextElement() -= input.slope;
        }
        // The constant part stands on the right-hand side, so its signs are opposite to those of
        // the slopes above.
        rhs[static_cast<size_t>(source.plus)] -= constant;
        rhs[static_cast<size_t>(source.minus)] += constant;
        source.current = value;
    }
    source.currentRecord.present = CComplex{source.current, 0.0};
    // Generated power: the current leaves the source at + against the voltage across it.
    source.power->generated = -source.current * (x[source.plus] - x[source.minus]);
    return 0;
}

// The expression's value is passed on as the amplitude of a noise generator between the two output
// nodes. The owner is set first, even for an amplitude of 0, which adds no generator.
int CFunctionSourceHeader::StampNoise(CThread& run)
{
    for (CDeviceInstance* device = head; device; device = device->next) {
        const auto& source = *static_cast<const CFunctionSourceDevice*>(device);
        if (!source.noiseExpression)
            continue;
        double amplitude = 0.0;
        if (const int status = EvaluateElementExpression(run, *source.noiseExpression, source.element, amplitude))
            return status;
        run.engine.ac.noise.Owner(device);
        if (amplitude != 0.0)
            run.engine.ac.noise.Add(source.plus, source.minus, amplitude);
    }
    return kStatusOk;
}

// AC load of a source with a FREQ expression, evaluated in complex arithmetic at the present AC
// solution. With the stamp flag it linearises the expression and fills matrix and right-hand side;
// with another flag it works out current and power from the solution.
int CFunctionSourceHeader::FrequencyLoad(CThread& run, CFunctionSourceDevice& source, int flag)
{
    CAcLoadState& ac = run.engine.ac;
    CComplex* x = run.complexSolution;
    const bool voltage = source.VoltageOutput();
    // Gives a status the caller can return directly: success and lack of memory pass unchanged,
    // and other failures are reported against the element here unless that has already happened.
    const auto evaluate = [&](CComplex& value) {
        const int status = source.freqExpression->gettotal(GetCurrentMathErrorContext(), &value, nullptr);
        if (status == kStatusOk || status == kStatusOutOfMemory)
            return status;
        if (status == kStatusTextStoredAside && source.freqExpression->errorText)
            return ReportErrorText(&run, nullptr, source.freqExpression->errorText, source.element);
        if (status != kStatusAlreadyReported)
            WaitDialog(&run, 0, "dNE", nullptr, source.element, status);
        return kStatusAlreadyReported;
    };
    // The expression reads the published solution: it takes the present AC solution of its inputs.
    if (x)
        for (const int32_t entry : source.freqEntries)
            x[entry] = ac.Value(entry);
    // The stamp depends on the solution it is meant to produce, because the expression may read
    // its inputs nonlinearly; one pass from an arbitrary start need not be consistent.
    ac.iterationRequest = 1;
    // The derivatives are taken from the value at the present solution in every run; a stability
    // run, which only the loop-gain probe excites, counts the source's own value as 0: its current
    // and the constant part of its linearisation.
    const bool stability = run.AnalysisKindNow() == kAnalysisStability;
    CComplex value;
    if (const int status = evaluate(value))
        return status;
    if (flag != kAcStamp) {
        CPowerValues& powers = *source.power;
        powers.ClearAc();
        // The branch current is an unknown of the AC system, so a voltage output has it worked out
        // from the solution; a current output has to supply its own.
        if (voltage)
            ACBranchSourcePower(ac, powers.generatedAC, source.currentRecord.ac, source.branch, source.plus,
                                source.minus);
        else {
            source.currentRecord.ac = stability ? CComplex{} : value;
            ACSourceCurrentPower(ac, powers.generatedAC, source.currentRecord.ac, source.plus, source.minus);
        }
        return kStatusOk;
    }
    if (voltage)
        if (const int status = ACAddIncidence(ac, source.branch, source.plus, source.minus))
            return status;
    // Starts as the full value and loses derivative·entry for each input in the loop, leaving the
    // part that does not follow the inputs.
    CComplex constant = value;
    for (const int32_t entry : source.freqEntries) {
        // The derivative by the entry's real part, the entry put back after.
        CComplex& at = x[entry];
        double a = at.re;
        double step = kFrequencyStep;
        // The step takes the sign of the entry: −2 moves by −2e-6. At exactly 0 the absolute step
        // of 1e-6 remains.
        if (a != 0.0) {
            if (std::fabs(a) < kSmallestEntry)
                a = a < 0.0 ? -kSmallestEntry : kSmallestEntry;
            step = a * kFrequencyStep;
        }
        const double b = at.im;
        at.re = a + step;
        CComplex moved;
        const int status = evaluate(moved);
        at.re = a;
        if (status)
            return status;
        const double dRe = (moved.re - value.re) / step;
        const double dIm = (moved.im - value.im) / step;
        // Subtracts the complex product (dRe + j·dIm)·(a + j·b). For an expression 2·x at x = 3 +
        // j1 the value is 6 + j2, dRe is 2 and dIm 0, so the constant comes out as 0 apart from
        // rounding.
        constant.re -= dRe * a - dIm * b;
        constant.im -= dIm * a + dRe * b;
        // A voltage output has the derivative with a minus sign in its branch row; a current
        // output has it with a plus sign in the plus row, and its negative in the minus row
        // further down.
        const int row = voltage ? source.branch : source.plus;
        const double sign = voltage ? -1.0 : 1.0;
        if (const int rc = ACAddReal(ac, row, entry, sign * dRe))
            return rc;
        if (const int rc = ACAddImag(ac, row, entry, sign * dIm))
            return rc;
        if (!voltage) {
            if (const int rc = ACAddReal(ac, source.minus, entry, -dRe))
                return rc;
            if (const int rc = ACAddImag(ac, source.minus, entry, -dIm))
                return rc;
        }
    }
    // Only the constant is cleared: the derivatives stay in the matrix, so the source still acts
    // in the loop whose gain is measured.
    if (stability)
        constant = {};
    if (voltage) {
        ACAddRhs(ac, source.branch, constant);
    } else {
        ACAddRhs(ac, source.plus, CComplex{-constant.re, -constant.im});
        ACAddRhs(ac, source.minus, constant);
    }
    return kStatusOk;
}

// Small-signal load. Without a FREQ expression the source is linear with the real slopes that the
// last LoadSource left in its inputs, so a load at the operating point must come first.
int CFunctionSourceHeader::ACLoad(CThread& run, int flag)
{
    CAcLoadState& ac = run.engine.ac;
    for (CDeviceInstance* item = head; item; item = item->next) {
        auto& source = static_cast<CFunctionSourceDevice&>(*item);
        if (source.freqExpression) {
            if (const int status = FrequencyLoad(run, source, flag))
                return status;
            continue;
        }
        const bool voltage = source.VoltageOutput();
        if (flag == kAcStamp) {
            // Voltage output: V(+) − V(−) − Σ s_j·x_j = 0 in the branch row. Current output:
            // Σ s_j·x_j leaves + and enters −.
            if (voltage)
                if (const int status = ACAddIncidence(ac, source.branch, source.plus, source.minus))
                    return status;
            // Nothing goes to the right-hand side here: a source of this sort follows its inputs
            // and adds no AC excitation of its own.
            for (const auto& input : source.inputs) {
                const int status = voltage ? ACAddReal(ac, source.branch, input.entry, -input.slope)
                                           : ACAddReal(ac, source.plus, input.entry, input.slope);
                if (status)
                    return status;
                if (!voltage)
                    if (const int minus = ACAddReal(ac, source.minus, input.entry, -input.slope))
                        return minus;
            }
            continue;
        }
        CPowerValues& powers = *source.power;
        powers.ClearAc();
        if (voltage) {
            ACBranchSourcePower(ac, powers.generatedAC, source.currentRecord.ac, source.branch, source.plus,
                                source.minus);
            continue;
        }
        // The current of a current output is not an unknown, so it is rebuilt as Σ slope·x from
        // the solved values. With slope 2 and an input of 1 + j3 it is 2 + j6.
        CComplex current;
        for (const auto& input : source.inputs) {
            const CComplex x = ac.Value(input.entry);
            current.re += input.slope * x.re;
            current.im += input.slope * x.im;
        }
        source.currentRecord.ac = current;
        ACSourceCurrentPower(ac, powers.generatedAC, current, source.plus, source.minus);
    }
    return kStatusOk;
}

// ---- Expansion ----

int ExpandFunctionSource(CThread& run, CCirRecord& element)
{
    const int plus = ElementPinNode(run, element, 0);
    const int minus = ElementPinNode(run, element, 1);
    if (plus < 0 || minus < 0)
        return ReportElementError(&run, &element, kMsgMissingNodes);
    const std::string text = ExpressionText(element.GetAttrValue(CirAttr(kAttrValue)));
    if (text.empty())
        return ReportElementError(&run, &element, kMsgMissingExpression);
    // A whole expression that is one TABLE call of a node voltage is a table source.
    bool table = false;
    // Asked before a device is created, since a table call makes its own. The status reports
    // failure, while the flag tells whether the element has been dealt with.
    if (const int status = ExpandTableCall(run, element, text, &table))
        return status;
    if (table)
        return kStatusOk;
    auto* source = new (std::nothrow) CFunctionSourceDevice;
    if (!source)
        return kStatusOutOfMemory;
    source->kind = element.compKind;
    source->plus = plus;
    source->minus = minus;
    source->element = &element;
    source->component = &element;
    source->text = text;
    // The order of this family list is the order of compiling, setup and load, and so also fixes
    // the positions that the history records refer to.
    run.deviceFamilies[kFamilyFunctionSource].AddDevice(source);
    element.device = source;
    return kStatusOk;
}

void InstallFunctionSourceExpanders()
{
    // Both kinds share one expander; the kind copied into the device keeps voltage and current
    // outputs apart later.
    SetComponentExpander(kCompNFV, ExpandFunctionSource);
    SetComponentExpander(kCompNFI, ExpandFunctionSource);
    SetDeviceExpressionCompiler(kFamilyFunctionSource, CompileFunctionSources);
}

// ---- State-variables file ----

namespace {

// Selects the expressions that have something to save. Writing and reading both use this test, so
// their counts agree for the same set of expressions.
bool KeepsRunningStates(const CRPNHeader* header)
{
    return header && (header->flags & kRunningFunctionFlag);
}

} // namespace

// Writes the number of expressions with running states, then for each its list position, its
// number of values and the values. If only the third of three expressions has states, two of them,
// the record holds 1, 2, 2 and the two values. The list is filled by CompileExpressions, which
// must have run.
void CFunctionSourceHeader::PutHistoryRecords(const CThread& run, CHistoryRecord& record) const
{
    const std::vector<CRPNHeader*>& headers = run.deviceValueLists[kFunctionSourceValueList].headers;
    record.Put(static_cast<double>(std::count_if(headers.begin(), headers.end(), KeepsRunningStates)));
    for (size_t index = 0; index < headers.size(); ++index) {
        if (!KeepsRunningStates(headers[index]))
            continue;
        std::vector<double> values;
        WriteRunningStates(*headers[index], record.Time(), values);
        record.Put(static_cast<double>(index));
        record.Put(static_cast<double>(values.size()));
        for (const double value : values)
            record.Put(value);
    }
}

// Works in two passes: the record is read and checked in full before a state is changed, so a
// mismatch leaves the expressions as they were. Without commit it stops after the check.
int CFunctionSourceHeader::TakeHistoryRecords(CThread& run, CHistoryRecord& record, bool commit)
{
    const std::vector<CRPNHeader*>& headers = run.deviceValueLists[kFunctionSourceValueList].headers;
    const auto expected = static_cast<size_t>(std::count_if(headers.begin(), headers.end(), KeepsRunningStates));
    // Sources without running functions write no record: an empty one fits them.
    if (expected == 0 && record.Complete())
        return kStatusOk;
    if (record.TakeCount(2) != expected)
        record.MarkBroken();
    std::vector<std::pair<CRPNHeader*, std::vector<double>>> taken;
    for (size_t index = 0; index < headers.size() && !record.Broken(); ++index) {
        if (!KeepsRunningStates(headers[index]))
            continue;
        // The stored position must equal the present one, so states cannot go to another
        // expression when the sources have changed. Small whole numbers are exact as doubles,
        // which makes the plain comparison valid.
        if (record.Take() != static_cast<double>(index)) {
            record.MarkBroken();
            break;
        }
        std::vector<double> values(record.TakeCount(1));
        for (double& value : values)
            value = record.Take();
        // The number of states may differ even where the position agrees. Marking the record
        // broken also ends the loop through its condition.
        if (!RunningStatesFit(*headers[index], values))
            record.MarkBroken();
        taken.emplace_back(headers[index], std::move(values));
    }
    // Covers a record marked broken above as well as one that does not end where the last
    // expression's values end.
    if (!record.Complete())
        return kHistoryRecordMismatch;
    if (!commit)
        return kStatusOk;
    // The states are restored at the time stored with the record, the same time that was passed
    // when they were written.
    for (auto& [header, values] : taken)
        if (const int status = TakeRunningStates(*header, values, record.Time()))
            return status;
    return kStatusOk;
}
