// The worst-case calculation on a circuit document's operating point: the runs are Dynamic DC runs
// of the circuit (the transient route's operating point, without analysis windows), each with the
// calculation's values in place of the nominal values of its toleranced parts, and the outputs are
// expressions evaluated at that operating point. The circuit is put back when the object goes.
#pragma once
#include "analysis/worst_case.h"
#include "circuit/analysis_session.h"

#include <memory>

class CCTDoc;

class CWCOperatingPointCircuit : public CWCCircuit {
public:
    explicit CWCOperatingPointCircuit(CCTDoc& circuit) : circuit_(circuit) {}
    ~CWCOperatingPointCircuit() override;

    // Enters the mode and makes the first (nominal) run, which builds the circuit's run. 0 or a
    // status (reported).
    int Begin();
    std::vector<CWCQuantity> Quantities() override;
    int Run(const std::vector<std::pair<size_t, double>>& values) override;
    int Evaluate(const std::string& expression, double& value, std::string& error) override;
    double Temperature() const override;

private:
    CCTDoc& circuit_;
    std::unique_ptr<CAnalysisSession> session_;
    std::vector<std::string> names_;   // the part of each quantity, by index
    bool modeStarted_ = false;
};

// The circuit's worst-case settings of the operating point and its tolerance sets, from its file's
// "WorstCase" and "WCTolerance" sections (defaults when it has none).
void ReadWorstCaseSettings(const CCTDoc& circuit, CWCToleranceList& options, CWCToleranceSet& sets);

// The path of the report of a worst case on the operating point: the circuit's path with the
// extension "OWC", or "OUT" when the circuit's own extension is "OWC".
std::string WorstCaseReportPath(const std::string& circuitPath);

// Stores the operating point's options (when marked used) and the tolerance sets in the circuit's
// "WorstCase" and "WCTolerance" sections, which the circuit's next save writes; the set-ups of the
// analyses that a "WorstCase" section holds stay as they are.
void StoreWorstCaseSettings(CCTDoc& circuit, const CWCToleranceList& options, const CWCToleranceSet& sets);
