// The case loops of an analysis document with one run slot, for the engine tests of the analyses:
// every case runs on the main run, whose outcome the test sets in onCase (the engine's run routine
// is not called), and the steps of the run start and end are recorded by name.
#pragma once
#include "engine/analysis_cases.h"
#include "netlist/run_object.h"
#include "support/status_codes.h"

#include <string>
#include <vector>

namespace testdoubles {

class RecordingCases final : public CCaseLoopSite {
public:
    explicit RecordingCases(CThread& run) : run_(run) {}

    std::vector<std::string> steps;
    int steppingCount = 1;
    int monteCarloCount = 1;
    int32_t steppingCounter = 1;
    int32_t caseCounter = 1;
    double temperature = 27.0;
    int finished = 0;
    // What one case leaves on the run.
    void (*onCase)(CThread& run, int caseNumber) = nullptr;
    int casesRun = 0;

    CThread* MainRun() const override { return &run_; }
    void BindRun(CThread& main, int kind) override { main.Context().SetAnalysisKind(kind); }
    void KeepStartOptions(const CThread&) override { steps.push_back("keep options"); }
    int BuildStepValues(CThread&) override { return Step("step values"); }
    int ProcessLimits(CThread&) override { return Step("plot rows"); }
    int GenerateThreads(SlotRoutineFn, void*) override { return Step("slots"); }
    int OpenSnapshotFile() override { return Step("snapshot"); }
    int PreparePlotWindows() override { return Step("plot windows"); }

    int SteppingCount() const override { return steppingCount; }
    int MonteCarloCount() const override { return monteCarloCount; }
    int32_t& SteppingCounter() override { return steppingCounter; }
    int32_t& CaseCounter() override { return caseCounter; }
    int StartMonteCarlo() override
    {
        caseCounter = 1;
        return 0;
    }
    void EndStepping() override { steps.push_back("end stepping"); }
    bool IsMonteCarloRun() const override { return monteCarloCount > 1; }
    double AnalysisTemperature() const override { return temperature; }
    int SlotCount() const override { return 1; }
    CThread* SlotRun(int slot) const override { return slot == 0 ? &run_ : nullptr; }
    CThread* RunOfNextCase() const override { return &run_; }
    int RunCase(RunRoutineFn, void*) override
    {
        run_.errorStatus = kStatusOk;
        if (onCase)
            onCase(run_, casesRun);
        ++casesRun;
        ++finished;
        return kStatusOk;
    }
    int FinishedRunCount() const override { return finished; }
    void CollectFinishedRuns(int* status, int*, int*, int*) override
    {
        if (finished > 0 && *status == kStatusOk)
            *status = run_.errorStatus;
    }
    void ForgetFinishedRuns() override { finished = 0; }
    void FinishPlots(int*) override { steps.push_back("finish plots"); }
    int EndRun(int status) override
    {
        steps.push_back("end run");
        return status;
    }

private:
    int Step(const char* name)
    {
        steps.push_back(name);
        return kStatusOk;
    }
    CThread& run_;
};

} // namespace testdoubles
