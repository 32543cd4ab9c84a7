#include "analysis/worst_case_circuit.h"

#include "analysis/optimizer_run.h"
#include "circuit/cir_file.h"
#include "circuit/circuit_doc.h"
#include "expr/analysis_kinds.h"
#include "expr/expr_compile.h"
#include "expr/rpn_header.h"
#include "models/passive_devices.h"
#include "netlist/run_object.h"
#include "plots/analysis_limits.h"
#include "plots/dynamic_mode.h"
#include "plots/g2d_doc.h"
#include "plots/mc_case_source.h"
#include "plots/monte_carlo_cases.h"
#include "plots/plot.h"
#include "plots/printed_rows.h"
#include "plots/run_dispatch.h"
#include "run/value_eval.h"
#include "support/message_text.h"
#include "support/owned_string.h"
#include "support/fp_guard.h"
#include "support/status_codes.h"
#include "support/text_copy.h"
#include "support/value_text.h"
#include "support/wait_dialog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <strings.h>

namespace {

// "LOT=1%", "DEV/2/GAUSS=5%": the first of the value's LOT and DEV tolerances, in percent of it.
std::string ToleranceText(const CTolerance& tolerance, double nominal, double& absolute)
{
    const bool lot = tolerance.lot != 0.0;
    absolute = lot ? tolerance.lot : tolerance.dev;
    std::string text = lot ? "LOT" : "DEV";
    const int number = lot ? tolerance.lotNumber : tolerance.devNumber;
    if (number >= 0)
        text += "/" + std::to_string(number);
    static const char* const kDistributions[] = {"", "/GAUSS", "/UNIFORM", "/WCASE"};
    const uint8_t distribution = lot ? tolerance.lotDistribution : tolerance.devDistribution;
    if (distribution < 4)
        text += kDistributions[distribution];
    char value[40];
    std::snprintf(value, sizeof value, "=%.6g%%", nominal == 0.0 ? 0.0 : absolute / std::fabs(nominal) * 100.0);
    return text + value;
}

} // namespace

CWCDocumentCircuit::CWCDocumentCircuit(CCTDoc& circuit) : circuit_(circuit), optimizer_(RunOptimizationOn) {}

CWCDocumentCircuit::~CWCDocumentCircuit()
{
    CloseSession();
}

int CWCDocumentCircuit::Optimize(COptimizeData& setUp)
{
    CG2DDoc* analysis = Analysis();
    if (!analysis) {
        WaitDialog(nullptr, 0, "E", kStatusOutOfMemory);
        return kStatusAlreadyReported;
    }
    // The optimizer's points move the circuit's own values, not the worst case's.
    analysis->worstCaseValues.clear();
    return optimizer_(circuit_, *analysis, setUp);
}

int CWCDocumentCircuit::StartSession(int kind)
{
    if (CG2DDoc* open = circuit_.currentAnalysisDoc; useOpen_ && open && open->analysisKind == kind) {
        AttachAnalysis(*open);
        return kStatusOk;
    }
    session_ = std::make_unique<CAnalysisSession>(circuit_);
    if (const int status = session_->Start(kind))
        return status;
    // Nobody watches the runs: nothing is written back into the circuit and no key pauses them.
    CRunContext& context = session_->Analysis()->runContext;
    context.unattended = 1;
    context.quiet = 1;
    return kStatusOk;
}

void CWCDocumentCircuit::AttachAnalysis(CG2DDoc& analysis)
{
    attached_ = &analysis;
    attachedUnattended_ = analysis.runContext.unattended;
    attachedQuiet_ = analysis.runContext.quiet;
    analysis.runContext.unattended = 1;
    analysis.runContext.quiet = 1;
}

void CWCDocumentCircuit::CloseSession()
{
    if (attached_) {
        attached_->worstCaseValues.clear();
        attached_->worstCaseSpreads.clear();
        attached_->monteCarlo.showCase = nullptr;
        attached_->runContext.unattended = attachedUnattended_;
        attached_->runContext.quiet = attachedQuiet_;
        attached_ = nullptr;
        return;
    }
    if (!session_)
        return;
    if (CG2DDoc* analysis = session_->Analysis()) {
        analysis->worstCaseValues.clear();
        analysis->worstCaseSpreads.clear();
        analysis->monteCarlo.showCase = nullptr;
    }
    session_->Close();
    session_.reset();
}

std::vector<CWCQuantity> CWCDocumentCircuit::Quantities()
{
    std::vector<CWCQuantity> quantities;
    names_.clear();
    CThread* run = circuit_.GetThread();
    if (!run)
        return quantities;
    ForEachTolerancedPassive(*run, [&](CPassiveDevice& device) {
        const CTolerance& tolerance = device.Extras().tolerance;
        if (tolerance.lot == 0.0 && tolerance.dev == -1.0)
            return;
        CWCQuantity quantity;
        quantity.part = device.Name();
        quantity.nominal = device.nominal;
        quantity.toleranceText = ToleranceText(tolerance, device.nominal, quantity.tolerance);
        names_.push_back(quantity.part);
        quantities.push_back(std::move(quantity));
    });
    return quantities;
}

CG2DDoc* CWCDocumentCircuit::PrepareRun(const std::vector<std::pair<size_t, double>>& values,
                                        const std::vector<std::pair<size_t, double>>& spreads)
{
    CG2DDoc* analysis = Analysis();
    if (!analysis)
        return nullptr;
    analysis->worstCaseValues.clear();
    analysis->worstCaseSpreads.clear();
    for (const auto& [index, spread] : spreads)
        if (index < names_.size())
            analysis->worstCaseSpreads.emplace_back(names_[index], spread);
    // The analysis's Monte Carlo cases show themselves where the calculation shows its runs.
    if (caseText)
        analysis->monteCarlo.showCase = [this](const std::string& text) {
            if (caseText)
                caseText(text);
        };
    else
        analysis->monteCarlo.showCase = nullptr;
    for (const auto& [index, value] : values)
        if (index < names_.size())
            analysis->worstCaseValues.emplace_back(names_[index], value);
    return analysis;
}

int CWCDocumentCircuit::EvaluateText(const std::string& expression, int analysisKind, double& value,
                                     std::string& error, double* imaginary)
{
    value = 0.0;
    if (imaginary)
        *imaginary = 0.0;
    CThread* run = circuit_.GetThread();
    CG2DDoc* analysis = Analysis();
    if (!run || !analysis) {
        error = "the circuit has no run";
        return kStatusAlreadyReported;
    }
    std::string substituted = expression;
    if (const int failed = run->SubstituteDefines(expression.c_str(), 0x12, substituted)) {
        char* text = LoadStringDup(failed);
        error = text ? text : "";
        str_free(&text);
        return failed;
    }
    CRPNHeader code;
    int status;
    {
        CExpr compile(run);
        compile.SetExpression(0, run->circuitDocument, substituted.c_str(), &code, (1u << analysisKind) | 0x40, 0x840);
        compile.document = analysis;
        compile.errorSink = 1;
        status = compile.setuprpn();
    }
    CComplex result;
    if (status == kStatusOk && !(code.errorText && *code.errorText))
        status = code.gettotal(GetCurrentMathErrorContext(), &result, nullptr);
    if (code.errorText && *code.errorText) {
        error = code.errorText;
        return status != kStatusOk ? status : kStatusAlreadyReported;
    }
    if (status != kStatusOk) {
        char* text = LoadStringDup(status);
        error = text ? text : "";
        str_free(&text);
        return status;
    }
    value = result.re;
    if (imaginary)
        *imaginary = result.im;
    return kStatusOk;
}

double CWCDocumentCircuit::Temperature() const
{
    const CThread* run = circuit_.GetThread();
    return run ? run->temperature : 25.0;
}

CWCOperatingPointCircuit::~CWCOperatingPointCircuit()
{
    CloseSession();
    if (modeStarted_)
        StopDynamicMode();
}

int CWCOperatingPointCircuit::Begin()
{
    StartDynamicMode(kCommandDynamicDc);
    modeStarted_ = true;
    if (const int status = StartSession(DynamicRunKind()))
        return status;
    return Run({});
}

int CWCOperatingPointCircuit::Run(const std::vector<std::pair<size_t, double>>& values)
{
    CG2DDoc* analysis = PrepareRun(values);
    return analysis ? RunDynamicStep(*analysis) : kStatusAlreadyReported;
}

int CWCOperatingPointCircuit::Evaluate(const std::string& expression, double& value, std::string& error)
{
    // Compiled as the expressions of the transient's plots are (the route of the operating point),
    // and evaluated at the solution the last run left.
    return EvaluateText(expression, kAnalysisTransient, value, error);
}

CWCAnalysisCircuit::CWCAnalysisCircuit(CCTDoc& circuit, int kind, std::vector<std::string> outputs)
    : CWCDocumentCircuit(circuit), kind_(kind)
{
    for (std::string& output : outputs) {
        output = TrimmedCopy(output, " ");
        if (!output.empty())
            outputs_.push_back(std::move(output));
    }
}

CWCAnalysisCircuit::~CWCAnalysisCircuit()
{
    // The analysis keeps the limits it had: the rows of the outputs go before it closes.
    if (CG2DDoc* analysis = Analysis())
        RemoveOutputRows(*analysis);
    CloseSession();
}

std::string CWCAnalysisCircuit::AnalysisName() const
{
    return AnalysisDisplayName(kind_);
}

int CWCAnalysisCircuit::Begin()
{
    if (const int status = StartSession(kind_))
        return status;
    return Run({});
}

void CWCAnalysisCircuit::AddOutputRows(CG2DDoc& analysis)
{
    // Rows the analysis already has (a run may have read the text's statements again) are not
    // added twice.
    if (added_ > 0 && firstAdded_ + added_ <= analysis.plotRows.size()) {
        bool present = true;
        for (size_t i = 0; i < added_ && present; ++i)
            present = analysis.plotRows[firstAdded_ + i].yExpression == outputs_[i];
        if (present)
            return;
    }
    firstAdded_ = analysis.plotRows.size();
    added_ = outputs_.size();
    for (const std::string& output : outputs_) {
        CLimitRow row;
        row.Reset(static_cast<int>(analysis.plotRows.size()));
        row.yExpression = output;
        row.readYExpression = output;
        row.flags |= kRowPrintOnly;
        analysis.plotRows.push_back(std::move(row));
    }
}

void CWCAnalysisCircuit::RemoveOutputRows(CG2DDoc& analysis)
{
    if (added_ == 0 || firstAdded_ + added_ > analysis.plotRows.size())
        return;
    for (size_t i = added_; i-- > 0;)
        if (analysis.plotRows[firstAdded_ + i].yExpression == outputs_[i])
            DeleteRow(analysis, static_cast<int>(firstAdded_ + i));
    added_ = 0;
}

int CWCAnalysisCircuit::Run(const std::vector<std::pair<size_t, double>>& values)
{
    return RunWith(values, {});
}

int CWCAnalysisCircuit::RunWith(const std::vector<std::pair<size_t, double>>& values,
                                const std::vector<std::pair<size_t, double>>& spreads)
{
    CG2DDoc* analysis = PrepareRun(values, spreads);
    if (!analysis)
        return kStatusAlreadyReported;
    AddOutputRows(*analysis);
    CThread* run = circuit_.GetThread();
    if (run)
        run->errorStatus = kStatusOk;
    int status = RunAnalysis(*analysis, static_cast<unsigned>(kind_));
    // A run that reported a failure (a performance function that found nothing) failed, also when
    // its routine went to the end.
    if (status == kStatusOk && run && run->errorStatus != kStatusOk)
        status = run->errorStatus;
    lastRunFailed_ = status != kStatusOk;
    return status;
}

int CWCAnalysisCircuit::Evaluate(const std::string& expression, double& value, std::string& error)
{
    return EvaluateInCase(expression, 0, value, error);
}

int CWCAnalysisCircuit::EvaluateInCase(const std::string& expression, int branch, double& value, std::string& error)
{
    value = 0.0;
    const std::string text = TrimmedCopy(expression, " ");
    CG2DDoc* analysis = Analysis();
    CThread* run = circuit_.GetThread();
    const CPrintedRow* found = nullptr;
    if (analysis && std::find(outputs_.begin(), outputs_.end(), text) != outputs_.end())
        for (const CPrintedRow& row : analysis->printedRows)
            if (row.curve.yExpression == text) {
                found = &row;
                break;
            }
    if (!found || !run)
        return EvaluateText(text, kind_, value, error);
    if (lastRunFailed_) {
        error = "the run failed";
        return kStatusAlreadyReported;
    }
    // A row of performance functions holds its value at every point of the case; any other row's
    // value is the one at the last point, the state the run ended in. Of a run of several cases
    // the value of the case asked for is read from the row's curve.
    const CPlot* plot = found->plot >= 0 ? &analysis->waveforms.plots[static_cast<size_t>(found->plot)] : nullptr;
    const int cases = LastRunCaseCount(*analysis);
    // An AC or DC sweep with rows of performance functions keeps each case's values with its
    // table (its store may hold the last case's curves only): the value of a case is the one the
    // case's table printed at its last point.
    const std::vector<CPointTableState::CKeptTable>& kept = analysis->pointState.keptTables;
    if (cases > 1 && !kept.empty()) {
        const size_t b = static_cast<size_t>(std::max(branch, 0));
        const size_t r = static_cast<size_t>(found - analysis->printedRows.data());
        if (b >= kept.size() || r >= kept[b].values.size()) {
            error = "the run stored no point of case " + std::to_string(b + 1);
            return kStatusAlreadyReported;
        }
        value = kept[b].values[r];
        return kStatusOk;
    }
    if (found->final || branch > 0 || cases > 1) {
        const size_t b = static_cast<size_t>(std::max(branch, 0));
        if (!plot || b >= plot->branchFirst.size() || b >= plot->branchLast.size() ||
            plot->branchLast[b] < plot->branchFirst[b]) {
            error = branch > 0 ? "the run stored no point of case " + std::to_string(branch + 1)
                               : "the run stored no point";
            return kStatusAlreadyReported;
        }
        value = *analysis->waveforms.GetValue(nullptr, plot->column[kPlotY], plot->branchLast[b]);
        return kStatusOk;
    }
    if (!found->yCode) {
        error = "the output was not compiled";
        return kStatusAlreadyReported;
    }
    CComplex result;
    const int status = found->yCode->gettotal(&run->mathErrorContext, &result, nullptr);
    if (status != kStatusOk) {
        error = found->yCode->errorText && *found->yCode->errorText ? found->yCode->errorText : "No Value";
        return kStatusAlreadyReported;
    }
    value = result.im == 0.0 ? result.re : std::hypot(result.re, result.im);
    return kStatusOk;
}

namespace {

// The text after an expression's first "(" up to the "," or ")" that ends it there: the curve of
// a function call ("V(OUT)" of "High_Y(V(OUT),1)"); "" when it has no "(".
std::string FirstArgumentOf(const std::string& expression)
{
    const size_t open = expression.find('(');
    if (open == std::string::npos)
        return "";
    int depth = 0;
    size_t end = open + 1;
    for (; end < expression.size(); ++end) {
        const char c = expression[end];
        if (depth == 0 && (c == ',' || c == ')'))
            break;
        depth += c == '(' ? 1 : c == ')' ? -1 : 0;
    }
    return TrimmedCopy(expression.substr(open + 1, end - open - 1));
}

} // namespace

CMCDoc* CWCAnalysisCircuit::OutputHistogram(const std::string& output)
{
    if (CMCDoc* found = circuit_.FindHistogram(kind_, output))
        return found;
    if (kind_ < 0 || kind_ >= CCTDoc::kAnalysisKinds)
        return nullptr;
    if (!OnOpenAnalysis()) {
        // Without an analysis window a histogram of a function of the output's curve is the
        // output's: "High_Y(V(OUT),1)" for "V(OUT)".
        const std::string wanted = TrimmedCopy(output);
        for (const auto& histogram : circuit_.histograms[static_cast<size_t>(kind_)])
            if (strcasecmp(FirstArgumentOf(histogram->expression).c_str(), wanted.c_str()) == 0)
                return histogram.get();
        return nullptr;
    }
    auto made = std::make_unique<CMCDoc>();
    made->expression = TrimmedCopy(output);
    made->analysisKind = kind_;
    made->worstCase = true;
    made->circuitDocument = &circuit_;
    CMCDoc* histogram = made.get();
    circuit_.histograms[static_cast<size_t>(kind_)].push_back(std::move(made));
    return histogram;
}

int CWCAnalysisCircuit::RunMonteCarlo(const std::vector<std::pair<size_t, double>>& centres,
                                      const std::vector<std::pair<size_t, double>>& spreads,
                                      const std::vector<CMCDoc*>& histograms)
{
    CG2DDoc* analysis = Analysis();
    if (!analysis) {
        WaitDialog(nullptr, 0, "E", kStatusOutOfMemory);
        return kStatusAlreadyReported;
    }
    for (CMCDoc* histogram : histograms)
        histogram->ResetData();
    // Monte Carlo is on for this run, whatever the analysis's options say; they are put back.
    const uint32_t bits = analysis->optionBits;
    analysis->optionBits |= kOptionMonteCarlo;
    const int status = RunWith(centres, spreads);
    int gathered = kStatusOk;
    if (status == kStatusOk)
        for (CMCDoc* histogram : histograms) {
            // A histogram of a window reads the analysis's cases again once the calculation ends.
            CMCCaseSource* own = histogram->source;
            histogram->source = &caseSource_;
            const int data = histogram->GetDocData();
            histogram->source = own;
            histogram->Notify(CDocChange::Run(CDocChangeKind::kRunEnded, 0, data));
            // Without a window to show it on, the reason goes to the messages.
            if (data != kStatusOk && !histogram->errorText.empty())
                WaitDialog(nullptr, 0, "sF", 'E', "%s",
                           ("The Monte Carlo histogram of '" + histogram->expression +
                            "' cannot be gathered: " + histogram->errorText)
                               .c_str());
            if (data != kStatusOk && gathered == kStatusOk)
                gathered = data;
        }
    analysis->optionBits = bits;
    analysis->worstCaseSpreads.clear();
    return status != kStatusOk ? status : gathered;
}

double CWCAnalysisCircuit::StandardDeviations() const
{
    const CThread* run = circuit_.GetThread();
    return run && run->options.sd > 0.0 ? run->options.sd : CWCCircuit::StandardDeviations();
}

bool CWCAnalysisCircuit::CCaseSource::RanMonteCarlo() const
{
    const CG2DDoc* analysis = owner_.Analysis();
    return analysis && analysis->monteCarloEnabled && !owner_.lastRunFailed_;
}

int CWCAnalysisCircuit::CCaseSource::CaseBranchCount() const
{
    const CG2DDoc* analysis = owner_.Analysis();
    return analysis ? LastRunCaseCount(*analysis) : 0;
}

bool CWCAnalysisCircuit::CCaseSource::BranchUsable(int branch) const
{
    return branch >= 0 && branch < CaseBranchCount();
}

std::string CWCAnalysisCircuit::CCaseSource::OutputOf(const std::string& expression) const
{
    const std::string text = TrimmedCopy(expression, " ");
    for (const std::string& output : owner_.outputs_)
        if (strcasecmp(output.c_str(), text.c_str()) == 0)
            return output;
    return "";
}

int CWCAnalysisCircuit::CCaseSource::CompileExpression(const std::string& expression, std::string& error)
{
    const std::string text = TrimmedCopy(expression, " ");
    if (!OutputOf(text).empty())
        return kStatusOk;
    // Another expression of the run's curves (a performance function of an output's curve) is
    // measured on each case's stored curves.
    if (CG2DDoc* analysis = owner_.Analysis()) {
        std::string refused;
        if (CG2DCaseSource(*analysis).CompileExpression(text, refused) == kStatusOk)
            return kStatusOk;
    }
    // Any other text is read as the run would read it, for the reason it cannot be an output.
    double value = 0.0;
    const int status = owner_.EvaluateText(text, owner_.kind_, value, error);
    if (status != kStatusOk)
        return status;
    error = "'" + text + "' is no output of the calculation";
    return kStatusAlreadyReported;
}

int CWCAnalysisCircuit::CCaseSource::EvaluateOnBranch(const std::string& expression, int branch, double& value,
                                                      double& firstX, double& secondX)
{
    const std::string output = OutputOf(expression);
    CG2DDoc* analysis = owner_.Analysis();
    if (output.empty() && analysis)
        return CG2DCaseSource(*analysis).EvaluateOnBranch(TrimmedCopy(expression, " "), branch, value, firstX, secondX);
    std::string error;
    // An output's value is the one at its case's last point: no cursor points are known.
    firstX = secondX = 0.0;
    return owner_.EvaluateInCase(output, branch, value, error);
}

int LastRunCaseCount(const CG2DDoc& analysis)
{
    long long cases = 1;
    for (const CBoundStep& step : analysis.shownSteps)
        cases *= std::max<long long>(1, static_cast<long long>(step.values.size()));
    // A sweep that kept its cases' tables (its store holding the last one's curves) had as many.
    cases = std::max<long long>(cases, static_cast<long long>(analysis.pointState.keptTables.size()));
    return static_cast<int>(std::max<long long>(cases, analysis.waveforms.branchCount));
}

void ReadWorstCaseSettings(const CCTDoc& circuit, CWCToleranceList& options, CWCToleranceSet& sets,
                           const std::string& analysis)
{
    const uint32_t version = circuit.circuitFile.version;
    for (const CKeptSection& section : circuit.circuitFile.keptSections) {
        if (strcasecmp(section.name.c_str(), "WorstCase") == 0)
            ReadWorstCaseSection(section.lines, version, [&options, &analysis](const std::string& name) {
                return strcasecmp(name.c_str(), analysis.c_str()) == 0 ? &options : nullptr;
            });
        else if (strcasecmp(section.name.c_str(), "WCTolerance") == 0 && version >= 0xB0000)
            ReadToleranceSection(section.lines, sets);
    }
}

std::string WorstCaseReportPath(const std::string& circuitPath, const std::string& extension)
{
    std::filesystem::path path(circuitPath);
    const std::string own = path.extension().string();
    path.replace_extension(strcasecmp(own.c_str(), ("." + extension).c_str()) == 0 ? ".OUT" : "." + extension);
    return path.string();
}

std::string WorstCaseReportExtension(int analysis)
{
    switch (analysis) {
    case kAnalysisTransient:
        return "TWC";
    case kAnalysisAc:
        return "AWC";
    case kAnalysisDc:
        return "DWC";
    default:
        return "OWC";
    }
}

namespace {

// The set-ups in the order the file keeps them.
const char* const kWcSetUps[] = {"DC OP", "Transient", "AC", "DC"};

// The place of a set-up's name in the order the file keeps them; 4 for another name.
int SetUpRank(const std::string& name)
{
    for (int i = 0; i < 4; ++i)
        if (strcasecmp(name.c_str(), kWcSetUps[i]) == 0)
            return i;
    return 4;
}

// The value of an "Analysis" key line; false for another line.
bool AnalysisLine(const std::string& line, std::string& name)
{
    const size_t equal = line.find('=');
    if (equal == std::string::npos || strcasecmp(TrimmedCopy(line.substr(0, equal), " ").c_str(), "Analysis") != 0)
        return false;
    name = TrimmedCopy(line.substr(equal + 1), " ");
    return true;
}

} // namespace

void StoreWorstCaseSettings(CCTDoc& circuit, const CWCToleranceList& options, const CWCToleranceSet& sets,
                            const std::string& analysis)
{
    std::vector<CKeptSection>& sections = circuit.circuitFile.keptSections;
    const auto isWorstCase = [](const CKeptSection& section) {
        return strcasecmp(section.name.c_str(), "WorstCase") == 0;
    };
    if (options.used) {
        // Every set-up is a "WorstCase" section of its own, the operating point's first, then the
        // transient's, the AC analysis's and the DC sweep's: a reader that skips the rest of a
        // section after a set-up it has no analysis for loses no other. The set-up's old block
        // leaves whatever section held it.
        for (auto it = sections.begin(); it != sections.end();) {
            if (!isWorstCase(*it)) {
                ++it;
                continue;
            }
            std::vector<std::string> kept;
            bool same = false;
            std::string name;
            for (const std::string& line : it->lines) {
                if (AnalysisLine(line, name))
                    same = strcasecmp(name.c_str(), analysis.c_str()) == 0;
                if (!same)
                    kept.push_back(line);
            }
            it->lines = std::move(kept);
            it = it->lines.empty() ? sections.erase(it) : it + 1;
        }
        CKeptSection section = NewCarriedSection("WorstCase");
        section.lines = {"Analysis=" + analysis};
        for (std::string& line : WriteWorstCaseKeys(options, kCircuitFileVersion))
            section.lines.push_back(std::move(line));
        // Before the first set-up that comes later, else after the last "WorstCase" section.
        const int rank = SetUpRank(analysis);
        auto at = sections.end();
        for (auto it = sections.begin(); it != sections.end(); ++it) {
            if (!isWorstCase(*it))
                continue;
            std::string name;
            if (!it->lines.empty() && AnalysisLine(it->lines.front(), name) && SetUpRank(name) > rank) {
                at = it;
                break;
            }
            at = it + 1;
        }
        sections.insert(at, std::move(section));
    }
    for (CKeptSection& section : sections)
        if (strcasecmp(section.name.c_str(), "WCTolerance") == 0) {
            section.lines = WriteToleranceSection(sets);
            return;
        }
    sections.push_back(NewCarriedSection("WCTolerance"));
    sections.back().lines = WriteToleranceSection(sets);
}
