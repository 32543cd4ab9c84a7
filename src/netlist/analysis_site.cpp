/*
 * Gives CAnalysisSite its default bodies, so that a run with no analysis document behind it can
 * call the same virtual methods as any other run. The hooks that report a status answer 0, so the
 * caller goes on; the exceptions are ReadSnapshot, which fails, and ReRunGenerate, which passes on
 * the result of the run's own generation. No default keeps anything in the object, which is why
 * StandaloneAnalysisSite can hand one shared instance to its callers.
 */
#include "netlist/analysis_site.h"

#include "support/status_codes.h"

#include "run/run_context.h"
#include "netlist/run_object.h"

// Neither output is written, so the caller must have set both before the call.
int CAnalysisSite::EvaluateTimeRange(CThread*, double*, double*) { return 0; }
int CAnalysisSite::SetDistortionLimits(CThread&, int) { return 0; }
int CAnalysisSite::RunReason() const { return 0; }
bool CAnalysisSite::RequestsNoise() const { return false; }
bool CAnalysisSite::SilentRun() const { return false; }
bool CAnalysisSite::MonteCarloActive() const { return false; }
int CAnalysisSite::AbortStatus() const { return 0; }
bool CAnalysisSite::FixedTimeStep() const { return false; }
void CAnalysisSite::RedrawView() {}
std::string CAnalysisSite::CaseDescription(CThread&) { return {}; }
void CAnalysisSite::RecordSkippedCase(CThread&, int) {}

bool CAnalysisSite::LiveValuesShown(CThread&) { return false; }
void CAnalysisSite::LiveValuesReady(CThread&) {}
int CAnalysisSite::EvaluatePlotPoint(CThread&) { return 0; }
int CAnalysisSite::SaveSnapshot(CThread&) { return 0; }
bool CAnalysisSite::ReplayingSnapshots() const { return false; }
// *more is cleared before the failure is returned, so a loop that tests it ends too. *value and
// *step stay unwritten and must not be read after this status.
int CAnalysisSite::ReadSnapshot(CThread&, int, double*, double*, bool* more)
{
    *more = false;
    return kStatusAlreadyReported;
}
std::string CAnalysisSite::CircuitFilePath(CThread&) { return {}; }
void CAnalysisSite::ShowRunProgress(CThread&) {}
void CAnalysisSite::StoreAcceptedPoint(CThread&) {}
void CAnalysisSite::UpdateRunValueDisplay(CThread&, double) {}

int CAnalysisSite::EvaluateLoopPlotExpressions(CThread&, int) { return 0; }
int CAnalysisSite::PauseLoop(CThread&) { return 0; }
void CAnalysisSite::UpdateRunDialog(CThread&) {}
void CAnalysisSite::ResetCaseBranch(CThread&) {}

int CAnalysisSite::PendingError(CThread&) { return 0; }
COPMethodList* CAnalysisSite::MethodList(CThread&) { return nullptr; }
bool CAnalysisSite::TimingMode(CThread&) { return false; }

std::vector<CAnalysisWarning>* CAnalysisSite::AnalysisWarnings() { return nullptr; }
std::vector<CModelNote>* CAnalysisSite::ModelNotes() { return nullptr; }
void CAnalysisSite::ResetForSpiceCommands() {}
void CAnalysisSite::TakeOperatingPointMarks(int, bool) {}
// The one yes-or-no default that answers true: without a document the run still collects its
// status messages.
bool CAnalysisSite::RecordsRunStatus() const { return true; }
bool CAnalysisSite::SuppressesInfoPage() const { return false; }

void CAnalysisSite::DropPlotExpressions(CThread&) {}
// The mode is ignored here. A null run has nothing to generate and counts as success.
int CAnalysisSite::ReRunGenerate(CThread* run, int) { return run ? run->GenerateThread() : 0; }
int CAnalysisSite::RegenerationCheck(CThread*) { return 0; }
int CAnalysisSite::SetupStepping(CThread*) { return 0; }
int CAnalysisSite::ProcessLimits(CThread*) { return 0; }
bool CAnalysisSite::OptimizerDrivesRuns() const { return false; }
void CAnalysisSite::CountStartedRun() {}

int CAnalysisSite::PreparePlotRun(CThread&) { return 0; }
int CAnalysisSite::PreparePlotCase(CThread&) { return 0; }
void CAnalysisSite::TakeTemperatureText(CThread&) {}
int CAnalysisSite::SetTimeStep(CThread*) { return 0; }
int CAnalysisSite::EvaluatePlotExpressions(CThread&) { return 0; }
void CAnalysisSite::ResumePlotCurves(CThread&) {}
int CAnalysisSite::AddCaseBreakpoints(CThread&) { return 0; }
void CAnalysisSite::RestoreStartOptions(CThread&) {}
void CAnalysisSite::StoreDistortionOperatingPoint(CThread&) {}
void CAnalysisSite::WriteNumericOutput(CThread&, int) {}
void CAnalysisSite::EndPlotCase(CThread&, int) {}

void CAnalysisSite::CollectPrintedRowHeaders(int, std::vector<CRunHeaderRef>&) const {}
void CAnalysisSite::RecordCircuitUndo(CThread&, const char*) {}
void CAnalysisSite::MarkCircuitChanged(CThread&) {}

// The object is made on the first call and lives until the program ends, so callers may keep the
// reference but must not delete it.
CAnalysisSite& StandaloneAnalysisSite()
{
    // Stateless: every member is a default, so one instance serves every run.
    static CAnalysisSite site;
    return site;
}
