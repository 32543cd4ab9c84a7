#include "plots/g2d_case_loop.h"

#include "circuit/circuit_doc.h"
#include "netlist/run_object.h"
#include "plots/g2d_doc.h"
#include "plots/g2d_runs.h"
#include "plots/plot_layout.h"
#include "support/status_codes.h"

CThread* CG2DCaseLoop::MainRun() const
{
    return doc_.circuitDocument ? doc_.circuitDocument->GetThread() : nullptr;
}

void CG2DCaseLoop::BindRun(CThread& main, int kind)
{
    doc_.runContext.SetAnalysisKind(kind);
    main.analysisDocument = &doc_;
}

void CG2DCaseLoop::KeepStartOptions(const CThread& main)
{
    doc_.savedRunOptions.gmin = main.options.gmin;
    doc_.savedRunOptions.pivrel = main.options.pivrel;
}

int CG2DCaseLoop::ProcessLimits(CThread& main)
{
    if (const int status = SetupMonteCarlo(doc_, main))
        return status;
    return doc_.ProcessLimits(&main);
}
int CG2DCaseLoop::GenerateThreads(SlotRoutineFn perSlot, void* argument)
{
    return ::GenerateThreads(doc_, perSlot, argument);
}
int CG2DCaseLoop::OpenSnapshotFile() { return doc_.snapshots.OpenSnapshotFile(); }
int CG2DCaseLoop::PreparePlotWindows()
{
    if (CThread* main = MainRun())
        if (const int status = CheckRunPlotGroups(doc_, *main))
            return status;
    return doc_.PreparePlotWindows();
}

int CG2DCaseLoop::SteppingCount() const { return doc_.steppingCount; }
int CG2DCaseLoop::MonteCarloCount() const { return doc_.monteCarloCount; }
int32_t& CG2DCaseLoop::SteppingCounter() { return doc_.steppingCounter; }
int32_t& CG2DCaseLoop::CaseCounter() { return doc_.caseCounter; }
int CG2DCaseLoop::StartMonteCarlo()
{
    return StartMonteCarloCases(doc_, MainRun());
}
bool CG2DCaseLoop::IsMonteCarloRun() const { return doc_.monteCarloEnabled; }
double CG2DCaseLoop::AnalysisTemperature() const { return doc_.analysisTemperature; }

int CG2DCaseLoop::SlotCount() const { return doc_.circuitDocument ? doc_.circuitDocument->SlotCount() : 0; }
CThread* CG2DCaseLoop::SlotRun(int slot) const
{
    return doc_.circuitDocument ? doc_.circuitDocument->SlotThread(slot) : nullptr;
}
CThread* CG2DCaseLoop::RunOfNextCase() const { return doc_.RunAtBatchPosition(doc_.batchCount); }
int CG2DCaseLoop::RunCase(RunRoutineFn routine, void* argument) { return ::RunCase(doc_, routine, argument, 0.0, 0.0); }
int CG2DCaseLoop::FinishedRunCount() const { return doc_.batchCount; }
void CG2DCaseLoop::CollectFinishedRuns(int* status, int* anyFlag, int* warnings, int* setupFailure)
{
    doc_.CollectRunResults(status, anyFlag, warnings, setupFailure);
}
void CG2DCaseLoop::ForgetFinishedRuns() { doc_.batchCount = 0; }

void CG2DCaseLoop::FinishPlots(int* status) { doc_.FinishPlots(status); }
int CG2DCaseLoop::EndRun(int status) { return doc_.EndRun(status); }
