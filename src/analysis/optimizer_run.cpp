/*
 * Optimizes a circuit by varying the active parameters within their ranges and measuring the goals
 * on one analysis run per point. Run builds a circuit adapter for a sweep or a dynamic mode, makes
 * the preparatory run, has the texts checked and evaluated, and then works through the chosen
 * methods. These call back into Evaluate, which writes the point into the document's step entries,
 * runs the analysis and folds the goals into one number. Points are packed: x[k] belongs to the
 * k-th active row, and bound_ leads back to that row. The goals' current values and the latest
 * percent error are shared state.
 */
#include "analysis/optimizer_run.h"

#include "analysis/optimizer_section.h"
#include "analysis/worst_case_circuit.h"
#include "circuit/circuit_doc.h"
#include "models/model_types.h"
#include "netlist/analysis_limit_kinds.h"
#include "netlist/run_object.h"
#include "netlist/user_break.h"
#include "plots/dynamic_mode.h"
#include "plots/g2d_doc.h"
#include "plots/goto_values.h"
#include "plots/limits_data.h"
#include "plots/plot_default_records.h"
#include "plots/plot_branch_selection.h"
#include "plots/stepping_plan.h"
#include "run/value_eval.h"
#include "support/safe_math.h"
#include "support/status_codes.h"
#include "support/text_copy.h"
#include "support/workspace_state.h"
#include "support/wait_dialog.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <strings.h>

namespace {

constexpr int kMsgInitialBelowLow = 18711;
constexpr int kMsgHighNotAboveLow = 18712;
constexpr int kMsgInitialAboveHigh = 18713;
constexpr int kMsgNoParameters = 18714;
constexpr int kMsgNoGoals = 18715;
constexpr int kMsgGoalMeasuresNothing = 18716;
constexpr int kMsgIllegalText = 18717;
constexpr int kMsgLmNotEnoughPoints = 1312;
constexpr int kMsgLmOnlyEquates = 1313;
// A goal whose evaluation fails: its value and its term.
constexpr double kOptFailedGoal = 1e50;

// Splits at blanks and tabs and makes each parenthesis a token of its own: D DMOD(N) gives five
// tokens, namely D, DMOD, the opening parenthesis, N and the closing one. No token is ever empty,
// which ParseOptimizerQuantity needs when it reads the first character of one.
std::vector<std::string> OptTokens(const std::string& text)
{
    std::vector<std::string> tokens;
    std::string word;
    for (const char c : text) {
        if (c == '(' || c == ')' || c == ' ' || c == '\t') {
            if (!word.empty())
                tokens.push_back(word);
            word.clear();
            if (c == '(' || c == ')')
                tokens.emplace_back(1, c);
        } else {
            word += c;
        }
    }
    if (!word.empty())
        tokens.push_back(word);
    return tokens;
}

// Evaluates a range or target text with the run's symbols; the evaluator's message with the
// label when it fails.
bool OptEvaluateRowText(CThread* run, const std::string& text, const char* label, double& value)
{
    char* message = nullptr;
    // Failure shows only in the message, not in the value, which the caller must then not use. The
    // message is owned here and is freed after the dialog has shown it.
    value = EvalValueReport(text.c_str(), &message, run, -1, 1, false);
    if (!message)
        return true;
    WaitDialog(nullptr, 0, "E", kMsgIllegalText, label, text.c_str(), message);
    std::free(message);
    return false;
}

} // namespace

// The runs of an optimization: each point one run of the circuit, its goals and constraints
// measured on it.
class COptAnalysisCircuit {
public:
    virtual ~COptAnalysisCircuit() = default;
    // The preparatory run, which also builds the circuit's run. 0 or a status (reported).
    virtual int Start() = 0;
    // One run with the document's stepped quantities at the point's values.
    virtual int RunPoint() = 0;
    // The document whose stepped quantities the point's values go into.
    virtual CG2DDoc* Document() const = 0;
    // A goal's value in the last run (measured false, value 0, when its case choice selects none).
    virtual int MeasureGoal(const COptGoal& goal, double& value, bool& measured, std::string& error) = 0;
    // A constraint's value in the last run.
    virtual int EvaluateConstraint(const std::string& expression, double& value, std::string& error) = 0;
};

namespace {

// The case a goal's choice selects in the last run, -1 for none: one of the tables an AC or DC
// sweep kept case by case (with rows of performance functions), else one of the store's branches.
int ChosenCase(const CG2DDoc& document, const CBranchChoice& choice)
{
    const std::vector<CPointTableState::CKeptTable>& kept = document.pointState.keptTables;
    if (kept.empty())
        return ChosenBranch(document, choice);
    // The records are copied in the order of the kept tables, so the index chosen among them is
    // also the index of the table. Where the choice fits several cases the first one counts.
    std::vector<CBranchRecord> records;
    for (const CPointTableState::CKeptTable& table : kept)
        records.push_back(table.record);
    const std::vector<int> chosen = GetSelectedBranches(document, records, choice, -1);
    return chosen.empty() ? -1 : chosen.front();
}

// The worst case's run of a whole analysis, its document reachable for the stepped quantities.
class COptSweepCircuit : public CWCAnalysisCircuit, public COptAnalysisCircuit {
public:
    COptSweepCircuit(CCTDoc& circuit, int kind, std::vector<std::string> outputs, bool useOpen)
        : CWCAnalysisCircuit(circuit, kind, std::move(outputs))
    {
        if (useOpen)
            UseOpenAnalysis();
    }
    int Start() override { return Begin(); }
    // No values are passed along: the point already stands in the document's step entries, where
    // Evaluate wrote it.
    int RunPoint() override { return Run({}); }
    CG2DDoc* Document() const override { return Analysis(); }

    // Of a run of several cases, in the case its choice selects.
    int MeasureGoal(const COptGoal& goal, double& value, bool& measured, std::string& error) override
    {
        value = 0.0;
        measured = true;
        // With a single case the branch is 0 and the goal's choice is not looked at. A choice that
        // fits none of several cases is no error: the goal is reported as not measured and adds
        // nothing to the objective.
        int branch = 0;
        if (const CG2DDoc* document = Document(); document && LastRunCaseCount(*document) > 1)
            branch = ChosenCase(*document, goal.caseChoice);
        if (branch < 0) {
            measured = false;
            return kStatusOk;
        }
        return EvaluateInCase(goal.expression, branch, value, error);
    }
    int EvaluateConstraint(const std::string& expression, double& value, std::string& error) override
    {
        return Evaluate(expression, value, error);
    }
};

// The run of the dynamic mode that is on: each point one run of the mode (Dynamic DC the operating
// point through the transient route, Dynamic AC the AC solution at the mode's frequency), the goals
// evaluated at the solution it left.
class COptDynamicCircuit : public CWCDocumentCircuit, public COptAnalysisCircuit {
public:
    // mode: kDynamicAc or kDynamicDc, the mode whose runs the points are.
    COptDynamicCircuit(CCTDoc& circuit, int mode) : CWCDocumentCircuit(circuit), mode_(mode) {}
    // The session is closed before the mode is left. The mode is left only if Start entered it, so
    // one that was already on stays on.
    ~COptDynamicCircuit() override
    {
        CloseSession();
        if (modeStarted_)
            StopDynamicMode();
    }

    // The mode's analysis the circuit is in (the dialog's), else a session of its own; without a
    // window (a batch line) the mode is entered for the time of the run.
    int Start() override
    {
        // modeStarted_ is set as soon as the mode is asked for, so the destructor leaves the mode
        // even when a later step of the start fails.
        if (WorkspaceState().dynamicMode.mode != mode_) {
            StartDynamicMode(mode_ == kDynamicAc ? kCommandDynamicAc : kCommandDynamicDc);
            modeStarted_ = true;
        }
        // The mode is read again because the call above may have changed it. An open document is
        // used only if it is the present mode's own; any other open analysis leads to a separate
        // session.
        const int mode = WorkspaceState().dynamicMode.mode;
        if (CG2DDoc* open = circuit_.currentAnalysisDoc; open && mode >= 0 && open == circuit_.AnalysisDoc(mode))
            AttachAnalysis(*open);
        else if (const int status = StartSession(DynamicRunKind()))
            return status;
        return RunPoint();
    }
    int RunPoint() override { return Run({}); }
    CG2DDoc* Document() const override { return Analysis(); }
    int MeasureGoal(const COptGoal& goal, double& value, bool& measured, std::string& error) override
    {
        measured = true;
        return Evaluate(goal.expression, value, error);
    }
    int EvaluateConstraint(const std::string& expression, double& value, std::string& error) override
    {
        return Evaluate(expression, value, error);
    }

    // Takes the place of the base's run, so RunPoint and Start both make one step of the mode.
    // Without a prepared document the point fails with a status that asks for no further message.
    int Run(const std::vector<std::pair<size_t, double>>& values) override
    {
        CG2DDoc* analysis = PrepareRun(values);
        return analysis ? RunDynamicStep(*analysis) : kStatusAlreadyReported;
    }
    int Evaluate(const std::string& expression, double& value, std::string& error) override
    {
        // Dynamic DC: compiled as the expressions of the transient's plots are (the route of the
        // operating point), and evaluated at the solution the last run left.
        if (DynamicRunKind() != kAnalysisAc)
            return EvaluateText(expression, kAnalysisTransient, value, error);
        // Dynamic AC: an AC expression at the run's frequency; a complex value is its magnitude.
        double imaginary = 0.0;
        const int status = EvaluateText(expression, kAnalysisAc, value, error, &imaginary);
        // A purely real value keeps its sign: -2 stays -2, while 3 with an imaginary part of 4
        // becomes 5.
        if (status == kStatusOk && imaginary != 0.0)
            value = SafeHypot(value, imaginary);
        return status;
    }
    std::string AnalysisName() const override { return DynamicRunKind() == kAnalysisAc ? "Dynamic AC" : "Dynamic DC"; }

private:
    int mode_;
    bool modeStarted_ = false;
};

// The frequency of the points of a Dynamic AC optimization: the mode's frequency (the one its
// list walk picked, else its list's first value, evaluated with the circuit's symbols), 1 MHz for
// 0. The document's own AC frequency text takes it, which the mode's runs read while the optimizer
// runs; the text it had goes into saved. 0 or the status after the message.
int SetOptimizerFrequency(CCTDoc& circuit, CG2DDoc& document, std::string& saved)
{
    std::vector<double> values;
    // On a failed parse neither the document nor saved is touched, so Run has nothing to put back
    // in that case.
    if (const int status = ParseDynamicList(circuit, GetDynamicFrequencyText(document, false), values))
        return status;
    // Only the first value of the list counts, as the points of one optimization share one
    // frequency. A first value of 0 ends up as the text 1e+06.
    const double frequency = values.front() == 0.0 ? 1e6 : values.front();
    char text[64];
    std::snprintf(text, sizeof text, "%g", frequency);
    saved = document.limits.Text(kAcFrequencyRange);
    document.limits.SetText(kAcFrequencyRange, text);
    return kStatusOk;
}

} // namespace

int RunOptimizationOn(CCTDoc& circuit, CG2DDoc& analysis, COptimizeData& setUp)
{
    COptimizeRun run(circuit, analysis.analysisKind, setUp, OptimizerFormatOf(setUp, PreferenceRecords().optimizer));
    // Has to come before Run, which hands the choice to the sweep circuit when it creates it.
    run.UseOpenAnalysis();
    return run.Run();
}

int OptimizerCaseCount(const CG2DDoc& document)
{
    return LastRunCaseCount(document);
}

bool ParseOptimizerQuantity(const std::string& name, CStepParam& entry)
{
    std::vector<std::string> tokens = OptTokens(name);
    // A leading DEC, OCT or LIN is dropped, so DEC R1 names the same quantity as R1.
    if (!tokens.empty() && (strcasecmp(tokens[0].c_str(), "DEC") == 0 || strcasecmp(tokens[0].c_str(), "OCT") == 0 ||
                            strcasecmp(tokens[0].c_str(), "LIN") == 0))
        tokens.erase(tokens.begin());
    // An empty text, or one that begins with an asterisk or an opening parenthesis, names nothing
    // and leaves entry as it was. A text refused further down has already reset it.
    if (tokens.empty() || tokens[0][0] == '*' || tokens[0] == "(")
        return false;
    entry = CStepParam{};
    // Reads the parenthesized part that starts at token open. No token left gives an empty text,
    // exactly three give the middle one, and anything else gives a marker for a malformed text.
    // With open at 1, D1(IS) gives IS, while D1() and D1(IS)X give the marker.
    const auto inner = [&tokens](size_t open) -> std::string {
        if (tokens.size() == open)
            return "";
        if (tokens.size() == open + 3 && tokens[open] == "(" && tokens[open + 2] == ")")
            return tokens[open + 1];
        return "\1";
    };
    if (strcasecmp(tokens[0].c_str(), "PARAM") == 0) {
        if (tokens.size() != 2)
            return false;
        entry.name = tokens[1];
        entry.flags = kStepSymbolic;
        return true;
    }
    // A type keyword counts as one only when a second word follows it; with a parenthesis next,
    // D(IS) is read as the part D. The parameter is required here, so D DMOD alone is refused,
    // while a part's name alone stands for its value.
    if (tokens.size() >= 2 && tokens[1] != "(" && FindModelType(UpperCopy(tokens[0]).c_str()) >= 0) {
        entry.parameter = inner(2);
        if (entry.parameter.empty() || entry.parameter == "\1")
            return false;
        entry.name = tokens[0] + " " + tokens[1];
        entry.flags = kStepModelParam;
        return true;
    }
    entry.parameter = inner(1);
    if (entry.parameter == "\1")
        return false;
    entry.name = tokens[0];
    entry.flags = kStepComponent;
    return true;
}

// Fills only the range texts that are blank and keeps the others. A present value of 1000 and a
// factor of 2 give a low of 500, an initial of 1000 and a high of 2000. True means a text was
// filled. False with an OK status means that nothing was blank or the name is no quantity; with
// another status the present value could not be read. status may be null.
bool FillOptimizerRange(CG2DDoc& document, CThread& run, COptParam& row, double factor, const CNumFormat& format,
                        int* status)
{
    if (status)
        *status = kStatusOk;
    CStepParam entry;
    const bool low = TrimmedCopy(row.low).empty(), initial = TrimmedCopy(row.initial).empty(),
               high = TrimmedCopy(row.high).empty();
    if (!(low || initial || high) || !ParseOptimizerQuantity(row.name, entry))
        return false;
    double present = 0.0;
    if (const int failed = ReadSteppedValue(document, run, entry, &present)) {
        if (status)
            *status = failed;
        return false;
    }
    const auto text = [&format](double value) {
        char buffer[64];
        format.Format(buffer, sizeof buffer, value, 0, 0);
        return std::string(buffer);
    };
    if (low)
        row.low = text(present / factor);
    if (initial)
        row.initial = text(present);
    if (high)
        row.high = text(present * factor);
    return true;
}

COptimizeRun::COptimizeRun(CCTDoc& circuit, int kind, COptimizeData& data, const CNumFormat& format)
    : circuit_(circuit), kind_(kind), data_(data), format_(format)
{
}

COptimizeRun::~COptimizeRun() = default;

std::string COptimizeRun::Format(double value) const
{
    char text[64];
    format_.Format(text, sizeof text, value, 0, 0);
    return text;
}

// Returns an OK status only for a run that went through all its methods without a stop.
// resultsValid_ and failure_ tell the caller more: whether the optimized values count, and which
// row and field a check refused.
int COptimizeRun::Run()
{
    resultsValid_ = false;
    failure_ = COptFailure{};
    status_ = 0;
    std::vector<std::string> outputs;
    // The sweep circuit is created with these texts as its outputs. The dynamic one does not take
    // them and evaluates each text when it is measured.
    for (const COptGoal& goal : data_.goals)
        if (goal.kind != kGoalNone && !TrimmedCopy(goal.expression).empty())
            outputs.push_back(goal.expression);
    for (const std::string& constraint : data_.constraints)
        if (!TrimmedCopy(constraint).empty())
            outputs.push_back(constraint);
    // The preparatory run: the analysis as it stands, which also builds the circuit's run.
    const bool dynamicAc = kind_ == kDynamicAc;
    if (kind_ == kDynamicDc || dynamicAc)
        analysis_ = std::make_unique<COptDynamicCircuit>(circuit_, kind_);
    else
        analysis_ = std::make_unique<COptSweepCircuit>(circuit_, kind_, outputs, useOpenAnalysis_);
    int status = analysis_->Start();
    CG2DDoc* document = analysis_->Document();
    // Everything below writes into the document, so a start that leaves none counts as a failure.
    if (status == kStatusOk && !document)
        status = kStatusAlreadyReported;
    // Dynamic AC: every point an AC solution at the one frequency of the mode.
    std::string savedFrequency;
    if (status == kStatusOk && dynamicAc)
        status = SetOptimizerFrequency(circuit_, *document, savedFrequency);
    // No path returns between here and the restoring lines at the end of this block. A return
    // added in between would leave the document in optimizer mode, with its own steps lost and,
    // for Dynamic AC, a replaced frequency text.
    if (status == kStatusOk) {
        // No stepping of the circuit's own while the optimizer sets the values.
        savedSteps_.assign(document->stepEntries.begin(), document->stepEntries.end());
        for (CStepParam& entry : document->stepEntries)
            entry.flags = 0;
        document->optimizerMode = 1;
        // The settings are parsed before the checks, because Validate already uses their range
        // factor to fill blank ranges.
        data_.settings.ParseValues();
        data_.settings.ClearMethodResults();
        status = Validate();
        if (status == kStatusOk)
            status = CheckGoals();
        if (status == kStatusOk) {
            stopRequested = userStopped_ = false;
            RunOptimizerMethod();
            status = status_;
        }
        document->optimizerMode = 0;
        // Reached after failed checks as well, so the circuit's own stepping comes back whatever
        // the outcome.
        std::copy(savedSteps_.begin(), savedSteps_.end(), document->stepEntries.begin());
        if (dynamicAc)
            document->limits.SetText(kAcFrequencyRange, savedFrequency);
    }
    resultsValid_ = status == kStatusOk && !stopRequested;
    // The methods end a stopped run as the user's break; a failed point stops them the same way and
    // has said why itself.
    if (userStopped_)
        status = kStatusStoppedByUser;
    else if (stopRequested && (status == kStatusOk || status == kStatusStoppedByUser))
        status = kStatusAlreadyReported;
    // Releasing the circuit here rather than with this object closes a dynamic session and leaves
    // a mode entered by Start. The document pointer is not used after this.
    analysis_.reset();
    return status;
}

// Turns the range texts of the enabled rows into numbers and marks those rows active; the later
// steps go by that mark. failure_ follows the row and field at work, so an early return leaves the
// place of the failure in it, and it is cleared once the rows have passed.
int COptimizeRun::Validate()
{
    CThread* run = circuit_.GetThread();
    CG2DDoc* document = analysis_->Document();
    bool any = false;
    failure_ = COptFailure{};
    for (size_t i = 0; i < data_.params.size(); ++i) {
        COptParam& row = data_.params[i];
        // Cleared before the row can be skipped, so a row that was disabled or emptied since an
        // earlier run does not stay active.
        row.active = 0;
        failure_.paramRow = static_cast<int>(i);
        CStepParam entry;
        if (TrimmedCopy(row.name).empty() || !row.enabled)
            continue;
        if (!ParseOptimizerQuantity(row.name, entry)) {
            WaitDialog(nullptr, 0, "E", kMsgIllegalText, "Illegal Find", row.name.c_str(), "");
            failure_.field = COptFailure::kName;
            return kStatusAlreadyReported;
        }
        // Empty range texts from the present value and the initial range factor.
        int status = kStatusOk;
        FillOptimizerRange(*document, *run, row, data_.settings.initialRangeFactor, format_, &status);
        if (status != kStatusOk) {
            failure_.field = COptFailure::kName;
            return status;
        }
        row.active = 1;
        any = true;
        failure_.field = COptFailure::kLow;
        if (!OptEvaluateRowText(run, row.low, "Illegal Low", row.lowValue))
            return kStatusAlreadyReported;
        failure_.field = COptFailure::kHigh;
        if (!OptEvaluateRowText(run, row.high, "Illegal High", row.highValue))
            return kStatusAlreadyReported;
        // The range messages are about the Initial edit, as an Initial that does not evaluate.
        failure_.field = COptFailure::kInitial;
        // Otherwise the initial text is neither evaluated nor checked, and BuildStart reads the
        // present value from the circuit. The ends belong to the range: with 1 to 10 an initial of
        // 10 passes.
        if (data_.useInitialValue == 1) {
            if (!OptEvaluateRowText(run, row.initial, "Illegal Initial", row.initialValue))
                return kStatusAlreadyReported;
            if (row.initialValue < row.lowValue || row.initialValue > row.highValue) {
                WaitDialog(nullptr, 0, "E", row.initialValue < row.lowValue ? kMsgInitialBelowLow : kMsgInitialAboveHigh,
                           row.name.c_str());
                return kStatusAlreadyReported;
            }
        }
        // Equal ends are refused too, since such a row would leave nothing to vary.
        if (row.lowValue >= row.highValue) {
            WaitDialog(nullptr, 0, "E", kMsgHighNotAboveLow, row.name.c_str());
            return kStatusAlreadyReported;
        }
    }
    failure_ = COptFailure{};
    if (!any) {
        WaitDialog(nullptr, 0, "E", kMsgNoParameters);
        return kStatusAlreadyReported;
    }
    // Each varied quantity is one of the document's stepped quantities.
    const auto varied = std::count_if(data_.params.begin(), data_.params.end(), [](const COptParam& row) {
        return row.active != 0;
    });
    // Evaluate writes the k-th active row into stepEntries[k], so more active rows than entries
    // would run past the end.
    if (static_cast<size_t>(varied) > document->stepEntries.size()) {
        WaitDialog(nullptr, 0, "E", kMsgWcTooManyOptimized, static_cast<int>(document->stepEntries.size()));
        return kStatusAlreadyReported;
    }
    return kStatusOk;
}

// Measures each goal and constraint once on the preparatory run and evaluates the targets. It also
// sets anyEquates_, which decides for the whole optimization whether points are compared by
// percent error or by the sum of the goals.
int COptimizeRun::CheckGoals()
{
    CThread* run = circuit_.GetThread();
    anyEquates_ = false;
    bool any = false;
    for (size_t i = 0; i < data_.goals.size(); ++i) {
        COptGoal& goal = data_.goals[i];
        failure_ = {-1, static_cast<int>(i), COptFailure::kExpression};
        goal.hasExpression = TrimmedCopy(goal.expression).empty() ? 0 : 1;
        goal.optimizedValue = 0.0;
        if (goal.kind == kGoalNone)
            continue;
        if (!goal.hasExpression) {
            WaitDialog(nullptr, 0, "E", kMsgGoalMeasuresNothing, "", "");
            return kStatusAlreadyReported;
        }
        any = true;
        anyEquates_ = anyEquates_ || goal.kind == kGoalEquates;
        // Measured on the preparatory run: a goal that measures nothing stops before any method.
        double value = 0.0;
        bool measured = true;
        std::string error;
        // Only a failed evaluation stops here. A goal whose case choice selects nothing returns an
        // OK status and passes.
        if (analysis_->MeasureGoal(goal, value, measured, error) != kStatusOk) {
            WaitDialog(nullptr, 0, "E", kMsgGoalMeasuresNothing, goal.expression.c_str(), error.c_str());
            return kStatusAlreadyReported;
        }
        failure_.field = COptFailure::kTo;
        if (goal.kind == kGoalEquates && !OptEvaluateRowText(run, goal.to, "Illegal To", goal.targetValue))
            return kStatusAlreadyReported;
    }
    // Cleared before the constraints, so a constraint that fails is reported without a row or
    // field.
    failure_ = COptFailure{};
    if (!any) {
        WaitDialog(nullptr, 0, "E", kMsgNoGoals);
        return kStatusAlreadyReported;
    }
    for (const std::string& constraint : data_.constraints) {
        if (TrimmedCopy(constraint).empty())
            continue;
        double value = 0.0;
        std::string error;
        if (analysis_->EvaluateConstraint(constraint, value, error) != kStatusOk) {
            WaitDialog(nullptr, 0, "E", kMsgGoalMeasuresNothing, constraint.c_str(), error.c_str());
            return kStatusAlreadyReported;
        }
    }
    // The results of all rows are reset, not just those of active ones, because ShowOptimizedTexts
    // later formats every row.
    for (COptParam& row : data_.params) {
        row.optimizedValue = row.currentValue = 0.0;
        row.currentText = row.optimizedText = Format(0.0);
    }
    return kStatusOk;
}

// Packs the active rows into x and records in bound_ which row each component came from: with rows
// 0 and 2 active, bound_ holds 0 and 2, and x[1] belongs to row 2. It relies on the marks and
// range values that Validate has set.
int COptimizeRun::BuildStart(double* x, int& n)
{
    CThread* run = circuit_.GetThread();
    CG2DDoc* document = analysis_->Document();
    bound_.clear();
    n = 0;
    for (size_t i = 0; i < data_.params.size(); ++i) {
        const COptParam& row = data_.params[i];
        if (!row.active)
            continue;
        CStepParam entry;
        // The result needs no test, as Validate has already parsed the name of each active row.
        ParseOptimizerQuantity(row.name, entry);
        double start = row.initialValue;
        if (data_.useInitialValue != 1 && ReadSteppedValue(*document, *run, entry, &start) != kStatusOk)
            return kStatusAlreadyReported;
        // The start also becomes this parameter's entry in Powell's direction set, and a direction
        // of length 0 could not be searched along. A range end other than 0 takes its place, the
        // high one first: a range from -5 to 0 starts at -5.
        if (start == 0.0)
            start = row.highValue != 0.0 ? row.highValue : row.lowValue != 0.0 ? row.lowValue : 0.001;
        x[n] = start;
        directions[static_cast<size_t>(n)][static_cast<size_t>(n)] = start;
        bound_.push_back(i);
        ++n;
    }
    return kStatusOk;
}

// Runs the chosen methods in order until one returns a status other than 0, keeps the point of the
// best one and finally evaluates that point again. The outcome goes into status_, which Run reads.
void COptimizeRun::RunOptimizerMethod()
{
    for (auto& column : directions)
        column.fill(0.0);
    analysisRan_ = false;
    abort = 0;
    for (COptMethodRun& entry : data_.settings.methods)
        entry = COptMethodRun{entry.id, 0.0, 0, 0};
    int best = -1;
    int status = 0;
    // Starting limits that a real result beats. The relative miss of an equates goal is at most 2,
    // as with -5 against a target of 5, so the mean error cannot pass 200 percent.
    bestPercentError_ = 1000.0;
    bestObjective_ = DBL_MAX;
    double x[kOptMaxVars] = {}, x0[kOptMaxVars] = {}, bestX[kOptMaxVars] = {};
    int n = 0;
    std::vector<double> population;
    for (size_t m = 0; m < data_.settings.methods.size() && status == 0; ++m) {
        COptMethodRun& entry = data_.settings.methods[m];
        evalCount_ = 0;
        // Without initializeEach the start is built for the first method alone, and x stays as the
        // method before left it. x0 keeps the start that was built last.
        if (data_.settings.initializeEach || m == 0) {
            status = BuildStart(x, n);
            std::copy(x, x + n, x0);
        }
        if (status)
            break;
        runningMethod_ = static_cast<int>(m);
        int iterations = 0;
        switch (entry.id) {
        case kOptPowell:
            status = OptimizePowell(x, n, data_.settings, iterations, anyEquates_);
            break;
        case kOptHooke:
            status = OptimizeHookeJeeves(n, x0, x, data_.settings, anyEquates_);
            break;
        case kOptLevenbergMarquardt: {
            int goals = 0, equates = 0;
            for (const COptGoal& goal : data_.goals) {
                goals += goal.kind != kGoalNone;
                equates += goal.kind == kGoalEquates;
            }
            // Levenberg-Marquardt works on one residual per goal, so each goal needs a target and
            // there must be at least as many goals as parameters: 2 goals for 3 parameters are
            // refused. A refusal shows its message but leaves status at 0, so the methods after it
            // still run.
            if (goals != equates)
                WaitDialog(nullptr, 0, "E", kMsgLmOnlyEquates);
            else if (goals < n || goals == 0 || n == 0)
                WaitDialog(nullptr, 0, "E", kMsgLmNotEnoughPoints);
            else
                status = OptimizeLevenbergMarquardt(goals, n, x);
            break;
        }
        case kOptDifferentialEvolution: {
            // Room for 5000 members of 100 numbers each, which is the multiplier's limit of 50
            // times 100 parameters. The limits are applied to a copy, so the settings of the
            // set-up keep their value.
            population.assign(static_cast<size_t>(kOptMaxVars) * 5000, 0.0);
            COptimizerSettings settings = data_.settings;
            settings.deMultiplier = std::min(settings.deMultiplier, 50);
            // Three donors distinct from the member, member 0 never one: at least five members.
            settings.deMultiplier = std::max(settings.deMultiplier, (4 + n) / std::max(n, 1));
            // The lower limit is 5 / n rounded up: one parameter gives a multiplier of 5, two give
            // 3 and so 6 members, and from five parameters on it is 1.
            const int np = settings.deMultiplier * n;
            // Seeded before the fill, because the members below already draw from the generator.
            SeedRandom();
            for (int i = 0; i < np; ++i)
                for (int k = 0; k < n; ++k) {
                    const COptParam& row = data_.params[bound_[static_cast<size_t>(k)]];
                    // Members lie 100 numbers apart whatever n is, so component 1 of member 2 is
                    // at 201. In a range from 10 to 20 a random 0.25 gives 12.5.
                    population[static_cast<size_t>(i) * kOptMaxVars + static_cast<size_t>(k)] =
                        (row.highValue - row.lowValue) * RandomUniform() + row.lowValue;
                }
            status = OptimizeDifferentialEvolution(n, x, population, settings);
            break;
        }
        default:
            break;
        }
        entry.status = status;
        entry.evaluations = evalCount_;
        entry.percentError = evalPercentError_;
        // The percent error and the goals' current values belong to the latest evaluation, so no
        // other evaluation may come between the method's return and this comparison.
        const double sum = ObjectiveSum();
        if (Better(evalPercentError_, sum)) {
            bestPercentError_ = evalPercentError_;
            bestObjective_ = sum;
            best = static_cast<int>(m);
            std::copy(x, x + n, bestX);
            TakeCurrentGoalValues();
        }
        runningMethod_ = -1;
    }
    population.clear();
    // After a break or a failure the results are still written, provided at least one analysis
    // ran.
    if ((status == 0 || analysisRan_) && best >= 0) {
        std::copy(bestX, bestX + n, x);
        // A later method may have overwritten the current values, so they go back to those kept
        // for the best one. They stand if the evaluation below cannot run the analysis.
        for (COptGoal& goal : data_.goals)
            if (goal.kind != kGoalNone)
                goal.currentValue = goal.optimizedValue;
        if (!abort) {
            // Leaves the last run of the circuit at the point that was chosen, which the last
            // method need not have ended on. The count is taken back because this is not a step of
            // any method.
            int ignored = 0;
            Evaluate(x, ignored);
            --evalCount_;
            // The goals' optimized values are those of the point found: a method's last
            // evaluation may have been a probe beside it.
            if (!stopRequested)
                TakeCurrentGoalValues();
        }
        StoreOptimizedValues(x);
        ShowOptimizedTexts();
        ComputeRmsError();
        ComputePercentError();
    }
    status_ = status;
}

// Writes the point into the step entries, makes one run and returns the objective, lower being
// better. A rejected point returns before the goals are measured, so their current values, the
// percent error and the residuals are still those of an earlier point. The call is counted even
// when no analysis runs.
double COptimizeRun::Evaluate(double* x, int& status)
{
    // The 0.0 is not an objective here; the status tells the caller so.
    if (abort) {
        status = kStatusAlreadyReported;
        return 0.0;
    }
    ++evalCount_;
    CG2DDoc* document = analysis_->Document();
    size_t k = 0;
    for (size_t i = 0; i < data_.params.size(); ++i) {
        COptParam& row = data_.params[i];
        if (!row.active)
            continue;
        // x is changed for the caller: with a range from 1 to 10 a component of 12 comes back as
        // 10, and the point is rejected without a run. Components after the first one outside are
        // not looked at; ClampToBounds treats them all.
        if (x[k] < row.lowValue || x[k] > row.highValue) {
            x[k] = std::clamp(x[k], row.lowValue, row.highValue);
            return kOptRejected;
        }
        // The k-th active row takes the k-th step entry. Parsing resets the entry, so the flags
        // and the value have to be set after it; they make it a list of one value.
        CStepParam& entry = document->stepEntries[k];
        ParseOptimizerQuantity(row.name, entry);
        char text[350];
        // Sixteen significant digits keep points apart that differ by a tiny step, as the forward
        // differences of Levenberg-Marquardt do. The display format could round such points to the
        // same text.
        std::snprintf(text, sizeof text, "%.16g", x[k]);
        entry.from = text;
        entry.flags |= kStepInUse | kStepList;
        row.currentValue = x[k];
        row.currentText = Format(x[k]);
        ++k;
    }
    ComputeRmsError();
    if (!stopRequested) {
        const int pointStatus = analysis_->RunPoint();
        // Once set, this keeps later calls from running the analysis. userStopped_ is set only for
        // the user's own stop and decides which status Run returns.
        stopRequested = pointStatus != kStatusOk;
        userStopped_ = userStopped_ || pointStatus == kStatusStoppedByUser;
    }
    if (!stopRequested) {
        analysisRan_ = true;
        for (const std::string& constraint : data_.constraints) {
            if (TrimmedCopy(constraint).empty())
                continue;
            double value = 0.0;
            std::string error;
            // A constraint holds when its value is not 0. One that cannot be evaluated at this
            // point does not reject it.
            if (analysis_->EvaluateConstraint(constraint, value, error) == kStatusOk && value == 0.0)
                return kOptRejected;
        }
    }
    evalPercentError_ = 0.0;
    double sum = 0.0;
    int counted = 0;
    size_t r = 0;
    if (!stopRequested) {
        for (COptGoal& goal : data_.goals) {
            if (goal.kind == kGoalNone)
                continue;
            double v = 0.0, t = 0.0;
            bool measured = true;
            std::string error;
            if (analysis_->MeasureGoal(goal, v, measured, error) != kStatusOk) {
                // The failed value also becomes the goal's current value, so the point looks very
                // poor instead of ending the method.
                v = t = kOptFailedGoal;
            } else if (!measured) {
                // No case selected: the goal adds nothing.
            } else if (goal.kind == kGoalMinimizes) {
                t = v;
            } else if (goal.kind == kGoalMaximizes) {
                t = -v;
            } else if (v != 0.0) {
                // A value of 8 against a target of 10 misses by 2: it adds 0.2 to the relative
                // error and 4 to the sum. A miss too small or too large to be squared within the
                // range of a double goes in unsquared.
                const double d = std::fabs(goal.targetValue - v);
                evalPercentError_ += d / std::max(std::fabs(v), std::fabs(goal.targetValue));
                ++counted;
                t = d > 1e-100 && d < 1e100 ? d * d : d;
            }
            sum += t;
            goal.currentValue = v;
            // One signed residual for each goal in use, in the order of the goals. The array must
            // have room for all of them.
            if (residuals)
                residuals[r++] = v - goal.targetValue;
        }
    }
    if (anyEquates_ && counted > 0)
        evalPercentError_ = evalPercentError_ / counted * 100.0;
    // With equates goals alone this is the root of the mean square: misses of 3 and 4 give the
    // root of 12.5, about 3.54. With none counted it is the plain sum, which is negative when
    // maximized goals outweigh the rest.
    return counted > 0 ? std::sqrt(sum / counted) : sum;
}

bool COptimizeRun::BreakRequested()
{
    // 27 is the character code of Escape. The mark set below lets Run report a user's stop instead
    // of a failed point.
    if (CheckUserBreak(1) != 27)
        return false;
    userStopped_ = true;
    return true;
}

// Moves every component that lies outside, unlike Evaluate, which stops at the first one. x is
// read in the packed order of the active rows.
bool COptimizeRun::ClampToBounds(double* x)
{
    bool moved = false;
    size_t k = 0;
    for (const COptParam& row : data_.params) {
        if (!row.active)
            continue;
        const double clamped = std::min(std::max(x[k], row.lowValue), row.highValue);
        moved = moved || clamped != x[k];
        x[k++] = clamped;
    }
    return moved;
}

// The limits compared with change only when a method ends, so a point is stored if it beats the
// finished methods, not necessarily the points this method showed before. Storing comes before the
// texts and errors are made, so that they describe the stored point.
double COptimizeRun::ShowPoint(const double* x)
{
    if (Better(evalPercentError_, ObjectiveSum())) {
        StoreOptimizedValues(x);
        TakeCurrentGoalValues();
    }
    ComputeRmsError();
    ShowOptimizedTexts();
    ComputePercentError();
    if (progress)
        progress();
    return evalPercentError_;
}

// Works on the goals' current values, so it describes the latest point that was measured. Equates
// goals add nothing; a minimized 3 and a maximized 5 give -2.
double COptimizeRun::ObjectiveSum() const
{
    double sum = 0.0;
    for (const COptGoal& goal : data_.goals)
        if (goal.kind == kGoalMinimizes)
            sum += goal.currentValue;
        else if (goal.kind == kGoalMaximizes)
            sum -= goal.currentValue;
    return sum;
}

// One equates goal is enough to make the percent error the only measure; the sum of minimized and
// maximized goals is then ignored. A tie is not better, so the earlier method keeps its place.
bool COptimizeRun::Better(double percent, double sum) const
{
    return anyEquates_ ? percent < bestPercentError_ : sum < bestObjective_;
}

// Undoes the packing by means of bound_, so BuildStart must have run for the same set of active
// rows.
void COptimizeRun::StoreOptimizedValues(const double* x)
{
    for (size_t k = 0; k < bound_.size(); ++k)
        data_.params[bound_[k]].optimizedValue = x[k];
}

void COptimizeRun::TakeCurrentGoalValues()
{
    for (COptGoal& goal : data_.goals)
        if (goal.kind != kGoalNone)
            goal.optimizedValue = goal.currentValue;
}

void COptimizeRun::ShowOptimizedTexts()
{
    for (COptParam& row : data_.params)
        row.optimizedText = Format(row.optimizedValue);
}

// Without an equates goal there are no targets to compare with, and the former value is left
// alone. Besides the mean it refreshes the error value of each goal in use. The limits on the
// magnitude keep the square within the range of a double.
void COptimizeRun::ComputeRmsError()
{
    if (!anyEquates_)
        return;
    rmsError_ = 0.0;
    double sum = 0.0;
    int count = 0;
    for (COptGoal& goal : data_.goals) {
        if (goal.kind == kGoalNone)
            continue;
        goal.errorValue = goal.currentValue - goal.targetValue;
        const double magnitude = std::fabs(goal.errorValue);
        if (magnitude > 1e-100 && magnitude < 1e100) {
            sum += goal.errorValue * goal.errorValue;
            ++count;
        }
    }
    if (count > 0)
        rmsError_ = std::sqrt(sum / count);
}

// Averages the misses relative to the larger of value and target: 9 against 10 is 10 percent.
// Goals with a 0 on either side are left out, since the ratio would be 1 however small the miss,
// or 0 / 0 with both at 0. If no goal is left the error is marked as not valid.
void COptimizeRun::ComputePercentError()
{
    double sum = 0.0;
    int count = 0;
    for (const COptGoal& goal : data_.goals) {
        const double v = goal.currentValue, t = goal.targetValue;
        if (goal.kind == kGoalNone || v == 0.0 || t == 0.0)
            continue;
        sum += std::fabs(t - v) / std::max(std::fabs(v), std::fabs(t));
        ++count;
    }
    percentErrorValid_ = count > 0;
    percentError_ = count > 0 ? sum * 100.0 / count : 0.0;
}

// Gives one item per method, separated by commas. The method at work shows the live counters, the
// others what was stored when they ended, or zeros if they have not run yet.
std::string COptimizeRun::StatusLine() const
{
    std::string line;
    for (size_t m = 0; m < data_.settings.methods.size(); ++m) {
        const COptMethodRun& entry = data_.settings.methods[m];
        const bool running = static_cast<int>(m) == runningMethod_;
        const int evaluations = running ? evalCount_ : entry.evaluations;
        const double percent = running ? evalPercentError_ : entry.percentError;
        char item[128];
        if (!anyEquates_) {
            std::snprintf(item, sizeof item, "%s=%d", OptMethodShortName(entry.id), evaluations);
        } else {
            // A percentage means little against a target close to 0, so one goal with a target
            // below the method's tolerance is enough to leave it out. The item is then the name
            // and the count, without the equals sign and the percent figure.
            const double threshold = entry.id == kOptPowell ? data_.settings.powellTol
                                     : entry.id == kOptHooke ? data_.settings.hookeTol
                                                             : 1e-4;
            const bool small = std::any_of(data_.goals.begin(), data_.goals.end(), [threshold](const COptGoal& goal) {
                return goal.kind != kGoalNone && std::fabs(goal.targetValue) < threshold;
            });
            if (small)
                std::snprintf(item, sizeof item, "%s %d", OptMethodShortName(entry.id), evaluations);
            else
                std::snprintf(item, sizeof item, "%s=%.1f%% %d", OptMethodShortName(entry.id), percent, evaluations);
        }
        if (!line.empty())
            line += ", ";
        line += item;
        if (entry.status == kStatusStoppedByUser)
            line += " User Break";
        else if (entry.status != 0)
            line += " Error";
    }
    return line;
}
