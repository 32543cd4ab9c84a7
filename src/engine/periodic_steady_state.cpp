// The shooting method of the periodic steady state (see periodic_steady_state.h).
#include "engine/periodic_steady_state.h"

#include "models/passive_devices.h"
#include "netlist/analysis_site.h"
#include "netlist/run_object.h"
#include "support/math_error.h"
#include "support/status_codes.h"
#include "support/wait_dialog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <new>

namespace {

// The iteration line goes to the run's information text, the status line and the numeric output.
constexpr int kIterationLine = 1 | 2 | 4;

// What the period runs of one shooting run did, summed for the run's statistics.
struct CPeriodTotals {
    int32_t accepted = 0;
    int32_t rejected = 0;
    int32_t iterations = 0;

    void Add(const CTransientLoopState& loop)
    {
        accepted += loop.acceptedCount;
        rejected += loop.rejectedCount;
        iterations += loop.iterationCount;
    }
    void Store(CTransientLoopState& loop) const
    {
        loop.acceptedCount = accepted;
        loop.rejectedCount = rejected;
        loop.iterationCount = iterations;
    }
};

// The value of an unknown in a vector that holds unknowns 1..n from index 0; ground is 0.
double StartValue(const std::vector<double>& x0, int unknown)
{
    return unknown > 0 && static_cast<size_t>(unknown) <= x0.size() ? x0[static_cast<size_t>(unknown) - 1] : 0.0;
}

double EndValue(const double* solution, int unknown)
{
    return unknown > 0 && solution ? solution[unknown] : 0.0;
}

// One quantity of the error test: its relative change over the period.
void TestQuantity(CPSSRunState& pss, double end, double start)
{
    end = std::fabs(end);
    start = std::fabs(start);
    const double largest = std::max(end, start);
    if (!(largest > 0.0))
        return;
    const double change = std::fabs(end - start) / largest;
    pss.error = std::max(pss.error, change);
    if (change > pss.maximumError)
        pss.converged = 0;
}

// The error test of an iteration: capacitor voltages and inductor branch currents, start against end.
// A circuit whose only storage is the charges of its devices (junctions, gates) has no capacitor or
// inductor to test, and would pass at once while its period still moves: its node voltages are
// tested instead.
void ErrorTest(CThread& run)
{
    CPSSRunState& pss = run.engine.pss;
    pss.converged = 1;
    pss.error = 0.0;
    const double* x = run.realSolution;
    bool tested = false;
    for (CDeviceInstance* item = run.deviceFamilies.capacitor.head; item; item = item->next, tested = true) {
        const auto& c = static_cast<const CCapacitorDevice&>(*item);
        TestQuantity(pss, EndValue(x, c.n1) - EndValue(x, c.n2), StartValue(pss.x0, c.n1) - StartValue(pss.x0, c.n2));
    }
    for (CDeviceInstance* item = run.deviceFamilies.inductor.head; item; item = item->next) {
        const auto& l = static_cast<const CInductorDevice&>(*item);
        if (l.branch > 0) {
            TestQuantity(pss, EndValue(x, l.branch), StartValue(pss.x0, l.branch));
            tested = true;
        }
    }
    if (tested || run.engine.integration.charges.empty())
        return;
    const int nodes = std::min(run.AnalogNodeCount(), static_cast<int>(pss.x0.size()));
    for (int node = 1; node <= nodes; ++node)
        TestQuantity(pss, EndValue(x, node), StartValue(pss.x0, node));
}

} // namespace

int PSSAllocate(CThread& run)
{
    CPSSRunState& pss = run.engine.pss;
    const int n = std::max(run.engine.setUp.matrixSize, 0);
    try {
        for (CDenseMatrixPtr* m : {&pss.J, &pss.S, &pss.S1, &pss.S2, &pss.M, &pss.M1, &pss.M2}) {
            *m = DenseMatrixCreate(n, n, kDenseZero);
            if (!*m)
                throw std::bad_alloc();
        }
        for (CPSSChargeList& list : pss.charges)
            list.rows.assign(static_cast<size_t>(n), {});
        pss.x0.assign(static_cast<size_t>(n), 0.0);
        pss.best.assign(static_cast<size_t>(n), 0.0);
        pss.residual.assign(static_cast<size_t>(n), 0.0);
        pss.column.assign(static_cast<size_t>(n) + 1, 0.0);
        pss.solved.assign(static_cast<size_t>(n) + 1, 0.0);
    } catch (const std::bad_alloc&) {
        PSSFree(run);
        WaitDialog(&run, 0, "E", kStatusOutOfMemory);
        return kStatusAlreadyReported;
    }
    return kStatusOk;
}

void PSSFree(CThread& run)
{
    CPSSRunState& pss = run.engine.pss;
    for (CDenseMatrixPtr* m : {&pss.J, &pss.S, &pss.S1, &pss.S2, &pss.M, &pss.M1, &pss.M2})
        DenseMatrixFree(*m);
    for (CPSSChargeList& list : pss.charges)
        std::vector<std::vector<CPSSChargeEntry>>().swap(list.rows);
    for (std::vector<double>* v : {&pss.x0, &pss.best, &pss.residual, &pss.column, &pss.solved})
        std::vector<double>().swap(*v);
}

void ClearPSSCharges(CThread& run)
{
    run.engine.pss.charges[0].ClearValues();
}

void CThread::StampPSSChargePair(double value, int node1, int node2)
{
    CPSSChargeList* list = &engine.pss.charges[0];
    const int p = node1 - 1;
    const int q = node2 - 1;
    const int rows = static_cast<int>(list->rows.size());
    const bool pValid = p >= 0 && p < rows;
    const bool qValid = q >= 0 && q < rows;
    int status = kStatusOk;
    if (pValid && qValid) {
        status |= PSSChargeListAdd(list, p, q, -value);
        status |= PSSChargeListAdd(list, q, p, -value);
    }
    if (pValid)
        status |= PSSChargeListAdd(list, p, p, value);
    if (qValid)
        status |= PSSChargeListAdd(list, q, q, value);
    if (status != kStatusOk)
        throw std::bad_alloc();
}

void PSSNextIteration(CThread& run)
{
    run.Site().ResetCaseBranch(run);
}

void PSSPropagateSensitivity(CThread& run)
{
    CPSSRunState& pss = run.engine.pss;
    if (!pss.active || pss.finished || !pss.Allocated())
        return;
    const int n = run.engine.setUp.matrixSize;
    if (pss.acceptedPoints > 0 && n > 0) {
        // The history terms of the step just accepted: −ag1·C1·S1, and at order 2 −ag2·C2·S2 (ag2 is
        // 0 at order 1).
        const CIntegrationState& integration = run.engine.integration;
        SparseRowsTimesDenseScaled(*pss.M, pss.charges[1], *pss.S1, -integration.ag[1]);
        if (pss.acceptedPoints > 1 && integration.ag[2] != 0.0) {
            DenseMatrixCopy(*pss.M1, *pss.M);
            SparseRowsTimesDenseScaled(*pss.M2, pss.charges[2], *pss.S2, -integration.ag[2]);
            DenseMatrixAdd(*pss.M, *pss.M1, *pss.M2);
        }
        // S := A⁻¹·M column by column with the step's Jacobian: the first solve factors the matrix
        // as the step's last load left it, the others reuse the factors.
        std::vector<double>& rhs = run.engine.setUp.rhs;
        if (rhs.size() < pss.column.size())
            rhs.resize(pss.column.size(), 0.0);
        rhs.swap(pss.column);
        run.newton.factorBeforeSolve = 1;
        int status = kStatusOk;
        for (int i = 0; i < n && status == kStatusOk; ++i) {
            run.engine.setUp.rhs[0] = 0.0;
            for (int r = 0; r < n; ++r)
                run.engine.setUp.rhs[static_cast<size_t>(r) + 1] = (*pss.M)[r][i];
            status = Solve(run, pss.solved.data(), 0.0);
            run.newton.factorBeforeSolve = 0;
            for (int r = 0; r < n; ++r)
                (*pss.S)[r][i] = pss.solved[static_cast<size_t>(r) + 1];
        }
        run.newton.factorBeforeSolve = 1;
        rhs.swap(pss.column);
        // A matrix that no longer factors leaves no sensitivity: the Newton step of this period
        // falls back to none.
        if (status != kStatusOk)
            DenseMatrixInit(*pss.S, kDenseZero);
    }
    // The newest sensitivity and charge list become the first history, the oldest the next work.
    std::swap(pss.S2, pss.S1);
    std::swap(pss.S1, pss.S);
    std::swap(pss.charges[2].rows, pss.charges[1].rows);
    std::swap(pss.charges[1].rows, pss.charges[0].rows);
    ++pss.acceptedPoints;
}

int PSSdctran(CThread& run)
{
    try {
        CPSSRunState& pss = run.engine.pss;
        if (pss.finished || !pss.Allocated())
            return transient_analysis(run);
        const int n = run.engine.setUp.matrixSize;
        DenseMatrixInit(*pss.J, kDenseZero);
        for (CDenseMatrix* m : {pss.S.get(), pss.S1.get(), pss.S2.get()})
            DenseMatrixInit(*m, kDenseIdentity);
        for (int j = 0; j < n; ++j)
            pss.x0[static_cast<size_t>(j)] = run.realSolution[j + 1];
        pss.acceptedPoints = 0;

        const int status = transient_analysis(run);
        // A period that did not reach its end has no end state to compare or to keep.
        if (status != kStatusOk)
            return status;

        // The newest sensitivity is the first history after the last point's rotation.
        std::swap(pss.S, pss.S1);
        for (int i = 0; i < n; ++i)
            (*pss.S)[i][i] -= 1.0;
        for (int j = 0; j < n; ++j)
            pss.residual[static_cast<size_t>(j)] = run.realSolution[j + 1] - pss.x0[static_cast<size_t>(j)];
        ErrorTest(run);

        if (!DenseMatrixInvert(*pss.J, *pss.S))
            DenseMatrixInit(*pss.J, kDenseZero);
        for (int i = 0; i < n; ++i) {
            double step = 0.0;
            for (int j = 0; j < n; ++j)
                step += (*pss.J)[i][j] * pss.residual[static_cast<size_t>(j)];
            pss.x0[static_cast<size_t>(i)] -= step;
        }
        if (pss.iteration == 0 || pss.bestError > pss.error) {
            pss.bestError = pss.error;
            std::copy(run.realSolution + 1, run.realSolution + 1 + n, pss.best.begin());
        }
        std::copy(pss.x0.begin(), pss.x0.end(), run.realSolution + 1);
        return status;
    } catch (std::exception& e) {
        TraceException(e, "CThread::PSSdctran");
        throw;
    }
}

int RunPSS(CThread& run)
{
    CPSSRunState& pss = run.engine.pss;
    CTransientLoopState& loop = run.tranLoop;
    CAnalysisSite& site = run.Site();
    const int n = run.engine.setUp.matrixSize;
    if (n > kPSSRecommendedUnknowns)
        WaitDialog(&run, 0, "E", kMsgPSSLargeCircuit, kPSSRecommendedUnknowns, n);
    if (run.DigitalNodeCount() > 0) {
        WaitDialog(&run, 0, "E", kMsgPSSDigital);
        return kStatusAlreadyReported;
    }
    if (const int status = PSSAllocate(run))
        return status;

    // The breakpoints of one run over the present grid: the run's own and the analysis's.
    const auto breakpointsOfRun = [&] {
        SetTimeUnit(run);
        run.grid.integerStart = SecondsToUnits(run.grid.runStart, run.breakpointTimeUnit);
        int status = SetUpBreakpoints(run);
        if (status == kStatusOk)
            status = site.AddCaseBreakpoints(run);
        return status;
    };
    const auto showRunValues = [&] {
        if (run.slotIndex == 0)
            site.UpdateRunValueDisplay(run, 1.0);
    };

    CPeriodTotals totals;
    pss.active = 1;
    pss.finished = 0;
    int status = kStatusOk;
    if (pss.stabilizationPeriods >= 1) {
        // One plain run over k periods from the operating point.
        const double period = run.tmax;
        run.tmax = period * pss.stabilizationPeriods;
        run.grid.span = run.tmax - run.grid.runStart;
        status = breakpointsOfRun();
        pss.active = 0;
        loop.periodicSteadyState = 0;
        if (status == kStatusOk)
            status = dctran(run);
        totals.Add(loop);
        showRunValues();
        run.tmax = period;
        run.grid.span = run.tmax - run.grid.runStart;
        pss.active = 1;
        loop.periodicSteadyState = 1;
        if (status == kStatusOk)
            PSSNextIteration(run);
    }

    int completed = 0;
    pss.bestError = 1e50;
    pss.iteration = 0;
    while (status == kStatusOk && pss.iteration < pss.maximumIterations) {
        status = breakpointsOfRun();
        if (status == kStatusOk) {
            // The loads stamp their charge derivatives for this period only, whichever way it ends.
            struct CStamping {
                int32_t& flag;
                explicit CStamping(int32_t& f) : flag(f) { flag = 1; }
                ~CStamping() { flag = 0; }
            } stamping(run.engine.setUp.hasPssChargeList);
            status = dctran(run);
        }
        totals.Add(loop);
        showRunValues();
        if (status == kStatusOk) {
            ++completed;
            run.StatusMessage(kIterationLine, "PSS Iteration=%d Error=%g Best Error=%g\n", pss.iteration + 1, pss.error,
                          pss.bestError);
        }
        PSSNextIteration(run);
        if (status != kStatusOk) {
            if (status == kStatusTextStoredAside && !run.errorText.empty()) {
                WaitDialog(&run, 0, "F", "%s", run.errorText.c_str());
                run.errorText.clear();
                status = kStatusAlreadyReported;
            }
            break;
        }
        if (pss.converged)
            break;
        ++pss.iteration;
    }

    pss.finished = 1;
    if (completed > 0) {
        // The final run from the best end state: its points are the case's result, its first point
        // a solved one (also after a start without an operating point).
        std::copy(pss.best.begin(), pss.best.end(), run.realSolution + 1);
        loop.noOperatingPoint = 0;
        status = breakpointsOfRun();
        if (status == kStatusOk)
            status = dctran(run);
        totals.Add(loop);
    }
    totals.Store(loop);
    PSSFree(run);
    pss.active = 0;
    return status;
}
