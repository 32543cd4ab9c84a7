// The document side of the transient analysis (engine/transient_analysis.h): the analysis limits it
// reads (time range, maximum step, number of points), the run options, and the adapter that answers
// the engine's questions with the document's settings and plot side.
#include "plots/curve_save.h"
#include "plots/g2d_doc.h"
#include "plots/data_point_labels.h"
#include "plots/performance_tags.h"

#include "circuit/circuit_doc.h"
#include "engine/transient_analysis.h"
#include "engine/transient_run.h"
#include "plots/analysis_limits.h"
#include "plots/g2d_case_loop.h"
#include "plots/limits_eval.h"
#include "plots/plot_cursors.h"
#include "plots/stored_result_ops.h"
#include "netlist/run_object.h"
#include "support/status_codes.h"
#include "run/value_eval.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace {

constexpr int kRangeFieldPlace = 1;
// Fields of the distortion kinds that hold their two point-count variants.
constexpr int kHarmonicPointFields[2] = {11, 12};
constexpr int kIntermodulationPointFields[2] = {12, 13};

bool DistortionKind(int kind)
{
    return kind == kAnalysisHarmonic || kind == kAnalysisIntermodulation;
}

// Evaluates a range field into up to three numbers. 0, or 15055 after the field's message.
int EvalField(CG2DDoc& document, CThread* run, int field, double values[3], int* count)
{
    const std::string& text = document.limits.Text(field);
    if (EvalRangeValues(text.c_str(), values, count, run) == 0)
        return kStatusOk;
    // Evaluated again item by item for the message of the failing one.
    std::string message = "Bad value in the analysis limits.";
    char* failure = nullptr;
    EvalValueErr(text.c_str(), &failure, run, false);
    if (failure) {
        message = failure;
        std::free(failure);
    }
    if (run)
        run->ReportRunMessageFmt(kRangeFieldPlace, field, 0, nullptr, message.c_str());
    return kStatusAlreadyReported;
}

int EvalFieldInt(CG2DDoc& document, CThread* run, int field, int* value)
{
    *value = 0;
    if (document.limits.Text(field).empty())
        return kStatusOk;
    double values[3];
    int count = 0;
    if (const int status = EvalField(document, run, field, values, &count))
        return status;
    if (count > 0 && run)
        if (const int status = CheckRunPoints(*run, field, document.limits.Text(field), "Number of Points",
                                              values[0], document.limits.Text(field)))
            return status;
    *value = count > 0 ? static_cast<int>(std::lround(values[0])) : 0;
    return kStatusOk;
}

// The transient analysis's questions answered by the document.
class CG2DTransientSite final : public CTransientSite {
public:
    explicit CG2DTransientSite(CG2DDoc& document) : doc_(document), cases_(document) {}

    CCaseLoopSite& Cases() override { return cases_; }
    int DocumentKind() const override { return doc_.analysisKind; }
    int RunReason() const override { return doc_.runReason; }
    void ResetRunOutput() override
    {
        doc_.printedCase = -1;
        ClearPerformanceCache();
    }
    // The document's run options into the run: the state-variables mode, the periodic-steady-state
    // settings and the operating-point flags.
    void SetRunOptions(CThread& run) override;

    int ReadPointCounts(CThread& main, int kind, int points[2]) override
    {
        if (DistortionKind(kind)) {
            const int* fields = kind == kAnalysisHarmonic ? kHarmonicPointFields : kIntermodulationPointFields;
            for (int i = 0; i < 2; ++i)
                if (const int status = EvalFieldInt(doc_, &main, fields[i], &points[i]))
                    return status;
            return kStatusOk;
        }
        if (const int status = EvalFieldInt(doc_, &main, kTranPoints, &points[0]))
            return status;
        points[1] = points[0];
        return kStatusOk;
    }

    int ReportTemperatureOutOfRange(CThread& main) override
    {
        if (!(std::fabs(doc_.analysisTemperature) > kTemperatureLimit))
            return kStatusOk;
        main.ReportRunMessageId(kRangeFieldPlace, kTranTemperature, 0, nullptr, kMessageIllegalTemperature);
        return kStatusAlreadyReported;
    }

    // After a stopped periodic-steady-state or distortion run: removes the last count points of
    // every plot branch of the unfinished case and redraws.
    void DropUnfinishedPoints(int count) override;
    void ResetPlotRanges() override { doc_.ResetPlotRanges(); }

private:
    CG2DDoc& doc_;
    CG2DCaseLoop cases_;
};

} // namespace

int CG2DDoc::EvaluateTimeRange(CThread* run, double* tmax, double* printStart)
{
    double values[3];
    int count = 0;
    if (const int status = EvalField(*this, run, kTranTimeRange, values, &count))
        return status;
    *tmax = count > 0 ? values[0] : 0.0;
    *printStart = count > 1 ? values[1] : 0.0;
    return kStatusOk;
}

void CG2DDoc::RestoreStartOptions(CThread& run)
{
    run.options.gmin = savedRunOptions.gmin;
    run.options.pivrel = savedRunOptions.pivrel;
}

int CG2DDoc::SetTimeStep(CThread* run)
{
    CTimeStepRequest request;
    if (harmonic.active) {
        // The largest step is the Time Step Ratio of the period.
        request.fieldValue = harmonic.stepRatio;
        request.distortionFrequency = harmonic.frequency;
    } else if (intermod.active) {
        // The largest step is the Time Step Ratio of F2's period.
        request.fieldValue = intermod.stepRatio;
        request.distortionFrequency = intermod.f2;
    } else if (!limits.Text(kTranMaxStep).empty()) {
        double values[3];
        int count = 0;
        if (const int status = EvalField(*this, run, kTranMaxStep, values, &count))
            return status;
        request.fieldValue = count > 0 ? values[0] : 0.0;
    }
    request.operatingPointOnly = run->tranRun.operatingPointOnly != 0;
    return ::SetTimeStep(*run, request);
}

void CG2DDoc::RecordCircuitUndo(CThread& run, const char* title)
{
    // A circuit shown in a window keeps the state before the change as one undo step.
    if (run.circuitDocument)
        run.circuitDocument->SaveUndo(title);
}

void CG2DDoc::MarkCircuitChanged(CThread& run)
{
    if (run.circuitDocument)
        run.circuitDocument->MarkChanged();
}

void CG2DTransientSite::SetRunOptions(CThread& run)
{
    CTransientRunState& options = run.tranRun;
    options.operatingPointOption = 0;
    options.operatingPointOnly = 0;
    const bool lossy = run.deviceFamilies.lossyLine.count > 0;
    int32_t mode = doc_.stateVariablesOption;
    if (doc_.dynamicMode || doc_.quietRun || doc_.worstCaseDialogOpen)
        mode = kStateVariablesZero;
    // A lossy line's convolutions run over its points from the run's start: a retrace, whose time
    // goes on, starts from zero; Leave carries the points to the next run (and to the file).
    if (mode == kStateVariablesRetrace && (DistortionKind(doc_.analysisKind) || lossy))
        mode = kStateVariablesZero;
    run.newton.stateVariablesMode = mode;
    // The shooting path and its settings (PreparePSS evaluated them).
    options.periodicSteadyState = doc_.doPssOption && doc_.pssFinished ? 1 : 0;
    CPSSRunState& pss = run.engine.pss;
    pss.stabilizationPeriods = doc_.pssPeriods;
    pss.maximumIterations = doc_.pssIterations;
    pss.maximumError = doc_.pssMaximumError;
    if (mode == kStateVariablesRetrace && doc_.runContext.transient.retraceCount > 0)
        return;
    if (doc_.operPointOption)
        options.operatingPointOption = 1;
    if (doc_.operPointOnlyOption || doc_.operatingPointTiming) {
        options.operatingPointOption = 1;
        options.operatingPointOnly = 1;
    }
    if (doc_.dynamicMode || TransientSettings.forcedOperatingPoint) {
        options.operatingPointOption = 1;
        options.operatingPointOnly = 1;
    }
}

void CG2DTransientSite::DropUnfinishedPoints(int count)
{
    if (!doc_.circuitDocument || count <= 0)
        return;
    for (int index = 0; index < doc_.circuitDocument->SlotCount(); ++index)
        if (CThread* run = doc_.circuitDocument->SlotThread(index); run && run->runStarted)
            doc_.RemoveLastPoints(*run, count);
    doc_.RefreshWindow();
}

int CG2DDoc::EndRun(int status)
{
    // The automatic scales from all the run's data, stopped or not; they become the limit scales
    // that Restore Limit Scales returns to.
    RefreshPlots(false, true);
    ResetDigitalRanges();
    if (CThread* main = circuitDocument ? circuitDocument->GetThread() : nullptr) {
        WriteBackRetryOptions(*main);
        // The last accepted point of the run is always in the snapshot file.
        if (const int flushed = snapshots.FlushPendingSnapshot(*main); flushed != kStatusOk && status == kStatusOk)
            status = flushed;
    }
    snapshots.CloseSnapshotFile();
    // The cursors of the plots go to the ends of the case the run made.
    if (status == kStatusOk || status == kStatusStoppedByUser)
        PlaceCursorsAtBranchEnds(*this);
    // The data-point labels and the performance tags follow the new curves.
    if (status == kStatusOk || status == kStatusStoppedByUser) {
        if (const int labels = ComputeAllPlotLabels(*this); labels != kStatusOk && status == kStatusOk)
            status = labels;
        EvaluatePerformanceTags(*this);
    }
    // The curves the Save Curves page chose go into their file after a run of one branch.
    if (status == kStatusOk && probeMode == 0)
        AutoSaveCurves(*this);
    return status;
}

int CG2DDoc::Transient()
{
    CG2DTransientSite site(*this);
    return RunTransientAnalysis(site);
}
