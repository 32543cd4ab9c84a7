#include "engine/analysis_table.h"

#include "support/status_codes.h"

namespace {

int NothingToPrepare(CAnalysisRunner&, const CAnalysisRow&)
{
    return kStatusOk;
}

void NothingToFinish(CAnalysisRunner&, const CAnalysisRow&) {}

// The run of a kind that runs its engine routine once.
int RunOnce(CAnalysisRunner& runner, const CAnalysisRow& row)
{
    return runner.RunRoutine(row.kind);
}

// Transient and distortion: the periodic steady state first when asked, then the retrace
// repetitions of the transient routine.
int PrepareTransient(CAnalysisRunner& runner, const CAnalysisRow& row)
{
    if (runner.PeriodicSteadyStateAsked())
        if (const int status = runner.RunRoutine(kAnalysisPeriodicSteadyState))
            return status;
    return runner.CountRepetitions(row.kind);
}

int RunTransientRepetitions(CAnalysisRunner& runner, const CAnalysisRow&)
{
    return runner.RunRepetitions(kAnalysisTransient);
}

void FinishTransient(CAnalysisRunner& runner, const CAnalysisRow&)
{
    if (runner.PeriodicSteadyStateFinished())
        runner.FinishPeriodicSteadyState();
}

int TransientEngine(CAnalysisRunner& runner, const CAnalysisRow&)
{
    return runner.CloseRunOutputs(runner.RunTransient());
}

int DCSweepEngine(CAnalysisRunner& runner, const CAnalysisRow&)
{
    return runner.CloseRunOutputs(runner.RunDCSweep());
}

int ACEngine(CAnalysisRunner& runner, const CAnalysisRow&)
{
    return runner.CloseRunOutputs(runner.RunAC());
}

int HarmonicEngine(CAnalysisRunner& runner, const CAnalysisRow&)
{
    return runner.CloseRunOutputs(runner.RunHarmonicDistortion());
}

int IntermodEngine(CAnalysisRunner& runner, const CAnalysisRow&)
{
    return runner.CloseRunOutputs(runner.RunIntermodDistortion());
}

int StabilityEngine(CAnalysisRunner& runner, const CAnalysisRow&)
{
    return runner.CloseRunOutputs(runner.RunStability());
}

// The periodic steady state's own routine: its settings and the run slots' shooting path, before
// the transient routine runs the cases.
int PeriodicSteadyStateEngine(CAnalysisRunner& runner, const CAnalysisRow&)
{
    return runner.PreparePeriodicSteadyState();
}

// The engine routine of a kind not built yet: it says so and stops the analysis.
int NotBuilt(CAnalysisRunner& runner, const CAnalysisRow& row)
{
    runner.ReportNotBuilt(row.name);
    return kStatusAlreadyReported;
}

constexpr CAnalysisRow kAnalysisRows[] = {
    {kAnalysisTransient, "Transient", PrepareTransient, RunTransientRepetitions, FinishTransient, TransientEngine},
    {kAnalysisAc, "AC", NothingToPrepare, RunOnce, NothingToFinish, ACEngine},
    {kAnalysisDc, "DC", NothingToPrepare, RunOnce, NothingToFinish, DCSweepEngine},
    {kAnalysisHarmonic, "Harmonic Distortion", NothingToPrepare, RunOnce, NothingToFinish, HarmonicEngine},
    {kAnalysisIntermodulation, "Intermodulation Distortion", NothingToPrepare, RunOnce, NothingToFinish, IntermodEngine},
    {kAnalysisStability, "Stability", NothingToPrepare, RunOnce, NothingToFinish, StabilityEngine},
    {kAnalysisPeriodicSteadyState, "Periodic Steady State", NothingToPrepare, RunOnce, NothingToFinish,
     PeriodicSteadyStateEngine},
};

const CAnalysisRow kRequestedRow = {-1, "requested", NothingToPrepare, RunOnce, NothingToFinish, NotBuilt};

} // namespace

const CAnalysisRow* FindAnalysisRow(int kind)
{
    for (const CAnalysisRow& row : kAnalysisRows)
        if (row.kind == kind)
            return &row;
    return nullptr;
}

int RunAnalysisOfKind(CAnalysisRunner& runner, int kind)
{
    // The periodic steady state runs only ahead of a transient-like kind, never as an analysis.
    const CAnalysisRow* row = kind == kAnalysisPeriodicSteadyState ? nullptr : FindAnalysisRow(kind);
    if (!row)
        return kStatusOk;
    if (const int status = row->prepare(runner, *row))
        return status;
    const int status = row->run(runner, *row);
    row->finish(runner, *row);
    return status;
}

int RunAnalysisRoutine(CAnalysisRunner& runner, int routine)
{
    const CAnalysisRow* row = FindAnalysisRow(routine);
    if (!row)
        row = &kRequestedRow;
    return row->engine(runner, *row);
}
