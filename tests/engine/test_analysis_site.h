// An analysis site for the engine's tests: each step is a function the test gives; a step left
// empty behaves as the default site (no analysis document behind the run).
#pragma once
#include "netlist/analysis_site.h"
#include "netlist/run_object.h"

#include <functional>
#include <string>

namespace testdoubles {

// Routes each virtual call of an analysis site to a std::function field that a test may set.
// Overrides that return a value go through Or, which falls back to the base class; the void ones
// go through Do, which has no fallback. The fields are read at the moment of each call, so a step
// can be set, replaced or cleared after InstallOn has handed this object's address to the run's
// context.
class TestAnalysisSite : public CAnalysisSite {
public:
    std::function<int(CThread*, double*, double*)> evalTimeRange;
    std::function<int()> runReason;
    std::function<bool()> monteCarloActive;
    std::function<int()> abortStatus;
    std::function<bool()> fixedTimeStep;
    std::function<void()> redrawView;
    std::function<std::string(CThread*)> caseDescription;
    std::function<void(CThread*, int)> recordSkippedCase;
    std::function<bool(CThread*)> liveValuesShown;
    std::function<void(CThread*)> liveValuesReady;
    std::function<int(CThread*)> evaluatePlotPoint;
    std::function<int(CThread*)> saveSnapshot;
    std::function<void(CThread*)> showRunProgress;
    // Called from StoreAcceptedPoint, the one override whose name differs wholly from its field's.
    std::function<void(CThread*)> updateLivePlots;
    std::function<void(CThread*, double)> updateRunValueDisplay;
    std::function<COPMethodList*(CThread*)> getMethodList;
    std::function<bool(CThread*)> timingMode;
    std::function<void(CThread*)> dropPlotExpressions;

    // Makes this the site of the run's own context (a run with no analysis document).
    void InstallOn(CThread& run) { run.Context().SetSite(this); }

    // The test's step when it gave one, else the default.
    template <typename Step, typename Default, typename... Args>
    static auto Or(const Step& step, Default byDefault, Args... args)
    {
        // The test is whether a step was set, not what it returns: a step giving 0, false or null
        // still decides the result, and the default is then not run. Calling an empty
        // std::function would throw std::bad_function_call.
        return step ? step(args...) : byDefault();
    }
    // Args are deduced by value, so passing a CThread& directly would mean a copy of the run; the
    // overrides pass &run, which is also what the steps take.
    template <typename Step, typename... Args>
    static void Do(const Step& step, Args... args)
    {
        if (step)
            step(args...);
    }

    int EvaluateTimeRange(CThread* run, double* tmax, double* printStart) override
    {
        // The qualified base call is needed: an unqualified one would dispatch back to this
        // override and recurse without end. A step receives the caller's own tmax and printStart
        // pointers, so what it writes there reaches the caller.
        return Or(evalTimeRange, [&] { return CAnalysisSite::EvaluateTimeRange(run, tmax, printStart); }, run, tmax,
                  printStart);
    }
    int RunReason() const override { return Or(runReason, [&] { return CAnalysisSite::RunReason(); }); }
    bool MonteCarloActive() const override
    {
        return Or(monteCarloActive, [&] { return CAnalysisSite::MonteCarloActive(); });
    }
    int AbortStatus() const override { return Or(abortStatus, [&] { return CAnalysisSite::AbortStatus(); }); }
    bool FixedTimeStep() const override { return Or(fixedTimeStep, [&] { return CAnalysisSite::FixedTimeStep(); }); }
    void RedrawView() override { Do(redrawView); }
    std::string CaseDescription(CThread& run) override
    {
        return Or(caseDescription, [&] { return CAnalysisSite::CaseDescription(run); }, &run);
    }
    // With no step set the call does nothing and the status is dropped.
    void RecordSkippedCase(CThread& run, int status) override { Do(recordSkippedCase, &run, status); }
    bool LiveValuesShown(CThread& run) override
    {
        return Or(liveValuesShown, [&] { return CAnalysisSite::LiveValuesShown(run); }, &run);
    }
    void LiveValuesReady(CThread& run) override { Do(liveValuesReady, &run); }
    int EvaluatePlotPoint(CThread& run) override
    {
        return Or(evaluatePlotPoint, [&] { return CAnalysisSite::EvaluatePlotPoint(run); }, &run);
    }
    int SaveSnapshot(CThread& run) override
    {
        return Or(saveSnapshot, [&] { return CAnalysisSite::SaveSnapshot(run); }, &run);
    }
    void ShowRunProgress(CThread& run) override { Do(showRunProgress, &run); }
    void StoreAcceptedPoint(CThread& run) override { Do(updateLivePlots, &run); }
    void UpdateRunValueDisplay(CThread& run, double fraction) override { Do(updateRunValueDisplay, &run, fraction); }
    COPMethodList* MethodList(CThread& run) override
    {
        // A null list returned by the step is passed on as null, without asking the base class.
        return Or(getMethodList, [&] { return CAnalysisSite::MethodList(run); }, &run);
    }
    bool TimingMode(CThread& run) override
    {
        return Or(timingMode, [&] { return CAnalysisSite::TimingMode(run); }, &run);
    }
    void DropPlotExpressions(CThread& run) override { Do(dropPlotExpressions, &run); }
};

} // namespace testdoubles
