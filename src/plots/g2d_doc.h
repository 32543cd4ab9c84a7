// The analysis document of the 2D plot windows as the run driver sees it: its limits, plot rows,
// stored values and run settings, and the analysis site of its runs. The run sequence on its
// circuit's slots is plots/g2d_runs.h; the free operations over it are plots/analysis_limits.h,
// plots/plot_rows.h, plots/g2d_pss.h and plots/run_dispatch.h.
//
// The analysis's own steps (the regeneration, the set-up of a case, the plot rows, the refresh of
// the window) are virtual operations. Their base forms do nothing and succeed, except
// ReRunGenerate, which generates the run again.
#pragma once
#include "engine/ac_frequency.h"
#include "engine/dc_sweep.h"
#include "engine/run_driver.h"
#include "plots/analysis_doc.h"
#include "plots/analysis_limits.h"
#include "plots/animation_pause.h"
#include "plots/dc_sweep_run.h"
#include "plots/dynamic_settings.h"
#include "plots/accumulated_plots.h"
#include "plots/expression_states.h"
#include "plots/g2d_point_rows.h"
#include "plots/g2d_statement_target.h"
#include "plots/harmonic_run.h"
#include "plots/intermod_run.h"
#include "results/distortion_output.h"
#include "plots/monte_carlo_cases.h"
#include "results/branch_records.h"
#include "netlist/node_table.h"
#include "plots/pane_pages.h"
#include "plots/plot_page.h"
#include "plots/window_places.h"
#include "plots/watch_list.h"
#include "plots/printed_rows.h"
#include "plots/snapshot_writer.h"
#include "plots/stability_run.h"
#include "plots/stepping_plan.h"
#include "results/numeric_output_settings.h"
#include "engine/stability_results.h"
#include "support/complex_math.h"
#include "support/text_file.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <vector>

class CThread;

constexpr int kSetupTextCount = 3;    // further set-up texts that may name symbols

class CG2DDoc : public CANDoc {
public:
    // ---- The analysis's own steps ----
    // Regenerates the netlist of a run (and sets up the next stepped run); 0 or a status.
    int ReRunGenerate(CThread* run, int mode) override;
    // Generates a run of a slot (CThread::GenerateThread); GenerateThreads and ReRunGenerate take it.
    virtual int GenerateSlot(CThread* run);
    // RegenerationCheck, SetupStepping and ProcessLimits(run) are the analysis site's (their
    // defaults succeed).
    // Sets up one case: the stepped values of case steppingCounter go into the run
    // (plots/g2d_stepping.cpp); 0 or a reported status.
    virtual int SetupCase(CThread* run, bool monteCarlo, bool firstStep);
    bool OptimizerDrivesRuns() const override { return optimizerRun != 0; }
    // Not for the kinds without a refresh after the preparation.
    bool RecordsRunStatus() const override { return analysisKind != 9 && analysisKind != 10; }
    void ResetForSpiceCommands() override;
    void TakeOperatingPointMarks(int mark, bool operatingPointOnly) override
    {
        if (operatingPointOnly)
            operPointOnlyOption = true;
        operPointMarks[0] = mark;
        operPointMarks[1] = mark;
    }
    void CountStartedRun() override { ++batchCount; }
    // Closes the branch records of the case.
    virtual void EndBranch(CThread* run);
    // The runs were prepared or their points changed: the views of the analysis repaint.
    void RefreshWindow();

    std::string analysisName;            // the name the run names are made with
    int32_t analysisKind = 0;            // 9 and 10: no refresh after the preparation
    double analysisTemperature = 27.0;
    int32_t slotsUsed = 1;               // slots the analysis runs on (slot 0 first)
    std::vector<int32_t> runOrder;       // slot of each batch position
    int32_t firstFailingStatus = 0;
    int32_t optimizerRun = 0;            // the optimizer drives the runs: no matrix set-up, no run routine
    int32_t runCounters[2] = {0, 0};
    // The Newton iterations, rejected and accepted points of every transient case of the analysis
    // (RunCase adds each case's; GenerateThreads starts them at 0): the batch report line's figures.
    struct CCaseTotals {
        int64_t iterations = 0;
        int64_t rejected = 0;
        int64_t accepted = 0;
        int32_t cases = 0;
    } transientTotals;
    int32_t steppingCounter = 1;
    int32_t caseCounter = 1;
    int32_t sequenceRunCounter = 0;
    int32_t steppingSwitch = 0;          // the analysis steps a quantity
    int32_t engineModeWord = 0;          // copied into every prepared run
    int32_t drawsPlots = 1;              // the analysis draws its plots while it runs
    // What run messages read and write.
    int32_t plainBox = 0;                // show run messages in a plain box
    int32_t runSequenceMode = 0;         // run messages go to the Analysis Limits only in modes 0 and 1
    int32_t runMessageShown = 0;         // a run message of the current run was handled
    int32_t plotCount = 0;
    int32_t onBehalfKind = -1;           // the kind code of the analysis an AC run serves; -1 none

    // ---- The analysis limits as a SPICE text's commands fill them ----
    CLimitsRecord limits;             // the range fields' texts by field id (netlist/limit_fields.h)
    std::string setupTexts[kSetupTextCount];
    std::vector<CLimitRow> plotRows;
    int32_t pendingRowCount = 0;
    bool operPointOption = false;       // "OperPoint": an operating point comes before the run
    bool operPointOnlyOption = false;   // "OperPointOnly"
    bool doPssOption = false;           // "DoPSS"
    // The window title of the kind's window section: built from the runs ("AutoTitle"), else the
    // user's text ("Title"), whose text macros are expanded when it is drawn. A page whose own
    // "Auto" is off shows its own text instead.
    int32_t autoTitle = 1;
    std::string titleText;
    // A SPICE text's .OP: its operating point goes into the numeric output.
    int32_t operPointMarks[2] = {0, 0};
    // A SPICE text's .NOISE with a summary interval: the noise report goes into the numeric output.
    int32_t noiseReportMark = 0;

    // ---- Analysis limits that a SPICE text's analysis commands fill and are written from ----
    int32_t acSweepMethod = kSweepLog;               // 1 linear, 2 logarithmic
    int32_t dcSweepMethod[2] = {kSweepLinear, kSweepNone};   // variable 1, variable 2
    int32_t dcVariableKind[2] = {0, 0};              // kDcVariableModelParam: a model parameter
    bool autoScaleRanges = false;                    // "Auto Scale Ranges": .PLOT ranges are not written
    // The print layout of the kind's windows (the Printer Preview): "PrinterAutoTile" tiles the
    // chosen windows before every drawing, "PrinterBlackBorder" frames each, "Print Individual
    // Pages" prints each on a page of its own.
    bool printAutoTile = false;
    bool printBlackBorder = false;
    bool printIndividualPages = false;
    // Periodic steady state (doPssOption): the texts of the stabilization periods ("PSS_Periods",
    // .PSS N=), the maximum iterations ("PSS_Iterations", I=) and the maximum error ("PSS_Error",
    // E=), evaluated at the start of each run; "Show Plots" ("PSS_ShowPlots").
    std::string pssTexts[3] = {"1", "5", "1u"};
    int32_t pssShowPlots = 1;
    // Bits 0-1 the distribution of tolerances that name none (1 Gauss, 2 Uniform, 3 Worst Case),
    // kOptionMonteCarlo.
    uint32_t optionBits = 1;
    std::string monteCarloRuns;
    std::string monteCarloSeed;
    // "Report When": the condition, evaluated at the end of each case, under which the case's
    // varied values are listed in its numeric output ("Performance" of "Monte Carlo Options").
    std::string monteCarloReportWhen;
    // A run found the seed or the "Report When" condition unusable: the window offers the options
    // dialog once the error has been shown (and clears the flag).
    bool offerMonteCarloOptions = false;
    int32_t monteCarloAnalysis = 0;                  // the kind the Monte Carlo runs belong to
    int32_t temperatureFromTemp = 0;                 // a .TEMP statement filled the temperature field
    std::vector<std::string> watchList;         // the Watch window's expressions (plots/watch_list.h)
    CWatchSettings watch;
    CWatchBreakpoints breakpoints;
    // The watch list, its settings or the breakpoints were edited: a save writes the document's
    // "Watch" and "Breakpoint" sections anew (else they are written as read).
    bool watchEdited = false;
    // "Print values": while a run goes the read-outs show the live values, every printInterval-th
    // point.
    int32_t printValues = 0;
    int32_t printInterval = 1;
    int32_t printCount = 0;              // the run's points since the read-outs last showed them
    std::vector<std::string> worstCaseOutputs;
    std::array<CStepParam, kStepEntryCount> stepEntries;
    // What the readers and writers of the analysis statements of a SPICE text reach the above by.
    CG2DStatementTarget statementTarget{*this};

    // The document has count plot rows; new rows are cleared and take the X expression of the
    // document's kind (time, frequency or the DC sweep variable).
    void SetRowCount(int count);

    // ---- waveform store ----
    // The run's stored values: the paged store "graph11.tmp", the plots' columns and the branch
    // records (results/branch_records.h). runSizing says how many branches a run has; the stepping
    // and run set-up fill it before AllocGraphArrays.
    CPlottedData waveforms{"graph11.tmp"};
    std::vector<CPlot>* PlotArray() override { return &waveforms.plots; }
    CRunSizing runSizing;
    const double* GetValue(CThread* run, int column, int pointIndex) override;
    void SetValue(CThread* run, int column, int pointIndex, const double* value) override;
    // Sizes the run's columns and branches by runSizing and the document's analysis kind; 0 or a
    // reported status.
    int AllocGraphArrays(int keep, int plotNumber);
    // ---- end: waveform store ----
    // ---- circuit documents ----
    // The steps of an analysis start and end that belong to the analysis window and the numeric
    // output (kAnalysisStep... in circuit/analysis_start.h). The base has no window: every step does
    // nothing and succeeds.
    virtual int AnalysisWindowStep(int step, int kind);
    int32_t windowId = 0;              // unique among the windows of the circuit document
    int32_t probeFlag = 0;             // the start was a probe start
    int32_t probeRunFlag = 0;
    int32_t quietFlag = 0;             // started by a tool that shows no limits window
    int32_t keepWindowFlag = 0;        // a failed start keeps the window open
    int32_t windowsHiddenFlag = 0;     // the start hid the other document windows
    // ---- end: circuit documents ----
    // ---- transient run ----
    // The transient analysis of the document (engine/transient_analysis.h, through the document's
    // adapter in plots/g2d_transient.cpp; one case: engine/transient_run.h). Runs every stepping and
    // Monte Carlo case of the circuit on the calling thread. 0 or a status (15055 after a reported
    // failure, 15056 stopped).
    int Transient();
    // The time-range field: Tmax and the print start (0 when the field gives none). 0, or 15055
    // after the field's message.
    int EvaluateTimeRange(CThread* run, double* tmax, double* printStart) override;
    int RunReason() const override { return runReason; }
    // An AC analysis whose printed rows read noise quantities (ONOISE, INOISE ...).
    bool RequestsNoise() const override;
    // Whether the printed rows (and the rows a window plots unprinted) read noise quantities, and
    // whether they read others.
    void PrintedRowKinds(bool* noise, bool* others) const;
    bool FixedTimeStep() const override { return fixedTimeStepOption != 0; }
    // The limits a restart raised go into the circuit's .OPTIONS: the circuit document saves its
    // state before the change as one undo step (when it is shown in a window); the circuit is then
    // marked changed.
    void RecordCircuitUndo(CThread& run, const char* title) override;
    void MarkCircuitChanged(CThread& run) override;
    // The run's maximum step and first step from "Maximum Time Step". 0 or a status.
    int SetTimeStep(CThread* run) override;
    // GMIN and PIVREL back to their values at the start of the run (savedRunOptions).
    void RestoreStartOptions(CThread& run) override;

    // The stepped quantities of the run (plots/stepping_plan.h), which the case loop builds
    // (CG2DCaseLoop::BuildStepValues) and SetupCase applies case by case.
    CSteppingPlan stepping;
    int32_t steppedCase = -1;            // the case whose values the run holds now; -1 none
    // The stepped quantities of the last run with their names and value texts, kept after the run
    // for the labels of its branches.
    std::vector<CBoundStep> shownSteps;
    int caseInProgress = 0;              // a case of the run is running now (RunCase)
    // The temperature of a DC sweep's or an AC analysis's cases: the field's first value, else the
    // analysis's; one beyond kTemperatureLimit is reported at the field (15055). 0 or a status.
    int ReadCaseTemperature(CThread& run, int field, double* temperature);
    // A text circuit's temperature field of the present analysis: the TEMP option of a SPICE3 or
    // HSPICE netlist (after the first .OPTIONS pass). An empty field leaves the analysis temperature.
    void TakeTemperatureText(CThread& run) override;
    // ---- Simulation-state snapshots: the Probe/Retrieve file (plots/snapshot_writer.h) ----
    CSnapshotWriter snapshots{*this};
    int SaveSnapshot(CThread& run) override { return snapshots.SaveSnapshot(run); }
    bool ReplayingSnapshots() const override { return snapshots.Replaying(); }
    int ReadSnapshot(CThread& run, int ratio, double* value, double* step, bool* more) override
    {
        return snapshots.ReadSnapshot(run, ratio, value, step, more);
    }
    virtual int PreparePlotWindows() { return 0; }
    // The plot side of a case and its end (PreparePlotRun, EvaluatePlotExpressions and
    // ResumePlotCurves are the analysis site's, their defaults succeed and do nothing).
    int PreparePlotCase(CThread& run) override;
    void EndPlotCase(CThread& run, int status) override;
    void CollectPrintedRowHeaders(int groups, std::vector<CRunHeaderRef>& out) const override;
    // Every output point of a transient run, the operating point first: run.time and
    // run.realSolution (indexed by node number, 0 ground) hold the accepted point.
    void StoreAcceptedPoint(CThread& run) override;
    // The share of the transient run done (its cases together) in the progress meter, whenever the
    // whole percent changes; nothing in dynamic and optimizer runs.
    void ShowRunProgress(CThread& run) override;
    int32_t shownProgress = -1;          // the percent the meter shows now; -1 none yet
    // The case restarts at T=0: the points it stored so far are void.
    void ResetCaseBranch(CThread& run) override;
    // Removes the last count points the run stored in the present case.
    void RemoveLastPoints(CThread& run, int count) { waveforms.DropLastPoints(&run, count); }
    // StoreDistortionOperatingPoint is the analysis site's (its default stores nothing).
    // The transient run's operating point (operatingPoint 1): the operating-point report.
    void WriteNumericOutput(CThread& run, int operatingPoint) override;
    // The end of the analysis: the point tables whose rows read other cases are written now.
    virtual void FinishPlots(int* status);
    // The end-of-run handling: the main run writes back the options its restarts raised. Returns the
    // final status.
    virtual int EndRun(int status);
    // The circuit's Operating Point Methods list of this analysis (CCTDoc::GetOPMethodList); null
    // without a circuit document.
    COPMethodList* MethodList(CThread& run) override;
    // The Operating Point Methods dialog's "Test For Best" times every method of the list.
    bool TimingMode(CThread& run) override { return operatingPointTiming != 0; }

    int32_t stateVariablesOption = 0;   // "State Variables": 0 Zero, 1 Read, 2 Leave, 3 Retrace
    int32_t fixedTimeStepOption = 0;    // "Fixed Time Step"
    int32_t operatingPointTiming = 0;   // the Operating Point Methods dialog times the methods
    int32_t dynamicMode = 0;            // running for Dynamic AC or Dynamic DC (RunDynamicStep)
    int32_t quietRun = 0;
    int32_t worstCaseDialogOpen = 0;
    int32_t runReason = 0;              // 0 or 1 the user, 3 a plot property sheet re-run, 4 after an edit
    int32_t steppingCount = 1;          // outer stepping cases
    int32_t monteCarloCount = 1;        // Monte Carlo cases of each stepping case
    CMonteCarloCases monteCarlo;        // the seed, the normal table and the draws of the case
    // Values a worst-case calculation gives toleranced parts for the next runs (part name, value),
    // in place of their nominal values; empty outside it.
    std::vector<std::pair<std::string, double>> worstCaseValues;
    // The worst case's Monte Carlo method: the spread (absolute tolerance) each of those parts is
    // drawn with about its value in the Monte Carlo cases (part name, tolerance), in place of its
    // own tolerances; empty outside it.
    std::vector<std::pair<std::string, double>> worstCaseSpreads;
    // GMIN and PIVREL at the start of the run (restored after the retry phases raised them).
    struct CSavedRunOptions {
        int32_t words[3] = {1, 0, 1};
        double gmin = 0.0;
        double pivrel = 0.0;
    } savedRunOptions;
    // ---- end: transient run ----
    // ---- limits and dispatch ----
    // Further analysis limits (plots/limits_data.h). The options operPointOption, operPointOnlyOption,
    // autoScaleRanges and doPssOption (Periodic Steady State) are above, as are the frequency method
    // (acSweepMethod) and the DC variable methods (dcSweepMethod).
    CDynamicSettings dynamic;              // the settings of a dynamic mode's document (slots 6, 7)
    int32_t columnWidths[6] = {60, 24, 120, 160, 80, 80};   // grid columns, pixels
    int32_t visibleRows = 3;
    int32_t fixedRows = 0;                 // leading rows of a distortion document the user keeps
    int32_t probeMode = 0;
    CAnimateSettings animate;              // how the run waits at its points (plots/animation_pause.h)
    int32_t ignoreExpressionErrors = 0;
    int32_t accumulatePlots = 0;
    int32_t stateVariablesMode = 0;        // 0 Zero, 1 Read, 2 Leave, 3 Retrace
    int32_t runOption = 0;                 // 0 normal, 1 save to disk, 2 retrieve from disk
    int32_t saveContent = 2;               // 2 all values, 1 voltages and currents only
    int32_t temperatureMethod = 0;         // 0 Linear, 1 List, 2 Log
    int32_t amplitudeMethod = 2;           // the distortion input level: 0 Linear, 1 List, 2 Log
    int32_t fundamentalMethod = 2;         // the harmonic distortion frequency, the same
    int32_t setupChanged = 0;
    int32_t pssValid = 0;
    int32_t steppingSimultaneous = 0;     // the stepped quantities step together, not nested
    int32_t selectedStepRow = 0;          // the row the Stepping dialog opens on (its last shown)
    // The load resistor the distortion settings name ("" none); the distortion set-up overrides it.
    virtual std::string KnownLoadResistor() const { return {}; }

    // Plot rows (plots/plot_rows.cpp). plotRowLinks holds, per plot of the window, the row it was
    // made from (-1 none); every row move keeps those links and the rows' parentRow right.
    std::vector<int32_t> plotRowLinks;
    int32_t visibleRowLimit = 0;           // grid lines the open window can show; 0: no window
    int32_t changeMarks = 0;               // times the circuit was marked changed
    int32_t accumulatedRuns = 0;
    virtual void MarkCircuitChanged() { ++changeMarks; }
    virtual void RefreshLimitsGrid() {}
    // The node table the default rows are filled from (its entries in use; null for none); the base
    // reads the main run's table in place.
    virtual const CNodeTable* NodesForDefaultRows() const;

    // The limits as the run reads them: while a dynamic mode runs, its temperature in the transient
    // and AC temperature fields and its frequencies in the AC frequency field.
    CLimitsRecord RunLimits() const;

    // Run dispatch (plots/run_dispatch.h).
    int SetupAnalysis(int kind);
    // What RunAnalysis calls of the engine and the window; the bases do nothing and succeed.
    // A kRoutine... value: the transient routine runs Transient(); the others are not built yet and
    // give their message (15055).
    virtual int RunAnalysisKind(int routine);
    virtual void FinishPeriodicSteadyState();
    virtual void OpenLimit(int mode) {}
    // What ProcessLimits calls to make plots. The base AddPlotRow appends a plot linked to the row.
    // 0, or 15057 (the expression failed and was reported; *failingColumn: the grid column) or a status.
    virtual int AddPlotRow(CThread* run, int row, const std::string& yExpression, int flags, int mode,
                           int* failingColumn);
    virtual int SetupPlotForRun(CThread* run, int plot, int rebuild, int ignoreErrors) { return 0; }
    virtual void RemovePlot(int plot);
    // The measures, final functions, Monte Carlo, plot layout and store sizing after the rows.
    virtual int PrepareRunPlots(CThread* run, int prepare) { return 0; }
    int32_t repeatCount = 1;
    int32_t repetitionIndex = 0;
    int32_t lastRepetition = 1;
    int32_t pssFinished = 0;             // PreparePSS succeeded: EndPSS is due after the run
    // The evaluated settings of the run (PreparePSS) and the main run's integration method before it.
    int32_t pssPeriods = 1;
    int32_t pssIterations = 5;
    double pssMaximumError = 1e-6;
    int32_t pssSavedMethod = -1;
    int32_t runCompleted = 0;
    int32_t noPlotRun = 0;
    // Set while a window shows the document: its runs compute the curves of the plot rows that do
    // not print too (the numeric output, and a batch run, keep to the rows that print).
    int32_t plotsUnprintedRows = 0;
    // quietRun: declared with the transient run fields above.
    int32_t optimizerMode = 0;
    int32_t runStopped = 0;
    int32_t plotGroupCount = 0;
    int32_t lastPlotIndex = -1;
    int32_t waveformOutput = 0;
    int32_t dataReduction[2] = {1, 1};
    int32_t lastRunMilliseconds = 0;
    int32_t removedPlotIndex = 0;
    std::vector<CPlotPage> plotPages;
    // Whether the window is split, its grid's sizes and what its panes showed (plots/pane_pages.h).
    CPanePages panes;
    // Where the analysis window (a probe's: the probe window) and the numeric-output window were
    // last shown, and the numeric output's font (plots/window_places.h).
    CAnalysisWindowPlaces windowPlaces;

    // Numeric output (results/numeric_output.h).
    CNumericOutputSettings numericOutput;
    std::unique_ptr<CTextFile> sharedOutput;
    int32_t mainHeaderWritten = 0;
    std::vector<uint8_t> branchHeaderWritten;   // per case of the document
    std::vector<int32_t> reportColumnWidths;    // per curve X and Y; restart at 0 with every file
    // The report's path: the user's name when it is allowed, else the circuit's path with the
    // analysis letter and "NO" as its extension. A refused user name is reported and emptied.
    std::string GetNumericOutputName();
    // Attaches a report stream to the run (the shared output, or a numbered file of the run's own
    // for a Monte Carlo case from 1 up); 0 or the open status.
    int OpenNumericOutput(CThread* run, bool useShared);
    int CloseNumericOutput();
    // The once-per-file part and the branch header of the run; the milliseconds spent (0 also when
    // the document writes no report). branchText: the case's branch lines.
    int WriteNumericOutput(CThread* run, bool withOperatingPoint, bool forceBranch,
                           const std::string& branchText, const class CCurveSource* curves);
    // Whether the report holds the operating-point report: the settings, or a SPICE text's .OP.
    bool OperatingPointWanted() const { return numericOutput.includeOperatingPoint || operPointMarks[0]; }
    // After an AC sweep, or at a transient run's operating point: the once-per-file part and
    // the branch header when not written yet, then the operating-point report (with the noise
    // report of an AC run) when the report asks for it.
    void WriteOperatingPointOutput(CThread& run, const std::string& branchText);
    // The part of the report written once, first: the main header, the limits, the warnings of
    // the netlist and models (and the aliases of curves). False when the stream failed.
    bool WriteReportHead(CThread& run, CTextFile& stream, const class CCurveSource* curves);
    // The branch header of a case's table written after the last case (the rows read other cases):
    // again, when the case's operating-point report already wrote one, so that every table has its
    // own.
    void WriteDeferredTableHeader(CThread& run, const std::string& branchText,
                                  const class CCurveSource* curves);
    // The "Waveform Values" section of the run's case from the curves.
    void PrintWaveformValues(CThread* run, const class CCurveSource& curves);
    // The end of a case: with final waveform functions only their marker line (the values follow
    // when the functions are computed), else the case's waveform tables.
    void EndBranchOutput(CThread* run, const class CCurveSource& curves, bool finalExpressions);
    // ---- end: limits and dispatch ----
    // ---- printed rows ----
    // The .PRINT rows of a transient run (plots/g2d_printed_rows.cpp): compiled for the run when a
    // case starts, computed at every accepted point into the waveform store, and printed at the
    // print step into the numeric output when the case ends. The base forms of PreparePlotCase,
    // StoreAcceptedPoint, EndBranch and EndPlotCase do this work.
    std::vector<CPrintedRow> printedRows;
    // The grid times of the case's branch when its rows hold Fourier functions (plots/fourier_rows.h):
    // the table prints those points; empty otherwise.
    std::vector<double> fourierGridTimes;
    int32_t printedBranchOpen = 0;     // a branch of the store takes points
    int32_t nothingPrintedReported = 0;
    // ---- end: printed rows ----
    // ---- stored results ----
    // What expressions read of the document (plots/stored_results.cpp; the routines that compile
    // and compute the rows: plots/stored_rows.h). The rows are the plots of
    // the waveform store; a case is a branch of it. The texts of expr@n references are registered
    // while the rows compile; a hidden row is made for each of them, computed and stored before the
    // rows that read it at every point and never printed.
    std::vector<std::string> branchExpressions;
    // Per branch expression: the statement of the first row that reads it.
    std::vector<CMessageSource> branchSources;
    std::vector<CPrintedRow> branchRows;
    std::vector<int32_t> caseGroupFirst;   // per case: the first case of its stepping group
    int32_t printedCase = -1;              // the case whose branch the printed rows fill
    int32_t rowsReadOtherCases = 0;        // computed again after the last case; tables written then
    int RegisterBranchExpression(const char* text, const CMessageSource* where = nullptr) override;
    bool GetRowCurve(int row, int caseIndex, CRowCurve& curve) override;
    int GetCaseCount() const override;
    int GetRowCount() const override;
    bool GetRowTexts(int row, CRowTexts& texts) const override;
    int DocumentKind() const override { return kDocKind2D; }
    // After the run: computes the final rows of every branch that left a marker. True when a row
    // was computed.
    bool CalcFinalFunctions(CThread& run);
    // After the numeric output was closed: writes the tables of the marked branches in place of
    // their markers (plots/g2d_printed_rows.cpp).
    void RewriteFinalFunctionOutput(CThread& run);
    // A branch whose table waits for the final rows: its marker number and print range.
    struct CFinalBranch {
        int marker = 0;
        int branch = 0;
        double printStart = 0.0;
        double printEnd = 0.0;
        int points = 0;
        bool failed = false;
    };
    std::vector<CFinalBranch> finalBranches;
    // The rows whose Y code holds ADD are filled from the curves they add, for the run's case. 0 or
    // the status of the first failing point.
    int ProcessAdd(CThread* run);
    // The stored points at which a DIFA or DIFD row failed (Y = 1) go to the batch report, at most
    // 20 lines in all and then one line per further case.
    void ReportExpressionErrors() override;
    // ---- end: stored results ----

    // ---- DC sweep ----
    // The DC transfer sweep of the document (engine/dc_sweep_analysis.h, through the document's
    // adapter in plots/g2d_dc_sweep.cpp; one run: DCThread). dcSweepRun holds the sweep settings of
    // the analysis in progress (plots/dc_sweep_run.h).
    CDCSweepRun dcSweepRun{*this};
    // Runs every stepping, Monte Carlo and variable-2 case on the calling thread. 0 or a status
    // (15055 after a reported failure, 15056 stopped).
    int DCSweep();
    // The analysis set-up of a DC window (kind 2), then its limits when not probing.
    int SetupDCAnalysis();
    // ---- end: DC sweep ----

    // ---- point tables (plots/g2d_point_rows.h) ----
    // The tables of the runs that print a row per accepted point (a DC sweep's value of variable 1,
    // an AC run's frequency) while an analysis runs.
    CPointTableState pointState;
    // The states of the rows' running functions at the end of the last case (Leave and Retrace).
    CExpressionStateSet expressionStates;
    // The branches of the accumulated runs while a run makes its plots again.
    std::vector<CSavedPlotBranches> savedPlots;
    // ---- end: point tables ----

    // ---- measures (plots/g2d_measures.h) ----
    // The .MEASURE statements of the run (compiled, sampled and computed by the free routines of
    // plots/g2d_measures.h) and its .WARNING statements (plots/g2d_warnings.cpp).
    std::shared_ptr<class CMeasureSet> measureSet;
    std::shared_ptr<class CWarningSet> warningSet;
    // The measurements bar's set: its performance functions by waveform and their values per case,
    // read from the circuit file's "Measurements" section when first asked for
    // (plots/measurements_data.h: MeasurementsOf).
    std::shared_ptr<class CMeasurementsData> measurements;
    // The FROM and TO times of the measures and their AT times, as breakpoints of the case.
    int AddCaseBreakpoints(CThread& run) override;
    // ---- end: measures ----

    // The circuit document's path, which names the run's state-variables file (plots/g2d_state_file.cpp).
    std::string CircuitFilePath(CThread& run) override;

    // ---- AC analysis ----
    // The AC analysis of the document (engine/ac_analysis.h, through the document's adapter in
    // plots/g2d_ac.cpp). acSettings holds the frequency range and steps and the memo of the last
    // operating point. 0 or a status (15055 after a reported failure, 15056 stopped).
    CACSettings acSettings;
    int AC();
    // The analysis set-up of an AC window (kind 1), then its limits when not probing.
    int SetupACAnalysis();
    // The circuit or the run conditions changed: every run of the circuit computes its AC operating
    // point again.
    void ForgetACOperatingPoint();
    // ---- end: AC analysis ----

    // ---- harmonic distortion (plots/g2d_harmonic.cpp, plots/harmonic_run.h) ----
    CHarmonicRun harmonic;
    CDistortionOutput distortionOutput;
    // ---- end: harmonic distortion ----

    // ---- intermodulation distortion (plots/g2d_intermod.cpp, plots/intermod_run.h) ----
    CIntermodRun intermod;
    // ---- end: intermodulation distortion ----

    // ---- stability analysis (plots/g2d_stability.cpp) ----
    // The loop gain at the probe the "Probe Name" field names, by the method of the "Method" field
    // ("Tian", else Middlebrook's): the AC sweep runs twice per case (plots/stability_run.h). The
    // first test's probe values are kept per case; during the second test LOOPGAIN is formed at
    // every frequency from both, the case's rows are printed then, and its margins computed into
    // stabilityResults. 0 or a status.
    int Stability();
    CStabilityRun stabilityRun{*this};
    const CStabilityResult* StabilityResultOf(int caseIndex) const override;
    std::vector<CStabilityResult> stabilityResults;                 // per case
    // ---- end: stability analysis ----

    // The run object of a batch position (run order, else slot 0).
    CThread* RunAtBatchPosition(int position) const;

    // ---- text macros (plots/text_macros.h) ----
    std::string ExpandTextMacros(CThread* run, const std::string& text,
                                 const CTextMacroRequest& request) const override;
};

// The stepped quantities of the document's plan while it holds some, else those of the last run.
const std::vector<CBoundStep>& SteppedQuantities(const CG2DDoc& doc);
// What the branch record of the case the run holds says: its stepping and Monte Carlo case, the
// temperature, the value of every stepped quantity and of a DC sweep's second variable
// (plots/g2d_stepping.cpp).
CBranchContext CaseBranchContext(const CG2DDoc& doc, const CThread* run);

// While it lives, a run's generation takes description as the run's step description with the
// analysis running word set (the definitions take stepped values only while an analysis runs);
// the run's own description and running word come back when it ends, the running word at once
// with EndRunning.
class CStepGeneration {
public:
    CStepGeneration(CThread& run, const CStepDescription* description);
    ~CStepGeneration();
    CStepGeneration(const CStepGeneration&) = delete;
    CStepGeneration& operator=(const CStepGeneration&) = delete;
    void EndRunning();

private:
    CThread& run_;
    const CStepDescription* description_;
    int32_t running_;
};

// A case's new netlist: generated while the analysis runs (the definitions take the values of
// description, the stepped and varied symbols, instance values and model parameters), then the
// DC sweep's targets bound again and a transient's run and printed rows prepared again. 0 or a
// reported status; the run's description is put back.
int RegenerateCase(CG2DDoc& doc, CThread* run, const CStepDescription* description);
// A Monte Carlo case's new netlist with its varied symbols (name, value): in a stepped run made
// with the present stepping case's symbols, instance values and model parameters as well (a
// varied symbol that is also stepped takes its varied value), and the case's stepped values then
// written into the new netlist again. The run's random generator is left as it was. 0 or a
// reported status (plots/g2d_stepping.cpp).
int RegenerateWithVariedSymbols(CG2DDoc& doc, CThread& run, const std::vector<std::pair<std::string, double>>& symbols);
// The value a stepped symbol has in the present stepping case; false when no step targets it.
bool SteppedSymbolValue(const CG2DDoc& doc, const std::string& name, double* value);
// The present case's stepped values written again into a netlist made again within the case (a DC
// sweep's swept symbol or netlist-shaping model parameter): the instance values and model
// parameters of the case, which the new netlist was made without. 0 or a reported status.
int ReapplyCaseSteps(CG2DDoc& doc, CThread& run);
