// One optimization of a circuit's analysis, without the Optimize dialog: the set-up is validated
// (ranges, start values, goals that measure something), then the method list runs, each method
// point by point through Evaluate (the parameter rows' quantities set as stepped values of one
// case, one run of the analysis, the goals measured on it), and the best point over all methods is
// kept in the set-up's optimized values. The circuit itself is not changed: its stepping, and the
// values the runs set, are put back when the run ends. Apply (WriteBackOptimizedValues,
// analysis/optimizer_write_back.h) writes the values found into the circuit's text.
#pragma once
#include "analysis/optimizer_methods.h"
#include "analysis/optimizer_setup.h"
#include "support/num_format.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CCTDoc;
class COptAnalysisCircuit;
struct CStepParam;

// The stepped quantity a parameter row names: "PARAM X" a symbol, "D DMOD(IS)" a parameter of a
// model named by its type keyword, "R1" a part's value, "D1(IS)" a part's attribute or a parameter
// of its model; a leading "DEC", "OCT" or "LIN" is stepped over. False for a text that names none.
bool ParseOptimizerQuantity(const std::string& name, CStepParam& entry);

class CG2DDoc;
class CThread;
// The window-free optimization of the set-up on the circuit's open analysis document (its kind's
// runs, the dynamic mode's when the document is that mode's): what the batch "/OPTIMIZE" lines and
// the batch worst case's EVA (Optimizer) run. 0 or the status (reported).
int RunOptimizationOn(CCTDoc& circuit, CG2DDoc& analysis, COptimizeData& setUp);
// The cases of the analysis's last run (its temperatures and stepped quantities); more than one
// gives the goals their case choice.
int OptimizerCaseCount(const CG2DDoc& document);
// Fills the row's empty Low, Initial and High texts from the present value v of its quantity in
// the run: v / factor, v and v * factor, written in the format. Whether it filled a text; status
// (may be null) receives the failure of reading the value, else 0.
bool FillOptimizerRange(CG2DDoc& document, CThread& run, COptParam& row, double factor, const CNumFormat& format,
                        int* status);

// Where the validation of a run stopped: the row and its text that was refused.
struct COptFailure {
    enum Field { kNone, kName, kLow, kHigh, kInitial, kExpression, kTo };
    int paramRow = -1;
    int goalRow = -1;
    Field field = kNone;
};

class COptimizeRun : public COptimizer {
public:
    // kind: the analysis (0 transient, 1 AC, 2 DC sweep), or a dynamic mode (6 Dynamic AC, 7
    // Dynamic DC), whose runs the points then are (the mode is entered for the run when it is not
    // on): Dynamic AC's at the mode's one frequency, its goals' complex values their magnitudes.
    COptimizeRun(CCTDoc& circuit, int kind, COptimizeData& data, const CNumFormat& format);
    ~COptimizeRun() override;

    // The runs go to the analysis the circuit has open (its window's) instead of one of their own.
    void UseOpenAnalysis() { useOpenAnalysis_ = true; }
    // Called after each point the methods show, so that a window can show the values so far.
    std::function<void()> progress;
    // The run ends at the methods' next test with the best point so far; its values are not valid.
    void RequestStop()
    {
        stopRequested = true;
        userStopped_ = true;
    }

    // Validates the set-up and runs the method list. 0; kStatusStoppedByUser when the user stopped it
    // (Stop or Esc); or the status of the failure (reported).
    int Run();
    // The run ended without failure and without a stop: its values may be applied.
    bool ResultsValid() const { return resultsValid_; }
    double PercentError() const { return percentError_; }
    bool PercentErrorValid() const { return percentErrorValid_; }
    double RmsError() const { return rmsError_; }
    // The row and text a refused set-up stopped at (none when the validation passed or stopped
    // at something no row holds).
    const COptFailure& Failure() const { return failure_; }
    // The id of the method running now, -1 between methods.
    int RunningMethod() const
    {
        return runningMethod_ >= 0 ? data_.settings.methods[static_cast<size_t>(runningMethod_)].id : -1;
    }
    // What the status line of the dialog shows: one item per method of the list.
    std::string StatusLine() const;
    // A number in the optimizer's format.
    std::string Format(double value) const;

    double Evaluate(double* x, int& status) override;
    bool ClampToBounds(double* x) override;
    double ShowPoint(const double* x) override;
    // Escape, as the analysis runs read it.
    bool BreakRequested() override;

private:
    int Validate();
    int CheckGoals();
    void RunOptimizerMethod();
    int BuildStart(double* x, int& n);
    double ObjectiveSum() const;
    bool Better(double percent, double sum) const;
    void StoreOptimizedValues(const double* x);
    void TakeCurrentGoalValues();
    void ComputeRmsError();
    void ComputePercentError();
    void ShowOptimizedTexts();

    CCTDoc& circuit_;
    int kind_;
    COptimizeData& data_;
    CNumFormat format_;
    std::unique_ptr<COptAnalysisCircuit> analysis_;
    std::vector<CStepParam> savedSteps_;
    std::vector<size_t> bound_;   // the parameter rows that take part, in order
    bool useOpenAnalysis_ = false;
    COptFailure failure_;
    bool anyEquates_ = false;
    bool analysisRan_ = false;
    bool resultsValid_ = false;
    bool userStopped_ = false;   // Stop or Esc ended the run (not a failed point)
    int status_ = 0;
    int runningMethod_ = -1;
    int evalCount_ = 0;
    double evalPercentError_ = 0.0;
    double bestPercentError_ = 1000.0;
    double bestObjective_ = 0.0;
    double percentError_ = 0.0;
    bool percentErrorValid_ = false;
    double rmsError_ = 0.0;
};
