/*
 * Works out how far a circuit's output expressions can move when its toleranced quantities do, by
 * rerunning the circuit with those quantities shifted. The caller collects the input variables
 * first; Calculate then checks the tolerance texts, makes the nominal run, runs the chosen methods
 * and has the report text written. The methods share vars_ and results_, where an output's
 * position in the options indexes its results, sensitivities and statuses. The order matters:
 * tolerances become percentages of the nominal values, SENS supplies the slopes that RSS and EVA
 * use to choose a direction, and the optimizer searches the box that EVA leaves behind. A stop by
 * the user is remembered in userStop_, and the later methods then only mark their results as
 * stopped or return.
 */
#include "analysis/worst_case.h"

#include "plots/mc_doc.h"

#include "analysis/optimizer_methods.h"
#include "support/status_codes.h"
#include "support/text_copy.h"
#include "platform/presenter.h"
#include "support/date_time_text.h"
#include "support/message_text.h"
#include "support/wait_dialog.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>

namespace {

// A message text without its severity mark.
std::string WithoutSeverity(std::string text)
{
    // The mark is removed inside the string's own buffer, which leaves size() at the old length.
    // Cutting the string at its new terminator keeps stray characters out of text joined to it
    // later.
    StripMessagePrefix(text.data(), nullptr);
    text.resize(std::strlen(text.c_str()));
    return text;
}

// Flushes values below 1e-40 in magnitude to zero. The 1e-50 that X() puts in place of a zero
// nominal therefore comes out as 0 again: with r = 2, (1 + 2/100) * 1e-50 is stored as 0.
double Tiny(double value)
{
    return std::fabs(value) < 1e-40 ? 0.0 : value;
}

// While the methods run, the messages that go to a batch report are also the worst-case report's.
class CRunMessageCapture : public CBatchReportSink {
public:
    explicit CRunMessageCapture(CWorstCaseCalculation& calculation) : calculation_(calculation)
    {
        // With no batch report open this object is not installed as a sink and previous_ stays
        // null, so the destructor has nothing to put back.
        if (IsBatchReportOpen())
            previous_ = SetBatchReportSink(this);
    }
    ~CRunMessageCapture() override
    {
        if (previous_)
            SetBatchReportSink(previous_);
    }
    CRunMessageCapture(const CRunMessageCapture&) = delete;
    CRunMessageCapture& operator=(const CRunMessageCapture&) = delete;

    // Reached through the installed sink, so previous_ is set by then. The calculation takes its
    // copy first and the message then goes on unchanged to the batch report. The null checks are
    // there because the calculation takes std::string, which must not be built from a null
    // pointer.
    void LogMessage(CWnd* parent, const char* title, const char* text) override
    {
        calculation_.LogRunMessage(GetMessageCaption(title ? title : ""), text ? text : "");
        previous_->LogMessage(parent, title, text);
    }

private:
    CWorstCaseCalculation& calculation_;
    CBatchReportSink* previous_ = nullptr;
};

} // namespace

// Keeps references to all three arguments, so they must outlive the calculation. Calculate also
// edits the options and the tolerance sets in place: it trims outputs, may clear doEvao and may
// clear a Pos text.
CWorstCaseCalculation::CWorstCaseCalculation(CWCCircuit& circuit, CWCToleranceList& options, CWCToleranceSet& sets)
    : circuit_(circuit), options_(options), sets_(sets)
{
}

// Gives the divisor and base value for percentages, with 1e-50 for a zero or not yet known
// nominal. An absolute tolerance survives the detour: 0.001 on a zero nominal becomes 0.001 /
// 1e-50 * 100 = 1e49 percent, and 1e-50 * (1 + 1e49 / 100) is 0.001 again.
double CWorstCaseCalculation::X(const CWCInputVar& var)
{
    return var.nominal == 0.0 || var.nominal == kWcNoValue ? 1e-50 : var.nominal;
}

// The position of a variable in vars_ is the index handed to the circuit's Run and RunMonteCarlo,
// so the order of Quantities() must be kept and no entry skipped.
void CWorstCaseCalculation::CollectInputVars()
{
    vars_.clear();
    for (CWCQuantity& quantity : circuit_.Quantities()) {
        CWCInputVar var;
        // Built before the quantity is moved from on the next line. A part "R1" with parameter "R"
        // shows as "R1.R", which is also the name that looks up its row in the tolerance sets.
        var.displayName = quantity.parameter.empty() ? quantity.part : quantity.part + "." + quantity.parameter;
        var.quantity = std::move(quantity);
        sets_.AddName(var.displayName);
        vars_.push_back(std::move(var));
    }
}

// Evaluates one Neg, Pos or Rnd text and returns whether it was a percentage. "5%" gives 5 and
// true, "10" gives 10 and false, and a blank text gives 0 and false without counting as an error.
// The text may be an expression, since the circuit evaluates it.
bool CWorstCaseCalculation::EvalToleranceText(double& value, const std::string& given, const char* column,
                                              const std::string& set, const std::string& variable,
                                              std::string& errors, int& errorCount)
{
    value = 0.0;
    std::string text = TrimmedCopy(given, " ");
    if (text.empty())
        return false;
    const bool percent = text.back() == '%';
    if (percent)
        text.pop_back();
    std::string message;
    if (circuit_.Evaluate(text, value, message) != kStatusOk) {
        value = 0.0;
        ++errorCount;
        char line[600];
        // The first ten failures are listed in full, the eleventh adds only "...", and later ones
        // add nothing, which keeps the message to a readable length. Counting goes on, because
        // ValidateTolerances stops on the count.
        if (errorCount <= 10)
            std::snprintf(line, sizeof line, "%s %s %s %s=%s\n", set.c_str(), variable.c_str(), column,
                          given.c_str(), WithoutSeverity(message).c_str());
        else
            std::snprintf(line, sizeof line, "...");
        if (errorCount <= 11)
            errors += line;
    }
    return percent;
}

// Turns the texts of the tolerance sets into numbers for the variables of this circuit and notes
// each variable's row. The later steps index set.entries by setRow without a check, so this has to
// succeed before they run.
int CWorstCaseCalculation::ValidateTolerances()
{
    std::string errors;
    int errorCount = 0;
    for (CWCInputVar& var : vars_) {
        var.setRow = sets_.FindName(var.displayName);
        if (var.setRow < 0)
            continue;
        for (CWCToleranceColumn& set : sets_.columns) {
            if (errorCount > 10)
                break;
            // Collecting the variables may have added names since the column was last sized.
            // Without the resize, setRow could point past the end of the entries.
            set.entries.resize(sets_.names.size());
            CWCToleranceEntry& entry = set.entries[static_cast<size_t>(var.setRow)];
            entry.negPercent = EvalToleranceText(entry.neg, entry.negText, "Neg", set.name, var.displayName, errors, errorCount);
            // Has to come between the two evaluations: once the Pos text is cleared, its
            // evaluation below yields 0. With Neg "5%" and Pos "3%" in one set, only the 5%
            // remains. Neg in one set and Pos in another can still both count.
            if (entry.neg != 0.0 && IsNonZeroText(entry.posText))
                entry.posText.clear();   // Neg wins
            entry.posPercent = EvalToleranceText(entry.pos, entry.posText, "Pos", set.name, var.displayName, errors, errorCount);
            entry.rndPercent = EvalToleranceText(entry.rnd, entry.rndText, "Rnd", set.name, var.displayName, errors, errorCount);
        }
    }
    if (errors.empty())
        return kStatusOk;
    WaitDialog(nullptr, 0, "sF", 'E', "%s", errors.c_str());
    return kStatusAlreadyReported;
}

// Brings a tolerance to percent of the nominal: an absolute 5 on 1000 gives 0.5, while a value
// already in percent passes through. Once error is set, further calls return 0 at once, so a
// variable gives one message however many of its entries are affected.
double CWorstCaseCalculation::TolerancePercent(double value, bool percent, double nominal, const CWCInputVar& var,
                                               const std::string& set, int& error)
{
    if (error)
        return 0.0;
    if (!percent)
        return value / nominal * 100.0;
    // The exact comparison works because X() returns this very literal for a zero nominal. A
    // percentage of zero has no meaning and is refused, whereas an absolute tolerance was already
    // converted above.
    if (nominal == 1e-50 && value != 0.0) {
        WaitDialog(nullptr, 0, "EMM", kMsgWcPercentOfZero, "Input", var.displayName.c_str(), "Tolerance", set.c_str());
        error = kStatusAlreadyReported;
        return 0.0;
    }
    return value;
}

// Adds up one variable's tolerances over all the sets. With LOT 1%, Rnd 2% and Neg 5%, q = 1 + 4 =
// 5 gives a random part of 2.236%, so rssMin is 7.236. The random parts add linearly for EVA, e =
// 1 + 2 = 3, so evaMin is -8. Note that rssMin is a magnitude while evaMin carries its sign.
int CWorstCaseCalculation::SetupToleranceData(CWCInputVar& var)
{
    var.rssMin = var.rssMax = var.evaMin = var.evaMax = 0.0;
    if (var.quantity.toleranceText.empty())
        return kStatusOk;
    const double x = X(var);
    const double lot = var.lotTolerance / x * 100.0;
    if (var.setRow < 0)
        return kStatusOk;
    double n = 0.0, p = 0.0, q = lot * lot, e = lot;
    int error = kStatusOk;
    for (const CWCToleranceColumn& set : sets_.columns) {
        const CWCToleranceEntry& entry = set.entries[static_cast<size_t>(var.setRow)];
        n += TolerancePercent(entry.neg, entry.negPercent != 0, x, var, set.name, error);
        p += TolerancePercent(entry.pos, entry.posPercent != 0, x, var, set.name, error);
        const double r = TolerancePercent(entry.rnd, entry.rndPercent != 0, x, var, set.name, error);
        q += r * r;
        e += r;
    }
    if (error)
        return error;
    // Calculate runs the methods only when some variable sets this flag; otherwise just the
    // nominal values are reported.
    if (lot != 0.0 || n != 0.0 || p != 0.0 || q != 0.0)
        anyTolerance_ = true;
    var.randomPercent = std::sqrt(q);
    var.negSum = n;
    var.posSum = p;
    var.rssMin = Tiny(std::fabs(n) + var.randomPercent);
    var.rssMax = Tiny(std::fabs(p) + var.randomPercent);
    var.evaMin = Tiny(-std::fabs(n) - e);
    var.evaMax = Tiny(std::fabs(p) + e);
    return kStatusOk;
}

// Decides whether RSS needs its corner runs and whether MCA needs a second pass. It reads the
// evaluated numbers, so it depends on ValidateTolerances having filled the entries.
bool CWorstCaseCalculation::HasBiasTolerances() const
{
    for (const CWCInputVar& var : vars_)
        if (var.setRow >= 0)
            for (const CWCToleranceColumn& set : sets_.columns) {
                const CWCToleranceEntry& entry = set.entries[static_cast<size_t>(var.setRow)];
                if (entry.neg != 0.0 || entry.pos != 0.0)
                    return true;
            }
    return false;
}

// Writes to the circuit, which must therefore still exist at this point.
CWorstCaseCalculation::~CWorstCaseCalculation()
{
    // The circuit may make runs after the calculation is gone.
    circuit_.caseText = nullptr;
}

// The function given to the circuit captures this object, which is why the destructor removes it.
// Passing an empty function detaches the circuit again.
void CWorstCaseCalculation::SetStatusText(CWCStatusText show)
{
    statusText_ = std::move(show);
    if (statusText_)
        circuit_.caseText = [this](const std::string& text) { ShowStatus(1, text); };
    else
        circuit_.caseText = nullptr;
}

void CWorstCaseCalculation::ShowStatus(int pane, const std::string& text) const
{
    if (statusText_)
        statusText_(pane, text);
}

// Leaves the circuit at the values of this run, and EvaluateOutput reads from there. An output
// must therefore be evaluated before the next run is made.
int CWorstCaseCalculation::RunOnce(const std::string& text, const std::vector<std::pair<size_t, double>>& values)
{
    ShowStatus(0, text);
    const int status = circuit_.Run(values);
    // The analysis showed its Monte Carlo cases there while it ran.
    ShowStatus(1, "");
    // Esc ends the whole calculation, not only this run: every method stops at its next run.
    userStop_ = userStop_ || status == kStatusStoppedByUser;
    return status;
}

void CWorstCaseCalculation::MarkStopped(int method, size_t output)
{
    for (CWCInputVar& var : vars_)
        var.status[method][output] = kStatusStoppedByUser;
}

// Sets value to 0 on failure and reports the reason itself. Callers keep the returned status
// beside the value, which tells a failed 0 from a calculated one.
int CWorstCaseCalculation::EvaluateOutput(size_t output, double& value)
{
    std::string error;
    const int status = circuit_.Evaluate(options_.outputs[output], value, error);
    if (status != kStatusOk) {
        value = 0.0;
        WaitDialog(nullptr, 0, "E", kMsgWcOutputNamesNothing, options_.outputs[output].c_str(),
                   WithoutSeverity(error).c_str());
        return kStatusAlreadyReported;
    }
    return kStatusOk;
}

// Makes the run with nothing moved, then fixes each variable's nominal and percentages. An error
// in a variable's tolerances ends it before any output is evaluated.
int CWorstCaseCalculation::GetNominalValues()
{
    const int status = RunOnce("Get Nominal Value", {});
    if (status != kStatusOk)
        return status;
    for (CWCInputVar& var : vars_) {
        var.nominal = var.quantity.nominal;
        // Until a SENS run moves it: a variable whose run failed has no sensitivity.
        var.perturbed = var.nominal;
        var.lotTolerance = var.quantity.tolerance;
        if (const int setup = SetupToleranceData(var))
            return setup;
    }
    bool any = false;
    int failure = kStatusOk;
    for (size_t i = 0; i < options_.outputs.size(); ++i) {
        if (!Active(i))
            continue;
        const int evaluated = EvaluateOutput(i, results_[i].nominal);
        if (evaluated == kStatusOk)
            any = true;
        else
            failure = evaluated;
    }
    // One output that evaluates is enough to go on; the failed ones have been reported and keep a
    // nominal of 0.
    return any ? kStatusOk : failure;
}

// Slope of the output between the nominal and the SENS run. With x going from 1000 to 1010 and the
// output from 5 to 4.9, it is (5 - 4.9) / (1000 - 1010) = -0.01. Without a successful SENS run the
// two x values are equal, so known comes back false and the division by zero is avoided.
double CWorstCaseCalculation::Sensitivity(const CWCInputVar& var, size_t output, bool& known) const
{
    const double x0 = var.nominal;
    const double x1 = var.perturbed;
    known = var.status[kWcMethodSens][output] == 0 && x0 != x1;
    if (!known)
        return 0.0;
    return (results_[output].nominal - var.sens[output].sensOutput) / (x0 - x1);
}

void CWorstCaseCalculation::RunSensitivity()
{
    ranSens_ = true;
    for (size_t v = 0; v < vars_.size(); ++v) {
        CWCInputVar& var = vars_[v];
        // Uses X() because 1% of a zero nominal would not move the variable at all.
        const double x1 = X(var) * 1.01;
        int status = kStatusStoppedByUser;
        if (!userStop_) {
            // Set only while the run goes, so that LogRunMessage puts this variable's name before
            // the messages of that run.
            perturbed_ = static_cast<int>(v);
            status = RunOnce("Run SENS for " + var.displayName, {{v, x1}});
            perturbed_ = -1;
        }
        if (status == kStatusStoppedByUser)
            std::fill(var.status[kWcMethodSens].begin(), var.status[kWcMethodSens].end(), kStatusStoppedByUser);
        if (status != kStatusOk)
            continue;   // the run's own message told why
        for (size_t i = 0; i < options_.outputs.size(); ++i)
            if (Active(i))
                var.status[kWcMethodSens][i] = EvaluateOutput(i, var.sens[i].sensOutput);
        // Set only after a successful run. This makes the variable count as moved for all outputs,
        // while the status of each output still tells whether its own evaluation worked.
        var.perturbed = x1;
    }
}

void CWorstCaseCalculation::RunRSS()
{
    ranRss_ = true;
    const bool bias = HasBiasTolerances();
    // Stays set from one output to the next, so after one failed run no further RSS runs are made.
    bool failed = false;
    for (size_t i = 0; i < options_.outputs.size(); ++i) {
        if (!Active(i))
            continue;
        if (userStop_) {
            MarkStopped(kWcMethodRss, i);
            continue;
        }
        CWCOutputResult& result = results_[i];
        if (!bias) {
            // With no Neg or Pos tolerance both corners are the nominal point, which saves two
            // runs per output.
            result.biasLow = result.biasHigh = result.nominal;
        } else if (!failed) {
            // Case 0 is the corner that lowers the output, case 1 the one that raises it.
            std::vector<std::pair<size_t, double>> lower, raise;
            for (size_t v = 0; v < vars_.size(); ++v) {
                const CWCInputVar& var = vars_[v];
                const double x = X(var);
                bool known = false;
                const double s = Sensitivity(var, i, known);
                const double down = x * (1 - var.negSum / 100), up = x * (1 + var.posSum / 100);
                // A zero or unknown slope is handled like a falling one: the variable goes up in
                // the lowering corner and down in the raising one. For a nominal of 1000 with Neg
                // 5% in one set and Pos 3% in another, down is 950 and up is 1030.
                const bool rising = known && s > 0;
                lower.emplace_back(v, rising ? down : up);
                raise.emplace_back(v, rising ? up : down);
            }
            const std::string text = "Calculate Bias Change for RSS for " + options_.outputs[i];
            int status = RunOnce(text, lower);
            if (status == kStatusOk)
                status = EvaluateOutput(i, result.biasLow);
            // The low corner is evaluated before this run, because the run replaces the values
            // that evaluation reads.
            if (status == kStatusOk)
                status = RunOnce(text, raise);
            if (status == kStatusOk)
                status = EvaluateOutput(i, result.biasHigh);
            if (status != kStatusOk) {
                failed = true;
                for (CWCInputVar& var : vars_)
                    var.status[kWcMethodRss][i] = status;
            }
        }
        result.biasLow = Tiny(result.biasLow);
        result.biasHigh = Tiny(result.biasHigh);
        for (size_t v = 0; v < vars_.size(); ++v) {
            CWCInputVar& var = vars_[v];
            CWCSensEntry& entry = var.sens[i];
            const double x = X(var);
            const double r = var.randomPercent;
            entry.rssLow = Tiny((1 - r / 100) * x);
            entry.rssHigh = Tiny((1 + r / 100) * x);
            // The estimate takes the random changes from the SENS slopes and makes no runs.
            // Otherwise each variable costs two runs for each output. It needs doSens as well as
            // the estimate option.
            if (options_.estimate && options_.doSens) {
                bool known = false;
                const double s = Sensitivity(var, i, known);
                entry.rssLowOutput = result.nominal - (entry.rssLow - x) * s;
                entry.rssHighOutput = (entry.rssHigh - x) * s + result.nominal;
            } else if (userStop_) {
                var.status[kWcMethodRss][i] = kStatusStoppedByUser;
            } else if (!failed) {
                perturbed_ = static_cast<int>(v);
                const std::string text =
                    "Calculate Random Change for RSS for " + options_.outputs[i] + " " + var.displayName;
                int status = RunOnce(text, {{v, entry.rssLow}});
                if (status == kStatusOk)
                    status = EvaluateOutput(i, entry.rssLowOutput);
                if (status == kStatusOk)
                    status = RunOnce(text, {{v, entry.rssHigh}});
                if (status == kStatusOk)
                    status = EvaluateOutput(i, entry.rssHighOutput);
                perturbed_ = -1;
                if (status != kStatusOk) {
                    failed = true;
                    var.status[kWcMethodRss][i] = status;
                }
            }
            entry.rssLowOutput = Tiny(entry.rssLowOutput);
            entry.rssHighOutput = Tiny(entry.rssHighOutput);
        }
        // The bias corners moved by the root of the summed squares of the random changes.
        double lowSum = 0.0, highSum = 0.0;
        for (const CWCInputVar& var : vars_) {
            lowSum += std::pow(var.sens[i].rssLowOutput - result.nominal, 2);
            highSum += std::pow(var.sens[i].rssHighOutput - result.nominal, 2);
        }
        // Example: with a nominal output of 5, a low corner of 4.9 and random changes of 0.03 and
        // 0.04, the root is 0.05, the change is -0.1 - 0.05 = -0.15 and rssLow is 4.85. Taking the
        // magnitude below keeps rssLow at or under the nominal and rssHigh at or over it.
        const double lowChange = (result.biasLow - result.nominal) - std::sqrt(lowSum);
        const double highChange = std::sqrt(highSum) + (result.biasHigh - result.nominal);
        result.rssLow = result.nominal - std::fabs(lowChange);
        result.rssHigh = result.nominal + std::fabs(highChange);
    }
}

// Default for circuits without histograms: it reports the refusal and returns a failure status, so
// RunMCA records no statistics from it. A circuit that supplies histograms has to override it.
int CWCCircuit::RunMonteCarlo(const std::vector<std::pair<size_t, double>>&,
                              const std::vector<std::pair<size_t, double>>&, const std::vector<CMCDoc*>&)
{
    WaitDialog(nullptr, 0, "sF", 'E', "%s", "Monte Carlo runs need an analysis with histograms.");
    return kStatusAlreadyReported;
}

// All outputs share one Monte Carlo run per pass, since the bias direction here does not depend on
// the output. The low pass puts the variables at their Neg ends and the high pass at their Pos
// ends.
void CWorstCaseCalculation::RunMCA()
{
    ranMca_ = true;
    if (userStop_) {
        for (size_t i = 0; i < options_.outputs.size(); ++i) {
            MarkStopped(kWcMethodMcaLow, i);
            MarkStopped(kWcMethodMcaHigh, i);
        }
        return;
    }
    const size_t outputs = options_.outputs.size();
    // Indexed like the outputs, with null where an output is skipped or has no histogram; found
    // holds only the existing ones, for the run.
    std::vector<CMCDoc*> histograms(outputs, nullptr);
    std::vector<CMCDoc*> found;
    for (size_t i = 0; i < outputs; ++i)
        if (Active(i) && (histograms[i] = circuit_.OutputHistogram(options_.outputs[i])) != nullptr)
            found.push_back(histograms[i]);
    const bool bias = HasBiasTolerances();
    const double sd = circuit_.StandardDeviations();
    for (int pass = 0; pass < (bias ? 2 : 1); ++pass) {
        const bool low = pass == 0;
        const int method = low ? kWcMethodMcaLow : kWcMethodMcaHigh;
        // Each variable with a tolerance-set entry at its bias end, spread by its random tolerances.
        std::vector<std::pair<size_t, double>> centres, spreads;
        for (size_t v = 0; v < vars_.size(); ++v) {
            const CWCInputVar& var = vars_[v];
            if (var.setRow < 0)
                continue;
            const double x = X(var);
            const double end = low ? -var.negSum : var.posSum;
            // Example: a nominal of 1000 with a Pos sum of 5% and a random part of 2% is centred
            // at 1050 with a spread of 20 in the high pass. The spread uses the magnitude of x, so
            // a negative nominal still gives a positive width.
            centres.emplace_back(v, x * (1.0 + end / 100.0));
            spreads.emplace_back(v, std::fabs(x) * var.randomPercent / 100.0);
        }
        int runStatus = kStatusOk;
        if (!found.empty()) {
            // All the variables move in this run, so its messages must not carry a single
            // variable's name.
            perturbed_ = -1;
            ShowStatus(0, low ? "Run MCA Low" : "Run MCA High");
            runStatus = circuit_.RunMonteCarlo(centres, spreads, found);
            ShowStatus(1, "");
            userStop_ = userStop_ || runStatus == kStatusStoppedByUser;
        }
        for (size_t i = 0; i < outputs; ++i) {
            if (!Active(i))
                continue;
            int status = kStatusOk;
            CWCOutputResult& result = results_[i];
            double mean = 0.0, sigma = 0.0;
            // A missing histogram is recorded ahead of a stop or a failed run, because it is the
            // reason that concerns this output alone. Mean and sigma are stored only when the
            // status stays good.
            if (!histograms[i])
                status = kWcHistogramMissing;
            else if (userStop_)
                status = kStatusStoppedByUser;
            else if (runStatus != kStatusOk)
                status = runStatus;
            else {
                double lowest = 0.0, highest = 0.0;
                int count = 0;
                histograms[i]->GetStatistics(lowest, &mean, highest, &sigma, count);
                if (!histograms[i]->errorText.empty())
                    status = kStatusAlreadyReported;
                else if (count == 0)
                    status = kWcHistogramEmpty;
            }
            if (status == kStatusOk) {
                (low ? result.meanLow : result.meanHigh) = mean;
                (low ? result.sigmaLow : result.sigmaHigh) = sigma;
            }
            for (CWCInputVar& var : vars_)
                var.status[method][i] = status;
            // Without bias tolerances the one run gives both ends.
            if (!bias) {
                result.meanHigh = result.meanLow;
                result.sigmaHigh = result.sigmaLow;
                for (CWCInputVar& var : vars_)
                    var.status[kWcMethodMcaHigh][i] = status;
            }
        }
        if (userStop_) {
            // A stop in the low pass means the high pass is never made, so its results are marked
            // here as stopped too.
            if (low)
                for (size_t i = 0; i < outputs; ++i)
                    MarkStopped(kWcMethodMcaHigh, i);
            break;
        }
    }
    for (size_t i = 0; i < outputs; ++i) {
        CWCOutputResult& result = results_[i];
        // With a mean of 5, a sigma of 0.1 and 2.58 standard deviations, the ends are 4.742 and
        // 5.258. Outputs that were skipped or failed have zero mean and sigma unless a pass filled
        // them.
        result.mcaLow = result.meanLow - sd * result.sigmaLow;
        result.mcaHigh = result.meanHigh + sd * result.sigmaHigh;
    }
}

// Makes one run per output with all toleranced variables at one end together. The run cannot be
// shared between outputs, since a variable may raise one output and lower another. Both parameter
// ends are worked out on each call, but only the end of the given method is run.
void CWorstCaseCalculation::RunEVA(int method)
{
    ranEva_ = true;
    const bool low = method == kWcMethodEvaLow;
    for (size_t i = 0; i < options_.outputs.size(); ++i) {
        if (!Active(i))
            continue;
        if (userStop_) {
            MarkStopped(method, i);
            continue;
        }
        std::vector<std::pair<size_t, double>> values;
        for (size_t v = 0; v < vars_.size(); ++v) {
            CWCInputVar& var = vars_[v];
            CWCSensEntry& entry = var.sens[i];
            const double x = var.nominal;
            bool known = false;
            const double s = Sensitivity(var, i, known);
            const double down = x * (1 - std::fabs(var.evaMin) / 100), up = x * (1 + std::fabs(var.evaMax) / 100);
            // A falling output takes the high end for its low value.
            const bool falling = var.status[kWcMethodSens][i] == 0 && known && s < 0;
            entry.evaLow = Tiny(falling ? up : down);
            entry.evaHigh = Tiny(falling ? down : up);
            if (!var.quantity.toleranceText.empty())
                values.emplace_back(v, low ? entry.evaLow : entry.evaHigh);
        }
        double value = 0.0;
        int status = RunOnce(low ? "Run EVA Low" : "Run EVA High", values);
        if (status == kStatusOk)
            status = EvaluateOutput(i, value);
        (low ? results_[i].evaLow : results_[i].evaHigh) = Tiny(value);
        // The status belongs to the run as a whole, so all variables get the same one.
        // RunEVAOptimizer relies on this when it looks only at the first variable.
        for (CWCInputVar& var : vars_)
            var.status[method][i] = status;
    }
}

// Needs both RunEVA calls done first, because it searches between evaLow and evaHigh and compares
// its findings with EVA's results.
void CWorstCaseCalculation::RunEVAOptimizer()
{
    // The optimizations start from the circuit's present values: its nominal ones again.
    if (userStop_)
        return;
    const int nominal = circuit_.Run({});
    userStop_ = nominal == kStatusStoppedByUser;
    if (nominal != kStatusOk)
        return;
    for (size_t i = 0; i < options_.outputs.size() && !userStop_; ++i) {
        if (!Active(i))
            continue;
        // The set-up of the output: a row per variable (at least four), enabled where its EVA ends
        // differ, the box between them its range; Hooke-Jeeves alone with tight tolerances.
        COptimizeData& data = optimizeData_;
        data = COptimizeData{};
        data.params.assign(vars_.size() < 5 ? 4 : vars_.size(), COptParam{});
        data.useInitialValue = 0;
        data.settings.methods.clear();
        data.settings.AddMethod(kOptHooke);
        data.settings.hookeTolText = data.settings.hookePercentTolText = "1u";
        bool anyEnabled = false;
        for (size_t v = 0; v < vars_.size(); ++v) {
            const CWCInputVar& var = vars_[v];
            const CWCSensEntry& entry = var.sens[i];
            COptParam& row = data.params[v];
            // Written as "R1(R)" here, unlike the display name "R1.R".
            row.name = var.quantity.parameter.empty() ? var.quantity.part
                                                      : var.quantity.part + "(" + var.quantity.parameter + ")";
            if (entry.evaLow == entry.evaHigh) {
                row.enabled = 0;
                continue;
            }
            char text[40];
            // Seventeen significant digits let a double pass through text unchanged. The smaller
            // value must be the low limit, since for a falling output evaLow is the larger of the
            // two.
            std::snprintf(text, sizeof text, "%.17g", std::min(entry.evaLow, entry.evaHigh));
            row.low = text;
            std::snprintf(text, sizeof text, "%.17g", std::max(entry.evaLow, entry.evaHigh));
            row.high = text;
            anyEnabled = true;
        }
        data.goals.assign(4, COptGoal{});
        data.goals[0].expression = options_.outputs[i];
        // Nothing to vary: EVA's ends are the only ones.
        if (!anyEnabled)
            continue;
        CWCOutputResult& result = results_[i];
        // Both searches use the same set-up with only the goal's kind changed. The box was written
        // into the rows beforehand, so a low end replaced by the first search does not alter the
        // limits built for the second.
        for (const bool lowEnd : {true, false}) {
            if (userStop_)
                break;
            const int method = lowEnd ? kWcMethodEvaLow : kWcMethodEvaHigh;
            data.goals[0].kind = lowEnd ? kGoalMinimizes : kGoalMaximizes;
            ShowStatus(0, lowEnd ? "Run EVA Optimizer Low" : "Run EVA Optimizer High");
            const int status = circuit_.Optimize(data);
            ShowStatus(1, "");
            userStop_ = userStop_ || status == kStatusStoppedByUser;
            if (status != kStatusOk)
                continue;   // the run said why; EVA's end stays
            const double found = Tiny(data.goals[0].optimizedValue);
            (lowEnd ? result.optLow : result.optHigh) = found;
            for (size_t v = 0; v < vars_.size(); ++v) {
                CWCSensEntry& entry = vars_[v].sens[i];
                const COptParam& row = data.params[v];
                (lowEnd ? entry.optLow : entry.optHigh) =
                    row.enabled ? Tiny(row.optimizedValue) : (lowEnd ? entry.evaLow : entry.evaHigh);
            }
            // The optimizer's end replaces EVA's only where it goes strictly further.
            if (vars_.empty() || vars_[0].status[method][i] != kStatusOk)
                continue;
            // With an EVA low of 4.8, a found value of 4.75 replaces it and 4.8 does not. The
            // parameter values move along with the output, so the reported ends still belong to
            // the reported value.
            if (lowEnd ? found < result.evaLow : found > result.evaHigh) {
                (lowEnd ? result.evaLow : result.evaHigh) = found;
                for (CWCInputVar& var : vars_) {
                    CWCSensEntry& entry = var.sens[i];
                    (lowEnd ? entry.evaLow : entry.evaHigh) = lowEnd ? entry.optLow : entry.optHigh;
                }
            }
        }
    }
}

// Expects CollectInputVars to have been called; without variables it reports that and stops. A
// failed nominal run is different: it is noted in nominalFailed_, the report is still written and
// the return value is kStatusOk.
int CWorstCaseCalculation::Calculate(std::string& report)
{
    report.clear();
    // Plain EVA takes precedence over EVA with the optimizer, and the change is made in the
    // caller's options.
    if (options_.doEva)
        options_.doEvao = 0;
    if (vars_.empty()) {
        WaitDialog(nullptr, 0, "E", kMsgWcNoToleranced);
        return kStatusAlreadyReported;
    }
    if (options_.doEvao && vars_.size() > static_cast<size_t>(kOptMaxVars)) {
        WaitDialog(nullptr, 0, "E", kMsgWcTooManyOptimized, kOptMaxVars);
        return kStatusAlreadyReported;
    }
    if (const int status = ValidateTolerances())
        return status;
    for (std::string& output : options_.outputs)
        output = TrimmedCopy(output, " ");
    // Only trailing blanks are dropped, so the other outputs keep their positions. "A", "", "B",
    // "" becomes three entries, and Active() skips the middle one.
    while (!options_.outputs.empty() && options_.outputs.back().empty())
        options_.outputs.pop_back();
    if (options_.outputs.empty()) {
        WaitDialog(nullptr, 0, "E", kMsgWcNoOutput);
        return kStatusAlreadyReported;
    }
    const size_t outputs = options_.outputs.size();
    results_.assign(outputs, CWCOutputResult{});
    for (CWCInputVar& var : vars_) {
        var.sens.assign(outputs, CWCSensEntry{});
        for (std::vector<int>& status : var.status)
            status.assign(outputs, 0);
        var.perturbed = var.nominal;
    }
    anyTolerance_ = nominalFailed_ = false;
    runMessages_.clear();
    perturbed_ = -1;
    // Cleared here so that a stop in an earlier calculation does not prevent the runs of this one.
    userStop_ = false;
    ranSens_ = ranRss_ = ranEva_ = ranMca_ = false;
    const auto start = std::chrono::steady_clock::now();
    // Held in an optional so that the capture can end before the report is written; it is built in
    // place because it cannot be copied.
    std::optional<CRunMessageCapture> capture(std::in_place, *this);
    if (GetNominalValues() != kStatusOk) {
        nominalFailed_ = true;
    } else if (anyTolerance_) {
        // RSS and EVA take their directions from the SENS slopes, so SENS runs for them even when
        // it was not chosen itself. MCA alone does not need it.
        if (options_.doSens || options_.doRss || options_.doEva || options_.doEvao)
            RunSensitivity();
        if (options_.doRss)
            RunRSS();
        if (options_.doMca)
            RunMCA();
        if (options_.doEva || options_.doEvao) {
            RunEVA(kWcMethodEvaLow);
            RunEVA(kWcMethodEvaHigh);
            if (options_.doEvao)
                RunEVAOptimizer();
        }
    }
    capture.reset();
    ShowStatus(0, "");
    ShowStatus(1, "");
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    analysisName_ = circuit_.AnalysisName();
    temperature_ = circuit_.Temperature();
    seconds_ = seconds;
    reportDate_ = FormatShortDate();
    reportTime_ = FormatTimeNow();
    report = runMessages_ + WriteWorstCaseReport(*this, analysisName_ + " Worst Case", temperature_, seconds_);
    return kStatusOk;
}

// Splits the text into lines, drops those that begin with "File:" once trimmed, and joins the
// rest. "Bad value", then "File: x", logged with the caption "Error" while R1 is perturbed, gives
// "R1: Error, Bad value".
void CWorstCaseCalculation::LogRunMessage(const std::string& caption, const std::string& given)
{
    std::string text;
    size_t start = 0;
    while (start < given.size()) {
        size_t end = given.find('\n', start);
        if (end == std::string::npos)
            end = given.size();
        const std::string line = given.substr(start, end - start);
        if (TrimmedCopy(line).rfind("File:", 0) != 0)
            text += (text.empty() ? "" : "\n") + line;
        start = end + 1;
    }
    // Also removes the carriage return that is left when the last kept line ended in a
    // two-character line break.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    if (perturbed_ >= 0)
        runMessages_ += vars_[static_cast<size_t>(perturbed_)].displayName + ": ";
    runMessages_ += caption + ", " + text + "\n";
}

// The array order defines the measure numbers, so entries must not be rearranged. A measure
// outside 0 to 5 gives 0, while output must be a valid index into the results.
double CWorstCaseCalculation::Measure(size_t output, int measure) const
{
    const CWCOutputResult& r = results_[output];
    const double values[] = {r.rssLow, r.rssHigh, r.evaLow, r.evaHigh, r.mcaLow, r.mcaHigh};
    return measure >= 0 && measure < 6 ? values[measure] : 0.0;
}

std::string CWorstCaseCalculation::FormatOutput(double value) const
{
    char text[64];
    options_.formats[kWcFmtOutput].Format(text, sizeof text, value, 0, 0);
    return text;
}
