// The transient analysis of a 2D analysis document: the run set-up, the case loops and the end of
// the run. One case is CThread::TransientThread (engine/transient_run.h).
#include "plots/g2d_doc.h"

#include "circuit/circuit_doc.h"
#include "engine/transient_run.h"
#include "plots/stored_result_ops.h"
#include "netlist/run_object.h"
#include "netlist/user_break.h"
#include "support/math_error.h"
#include "support/message_text.h"
#include "support/status_codes.h"
#include "netlist/value_eval.h"
#include "support/wait_dialog.h"

#include <cmath>
#include <cstdlib>
#include <exception>
#include <string>

namespace {

constexpr int kRangeFieldPlace = 1;
constexpr int kMessageIllegalTemperature = 13541;
constexpr double kTemperatureLimit = 10000.0;
constexpr int kDistortionPoints = 16384;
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
    const std::string& text = document.rangeTexts[field];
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
    if (document.rangeTexts[field].empty())
        return kStatusOk;
    double values[3];
    int count = 0;
    if (const int status = EvalField(document, run, field, values, &count))
        return status;
    *value = count > 0 ? static_cast<int>(std::lround(values[0])) : 0;
    return kStatusOk;
}

int TransientCase(CThread* run, void*)
{
    return run->TransientThread();
}

int PrepareSlot(CThread* run, void*)
{
    return run->PrepareTransientRun();
}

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
    if (!rangeTexts[kTranMaxStep].empty()) {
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
    constexpr int kStatusLine = 2;
    run.StatusMessage(kStatusLine, "%s: the circuit keeps no undo states yet.\n", title);
}

void CG2DDoc::MarkCircuitChanged(CThread& run)
{
    if (run.circuitDocument)
        run.circuitDocument->MarkChanged();
}

void CG2DDoc::SetRunOptions(CThread* run)
{
    CTransientRunState& options = run->tranRun;
    options.operatingPointOption = 0;
    options.operatingPointOnly = 0;
    const bool lossy = run->deviceFamilies.lossyLine.count > 0;
    int32_t mode = stateVariablesOption;
    if (dynamicMode || quietRun || worstCaseDialogOpen)
        mode = kStateVariablesZero;
    if (mode == kStateVariablesLeave && lossy)
        mode = kStateVariablesZero;
    if (mode == kStateVariablesRetrace && (DistortionKind(analysisKind) || lossy))
        mode = kStateVariablesZero;
    run->newton.stateVariablesMode = mode;
    if (mode == kStateVariablesRetrace && runContext.transient.retraceCount > 0)
        return;
    if (operPointOption)
        options.operatingPointOption = 1;
    if (operPointOnlyOption || operatingPointTiming) {
        options.operatingPointOption = 1;
        options.operatingPointOnly = 1;
    }
    if (dynamicMode || TransientSettings.forcedOperatingPoint) {
        options.operatingPointOption = 1;
        options.operatingPointOnly = 1;
    }
}

void CG2DDoc::CollectTransientResults(int* status, int* anyFlag, int* warnings, int* setupFailure)
{
    CollectRunResults(status, anyFlag, warnings, setupFailure);
    if (circuitDocument) {
        for (int index = 0; index < batchCount; ++index) {
            const CThread* run = circuitDocument->SlotThread(index);
            if (run && run->errorStatus == kStatusFailedToConverge)
                failureTime = run->time;
        }
    }
    batchCount = 0;
}

void CG2DDoc::DropUnfinishedPoints(int count)
{
    if (!circuitDocument || count <= 0)
        return;
    for (int index = 0; index < circuitDocument->SlotCount(); ++index)
        if (CThread* run = circuitDocument->SlotThread(index); run && run->runStarted)
            RemoveLastPoints(*run, count);
    RefreshWindow();
}

int CG2DDoc::EndRun(int status)
{
    if (CThread* main = circuitDocument ? circuitDocument->GetThread() : nullptr)
        main->WriteBackRetryOptions();
    return status;
}

int CG2DDoc::Transient()
{
    CThread* main = circuitDocument ? circuitDocument->GetThread() : nullptr;
    if (!main)
        return kStatusOutOfMemory;
    try {
        // Step 1: the run start.
        const int kind = DistortionKind(analysisKind) ? analysisKind : kAnalysisTransient;
        runContext.SetAnalysisKind(kind);
        main->analysisDocument = this;
        main->analysisKind = kind;
        savedRunOptions.gmin = main->options.gmin;
        savedRunOptions.pivrel = main->options.pivrel;
        main->accepted.caseIndex = 0;
        printedCase = -1;
        ClearPerformanceCache();
        runContext.operatingPoint.phase = 0;
        runContext.operatingPoint.appliedRetryPhase = 0;
        if (const int status = StartRun())
            return status;

        // Step 2.
        SetRunOptions(main);

        // Step 3: the number of points.
        int points[2] = {0, 0};
        if (DistortionKind(kind)) {
            const int* fields = kind == kAnalysisHarmonic ? kHarmonicPointFields : kIntermodulationPointFields;
            for (int i = 0; i < 2; ++i)
                if (const int status = EvalFieldInt(*this, main, fields[i], &points[i]))
                    return status;
            runContext.transient.numberOfPoints = kDistortionPoints;
        } else {
            if (const int status = EvalFieldInt(*this, main, kTranPoints, &points[0]))
                return status;
            points[1] = points[0];
            runContext.transient.numberOfPoints = points[0];
        }

        // Step 4: the time grid and the stepped values.
        main->engine.nonConvergence.Clear();
        main->tranLoop.failed = 0;
        if (const int status = main->CalcTime(1, 0))
            return status;
        if (const int status = BuildStepValues(main)) {
            if (std::fabs(analysisTemperature) > kTemperatureLimit) {
                main->ReportRunMessageId(kRangeFieldPlace, kTranTemperature, 0, nullptr, kMessageIllegalTemperature);
                return kStatusAlreadyReported;
            }
            return status;
        }

        // Step 5.
        if (const int status = ProcessLimits(main))
            return status;
        if (DistortionKind(kind))
            PrepareDistortion();

        // Step 6: every run slot is prepared.
        if (const int status = GenerateThreads(PrepareSlot, nullptr))
            return status;
        if (const int status = OpenSnapshotFile())
            return status;
        if (DistortionKind(kind))
            if (const int status = SetupTHDNNoise())
                return status;
        if (const int status = PreparePlotWindows())
            return status;

        // Steps 7 and 8: the case loops.
        int status = kStatusOk;
        int stopped = 0;
        bool runFailed = false;
        const int cases = std::max(steppingCount, 1) * std::max(monteCarloCount, 1);
        int caseIndex = 0;
        do {
            // expr@n counts the cases of this pass over the stepped values.
            const int groupFirst = caseIndex;
            StartStepping();
            for (steppingCounter = 1; steppingCounter <= std::max(steppingCount, 1) && !stopped && !runFailed;
                 ++steppingCounter) {
                StartMonteCarlo();
                for (; caseCounter <= std::max(monteCarloCount, 1) && !stopped && !runFailed; ++caseCounter) {
                    const auto position = static_cast<size_t>(batchCount);
                    const int slot = position < runOrder.size() ? runOrder[position] : 0;
                    CThread* run = circuitDocument->SlotThread(slot);
                    if (!run)
                        return kStatusOutOfMemory;
                    run->tranRun.retryRestart = 0;
                    run->tranRun.reordered = 0;
                    run->tranRun.reorderRequested = 0;
                    run->newton.restartedOnce = 0;
                    run->tranRun.caseCount = cases;
                    run->tranRun.pointCounts[0] = points[0];
                    run->tranRun.pointCounts[1] = points[1];
                    run->accepted.caseIndex = caseIndex++;
                    run->branchGroupFirstCase = groupFirst;
                    run->accepted.caseCount = cases;
                    SetRunOptions(run);
                    run->temperature = analysisTemperature;
                    run->stopRequest = 0;
                    RunCase(TransientCase, nullptr, 0.0, 0.0);
                    if (run->tranRun.runStopped && (run->stopRequest || UserBreak.stopFlag1))
                        stopped = 1;

                    int anyFlag = 0;
                    int setupFailure = 0;
                    CollectTransientResults(&status, &anyFlag, nullptr, &setupFailure);
                    if (setupFailure || run->setupFailedFlag)
                        return status != kStatusOk ? status : kStatusAlreadyReported;
                    if (run->tranRun.runFailed)
                        runFailed = true;
                    if (!stopped)
                        AdvanceStepping();
                    if (runReason != 3)
                        ++runContext.transient.retraceCount;
                }
            }
            if (status != kStatusOk && cases > 1)
                main->ReportSkippedCase(&status, nullptr);
            if (UserBreak.pendingKey == 27)
                ResetUserBreak();
            if (IsMonteCarloRun() && status != kStatusStoppedByUser)
                status = kStatusOk;
        } while (status == kStatusOk && !stopped && !runFailed && HasMoreStepValues());

        // Step 9: the end of the run.
        int anyFlag = 0;
        CollectTransientResults(&status, &anyFlag, nullptr, nullptr);
        if (stopped && status == kStatusOk)
            status = kStatusStoppedByUser;
        if (status == kStatusStoppedByUser && (main->tranRun.periodicSteadyState || DistortionKind(kind)))
            DropUnfinishedPoints(main->tranLoop.acceptedCount);
        FinishPlots(&status);
        if (status == kStatusFailedToConverge) {
            WaitDialog(main, 0, "E", kStatusFailedToConverge, failureTime);
            status = kStatusAlreadyReported;
        }
        if (main->tranRun.periodicSteadyState)
            ResetPlotRanges();
        status = EndRun(status);
        EndStepping();
        return status;
    } catch (std::exception& e) {
        TraceException(e, "CG2DDoc::Transient");
        std::string text;
        GetExceptionText(text, std::current_exception());
        WaitDialog(main, 0, "B%SZ", "Error", text.c_str());
        return kStatusAlreadyReported;
    }
}
