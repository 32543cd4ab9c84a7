#include "app/batch_runner.h"

#include "app/tospice_section.h"
#include "analysis/optimizer_run.h"
#include "analysis/optimizer_section.h"
#include "analysis/optimizer_write_back.h"
#include "analysis/worst_case_circuit.h"
#include "app/workspace.h"

#include "app/component_files_section.h"
#include "app/ibis_batch.h"
#include "support/document.h"
#include "app/startup_switches.h"
#include "circuit/analysis_session.h"
#include "circuit/cir_file.h"
#include "circuit/circuit_doc.h"
#include "circuit/rename_components.h"
#include "circuit/old_version_save.h"
#include "circuit/spice_translate.h"
#include "digital/path_report.h"
#include "engine/run_driver.h"
#include "engine/transient_loop.h"
#include "engine/transient_run.h"
#include "netlist/run_object.h"
#include "plots/dynamic_mode.h"
#include "plots/g2d_doc.h"
#include "plots/limits_data.h"
#include "plots/plot_default_records.h"
#include "plots/run_dispatch.h"
#include "results/intermod_output.h"
#include "results/numeric_output.h"
#include "circuit/output_file_name.h"
#include "support/status_codes.h"
#include "support/value_text.h"
#include "support/text_file.h"
#include "support/wait_dialog.h"
#include "text/txt_doc.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <iterator>
#include <memory>
#include <filesystem>
#include <new>
#include <strings.h>

namespace {

// Clears what the report line reads of a run, so that a run that ends early shows its own counts.
void ForgetRunFigures(CThread& run)
{
    run.tranLoop.iterationCount = 0;
    run.tranLoop.rejectedCount = 0;
    run.tranLoop.acceptedCount = 0;
    run.dcRun.analysisIterations = 0;
    run.dcRun.analysisPoints = 0;
    run.engine.acRun.analysisIterations = 0;
    run.engine.acRun.analysisPoints = 0;
    run.runTimes.Reset();
}

} // namespace

CCircuitBatchRunner::~CCircuitBatchRunner()
{
    CloseCircuit(false);
}

int CCircuitBatchRunner::OpenCircuit(const std::string& path, const BatchLineOptions& line, BatchCircuitInfo* info)
{
    CloseCircuit(false);
    const bool wasOpen = Workspace().CircuitOpen(path);
    int status = kStatusOk;
    CCTDoc* circuit = Workspace().OpenCircuit(path, &status);
    if (!circuit)
        return status != kStatusOk ? status : kStatusAlreadyReported;
    // A schematic whose components are not all defined is not run: the reader named them.
    if (!circuit->circuitFile.missingComponents.empty()) {
        if (!wasOpen)
            delete circuit;
        return kStatusAlreadyReported;
    }
    circuit_ = circuit;
    ownsCircuit_ = !wasOpen;
    BatchNumericOutputName = line.numericOutputName;
    if (info)
        info->spiceText = circuit->documentKind == kDocText;
    return kStatusOk;
}

bool CCircuitBatchRunner::HasCircuit(const BatchRunRequest& request, BatchRunResult& result) const
{
    if (circuit_)
        return true;
    WaitDialog(nullptr, 0, "E", kMsgBatchRunnerMissing, request.circuitPath.c_str());
    result.status = kStatusAlreadyReported;
    return false;
}

BatchRunResult CCircuitBatchRunner::RunAnalysis(const BatchRunRequest& request)
{
    BatchRunResult result;
    if (!HasCircuit(request, result))
        return result;
    const auto startTime = std::chrono::steady_clock::now();
    // Batch analyses are numbered as the analysis kinds (T 0, A 1, D 2, HD 3, ID 4, stability 5);
    // Dynamic AC (6) and Dynamic DC (7) run in their mode, as an AC analysis at the mode's
    // frequencies and as the transient route's operating point, bound to the mode's document.
    // The batch numbers of the two are the mode numbers.
    const bool dynamic = request.analysis == kDynamicAc || request.analysis == kDynamicDc;
    if (dynamic)
        StartDynamicMode(request.analysis == kDynamicAc ? kCommandDynamicAc : kCommandDynamicDc);
    // The mode ends with the run, also when the run throws.
    struct CModeEnd {
        bool on;
        ~CModeEnd()
        {
            if (on)
                StopDynamicMode();
        }
    } modeEnd{dynamic};
    const int kind = dynamic ? DynamicRunKind() : request.analysis;
    CAnalysisSession session(*circuit_);
    int status = session.Start(kind);
    CG2DDoc* analysis = session.Analysis();
    // Only a run that started has figures of its own: the run object still holds those of the
    // circuit's previous analysis until this one counts its own.
    const bool started = analysis != nullptr;
    if (started) {
        if (CThread* run = circuit_->GetThread())
            ForgetRunFigures(*run);
        // Nobody watches a batch run: nothing is written back into the circuit and no key pauses it.
        CRunContext& context = analysis->runContext;
        const int32_t savedUnattended = context.unattended;
        const int32_t savedQuiet = context.quiet;
        context.unattended = 1;
        context.quiet = 1;
        // The line's "/STATEVAR" stands for the State Variables option of the transient limits.
        if (kind == kAnalysisTransient && request.line && request.line->stateVariables >= 0)
            analysis->stateVariablesOption = analysis->stateVariablesMode = request.line->stateVariables;
        // "/S", "/SVI" and "/R" of the line or of the command line choose the snapshot mode.
        analysis->snapshots.batchSnapshotMode = request.stateMode;
        analysis->difaDifference = 0;
        // A line that writes pictures of the analysis (or prints it) draws what its window would:
        // the curves of the plot rows that do not print too.
        const int32_t savedUnprinted = analysis->plotsUnprintedRows;
        if (request.afterRun)
            analysis->plotsUnprintedRows = 1;
        status = dynamic ? session.RunStep([](CG2DDoc& document) { return RunDynamicStep(document); })
                         : session.Run();
        // The points at which a comparison row failed go to the report; a failed DIFA counts the run.
        analysis->ReportExpressionErrors();
        result.difaDifference = analysis->difaDifference != 0;
        context.unattended = savedUnattended;
        context.quiet = savedQuiet;
        if (request.afterRun)
            request.afterRun(*analysis);
        analysis->plotsUnprintedRows = savedUnprinted;
        const std::string numericOutput = analysis->GetNumericOutputName();
        std::error_code error;
        if (!numericOutput.empty() && std::filesystem::exists(numericOutput, error))
            result.outputFiles.push_back(numericOutput);
        if (kind == kAnalysisHarmonic || kind == kAnalysisIntermodulation) {
            const std::string tables = FindCircuitFileName(analysis->circuitDocument, kind, "WNO", false);
            if (std::filesystem::exists(tables, error)) {
                const CDistortionOutput& output = analysis->distortionOutput;
                const std::vector<uint32_t> curves(std::begin(kIntermodDefaultCurves), std::end(kIntermodDefaultCurves));
                std::vector<std::string> labels;
                for (const CMeasureColumn& column : kind == kAnalysisHarmonic ? HarmonicColumns(output, false)
                                                                              : IntermodColumns(output, curves, false))
                    labels.push_back(ColumnName(column.label));
                result.distortionOutputs.push_back({tables, std::move(labels)});
            }
        }
    }
    if (const CThread* run = started ? circuit_->GetThread() : nullptr) {
        result.nodes = static_cast<unsigned>(run->analogNodeTotal);
        if (kind == kAnalysisDc) {
            // A DC sweep counts the iterations and the accepted points of all its runs.
            result.iterations = static_cast<uint64_t>(run->dcRun.analysisIterations);
            result.solutions = static_cast<uint64_t>(run->dcRun.analysisPoints);
        } else if (kind == kAnalysisAc || kind == kAnalysisStability) {
            // An AC analysis counts its solves (one per frequency point) and its accepted points; a
            // stability analysis those of both tests.
            result.iterations = static_cast<uint64_t>(run->engine.acRun.analysisIterations);
            result.solutions = static_cast<uint64_t>(run->engine.acRun.analysisPoints);
        } else if (analysis->transientTotals.cases > 0) {
            // A transient counts the iterations and points of all its cases (stepped ones each).
            result.iterations = static_cast<uint64_t>(analysis->transientTotals.iterations);
            result.rejected = static_cast<unsigned long>(analysis->transientTotals.rejected);
            result.solutions = static_cast<uint64_t>(analysis->transientTotals.accepted);
        } else {
            result.iterations = static_cast<uint64_t>(run->tranLoop.iterationCount);
            result.rejected = static_cast<unsigned long>(run->tranLoop.rejectedCount);
            result.solutions = static_cast<uint64_t>(run->tranLoop.acceptedCount);
        }
        const CRunTimeCounters& times = run->runTimes;
        result.setupMs = times.Milliseconds(CRunTimeCounters::kSetup);
        result.loadMs = times.Milliseconds(CRunTimeCounters::kLoad);
        result.solveMs = times.Milliseconds(CRunTimeCounters::kSolve);
        result.deviceMs = times.Milliseconds(CRunTimeCounters::kDeviceUpdate);
        result.ioMs = times.Milliseconds(CRunTimeCounters::kInputOutput);
        result.truncationMs = times.Milliseconds(CRunTimeCounters::kTruncation);
        result.breakpointMs = times.Milliseconds(CRunTimeCounters::kBreakpoint);
        // A run that found no operating point keeps the "not recorded" counts, which print nothing.
        const bool anyMethod = std::any_of(std::begin(times.methodUsed), std::end(times.methodUsed),
                                           [](int32_t used) { return used != 0; });
        if (anyMethod) {
            for (int i = 0; i < CRunTimeCounters::kMethodCount; ++i)
                result.opMethodCounts[i] = times.methodUsed[i] ? run->newton.methodIterations[i] : 0;
            result.opOutcome = times.opOutcome;
        }
    }
    session.Close();

    result.status = status;
    result.stoppedByUser = status == kStatusStoppedByUser;
    result.runSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - startTime).count();
    return result;
}

namespace {

// The index of the output expression (without case) among the set-up's; -1 when it is none of them.
int FindOutput(const CWCToleranceList& options, const std::string& expression)
{
    for (size_t i = 0; i < options.outputs.size(); ++i)
        if (strcasecmp(options.outputs[i].c_str(), expression.c_str()) == 0)
            return static_cast<int>(i);
    return -1;
}

// The batch check of a worst case's results: each expected output and each of its targets.
void CheckWorstCaseTargets(const CWorstCaseCalculation& calculation, const CWCToleranceList& options,
                           const BatchWcCheck& check, std::vector<std::string>& misses)
{
    for (const BatchWcOutput& expected : check.outputs) {
        const int index = FindOutput(options, expected.expression);
        if (index < 0) {
            misses.push_back("Error Did not find /Output " + expected.expression);
            continue;
        }
        for (const BatchWcTarget& target : expected.targets) {
            const double value = calculation.Measure(static_cast<size_t>(index), target.measure);
            const double error = std::fabs(value - target.value);
            if (!(error <= target.tolerance)) {
                char line[1024];
                std::snprintf(line, sizeof line, "Error %s %.8s Target=%s Actual=%s Error=%s",
                              expected.expression.c_str(), kWcMeasureNames[target.measure],
                              calculation.FormatOutput(target.value).c_str(), calculation.FormatOutput(value).c_str(),
                              calculation.FormatOutput(error).c_str());
                misses.emplace_back(line);
            }
        }
    }
}

// Writes the report text to the path; 0 or the status, reported with the path.
int WriteReportFile(const std::string& path, const std::string& report)
{
    CTextFile file;
    int status = file.OpenOutput(path.c_str());
    if (status == kStatusOk)
        file.Write(report.c_str());
    const int closed = file.Close();
    if (status == kStatusOk)
        status = closed;
    if (status != kStatusOk)
        WaitDialog(nullptr, 0, "E", status, path.c_str());
    return status;
}

} // namespace

BatchRunResult CCircuitBatchRunner::RunWorstCase(const BatchRunRequest& request, const BatchWcCheck& check,
                                                 std::vector<std::string>& misses)
{
    BatchRunResult result;
    if (!HasCircuit(request, result))
        return result;
    const auto startTime = std::chrono::steady_clock::now();
    const bool operatingPoint = check.analysis == kBatchAnalysisDcop;
    const std::string setUp = operatingPoint ? "DC OP" : AnalysisDisplayName(check.analysis);
    CWCToleranceList options;
    CWCToleranceSet sets;
    ReadWorstCaseSettings(*circuit_, options, sets, setUp);
    options.used = 1;
    // The outputs the line checks are calculated with the circuit's own.
    for (const BatchWcOutput& output : check.outputs)
        if (FindOutput(options, output.expression) < 0)
            options.outputs.push_back(output.expression);
    {
        std::unique_ptr<CWCOperatingPointCircuit> opCircuit;
        std::unique_ptr<CWCAnalysisCircuit> analysisCircuit;
        CWCCircuit* circuit = nullptr;
        int status;
        if (operatingPoint) {
            opCircuit = std::make_unique<CWCOperatingPointCircuit>(*circuit_);
            circuit = opCircuit.get();
            status = opCircuit->Begin();
        } else {
            analysisCircuit = std::make_unique<CWCAnalysisCircuit>(*circuit_, check.analysis, options.outputs);
            circuit = analysisCircuit.get();
            status = analysisCircuit->Begin();
        }
        CWorstCaseCalculation calculation(*circuit, options, sets);
        std::string report;
        if (status == kStatusOk) {
            calculation.CollectInputVars();
            status = calculation.Calculate(report);
        }
        // The set-up was used: a schematic keeps it for its next save.
        if (circuit_->documentKind != kDocText)
            StoreWorstCaseSettings(*circuit_, options, sets, setUp);
        if (const CThread* run = circuit_->GetThread())
            result.nodes = static_cast<unsigned>(run->analogNodeTotal);
        if (status == kStatusOk) {
            const std::string path =
                WorstCaseReportPath(request.circuitPath, WorstCaseReportExtension(check.analysis));
            status = WriteReportFile(path, report);
            if (status == kStatusOk)
                result.outputFiles.push_back(path);
            // A copy that cannot be written has said so; the text report stands alone.
            if (status == kStatusOk && options.excel &&
                WriteWorstCaseWorkbook(calculation, WorstCaseWorkbookPath(path)) == kStatusOk)
                result.outputFiles.push_back(WorstCaseWorkbookPath(path));
            CheckWorstCaseTargets(calculation, options, check, misses);
        }
        result.status = status;
    }
    result.stoppedByUser = result.status == kStatusStoppedByUser;
    result.runSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - startTime).count();
    return result;
}

namespace {

// The check of one optimized result: a line when it is off its target by more than the tolerance.
void CheckOptimizedValue(const COptimizeRun& run, const char* label, const std::string& name, double actual,
                         const BatchOptimizeItem& expected, std::vector<std::string>& misses)
{
    const double error = std::fabs(actual - expected.optimized);
    if (error <= expected.tolerance)
        return;
    misses.push_back(std::string("Error ") + label + " " + name + " Target=" + run.Format(expected.optimized) +
                     " Actual=" + run.Format(actual) + " Error=" + run.Format(error));
}

// The batch checks of an optimization: each "/Find" against the last active parameter row of that
// name, each "/That" against the last goal of that expression, and the percent error.
void CheckOptimizeTargets(const COptimizeRun& run, const COptimizeData& data, const BatchOptimizeCheck& check,
                          std::vector<std::string>& misses)
{
    for (const BatchOptimizeItem& item : check.find) {
        const COptParam* found = nullptr;
        for (const COptParam& row : data.params)
            if (row.active && strcasecmp(row.name.c_str(), item.expression.c_str()) == 0)
                found = &row;
        if (found)
            CheckOptimizedValue(run, "/Find", item.expression, found->optimizedValue, item, misses);
        else
            misses.push_back("Error Did not find /Find " + item.expression);
    }
    for (const BatchOptimizeItem& item : check.that) {
        const COptGoal* found = nullptr;
        for (const COptGoal& goal : data.goals)
            if (goal.kind != kGoalNone && strcasecmp(goal.expression.c_str(), item.expression.c_str()) == 0)
                found = &goal;
        if (found)
            CheckOptimizedValue(run, "/That", item.expression, found->optimizedValue, item, misses);
        else
            misses.push_back("Error Did not find /That " + item.expression);
    }
    if (check.percentErrorGiven) {
        if (run.PercentErrorValid())
            CheckOptimizedValue(run, "/PercentError", "", run.PercentError(),
                                {"", check.percentError, check.percentErrorTolerance}, misses);
        else
            misses.emplace_back("Error No Percent Error found");
    }
}

} // namespace

BatchRunResult CCircuitBatchRunner::RunOptimize(const BatchRunRequest& request, const BatchOptimizeCheck& check,
                                                std::vector<std::string>& misses)
{
    BatchRunResult result;
    if (!HasCircuit(request, result))
        return result;
    const auto startTime = std::chrono::steady_clock::now();
    COptimizeData data;
    LoadOptimizeSetUp(*circuit_, check.analysis, data);
    COptimizeRun run(*circuit_, check.analysis, data, OptimizerFormatOf(data, PreferenceRecords().optimizer));
    result.status = run.Run();
    if (const CThread* thread = circuit_->GetThread())
        result.nodes = static_cast<unsigned>(thread->analogNodeTotal);
    // The values go into the circuit only from a run that ended well, and only when the batch
    // saves what it changed.
    if (run.ResultsValid() && Startup().save) {
        std::vector<std::string> notWritten;
        WriteBackOptimizedValues(*circuit_, data.params, notWritten);
        for (const std::string& name : notWritten)
            misses.push_back("Error Did not write back " + name);
    }
    CheckOptimizeTargets(run, data, check, misses);
    result.stoppedByUser = result.status == kStatusStoppedByUser;
    result.runSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - startTime).count();
    return result;
}

int CCircuitBatchRunner::TranslateIbis(const std::string& path, const BatchLineOptions& line, IbisBatchFlags* flags)
{
    std::string library;
    CloseCircuit(false);
    const int status = TranslateIbisInBatch(path, line, flags, &library);
    if (status != 0 || library.empty())
        return status;
    // The library's test circuit is what the line runs.
    return OpenCircuit(library, line, nullptr);
}

int CCircuitBatchRunner::TranslateToSpice(const std::string& path, const BatchLineOptions& line)
{
    if (!circuit_) {
        WaitDialog(nullptr, 0, "E", kMsgBatchRunnerMissing, path.c_str());
        return kStatusAlreadyReported;
    }
    // The saved choices, the line's dialect and words on top of them.
    SpiceTranslateSettings settings = SavedSpiceTranslateSettings();
    settings.spiceType = SpiceDialectFromText(line.translateDialect);
    if (settings.spiceType == 0) {
        WaitDialog(nullptr, 0, "E", kMsgCommandLineError, ("/TRANSLATE \"" + line.translateDialect + "\"").c_str());
        return kStatusAlreadyReported;
    }
    bool analysisWord = false;
    for (const std::string& word : line.translateWords) {
        const auto is = [&](const char* name) { return strcasecmp(word.c_str(), name) == 0; };
        if (is("TRANSIENT") || is("AC") || is("DC") || is("TF")) {
            // The analysis words name every analysis the text writes.
            if (!analysisWord)
                settings.transient = settings.ac = settings.dc = settings.tf = false;
            analysisWord = true;
        }
        if (is("TRANSIENT"))
            settings.transient = true;
        else if (is("AC"))
            settings.ac = true;
        else if (is("DC"))
            settings.dc = true;
        else if (is("TF"))
            settings.tf = true;
        else if (is("REPORT"))
            settings.report = true;
        else if (is("NOOPTIONS"))
            settings.options = false;
        else if (is("NOEXPAND"))
            settings.expandSubckt = false;
        else if (is("MAKESUBCKT"))
            settings.makeSubckt = true;
        else if (is("ADDTONOMLIB"))
            settings.addToNomLib = true;
        else if (is("FULLMODELS"))
            settings.fullModelStatements = true;
        else if (strncasecmp(word.c_str(), "SUBCKT=", 7) == 0)
            settings.subcktName = word.substr(7);
        else if (strncasecmp(word.c_str(), "PINS=", 5) == 0)
            settings.subcktPins = word.substr(5);
    }
    const int status = TranslateCircuitToSpice(*circuit_, settings, line.translateOutput);
    // Make SUBCKT's library joined the list: the next start loads it too.
    const int recorded = settings.makeSubckt ? RecordComponentFileList(Startup().settingsPath) : kStatusOk;
    return status != kStatusOk ? status : recorded;
}

int CCircuitBatchRunner::SaveAsOldVersion(const std::string& path, const BatchLineOptions& line)
{
    if (!SchematicRun(path, kMsgOldVersionNotSchematic))
        return kStatusAlreadyReported;
    const uint32_t version = OldVersionOfText(line.oldVersionTarget);
    if (version == 0) {
        WaitDialog(nullptr, 0, "E", kMsgOldVersionUnknown, path.c_str(),
                   line.oldVersionTarget.c_str());
        return kStatusAlreadyReported;
    }
    if (line.oldVersionOutput.empty()) {
        WaitDialog(nullptr, 0, "E", kMsgOldVersionNoFile, path.c_str());
        return kStatusAlreadyReported;
    }
    return SaveCircuitAsOldVersion(*circuit_, version, line.oldVersionOutput);
}

int CCircuitBatchRunner::WritePathDelays(const std::string& path, const BatchLineOptions& line)
{
    namespace fs = std::filesystem;
    CThread* run = circuit_ ? circuit_->GetThread() : nullptr;
    if (!run) {
        WaitDialog(nullptr, 0, "E", kMsgBatchRunnerMissing, path.c_str());
        return kStatusAlreadyReported;
    }
    fs::path output(line.pathsOutput);
    if (output.is_relative())
        output = fs::path(path).parent_path() / output;
    const std::string resolved = output.lexically_normal().string();
    if (strcasecmp(resolved.c_str(), fs::path(path).lexically_normal().string().c_str()) == 0) {
        WaitDialog(run, 0, "E", kMsgNameInUse, resolved.c_str());
        return kStatusAlreadyReported;
    }
    // The netlist for path analysis, generated as an analysis start generates it; no analysis runs.
    constexpr int kGenerateForPaths = kGenerateForAnalysis | 0x80;
    int status = run->generate(run->Circuit().FindMainSection(), kGenerateForPaths);
    std::string text;
    if (status == kStatusOk) {
        try {
            status = BuildRunPathReport(*run, line.pathsFrom, line.pathsTo, PreferenceRecords().pathDelay,
                                        fs::path(path).filename().string(), &text);
        } catch (const std::bad_alloc&) {
            status = kStatusOutOfMemory;
        }
    }
    // The run's tables were built for the list only.
    run->ReleaseRun(1);
    if (status != kStatusOk) {
        if (status != kStatusAlreadyReported && status != kStatusStoppedByUser)
            WaitDialog(run, 0, "E", status, "");   // a C library's text takes an argument
        return kStatusAlreadyReported;
    }
    if (const int written = WriteWholeFile(resolved.c_str(), text); written != kStatusOk) {
        WaitDialog(run, 0, "E", kMsgPathListCannotWrite, resolved.c_str(),
                   std::strerror(written > 0 && written < 200 ? written : EIO));
        return kStatusAlreadyReported;
    }
    return kStatusOk;
}

CThread* CCircuitBatchRunner::SchematicRun(const std::string& path, int refusal)
{
    CThread* run = circuit_ ? circuit_->GetThread() : nullptr;
    if (!run) {
        WaitDialog(nullptr, 0, "E", kMsgBatchRunnerMissing, path.c_str());
        return nullptr;
    }
    if (circuit_->documentKind != kDocSchematic) {
        WaitDialog(run, 0, "E", refusal, circuit_->path.c_str());
        return nullptr;
    }
    return run;
}

int CCircuitBatchRunner::RenameComponents(const std::string& path, const BatchLineOptions& line)
{
    CThread* run = SchematicRun(path, kMsgRenameNotSchematic);
    if (!run)
        return kStatusAlreadyReported;
    if (line.renameOrder != 0)
        SetRenameComponentsOrder(line.renameOrder);
    ::RenameComponents(*run, RenameComponentsOrder());
    return kStatusOk;
}

int CCircuitBatchRunner::RenameDefines(const std::string& path, const BatchLineOptions&)
{
    CThread* run = SchematicRun(path, kMsgRenameDefinesNotSchematic);
    if (!run)
        return kStatusAlreadyReported;
    ::RenameDefines(*run);
    return kStatusOk;
}

int CCircuitBatchRunner::CloseCircuit(bool save)
{
    if (!circuit_)
        return kStatusOk;
    CloseAnalysis(*circuit_);
    int saved = kStatusOk;
    if (save) {
        if (auto* text = dynamic_cast<CTxtDoc*>(circuit_)) {
            if (const int status = text->SaveFile(text->path); status != kStatusOk) {
                WaitDialog(nullptr, 0, "E", status, text->path.c_str());
                saved = kStatusAlreadyReported;
            }
        } else if (circuit_->documentKind == kDocSchematic) {
            saved = WriteCircuitFile(*circuit_, circuit_->path);
        }
    }
    if (ownsCircuit_)
        delete circuit_;
    circuit_ = nullptr;
    ownsCircuit_ = false;
    BatchNumericOutputName.clear();
    return saved;
}

void InstallCircuitBatchRunner()
{
    static CCircuitBatchRunner runner;
    SetBatchCircuitRunner(&runner);
}
