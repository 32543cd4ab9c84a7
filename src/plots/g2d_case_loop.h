// The case loops of an analysis (engine/analysis_cases.h) on a 2D analysis document: its circuit's
// run slots, its stepping and Monte Carlo counters and the plot side of its run. The transient and
// DC sweep adapters (plots/g2d_transient.cpp, plots/g2d_dc_sweep.cpp) hand it to the engine.
#pragma once
#include "engine/analysis_cases.h"

class CG2DDoc;

class CG2DCaseLoop final : public CCaseLoopSite {
public:
    explicit CG2DCaseLoop(CG2DDoc& document) : doc_(document) {}

    CThread* MainRun() const override;
    void BindRun(CThread& main, int kind) override;
    void KeepStartOptions(const CThread& main) override;
    // The stepped quantities of the run (plots/g2d_stepping.cpp): the temperature field's values
    // (one value becomes the analysis temperature) and the stepping entries in use, bound in the
    // run; the document's steppingCount becomes the number of cases. 0 or a reported status.
    int BuildStepValues(CThread& main) override;
    int ProcessLimits(CThread& main) override;
    int GenerateThreads(SlotRoutineFn perSlot, void* argument) override;
    int OpenSnapshotFile() override;
    int PreparePlotWindows() override;

    int SteppingCount() const override;
    int MonteCarloCount() const override;
    int32_t& SteppingCounter() override;
    int32_t& CaseCounter() override;
    int StartMonteCarlo() override;
    // The nominal values back into the run, the plan forgotten, one case again.
    void EndStepping() override;
    bool IsMonteCarloRun() const override;
    double AnalysisTemperature() const override;
    int SlotCount() const override;
    CThread* SlotRun(int slot) const override;
    CThread* RunOfNextCase() const override;
    int RunCase(RunRoutineFn routine, void* argument) override;
    int FinishedRunCount() const override;
    void CollectFinishedRuns(int* status, int* anyFlag, int* warnings, int* setupFailure) override;
    void ForgetFinishedRuns() override;

    void FinishPlots(int* status) override;
    int EndRun(int status) override;

private:
    CG2DDoc& doc_;
};
