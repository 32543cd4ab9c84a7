// The batch runner of circuit files: each batch line's circuit opens as a text circuit document,
// each analysis starts through the document's analysis command and runs through its analysis
// document, and the run's figures and written files go into the batch report.
#pragma once
#include "app/batch_run.h"

class CCTDoc;
class CThread;

class CCircuitBatchRunner : public CBatchCircuitRunner {
public:
    ~CCircuitBatchRunner() override;
    int OpenCircuit(const std::string& path, const BatchLineOptions& line, BatchCircuitInfo* info) override;
    BatchRunResult RunAnalysis(const BatchRunRequest& request) override;
    // The operating point's worst case of the open circuit (analysis/worst_case_circuit.h), its
    // report written beside the circuit ("OWC").
    BatchRunResult RunWorstCase(const BatchRunRequest& request, const BatchWcCheck& check,
                                std::vector<std::string>& misses) override;
    // The optimizer of the analysis's set-up in the circuit's "Optimize" section
    // (analysis/optimizer_run.h); when the program saves the circuits ("/SAVE") a run that ended
    // without failure writes the values it found into the circuit (Apply).
    BatchRunResult RunOptimize(const BatchRunRequest& request, const BatchOptimizeCheck& check,
                               std::vector<std::string>& misses) override;
    // IBIS files need the IBIS translator, which the program does not have yet: reported, not run.
    int TranslateIbis(const std::string& path, const BatchLineOptions& line, IbisBatchFlags* flags) override;
    // The schematic written as SPICE text (circuit/spice_translate.h).
    int TranslateToSpice(const std::string& path, const BatchLineOptions& line) override;
    // The digital path-delay list of the circuit (digital/path_report.h) in the file of "/PATHS".
    int WritePathDelays(const std::string& path, const BatchLineOptions& line) override;
    // The components of a schematic renamed in the line's order, which becomes the one kept.
    int RenameComponents(const std::string& path, const BatchLineOptions& line) override;
    // The .DEFINE symbols of a schematic that node-name texts use renamed.
    int RenameDefines(const std::string& path, const BatchLineOptions& line) override;
    // The schematic saved for an older release (circuit/old_version_save.h); nobody is there to
    // ask, so an existing file of that name is replaced.
    int SaveAsOldVersion(const std::string& path, const BatchLineOptions& line) override;
    // A schematic is written through the circuit file's writer (backup and replace), a SPICE text
    // through its text document.
    int CloseCircuit(bool save) override;
    CCTDoc* OpenDocument() override { return circuit_; }

private:
    // True with a circuit open; otherwise the message and the result's status.
    bool HasCircuit(const BatchRunRequest& request, BatchRunResult& result) const;
    // The open circuit's run when it is a schematic; null after a message otherwise (refusal: the
    // message that names a SPICE text circuit).
    CThread* SchematicRun(const std::string& path, int refusal);

    CCTDoc* circuit_ = nullptr;
    bool ownsCircuit_ = false;   // the runner opened it and closes it again
};

// Installs the circuit runner as the batch runner of the program (start-up).
void InstallCircuitBatchRunner();
