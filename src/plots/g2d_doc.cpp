/*
 * Prepares the circuit's run slots for an analysis, runs its cases in them one by one, and resets
 * the document's state between runs and before a SPICE text is read. GenerateThreads makes the
 * slots ready and zeroes the batch counter and totals; RunCase then picks the slot that runOrder
 * holds for batchCount, sets the case up and runs the routine. BeginRuns and SelectFirstRun write
 * slot 0 into runOrder at the current batchCount, so they belong before RunCase. The later
 * functions supply the temperature, the reset of limits and rows, and the question whether noise
 * is wanted.
 */
#include "engine/run_driver.h"
#include "plots/g2d_doc.h"
#include "plots/printed_rows.h"
#include "plots/op_method_edit.h"

#include "circuit/circuit_doc.h"
#include "netlist/element_lines.h"
#include "netlist/family_walks.h"
#include "netlist/option_table.h"
#include "netlist/run_object.h"
#include "netlist/script_run.h"
#include "plots/analysis_limits.h"
#include "plots/g2d_pss.h"
#include "plots/g2d_runs.h"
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

// These two kinds add to the transient totals in RunCase, as the transient analysis does.
constexpr int kHarmonicDistortion = 3;
constexpr int kIntermodulationDistortion = 4;
// GenerateThreads skips its closing redraw for these two kinds.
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
    // A reference to the context's own field, so the context must outlive the guard. It must stay
    // declared before saved_, which is initialised by reading through it.
    int32_t& flag_;
    int32_t saved_;
};

} // namespace

// A null run counts as success. The flag is cleared before the generation, so a failed attempt
// does not by itself leave the request pending.
int CG2DDoc::ReRunGenerate(CThread* run, int)
{
    if (!run)
        return kStatusOk;
    run->regenerationFlag = 0;
    const int status = GenerateSlot(run);
    // The breakpoints name the run's nodes and devices, which the regeneration made anew.
    if (status == kStatusOk && !breakpoints.compiled.empty())
        return CompileBreakpoints(*this, *run);
    return status;
}

int CG2DDoc::GenerateSlot(CThread* run)
{
    return run->GenerateThread();
}

// A position outside runOrder falls back to slot 0. With runOrder {0, 2}, position 1 gives slot 2
// and position 5 gives slot 0. The result can be null, and callers check for it.
CThread* CG2DDoc::RunAtBatchPosition(int position) const
{
    if (!circuitDocument)
        return nullptr;
    const int slot = position >= 0 && static_cast<size_t>(position) < runOrder.size()
                         ? runOrder[static_cast<size_t>(position)]
                         : 0;
    return circuitDocument->SlotThread(slot);
}

namespace {

// The slot of a batch position, the run order grown to hold it.
void SetRunOrder(CG2DDoc& doc, int position, int slot)
{
    if (position < 0)
        return;
    // Positions skipped by the growth get slot 0: writing slot 2 at position 3 of a one-entry
    // order leaves 0 at positions 1 and 2.
    if (doc.runOrder.size() <= static_cast<size_t>(position))
        doc.runOrder.resize(static_cast<size_t>(position) + 1, 0);
    doc.runOrder[static_cast<size_t>(position)] = slot;
}

} // namespace

// Works in two passes: the first creates, initialises and generates each slot, and the second
// calls perSlot on the prepared ones. The second pass starts only if the first succeeded
// throughout, and it stops at the first failing call, whose status is returned.
int GenerateThreads(CG2DDoc& doc, SlotRoutineFn perSlot, void* argument)
{
    doc.runCounters[0] = doc.runCounters[1] = 0;
    doc.transientTotals = CG2DDoc::CCaseTotals{};
    doc.firstFailingStatus = 0;
    doc.batchCount = 0;
    CCTDoc* circuit = doc.circuitDocument;
    if (!circuit)
        return kStatusOk;
    circuit->slotsPrepared = 0;
    doc.slotsPrepared = 0;
    // Slot 0 has to exist before the loop, because new slots are initialised from it.
    CThread* main = circuit->GetRunThread(0);
    if (!main)
        return kStatusOutOfMemory;

    int status = kStatusOk;
    // At least one slot is prepared and never more than the circuit has: with 8 slots, a slotsUsed
    // of 0 gives 1 and 12 gives 8. SlotCount must be at least 1, since std::clamp needs ordered
    // bounds.
    const int slotCount = std::clamp(static_cast<int>(doc.slotsUsed), 1, circuit->SlotCount());
    for (int index = 0; index < slotCount && status == kStatusOk; ++index) {
        CThread* run = circuit->SlotThread(index);
        if (!run) {
            run = circuit->GetRunThread(index);
            if (!run)
                return kStatusOutOfMemory;
            // Set ahead of InitFromMain; the assignment further down serves the slots that existed
            // already.
            run->analysisDocument = &doc;
            status = run->InitFromMain(*main);
            if (status != kStatusOk) {
                doc.firstFailingStatus = status;
                break;
            }
        }
        // Counted before the generation, so a slot whose generation fails is still within the
        // range that ResetRunOutcomes clears.
        circuit->slotsPrepared = index + 1;
        doc.slotsPrepared = index + 1;

        run->analysisDocument = &doc;
        if (index == 0)
            run->SetRunName();
        run->runNumber = 0;
        run->dcSweepCounter = 0;
        run->dcSweepCounter2 = 0;
        run->runStarted = 0;
        run->engineModeWord = doc.engineModeWord;
        run->ClearStatistics();
        // The main run's kind decides for every slot, not the kind of the slot itself.
        if (main->analysisKind == 0 || main->analysisKind == 1)
            FreeFamilyHistories(*run);

        if (run->regenerationFlag) {
            MessagesOff quiet(run->Context());
            status = doc.ReRunGenerate(run, 0);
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
        // Reached also after a regeneration or a buffer allocation, and generates only if the
        // solution is still absent. No break is needed on failure, as the loop condition tests the
        // status.
        if (!run->realSolution) {
            MessagesOff quiet(run->Context());
            status = doc.GenerateSlot(run);
            run->generationStatus = status;
            run->rebuildFlag = 0;
        }
    }

    if (status == kStatusOk && perSlot) {
        for (int index = 0; index < doc.slotsPrepared; ++index) {
            CThread* run = circuit->SlotThread(index);
            if (!run)
                continue;
            status = perSlot(run, argument);
            if (status != kStatusOk)
                break;
        }
    }
    // The failures that break out of the loops arrive here too, so the window is redrawn after
    // them; only the early returns above bypass it.
    if (doc.analysisKind != kNoRefreshKind1 && doc.analysisKind != kNoRefreshKind2)
        doc.RefreshWindow();
    return status;
}

void CG2DDoc::RefreshWindow()
{
    Notify(CDocChange::Redraw(CRedrawFlags::kAfterEdit));
}

// The return value tells only of the setup and temperature steps. The status of a regeneration
// goes to the run's errorStatus, and that of the routine to the run-ended notification. The
// function does not advance batchCount itself.
int RunCase(CG2DDoc& doc, RunRoutineFn routine, void* argument, double valueA, double valueB)
{
    // Only the first case of a batch clears the outcomes, so those of earlier cases remain while
    // the batch goes on.
    if (doc.batchCount == 0)
        ResetRunOutcomes(doc);
    CThread* run = doc.RunAtBatchPosition(doc.batchCount);
    if (!run)
        return kStatusOutOfMemory;   // slot 0 is missing only when it could not be made
    run->caseValueA = valueA;
    run->caseValueB = valueB;
    run->errorText.clear();

    bool regenerated = false;
    // A further slot without a solution is generated in full, and then skips SetupCase, the Monte
    // Carlo step and EndBranch.
    if (run->slotIndex > 0 && !run->realSolution) {
        run->runSection = run->Circuit().FindMainSection();
        const int status = doc.ReRunGenerate(run, 0);
        // An error already recorded on the run takes precedence over this one.
        if (status != kStatusOk && run->errorStatus == kStatusOk)
            run->errorStatus = status;
        run->regeneratedFlag = 1;
        regenerated = true;
    }
    int setupStatus = kStatusOk;
    if (!regenerated) {
        // The last argument is true only for the first step of an active stepping; BeginRuns and
        // ResetRunSequence put the counter back to 1.
        setupStatus = doc.SetupCase(run, doc.monteCarloEnabled, doc.steppingSwitch != 0 && doc.steppingCounter == 1);
        if (setupStatus == kStatusOk)
            setupStatus = ApplyMonteCarloCase(doc, *run);
        if (setupStatus != kStatusOk) {
            run->setupFailedFlag = 1;
            run->errorStatus = setupStatus;
        }
        doc.EndBranch(run);
    }
    // The case's models checked and brought to the run's temperature (.TEMP): the generation left
    // them at the generation temperature.
    if (setupStatus == kStatusOk && run->errorStatus == kStatusOk) {
        // tmpupd follows only a successful modchk. Regenerated runs pass through here as well,
        // provided their errorStatus is clear.
        setupStatus = run->modchk(run->temperature);
        if (setupStatus == kStatusOk)
            setupStatus = run->tmpupd(run->temperature);
        if (setupStatus != kStatusOk) {
            run->setupFailedFlag = 1;
            run->errorStatus = setupStatus;
        }
    }
    // Read before the routine runs, so the totals below go by the kind the case started with.
    const int kind = run->AnalysisKindNow();
    // Under the optimizer this function stops at the setup: no routine call, no notifications and
    // no totals.
    if (!doc.optimizerRun) {
        int status = kStatusOk;
        {
            // The scope closes before the run-ended notification, so its receivers see
            // caseInProgress already restored.
            CSwitchScope inProgress(doc.caseInProgress, 1);
            doc.Notify(CDocChange::Run(CDocChangeKind::kRunStarted));
            // Called even after a failed setup, with errorStatus and setupFailedFlag already set
            // on the run.
            status = RunRoutine(*run, routine, argument);
        }
        doc.Notify(CDocChange::Run(CDocChangeKind::kRunEnded, 0, status));
        if (kind == kAnalysisTransient || kind == kHarmonicDistortion || kind == kIntermodulationDistortion) {
            doc.transientTotals.iterations += run->tranLoop.iterationCount;
            doc.transientTotals.rejected += run->tranLoop.rejectedCount;
            doc.transientTotals.accepted += run->tranLoop.acceptedCount;
            ++doc.transientTotals.cases;
        }
    }
    return setupStatus;
}

namespace {

// Leaves the caller's temperature untouched if the field is blank or yields no value. When it
// yields several, only the first is used.
int ReadTemperatureField(CG2DDoc& doc, CThread& run, int field, double* temperature)
{
    if (TrimmedCopy(doc.limits.Text(field)).empty())
        return kStatusOk;
    double values[3] = {0.0, 0.0, 0.0};
    int count = 0;
    if (const int status = EvalLimitField(doc.RunLimits(), run, field, &values[0], &values[1], &values[2], &count))
        return status;
    if (count > 0)
        *temperature = values[0];
    return kStatusOk;
}

} // namespace

int CG2DDoc::ReadCaseTemperature(CThread& run, int field, double* temperature)
{
    *temperature = analysisTemperature;
    if (const int status = ReadTemperatureField(*this, run, field, temperature))
        return status;
    // The limit holds for both signs. A NaN fails this comparison too and is therefore refused. On
    // refusal the output still holds the rejected value, so callers must check the status.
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
        // %g keeps six significant digits: 27.0 becomes "27" and 26.8512345 becomes "26.8512".
        std::snprintf(text, sizeof text, "%g", run.options.temp);
        // Only the SPICE3 dialect lets the option replace the limits field; otherwise the field
        // stays and a message shows the text.
        if (IsSpice3Dialect(run.CurrentDialect()))
            limits.SetText(field, text);
        else
            WaitDialog(&run, 0, "E", kMsgOptionTempNotRead, text);
    }
}

// Starts the stepping and case counters at 1 but keeps batchCount, which ResetRunSequence and
// GenerateThreads zero.
void BeginRuns(CG2DDoc& doc)
{
    doc.steppingCounter = 1;
    doc.caseCounter = 1;
    doc.sequenceRunCounter = 0;
    SetRunOrder(doc, doc.batchCount, 0);
    if (CThread* run = doc.circuitDocument ? doc.circuitDocument->GetThread() : nullptr) {
        run->branchIndex = doc.batchCount;
        run->temperature = doc.analysisTemperature;
    }
    doc.slotsInUse = 0;
}

// Selects slot 0 as BeginRuns does, but leaves the counters and the run's temperature alone.
CThread* SelectFirstRun(CG2DDoc& doc)
{
    SetRunOrder(doc, doc.batchCount, 0);
    CThread* run = doc.circuitDocument ? doc.circuitDocument->GetThread() : nullptr;
    if (run)
        run->branchIndex = doc.batchCount;
    return run;
}

void ResetRunOutcomes(CG2DDoc& doc)
{
    if (!doc.circuitDocument)
        return;
    // Goes over the prepared slots only, whereas ResetRunSequence covers every slot of the
    // circuit.
    for (int index = 0; index < doc.slotsPrepared; ++index) {
        CThread* run = doc.circuitDocument->SlotThread(index);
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

void ResetRunSequence(CG2DDoc& doc)
{
    doc.batchCount = 0;
    doc.steppingCounter = 1;
    doc.caseCounter = 1;
    if (!doc.circuitDocument)
        return;
    for (int index = 0; index < doc.circuitDocument->SlotCount(); ++index) {
        if (CThread* run = doc.circuitDocument->SlotThread(index)) {
            run->lastStepValue = -1;
            run->lastCaseValue = -1;
        }
    }
}

// A script's output mode overrides the document's own setting: modes 2 and 3 draw, and all others
// do not.
int DrawsPlots(const CG2DDoc& doc)
{
    const CScriptRunContext* script = doc.runContext.script;
    if (!script)
        return doc.drawsPlots;
    return script->outputMode == 2 || script->outputMode == 3 ? 1 : 0;
}

// ---- the analysis limits and a SPICE text ----

void CG2DDoc::ResetForSpiceCommands()
{
    ResetForSpiceText(*this);
    PSSDefaults(*this);
    doPssOption = false;
}

// Swapping with an empty vector also releases the storage, which clear() would keep.
void FreeRows(CG2DDoc& doc) { std::vector<CLimitRow>().swap(doc.plotRows); }

void ResetForSpiceText(CG2DDoc& doc)
{
    FreeRows(doc);
    // The option is only ever switched on here; other analysis kinds keep the value they had.
    if (doc.analysisKind == 0 || doc.analysisKind == 1 || doc.analysisKind == 5)
        doc.operPointOption = true;
    doc.pendingRowCount = 0;
    doc.noiseReportMark = 0;
    doc.limits.Clear();
    // What only the text's commands give: reading the same text again must not add them twice.
    for (CStepParam& entry : doc.stepEntries)
        entry = CStepParam();
    doc.watchList.clear();
    doc.worstCaseOutputs.clear();
    doc.optionBits &= ~kOptionMonteCarlo;   // a text without its .MC line runs no cases
    doc.monteCarloRuns.clear();
    doc.monteCarloSeed.clear();
    doc.monteCarloReportWhen.clear();
    doc.temperatureFromTemp = 0;
    doc.temperatureMethod = 0;
}

void MarkUsedSymbols(CG2DDoc& doc, CThread* run)
{
    CDefineTable* table = run ? run->RunDefineTable() : nullptr;
    if (!table)
        return;
    // The substituted text is discarded, since the call is made for its effect on the define
    // table. The result string belongs to the caller and is freed each time.
    const auto mark = [table](const std::string& text) {
        char* result = nullptr;
        (void)table->Substitute(&result, 1, text.c_str(), 1, 0x12);
        str_free(&result);
    };
    {
        // Messages are held back for the limits fields only; the setup texts and rows below run
        // with the earlier setting restored.
        CSwitchScope quiet(run->messagesSuppressed, 1);
        for (const std::string& text : doc.limits)
            mark(text);
    }
    for (const std::string& text : doc.setupTexts)
        mark(text);
    for (const CLimitRow& row : doc.plotRows) {
        mark(row.xExpression);
        mark(row.yExpression);
    }
}

COPMethodList* CG2DDoc::MethodList(CThread&)
{
    return OPMethodListOf(*this);
}

// Both results can be true: one noise row and one ordinary row set both. Only the y expression
// decides, and with no qualifying row both stay false.
void CG2DDoc::PrintedRowKinds(bool* noise, bool* others) const
{
    *noise = *others = false;
    for (const CLimitRow& row : plotRows) {
        // The rows a window plots without printing them are computed like the printed ones.
        if (!row.Prints() && !PlotsUnprintedRow(*this, row))
            continue;
        (IsNoiseExpression(row.yExpression) ? *noise : *others) = true;
    }
}

// For AC analysis, either the analysis's own setting or a single qualifying noise row is enough.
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
