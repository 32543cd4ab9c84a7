// A batch run in a scratch folder with a recording runner in place of the circuit documents and
// analyses, and the recording presenter in place of the windows.
#pragma once
#include "../common/temp_dir.h"
#include "../support/recording_presenter.h"
#include "app/batch_run.h"
#include "app/startup_switches.h"
#include "support/status_codes.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace testdoubles {

struct RecordedRun {
    std::string circuit;  // file name without folder
    int analysis = -1;
    int stateMode = 0;
    int stateVariables = -1;   // the line's "/STATEVAR"
    std::vector<std::string> defines;
    std::string numericOutputName;
    size_t outputRequests = 0;
};

class RecordingBatchRunner : public CBatchCircuitRunner {
public:
    int OpenCircuit(const std::string& path, const BatchLineOptions&, BatchCircuitInfo* info) override
    {
        opened.push_back(Name(path));
        info->spiceText = spiceTextFiles.count(Name(path)) != 0;
        return 0;
    }
    BatchRunResult RunAnalysis(const BatchRunRequest& request) override
    {
        RecordedRun run;
        run.circuit = Name(request.circuitPath);
        run.analysis = request.analysis;
        run.stateMode = request.stateMode;
        run.stateVariables = request.line->stateVariables;
        run.defines = request.line->defines;
        run.numericOutputName = request.line->numericOutputName;
        run.outputRequests = request.line->outputs.size();
        runs.push_back(run);
        BatchRunResult result = sample;
        if (outcome)
            outcome(runs.size(), result);
        return result;
    }
    BatchRunResult RunWorstCase(const BatchRunRequest& request, const BatchWcCheck& check,
                                std::vector<std::string>&) override
    {
        worstCases.emplace_back(Name(request.circuitPath), check.analysis);
        return sample;
    }
    BatchRunResult RunOptimize(const BatchRunRequest& request, const BatchOptimizeCheck& check,
                               std::vector<std::string>&) override
    {
        optimizations.emplace_back(Name(request.circuitPath), check.analysis);
        return sample;
    }
    int TranslateIbis(const std::string& path, const BatchLineOptions&, IbisBatchFlags*) override
    {
        translated.push_back(Name(path));
        return 0;
    }
    int CloseCircuit(bool save) override
    {
        closed.push_back(save);
        return 0;
    }

    static std::string Name(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

    BatchRunResult sample;
    // Changes the result of the n-th run (counted from 1).
    std::function<void(size_t, BatchRunResult&)> outcome;
    std::map<std::string, bool> spiceTextFiles;
    std::vector<std::string> opened;
    std::vector<RecordedRun> runs;
    std::vector<std::pair<std::string, int>> worstCases;   // circuit and analysis of each worst case
    std::vector<std::pair<std::string, int>> optimizations;   // and of each optimization
    std::vector<std::string> translated;
    std::vector<bool> closed;
};

} // namespace testdoubles

class BatchRunTest : public ::testing::Test {
protected:
    // Every batch starts from the program's default command-line state, whatever a test before set.
    BatchRunTest()
    {
        previous_ = SetBatchCircuitRunner(&runner);
        Startup() = CStartupState{};
    }
    ~BatchRunTest() override
    {
        SetBatchCircuitRunner(previous_);
        Startup() = CStartupState{};
        BatchMode = kBatchModeNone;
    }

    // Writes empty circuit files of these names.
    void Circuits(std::initializer_list<const char*> names)
    {
        for (const char* name : names)
            WriteBytes(dir / name, "* circuit\n");
    }

    // Runs the batch file of these lines and returns the exit code; the report is in report.
    int RunBatch(const std::string& text, const std::string& name = "run.bat")
    {
        WriteBytes(dir / name, text);
        CBatchRun batch;
        const int code = batch.Run(dir / name);
        reportPath = batch.ReportPath();
        runNumber = batch.runNumber;
        totalRuns = batch.totalRuns;
        report.clear();
        for (char c : ReadBytes(reportPath))
            if (c != '\r')
                report += c;
        return code;
    }

    bool ReportHas(const std::string& text) const { return report.find(text) != std::string::npos; }

    std::vector<int> Analyses() const
    {
        std::vector<int> analyses;
        for (const testdoubles::RecordedRun& run : runner.runs)
            analyses.push_back(run.analysis);
        return analyses;
    }

    TempDir dir;
    testdoubles::MessageEnvironment messages;
    testdoubles::RecordingBatchRunner runner;
    std::string report;
    std::string reportPath;
    int runNumber = 0;   // "Run %d of %d" at the end
    int totalRuns = 0;

private:
    CBatchCircuitRunner* previous_ = nullptr;
};
