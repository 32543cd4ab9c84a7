// Batch runs: a text file whose lines each name a circuit file and, by switches, the analyses to run
// on it. The runner reads the file twice: a count pass that sizes the report's columns and counts
// the runs, then the run pass that opens each circuit, runs its analyses and writes one report line
// per run into the report (the batch file's name with the extension "DOC"), followed by totals.
// While the report is open, the messages of the message routine are written into it.
//
// Running a circuit goes through CBatchCircuitRunner, which the circuit documents and the analysis
// dispatch implement. Without one, every line that would run reports that simulation is not
// available and counts as an error.
//
// Exit code of a batch run: 0 when every line and run succeeded, 2 when any line or run had an error
// (the report names it), 27 after Esc, 1 when the report cannot be written.
#pragma once
#include "app/batch_checks.h"
#include "platform/presenter.h"
#include "support/text_file.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <vector>

class CCTDoc;
class CG2DDoc;
class CWnd;

constexpr int kBatchExitOk = 0;
constexpr int kBatchExitFatal = 1;
constexpr int kBatchExitErrors = 2;
constexpr int kBatchExitStopped = 27;

// Worst-case ("/WC") and optimizer ("/OPTIMIZE") lines run check lists instead of plain analyses.
constexpr int kCheckModeNone = 0;
constexpr int kCheckModeWorstCase = 1;
constexpr int kCheckModeOptimize = 2;

// The report label of an analysis: "T", "A", "D", "HD", "ID", "STABILITY", "DYAC", "DYDC", "",
// "DCOP"; prefixed "WC /" or "OPTIMIZE /" in those modes.
std::string AnalysisReportLabel(int analysis, int checkMode);

// Whole seconds to the nearest: "%d sec" under a minute, else "%d min" or "%d min %d sec".
std::string FormatDuration(double seconds);

// One picture export request of a batch line ("/IC", "/IA", "/IP", "/IF", "/I3", "/IH").
struct BatchOutputRequest {
    int kind = 0;            // 1 circuit page, 5 analysis plot, 12 performance, 13 Fourier, 7 3D, 6 histogram
    std::string section;     // "SECTION" ("/IC" only)
    std::string page;        // "PAGE" ("/IC", "/IA")
    std::string window;      // "WINDOW" (the other kinds)
    std::string output;      // "OUTPUT": the file to write
    std::string extraText;   // what was left after the keys
    std::string errorText;   // the first error met while reading the keys
};

// What one batch line asks for, cleared at the start of every line.
struct BatchLineOptions {
    bool analyses[8] = {};             // T, A, D, HD, ID, STABILITY, DYNAMIC_AC, DYNAMIC_DC
    bool AnyAnalysis() const
    {
        for (const bool asked : analyses)
            if (asked)
                return true;
        return false;
    }
    // Whether the line has an output request of the kind (BatchOutputRequest::kind).
    bool AsksFor(int kind) const;
    bool probe = false;
    bool printCircuit = false;
    bool printAnalysis = false;
    int stateMode = 8;                 // 8 none, 2 "/S", 16 "/SVI", 1 "/R"
    bool performance = false;          // "/PERFORMANCE"
    double performanceTolerance = 1e-3;  // "/TOL"
    int checkMode = kCheckModeNone;
    std::vector<int> checks;           // analysis of each check-list entry (worst case, optimizer)
    std::vector<BatchWcCheck> wcChecks;              // "/WC": what each analysis must reach
    std::vector<BatchOptimizeCheck> optimizeChecks;  // "/OPTIMIZE"
    std::vector<std::string> defines;  // ".DEFINE ..." statements from "/DEF"
    std::string numericOutputName;     // "/NOF"
    // "/STATEVAR name": the transient's State Variables option for this line (0 Zero, 1 Read,
    // 2 Leave, 3 Retrace); -1 keeps the circuit's own.
    int stateVariables = -1;
    // IBIS runs
    std::string ibisComponent;         // "/COMPONENT"
    std::string ibisPin;               // "/PIN"
    int ibisPoints = 400;              // "/POINTS"
    std::string ibisErrorTolerance;    // "/ERRORTOL"
    bool golden = false, standard = false, cornerMin = false, cornerTyp = false, cornerMax = false;
    // "/TRANSLATE "dialect" "file" [words]": the schematic written as SPICE text (the stand-in for
    // the translation dialog); the words tick its boxes (Transient, AC, DC, TF, Report, NoOptions,
    // NoExpand, MakeSubckt, AddToNomLib, FullModels; SUBCKT=name and PINS=a,b for Make SUBCKT).
    bool translate = false;
    std::string translateDialect;
    std::string translateOutput;
    std::vector<std::string> translateWords;
    // "/PATHS "file" [FROM=part [TO=part]]": the digital path-delay list written to the file (the
    // stand-in for the path-delay dialog of the schematic window): every path, the paths from the
    // FROM part, or the paths from the FROM part to the TO part.
    bool paths = false;
    std::string pathsOutput;
    std::string pathsFrom;
    std::string pathsTo;
    // "/RENAME ["order"]": the schematic's components renamed before the line's analyses (the
    // stand-in for the Rename Components dialog), "Left to Right" or "Top to Bottom" (any case);
    // without a word in the order chosen last.
    bool rename = false;
    int renameOrder = 0;               // kRenameLeftToRight, kRenameTopToBottom; 0 the last one
    // "/RENAMEDEFINES": the .DEFINE symbols of the schematic that node-name texts also use renamed
    // before the line's analyses, after a "/RENAME" (the stand-in for the Rename Defines command).
    bool renameDefines = false;
    // "/OLDVERSION "target" "file"": the schematic saved for an older release (the stand-in for
    // the Save As Old Version dialog): the target by its list text ("OX10" ... "OX5 Version 1").
    bool oldVersion = false;
    std::string oldVersionTarget;
    std::string oldVersionOutput;
    // "/PARTSLIST ["file"] [GROUP=name] [words]" on a component library's line: its Parts List
    // written to the file (the stand-in for the component editor's Parts List dialog), by default
    // the library's path with the extension TXT; a relative name is taken from the library's
    // folder. GROUP=name lists that group only. The words choose the delimiter (TABS, SEMICOLON,
    // COMMAS, SPACES), the qualifier (DOUBLEQUOTES, SINGLEQUOTES, NOQUOTES) and the columns (MEMO,
    // DEFINITION, SHAPE, COST, POWER); what a line does not choose stays as the last line chose it.
    bool partsList = false;
    std::string partsListOutput;
    std::string partsListGroup;        // empty: every part
    char partsListDelimiter = 0;       // 0 keeps the last choice
    int partsListQualifier = -1;       // the qualifier character, 0 none; -1 keeps the last choice
    int partsListColumns = -1;         // kPartsList... bits; -1 keeps the last choice
    std::string partsListRefused;      // the switch's text when a word is wrong
    // "/LOADMC" on the line of a Monte Carlo run's numeric output: a circuit written for every
    // case the file reports (the stand-in for the Load Monte Carlo File dialog with all its cases
    // selected), beside the run's circuit with the next free numbers.
    bool loadMonteCarlo = false;
    // skips
    bool skipNoQuiet = false, skipWin7 = false, skipWin8 = false;
    std::vector<BatchOutputRequest> outputs;
};

// The column bits of "/PARTSLIST".
constexpr int kPartsListMemo = 1;
constexpr int kPartsListDefinition = 2;
constexpr int kPartsListShape = 4;
constexpr int kPartsListCost = 8;
constexpr int kPartsListPower = 16;

// What the runner is asked to run: one analysis of an open circuit.
struct BatchRunRequest {
    std::string circuitPath;
    int analysis = 0;
    int checkMode = kCheckModeNone;
    int stateMode = 8;                 // the batch mode for this run
    bool quiet = false;                // output requests are dropped in a quiet batch
    const BatchLineOptions* line = nullptr;  // defines, "/NOF", print flags, output requests
    // Called with the analysis once it has run, before its window closes (the pictures the line
    // asks for, which draw the plot rows that do not print as well: the run computes them); empty:
    // nothing.
    std::function<void(CG2DDoc&)> afterRun;
};

// The outcome of one run, for the report line and the totals.
struct BatchRunResult {
    int status = 0;                    // 0 or 15056 count as success
    bool difaDifference = false;       // a compared value differed
    bool stoppedByUser = false;        // Esc during the run
    std::vector<std::string> outputFiles;  // report and numeric-output files the run wrote
    // The distortion numeric outputs of a harmonic or intermodulation run, each with the column
    // names of its kind, for the line's "/PERFORMANCE" check.
    struct DistortionOutput {
        std::string path;
        std::vector<std::string> labels;
    };
    std::vector<DistortionOutput> distortionOutputs;
    unsigned nodes = 0;
    uint64_t iterations = 0;
    unsigned long rejected = 0;
    uint64_t solutions = 0;
    double runSeconds = 0;
    // milliseconds
    double setupMs = 0, loadMs = 0, solveMs = 0, breakpointMs = 0, deviceMs = 0, ioMs = 0, truncationMs = 0;
    int opMethodCounts[5] = {1, 1, 1, 1, 1};  // NR, PS, DG, JG, PT
    int opOutcome = 0;                 // 1, 2 or 3 sets T1, T2 or T3
};

// What the IBIS translator of a batch line did not find.
struct IbisBatchFlags {
    bool componentNotFound = false;  // the line's "/COMPONENT" is not a component of the file
    bool pinNotFound = false;        // the line's "/PIN" is not a pin of the component
};

struct BatchCircuitInfo {
    bool spiceText = false;            // a SPICE netlist (no HD, ID or stability runs)
};

// The seam to the circuit documents and the analyses.
class CBatchCircuitRunner {
public:
    virtual ~CBatchCircuitRunner() = default;
    // Opens the circuit of a line (an existing file). 0, or a status whose message the runner has
    // delivered (it goes into the report).
    virtual int OpenCircuit(const std::string& path, const BatchLineOptions& line, BatchCircuitInfo* info) = 0;
    virtual BatchRunResult RunAnalysis(const BatchRunRequest& request) = 0;
    // Runs the worst case of one entry of a "/WC" line on the open circuit and compares its results
    // with the entry's targets: every output not found and every result off its target by more
    // than its tolerance gives one line in misses ("Error ...", without the circuit's name). The
    // default reports that simulation is not available.
    virtual BatchRunResult RunWorstCase(const BatchRunRequest& request, const BatchWcCheck& check,
                                        std::vector<std::string>& misses);
    // Runs the optimizer of one entry of an "/OPTIMIZE" line on the open circuit's set-up of that
    // analysis and checks its results as RunWorstCase does. The default reports that simulation is
    // not available.
    virtual BatchRunResult RunOptimize(const BatchRunRequest& request, const BatchOptimizeCheck& check,
                                       std::vector<std::string>& misses);
    // Runs the IBIS translator on the file of an IBIS line; 0 or a delivered status. A component
    // or pin not found is not delivered but set in flags (the batch report names it).
    virtual int TranslateIbis(const std::string& path, const BatchLineOptions& line, IbisBatchFlags* flags) = 0;
    // Translates the open circuit of the line into SPICE text as its "/TRANSLATE" asks; 0 or a
    // delivered status. The default reports that translation is not available.
    virtual int TranslateToSpice(const std::string& path, const BatchLineOptions& line);
    // Writes the digital path-delay list of the open circuit as the line's "/PATHS" asks; 0 or a
    // delivered status. The default reports that it is not available.
    virtual int WritePathDelays(const std::string& path, const BatchLineOptions& line);
    // Renames the components of the open circuit as the line's "/RENAME" asks; 0 or a delivered
    // status. The default reports that it is not available.
    virtual int RenameComponents(const std::string& path, const BatchLineOptions& line);
    // Renames the defines of the open circuit as the line's "/RENAMEDEFINES" asks; 0 or a
    // delivered status. The default reports that it is not available.
    virtual int RenameDefines(const std::string& path, const BatchLineOptions& line);
    // Saves the open circuit for an older release as the line's "/OLDVERSION" asks; 0 or a
    // delivered status. The default reports that it is not available.
    virtual int SaveAsOldVersion(const std::string& path, const BatchLineOptions& line);
    // The open circuit of the line, for its pictures and its print; null when none is open (the
    // default: a runner that keeps no document).
    virtual CCTDoc* OpenDocument() { return nullptr; }
    // Saves the circuit under its path when asked, then closes it. 0, or a status whose message the
    // runner has delivered (a save that failed: the file on disk is as it was).
    virtual int CloseCircuit(bool save) = 0;
};

// The runner in use (one that reports that simulation is not available until one is installed).
CBatchCircuitRunner& GetBatchCircuitRunner();
// Installs a runner (null: the unavailable one again) and returns the previous one.
CBatchCircuitRunner* SetBatchCircuitRunner(CBatchCircuitRunner* runner);
// True when a runner other than the unavailable one is installed.
bool BatchCircuitRunnerInstalled();

// Counters of the count pass.
struct BatchCounts {
    int nameWidth = 7;                 // "Circuit"
    int labelWidth = 0;
    int runs = 0;
};

// One batch run. While it runs it is the message sink of the batch report.
class CBatchRun : public CBatchReportSink {
public:
    CBatchRun();
    ~CBatchRun() override;
    CBatchRun(const CBatchRun&) = delete;
    CBatchRun& operator=(const CBatchRun&) = delete;

    // The whole batch run of the file: report, count pass, header, run pass, totals. Returns the
    // exit code.
    int Run(const std::string& batchPath);

    // ---- the parts, for the runner and its tests ----
    // Opens the report and writes its first line; 0 or the exit code of the failure.
    int StartBatchRun(const std::string& batchPath);
    void CountBatchRuns();
    void WriteBatchReportHeader();
    // The interpreter: the count pass with counts, the run pass without.
    void RunCommandScript(BatchCounts* counts);
    // Takes the switches and the circuit file name out of one command line; true when there is
    // something to run.
    bool ParseBatchLine(std::string* fileName, std::string& line, bool runPass);
    // Writes the totals, closes the report and returns the exit code.
    int FinishBatchRun();
    void ShowRunNumber();

    // The message sink: the report gets the message with the name of the circuit it belongs to.
    void LogMessage(CWnd* parent, const char* title, const char* text) override;
    void ReportBatchMemoryError(CWnd* parent, const char* title, const char* text);

    // Replaces "<name>" of every variable by its value.
    std::string SubstituteBatchVariables(const std::string& fileName) const;

    const BatchLineOptions& LineOptions() const { return line_; }
    const std::string& ReportPath() const { return reportPath_; }

    // Totals
    int circuits = 0;
    int simulations = 0;
    int runsWithErrors = 0;
    int runsWithDifaErrors = 0;
    int linesWithErrors = 0;           // lines that could not run as written
    int runNumber = 0;
    int totalRuns = 0;
    int picturesWritten = 0;           // the analysis pictures of the line written (or refused)
    int histogramsWritten = 0;         // the histogram pictures of the line written (or refused)
    int analysesPrinted = 0;           // the analysis windows of the line printed (or refused)
    bool circuitOutputsDone = false;   // the line's "/IC" and "/PC" were carried out (or refused)

private:
    struct RunTotals {
        double runSeconds = 0;
        double setupMs = 0, loadMs = 0, solveMs = 0, breakpointMs = 0, deviceMs = 0, ioMs = 0, truncationMs = 0;
    };

    void Print(const char* format, ...) __attribute__((format(printf, 2, 3)));
    bool ReportOpen() const { return report_.mode == kStreamWrite; }
    void FlushReport();
    void PrintText(const std::string& text);
    bool LoadBatchLines();
    void RunCommandLine(const std::string& asRead, std::string command);
    void CountCommandLine(std::string command, BatchCounts* counts);
    bool ReportLeftovers(const std::string& asRead, const std::string& leftover);
    void RunAnalyses(const std::string& path, const BatchCircuitInfo& info);
    // One entry of a "/WC" line: its run through RunOne, or the message that it cannot run.
    void RunWorstCase(const std::string& path, const BatchWcCheck& check);
    // One entry of an "/OPTIMIZE" line: its run through RunOne, or the message that it cannot run.
    void RunOptimize(const std::string& path, const BatchOptimizeCheck& check);
    // The line's requests this program cannot carry out (window images other than the analysis
    // pictures the window program writes, printing, the probe): each is reported as not run, and
    // the line counts as a run with errors.
    void ReportRequestsNotRun(const std::string& path);
    // The "/IA" requests of the line, written from the analysis after one of its runs (the window
    // program's exporter draws them).
    void OutputAnalysisPictures(const std::string& path, CG2DDoc& analysis);
    // The "/IH" requests: the pictures of the analysis's histograms whose titles they name.
    void OutputHistogramPictures(const std::string& path, CG2DDoc& analysis);
    void PrintAnalysisWindow(const std::string& path, int analysisKind, CG2DDoc& analysis);
    // The line's "/PC" print and "/IC" pictures of the open schematic, written by the window
    // program's exporter before the analyses run.
    void OutputCircuitPictures(const std::string& path, CCTDoc& circuit);
    // One run of the analysis, or with a check the worst case of a "/WC" entry, with optimize the
    // optimization of an "/OPTIMIZE" entry (their misses written into the report); its report line.
    void RunOne(const std::string& path, int analysis, const BatchWcCheck* check = nullptr,
                const BatchOptimizeCheck* optimize = nullptr);
    void WriteRunLine(const std::string& path, int analysis, const BatchRunResult& result);
    // With "/PERFORMANCE" on the line, a distortion run's numeric outputs are compared with their
    // ".Perf" references at the line's "/TOL"; the differences go into the report. True when one
    // did not match.
    bool WritePerformanceOutputs(const std::string& path, int analysis, const BatchRunResult& result);
    void ParseOutputRequests(std::string& line, const char* name, int kind);
    void ParseDefineSwitches(std::string& line, bool runPass);
    void ParseNofSwitch(std::string& line);
    // "/TRANSLATE": false (reported on the run pass) when the switch lacks its dialect or its file.
    bool ParseTranslateSwitch(std::string& line, bool runPass);
    // "/PATHS": false (reported on the run pass) when the switch lacks its file, a FROM or TO word
    // its part, or a TO its FROM.
    bool ParsePathsSwitch(std::string& line, bool runPass);
    // "/RENAME": false (reported on the run pass) when its word names no order. "/RENAMEDEFINES"
    // is a switch of its own.
    bool ParseRenameSwitch(std::string& line, bool runPass);
    // "/OLDVERSION": the target text and the quoted file name (what is wrong with them the runner
    // reports with the circuit's name).
    void ParseOldVersionSwitch(std::string& line);
    // "/PARTSLIST": false (reported on the run pass) for a word it does not know, an empty GROUP
    // or two words of one choice.
    void ParsePartsListSwitch(std::string& line);
    // The Parts List of the library file of the line; 0 or a reported status.
    int RunPartsList(const std::string& path);
    int RunLoadMonteCarlo(const std::string& path);
    // The command-line error of a switch, reported on the run pass only.
    void RefuseSwitch(const std::string& text, bool runPass);
    bool TryVariableLine(const std::string& line);
    bool JumpToLabel(const std::string& label, size_t* next);
    void CheckEscape();
    // Once per folder of a batch: removes the temporary files a killed earlier run left there.
    void RemoveLeftoversBeside(const std::string& file);
    void QuoteExistingPaths(std::string& line) const;
    std::string ResolveCircuitPath(const std::string& name) const;
    int RunIbis(const std::string& path);

    std::string batchPath_;
    std::string batchFolder_;
    std::string reportPath_;
    // Written under a temporary name and renamed into place by FinishBatchRun: a batch run that
    // ends at once (a second signal, a crash) keeps the previous report whole.
    CTextFile report_;
    std::set<std::string> sweptFolders_;   // the folders RemoveLeftoversBeside has cleaned
    CBatchReportSink* previousSink_ = nullptr;
    bool sinkInstalled_ = false;
    std::vector<std::string> lines_;
    int nameWidth_ = 7;
    int labelWidth_ = 0;
    bool stop_ = false;
    bool stoppedByUser_ = false;
    bool finished_ = false;
    bool reported_ = false;            // the current line already has its message
    int errorMessages_ = 0;            // error messages the report got so far
    int exitCode_ = kBatchExitOk;
    BatchLineOptions line_;
    std::string currentCircuit_;       // the circuit whose messages the report gets
    std::vector<std::string> variableNames_;
    std::vector<std::string> variableValues_;
    std::vector<std::string> labelsJumped_;
    RunTotals totals_;
    std::chrono::steady_clock::time_point start_;
};

// "ondrix @file": runs the batch file named by the start-up state; returns the exit code.
int RunStartupBatch();
