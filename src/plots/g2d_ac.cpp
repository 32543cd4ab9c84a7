// The document side of the AC analysis (engine/ac_analysis.h): the frequency field and the other
// limits of the run, the printed rows of a case (a table row per frequency) and the adapter that
// answers the engine's questions with them.
#include "plots/g2d_doc.h"
#include "plots/stability_texts.h"
#include "plots/g2d_point_rows.h"

#include "circuit/circuit_doc.h"
#include "engine/ac_analysis.h"
#include "engine/noise_analysis.h"
#include "netlist/run_object.h"
#include "platform/presenter.h"
#include "plots/analysis_limits.h"
#include "plots/limits_eval.h"
#include "plots/g2d_case_loop.h"
#include "plots/step_sequence.h"
#include "results/noise_report.h"
#include "support/status_codes.h"
#include "support/text_copy.h"
#include "support/wait_dialog.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kAcMaximumChange = 3;         // the Auto method's "Maximum Change" field, percent
constexpr int kMessageNoiseWithOthers = 13575;
constexpr double kPlotUnits = 200.0;        // the plot of a run without a window: 200 units square

// The AC analysis's questions answered by the document; a stability analysis is the same sweep,
// which keeps the probe's values of the first test and prints the cases in their second test.
class CG2DACSite final : public CACSite {
public:
    CG2DACSite(CG2DDoc& document, bool stability) : doc_(document), cases_(document), stability_(stability) {}

    CCaseLoopSite& Cases() override { return cases_; }
    CACSettings& Settings() override { return doc_.acSettings; }
    int Kind() const override { return stability_ ? kAnalysisStability : kAnalysisAc; }

    int CheckNoisePlots(CThread& main, int* noise) override
    {
        *noise = 0;
        if (stability_)
            return kStatusOk;
        bool noiseRows = false;
        bool otherRows = false;
        doc_.PrintedRowKinds(&noiseRows, &otherRows);
        if (noiseRows && otherRows) {
            WaitDialog(&main, 0, "E", kMessageNoiseWithOthers);
            return kStatusAlreadyReported;
        }
        *noise = noiseRows ? 1 : 0;
        return kStatusOk;
    }

    int ResolveNoiseNodes(CThread& run) override
    {
        const std::string input = TrimmedCopy(doc_.limits.Text(kAcNoiseInput));
        if (const int message = ResolveNoiseInputSource(run, input)) {
            run.ReportRunMessageId(kLimitsFieldPlace, kAcNoiseInput, 0, input.c_str(), message);
            return kStatusAlreadyReported;
        }
        const std::string output = TrimmedCopy(doc_.limits.Text(kAcNoiseOutput));
        std::string bad;
        if (const int message = ResolveNoiseOutputNodes(run, output, &bad)) {
            run.ReportRunMessageId(kLimitsFieldPlace, kAcNoiseOutput, 0, bad.c_str(), message);
            return kStatusAlreadyReported;
        }
        return kStatusOk;
    }

    int ReadFrequencyRange(CThread& main) override
    {
        CACSettings& settings = doc_.acSettings;
        const CLimitsRecord limits = doc_.RunLimits();
        CAcRangeFields fields;
        fields.optimizer = doc_.optimizerMode != 0;
        if (settings.method != kAcStepList) {
            double third = 0.0;
            if (const int status =
                    EvalLimitField(limits, main, kAcFrequencyRange, &fields.high, &fields.low, &third, &fields.count))
                return status;
        }
        if (settings.method == kAcStepList || fields.count == 1) {
            const std::string text = GetLimitField(limits, main, kAcFrequencyRange);
            if (const std::optional<std::string> error = main.ParseValueList(text.c_str(), fields.list)) {
                main.ReportRunMessageFmt(kLimitsFieldPlace, kAcFrequencyRange, 0, text.c_str(), error->c_str());
                return kStatusAlreadyReported;
            }
            // A list without values would leave the analysis without a first frequency.
            if (settings.method == kAcStepList && fields.list.empty()) {
                main.ReportRunMessageId(kLimitsFieldPlace, kAcFrequencyRange, 0, text.c_str(), kMsgFrequencyListEmpty);
                return kStatusAlreadyReported;
            }
        }
        if (settings.method == kAcStepList || fields.count == 2) {
            if (const int status = EvalRunPoints(limits, main, kAcPoints, &fields.points))
                return status;
        }
        return Refused(main, SetFrequencyRange(settings, fields));
    }

    int PrepareFrequencySteps(CThread& main) override
    {
        double percent = 0.0;
        if (doc_.acSettings.method == kAcStepAuto && !TrimmedCopy(doc_.limits.Text(kAcMaximumChange)).empty())
            if (const int status = EvalLimitValue(doc_.RunLimits(), main, kAcMaximumChange, &percent))
                return status;
        return Refused(main, ::PrepareFrequencySteps(doc_.acSettings, percent, false));
    }

    int ReadTemperature(CThread& main, double* temperature) override
    {
        return doc_.ReadCaseTemperature(main, kAcTemperature, temperature);
    }

    bool OperatingPointOption() const override { return doc_.operPointOption; }
    int StateVariablesMode() const override
    {
        return doc_.dynamicMode || doc_.quietRun || doc_.optimizerMode ? 0 : doc_.stateVariablesMode;
    }
    bool OperatingPointTimed() const override { return doc_.operatingPointTiming != 0; }
    bool ZeroFrequency() const override { return false; }
    CFilterFrequencies FilterFrequencies() const override { return {}; }
    bool ReplayingSnapshots() const override { return doc_.ReplayingSnapshots(); }
    // A Dynamic AC run reports the AC values of every device.
    bool AllDeviceValuesWanted() const override
    {
        return doc_.dynamicMode && doc_.OperatingPointWanted();
    }

    int PrepareACPrintedRows(CThread& run) override
    {
        if (const int status = PreparePointRows(doc_, run, "F", {"F", "FREQ"}))
            return status;
        // The rows' running functions go on from the end of the last case (Leave, Retrace).
        RestoreExpressionStates(doc_, run);
        return kStatusOk;
    }
    void BeginACRunOutput(CThread& run) override
    {
        if (stability_) {
            doc_.stabilityRun.BeginStabilityTest();
            if (FirstTest())
                return;
        }
        BeginPointRowOutput(doc_, run, BranchText(run));
    }
    int EvaluateACPoint(CThread& run, std::vector<double>& point) override
    {
        if (stability_)
            if (const int status = doc_.stabilityRun.StoreStabilityPoint(run, run.frequency))
                return status;
        return EvaluatePointRows(doc_, run, run.frequency, point);
    }
    // Without a window the plot is the first printed row over a fixed square of 200 units: X the
    // frequency across the range, Y the row's value one unit per unit, so that a run steps the same
    // way every time.
    const CAcPlotPoint* AutoStepPoint(CThread&, const std::vector<double>& point) override
    {
        if (point.size() < 2)
            return nullptr;
        const CACSettings& settings = doc_.acSettings;
        plotted_.x = settings.span > 0.0 ? kPlotUnits * (point[0] - settings.low) / settings.span : 0.0;
        plotted_.y = point[1];
        plotted_.height = kPlotUnits;
        return &plotted_;
    }
    void AcceptACPoint(CThread& run, const std::vector<double>& point) override
    {
        if (stability_) {
            doc_.stabilityRun.AcceptStabilityPoint(run, run.frequency);
            if (FirstTest())
                return;
        }
        AcceptPointRow(doc_, point);
    }
    void EndACRunOutput(CThread& run) override
    {
        if (stability_) {
            if (FirstTest())
                return;
            // The margins need the whole sweep: a stopped one has none.
            CStabilityRun& stability = doc_.stabilityRun;
            if (!run.stopRequest) {
                stability.CalcStabilityMeasures(stability.StabilityCase());
                if (stability.FillStabilityRows(run, stability.StabilityCase()) != kStatusOk &&
                    run.errorStatus == kStatusOk)
                    run.errorStatus = kStatusAlreadyReported;
            }
        }
        // The operating point and the noise report of every frequency come before the case's tables.
        doc_.WriteOperatingPointOutput(run, BranchText(run));
        EndPointRowOutput(doc_, run);
        SaveExpressionStates(doc_, run);
    }
    void ReportNoisePoint(CThread& run) override { PrintNoiseReport(doc_, run); }
    // The meter: how far the accepted frequency lies through the range (on a log scale unless the
    // steps are linear; the List method by its count), the cases one after the other; nothing in
    // dynamic and optimizer runs.
    void UpdateACProgress(CThread& run) override
    {
        if (doc_.dynamicMode || doc_.optimizerMode)
            return;
        const CACSettings& settings = doc_.acSettings;
        double fraction = 0.0;
        if (settings.method == kAcStepList) {
            const size_t count = settings.frequencies.size();
            const auto index = static_cast<double>(run.engine.acRun.points.pointIndex);
            fraction = count > 1 ? index / static_cast<double>(count - 1) : 1.0;
        } else if (settings.method == kAcStepLinear || !(settings.low > 0.0) || !(settings.high > settings.low)) {
            fraction =
                settings.high > settings.low ? (run.frequency - settings.low) / (settings.high - settings.low) : 1.0;
        } else {
            fraction = std::log(run.frequency / settings.low) / std::log(settings.high / settings.low);
        }
        if (!std::isfinite(fraction))
            return;
        // Several cases share the meter, one after the other.
        const int cases = std::max(run.accepted.caseCount, 1);
        const int caseIndex = std::clamp(run.accepted.caseIndex, 0, cases - 1);
        const double done = (caseIndex + std::clamp(fraction, 0.0, 1.0)) / cases;
        const int percent = static_cast<int>(std::clamp(done, 0.0, 1.0) * 100.0);
        if (run.engine.acRun.acceptedPoints <= 1 && caseIndex == 0)
            doc_.shownProgress = -1;
        if (percent == doc_.shownProgress)
            return;
        doc_.shownProgress = percent;
        GetPresenter().SetProgress(percent);
    }
    int PreparePlotRun(CThread& run) override { return doc_.PreparePlotRun(run); }

private:
    bool FirstTest() const { return doc_.stabilityRun.StabilityTest() == 1; }

    std::string BranchText(CThread& run) const
    {
        return BranchHeaderText(doc_, &run, stability_ ? "Stability Analysis" : "AC Analysis", -1);
    }

    // A range the settings refuse: the message with the frequency field's text, 15055.
    int Refused(CThread& main, int message)
    {
        if (message == kStatusOk)
            return kStatusOk;
        main.ReportRunMessageId(kLimitsFieldPlace, kAcFrequencyRange, 0, doc_.limits.Text(kAcFrequencyRange).c_str(),
                                message);
        return kStatusAlreadyReported;
    }

    CG2DDoc& doc_;
    CG2DCaseLoop cases_;
    bool stability_;
    CAcPlotPoint plotted_;
};

} // namespace

int CG2DDoc::AC()
{
    acSettings.configuredMethod = acSweepMethod;
    pointState.pointTablesWritten = 0;
    ForgetPointTables(*this);
    CG2DACSite site(*this, false);
    return RunACAnalysis(site);
}

int CG2DDoc::Stability()
{
    // Both tests of a case run at the same frequencies.
    acSettings.configuredMethod = acSweepMethod == kAcStepAuto ? kAcStepLog : acSweepMethod;
    pointState.pointTablesWritten = 0;
    ForgetPointTables(*this);
    stabilityRun.Clear();
    stabilityResults.clear();
    // Texts the user deleted since the last run stay away; the others are placed anew.
    UpdateStabilityTextFlags(*this);
    stabilityRun.display.openLoopTextsPlaced = false;
    stabilityRun.display.nyquistTextsPlaced = false;
    stabilityRun.LoopGainPlots();
    CG2DACSite site(*this, true);
    return RunACAnalysis(site);
}

int CG2DDoc::SetupACAnalysis()
{
    ForgetACOperatingPoint();
    const int status = SetupAnalysis(kAnalysisAc);
    if (status == kStatusOk && probeMode == 0)
        OpenLimit(1);
    return status;
}

void CG2DDoc::ForgetACOperatingPoint()
{
    for (int slot = 0; slot < slotsUsed; ++slot)
        if (CThread* run = RunAtBatchPosition(slot))
            run->engine.acRun.ForgetOperatingPoint();
    acSettings.rememberedMonteCarlo = -1;
    acSettings.rememberedStepping = -1;
    acSettings.rememberedSteppingFlag = 0;
}
