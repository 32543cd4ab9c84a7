// The document side of the periodic steady state (engine/periodic_steady_state.h): its settings,
// evaluated before the transient cases, and the run slots put on and taken off the shooting path.
#include "plots/g2d_doc.h"

#include "circuit/circuit_doc.h"
#include "netlist/run_messages.h"
#include "netlist/run_object.h"
#include "run/value_eval.h"
#include "plots/g2d_pss.h"
#include "support/number_text.h"
#include "support/status_codes.h"
#include "support/wait_dialog.h"

#include <cstdlib>

namespace {

constexpr int kErrorWindowLine = 8;

// Every run slot of the document's circuit.
template <class Visit>
void ForEachSlot(CG2DDoc& document, Visit&& visit)
{
    if (!document.circuitDocument)
        return;
    for (int index = 0; index < document.circuitDocument->SlotCount(); ++index)
        if (CThread* run = document.circuitDocument->SlotThread(index))
            visit(*run);
}

} // namespace

void PSSDefaults(std::string (&texts)[3], int32_t& showPlots)
{
    texts[kPSSTextPeriods] = "1";
    texts[kPSSTextIterations] = "5";
    texts[kPSSTextError] = "1u";
    showPlots = 1;
}

void PSSDefaults(CG2DDoc& doc) { PSSDefaults(doc.pssTexts, doc.pssShowPlots); }

int EvaluatePSSTexts(CG2DDoc& doc, const std::string (&texts)[3], CPSSValues* values)
{
    CThread* run = doc.circuitDocument ? doc.circuitDocument->GetThread() : nullptr;
    double numbers[3] = {0.0, 0.0, 0.0};
    for (const int text : {kPSSTextIterations, kPSSTextError, kPSSTextPeriods}) {
        char* failure = nullptr;
        numbers[text] = EvalValueErr(texts[text].c_str(), &failure, run, false);
        if (failure) {
            WaitDialog(run, 0, "sF", 'E', "%s", failure);
            std::free(failure);
            return text;
        }
    }
    const CPSSValues evaluated{DoubleToInt(numbers[kPSSTextPeriods]), DoubleToInt(numbers[kPSSTextIterations]),
                               numbers[kPSSTextError]};
    // Without an iteration there is no final run: the case would end with nothing to show.
    if (evaluated.iterations < 1) {
        WaitDialog(run, 0, "E", kMsgPSSNoIterations, evaluated.iterations);
        return kPSSTextIterations;
    }
    if (values)
        *values = evaluated;
    return -1;
}

int PreparePSS(CG2DDoc& doc)
{
    CThread* run = doc.circuitDocument ? doc.circuitDocument->GetThread() : nullptr;
    CPSSValues values;
    const int status = EvaluatePSSTexts(doc, doc.pssTexts, &values) < 0 ? kStatusOk : kStatusAlreadyReported;
    // The options open for the user to mend the setting (not in a batch run); the run ends.
    if (status != kStatusOk)
        OpenPSSOptionsWindow(&doc);
    if (status == kStatusOk) {
        doc.pssIterations = values.iterations;
        doc.pssMaximumError = values.maximumError;
        doc.pssPeriods = values.periods;
    }
    doc.pssSavedMethod = run ? run->engine.integration.method : -1;
    if (doc.stateVariablesMode == kStateVariablesRetrace) {
        doc.stateVariablesMode = doc.stateVariablesOption = kStateVariablesLeave;
        if (run)
            run->StatusMessage(kErrorWindowLine, "Ignoring Retrace\n");
    }
    if (status != kStatusOk)
        return status;
    doc.noPlotRun = !doc.pssShowPlots || doc.worstCaseDialogOpen ? 1 : 0;
    if (doc.noPlotRun)
        doc.RefreshWindow();
    doc.pssFinished = 1;
    ForEachSlot(doc, [](CThread& slot) { slot.tranRun.periodicSteadyState = 1; });
    return kStatusOk;
}

void EndPSS(CG2DDoc& doc)
{
    doc.noPlotRun = 0;
    doc.pssFinished = 0;
    ForEachSlot(doc, [&doc](CThread& slot) {
        slot.tranRun.periodicSteadyState = 0;
        slot.engine.pss.active = 0;
        if (doc.pssSavedMethod >= 0)
            slot.engine.integration.method = doc.pssSavedMethod;
    });
}

void CG2DDoc::FinishPeriodicSteadyState() { EndPSS(*this); }
