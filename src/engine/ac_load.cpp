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
// without small-signal terms of their own are passed over, and with fixedOnly those that keep no
// fixed part.
int RunPass(CThread& run, std::span<const int> order, int flag, bool fixedOnly = false)
{
    for (const int family : order) {
        CDeviceHeader& header = run.deviceFamilies[family];
        if (header.count == 0 || DeviceFamilyTable[family].traits.noSmallSignalTerms)
            continue;
        if (fixedOnly && !header.KeepsACFixedPart())
            continue;
        const int status = header.ACLoad(run, flag);
        if (status == kStatusNotAvailableYet)
            return FamilyWorkNotAvailable(run, "An AC analysis", header);
        if (status != kStatusOk)
            return status;
    }
    return kStatusOk;
}

int StampsDiffer(CThread& run)
{
    run.errorText = "The small-signal stamps of the circuit differ from one frequency point to the next.";
    MessagePrintf(&run, 0, "%%E%s", run.errorText.c_str());
    return kStatusAlreadyReported;
}

constexpr double kTwoPi = 6.283185307179586;

// The stamps of one pass of terms over the families (the fixed part at omega 1): 0, a family's
// status or 15002.
int StampTerms(CThread& run, int terms)
{
    CAcLoadState& ac = run.engine.ac;
    BeginACTerms(ac, terms);
    const bool fixed = terms == kAcFixedTerms;
    const double omega = ac.omega, frequency = ac.frequency;
    if (fixed) {
        ac.omega = 1.0;
        ac.frequency = 1.0 / kTwoPi;
    }
    const int status = RunPass(run, AcStampFamilies, kAcStamp, fixed);
    ac.omega = omega;
    ac.frequency = frequency;
    if (status != kStatusOk)
        return status;
    // Every pass walks the reserve pass's adds exactly.
    return ACTermsComplete(ac) ? kStatusOk : StampsDiffer(run);
}

} // namespace

int ACLoad(CThread& run)
{
    CAcLoadState& ac = run.engine.ac;
    CRunSectionTimer timer(run.runTimes, CRunTimeCounters::kLoad);
    ac.iterationRequest = 0;
    BeginACPass(ac);
    // The stamps G + jω·C once per operating point, kept and put back at every point at its
    // omega; then the others.
    if (ac.reserve || !ac.fixedReady) {
        if (const int status = StampTerms(run, kAcFixedTerms))
            return status;
        if (!KeepACFixedPart(ac))
            return kStatusOutOfMemory;
    }
    RestoreACFixedPart(ac);
    if (const int status = StampTerms(run, kAcFrequencyTerms))
        return status;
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
