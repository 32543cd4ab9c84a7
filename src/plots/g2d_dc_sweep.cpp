// The document side of the DC transfer sweep (engine/dc_sweep_analysis.h): the variables and their
// ranges, the limits of the run, the printed rows of every run and the progress display, and the
// adapter that answers the engine's questions with them. One run is DCThread
// (engine/dc_sweep.h).
#include "plots/dc_sweep_run.h"

#include "plots/g2d_doc.h"
#include "plots/g2d_point_rows.h"

#include "circuit/circuit_doc.h"
#include "engine/dc_sweep_analysis.h"
#include "engine/sweep_values.h"
#include "models/instance_params.h"
#include "models/model_params.h"
#include "models/model_types.h"
#include "netlist/analysis_commands.h"
#include "netlist/define_table.h"
#include "netlist/run_object.h"
#include "netlist/step_values.h"
#include "platform/presenter.h"
#include "plots/analysis_limits.h"
#include "plots/limits_eval.h"
#include "plots/monte_carlo_cases.h"
#include "plots/shown_values.h"
#include "plots/text_macros.h"
#include "plots/g2d_case_loop.h"
#include "support/status_codes.h"
#include "support/text_copy.h"
#include "support/wait_dialog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <strings.h>

namespace {

constexpr int kMaximumChangeField = 6;
constexpr int kMsgNoSweepVariable = 29999;   // "%EThe DC sweep has no variable: ..."
constexpr int kProbeReplay = 3;          // a probe replays a stored run

int NameField(int i)
{
    return i == 1 ? kDcName1 : kDcName2;
}

int RangeField(int i)
{
    return i == 1 ? kDcRange1 : kDcRange2;
}

// The DC sweep's questions answered by the document: its sweep settings, the limits of the run,
// the printed rows and the progress display.
class CG2DDCSweepSite final : public CDCSweepSite {
public:
    explicit CG2DDCSweepSite(CG2DDoc& document) : doc_(document), cases_(document) {}

    CCaseLoopSite& Cases() override { return cases_; }

    CDCSweepSettings& Sweep() override { return doc_.dcSweepRun.dcSweep; }
    void ResetSweep() override
    {
        doc_.dcSweepRun.dcSweep = CDCSweepSettings{};
        doc_.dcSweepRun.dcSweep.method[1] = doc_.dcSweepMethod[0];
        doc_.dcSweepRun.dcSweep.method[2] = doc_.dcSweepMethod[1];
        doc_.dcSweepRun.dcSweep.variable2Name = doc_.limits.Text(kDcName2);
        doc_.pointState.pointTablesWritten = 0;
        ForgetPointTables(doc_);
    }
    int PrepareSweep(CThread& run, int i, bool set) override { return doc_.dcSweepRun.PrepareSweep(&run, i, set); }
    int ResolveSweepVariable(CThread& run, int i, CSweepTarget* out) override
    {
        return doc_.dcSweepRun.ResolveSweepVariable(&run, i, true, out, false);
    }
    int ReadSweepRange(CThread& run, int i) override { return doc_.dcSweepRun.ReadSweepRange(&run, i); }
    int ComputeSweepStep(CThread& run, int i) override { return doc_.dcSweepRun.ComputeSweepStep(&run, i); }
    int ApplySweepValue(CThread& run, int i, int* regenerated) override
    {
        return doc_.dcSweepRun.ApplySweepValue(&run, i, regenerated);
    }
    std::string SweepPointText(const CThread& run) const override { return doc_.dcSweepRun.SweepPointText(run); }

    // The field's first value; the analysis's temperature when the field is empty or gives none.
    int ReadTemperature(CThread& main, double* temperature) override
    {
        return doc_.ReadCaseTemperature(main, kDcTemperature, temperature);
    }
    int ReadPointCount(CThread& main, int* points) override
    {
        return EvalRunPoints(doc_.RunLimits(), main, kDcPoints, points);
    }
    // A field that does not evaluate leaves no limit (0).
    double ReadMaximumChange(CThread& main) override
    {
        double change = 0.0;
        if (!TrimmedCopy(doc_.limits.Text(kMaximumChangeField)).empty())
            (void)EvalLimitValue(doc_.RunLimits(), main, kMaximumChangeField, &change);
        return change * 0.01;
    }
    bool WorstCaseRun() const override { return doc_.worstCaseDialogOpen != 0; }
    bool OperatingPointTimed() const override { return doc_.operatingPointTiming != 0; }
    bool OptimizerRun() const override { return doc_.optimizerMode != 0; }
    bool ProbeReplay() const override { return doc_.probeMode == kProbeReplay; }

    int PrepareDCPrintedRows(CThread& run) override
    {
        // The devices the schematic shows at the waits form their currents.
        MarkShownCurrents(run);
        return PreparePointRows(doc_, run, doc_.dcSweepRun.SweepVariableHeader(), {"DCINPUT1"});
    }
    void BeginDCRunOutput(CThread& run) override { doc_.dcSweepRun.BeginDCRunOutput(run); }
    int EvaluateDCPoint(CThread& run, std::vector<double>& point) override
    {
        return EvaluatePointRows(doc_, run, run.dcRun.value[1], point);
    }
    void AcceptDCPoint(CThread&, const std::vector<double>& point) override { AcceptPointRow(doc_, point); }
    // The operating point the run ended at (its last value of variable 1) comes before the run's
    // tables.
    void EndDCRunOutput(CThread& run) override
    {
        doc_.WriteOperatingPointOutput(run, BranchHeaderText(doc_, &run, "DC Analysis", -1));
        EndPointRowOutput(doc_, run);
        // A Monte Carlo case's report block, once its sweep has reached its last point.
        if (ReportMonteCarloCase(doc_, run) != kStatusOk && run.errorStatus == kStatusOk)
            run.errorStatus = kStatusAlreadyReported;
    }
    double AutoStepSpan(CThread& run) override { return doc_.dcSweepRun.AutoStepSpan(run); }
    void UpdateDCProgress() override { doc_.dcSweepRun.UpdateDCProgress(); }
    int PreparePlotRun(CThread& run) override { return doc_.PreparePlotRun(run); }

private:
    CG2DDoc& doc_;
    CG2DCaseLoop cases_;
};

} // namespace

// ---- the variables ----

int CDCSweepRun::PrepareSweep(CThread* run, int i, bool set)
{
    CDCRunState& dc = run->dcRun;
    if (set)
        dc.value[i] = 1.0;
    if (i == 2 && dcSweep.method[2] == kSweepMethodAuto) {
        // Variable 2 is off: one run.
        dcSweep.start[2] = dcSweep.end[2] = 0.0;
        dcSweep.step[2] = 0.0;
        dc.runStep[2] = 1.0;
        dcSweep.kind[2] = kSweepKindUnresolved;
        dc.target[2] = CSweepTarget{};
        dc.paramSymbol[2].clear();
    } else {
        if (const int status = ResolveSweepVariable(run, i, true, &dc.target[i], set))
            return status;
        if (run->slotIndex == 0)
            if (const int status = ReadSweepRange(run, i))
                return status;
        if (const int status = ComputeSweepStep(run, i))
            return status;
    }
    CountSweepPoints(dcSweep, run->dcRun, i);
    dc.runStep[i] = dcSweep.step[i];
    // The second variable runs the whole first sweep at each of its values: the run holds the product.
    const double points = static_cast<double>(dcSweep.count[1]) * dcSweep.count[2];
    if (i == 2 && points > kMaxSweepPoints) {
        const auto count = [&](int v) {
            return std::to_string(dcSweep.count[v]) + " of '" + TrimmedCopy(doc_.limits.Text(NameField(v))) + "'";
        };
        return CheckRunPoints(*run, RangeField(2), doc_.limits.Text(RangeField(2)), "DC sweep", points,
                              count(1) + " x " + count(2));
    }
    return kStatusOk;
}

int CDCSweepRun::ResolveSweepVariable(CThread* run, int i, bool report, CSweepTarget* out, bool set)
{
    const int field = NameField(i);
    const std::string fieldText = doc_.limits.Text(field);
    std::string text = UpperCopy(TrimmedCopy(fieldText));
    CDCRunState& dc = run->dcRun;
    *out = CSweepTarget{};
    int message = kStatusOk;

    std::string parameter;
    bool hasParameter = false;
    if (const size_t open = text.find('('); open != std::string::npos) {
        const size_t close = text.find(')', open);
        if (close == std::string::npos) {
            message = kMsgMissingParenthesis;
        } else {
            parameter = TrimmedCopy(text.substr(open + 1, close - open - 1));
            hasParameter = true;
        }
        text = TrimmedCopy(text.substr(0, open));
    }
    std::string first = text;
    std::string second;
    if (const size_t blank = text.find_first_of(" \t"); blank != std::string::npos) {
        first = TrimmedCopy(text.substr(0, blank));
        second = TrimmedCopy(text.substr(blank + 1));
    }

    if (message == kStatusOk) {
        if (first == "PARAM") {
            CDefineTable* table = run->RunDefineTable();
            bool found = false;
            if (table && !second.empty() && !hasParameter) {
                for (const int level : {1, 0}) {
                    const std::vector<CDefineEntry>* entries = table->Level(level);
                    const int index = entries ? table->FindSymbolAtLevel(level, second.c_str()) : -1;
                    if (index >= 0 && (*entries)[static_cast<size_t>(index)].kind == kDefineKindParam) {
                        found = true;
                        break;
                    }
                }
            }
            if (!found) {
                message = kMsgFormatError;
            } else {
                if (set) {
                    dcSweep.paramName[i] = second;
                    dcSweep.kind[i] = kSweepKindParam;
                }
                dc.paramSymbol[i] = second;
                out->address = &dc.paramValue[i];
            }
        } else if (first == "TEMP") {
            if (!second.empty() || hasParameter) {
                message = kMsgFormatError;
            } else {
                dcSweep.kind[i] = kSweepKindTemperature;
                out->address = &run->temperature;
            }
        } else if (second.empty() && !hasParameter && !first.empty()) {
            CCirRecord* element = run->FindComponent(first.c_str(), 1);
            CSweepTarget target;
            if (!element || !ResolveComponentTarget(element->device, target)) {
                message = kMsgSourceNotFound;
            } else {
                dcSweep.kind[i] = kSweepKindComponent;
                *out = target;
            }
        } else if (!second.empty() && hasParameter) {
            const int type = FindModelType(first.c_str());
            const std::vector<CModel*> models = run->ModelsNamed(type, second);
            if (type < 0 || models.empty()) {
                message = kMsgFormatError;
            } else {
                const int index = FindModelParameter(models.front()->modelType >= 0 ? models.front()->modelType : type,
                                                     parameter.c_str());
                if (index < 0 || static_cast<size_t>(index) >= models.front()->values.size()) {
                    message = kMsgUnknownModelParameter;
                } else {
                    dcSweep.kind[i] = kSweepKindModelParameter;
                    if (set) {
                        dcSweep.modelName[i] = second;
                        dcSweep.parameterIndex[i] = index;
                        dcSweep.modelType[i] = type;
                    }
                    out->address = &models.front()->values[static_cast<size_t>(index)];
                }
            }
        } else if (first.empty() && i == 1) {
            // Nothing to sweep: a circuit without .DC fills no name in.
            message = kMsgNoSweepVariable;
        } else {
            message = kMsgFormatError;
        }
    }
    if (message == kStatusOk)
        return kStatusOk;
    if (!report)
        return message;
    run->ReportRunMessageId(kLimitsFieldPlace, field, 0, fieldText.c_str(), message);
    return kStatusAlreadyReported;
}

int CDCSweepRun::ReadSweepRange(CThread* run, int i)
{
    if (dcSweep.method[i] == kSweepMethodList)
        return ReadSweepList(run, i);
    double values[3] = {0.0, 0.0, 0.0};
    int count = 0;
    if (const int status =
            EvalLimitField(doc_.RunLimits(), *run, RangeField(i), &values[0], &values[1], &values[2], &count))
        return status;
    dcSweep.end[i] = count > 0 ? values[0] : 0.0;
    dcSweep.start[i] = count > 1 ? values[1] : 0.0;
    dcSweep.step[i] = count > 2 ? values[2] : 0.0;
    return kStatusOk;
}

int CDCSweepRun::ReadSweepList(CThread* run, int i)
{
    const int field = RangeField(i);
    std::vector<double>& list = dcSweep.list[i];
    list.clear();
    const std::string text = GetLimitField(doc_.RunLimits(), *run, field);
    if (const std::optional<std::string> error = run->ParseValueList(text.c_str(), list)) {
        list.clear();
        dcSweep.count[i] = 0;
        run->ReportRunMessageFmt(kLimitsFieldPlace, field, 0, text.c_str(), error->c_str());
        return kStatusAlreadyReported;
    }
    dcSweep.count[i] = static_cast<int32_t>(list.size());
    if (list.empty()) {
        dcSweep.start[i] = dcSweep.end[i] = 0.0;
    } else {
        dcSweep.start[i] = *std::min_element(list.begin(), list.end());
        dcSweep.end[i] = *std::max_element(list.begin(), list.end());
    }
    return kStatusOk;
}

int CDCSweepRun::ComputeSweepStep(CThread* run, int i)
{
    const int message = SetSweepStep(dcSweep, run->dcRun, i);
    if (message == kStatusOk)
        return kStatusOk;
    const int field = RangeField(i);
    run->ReportRunMessageAt(kLimitsFieldPlace, field, 0, doc_.limits.Text(field).c_str(), message,
                            TrimmedCopy(doc_.limits.Text(NameField(i))).c_str(), nullptr);
    return kStatusAlreadyReported;
}

// ---- writing a value into the circuit ----

int CDCSweepRun::ApplySweepValue(CThread* run, int i, int* regenerated)
{
    CDCRunState& dc = run->dcRun;
    if (regenerated)
        *regenerated = 0;
    if (!dcSweep.updateModels[i]) {
        WriteSweepTarget(*run, dc.target[1], dc.value[1]);
        if (dc.target[2].address)
            WriteSweepTarget(*run, dc.target[2], dc.value[2]);
        return kStatusOk;
    }
    int status = kStatusOk;
    const bool needsNetlist = WriteSweepValues(run, &status);
    if (status != kStatusOk)
        return status;
    if (dcSweep.kind[i] == kSweepKindParam || needsNetlist) {
        // A symbol's value reaches the devices only through a new netlist.
        if (regenerated)
            *regenerated = 1;
        dc.regenerated = 1;
        if ((status = RegenerateNetlist(run, i == 1 ? 1 : 0)) != kStatusOk)
            return status;
        if ((status = RebindSweepTargets(run)) != kStatusOk)
            return status;
        // The new netlist's parts take the Monte Carlo case's deviations again (the same draws).
        if (doc_.monteCarloEnabled)
            if ((status = ApplyMonteCarloCase(doc_, *run)) != kStatusOk)
                return status;
    }
    // Devices keep no texts of their own (run/device_instance.h): nothing to free before the
    // model check.
    if ((status = run->modchk(run->temperature)) != kStatusOk)
        return status;
    return run->tmpupd(run->temperature);
}

int CDCSweepRun::RegenerateNetlist(CThread* run, int variable1)
{
    // The models of the new netlist take the swept parameters, after a stepped case's values, as a
    // stepped case's regeneration gives them its own (the generation reads them while an analysis
    // runs).
    CStepDescription description = run->stepDescription ? *run->stepDescription : CStepDescription{};
    const size_t stepped = description.models.size();
    for (const int v : {1, 2})
        if (dcSweep.kind[v] == kSweepKindModelParameter && (v == 1 || run->dcRun.target[2].address))
            description.models.push_back(
                {dcSweep.modelType[v], dcSweep.modelName[v], dcSweep.parameterIndex[v], run->dcRun.value[v]});
    int status = kStatusOk;
    if (description.models.size() == stepped) {
        status = doc_.ReRunGenerate(run, variable1);
    } else {
        const CStepGeneration generation(*run, &description);
        status = doc_.ReRunGenerate(run, variable1);
    }
    if (status != kStatusOk)
        return status;
    // The case's stepped values are the case's, not the nominal circuit's the generation made; its
    // Monte Carlo deviations and the sweep's own values follow (ApplySweepValue), and the model
    // check and temperature update give the devices all of them.
    return ReapplyCaseSteps(doc_, *run);
}

bool CDCSweepRun::WriteSweepValues(CThread* run, int* status)
{
    CDCRunState& dc = run->dcRun;
    bool needsNetlist = false;
    for (const int i : {1, 2}) {
        if (i == 2 && (!dc.target[2].address || *status != kStatusOk))
            break;
        if (dcSweep.kind[i] == kSweepKindModelParameter)
            needsNetlist = WriteModelParameterSweep(run, i, status) || needsNetlist;
        else
            WriteSweepTarget(*run, dc.target[i], dc.value[i]);
    }
    return needsNetlist;
}

bool CDCSweepRun::WriteModelParameterSweep(CThread* run, int i, int* status)
{
    const double value = run->dcRun.value[i];
    const int index = dcSweep.parameterIndex[i];
    bool written = false;
    bool needsNetlist = false;
    for (CModel* model : run->ModelsNamed(dcSweep.modelType[i], dcSweep.modelName[i])) {
        if (index < 0 || static_cast<size_t>(index) >= model->values.size())
            continue;
        double& parameter = model->values[static_cast<size_t>(index)];
        needsNetlist = ParamChangeNeedsRegen(model->modelType, index, false, parameter, value) || needsNetlist;
        parameter = value;
        if (static_cast<size_t>(index) < model->given.size())
            model->given[static_cast<size_t>(index)] = 1;
        written = true;
    }

    if (written && CheckModelParameter(nullptr, nullptr, index, dcSweep.modelType[i], value, nullptr, -1) != kStatusOk) {
        const int field = NameField(i);
        char text[256];
        std::snprintf(text, sizeof text, "%%EThe value %g is not allowed for this model parameter.", value);
        run->ReportRunMessageFmt(kLimitsFieldPlace, field, 0, doc_.limits.Text(field).c_str(), text);
        *status = kStatusAlreadyReported;
    }
    // The devices read the other parameters through the model check.
    return needsNetlist;
}

int CDCSweepRun::RebindSweepTargets(CThread* run)
{
    CDCRunState& dc = run->dcRun;
    if (dcSweep.method[2] != kSweepMethodAuto)
        if (const int status = ResolveSweepVariable(run, 2, true, &dc.target[2], false))
            return status;
    if (const int status = ResolveSweepVariable(run, 1, true, &dc.target[1], false))
        return status;
    int status = kStatusOk;
    WriteSweepValues(run, &status);
    return status;
}

std::string CDCSweepRun::SweepVariableHeader() const
{
    const std::string name = TrimmedCopy(doc_.limits.Text(kDcName1));
    if (dcSweep.kind[1] == kSweepKindParam)
        return dcSweep.paramName[1];
    if (dcSweep.kind[1] == kSweepKindModelParameter) {
        const size_t blank = name.find(' ');
        return blank == std::string::npos ? name : TrimmedCopy(name.substr(blank + 1));
    }
    return name;
}

std::string CDCSweepRun::SweepPointText(const CThread& run) const
{
    char text[512];
    std::snprintf(text, sizeof text, "%s=%g", SweepVariableHeader().c_str(), run.dcRun.value[1]);
    std::string result = text;
    if (run.dcRun.target[2].address) {
        std::snprintf(text, sizeof text, " %s=%g", TrimmedCopy(doc_.limits.Text(kDcName2)).c_str(), run.dcRun.value[2]);
        result += text;
    }
    return result;
}

// ---- the printed rows of a run ----

void CDCSweepRun::BeginDCRunOutput(CThread& run)
{
    BeginPointRowOutput(doc_, run, BranchHeaderText(doc_, &run, "DC Analysis", -1));
}

double CDCSweepRun::AutoStepSpan(CThread&)
{
    for (const CLimitRow& row : doc_.plotRows) {
        if (!row.Prints())
            continue;
        double high = 0.0;
        double low = 0.0;
        if (std::sscanf(row.yRange.c_str(), "%lf,%lf", &high, &low) == 2 && high != low)
            return std::fabs(high - low);
        break;
    }
    if (doc_.pointState.pointRows.empty())
        return 0.0;
    double lowest = doc_.pointState.pointRows.front().size() > 1 ? doc_.pointState.pointRows.front()[1] : 0.0;
    double highest = lowest;
    for (const std::vector<double>& point : doc_.pointState.pointRows) {
        if (point.size() < 2)
            continue;
        lowest = std::min(lowest, point[1]);
        highest = std::max(highest, point[1]);
    }
    return highest - lowest;
}

// ---- the analysis ----

int CG2DDoc::SetupDCAnalysis()
{
    const int status = SetupAnalysis(kAnalysisDc);
    if (status == kStatusOk && probeMode == 0)
        OpenLimit(1);
    return status;
}

void CDCSweepRun::UpdateDCProgress()
{
    if (doc_.dynamicMode || doc_.optimizerMode || (doc_.probeMode != 0 && doc_.probeMode != 1) || !doc_.circuitDocument)
        return;
    const CThread* main = doc_.circuitDocument->GetThread();
    if (!main)
        return;
    const bool list = dcSweep.method[1] == kSweepMethodList;
    const double span = list ? dcSweep.count[1] : dcSweep.end[1] - dcSweep.start[1];
    if (span == 0.0)
        return;
    const double done = list ? main->dcRun.pointIndex : main->dcRun.value[1] - dcSweep.start[1];
    const int runs = std::max(dcSweep.count[2], 1);
    const double percent = (done + dcSweep.variable2Index * span) / (runs * span) * 100.0;
    GetPresenter().SetProgress(static_cast<int>(percent));
}

int CG2DDoc::DCSweep()
{
    CG2DDCSweepSite site(*this);
    return RunDCSweepAnalysis(site);
}
