// One run of a DC sweep (one value of variable 2) and the set-up of its run slots; see dc_sweep.h.
#include "engine/dc_sweep.h"
#include "engine/frequency_domain.h"

#include "engine/dc_sweep_analysis.h"
#include "engine/matrix_setup.h"
#include "engine/state_passes.h"
#include "engine/sweep_values.h"
#include "engine/transient_run.h"
#include "expr/rpn_header.h"
#include "expr/running_functions.h"
#include "models/passive_devices.h"
#include "models/pulse_sine_sources.h"
#include "models/usrwav_devices.h"
#include "models/source_updates.h"
#include "models/spice_sources.h"
#include "netlist/analysis_site.h"
#include "netlist/family_walks.h"
#include "netlist/run_object.h"
#include "netlist/user_break.h"
#include "solver/sparse_matrix.h"
#include "support/math_error.h"
#include "support/message_text.h"
#include "support/keys_and_sounds.h"
#include "support/status_codes.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>
#include <strings.h>
#include <thread>

namespace {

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
    state.matrixSize = NumberBranchUnknowns(run);
    const int status = PrepareDCMatrix(run, state.dcElements, state.dcMatrix, 1);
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
        CollectRunHeaders(run, kRunHeaderAll, headers);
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
        CollectRunHeaders(run, kRunHeaderAll, headers);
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

// The DC value a sweep gives a source whose own comes from its model or data file; null for other
// devices.
CSweptDcValue* SweptDcValueOf(CDeviceInstance* device)
{
    if (auto* pulse = dynamic_cast<CPulseSourceDevice*>(device))
        return &pulse->swept;
    if (auto* sine = dynamic_cast<CSineSourceDevice*>(device))
        return &sine->swept;
    if (auto* file = dynamic_cast<CWaveUserSource*>(device))
        return &file->swept;
    return nullptr;
}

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
    CSweptDcValue* swept = SweptDcValueOf(device);
    if (!swept)
        return false;
    target.address = &swept->value;
    target.device = device;
    return true;
}

void WriteSweepTarget(CThread& run, const CSweepTarget& target, double value)
{
    if (!target.address)
        return;
    *target.address = value;
    if (CSweptDcValue* swept = SweptDcValueOf(target.device))
        swept->active = true;
    if (target.passive) {
        if (auto* resistor = dynamic_cast<CResistorDevice*>(target.device)) {
            // The swept number is the element's value: its text is not evaluated again.
            resistor->constantValue = true;
            resistor->value = resistor->nominal * resistor->Multiplier() * resistor->temperatureFactor;
            resistor->value = FloorResistance(resistor->value, run.options.rmin);
        }
    }
}

int DCSetupCallback(CThread& run, CDCSweepSite& site)
{
    CDCSweepSettings& sweep = site.Sweep();
    CMatrixSetUpState& state = run.engine.setUp;
    state.matrixSize = NumberBranchUnknowns(run);
    run.newton.stateVariablesMode = kStateVariablesZero;
    run.dcRun.variable2Applied = 0;
    if (const int status = SetUpFrequencyDomainDevices(run))
        return status;
    run.tstart = 0.0;
    run.tmax = 1.0;
    SetTimeUnit(run);
    if (const int status = PrepareFamilyTimeGrid(run))
        return status;
    state.analysisMode = kAnalysisModeDc;
    state.dcAnalysisKind = kDcKindSweepPoint;
    run.engine.integration.delta = 1.0;
    run.dcRun.updateModels = sweep.updateModels[1] || sweep.updateModels[2];

    if (const int status = site.ResolveSweepVariable(run, 1, &run.dcRun.target[1]))
        return status;
    if (run.slotIndex == 0)
        if (const int status = site.ReadSweepRange(run, 1))
            return status;
    if (const int status = site.ComputeSweepStep(run, 1))
        return status;
    CountSweepPoints(sweep, run.dcRun, 1);
    run.dcRun.runStep[1] = sweep.step[1];
    if (const int status = site.PrepareSweep(run, 2, false))
        return status;
    if (const int status = PrepareFamilyRun(run))
        return status;
    // DC work: the sources give their DC values, not their time forms.
    if (const int status = UpdateSourceValues(run, 0))
        return status;
    run.dcRun.totalIterations = 0;
    run.dcRun.acceptedPoints = 0;
    return site.PreparePlotRun(run);
}

int DCThread(CThread& run, CDCSweepSite& site)
{
    CDCRunState& dc = run.dcRun;
    CMatrixSetUpState& state = run.engine.setUp;
    CIntegrationState& integration = run.engine.integration;
    CDCSweepSettings& sweep = site.Sweep();
    // Each run counts its own points and iterations; the analysis adds them up over its runs.
    dc.totalIterations = 0;
    dc.acceptedPoints = 0;

    CFPGuard guard(RunGuardContext());
    guard.Enter();
    try {
        // Step 1.
        if (run.errorStatus != kStatusOk) {
            dc.runFailed = 1;
            guard.Leave();
            return run.errorStatus;
        }
        if (dc.runFailed) {
            guard.Leave();
            return kStatusOk;
        }
        const auto fail = [&](int status) {
            dc.runFailed = 1;
            // The records of the last iteration tell which devices and nodes did not converge.
            if (status == kStatusFailedToConverge || status == kStatusMatrixSingular)
                run.engine.nonConvergence.reportFlag = 1;
            guard.Leave();
            return status;
        };

        // Step 2: variable 2 (and the models at the run's temperature).
        ClampSweepValue(sweep, dc, 2);
        int regenerated = 0;
        if (const int status = site.ApplySweepValue(run, 2, &regenerated)) {
            dc.runStopped = 1;
            return fail(status);
        }
        if (!regenerated && !sweep.updateModels[2]) {
            if (const int status = run.modchk(run.temperature))
                return fail(status);
            if (const int status = run.tmpupd(run.temperature))
                return fail(status);
        }

        // Step 3: the DC matrix and the printed rows of the run.
        if (!state.dcMatrix || regenerated)
            if (const int status = BuildDcMatrix(run))
                return fail(status);
        state.activeMatrix = &state.dcMatrix;
        state.activeElements = &state.dcElements;
        state.loadFlag = 1;
        dc.value[1] = 0.0;
        if (const int status = site.PrepareDCPrintedRows(run))
            return fail(status);
        if (const int status = UpdateSourceValues(run, 0))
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
        run.operatingPointFlag = 1;
        run.stopRequest = 0;
        bool retry = false;
        run.iterationMode = kIterateJunctionInit;
        integration.delta = dc.runStep[1] != 0.0 ? dc.runStep[1] : 1.0;
        std::fill(std::begin(integration.previousSteps), std::end(integration.previousSteps), integration.delta);
        run.newton.stateVariablesMode = kStateVariablesZero;
        run.tstart = 0.0;
        run.tmax = 1.0;
        SetTimeUnit(run);
        if (const int status = BeginOperatingPoint(run))
            return fail(status);

        // Step 5: the running functions start afresh with the run; the value of variable 1 is their
        // independent variable, from its start towards its end.
        run.dcSweepStart = sweep.start[1];
        run.dcSweepEnd = sweep.end[1];
        if (const int status = StartStatePasses(run))
            return fail(status);

        // Steps 5 and 6: the points.
        site.BeginDCRunOutput(run);
        if (run.Site().ReplayingSnapshots()) {
            // Retrieve: the stored points in place of the solves, each the way of a solved point.
            const int ratio = method == kSweepMethodLog ? 1 : 0;
            std::vector<double> point;
            int status = kStatusOk;
            for (bool more = true; more && status == kStatusOk;) {
                double value = dc.value[1];
                double step = 0.0;
                if ((status = run.Site().ReadSnapshot(run, ratio, &value, &step, &more)) != kStatusOk)
                    break;
                dc.value[1] = value;
                run.dcInput1 = value;
                if ((status = site.EvaluateDCPoint(run, point)) != kStatusOk)
                    break;
                ++dc.acceptedPoints;
                if (run.slotIndex == 0)
                    site.UpdateDCProgress();
                site.AcceptDCPoint(run, point);
                status = CommitStatePasses(run);
            }
            dc.runStopped = status != kStatusOk ? 1 : 0;
            site.EndDCRunOutput(run);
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

            if ((status = UpdateSourceValues(run, 0)) != kStatusOk)
                return fail(status);
            ClampSweepValue(sweep, dc, 1);
            regenerated = 0;
            KeptRunningStates kept;
            if (sweep.updateModels[1])
                kept.Take(run);
            if ((status = site.ApplySweepValue(run, 1, &regenerated)) != kStatusOk)
                return fail(status);
            run.dcInput1 = dc.value[1];
            if (!regenerated)
                kept.GiveBack();
            if (regenerated) {
                // New devices: a new matrix, and the printed rows compiled against them (keeping
                // what their running functions have gathered so far).
                if ((status = BuildDcMatrix(run)) != kStatusOk)
                    return fail(status);
                if ((status = site.PrepareDCPrintedRows(run)) != kStatusOk)
                    return fail(status);
                kept.HandTo(run);
                if ((status = UpdateSourceValues(run, 0)) != kStatusOk)
                    return fail(status);
                run.newton.stateVariablesMode = kStateVariablesZero;
            }
            if (!state.dcMatrix)
                if ((status = BuildDcMatrix(run)) != kStatusOk)
                    return fail(status);

            if (run.iterationMode != kIterateJunctionInit)
                run.iterationMode = kIteratePredictor;
            const double ratio =
                integration.previousSteps[1] != 0.0 ? integration.delta / integration.previousSteps[1] : 1.0;
            dc.predictor[0] = ratio;
            dc.predictor[1] = ratio + 1.0;
            state.dcAnalysisKind = dc.pointIndex == 0 ? kDcKindTransientOperatingPoint : kDcKindSweepPoint;
            run.tranLoop.matrixPhase = kMatrixPhaseDc;
            run.tranLoop.operatingPointOnly = 0;
            status = dctran(run);
            dc.firstIteration = 0;
            run.newton.stateVariablesMode = status == kStatusOk ? kStateVariablesLeave : kStateVariablesZero;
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
                const std::string text = site.SweepPointText(run);
                run.StatusMessage(kSkippedPointLines, "*Warning Data point skipped while doing %s.\n", text.c_str());
                // The next point starts afresh from its junction values.
                run.iterationMode = kIterateJunctionInit;
            } else if (status == kStatusStoppedByUser) {
                // Stopped by the user: the sweep ends here and prints the points it reached.
                run.stopRequest = 1;
                status = kStatusOk;
                break;
            } else if (status != kStatusOk) {
                if (status == kStatusFailedToConverge)
                    sweep.failureValue = dc.value[1];
                return fail(status);
            }

            if (!skipped) {
                dc.totalIterations += dc.pointIterations;
                if (CheckUserBreak(kUserBreakPeriod) == kKeyEscape)
                    run.stopRequest = 1;
                retry = false;
                if ((status = site.EvaluateDCPoint(run, point)) != kStatusOk)
                    return fail(status);
                // The point may be watched on the schematic; a stop while it waits ends the sweep
                // as Esc does.
                if ((status = run.Site().PauseLoop(run)) == kStatusStoppedByUser) {
                    run.stopRequest = 1;
                    status = kStatusOk;
                } else if (status != kStatusOk) {
                    return fail(status);
                }

                if (method == kSweepMethodAuto) {
                    const double y = point.size() > 1 ? point[1] : 0.0;
                    if (!site.ProbeReplay() && evaluated >= 2) {
                        double dy = y - previousY;
                        if (std::fabs(dy) < 1e-20)
                            dy = SignOf(sweep.step[1]) * 1e-20;
                        // Without a span yet (a flat curve so far) the step may grow.
                        const double span = site.AutoStepSpan(run);
                        double factor = span > 0.0 ? std::fabs(span * sweep.maximumChange / dy + 1e-20) : kLargestFactor;
                        const bool shrink = factor < kShrinkBelow;
                        const bool grow = factor > kGrowAbove;
                        factor = std::clamp(factor, kSmallestFactor, kLargestFactor);
                        if (shrink && shrinks < kMaximumShrinks && std::fabs(dc.runStep[1]) >= smallestStep) {
                            dc.value[1] = present - dc.runStep[1];
                            dc.runStep[1] *= factor;
                            if (std::fabs(dc.runStep[1]) < smallestStep)
                                dc.runStep[1] = SignOf(sweep.step[1]) * smallestStep;
                            RestoreSavedSolution(run);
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
                if (!run.stopRequest && !retry) {
                    ++dc.acceptedPoints;
                    if (run.slotIndex == 0)
                        site.UpdateDCProgress();
                    site.AcceptDCPoint(run, point);
                    if ((status = run.Site().SaveSnapshot(run)) != kStatusOk)
                        return fail(status);
                    if ((status = CommitStatePasses(run)) != kStatusOk)
                        return fail(status);
                    for (int k = kStepHistorySize - 1; k > 0; --k)
                        integration.previousSteps[k] = integration.previousSteps[k - 1];
                    integration.delta = dc.runStep[1] != 0.0 ? dc.runStep[1] : integration.delta;
                    integration.previousSteps[0] = integration.delta;
                    SaveAcceptedPoint(run);
                    ShiftFamilyHistories(run);
                }
            }
            ++dc.pointIndex;
            // A zero step never reaches the end of its range.
            if (!retry && dc.runStep[1] == 0.0 && method != kSweepMethodList)
                break;
        } while (status == kStatusOk && !run.stopRequest &&
                 (retry || HasMoreSweepPoints(sweep, dc, 1, dc.value[1])));

        // Step 7.
        if (UserBreak.pendingKey == kKeyEscape && site.Cases().CaseCounter() > 1)
            --site.Cases().CaseCounter();
        dc.runStopped = (run.stopRequest || UserBreak.stopFlag1 || status != kStatusOk) ? 1 : 0;
        site.EndDCRunOutput(run);
        guard.Leave();
        return status;
    } catch (std::exception& e) {
        TraceException(e, "CThread::DCThread");
        GetExceptionText(run.errorText, std::current_exception());
    } catch (...) {
        GetExceptionText(run.errorText, std::current_exception());
    }
    dc.runFailed = 1;
    guard.Leave();
    return kStatusTextStoredAside;
}
