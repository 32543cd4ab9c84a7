// The worst-case calculations on a circuit document: its toleranced resistors, capacitors and
// inductors are the input variables, and each run is a run of the circuit's analysis with the
// calculation's values in place of their nominal values. The circuit is put back when the object
// goes.
#pragma once
#include "analysis/worst_case.h"
#include "circuit/analysis_session.h"
#include "plots/mc_doc.h"

#include <functional>
#include <memory>

class CCTDoc;
class CG2DDoc;

// An optimization of the set-up on the analysis document of the worst case's runs, each point one
// run of it: the Optimize dialog the worst-case dialog opens on it, else the window-free run of the
// optimizer (RunOptimizationOn, as the batch "/OPTIMIZE" lines run it). 0 or the status (reported).
using CWCOptimizer = std::function<int(CCTDoc& circuit, CG2DDoc& analysis, COptimizeData& setUp)>;

// What the calculations on the operating point and on the analyses share: the circuit's analysis
// session, its toleranced parts and the evaluation of a text in the run.
class CWCDocumentCircuit : public CWCCircuit {
public:
    explicit CWCDocumentCircuit(CCTDoc& circuit);
    ~CWCDocumentCircuit() override;

    // The runs go to the analysis that the circuit has open (an analysis window's) when it is of
    // the kind started: no session of their own is started or closed, and the analysis keeps
    // its window's settings afterwards.
    void UseOpenAnalysis() { useOpen_ = true; }

    std::vector<CWCQuantity> Quantities() override;
    double Temperature() const override;
    // The optimizer runs on the analysis of the runs (the Dynamic DC mode's document of the
    // operating point, else the analysis's own), with the circuit's own values.
    int Optimize(COptimizeData& setUp) override;
    // Who runs the optimizations (the window-free run until one is given).
    void SetOptimizer(CWCOptimizer optimizer) { optimizer_ = std::move(optimizer); }

protected:
    // Starts the session of the run kind; 0 or the start's status (reported).
    int StartSession(int kind);
    // The runs go to the analysis, which the circuit has started already: no session is started or
    // closed.
    void AttachAnalysis(CG2DDoc& analysis);
    CG2DDoc* Analysis() const { return attached_ ? attached_ : session_ ? session_->Analysis() : nullptr; }
    // The analysis document with the run's values in place (null when the session did not start);
    // spreads: the (index, absolute tolerance) each quantity is drawn with about its value in
    // Monte Carlo cases.
    CG2DDoc* PrepareRun(const std::vector<std::pair<size_t, double>>& values,
                        const std::vector<std::pair<size_t, double>>& spreads = {});
    // Whether the runs go to the analysis of a window the circuit has open.
    bool OnOpenAnalysis() const { return attached_ != nullptr; }
    // Compiles the text as an expression of the analysis kind and evaluates it at the state the
    // last run left: its real part, and its imaginary part where imaginary is given.
    int EvaluateText(const std::string& expression, int analysisKind, double& value, std::string& error,
                     double* imaginary = nullptr);
    // Ends the session (the circuit's text stays as written).
    void CloseSession();

    CCTDoc& circuit_;

private:
    std::unique_ptr<CAnalysisSession> session_;
    bool useOpen_ = false;
    CG2DDoc* attached_ = nullptr;      // the open analysis the runs use
    int attachedUnattended_ = 0, attachedQuiet_ = 0;
    std::vector<std::string> names_;   // the part of each quantity, by index
    CWCOptimizer optimizer_;
};

// The worst case of the operating point: the runs are Dynamic DC runs of the circuit (the
// transient route's operating point, without analysis windows), and the outputs are expressions
// evaluated at that operating point.
class CWCOperatingPointCircuit : public CWCDocumentCircuit {
public:
    explicit CWCOperatingPointCircuit(CCTDoc& circuit) : CWCDocumentCircuit(circuit) {}
    ~CWCOperatingPointCircuit() override;

    // Enters the mode and makes the first (nominal) run, which builds the circuit's run. 0 or a
    // status (reported).
    int Begin();
    int Run(const std::vector<std::pair<size_t, double>>& values) override;
    int Evaluate(const std::string& expression, double& value, std::string& error) override;

private:
    bool modeStarted_ = false;
};

// The worst case of a transient, AC or DC sweep: each run is the whole analysis, and each output is
// measured on it as a numeric-output row of its own (so that performance functions such as
// X_LEVEL(DB(V(OUT)),1,1,-3) read the run's curves): its value at the last point of the first case.
// The rows are the calculation's; the analysis loses them again when the object goes.
class CWCAnalysisCircuit : public CWCDocumentCircuit {
public:
    // kind: 0 transient, 1 AC, 2 DC sweep; outputs: the expressions the calculation measures.
    CWCAnalysisCircuit(CCTDoc& circuit, int kind, std::vector<std::string> outputs);
    ~CWCAnalysisCircuit() override;

    // Starts the analysis and makes the first (nominal) run. 0 or a status (reported).
    int Begin();
    int Run(const std::vector<std::pair<size_t, double>>& values) override;
    // An output's value at the last run; any other text is evaluated at the run's last state.
    int Evaluate(const std::string& expression, double& value, std::string& error) override;
    // An output's value in one case (branch) of the last run: the value its row stored at the
    // case's last point (for a row of performance functions of an AC or DC sweep, the one the
    // case's table kept). The first case is what Evaluate gives.
    int EvaluateInCase(const std::string& expression, int branch, double& value, std::string& error);
    std::string AnalysisName() const override;
    // The circuit's histogram of the output in the analysis kind (the circuit file's, or a
    // window's): its expression is the output, or, without an analysis window, its first argument
    // is; on an analysis window a missing one is made (a histogram of the worst case's, kept by
    // the circuit after the calculation).
    CMCDoc* OutputHistogram(const std::string& output) override;
    int RunMonteCarlo(const std::vector<std::pair<size_t, double>>& centres,
                      const std::vector<std::pair<size_t, double>>& spreads,
                      const std::vector<CMCDoc*>& histograms) override;
    double StandardDeviations() const override;
    // The cases of the last run as histograms read them: an output's value in each case
    // (EvaluateInCase), another expression of the stored curves measured on each case's curves
    // (as a window's histogram reads them); an expression that is neither is refused with its
    // reason.
    CMCCaseSource& CaseSource() { return caseSource_; }

private:
    class CCaseSource : public CMCCaseSource {
    public:
        explicit CCaseSource(CWCAnalysisCircuit& owner) : owner_(owner) {}
        bool RanMonteCarlo() const override;
        int CaseBranchCount() const override;
        bool BranchUsable(int branch) const override;
        int CompileExpression(const std::string& expression, std::string& error) override;
        int EvaluateOnBranch(const std::string& expression, int branch, double& value, double& firstX,
                             double& secondX) override;

    private:
        // The output the expression names (case ignored), as the calculation spells it; "" none.
        std::string OutputOf(const std::string& expression) const;

        CWCAnalysisCircuit& owner_;
    };

    int RunWith(const std::vector<std::pair<size_t, double>>& values,
                const std::vector<std::pair<size_t, double>>& spreads);
    void AddOutputRows(CG2DDoc& analysis);
    void RemoveOutputRows(CG2DDoc& analysis);

    int kind_;
    std::vector<std::string> outputs_;
    size_t firstAdded_ = 0;   // the first row of the analysis that is an output's
    size_t added_ = 0;
    bool lastRunFailed_ = true;
    CCaseSource caseSource_{*this};
};

// The number of cases of the analysis's last run: the product of its stepped quantities' value
// counts (the temperature list among them), at least its branches and the tables it kept.
int LastRunCaseCount(const CG2DDoc& analysis);

// The circuit's worst-case settings of one set-up and its tolerance sets, from its file's
// "WorstCase" and "WCTolerance" sections (defaults when it has none); analysis names the set-up
// ("DC OP", "Transient", "AC", "DC").
void ReadWorstCaseSettings(const CCTDoc& circuit, CWCToleranceList& options, CWCToleranceSet& sets,
                           const std::string& analysis = "DC OP");

// The path of a worst-case report: the circuit's path with the extension ("OWC" for the operating
// point, "TWC", "AWC", "DWC" for the analyses), or "OUT" when the circuit's own extension is that.
std::string WorstCaseReportPath(const std::string& circuitPath, const std::string& extension = "OWC");
// The report extension of a batch analysis number (0 transient, 1 AC, 2 DC, else the operating
// point).
std::string WorstCaseReportExtension(int analysis);

// Stores the options of the analysis's set-up (when marked used) in a "WorstCase" section of its
// own, in the order "DC OP", "Transient", "AC", "DC" among the others (which stay as they are), and
// the tolerance sets in the "WCTolerance" section; the circuit's next save writes them.
void StoreWorstCaseSettings(CCTDoc& circuit, const CWCToleranceList& options, const CWCToleranceSet& sets,
                            const std::string& analysis = "DC OP");
