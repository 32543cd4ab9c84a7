// An analysis site for the engine's tests: each step is a function the test gives; a step left
// empty behaves as the default site (no analysis document behind the run).
#pragma once
#include "engine/analysis_site.h"
#include "netlist/run_object.h"

#include <functional>
#include <string>

namespace testdoubles {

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
    std::function<void(CThread*)> updateLivePlots;
    std::function<void(CThread*, double)> updateRunValueDisplay;
    std::function<COPMethodList*(CThread*)> getMethodList;
    std::function<bool(CThread*)> timingMode;
    std::function<void(CThread*)> dropPlotExpressions;

    // Makes this the site of the run's own context (a run with no analysis document).
    void InstallOn(CThread& run) { run.Context().SetSite(this); }

    int EvaluateTimeRange(CThread* run, double* tmax, double* printStart) override
    {
        return evalTimeRange ? evalTimeRange(run, tmax, printStart)
                             : CAnalysisSite::EvaluateTimeRange(run, tmax, printStart);
    }
    int RunReason() const override { return runReason ? runReason() : CAnalysisSite::RunReason(); }
    bool MonteCarloActive() const override
    {
        return monteCarloActive ? monteCarloActive() : CAnalysisSite::MonteCarloActive();
    }
    int AbortStatus() const override { return abortStatus ? abortStatus() : CAnalysisSite::AbortStatus(); }
    bool FixedTimeStep() const override { return fixedTimeStep ? fixedTimeStep() : CAnalysisSite::FixedTimeStep(); }
    void RedrawView() override
    {
        if (redrawView)
            redrawView();
    }
    std::string CaseDescription(CThread& run) override
    {
        return caseDescription ? caseDescription(&run) : CAnalysisSite::CaseDescription(run);
    }
    void RecordSkippedCase(CThread& run, int status) override
    {
        if (recordSkippedCase)
            recordSkippedCase(&run, status);
    }
    bool LiveValuesShown(CThread& run) override
    {
        return liveValuesShown ? liveValuesShown(&run) : CAnalysisSite::LiveValuesShown(run);
    }
    void LiveValuesReady(CThread& run) override
    {
        if (liveValuesReady)
            liveValuesReady(&run);
    }
    int EvaluatePlotPoint(CThread& run) override
    {
        return evaluatePlotPoint ? evaluatePlotPoint(&run) : CAnalysisSite::EvaluatePlotPoint(run);
    }
    int SaveSnapshot(CThread& run) override
    {
        return saveSnapshot ? saveSnapshot(&run) : CAnalysisSite::SaveSnapshot(run);
    }
    void ShowRunProgress(CThread& run) override
    {
        if (showRunProgress)
            showRunProgress(&run);
    }
    void StoreAcceptedPoint(CThread& run) override
    {
        if (updateLivePlots)
            updateLivePlots(&run);
    }
    void UpdateRunValueDisplay(CThread& run, double fraction) override
    {
        if (updateRunValueDisplay)
            updateRunValueDisplay(&run, fraction);
    }
    COPMethodList* MethodList(CThread& run) override
    {
        return getMethodList ? getMethodList(&run) : CAnalysisSite::MethodList(run);
    }
    bool TimingMode(CThread& run) override { return timingMode ? timingMode(&run) : CAnalysisSite::TimingMode(run); }
    void DropPlotExpressions(CThread& run) override
    {
        if (dropPlotExpressions)
            dropPlotExpressions(&run);
    }
};

} // namespace testdoubles
