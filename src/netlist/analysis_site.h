// What the engine asks of the analysis its runs belong to: the analysis limits, the plot windows, the
// run's progress display and its run control. The analysis document implements it (CANDoc and
// CG2DDoc in plots/); a run reaches it through its run context (run/run_context.h).
//
// The defaults are those of a run that no analysis document stands behind (a generation without a
// window, the engine's tests): the run's own time range stands, nothing is plotted, drawn, shown or
// saved, no case record is kept, no question is asked, and the operating point uses the default
// method list untimed. A document overrides what it has; each default below says what it means.
#pragma once
#include "run/run_context.h"

#include <string>
#include <vector>

class CThread;
struct CAnalysisWarning;
struct CModelNote;
struct CRunHeaderRef;
struct COPMethodList;

class CAnalysisSite {
public:
    virtual ~CAnalysisSite() = default;

    // ---- Limits ----
    // Evaluates the time-range field into Tmax and the print start. Default: the values the run
    // holds stand (run.tmax, run.tstart).
    virtual int EvaluateTimeRange(CThread* run, double* tmax, double* printStart);
    // Harmonic and intermodulation distortion: computes the time range from the distortion set-up
    // into run.tmax and run.tstart. Default: nothing to compute (no distortion set-up).
    virtual int SetDistortionLimits(CThread& run, int flag);
    // Why the analysis runs: 0 or 1 started by the user, 3 a re-run asked for by the plot property
    // sheet, 4 a re-run after an edit. Default 0.
    virtual int RunReason() const;
    // The analysis runs without asking questions. Default: questions may be asked.
    virtual bool SilentRun() const;
    // The analysis computes noise (an AC analysis whose printed rows read noise quantities). Device
    // families whose noise needs nodes of their own make them when the netlist is generated.
    // Default: no noise.
    virtual bool RequestsNoise() const;
    // A Monte Carlo sequence runs (no question per case). Default: none.
    virtual bool MonteCarloActive() const;
    // A non-zero abort status the analysis holds. Default 0.
    virtual int AbortStatus() const;
    // The "Fixed Time Step" option. Default off.
    virtual bool FixedTimeStep() const;
    // Redraws the analysis view (after a question answered No). Default: no view to redraw.
    virtual void RedrawView();
    // The description of the run's case (the plot text, its macros expanded). Default: none.
    virtual std::string CaseDescription(CThread& run);
    // A skipped case: the analysis stores the status in the record of the run's case, resets the
    // plot branches of the case and clears its plot texts. Default: no case records kept.
    virtual void RecordSkippedCase(CThread& run, int status);

    // ---- Output of an accepted point ----
    // The circuit shows live values on the schematic. Default: no schematic shows them.
    virtual bool LiveValuesShown(CThread& run);
    // The live values are ready. Default: nobody waits for them.
    virtual void LiveValuesReady(CThread& run);
    // Evaluates the plot rows at the present point. Default: no plot rows.
    virtual int EvaluatePlotPoint(CThread& run);
    // Hands the point to the snapshot file when the analysis saves snapshots. Default: no file.
    virtual int SaveSnapshot(CThread& run);
    // The run replays the snapshot file of an earlier run in place of computing its points
    // (Retrieve). Default: no file, every point is computed.
    virtual bool ReplayingSnapshots() const;
    // The next stored point into the run: *value its independent value, *step its distance (ratio
    // 0) or ratio (ratio 1) to the value before, the solution and device values restored; *more is
    // false after the last record. 0, or 15055 after the reported failure. Default: no file (15055).
    virtual int ReadSnapshot(CThread& run, int ratio, double* value, double* step, bool* more);
    // The path of the circuit the run belongs to, which names its state-variables file. Default:
    // none (the run has no circuit file).
    virtual std::string CircuitFilePath(CThread& run);
    // Shows the run's progress. Default: no progress display.
    virtual void ShowRunProgress(CThread& run);
    // Stores the point in the plot windows and draws it. Default: no plots.
    virtual void StoreAcceptedPoint(CThread& run);
    // Updates the values shown on the schematic with the fraction of the span done. Default: none
    // shown.
    virtual void UpdateRunValueDisplay(CThread& run, double fraction);

    // ---- The time loop ----
    // Evaluates the plot expressions at the loop's present point (mode as the loop gives it).
    // Default: no plot expressions.
    virtual int EvaluateLoopPlotExpressions(CThread& run, int mode);
    // The Pause key: waits while the analysis is paused. Default: nothing pauses the run.
    virtual int PauseLoop(CThread& run);
    // Updates the run dialog. Default: no dialog.
    virtual void UpdateRunDialog(CThread& run);
    // Before a restart at T=0: the plot branch of the case starts again. Default: no plots.
    virtual void ResetCaseBranch(CThread& run);

    // ---- The operating point ----
    // A pending error of the analysis, checked at every Newton iteration. Default 0.
    virtual int PendingError(CThread& run);
    // The operating-point methods to try. Default null: the list 0, 1, 2, 3, 4.
    virtual COPMethodList* MethodList(CThread& run);
    // The analysis times the operating-point methods. Default: not timed.
    virtual bool TimingMode(CThread& run);

    // ---- Warnings and model notes ----
    // The analysis's list of run warnings (the "Warnings" section of its numeric output) and of
    // notes of model parameters edited while it is open. Default: none kept (null).
    virtual std::vector<CAnalysisWarning>* AnalysisWarnings();
    virtual std::vector<CModelNote>* ModelNotes();

    // ---- A SPICE text read anew ----
    // The analysis's settings that its text's analysis commands will give return to their start
    // (and periodic steady state is off) before the text is read. Default: no such settings.
    virtual void ResetForSpiceCommands();
    // After the text is read: mark tells whether it had an .OP statement (both operating-point
    // marks take it); operatingPointOnly, that the .OP came without a .TRAN, so that the transient
    // computes the operating point only. Default: no such settings.
    virtual void TakeOperatingPointMarks(int mark, bool operatingPointOnly);

    // ---- The Info page ----
    // The run's information text and numeric output take its status messages (CThread::StatusMessage).
    // Default: they do.
    virtual bool RecordsRunStatus() const;
    // The analysis is in a mode in which the run's Info page is not rebuilt. Default: no such mode.
    virtual bool SuppressesInfoPage() const;

    // ---- The circuit document ----
    // Before the run writes raised limits back into the circuit's .OPTIONS: the circuit document
    // records an undo state with this title. Default: no circuit document, nothing to record.
    virtual void RecordCircuitUndo(CThread& run, const char* title);
    // After the write-back: the circuit document is marked changed. Default: no circuit document.
    virtual void MarkCircuitChanged(CThread& run);

    // ---- The run driver (engine/run_driver.h) ----
    // Drops the run's compiled plot expressions. Default: none compiled.
    virtual void DropPlotExpressions(CThread& run);
    // Generates the run's netlist again (mode 1: for sweep variable 2); 0 or a status. Default:
    // the run's own generation (CThread::GenerateThread).
    virtual int ReRunGenerate(CThread* run, int mode);
    // The check that runs before the cases of a run; 0 or a status. Default: nothing to check.
    virtual int RegenerationCheck(CThread* run);
    // Sets up the stepping of the run's cases; 0 or a status. Default: no stepping.
    virtual int SetupStepping(CThread* run);
    // Prepares the analysis's plot rows for the run; 0 or a status. Default: no plot rows.
    virtual int ProcessLimits(CThread* run);
    // Fills the analysis temperature field from a text circuit's TEMP option (after the first
    // .OPTIONS pass); nothing by default.
    virtual void TakeTemperatureText(CThread& run);
    // The optimizer drives the runs: no matrix set-up at generation, no run routine. Default: no.
    virtual bool OptimizerDrivesRuns() const;
    // A run routine starts on one of the analysis's runs. Default: no count kept.
    virtual void CountStartedRun();

    // ---- A transient run (engine/transient_run.cpp) ----
    // The plot side of a run slot; 0 or a status. Default: no plots.
    virtual int PreparePlotRun(CThread& run);
    // The plot side of one case; 0 or a status. Default: no plots.
    virtual int PreparePlotCase(CThread& run);
    // The run's maximum step and first step from the analysis's "Maximum Time Step"; 0 or a
    // status. Default: the run's own steps stand.
    virtual int SetTimeStep(CThread* run);
    // Evaluates the plot expressions at the operating point of a case; 0 or a status. Default: no
    // plot expressions.
    virtual int EvaluatePlotExpressions(CThread& run);
    // A retraced case goes on with the curves it had. Default: no curves.
    virtual void ResumePlotCurves(CThread& run);
    // The breakpoints the analysis's own results ask for (the FROM, TO and AT times of its
    // measures), entered after the case's other breakpoints; 0 or a status. Default: none.
    virtual int AddCaseBreakpoints(CThread& run);
    // GMIN and PIVREL back to the analysis's values at the start of the run (after the retry phases
    // raised them). Default: no analysis values; the run's own stand.
    virtual void RestoreStartOptions(CThread& run);
    // The operating point of a distortion analysis. Default: not kept.
    virtual void StoreDistortionOperatingPoint(CThread& run);
    // The operating-point section (operatingPoint 1) or the output of a finished case. Default: no
    // numeric output.
    virtual void WriteNumericOutput(CThread& run, int operatingPoint);
    // The end of a case with its status. Default: nothing to close.
    virtual void EndPlotCase(CThread& run, int status);

    // ---- The running functions (engine/state_passes.cpp) ----
    // Appends the compiled X and Y headers of the analysis's printed rows for the groups asked
    // (kRunHeaderRowX, kRunHeaderRowY): every X first, then every Y, since a Y may read what its X
    // computed. Default: no printed rows.
    virtual void CollectPrintedRowHeaders(int groups, std::vector<CRunHeaderRef>& out) const;
};
