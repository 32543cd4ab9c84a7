// The worst-case calculation of a circuit's operating point: how each output expression moves with
// the circuit's toleranced quantities (the input variables).
//
//   nominal   one run: every output's nominal value y0, every variable's nominal x0
//   SENS      per variable one run with x1 = 1.01 x0:  Ratio = (y0 - y1)/(x0 - x1),
//             %/% Ratio = ((y1 - y0)/y0) / ((x1 - x0)/x0)
//   RSS       bias corners from the tolerance sets' Neg and Pos (one run per corner and output),
//             then per variable the random ends x(1 -/+ r/100), r = sqrt(L^2 + sum Rnd^2):
//             low = y0 - |(y_biaslow - y0) - sqrt(sum (y_rl - y0)^2)|,
//             high = y0 + |sqrt(sum (y_rh - y0)^2) + (y_biashigh - y0)|
//   EVA       every variable at once at the end of its total range (Min% = -|N| - E,
//             Max% = |P| + E, E = L + sum Rnd) that the sign of its sensitivity says lowers
//             (raises) the output: one run per end and output
//   EVAO      (EVA (Optimizer), instead of EVA) the same ends, then per output two optimizations
//             (Hooke-Jeeves alone, tolerances "1u", from the nominal values) of the box between
//             them, one minimizing and one maximizing the output, each point one run; an end that
//             goes further than EVA's replaces it
//   MCA       one Monte Carlo run of the analysis (two with bias tolerances: each variable at
//             x(1 - N/100), then x(1 + P/100)) with each variable spread by x r/100, r = sqrt(L^2
//             + sum Rnd^2), its cases filling each output's Monte Carlo histogram; the mean m and
//             population sigma s of its values give low = m_low - SD s_low, high = m_high +
//             SD s_high; an output without a histogram (the operating point has none) says so
// L is the variable's own LOT (or DEV) tolerance in percent, N and P the sums of the sets' Neg and
// Pos values in percent.
//
// The circuit is reached through CWCCircuit, which makes the runs; the report text is written by
// WriteWorstCaseReport (worst_case_report.cpp).
#pragma once
#include "analysis/optimizer_setup.h"
#include "analysis/worst_case_options.h"
#include "support/status_codes.h"

#include <functional>
#include <string>
#include <vector>

class CMCDoc;

constexpr double kWcNoValue = 1.232343e18;   // a nominal value not found yet

constexpr int kWcMethodSens = 0, kWcMethodRss = 1, kWcMethodMcaLow = 2, kWcMethodMcaHigh = 3;
constexpr int kWcMethodEvaLow = 4, kWcMethodEvaHigh = 5;
constexpr int kWcHistogramMissing = -11;
constexpr int kWcHistogramEmpty = -12;

// One toleranced quantity as the circuit gives it.
struct CWCQuantity {
    std::string part;
    std::string parameter;
    double nominal = 0.0;
    double tolerance = 0.0;       // absolute
    std::string toleranceText;    // as the circuit writes it ("LOT=1%")
};

// The circuit a calculation runs: its toleranced quantities and operating-point runs with some of
// them moved.
class CWCCircuit {
public:
    virtual ~CWCCircuit() = default;
    virtual std::vector<CWCQuantity> Quantities() = 0;
    // One run with each (index, value) quantity at that value, the others nominal. 0 or a status
    // (reported).
    virtual int Run(const std::vector<std::pair<size_t, double>>& values) = 0;
    // An output expression at the last run. 0, or a status with the failure's text.
    virtual int Evaluate(const std::string& expression, double& value, std::string& error) = 0;
    // The run's temperature, degrees Celsius.
    virtual double Temperature() const = 0;
    // The name of the analysis the runs make, as the report's title begins ("DC OP", "Transient",
    // "AC", "DC").
    virtual std::string AnalysisName() const { return "DC OP"; }
    // One optimization of the set-up (the extreme-value search of EVA (Optimizer)), its points
    // runs of this circuit: afterwards each enabled row's and the goal's optimized values are what
    // it found. 0, or the status of its failure (reported).
    virtual int Optimize(COptimizeData& setUp) = 0;

    // MCA: the Monte Carlo histogram of an output, the circuit's histogram of the runs' analysis
    // kind whose expression is the output's (without an analysis window also one whose first
    // argument is: "High_Y(V(OUT),1)" for "V(OUT)"); where the runs have an analysis window a
    // missing one is made. Null when there is none: the runs of the operating point have no
    // histograms.
    virtual CMCDoc* OutputHistogram(const std::string& output) { return nullptr; }
    // MCA: one Monte Carlo run of the analysis, every case with each (index, value) quantity
    // drawn about that value with the (index, absolute tolerance) spread of the same index; the
    // histograms are emptied first and afterwards hold the value of each case. 0 or a status
    // (reported). Circuits without histograms refuse it.
    virtual int RunMonteCarlo(const std::vector<std::pair<size_t, double>>& centres,
                              const std::vector<std::pair<size_t, double>>& spreads,
                              const std::vector<CMCDoc*>& histograms);
    // The standard deviations a tolerance band spans (the run's "SD" option).
    virtual double StandardDeviations() const { return 2.58; }

    // Where the runs show the Monte Carlo case they are making ("Case 2 of 10"); empty: nowhere.
    std::function<void(const std::string&)> caseText;
};

// Where a calculation shows what it is doing: pane 0 the run being made ("Run SENS for R1"), pane
// 1 the Monte Carlo case of that run. Pane 1 is emptied after every run, both when the calculation
// ends, however it ends.
using CWCStatusText = std::function<void(int pane, const std::string& text)>;

// Per variable and output.
struct CWCSensEntry {
    double sensOutput = 0.0;      // output after the SENS perturbation
    double rssLow = 0.0, rssHigh = 0.0;             // random low and high parameter values
    double rssLowOutput = 0.0, rssHighOutput = 0.0; // outputs at those
    double evaLow = 0.0, evaHigh = 0.0;             // EVA parameter values
    double optLow = 0.0, optHigh = 0.0;             // the optimizer's parameter values
};

struct CWCInputVar {
    CWCQuantity quantity;
    std::string displayName;
    double nominal = kWcNoValue;
    double lotTolerance = 0.0;
    double rssMin = 0.0, rssMax = 0.0, evaMin = 0.0, evaMax = 0.0;   // percent
    double negSum = 0.0, posSum = 0.0, randomPercent = 0.0;
    double perturbed = 0.0;
    int setRow = -1;
    std::vector<CWCSensEntry> sens;
    std::vector<int> status[6];   // per method (kWcMethod...), one per output
};

struct CWCOutputResult {
    double rssLow = 0, rssHigh = 0, evaLow = 0, evaHigh = 0, optLow = 0, optHigh = 0, mcaLow = 0, mcaHigh = 0;
    double nominal = 0, sigmaLow = 0, sigmaHigh = 0, meanLow = 0, meanHigh = 0, biasLow = 0, biasHigh = 0;
};

class CWorstCaseCalculation {
public:
    CWorstCaseCalculation(CWCCircuit& circuit, CWCToleranceList& options, CWCToleranceSet& sets);
    ~CWorstCaseCalculation();
    CWorstCaseCalculation(const CWorstCaseCalculation&) = delete;
    CWorstCaseCalculation& operator=(const CWorstCaseCalculation&) = delete;

    // Collects the input variables and registers their names in the tolerance sets.
    void CollectInputVars();
    // The calculation's runs show their texts there (the worst-case dialog's status bar).
    void SetStatusText(CWCStatusText show);
    // The whole calculation; the report text goes to report. 0, or a status (reported) when the
    // calculation did not start.
    int Calculate(std::string& report);

    // Results of the last calculation, for the batch checks.
    const std::vector<CWCOutputResult>& Results() const { return results_; }
    const std::vector<CWCInputVar>& Inputs() const { return vars_; }
    // The stored result of a measure (0 RSS_LOW ... 5 MCA_HIGH) of an output.
    double Measure(size_t output, int measure) const;
    // The output's value in the "Outputs" format.
    std::string FormatOutput(double value) const;
    // A message of the run while the calculation goes, for the report: "%s: %s, %s" (the perturbed
    // variable, the caption, the text) while a variable is perturbed, else "%s, %s"; the text
    // without its trailing line end and its "File:" line.
    void LogRunMessage(const std::string& caption, const std::string& text);

private:
    friend class CWorstCaseReport;
    friend int WriteWorstCaseWorkbook(const CWorstCaseCalculation& calculation, const std::string& path);

    int ValidateTolerances();
    bool EvalToleranceText(double& value, const std::string& text, const char* column, const std::string& set,
                           const std::string& variable, std::string& errors, int& errorCount);
    int GetNominalValues();
    int SetupToleranceData(CWCInputVar& var);
    double TolerancePercent(double value, bool percent, double nominal, const CWCInputVar& var,
                            const std::string& set, int& error);
    bool HasBiasTolerances() const;
    // One run, its text shown in pane 0 while it goes; pane 1 emptied afterwards.
    int RunOnce(const std::string& text, const std::vector<std::pair<size_t, double>>& values);
    void ShowStatus(int pane, const std::string& text) const;
    int EvaluateOutput(size_t output, double& value);
    // Every variable's status of the method for the output: stopped by the user.
    void MarkStopped(int method, size_t output);
    void RunSensitivity();
    void RunRSS();
    void RunMCA();
    void RunEVA(int method);
    // EVA (Optimizer): per output the optimizations of the variables' EVA box for the lowest and
    // the highest value (the circuit's Optimize on the set-up built for them); an end found further
    // out than EVA's replaces EVA's.
    void RunEVAOptimizer();
    double Sensitivity(const CWCInputVar& var, size_t output, bool& known) const;
    bool Active(size_t output) const { return !options_.outputs[output].empty(); }
    static double X(const CWCInputVar& var);

    CWCCircuit& circuit_;
    CWCToleranceList& options_;
    CWCToleranceSet& sets_;
    CWCStatusText statusText_;
    std::vector<CWCInputVar> vars_;
    std::vector<CWCOutputResult> results_;
    COptimizeData optimizeData_;   // EVA (Optimizer)'s, the last output's after a calculation
    bool anyTolerance_ = false;
    bool nominalFailed_ = false;
    bool ranSens_ = false, ranRss_ = false, ranEva_ = false, ranMca_ = false;
    int perturbed_ = -1;          // the variable a SENS or random RSS run moves; -1 none
    bool userStop_ = false;       // Esc (or an optimization's Stop) ended a run: no more runs are made
    std::string runMessages_;     // the run's messages, written before the report's body
    // The last report's analysis name, temperature, run time, date and time, for its spreadsheet
    // copy (written after the report, it carries the report's own title line).
    std::string analysisName_ = "DC OP";
    double temperature_ = 0.0, seconds_ = 0.0;
    std::string reportDate_, reportTime_;
};

// The report of a finished calculation (the circuit's title line first).
std::string WriteWorstCaseReport(const CWorstCaseCalculation& calculation, const std::string& title,
                                 double temperature, double seconds);

// The spreadsheet copy of the last report (the "Excel" option), written to path: the report's texts
// in the cells of one sheet named after the analysis. 0; or, when the workbook cannot be written,
// message 7500 and the reason are reported and kStatusAlreadyReported comes back (nothing is left
// at path).
int WriteWorstCaseWorkbook(const CWorstCaseCalculation& calculation, const std::string& path);

// Where the spreadsheet copy of a report goes: beside it, the report's name with ".xlsx" added.
std::string WorstCaseWorkbookPath(const std::string& reportPath);
