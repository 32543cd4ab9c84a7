/*
 * Turns a run's device lists into a numbered system of equations with a matrix, an element list
 * and vectors of matching size. SetUp drives the work: it numbers the unknowns, publishes the
 * caller's matrix holder and element list through engine.setUp, sizes the vectors, evaluates the
 * passive values and calls Devices for the first load. Later code reaches the matrix through that
 * published pair, which is held by pointer, so the holder and the list must outlive its use.
 * LayoutStateArrays stands apart and gives each device of the state families its place in the
 * charge and current arrays.
 */
#include "engine/matrix_setup.h"

#include "models/passive_devices.h"
#include "netlist/initial_conditions.h"
#include "solver/run_matrix.h"
#include "netlist/run_object.h"
#include "solver/sparse_matrix.h"
#include "support/math_error.h"
#include "support/owned_string.h"
#include "support/status_codes.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <iterator>
#include <new>
#include <string>

namespace {

// Calls op for every device of the family that has the part T.
template <typename T, typename Op>
void ForEachWith(CThread& run, int family, Op op)
{
    // Devices without the part T are skipped silently. The next pointer is read after op returns,
    // so op must not delete or unlink its device.
    for (CDeviceInstance* device = run.deviceFamilies[family].head; device; device = device->next)
        if (auto* part = dynamic_cast<T*>(device))
            op(*part);
}

// Sizes a solution-sized vector; false when memory runs out.
bool SizeVector(std::vector<double>& vector, size_t size)
{
    try {
        // Only entries added by the resize become 0.0; a vector already of this size keeps its
        // contents.
        vector.resize(size, 0.0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

} // namespace

// ---- unknowns and states ----

int NumberBranchUnknowns(CThread& run)
{
    // Branch unknowns follow the nodes. With 5 nodes, a device with 2 branch unknowns gets branch
    // 6 and moves next to 7; the following device starts at 8.
    int next = run.AnalogNodeCount();
    // Inductors tied to another element come last, after every other family is numbered.
    for (const int family : BranchFamilies) {
        ForEachWith<CBranchUnknowns>(run, family, [&next](CBranchUnknowns& device) {
            if (device.TiedBranchOwner())
                return;
            const int count = device.BranchUnknownCount();
            // A device that adds no unknown does not have its branch written here, so read branch
            // together with BranchUnknownCount.
            if (count > 0) {
                device.branch = next + 1;
                next += count;
            }
        });
        // This runs inside the loop, so families later in BranchFamilies are not yet numbered by
        // this call when the control branches are resolved.
        if (family == kFamilySpicePoly)
            ForEachWith<CBranchUnknowns>(run, family, [](CBranchUnknowns& device) { device.ResolveControlBranches(); });
    }
    // A tied inductor shares its owner's unknown, so the copy waits until the loop has numbered
    // the owners, and the total does not grow.
    ForEachWith<CBranchUnknowns>(run, kFamilyInductor, [](CBranchUnknowns& device) {
        if (const CBranchUnknowns* owner = device.TiedBranchOwner())
            device.branch = owner->branch;
    });
    return next;
}

// Relies on the branch numbers written by NumberBranchUnknowns. The first device in BranchFamilies
// order whose range holds the index gives the name; an index nobody claims gives a numbered
// placeholder.
std::string UnknownName(CThread& run, int index)
{
    if (index <= 0)
        return {};
    if (index <= run.AnalogNodeCount())
        return run.GetNodeName(index, -1, 0);
    // A branch unknown: the element that added it.
    for (const int family : BranchFamilies) {
        for (CDeviceInstance* device = run.deviceFamilies[family].head; device; device = device->next) {
            const auto* part = dynamic_cast<const CBranchUnknowns*>(device);
            // The range is half open: branch 6 with 2 unknowns covers 6 and 7, and both get the
            // same name.
            if (!part || part->branch <= 0 || index < part->branch || index >= part->branch + part->BranchUnknownCount())
                continue;
            char* name = run.GetScopedPartName(device->component);
            std::string text = name && *name ? std::string(name) : std::string("unknown ") + std::to_string(index);
            // The part name is released here, so text must already hold its own copy.
            str_free(&name);
            return text + "#branch";
        }
    }
    return "unknown " + std::to_string(index);
}

int CThread::GetMatrixSize()
{
    // Asking for the size also renumbers the branches. An AC-type run reports double, so 8
    // unknowns give 16.
    const int unknowns = NumberBranchUnknowns(*this);
    return AcTypeRun() ? 2 * unknowns : unknowns;
}

int CThread::LayoutStateArrays()
{
    CMatrixSetUpState& state = engine.setUp;
    int next = 0;
    std::vector<CIntegrationState::CTruncationSpan>& spans = engine.integration.truncationSpans;
    // A repeated layout would otherwise leave the spans of the earlier one beside the new ones.
    spans.clear();
    for (const CFamilyTraits& entry : StateFamilies) {
        CDeviceHeader& header = deviceFamilies[entry.family];
        header.stateStart = next;
        header.statesPerInstance = entry.statesPerInstance;
        const TruncationRule rule = TruncationRuleOf(entry.family);
        for (CDeviceInstance* device = header.head; device; device = device->next) {
            device->stateOwner = dynamic_cast<CStateOwner*>(device);
            if (device->stateOwner) {
                device->stateOwner->stateIndex = next * kStateLevels;
                engine.integration.AddTruncationInstance(rule, next * kStateLevels, entry.statesPerInstance);
            }
            // Devices without a CStateOwner part take their room too, so device i of a family
            // starts at stateStart + i * statesPerInstance. With stateStart 6 and 2 states each,
            // the third device starts at 10.
            next += entry.statesPerInstance;
        }
    }
    state.stateCount = next;
    if (next <= 0) {
        // Swapping with an empty temporary gives the memory back, which clear() need not do.
        std::vector<double>().swap(engine.integration.charges);
        std::vector<double>().swap(engine.integration.currents);
        return kStatusOk;
    }
    try {
        engine.integration.SetStateCount(next);
    } catch (const std::bad_alloc&) {
        // Both arrays are dropped together, so no half-sized pair remains. The indices already
        // written into the devices stay, so the caller must stop on this status.
        std::vector<double>().swap(engine.integration.charges);
        std::vector<double>().swap(engine.integration.currents);
        state.stateCount = 0;
        return kStatusOutOfMemory;
    }
    return kStatusOk;
}

// ---- passive values ----

void EvaluatePassiveValues(CThread& run)
{
    const double rmin = run.options.rmin;
    ForEachWith<CPassiveDevice>(run, kFamilyResistor, [&run, rmin](CPassiveDevice& device) {
        device.EvaluateValue(run);
        device.value = FloorResistance(device.value, rmin);
    });
    for (const int family : {kFamilyInductor, kFamilyCapacitor})
        ForEachWith<CPassiveDevice>(run, family, [&run](CPassiveDevice& device) {
            device.EvaluateValue(run);
            device.value = FloorCapacitance(device.value);
        });
    // Mutual inductors come last, when the inductors already hold this pass's floored values.
    ForEachWith<CMutualInductorDevice>(run, kFamilyMutualInductor,
                                       [&run](CMutualInductorDevice& device) { device.EvaluateValue(run); });
}

void CThread::KeepPassiveValues()
{
    for (const int family : {kFamilyCapacitor, kFamilyInductor, kFamilyResistor})
        ForEachWith<CPassiveValue>(*this, family, [](CPassiveValue& device) { device.keptValue = device.value; });
}

// ---- set-up ----

CSparseMatrix* ActiveMatrix(const CThread& run)
{
    const CMatrixSetUpState& state = run.engine.setUp;
    // Null has two causes: no set-up has published a holder yet, or the holder is still empty.
    // Solve treats null as nothing to do.
    return state.activeMatrix ? state.activeMatrix->get() : nullptr;
}

void BuildLoadOrder(CThread& run)
{
    CMatrixSetUpState& state = run.engine.setUp;
    state.loadOrderCount = 0;
    for (const int family : LoadOrderFamilies) {
        CDeviceHeader& header = run.deviceFamilies[family];
        // Empty families are left out, so an index into loadOrder, and likewise into reservedFrom,
        // is a position in this table and not a family number.
        if (header.count > 0)
            state.loadOrder[state.loadOrderCount++] = &header;
    }
}

int SetupAllDevices(CThread& run)
{
    CMatrixSetUpState& state = run.engine.setUp;
    if (state.matrixSize <= 0)
        return kStatusOk;
    // Elements of an earlier set-up of this matrix are still in it; reserving them again on a fresh
    // list keeps the list in step with this set-up's loads.
    if (state.activeElements)
        state.activeElements->RemoveAll();
    run.ClearForLoad(true);
    BuildLoadOrder(run);
    auto reservedSoFar = [&state] { return state.activeElements ? state.activeElements->count : 0; };
    for (int i = 0; i < state.loadOrderCount; ++i) {
        // If two families reserve 10 and 4 elements, reservedFrom becomes 0, 10, 14, and the share
        // of family i is entry i + 1 minus entry i.
        state.reservedFrom[i] = reservedSoFar();
        if (const int status = state.loadOrder[i]->SetupDevices())
            return status;
    }
    // This closing entry must be taken before the node conditions reserve, or their elements would
    // count towards the last family.
    state.reservedFrom[state.loadOrderCount] = reservedSoFar();
    // The node conditions (.IC, .NODESET) reserve after every family: their elements come last.
    if (const int status = ReserveInitialConditionElements(run))
        return status;
    state.reservedNodeConditions = reservedSoFar() - state.reservedFrom[state.loadOrderCount];
    return kStatusOk;
}

int SetUp(CThread& run, int zeroSolution, std::unique_ptr<CSparseMatrix>& matrix, CElementList& elements)
{
    CRunSectionTimer timer(run.runTimes, CRunTimeCounters::kSetup);
    CMatrixSetUpState& state = run.engine.setUp;
    try {
        // Derived tolerances.
        CDerivedTolerances& tolerances = state.tolerances;
        // Each decade of RELTOL halves this: 0.001 gives 0.01 * 2^-3 = 0.00125.
        tolerances.first = 0.01 * std::pow(2.0, std::log10(run.options.reltol));
        tolerances.bypass = run.options.reltol * 0.001;
        tolerances.third = run.options.reltol * 0.001;
        tolerances.reltol = run.options.reltol;
        tolerances.abstol = run.options.abstol;
        tolerances.vntol = run.options.vntol;
        // The floor decides until RELTOL exceeds 0.01: 0.001 would give 0.0001 and is raised to
        // 0.001. QuasiNotConverged reads this pair.
        tolerances.quasiRelative = std::max(run.options.reltol * 0.1, 0.001);
        tolerances.quasiAbsolute = std::max(run.options.vntol * 0.1, 1e-6);
        // The truncation step estimate reads its own copy of the options.
        run.engine.integration.tolerances = {run.options.reltol, run.options.abstol, run.options.chgtol, run.options.trtol};
        state.flags.operatingPointOrPseudoTransient = run.operatingPointFlag || state.pseudoTransient ? 1 : 0;

        // Run-time defaults.
        state.digitalEventFlags[0] = 0;
        state.digitalEventFlags[1] = 0;
        state.stepGrowthCaps[0] = 1.0;
        state.stepGrowthCaps[1] = 1e30;
        if (run.breakpointTimeUnit <= 0.0)
            run.breakpointTimeUnit = 1.0;
        CIntegrationState& integration = run.engine.integration;
        if (integration.previousSteps[1] <= 0.0)
            integration.previousSteps[1] = 1.0;
        if (run.tmax <= 0.0)
            run.tmax = 1.0;
        state.transientControls[0] = 1.0;
        state.transientControls[1] = 2.0;
        run.time = 0.0;
        run.iterationMode = kIterateInitialTransient;

        state.matrixSize = NumberBranchUnknowns(run);
        // The address of the holder is kept, not the matrix, so a matrix created further down
        // becomes active without another assignment.
        state.activeMatrix = &matrix;
        state.activeElements = &elements;
        if (integration.delta == 0.0)
            integration.delta = 1.0;
        // Without analog nodes the set-up ends before any matrix, vector or passive value is
        // touched, though the active pair is already set.
        if (run.AnalogNodeCount() == 0) {
            run.operatingPointFlag = 0;
            return kStatusOk;
        }

        // The size and pivot options are handed over only when the holder is empty; a matrix
        // already there is reused.
        if (!matrix) {
            CRunMatrixLink link;
            link.run = &run;
            link.matrixSize = NumberBranchUnknowns(run);
            link.pivrel = run.options.pivrel;
            link.pivtol = run.options.pivtol;
            int status = kStatusOk;
            // The matrices of SetUp serve DC and transient work and are real; the AC run makes its
            // own, complex one.
            matrix = link.NewMatrix(&status, false);
            if (!matrix)
                return status != kStatusOk ? status : kStatusOutOfMemory;
        }

        // The vectors of the unknowns (entry 0 is ground).
        const size_t size = static_cast<size_t>(state.matrixSize) + 1;
        if (!run.realSolution || run.solutionCount < state.matrixSize)
            if (const int status = run.AllocSolutionVectors(state.matrixSize, run.stateCount))
                return status;
        for (std::vector<double>* vector : {&state.rhs, &state.previousSolution, &state.savedSolutions[0],
                                            &state.savedSolutions[1], &state.spareSolution})
            if (!SizeVector(*vector, size))
                return kStatusOutOfMemory;

        // The vectors may still hold an earlier solution, since resizing does not clear it.
        // Without zeroSolution those values stay as the starting point.
        if (zeroSolution) {
            std::fill(run.realSolution, run.realSolution + size, 0.0);
            for (std::vector<double>* vector :
                 {&state.previousSolution, &state.savedSolutions[0], &state.savedSolutions[1], &state.spareSolution})
                std::fill(vector->begin(), vector->end(), 0.0);
            state.retraceCounter = 0;
            if (const int status = BeginOperatingPoint(run))
                return status;
        }

        state.loadFlag = 0;
        // The passive values must be ready before Devices, because that call also loads once after
        // reserving.
        EvaluatePassiveValues(run);
        if (const int status = Devices(run))
            return status;
        // Preordering needs the complete set of reserved elements, so it comes last, and its
        // status becomes the result.
        return matrix->PreorderMNA();
    } catch (std::exception& e) {
        TraceException(e, "CThread::SetUp");
        // Callers can meet an exception as well as a status; only running out of memory in
        // SizeVector is turned into a status in this function's own vector sizing.
        throw;
    }
}
