/*
 * Models sample-and-hold parts as voltage sources whose branch equation either follows a
 * linearised input expression or keeps a stored value. ExpandSampleAndHold turns a netlist element
 * into a part holding expression texts; CompileExpressions makes these evaluable and lists the
 * solution entries the input reads; SetupDevices reserves the matrix places for them. For each
 * trial solution LoadPart asks Samples for the mode and stamps the equation, leaving the held
 * value alone. AcceptPoint then stores a new held value and moves the PERIOD clock on, while
 * RejectPoint goes back to the accepted state. The entry list must stay in one order from
 * compiling to loading, because matrix elements are taken in sequence.
 */
#include "models/sample_hold_devices.h"

#include "expr/derivative.h"
#include "expr/rpn_header.h"
#include "models/device_load_guard.h"
#include "models/device_support.h"
#include "run/component_expand.h"
#include "run/device_expressions.h"
#include "run/element_messages.h"
#include "run/history_record.h"
#include "run/node_pairs.h"
#include "netlist/run_object.h"
#include "run/value_eval.h"
#include "solver/ac_stamping.h"
#include "solver/nonconvergence_table.h"
#include "solver/stamping.h"
#include "support/status_codes.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

namespace {

constexpr int kCompSampleAndHold = 135;
constexpr int kMsgNeedsSampleOrPeriod = 10864;   // "%EEither SAMPLE EXPR or PERIOD must be specified."
constexpr int kAttrInputExpr = 38;
constexpr int kAttrSampleExpr = 39;
constexpr int kAttrPeriod = 40;
constexpr int kAttrPrecision = 104;
// The two parts add up: at x = 5 the step is 5.001e-6, and at x = 0 it is still 1e-9, so the
// quotient never divides by zero.
constexpr double kRelativeStep = 1e-6;   // difference quotients
constexpr double kAbsoluteStep = 1e-9;

int CompileSampleHolds(CThread& run, int* status)
{
    // A family slot holding another header type has nothing to compile here; it yields 0 and
    // leaves status as it was.
    auto* header = dynamic_cast<CSampleHoldHeader*>(&run.deviceFamilies[kFamilySampleAndHold]);
    return header ? header->CompileExpressions(status) : 0;
}

} // namespace

// Defined here because the header only forward-declares CRPNHeader, and destroying the unique_ptr
// members needs the complete type.
CSampleHoldDevice::CSampleHoldDevice() = default;
CSampleHoldDevice::~CSampleHoldDevice() = default;

CCurrentRecord* CSampleHoldDevice::TerminalCurrent(const char* name)
{
    return name && std::strcmp(name, "I") == 0 ? &currentRecord : nullptr;
}

double* CSampleHoldDevice::OutputValue(const char* name)
{
    return name && std::strcmp(name, "HELD") == 0 ? &held : nullptr;
}

int CSampleHoldHeader::AddNodePairs(CNodePairs& pairs)
{
    for (CDeviceInstance* item = head; item; item = item->next) {
        auto& part = static_cast<CSampleHoldDevice&>(*item);
        pairs.Add(part.plus, part.minus, &part, DcPath::kShort);
    }
    return kStatusOk;
}

// A failing expression skips its part and the loop goes on, so the remaining parts still get
// compiled; only running out of memory ends it early. The return value reflects the input
// expressions, while a per-point sample expression is reported through ownPointExpressionFlag.
int CSampleHoldHeader::CompileExpressions(int* status)
{
    CThread& run = *owner;
    int unused = kStatusOk;
    int& result = status ? *status : unused;
    int perPoint = 0;
    ownPointExpressionFlag = 0;
    for (CDeviceInstance* item = head; item; item = item->next) {
        auto& part = static_cast<CSampleHoldDevice&>(*item);
        // Compiling again starts from empty lists; entries left from an earlier pass would be
        // stamped twice.
        part.inputs.clear();
        part.input.reset(new (std::nothrow) CRPNHeader);
        part.sample.reset();
        if (!part.input) {
            result = kStatusOutOfMemory;
            return perPoint;
        }
        if (const int rc = CompileElementExpression(run, part.element, part.inputText, *part.input)) {
            // A null input marks the part as having nothing to track: LoadPart and AcceptPoint
            // both test for it before evaluating.
            part.input.reset();
            if (result == kStatusOk)
                result = rc;
            continue;
        }
        NoteRandomDraws(run, *part.input);
        if (DependencyMask(*part.input) & kDependsPerPoint)
            perPoint = 1;
        if (part.sampleGiven) {
            part.sample.reset(new (std::nothrow) CRPNHeader);
            if (!part.sample) {
                result = kStatusOutOfMemory;
                return perPoint;
            }
            if (const int rc = CompileElementExpression(run, part.element, part.sampleText, *part.sample)) {
                part.sample.reset();
                if (result == kStatusOk)
                    result = rc;
                continue;
            }
            NoteRandomDraws(run, *part.sample);
            if (DependencyMask(*part.sample) & kDependsPerPoint)
                ownPointExpressionFlag = 1;
        }
        // The order of these entries becomes the order of part.inputs, on which SetupDevices and
        // LoadPart both rely.
        std::vector<int32_t> entries;
        CollectSolutionEntries(*part.input, entries);
        for (const int32_t entry : entries) {
            CSampleHoldDevice::Input input;
            input.entry = entry;
            auto derivative = std::unique_ptr<CRPNHeader>(new (std::nothrow) CRPNHeader);
            if (!derivative) {
                result = kStatusOutOfMemory;
                return perPoint;
            }
            const int rc = SetupDerivative(*part.input, *derivative, DerivVariable::SolutionEntry(entry));
            if (rc == kStatusOutOfMemory) {
                result = rc;
                return perPoint;
            }
            // Failure to derive is no error here: the derivative stays null and LoadPart takes a
            // difference quotient for this entry.
            if (rc == kStatusOk)
                input.derivative = std::move(derivative);
            part.inputs.push_back(std::move(input));
        }
    }
    return perPoint;
}

// The branch comes first because its index is the row of the input elements. These are requested
// in the order of part.inputs, the same order in which LoadPart later walks through them with
// NextElement.
int CSampleHoldHeader::SetupDevices()
{
    CThread& run = *owner;
    for (CDeviceInstance* item = head; item; item = item->next) {
        auto& part = static_cast<CSampleHoldDevice&>(*item);
        if (const int status = run.ReserveBranch(part.branch, part.plus, part.minus))
            return status;
        for (const auto& input : part.inputs)
            if (const int status = run.GetMatrixElement(part.branch, input.entry))
                return status;
    }
    return kStatusOk;
}

namespace {

// The first instant of the part's PERIOD clock after time t.
double NextInstantAfter(const CSampleHoldDevice& part, double t)
{
    // Strictly later than t, even when t is itself an instant: with origin 0 and period 2, t = 5
    // gives floor(2.5) + 1 = 3 and so 6, and t = 4 also gives 6.
    const double periods = std::floor((t - part.clockOrigin) / part.period) + 1.0;
    return part.clockOrigin + periods * part.period;
}

} // namespace

// Starts from "samples" and lets the clock, then the sample expression, take it back. Outside a
// transient the clock is not consulted, so a part with PERIOD alone samples at every such point.
int CSampleHoldHeader::Samples(CThread& run, CSampleHoldDevice& part, bool& samples)
{
    samples = true;
    const bool transient = run.engine.setUp.analysisMode == kAnalysisModeTransient;
    // Points that skip the clock test count as instant 0. Once the start of a run has been
    // accepted as a sample, the next one therefore needs k of at least 1.
    part.instant = 0.0;
    // The start of a run is an instant, unless the run goes on with the clock of the run it
    // continues.
    if (part.periodGiven && transient && (run.time > 0.0 || part.clockCarried) && part.period > 0.0) {
        // Once per instant: the points that follow it within the precision hold its sample.
        const double k = std::round((run.time - part.clockOrigin) / part.period);
        // With period 1e-3 and precision 1e-4 the window is 1e-7 to either side. Time 3.00005e-3
        // gives k = 3 at a distance of 5e-8 and samples if the last sampled count is below 3; time
        // 3.0002e-3 is 2e-7 away and holds.
        samples = std::fabs(run.time - part.clockOrigin - k * part.period) <= part.precision * part.period &&
                  k > part.sampledInstant;
        part.instant = k;
    }
    // Evaluated only if the clock has not already ruled the point out, which makes PERIOD and
    // SAMPLE EXPR act together as an AND.
    if (samples && part.sample) {
        double control = 0.0;
        if (const int status = EvaluateElementExpression(run, *part.sample, part.element, control))
            return status;
        samples = control != 0.0;
    }
    return kStatusOk;
}

// Called for every iterate of a point. It settles the mode, linearises the input where tracking,
// compares with the previous load and stamps the branch row. It reads part.held but leaves it
// unchanged, so a point can be solved again from the same state.
int CSampleHoldHeader::LoadPart(CThread& run, CSampleHoldDevice& part)
{
    double* x = run.realSolution;
    bool samples = false;
    if (const int status = Samples(run, part, samples))
        return status;
    const bool tracking = samples && part.input;
    // The prediction of the last linearisation, for the convergence test.
    double predicted = part.present;
    // Uses the mode, slopes and positions of the previous load, so it must run before they are
    // overwritten below. With present = 2, slope 3 and an entry that moved from 1 to 1.1, the
    // prediction is 2.3.
    if (part.tracking)
        for (const auto& input : part.inputs)
            predicted += input.slope * (x[input.entry] - input.at);
    // A control that changed its mind since the last load leaves the point unconverged: the mode
    // must hold for the solution it is accepted with.
    const bool switched = part.loaded && tracking != part.tracking;
    part.tracking = tracking;
    double value = part.held;
    if (part.tracking) {
        if (const int status = EvaluateElementExpression(run, *part.input, part.element, value))
            return status;
        for (auto& input : part.inputs) {
            const double at = x[input.entry];
            // The expansion point is kept for the constant term below and for the prediction in
            // the next load.
            input.at = at;
            if (input.derivative) {
                if (const int status = EvaluateElementExpression(run, *input.derivative, part.element, input.slope))
                    return status;
                continue;
            }
            const double step = kRelativeStep * std::fabs(at) + kAbsoluteStep;
            double shifted = 0.0;
            // The shared solution vector is changed in place for one evaluation. It is restored
            // before the status is looked at, so that a failed evaluation does not leave a shifted
            // entry behind for other devices.
            x[input.entry] = at + step;
            const int status = EvaluateElementExpression(run, *part.input, part.element, shifted);
            x[input.entry] = at;
            if (status)
                return status;
            input.slope = (shifted - value) / step;
        }
    }
    // The first load after an accepted or rejected point has no earlier linearisation of the same
    // point to compare with, so the test waits for the second.
    if (run.engine.setUp.loadFlag && part.loaded) {
        if (switched)
            ++run.newton.nonConvergenceCount;
        if (switched || (part.tracking && run.VoltageNotConverged(&predicted, &value)))
            NoteNonConvergence(run, &part, kNcSampleAndHold, value);
    }
    part.loaded = true;
    part.present = value;
    // The row reads V(+) − V(−) − Σ slope·x = constant. For an input x² at x = 3 the value is 9
    // and the slope 6, so the constant is 9 − 18 = −9, and the row gives 9 again at x = 3.
    double constant = value;
    if (part.tracking)
        for (const auto& input : part.inputs)
            constant -= input.slope * input.at;
    run.AddSourceStamp(part.branch, constant);
    // A holding part still steps through its elements, subtracting 0. Skipping them would shift
    // NextElement for whatever is loaded afterwards.
    for (const auto& input : part.inputs)
        *run.NextElement() -= part.tracking ? input.slope : 0.0;
    part.current = SolutionAt(run, part.branch);
    part.currentRecord.present = {part.current, 0.0};
    // The branch current counts from plus to minus through the source, so a part delivering power
    // has a negative one: 5 V at −2 mA generates 10 mW.
    part.power->generated = -(SolutionAt(run, part.plus) - SolutionAt(run, part.minus)) * part.current;
    return kStatusOk;
}

int CSampleHoldHeader::LoadDevices()
{
    CThread& run = *owner;
    CDeviceInstance* current = nullptr;
    return GuardedLoad(run, "CSAndHHeader::LoadDevices", current, [&]() {
        for (CDeviceInstance* item = head; item; item = item->next) {
            // Set before the load, so that it points at the part being worked on if LoadPart does
            // not finish.
            current = item;
            if (const int status = LoadPart(run, static_cast<CSampleHoldDevice&>(*item)))
                return status;
        }
        return 0;
    });
}

int CSampleHoldHeader::EnterBreakpoints(CThread& run, int flag)
{
    // The first sampling instant after the start; each accepted instant enters the next one, so
    // that a long run of a short period keeps one instant in the list at a time.
    for (CDeviceInstance* item = head; item; item = item->next) {
        auto& part = static_cast<CSampleHoldDevice&>(*item);
        if (!part.periodGiven || part.period <= 0.0)
            continue;
        if (flag)
            if (const int status = CheckStepCount(run, part.period, &part.manyPeriodsWarned, part.component))
                return status;
        // Instant 0 is the start itself, so a fresh clock first stops at one period. A carried
        // clock may lie anywhere relative to the start and has to be counted from its origin.
        part.nextInstant = part.clockCarried ? NextInstantAfter(part, run.time) : part.period;
        if (const int status = EnterNextInstant(run, part))
            return status;
    }
    return kStatusOk;
}

int CSampleHoldHeader::EnterNextInstant(CThread& run, CSampleHoldDevice& part)
{
    // The relative margin keeps an instant that rounding has put just past the end time. Later
    // ones get no breakpoint, though nextInstant keeps its value.
    if (part.nextInstant > run.tmax * (1.0 + 1e-12))
        return kStatusOk;
    return AddSourceTimeBreakpoints(run, &part.nextInstant, 1, false);
}

double CSampleHoldHeader::TruncationBound(CThread& run, double bound)
{
    // A control that changed its mind within the step: the step is halved until it is no longer
    // than PRECISION times the run's span, so that the held value is the input where the control
    // turned.
    const double delta = run.engine.integration.delta;
    for (CDeviceInstance* item = head; item; item = item->next) {
        const auto& part = static_cast<const CSampleHoldDevice&>(*item);
        // Compares the mode just solved with the last accepted one, which works only until
        // AcceptPoint makes the two equal.
        if (!part.sample || part.tracking == part.acceptedTracking)
            continue;
        const double limit = part.precision * std::max(run.tmax - run.tstart, 0.0);
        // The bound is on the square of the step, so a quarter of delta² means half of delta. With
        // a span of 1 and precision 1e-4, a step of 3e-4 is cut to 1.5e-4 and then to 7.5e-5,
        // which is below the limit and stands. A span of zero gives no limit and no cut.
        if (delta > limit && limit > 0.0)
            bound = std::min(bound, 0.25 * delta * delta);
    }
    return bound;
}

int CSampleHoldHeader::AcceptPoint(CThread& run)
{
    // The input at the accepted solution becomes the held value where the point sampled (or
    // tracked).
    for (CDeviceInstance* item = head; item; item = item->next) {
        auto& part = static_cast<CSampleHoldDevice&>(*item);
        // Marks the next load as the first of a new point, so it is not tested against this one.
        part.loaded = false;
        part.acceptedTracking = part.tracking;
        // Stands before the tracking test on purpose: the clock must go on even at an instant
        // where SAMPLE EXPR is 0 and nothing is sampled.
        if (part.periodGiven && part.period > 0.0 && part.nextInstant > 0.0 &&
            run.time >= part.nextInstant - part.precision * part.period) {
            // The first instant after the accepted time, found by its count of periods: a time
            // far beyond the last instant (a pseudo-transient run stretches its span to 1e5 times
            // Tmax) would take that many additions, and below a period smaller than the time's
            // resolution an addition no longer moves the instant.
            const double until = run.time + part.precision * part.period;
            // With the next instant at 1, period 1 and precision 1e-4, an accepted time of 3.5
            // gives floor(2.5001) + 1 = 3 periods, so the next instant is 4.
            const double periods = std::floor((until - part.nextInstant) / part.period) + 1.0;
            part.nextInstant += std::max(periods, 1.0) * part.period;
            // If the period is too small to change the sum, the next representable time is used,
            // so the instant always lies beyond the accepted point.
            if (!(part.nextInstant > until))
                part.nextInstant = std::nextafter(until, std::numeric_limits<double>::infinity());
            if (const int status = EnterNextInstant(run, part))
                return status;
        }
        if (!part.tracking || !part.input)
            continue;
        // Recorded only when the part really sampled; Samples then refuses further points with the
        // same count.
        part.sampledInstant = part.instant;
        // Evaluated afresh because part.present was computed from the iterate before the last
        // solve. On failure the old held value stays.
        double value = part.present;
        if (const int status = EvaluateElementExpression(run, *part.input, part.element, value))
            return status;
        part.held = part.present = value;
    }
    return kStatusOk;
}

// The held value, the sampled count and the next instant need no restoring, since loading a trial
// point does not change them.
void CSampleHoldHeader::RejectPoint(CThread&)
{
    for (CDeviceInstance* item = head; item; item = item->next) {
        auto& part = static_cast<CSampleHoldDevice&>(*item);
        part.present = part.held;
        part.tracking = part.acceptedTracking;
        part.loaded = false;
    }
}

void CSampleHoldHeader::ResetHistories(CThread&)
{
    for (CDeviceInstance* item = head; item; item = item->next) {
        auto& part = static_cast<CSampleHoldDevice&>(*item);
        part.held = part.present = 0.0;
        part.tracking = part.acceptedTracking = false;
        part.loaded = false;
        // One below the first count, so that instant 0 still passes the "k > sampledInstant" test.
        part.sampledInstant = -1.0;
        part.clockOrigin = 0.0;
        part.clockCarried = false;
    }
}

// Only the clock is dropped; the held value and the mode stay as the run left them.
void CSampleHoldHeader::FreeHistories(CThread&)
{
    for (CDeviceInstance* item = head; item; item = item->next) {
        auto& part = static_cast<CSampleHoldDevice&>(*item);
        part.clockOrigin = 0.0;
        part.clockCarried = false;
    }
}

// Order and kind of these four entries must match what TakeHistoryRecords reads. The accepted mode
// is written because part.tracking may belong to a trial point.
void CSampleHoldHeader::PutHistoryRecords(const CThread&, CHistoryRecord& record) const
{
    for (const CDeviceInstance* item = head; item; item = item->next) {
        const auto& part = static_cast<const CSampleHoldDevice&>(*item);
        record.Put(part.held);
        record.PutFlag(part.acceptedTracking);
        record.Put(part.sampledInstant);
        record.PutTime(part.clockOrigin);
    }
}

// Reads the whole record into temporaries first, so a broken or mismatched one leaves the parts
// untouched, and commit = false serves as a pure check. A sampled count such as 2.5 or −2 breaks
// the record, as it cannot be a count of periods.
int CSampleHoldHeader::TakeHistoryRecords(CThread& run, CHistoryRecord& record, bool commit)
{
    struct Taken {
        double held = 0.0;
        bool tracking = false;
        double sampledInstant = -1.0;
        double clockOrigin = 0.0;
    };
    std::vector<Taken> parts;
    for (const CDeviceInstance* item = head; item && !record.Broken(); item = item->next) {
        Taken& taken = parts.emplace_back();
        taken.held = record.Take();
        taken.tracking = record.TakeFlag();
        taken.sampledInstant = record.Take();
        taken.clockOrigin = record.TakeTime();
        // A count of periods, or -1 before the first sample.
        if (taken.sampledInstant < -1.0 || taken.sampledInstant != std::floor(taken.sampledInstant))
            record.MarkBroken();
    }
    if (!record.Complete())
        return kHistoryRecordMismatch;
    if (!commit)
        return kStatusOk;
    size_t index = 0;
    // Walks the same list as the reading loop, which is what ties parts[index] to its device.
    for (CDeviceInstance* item = head; item; item = item->next) {
        auto& part = static_cast<CSampleHoldDevice&>(*item);
        const Taken& taken = parts[index++];
        part.held = part.present = taken.held;
        part.tracking = part.acceptedTracking = taken.tracking;
        part.loaded = false;
        part.sampledInstant = taken.sampledInstant;
        part.clockOrigin = taken.clockOrigin;
        if (!part.periodGiven || part.period <= 0.0)
            continue;
        // The clock goes on: its next instant after the run's start.
        part.clockCarried = true;
        // With the origin at −0.3e-3, period 1e-3 and a start at 0, the next instant is floor(0.3)
        // + 1 = 1 period after the origin, at 0.7e-3. The sampled count taken above refers to that
        // same origin.
        part.nextInstant = NextInstantAfter(part, run.time);
        if (const int status = EnterNextInstant(run, part))
            return status;
    }
    return kStatusOk;
}

// Does one of two jobs by flag: kAcStamp fills the AC matrix, any other value computes the AC
// power from the branch.
int CSampleHoldHeader::ACLoad(CThread& run, int flag)
{
    CAcLoadState& ac = run.engine.ac;
    for (CDeviceInstance* item = head; item; item = item->next) {
        auto& part = static_cast<CSampleHoldDevice&>(*item);
        if (flag != kAcStamp) {
            CPowerValues& powers = *part.power;
            powers.ClearAc();
            ACBranchSourcePower(ac, powers.generatedAC, part.currentRecord.ac, part.branch, part.plus, part.minus);
            continue;
        }
        if (const int status = ACAddIncidence(ac, part.branch, part.plus, part.minus))
            return status;
        // Reuses the slopes and the mode of the last LoadPart, with the same sign as there. While
        // holding, zeros are stamped, so the input has no influence on the output.
        for (const auto& input : part.inputs)
            if (const int status = ACAddReal(ac, part.branch, input.entry, part.tracking ? -input.slope : 0.0))
                return status;
    }
    return kStatusOk;
}

// The unique_ptr owns the part until all attributes have passed, so each early return frees it and
// the family list sees only complete parts. The expressions are stored as text here and compiled
// later.
int ExpandSampleAndHold(CThread& run, CCirRecord& element)
{
    const int plus = ElementPinNode(run, element, 0);
    const int minus = ElementPinNode(run, element, 1);
    if (plus < 0 || minus < 0)
        return ReportElementError(&run, &element, kMsgMissingNodes);
    auto part = std::unique_ptr<CSampleHoldDevice>(new (std::nothrow) CSampleHoldDevice);
    if (!part)
        return kStatusOutOfMemory;
    part->plus = plus;
    part->minus = minus;
    part->element = &element;
    part->component = &element;
    part->family = kFamilySampleAndHold;
    part->inputText = ElementAttributeExpression(run, element, kAttrInputExpr);
    part->sampleText = ElementAttributeExpression(run, element, kAttrSampleExpr);
    part->sampleGiven = !part->sampleText.empty();
    if (const int status = ElementAttributeNumber(run, element, kAttrPeriod, "PERIOD",
                                                  part->periodGiven, part->period))
        return status;
    if (!part->sampleGiven && !part->periodGiven)
        return ReportElementError(&run, &element, kMsgNeedsSampleOrPeriod);
    if (part->inputText.empty())
        return ReportElementError(&run, &element, 10871, "INPUT EXPR");   // "%EMissing value for '%s'."
    if (part->periodGiven && part->period <= 0.0)
        return ReportElementError(&run, &element, kMsgBadElementAttribute, "PERIOD");
    // The run option replaces the default of 1e-4 if it is positive, and a PRECISION on the
    // element overrides both.
    part->precision = run.options.sandhPrecision > 0.0 ? run.options.sandhPrecision : 1e-4;
    bool precisionGiven = false;
    double precision = part->precision;
    if (const int status = ElementAttributeNumber(run, element, kAttrPrecision, "PRECISION",
                                                  precisionGiven, precision))
        return status;
    if (precisionGiven) {
        // At 0.5 the windows of neighbouring instants would meet and every time would count as an
        // instant. The negated form also turns away NaN.
        if (!(precision > 0.0 && precision < 0.5))
            return ReportElementError(&run, &element, kMsgBadElementAttribute, "PRECISION");
        part->precision = precision;
    }
    // From here on the part belongs to the family's list, and the element keeps a plain pointer to
    // it.
    CSampleHoldDevice* device = part.release();
    run.deviceFamilies[kFamilySampleAndHold].AddDevice(device);
    element.device = device;
    return kStatusOk;
}

// Both registrations are needed: the expander creates the parts with their texts, and the compiler
// gives them the expressions LoadPart evaluates.
void InstallSampleHoldExpanders()
{
    SetComponentExpander(kCompSampleAndHold, &ExpandSampleAndHold);
    SetDeviceExpressionCompiler(kFamilySampleAndHold, CompileSampleHolds);
}
