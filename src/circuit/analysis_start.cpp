#include "circuit/analysis_start.h"

#include "engine/matrix_setup.h"
#include "expr/analysis_kinds.h"
#include "support/workspace_state.h"
#include "circuit/circuit_doc.h"
#include "plots/mc_doc.h"
#include "plots/mc_section.h"
#include "engine/run_driver.h"
#include "models/spice_sources.h"
#include "netlist/analysis_commands.h"
#include "netlist/generation_steps.h"
#include "netlist/run_object.h"
#include "platform/tick_count.h"
#include "plots/g2d_doc.h"
#include "plots/limits_data.h"
#include "results/numeric_output.h"
#include "solver/sparse_matrix.h"
#include "support/fp_guard.h"
#include "support/math_error.h"
#include "support/message_text.h"
#include "support/status_codes.h"
#include "support/wait_dialog.h"

#include <exception>

namespace {

constexpr double kStartTemperature = 27.0;
constexpr int kKindAc = 1;
constexpr int kKindDc = 2;
constexpr int kKindHarmonicDistortion = 3;
constexpr int kKindIntermodulation = 4;
constexpr int kKindStability = 5;
constexpr int kMatrixSetUpZeroed = 1;

bool InDynamicMode()
{
    const int mode = WorkspaceState().dynamicMode.mode;
    return mode == kDynamicAc || mode == kDynamicDc;
}

bool HasTransientHistory(int kind)
{
    return kind == kAnalysisKindTransient || kind == kKindHarmonicDistortion || kind == kKindIntermodulation;
}

// Runs a step that may throw inside the run's floating-point guard. An exception is the run's
// failure: its text goes to the exception report (the batch report and the numeric output) and the
// step fails with 15055; anything else thrown fails the transient set-up as "Unknown" and the other
// analyses with its text (15060).
template <typename Step>
int GuardedStep(CThread& run, int kind, const char* routine, Step step)
{
    try {
        CFPGuardScope guard(&run.mathErrorContext);
        return step();
    } catch (std::exception& e) {
        return ReportCaughtException(e, routine);
    } catch (...) {
        if (kind == kAnalysisKindTransient)
            return kStatusUnknownException;
        GetExceptionText(run.errorText, std::current_exception());
        return kStatusTextStoredAside;
    }
}

// A voltage or current source with a sine waveform in the generated circuit.
bool HasSineSource(CThread& run)
{
    for (CDeviceInstance* device = run.deviceFamilies.spiceSource.head; device; device = device->next) {
        const auto* source = dynamic_cast<const CSpiceSource*>(device);
        if (source && source->waveform.function == kSourceFunctionSin)
            return true;
    }
    return false;
}

bool HasLoopGainProbe(CThread& run)
{
    return run.deviceFamilies.loopGainProbe.count > 0;
}

} // namespace

CCTDoc* ClearCurrentAnalysisDoc()
{
    CCTDoc* circuit = WorkspaceState().runningCircuit;
    if (circuit) {
        if (CThread* run = circuit->GetThread())
            run->analysisDocument = nullptr;
        circuit->currentAnalysisDoc = nullptr;
    }
    WorkspaceState().runningCircuit = nullptr;
    WorkspaceState().currentAnalysis = nullptr;
    return circuit;
}

void CCTDoc::SelectAnalysisDoc(int section, int kind)
{
    WorkspaceState().runningCircuit = this;
    CThread* run = GetThread();
    if (run)
        run->runSection = section;
    CG2DDoc* document = AnalysisDoc(InDynamicMode() ? WorkspaceState().dynamicMode.mode : kind);
    currentAnalysisDoc = document;
    if (run)
        run->analysisDocument = document;
    WorkspaceState().currentAnalysis = document;
}

int CCTDoc::RunAnalysisCommand(int kind, int probe)
{
    const uint32_t started = TickCount();
    CThread* run = GetThread();
    if (!run)
        return kStatusOutOfMemory;
    if (const int status = CreateAnalysisDocs()) {
        WaitDialog(run, 0, "E", status, "");   // a C library's text takes an argument
        return status;
    }
    const CG2DDoc* before = currentAnalysisDoc;
    SelectAnalysisDoc(run->Circuit().FindMainSection(), kind);
    CG2DDoc* document = currentAnalysisDoc;
    int status = kStatusOutOfMemory;
    if (document) {
        // The histograms the circuit file keeps for the kind come as its analysis opens.
        if (!probe && document != before && kind >= 0 && kind < kAnalysisKinds &&
            histograms[static_cast<size_t>(kind)].empty())
            ReadHistogramSections(*this, kind, *document);
        document->probeFlag = probe;
        document->slotsInUse = slotsInUse;
        for (int index = 0; index < slotsInUse; ++index)
            if (CThread* slotRun = SlotThread(index))
                slotRun->analysisDocument = document;
        status = TryandRunAnAnalysis(*document, kind);
        // A failed start takes the user to the place of its first message.
        if (status != kStatusOk && PendingJump.kind != 0 && (window || HasView()))
            PendingJump.Go();
        if (status == kStatusOk && probe)
            document->AnalysisWindowStep(kAnalysisStepEnterProbe, kind);
    }
    lastRunTime = TickCount() - started;
    return status;
}

int CG2DDoc::AnalysisWindowStep(int, int)
{
    return kStatusOk;
}

int TryandRunAnAnalysis(CG2DDoc& doc, int kind)
{
    CCTDoc* circuit = doc.circuitDocument;
    CThread* run = circuit ? circuit->GetThread() : nullptr;
    if (!run)
        return kStatusOutOfMemory;
    run->regenerationFlag = 0;
    if (doc.probeFlag)
        doc.probeRunFlag = 1;
    doc.runContext.SetAnalysisKind(kind);
    if (InDynamicMode())
        doc.runContext.analysisValue = kind == kAnalysisKindTransient ? kAnalysisKindDynamicDc : kAnalysisKindDynamicAc;
    // The probe the stability settings name is generated as the loop-gain test circuit, in every run
    // slot of the circuit.
    if (CG2DDoc* stability = circuit->AnalysisDoc(kKindStability)) {
        stability->stabilityRun.ShareStabilitySettings(*run);
        for (int slot = 1; slot < circuit->SlotCount(); ++slot)
            if (CThread* slotRun = circuit->SlotThread(slot))
                stability->stabilityRun.ShareStabilitySettings(*slotRun);
    }

    doc.windowsHiddenFlag = 0;
    int status = run->setupforgen();
    bool numericOutputOpen = false;
    if (status == kStatusOk) {
        status = doc.AnalysisWindowStep(kAnalysisStepOpenNumericOutput, kind);
        numericOutputOpen = true;
    }
    if (status == kStatusOk) {
        status = run->modchk(kStartTemperature);
        if (status == kStatusOk)
            status = run->tmpupd(kStartTemperature);
        if (status == kStatusOk && kind != kAnalysisKindTransient && doc.probeRunFlag)
            NumberBranchUnknowns(*run);
    }
    // Without a window (a batch run, a hidden circuit) nobody looks at the limits.
    const bool limitsPrepared = circuit->window && !doc.quietFlag;
    const auto prepareLimits = [&]() {
        int result = doc.AnalysisWindowStep(kAnalysisStepSetupAnalysis, kind);
        if (result == kStatusOk && !doc.probeRunFlag)
            result = doc.AnalysisWindowStep(kAnalysisStepOpenLimits, kind);
        return result;
    };
    if (status == kStatusOk) {
        switch (kind) {
        case kAnalysisKindTransient:
        case kKindHarmonicDistortion:
        case kKindIntermodulation:
            if (kind != kAnalysisKindTransient && !HasSineSource(*run)) {
                status = kMsgNeedsSineSource;
                break;
            }
            status = GuardedStep(*run, kind, "CG2DDoc::TryandRunAnAnalysis", [&]() {
                run->operatingPointFlag = 1;
                CMatrixSetUpState& state = run->engine.setUp;
                return SetUp(*run, kMatrixSetUpZeroed, state.transientMatrix, state.transientElements);
            });
            if (status != kStatusOk)
                break;
            if (kind != kAnalysisKindTransient)
                status = limitsPrepared ? doc.AnalysisWindowStep(kAnalysisStepPrepareDistortion, kind) : kStatusOk;
            else if (InDynamicMode())
                status = doc.AnalysisWindowStep(kAnalysisStepSetDefaultLimits, kind);
            else if (limitsPrepared)
                status = prepareLimits();
            break;
        case kKindAc:
            if (InDynamicMode())
                status = doc.AnalysisWindowStep(kAnalysisStepSetDefaultLimits, kind);
            else if (limitsPrepared)
                status = prepareLimits();
            break;
        case kKindStability:
            if (!HasLoopGainProbe(*run))
                status = kMsgNeedsLoopGainProbe;
            else if (limitsPrepared)
                status = prepareLimits();
            break;
        case kKindDc:
            if (limitsPrepared)
                status = prepareLimits();
            break;
        default:
            break;
        }
    }

    if (status == kStatusOk) {
        const bool warned = run->warningsFlag != 0 || !doc.warnings.empty();
        if (!InDynamicMode() && !doc.keepWindowFlag && !doc.quietFlag && warned && !doc.probeRunFlag)
            doc.AnalysisWindowStep(kAnalysisStepWriteNumericOutput, kind);
        if (numericOutputOpen)
            doc.AnalysisWindowStep(kAnalysisStepCloseNumericOutput, kind);
        return kStatusOk;
    }

    // 15060 shows the run's stored text (nothing when it is empty); 15055 and 15056 show nothing.
    if (status != kStatusTextStoredAside || !run->errorText.empty())
        WaitDialog(run, 0, "E", status, "");   // a C library's text takes an argument
    if (!doc.keepWindowFlag) {
        circuit->closeallanalysisports(1);
        ClearCurrentAnalysisDoc();
    }
    if (numericOutputOpen)
        doc.AnalysisWindowStep(kAnalysisStepCloseNumericOutput, kind);
    return status;
}

void CCTDoc::WriteChangedLimitsText()
{
    CThread* main = GetThread();
    if (!currentAnalysisDoc || !main || documentKind != kDocText)
        return;
    // Limits that write what they wrote when the window opened were not changed: the text stays
    // byte for byte as the user wrote it.
    // (The page as it was then: edits of the text while the analysis was open are no change of the
    // limits.)
    std::string now = limitsTextAtOpen ? limitsTextAtOpen->page : std::string();
    const bool unchanged = limitsTextAtOpen && main->RewriteAnalysisCommands(now) == kStatusOk &&
                           now == limitsTextAtOpen->written;
    if (!unchanged)
        main->WriteAnalysisCommands();
}

void CCTDoc::closeallanalysisports(int keepText)
{
    CG2DDoc* document = currentAnalysisDoc;
    CThread* main = GetThread();
    if (!document || !main)
        return;
    WorkspaceState().analysisClosing = 1;
    const int kind = document->runContext.analysisKind;
    // The histograms of the analyses belong to them: they close with them, kept in the circuit
    // file's sections.
    if (StoreHistogramSections(*this, circuitFile.keptSections))
        changed = true;
    for (auto& list : histograms)
        list.clear();
    if (main->generationStatus == kStatusOk)
        document->AnalysisWindowStep(kAnalysisStepCloseLimits, kind);
    document->AnalysisWindowStep(kAnalysisStepResetAccumulatedRuns, kind);
    document->ClearPlotData();
    for (int index = 0; index < slotsInUse; ++index)
        if (CThread* run = SlotThread(index); run && HasTransientHistory(kind))
            ClearTransientHistory(*run);
    if (keepText == 0)
        WriteChangedLimitsText();
    limitsTextAtOpen.reset();
    for (int index = 0; index < slotsInUse; ++index) {
        if (CThread* run = SlotThread(index)) {
            run->ClearHeldExpression();
            run->ReleaseRun(1);
            run->regenerationFlag = 0;
        }
    }
    // A report that got no more than a line end is no report: it would only hide that nothing
    // was written.
    RemoveEmptyNumericOutput(*document);
    document->runContext.SetAnalysisKind(kAnalysisNone);
    if (!InDynamicMode())
        document->probeRunFlag = 0;
    WorkspaceState().analysisClosing = 0;
    // An analysis document without a view has no window whose closing would forget it.
    if (document->Views().empty()) {
        if (WorkspaceState().runningCircuit == this)
            ClearCurrentAnalysisDoc();
        if (WorkspaceState().currentAnalysis == document)
            WorkspaceState().currentAnalysis = nullptr;
        currentAnalysisDoc = nullptr;
        main->analysisDocument = nullptr;
    }
}
