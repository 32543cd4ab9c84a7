// One run of a DC sweep (one value of variable 2) and the set-up of its run slots; see dc_sweep.h.
#include "engine/dc_sweep.h"
#include "engine/frequency_domain.h"

#include "engine/dc_sweep_analysis.h"
#include "engine/sweep_values.h"
#include "engine/transient_run.h"
#include "expr/rpn_header.h"
#include "expr/running_functions.h"
#include "models/passive_devices.h"
#include "models/spice_sources.h"
#include "netlist/analysis_site.h"
#include "netlist/family_walks.h"
#include "netlist/run_object.h"
#include "netlist/user_break.h"
#include "support/math_error.h"
#include "support/message_text.h"
#include "support/status_codes.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>
#include <strings.h>
#include <thread>

namespace {

constexpr int kKeyEscape = 27;
constexpr int kSkippedPointLines = 6;        // status line and numeric output
constexpr int kUserBreakPeriod = 6;
constexpr int kMaximumShrinks = 10;          // Auto: shrinks of one point
constexpr double kShrinkBelow = 0.8;
constexpr double kGrowAbove = 1.2;
constexpr double kSmallestFactor = 0.01;
constexpr double kLargestFactor = 2.0;

double SignOf(double value)
{
    return value < 0 ? -1.0 : 1.0;
}

// Builds the DC matrix afresh (a regenerated netlist has new devices) and makes it the active one.
int BuildDcMatrix(CThread& run)
{
    CMatrixSetUpState& state = run.engine.setUp;
    state.loadFlag = 0;
    state.matrixSize = run.NumberBranchUnknowns();
    const int status = run.PrepareDCMatrix(state.dcElements, state.dcMatrix, 1);
    state.activeMatrix = &state.dcMatrix;
    state.activeElements = &state.dcElements;
    state.loadFlag = 1;
    return status;
}

// The running functions' states of the run's expressions, kept while a regenerated netlist compiles
// them again (a swept .PARAM symbol regenerates it at every value): the codes are taken aside before
// the value is applied, and then given back, or their states handed to the expressions compiled anew.
class KeptRunningStates {
public:
    void Take(CThread& run)
    {
        std::vector<CRunHeaderRef> headers;
        run.CollectRunHeaders(kRunHeaderAll, headers);
        for (const CRunHeaderRef& ref : headers) {
            auto aside = std::make_unique<CRPNHeader>();
            ref.header->TakeCode(*aside);
            kept_.push_back(Kept{ref.header, ref.group, std::move(aside)});
        }
    }
    // Nothing was compiled again: every header gets its own code back.
    void GiveBack()
    {
        for (Kept& kept : kept_)
            kept.aside->TakeCode(*kept.header);
        kept_.clear();
    }
    // The expressions were compiled anew: each group's headers, in order, take the states of the
    // old ones where the group has as many headers as before.
    void HandTo(CThread& run)
    {
        std::vector<CRunHeaderRef> headers;
        run.CollectRunHeaders(kRunHeaderAll, headers);
        for (const int group : {int{kRunHeaderRowX}, int{kRunHeaderRowY}, int{kRunHeaderMeasure},
                                int{kRunHeaderDeviceList}}) {
            std::vector<CRPNHeader*> fresh;
            std::vector<CRPNHeader*> old;
            for (const CRunHeaderRef& ref : headers)
                if (ref.group == group)
                    fresh.push_back(ref.header);
            for (const Kept& kept : kept_)
                if (kept.group == group)
                    old.push_back(kept.aside.get());
            if (fresh.size() == old.size())
                for (size_t i = 0; i < fresh.size(); ++i)
                    HandOverRunningStates(*fresh[i], *old[i]);
        }
        kept_.clear();
    }

private:
    struct Kept {
        CRPNHeader* header;
        int32_t group;
        std::unique_ptr<CRPNHeader> aside;
    };
    std::vector<Kept> kept_;
};

} // namespace

bool CDCRunState::SweptParamValue(const char* name, double* result) const
{
    if (!name)
        return false;
    // Variable 1 is written last: with both variables on one symbol it wins, as its value changes
    // at every point.
    for (const int i : {1, 2}) {
        if (!paramSymbol[i].empty() && strcasecmp(paramSymbol[i].c_str(), name) == 0) {
            *result = paramValue[i];
            return true;
        }
    }
    return false;
}

bool ResolveComponentTarget(CDeviceInstance* device, CSweepTarget& target)
{
    target = CSweepTarget{};
    if (auto* source = dynamic_cast<CSpiceSource*>(device)) {
        target.address = &source->dcWorking;
        target.device = device;
        return true;
    }
    if (auto* resistor = dynamic_cast<CResistorDevice*>(device)) {
        target.address = &resistor->nominal;
        target.device = device;
        target.passive = true;
        return true;
    }
    return false;
}

void WriteSweepTarget(CThread& run, const CSweepTarget& target, double value)
{
    if (!target.address)
        return;
    *target.address = value;
    if (target.passive) {
        if (auto* resistor = dynamic_cast<CResistorDevice*>(target.device)) {
            // The swept number is the element's value: its text is not evaluated again.
            resistor->constantValue = true;
            resistor->value = resistor->nominal * resistor->multiplier * resistor->temperatureFactor;
            resistor->value = FloorResistance(resistor->value, run.options.rmin);
        }
    }
}

int CThread::DCSetupCallback(CDCSweepSite& site)
{
    CDCSweepSettings& sweep = site.Sweep();
    CMatrixSetUpState& state = engine.setUp;
    state.matrixSize = NumberBranchUnknowns();
    newton.stateVariablesMode = kStateVariablesZero;
    dcRun.variable2Applied = 0;
    if (const int status = SetUpFrequencyDomainDevices(*this))
        return status;
    tstart = 0.0;
    tmax = 1.0;
    SetTimeUnit();
    if (const int status = PrepareFamilyTimeGrid(*this))
        return status;
    state.analysisMode = kAnalysisModeDc;
    state.dcAnalysisKind = kDcKindSweepPoint;
    engine.integration.delta = 1.0;
    dcRun.updateModels = sweep.updateModels[1] || sweep.updateModels[2];

    if (const int status = site.ResolveSweepVariable(*this, 1, &dcRun.target[1]))
        return status;
    if (slotIndex == 0)
        if (const int status = site.ReadSweepRange(*this, 1))
            return status;
    if (const int status = site.ComputeSweepStep(*this, 1))
        return status;
    CountSweepPoints(sweep, dcRun, 1);
    dcRun.runStep[1] = sweep.step[1];
    if (const int status = site.PrepareSweep(*this, 2, false))
        return status;
    if (const int status = PrepareFamilyRun(*this))
        return status;
    // DC work: the sources give their DC values, not their time forms.
    if (const int status = UpdateSourceValues(0))
        return status;
    dcRun.totalIterations = 0;
    dcRun.acceptedPoints = 0;
    return site.PreparePlotRun(*this);
}

int CThread::DCThread(CDCSweepSite& site)
{
    CDCRunState& dc = dcRun;
    CMatrixSetUpState& state = engine.setUp;
    CIntegrationState& integration = engine.integration;
    CDCSweepSettings& sweep = site.Sweep();
    // Each run counts its own points and iterations; the analysis adds them up over its runs.
    dc.totalIterations = 0;
    dc.acceptedPoints = 0;

    CFPGuard guard(RunGuardContext());
    guard.Enter();
    try {
        // Step 1.
        if (errorStatus != kStatusOk) {
            dc.runFailed = 1;
            guard.Leave();
            return errorStatus;
        }
        if (dc.runFailed) {
            guard.Leave();
            return kStatusOk;
        }
        const auto fail = [&](int status) {
            dc.runFailed = 1;
            // The records of the last iteration tell which devices and nodes did not converge.
            if (status == kStatusFailedToConverge || status == kStatusMatrixSingular)
                engine.nonConvergence.reportFlag = 1;
            guard.Leave();
            return status;
        };

        // Step 2: variable 2 (and the models at the run's temperature).
        ClampSweepValue(sweep, dc, 2);
        int regenerated = 0;
        if (const int status = site.ApplySweepValue(*this, 2, &regenerated)) {
            dc.runStopped = 1;
            return fail(status);
        }
        if (!regenerated && !sweep.updateModels[2]) {
            if (const int status = modchk(temperature))
                return fail(status);
            if (const int status = tmpupd(temperature))
                return fail(status);
        }

        // Step 3: the DC matrix and the printed rows of the run.
        if (!state.dcMatrix || regenerated)
            if (const int status = BuildDcMatrix(*this))
                return fail(status);
        state.activeMatrix = &state.dcMatrix;
        state.activeElements = &state.dcElements;
        state.loadFlag = 1;
        dc.value[1] = 0.0;
        if (const int status = site.PrepareDCPrintedRows(*this))
            return fail(status);
        if (const int status = UpdateSourceValues(0))
            return fail(status);

        // Step 4: variable 1 at its first value.
        const int method = sweep.method[1];
        if ((method == kSweepMethodAuto || method == kSweepMethodLinear) && sweep.start[1] > sweep.end[1]) {
            sweep.step[1] = -std::fabs(sweep.step[1]);
            if (method == kSweepMethodLinear)
                dc.runStep[1] = sweep.step[1];
        }
        dc.pointIndex = 0;
        InitSweepValue(sweep, dc, 1);
        const double smallestStep = std::fabs(dc.runStep[1] * 1e-9);
        operatingPointFlag = 1;
        stopRequest = 0;
        bool retry = false;
        iterationMode = kIterateJunctionInit;
        integration.delta = dc.runStep[1] != 0.0 ? dc.runStep[1] : 1.0;
        std::fill(std::begin(integration.previousSteps), std::end(integration.previousSteps), integration.delta);
        newton.stateVariablesMode = kStateVariablesZero;
        tstart = 0.0;
        tmax = 1.0;
        SetTimeUnit();
        if (const int status = BeginOperatingPoint())
            return fail(status);

        // Step 5: the running functions start afresh with the run; the value of variable 1 is their
        // independent variable, from its start towards its end.
        dcSweepStart = sweep.start[1];
        dcSweepEnd = sweep.end[1];
        if (const int status = StartStatePasses())
            return fail(status);

        // Steps 5 and 6: the points.
        site.BeginDCRunOutput(*this);
        if (Site().ReplayingSnapshots()) {
            // Retrieve: the stored points in place of the solves, each the way of a solved point.
            const int ratio = method == kSweepMethodLog ? 1 : 0;
            std::vector<double> point;
            int status = kStatusOk;
            for (bool more = true; more && status == kStatusOk;) {
                double value = dc.value[1];
                double step = 0.0;
                if ((status = Site().ReadSnapshot(*this, ratio, &value, &step, &more)) != kStatusOk)
                    break;
                dc.value[1] = value;
                dcInput1 = value;
                if ((status = site.EvaluateDCPoint(*this, point)) != kStatusOk)
                    break;
                ++dc.acceptedPoints;
                if (slotIndex == 0)
                    site.UpdateDCProgress();
                site.AcceptDCPoint(*this, point);
                status = CommitStatePasses();
            }
            dc.runStopped = status != kStatusOk ? 1 : 0;
            site.EndDCRunOutput(*this);
            if (status != kStatusOk)
                return fail(status);
            guard.Leave();
            return kStatusOk;
        }
        dc.regenerated = 0;
        dc.skippedPoints = 0;
        int status = kStatusOk;
        int shrinks = 0;
        int evaluated = 0;
        int autoAccepted = 0;
        double previousY = 0.0;
        std::vector<double> point;
        do {
            if (dc.pointIndex > 0)
                AdvanceSweepValue(sweep, dc, 1);
            if (UserBreak.pendingKey == kKeyEscape)
                break;
            dc.firstIteration = 1;
            const double present = dc.value[1];

            if ((status = UpdateSourceValues(0)) != kStatusOk)
                return fail(status);
            ClampSweepValue(sweep, dc, 1);
            regenerated = 0;
            KeptRunningStates kept;
            if (sweep.updateModels[1])
                kept.Take(*this);
            if ((status = site.ApplySweepValue(*this, 1, &regenerated)) != kStatusOk)
                return fail(status);
            dcInput1 = dc.value[1];
            if (!regenerated)
                kept.GiveBack();
            if (regenerated) {
                // New devices: a new matrix, and the printed rows compiled against them (keeping
                // what their running functions have gathered so far).
                if ((status = BuildDcMatrix(*this)) != kStatusOk)
                    return fail(status);
                if ((status = site.PrepareDCPrintedRows(*this)) != kStatusOk)
                    return fail(status);
                kept.HandTo(*this);
                if ((status = UpdateSourceValues(0)) != kStatusOk)
                    return fail(status);
                newton.stateVariablesMode = kStateVariablesZero;
            }
            if (!state.dcMatrix)
                if ((status = BuildDcMatrix(*this)) != kStatusOk)
                    return fail(status);

            if (iterationMode != kIterateJunctionInit)
                iterationMode = kIteratePredictor;
            const double ratio =
                integration.previousSteps[1] != 0.0 ? integration.delta / integration.previousSteps[1] : 1.0;
            dc.predictor[0] = ratio;
            dc.predictor[1] = ratio + 1.0;
            state.dcAnalysisKind = dc.pointIndex == 0 ? kDcKindTransientOperatingPoint : kDcKindSweepPoint;
            tranLoop.matrixPhase = kMatrixPhaseDc;
            tranLoop.operatingPointOnly = 0;
            status = dctran();
            dc.firstIteration = 0;
            newton.stateVariablesMode = status == kStatusOk ? kStateVariablesLeave : kStateVariablesZero;
            dc.pointIterations = state.lastIterationCount;

            if (site.OperatingPointTimed()) {
                dc.runFailed = 1;
                break;
            }
            bool skipped = false;
            if (status == kStatusFailedToConverge && !site.OptimizerRun()) {
                // The sweep goes on at the next value; this one is left out of the curve.
                status = kStatusOk;
                skipped = true;
                ++dc.skippedPoints;
                const std::string text = site.SweepPointText(*this);
                StatusMessage(kSkippedPointLines, "*Warning Data point skipped while doing %s.\n", text.c_str());
                // The next point starts afresh from its junction values.
                iterationMode = kIterateJunctionInit;
            } else if (status != kStatusOk) {
                if (status == kStatusFailedToConverge)
                    sweep.failureValue = dc.value[1];
                return fail(status);
            }

            if (!skipped) {
                dc.totalIterations += dc.pointIterations;
                if (CheckUserBreak(kUserBreakPeriod) == kKeyEscape)
                    stopRequest = 1;
                retry = false;
                if ((status = site.EvaluateDCPoint(*this, point)) != kStatusOk)
                    return fail(status);

                if (method == kSweepMethodAuto) {
                    const double y = point.size() > 1 ? point[1] : 0.0;
                    if (!site.ProbeReplay() && evaluated >= 2) {
                        double dy = y - previousY;
                        if (std::fabs(dy) < 1e-20)
                            dy = SignOf(sweep.step[1]) * 1e-20;
                        // Without a span yet (a flat curve so far) the step may grow.
                        const double span = site.AutoStepSpan(*this);
                        double factor = span > 0.0 ? std::fabs(span * sweep.maximumChange / dy + 1e-20) : kLargestFactor;
                        const bool shrink = factor < kShrinkBelow;
                        const bool grow = factor > kGrowAbove;
                        factor = std::clamp(factor, kSmallestFactor, kLargestFactor);
                        if (shrink && shrinks < kMaximumShrinks && std::fabs(dc.runStep[1]) >= smallestStep) {
                            dc.value[1] = present - dc.runStep[1];
                            dc.runStep[1] *= factor;
                            if (std::fabs(dc.runStep[1]) < smallestStep)
                                dc.runStep[1] = SignOf(sweep.step[1]) * smallestStep;
                            RestoreSavedSolution();
                            retry = true;
                            ++shrinks;
                        } else if (grow && autoAccepted >= 3) {
                            dc.runStep[1] *= factor;
                            if (std::fabs(dc.runStep[1]) > std::fabs(sweep.step[1]))
                                dc.runStep[1] = sweep.step[1];
                        }
                    }
                    if (!retry) {
                        previousY = y;
                        ++autoAccepted;
                        shrinks = 0;
                        ++evaluated;
                    }
                }

                // Step 6.9: the point is accepted.
                if (!stopRequest && !retry) {
                    ++dc.acceptedPoints;
                    if (slotIndex == 0)
                        site.UpdateDCProgress();
                    site.AcceptDCPoint(*this, point);
                    if ((status = Site().SaveSnapshot(*this)) != kStatusOk)
                        return fail(status);
                    if ((status = CommitStatePasses()) != kStatusOk)
                        return fail(status);
                    for (int k = kStepHistorySize - 1; k > 0; --k)
                        integration.previousSteps[k] = integration.previousSteps[k - 1];
                    integration.delta = dc.runStep[1] != 0.0 ? dc.runStep[1] : integration.delta;
                    integration.previousSteps[0] = integration.delta;
                    SaveAcceptedPoint();
                    ShiftFamilyHistories(*this);
                }
            }
            ++dc.pointIndex;
            // A zero step never reaches the end of its range.
            if (!retry && dc.runStep[1] == 0.0 && method != kSweepMethodList)
                break;
        } while (status == kStatusOk && !stopRequest &&
                 (retry || HasMoreSweepPoints(sweep, dc, 1, dc.value[1])));

        // Step 7.
        if (UserBreak.pendingKey == kKeyEscape && site.Cases().CaseCounter() > 1)
            --site.Cases().CaseCounter();
        dc.runStopped = (stopRequest || UserBreak.stopFlag1 || status != kStatusOk) ? 1 : 0;
        site.EndDCRunOutput(*this);
        guard.Leave();
        return status;
    } catch (std::exception& e) {
        TraceException(e, "CThread::DCThread");
        GetExceptionText(errorText, std::current_exception());
    } catch (...) {
        GetExceptionText(errorText, std::current_exception());
    }
    dc.runFailed = 1;
    guard.Leave();
    return kStatusTextStoredAside;
}
