#include "engine/run_driver.h"
#include "plots/g2d_doc.h"

#include "circuit/circuit_doc.h"
#include "netlist/element_lines.h"
#include "netlist/family_walks.h"
#include "netlist/option_table.h"
#include "netlist/run_object.h"
#include "netlist/script_run.h"
#include "plots/analysis_limits.h"
#include "plots/limits_eval.h"
#include "support/owned_string.h"
#include "support/status_codes.h"
#include "support/switch_scope.h"
#include "support/text_copy.h"
#include "support/wait_dialog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr int kHarmonicDistortion = 3;
constexpr int kIntermodulationDistortion = 4;
constexpr int kNoRefreshKind1 = 9;
constexpr int kNoRefreshKind2 = 10;

// Turns the messages of a generation off for the scope and restores the previous setting.
class MessagesOff {
public:
    explicit MessagesOff(CRunContext& context) : flag_(context.messagesPermitted), saved_(flag_) { flag_ = 0; }
    ~MessagesOff() { flag_ = saved_; }
    MessagesOff(const MessagesOff&) = delete;
    MessagesOff& operator=(const MessagesOff&) = delete;

private:
    int32_t& flag_;
    int32_t saved_;
};

} // namespace

int CG2DDoc::ReRunGenerate(CThread* run, int)
{
    if (!run)
        return kStatusOk;
    run->regenerationFlag = 0;
    return GenerateSlot(run);
}

int CG2DDoc::GenerateSlot(CThread* run)
{
    return run->GenerateThread();
}

CThread* CG2DDoc::RunAtBatchPosition(int position) const
{
    if (!circuitDocument)
        return nullptr;
    const int slot = position >= 0 && static_cast<size_t>(position) < runOrder.size()
                         ? runOrder[static_cast<size_t>(position)]
                         : 0;
    return circuitDocument->SlotThread(slot);
}

void CG2DDoc::SetRunOrder(int position, int slot)
{
    if (position < 0)
        return;
    if (runOrder.size() <= static_cast<size_t>(position))
        runOrder.resize(static_cast<size_t>(position) + 1, 0);
    runOrder[static_cast<size_t>(position)] = slot;
}

int CG2DDoc::GenerateThreads(SlotRoutineFn perSlot, void* argument)
{
    runCounters[0] = runCounters[1] = 0;
    transientTotals = CCaseTotals{};
    firstFailingStatus = 0;
    batchCount = 0;
    CCTDoc* circuit = circuitDocument;
    if (!circuit)
        return kStatusOk;
    circuit->slotsPrepared = 0;
    slotsPrepared = 0;
    CThread* main = circuit->GetRunThread(0);
    if (!main)
        return kStatusOutOfMemory;

    int status = kStatusOk;
    const int slotCount = std::clamp(static_cast<int>(slotsUsed), 1, circuit->SlotCount());
    for (int index = 0; index < slotCount && status == kStatusOk; ++index) {
        CThread* run = circuit->SlotThread(index);
        if (!run) {
            run = circuit->GetRunThread(index);
            if (!run)
                return kStatusOutOfMemory;
            run->analysisDocument = this;
            status = run->InitFromMain(*main);
            if (status != kStatusOk) {
                firstFailingStatus = status;
                break;
            }
        }
        circuit->slotsPrepared = index + 1;
        slotsPrepared = index + 1;

        run->analysisDocument = this;
        if (index == 0)
            run->SetRunName();
        run->runNumber = 0;
        run->dcSweepCounter = 0;
        run->dcSweepCounter2 = 0;
        run->runStarted = 0;
        run->engineModeWord = engineModeWord;
        run->ClearStatistics();
        if (main->analysisKind == 0 || main->analysisKind == 1)
            FreeFamilyHistories(*run);

        if (run->regenerationFlag) {
            MessagesOff quiet(run->Context());
            status = ReRunGenerate(run, 0);
            run->generationStatus = status;
            if (status != kStatusOk)
                break;
        }
        if (index > 0) {
            status = run->AllocBuffers();
            if (status != kStatusOk) {
                run->generationStatus = status;
                break;
            }
        }
        if (!run->realSolution) {
            MessagesOff quiet(run->Context());
            status = GenerateSlot(run);
            run->generationStatus = status;
            run->rebuildFlag = 0;
        }
    }

    if (status == kStatusOk && perSlot) {
        for (int index = 0; index < slotsPrepared; ++index) {
            CThread* run = circuit->SlotThread(index);
            if (!run)
                continue;
            status = perSlot(run, argument);
            if (status != kStatusOk)
                break;
        }
    }
    if (analysisKind != kNoRefreshKind1 && analysisKind != kNoRefreshKind2)
        RefreshWindow();
    return status;
}

int CG2DDoc::RunCase(RunRoutineFn routine, void* argument, double valueA, double valueB)
{
    if (batchCount == 0)
        ResetRunOutcomes();
    CThread* run = RunAtBatchPosition(batchCount);
    if (!run)
        return kStatusOutOfMemory;   // slot 0 is missing only when it could not be made
    run->caseValueA = valueA;
    run->caseValueB = valueB;
    run->errorText.clear();

    bool regenerated = false;
    if (run->slotIndex > 0 && !run->realSolution) {
        run->runSection = run->Circuit().FindMainSection();
        const int status = ReRunGenerate(run, 0);
        if (status != kStatusOk && run->errorStatus == kStatusOk)
            run->errorStatus = status;
        run->regeneratedFlag = 1;
        regenerated = true;
    }
    int setupStatus = kStatusOk;
    if (!regenerated) {
        setupStatus = SetupCase(run, IsMonteCarloRun(), steppingSwitch != 0 && steppingCounter == 1);
        if (setupStatus != kStatusOk) {
            run->setupFailedFlag = 1;
            run->errorStatus = setupStatus;
        }
        EndBranch(run);
    }
    // The case's models checked and brought to the run's temperature (.TEMP): the generation left
    // them at the generation temperature.
    if (setupStatus == kStatusOk && run->errorStatus == kStatusOk) {
        setupStatus = run->modchk(run->temperature);
        if (setupStatus == kStatusOk)
            setupStatus = run->tmpupd(run->temperature);
        if (setupStatus != kStatusOk) {
            run->setupFailedFlag = 1;
            run->errorStatus = setupStatus;
        }
    }
    const int kind = run->AnalysisKindNow();
    if (kind == kHarmonicDistortion || kind == kIntermodulationDistortion)
        FillDistortionStepping(run);
    if (!optimizerRun) {
        Notify(CDocChange::Run(CDocChangeKind::kRunStarted));
        const int status = RunRoutine(*run, routine, argument);
        Notify(CDocChange::Run(CDocChangeKind::kRunEnded, 0, status));
        if (kind == kAnalysisTransient || kind == kHarmonicDistortion || kind == kIntermodulationDistortion) {
            transientTotals.iterations += run->tranLoop.iterationCount;
            transientTotals.rejected += run->tranLoop.rejectedCount;
            transientTotals.accepted += run->tranLoop.acceptedCount;
            ++transientTotals.cases;
        }
    }
    return setupStatus;
}

int CG2DDoc::ReadTemperatureField(CThread& run, int field, double* temperature)
{
    if (TrimmedCopy(limits.Text(field)).empty())
        return kStatusOk;
    double values[3] = {0.0, 0.0, 0.0};
    int count = 0;
    if (const int status = EvalLimitField(RunLimits(), run, field, &values[0], &values[1], &values[2], &count))
        return status;
    if (count > 0)
        *temperature = values[0];
    return kStatusOk;
}

int CG2DDoc::ReadCaseTemperature(CThread& run, int field, double* temperature)
{
    *temperature = analysisTemperature;
    if (const int status = ReadTemperatureField(run, field, temperature))
        return status;
    if (std::fabs(*temperature) <= kTemperatureLimit)
        return kStatusOk;
    run.ReportRunMessageId(kLimitsFieldPlace, field, 0, nullptr, kMessageIllegalTemperature);
    return kStatusAlreadyReported;
}

void CG2DDoc::TakeTemperatureText(CThread& run)
{
    const int field = GetTemperatureFieldIndex(analysisKind);
    if (field < 0)
        return;
    const OptionRow* temp = FindOptionRow("TEMP");
    if (temp && IsOptionSetByStatement(run, OptionRowIndex(temp))) {
        char text[32];
        std::snprintf(text, sizeof text, "%g", run.options.temp);
        if (IsSpice3Dialect(run.CurrentDialect()))
            limits.SetText(field, text);
        else
            WaitDialog(&run, 0, "E", kMsgOptionTempNotRead, text);
    }
}

void CG2DDoc::BeginRuns()
{
    steppingCounter = 1;
    caseCounter = 1;
    sequenceRunCounter = 0;
    NextStepValue();
    SetRunOrder(batchCount, 0);
    if (CThread* run = circuitDocument ? circuitDocument->GetThread() : nullptr) {
        run->branchIndex = batchCount;
        run->temperature = analysisTemperature;
    }
    slotsInUse = 0;
}

CThread* CG2DDoc::SelectFirstRun()
{
    SetRunOrder(batchCount, 0);
    CThread* run = circuitDocument ? circuitDocument->GetThread() : nullptr;
    if (run)
        run->branchIndex = batchCount;
    return run;
}

void CG2DDoc::ResetRunOutcomes()
{
    if (!circuitDocument)
        return;
    for (int index = 0; index < slotsPrepared; ++index) {
        CThread* run = circuitDocument->SlotThread(index);
        if (!run)
            continue;
        run->errorStatus = 0;
        run->errorText.clear();
        run->regeneratedFlag = 0;
        run->furtherOutcomeFlag = 0;
        run->setupFailedFlag = 0;
        run->warningsFlag = 0;
        run->dcSweepCounter = 0;
        run->runStarted = 0;
        run->storedValuesFlag = 0;
        run->messageList.clear();
    }
}

void CG2DDoc::ResetRunSequence()
{
    batchCount = 0;
    steppingCounter = 1;
    caseCounter = 1;
    if (!circuitDocument)
        return;
    for (int index = 0; index < circuitDocument->SlotCount(); ++index) {
        if (CThread* run = circuitDocument->SlotThread(index)) {
            run->lastStepValue = -1;
            run->lastCaseValue = -1;
        }
    }
    ResetStepping(circuitDocument->GetThread());
}

void CG2DDoc::ApplyPendingChanges()
{
    if (!circuitDocument)
        return;
    for (int index = 0; index < circuitDocument->SlotCount(); ++index) {
        CThread* run = circuitDocument->SlotThread(index);
        if (!run)
            continue;
        if (run->pendingSteppingChange)
            ApplySteppingChange(run);
        if (run->pendingMonteCarloChange)
            ApplyMonteCarloChange(run);
        run->pendingSteppingChange = 0;
        run->pendingMonteCarloChange = 0;
    }
}

void CG2DDoc::ApplyAllChanges()
{
    if (optimizerRun || !circuitDocument)
        return;
    for (int index = 0; index < circuitDocument->SlotCount(); ++index) {
        if (CThread* run = circuitDocument->SlotThread(index)) {
            ApplySteppingChange(run);
            ApplyMonteCarloChange(run);
        }
    }
}

int CG2DDoc::DrawsPlots() const
{
    const CScriptRunContext* script = runContext.script;
    if (!script)
        return drawsPlots;
    return script->outputMode == 2 || script->outputMode == 3 ? 1 : 0;
}

// ---- the analysis limits and a SPICE text ----

void CG2DDoc::ResetForSpiceText()
{
    FreeRows();
    if (analysisKind == 0 || analysisKind == 1 || analysisKind == 5)
        operPointOption = true;
    pendingRowCount = 0;
    noiseReportMark = 0;
    limits.Clear();
    // What only the text's commands give: reading the same text again must not add them twice.
    for (CStepParam& entry : stepEntries)
        entry = CStepParam();
    watchList.clear();
    worstCaseOutputs.clear();
    temperatureFromTemp = 0;
    temperatureMethod = 0;
}

void CG2DDoc::MarkUsedSymbols(CThread* run)
{
    CDefineTable* table = run ? run->RunDefineTable() : nullptr;
    if (!table)
        return;
    const auto mark = [table](const std::string& text) {
        char* result = nullptr;
        (void)table->Substitute(&result, 1, text.c_str(), 1, 0x12);
        str_free(&result);
    };
    {
        CSwitchScope quiet(run->messagesSuppressed, 1);
        for (const std::string& text : limits)
            mark(text);
    }
    for (const std::string& text : setupTexts)
        mark(text);
    for (const CLimitRow& row : plotRows) {
        mark(row.xExpression);
        mark(row.yExpression);
    }
}

COPMethodList* CG2DDoc::MethodList(CThread&)
{
    return circuitDocument ? circuitDocument->GetOPMethodList(analysisKind, dynamicMode, worstCaseDialogOpen != 0)
                           : nullptr;
}

void CG2DDoc::PrintedRowKinds(bool* noise, bool* others) const
{
    *noise = *others = false;
    for (const CLimitRow& row : plotRows) {
        if (!row.Prints())
            continue;
        (IsNoiseExpression(row.yExpression) ? *noise : *others) = true;
    }
}

bool CG2DDoc::RequestsNoise() const
{
    if (analysisKind != kAnalysisAc)
        return false;
    // While the netlist is made again the rows are being read anew: the analysis's own word holds.
    if (acSettings.noise)
        return true;
    bool noise = false, others = false;
    PrintedRowKinds(&noise, &others);
    return noise;
}
