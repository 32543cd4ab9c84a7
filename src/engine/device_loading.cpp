// Devices: one load of the whole circuit (see engine/matrix_setup.h).
#include "engine/matrix_setup.h"

#include "engine/periodic_steady_state.h"
#include "netlist/family_walks.h"
#include "netlist/initial_conditions.h"
#include "netlist/run_object.h"
#include "support/bounded_text.h"
#include "support/math_error.h"
#include "support/res_string.h"
#include "support/status_codes.h"

#include <exception>

namespace {

constexpr double kNoStepRatioCap = 1e30;

void DeriveLoadFlags(const CThread& run, CMatrixSetUpState& state)
{
    CLoadFlags& flags = state.flags;
    const int mode = run.iterationMode;
    flags.solutionVoltages = (state.analysisMode == kAnalysisModeDc && mode == kIterateJunctionInit) ||
                                     (state.uic && mode == kIterateInitialTransient)
                                 ? 0
                                 : 1;
    flags.transientOrAc = state.analysisMode == kAnalysisModeTransient || state.analysisMode == kAnalysisModeAc;
    flags.transientOpWithUic = state.dcAnalysisKind == kDcKindTransientOperatingPoint && state.uic;
    flags.capacitanceComputation = state.analysisMode == kAnalysisModeTransient ||
                                   state.dcAnalysisKind == kDcKindTransientOperatingPoint ||
                                   mode == kIterateSmallSignal;
    flags.uicStart = state.pseudoTransient || (mode == kIterateInitialTransient && state.uic);
    flags.newTimePoint = mode == kIterateInitialTransient || mode == kIteratePredictor;
    flags.chargeNeeded = flags.transientOrAc || flags.transientOpWithUic || mode == kIterateSmallSignal;
}

// Stores the mismatch text naming the family in the run's error text and returns its status.
int ReportReservationMismatch(CThread& run, const CDeviceHeader& header)
{
    char format[256];
    GetResString(format, sizeof format, kStatusReservationMismatch);
    char text[512];
    str_nprintf(text, sizeof text, format, header.name ? header.name : "");
    run.errorText = text;
    return kStatusReservationMismatch;
}

} // namespace

int CThread::RequestPowerTotals()
{
    for (CDeviceHeader* family : deviceFamilies)
        for (CDeviceInstance* device = family->head; device; device = device->next)
            if (!device->OwnPowers())
                return kStatusOutOfMemory;
    return kStatusOk;
}

int SumPowerTotals(CThread& run)
{
    double generated = 0.0, dissipated = 0.0, stored = 0.0;
    for (CDeviceHeader* family : run.deviceFamilies)
        for (CDeviceInstance* device = family->head; device; device = device->next) {
            // A device added since the totals were asked for gets its record now.
            const CPowerValues* powers = device->OwnPowers();
            if (!powers)
                return kStatusOutOfMemory;
            generated += powers->generated;
            dissipated += powers->dissipated;
            stored += powers->stored;
        }
    run.generatedTotal = {generated, 0.0};
    run.dissipatedTotal = {dissipated, 0.0};
    run.storedTotal = {stored, 0.0};
    return kStatusOk;
}

int Devices(CThread& run)
{
    CMatrixSetUpState& state = run.engine.setUp;
    CRunSectionTimer timer(run.runTimes, CRunTimeCounters::kLoad);
    try {
        if (state.matrixSize <= 0 && run.DigitalNodeCount() == 0)
            return kStatusOk;
        state.flags.operatingPointOrPseudoTransient = run.operatingPointFlag || state.pseudoTransient ? 1 : 0;
        DeriveLoadFlags(run, state);
        state.stepRatioCaps[0] = kNoStepRatioCap;
        state.stepRatioCaps[1] = 1.0;

        if (!state.loadFlag)
            if (const int status = SetupAllDevices(run))
                return status;
        // The set-up pass keeps the matrix: its one load is what the preordering looks at.
        run.ClearForLoad(!state.loadFlag);
        PrepareFamilyLoads(run);
        // A shooting period: every load starts the step's charge list afresh; the loads after the
        // first of a step (and the load at the period's start) stamp their charge derivatives.
        state.flags.pssCharge =
            (state.lastIterationCount > 0 || state.acceptedPoints == 0) && state.loadFlag && state.hasPssChargeList;
        if (state.hasPssChargeList && state.loadFlag)
            ClearPSSCharges(run);

        for (int i = 0; i < state.loadOrderCount; ++i) {
            CDeviceHeader* header = state.loadOrder[i];
            if (const int status = header->LoadDevices())
                return status;
            // Every family must consume exactly the elements it reserved, or every later stamp
            // would land in another device's element.
            if (state.cursorIndex != state.reservedFrom[i + 1])
                return ReportReservationMismatch(run, *header);
        }

        state.stepRatioCaps[1] = kNoStepRatioCap;
        if (const int status = FinishFamilyLoads(run))
            return status;
        if (run.powerRequestSummary & CExprRun::kPowerTotalsRead)
            if (const int status = SumPowerTotals(run))
                return status;
        LoadInitialConditions(run);
        return kStatusOk;
    } catch (std::exception& e) {
        TraceException(e, "CThread::Devices");
        throw;
    }
}
