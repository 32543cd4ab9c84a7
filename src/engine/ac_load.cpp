#include "engine/ac_load.h"

#include "engine/matrix_setup.h"
#include "engine/newton.h"
#include "engine/run_time_counters.h"
#include "netlist/family_registry.h"
#include "netlist/run_object.h"
#include "solver/ac_stamping.h"
#include "solver/run_matrix.h"
#include "support/status_codes.h"
#include "support/wait_dialog.h"

#include <span>
#include <string>

namespace {

// The pass of flag over the families of order (the registry's AC stamp or power order); the families
// without small-signal terms of their own are passed over.
int RunPass(CThread& run, std::span<const int> order, int flag)
{
    for (const int family : order) {
        CDeviceHeader& header = run.deviceFamilies[family];
        if (header.count == 0 || DeviceFamilyTable[family].traits.noSmallSignalTerms)
            continue;
        const int status = header.ACLoad(run, flag);
        if (status == kStatusNotAvailableYet)
            return FamilyWorkNotAvailable(run, "An AC analysis", header);
        if (status != kStatusOk)
            return status;
    }
    return kStatusOk;
}

} // namespace

int ACLoad(CThread& run)
{
    CAcLoadState& ac = run.engine.ac;
    CRunSectionTimer timer(run.runTimes, CRunTimeCounters::kLoad);
    ac.iterationRequest = 0;
    BeginACPass(ac);
    if (const int status = RunPass(run, AcStampFamilies, kAcStamp))
        return status;
    // Every pass walks the reserve pass's adds exactly: a family that adds more or fewer has put
    // its values into the wrong elements.
    if (ac.overrun || ac.cursorIndex != ac.elements.count) {
        run.errorText = "The small-signal stamps of the circuit differ from one frequency point to the next.";
        MessagePrintf(&run, 0, "%%E%s", run.errorText.c_str());
        return kStatusAlreadyReported;
    }
    FinishACPass(ac);
    return kStatusOk;
}

int ACPower(CThread& run)
{
    CAcLoadState& ac = run.engine.ac;
    if (ac.transposed)
        return kStatusOk;
    ac.generated = ac.dissipated = ac.stored = CComplex{};
    const int status = RunPass(run, AcPowerFamilies, kAcPower);
    // The totals of the point are what PGT, PDT and PST read.
    run.generatedTotal = ac.generated;
    run.dissipatedTotal = ac.dissipated;
    run.storedTotal = ac.stored;
    return status;
}

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kReserveOmega = 1000.0;

} // namespace

int PrepareACMatrix(CThread& run)
{
    CAcLoadState& ac = run.engine.ac;
    ac.ReleaseMatrix();
    const int unknowns = run.engine.setUp.matrixSize;
    CRunMatrixLink link;
    link.run = &run;
    link.matrixSize = NumberBranchUnknowns(run);
    link.pivrel = run.options.pivrel;
    link.pivtol = run.options.pivtol;
    int status = kStatusOk;
    ac.matrix = link.NewMatrix(&status, true);
    if (!ac.matrix)
        return status != kStatusOk ? status : kStatusOutOfMemory;
    if (!ac.SizeVectors(unknowns))
        return kStatusOutOfMemory;
    ac.omega = kReserveOmega;
    ac.reserve = 1;
    status = ACLoad(run);
    ac.reserve = 0;
    if (status != kStatusOk)
        return status;
    return ac.matrix->PreorderMNA();
}

int SolveACPoint(CThread& run, double frequency)
{
    CAcLoadState& ac = run.engine.ac;
    ac.frequency = frequency;
    ac.omega = frequency * kTwoPi;
    if (const int status = ACLoad(run))
        return status;
    CRunSectionTimer timer(run.runTimes, CRunTimeCounters::kSolve);
    if (const int status = ac.matrix->Factor())
        return status;
    return ac.matrix->Solve(ac.rhs.data(), ac.solution.data());
}
