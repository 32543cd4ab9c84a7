// The document side of the periodic steady state (engine/periodic_steady_state.h): its settings,
// evaluated before the transient cases, and the run slots put on and taken off the shooting path.
#include "plots/g2d_doc.h"

#include "circuit/circuit_doc.h"
#include "netlist/run_object.h"
#include "run/value_eval.h"
#include "support/number_text.h"
#include "support/status_codes.h"
#include "support/wait_dialog.h"

#include <cstdlib>

namespace {

constexpr int kErrorWindowLine = 8;
enum { kTextPeriods = 0, kTextIterations = 1, kTextError = 2 };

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

void CG2DDoc::PSSDefaults()
{
    pssTexts[kTextPeriods] = "1";
    pssTexts[kTextIterations] = "5";
    pssTexts[kTextError] = "1u";
    pssShowPlots = 1;
}

int CG2DDoc::PreparePSS()
{
    CThread* run = circuitDocument ? circuitDocument->GetThread() : nullptr;
    int status = kStatusOk;
    double values[3] = {0.0, 0.0, 0.0};
    for (const int text : {kTextIterations, kTextError, kTextPeriods}) {
        char* failure = nullptr;
        values[text] = EvalValueErr(pssTexts[text].c_str(), &failure, run, false);
        if (failure) {
            WaitDialog(run, 0, "sF", 'E', "%s", failure);
            std::free(failure);
            status = kStatusAlreadyReported;
            break;
        }
    }
    if (status == kStatusOk) {
        pssIterations = DoubleToInt(values[kTextIterations]);
        pssMaximumError = values[kTextError];
        pssPeriods = DoubleToInt(values[kTextPeriods]);
        // Without an iteration there is no final run: the case would end with nothing to show.
        if (pssIterations < 1) {
            WaitDialog(run, 0, "E", kMsgPSSNoIterations, pssIterations);
            status = kStatusAlreadyReported;
        }
    }
    pssSavedMethod = run ? run->engine.integration.method : -1;
    if (stateVariablesMode == kStateVariablesRetrace) {
        stateVariablesMode = stateVariablesOption = kStateVariablesLeave;
        if (run)
            run->StatusMessage(kErrorWindowLine, "Ignoring Retrace\n");
    }
    if (status != kStatusOk)
        return status;
    noPlotRun = !pssShowPlots || worstCaseDialogOpen ? 1 : 0;
    if (noPlotRun)
        RefreshWindow();
    pssFinished = 1;
    ForEachSlot(*this, [](CThread& slot) { slot.tranRun.periodicSteadyState = 1; });
    return kStatusOk;
}

void CG2DDoc::EndPSS()
{
    noPlotRun = 0;
    pssFinished = 0;
    ForEachSlot(*this, [this](CThread& slot) {
        slot.tranRun.periodicSteadyState = 0;
        slot.engine.pss.active = 0;
        if (pssSavedMethod >= 0)
            slot.engine.integration.method = pssSavedMethod;
    });
}
