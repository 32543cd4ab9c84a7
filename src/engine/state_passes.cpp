// The run's side of the running functions: which headers the state passes walk, the passes at the
// start of a run, the commit of running extremes, the breakpoints that STP, IMPULSE and RNDI ask
// for, and the refresh of the random values (expr/running_functions.h has the functions).
//
//   run start (StartStatePasses):  start values of SUM/AVG/RMS -> RNDC, RNDR and RND drawn ->
//       reset pass -> (transient) STP/IMPULSE breakpoints -> RNDI table and its breakpoints
//   before each step:              breakpoint pass -> delay breakpoints made ordinary
//   every accepted point:          commit pass -> history pass -> CommitExtremes
//   every time point:              RefreshIntervalRandoms
#include "engine/state_passes.h"
#include "expr/analysis_kinds.h"
#include "expr/rpn_header.h"
#include "expr/rpn_opcodes.h"
#include "netlist/analysis_site.h"
#include "netlist/circuit_run.h"
#include "netlist/run_object.h"
#include "support/fp_guard.h"
#include "support/status_codes.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

constexpr int kKindTransient = 0;
constexpr int kKindDc = 2;
constexpr int kKindHarmonic = 3;
constexpr int kKindIntermodulation = 4;
constexpr double kIntervalTolerance = 1e-14;

bool TimeKind(int kind)
{
    return kind == kKindTransient || kind == kKindHarmonic || kind == kKindIntermodulation;
}

bool FrequencyKind(int kind)
{
    return IsAcTypeKind(kind);
}


bool IntervalDividesTime(double interval, double t)
{
    if (!(interval > 0.0))
        return false;
    const double rest = std::fmod(t, interval);
    return rest < kIntervalTolerance || interval - rest < kIntervalTolerance;
}

} // namespace

void CollectRunHeaders(const CThread& run, int groups, std::vector<CRunHeaderRef>& out)
{
    out.clear();
    run.Site().CollectPrintedRowHeaders(groups, out);
    if (groups & kRunHeaderMeasure)
        for (const CRunMeasureHeaders& record : run.measureHeaders)
            if (record.enabled)
                for (CRPNHeader* header : record.headers)
                    if (header)
                        out.push_back(CRunHeaderRef{header, nullptr, kRunHeaderMeasure});
    if ((groups & kRunHeaderDeviceList) && run.pointExpressionFlag)
        for (const CDeviceValueList& list : run.deviceValueLists)
            for (CRPNHeader* header : list.headers)
                if (header)
                    out.push_back(CRunHeaderRef{header, nullptr, kRunHeaderDeviceList});
}

int RunStatePasses(CThread& run, CMathErrorContext* guard, int kind, int groups)
{
    std::optional<CFPGuardScope> scope;
    if (guard)
        scope.emplace(guard);
    std::vector<CRunHeaderRef> headers;
    CollectRunHeaders(run, groups, headers);
    int status = kStatusOk;
    for (const CRunHeaderRef& ref : headers) {
        // Measurements and device values take part only through their running functions.
        if (ref.group != kRunHeaderRowX && ref.group != kRunHeaderRowY && !(ref.header->flags & 0x200000))
            continue;
        const int passed = ref.header->RunStatePass(kind, ref.store);
        if (passed != kStatusOk && status == kStatusOk) {
            status = passed;
            // The run reports 15060 with its own error text.
            if (passed == kStatusTextStoredAside && ref.header->errorText)
                run.errorText = ref.header->errorText;
        }
        // A breakpoint that cannot be entered stops the breakpoint pass.
        if (kind == 1 && status != kStatusOk)
            break;
    }
    if (kind == 1 && run.breakpoints.forcedEntered > 0) {
        // The delayed breakpoints of this pass are ordinary ones for the next pass and the loop.
        for (Breakpoint* point = run.breakpoints.First(); point; point = point->Next())
            if (point->kind == kBreakpointForced)
                point->kind = kBreakpointAnalog;
        run.breakpoints.forcedEntered = 0;
    }
    return status;
}

void CommitExtremes(CThread& run)
{
    std::vector<CRunHeaderRef> headers;
    CollectRunHeaders(run, kRunHeaderRowX | kRunHeaderRowY | kRunHeaderDeviceList, headers);
    for (const CRunHeaderRef& ref : headers)
        ref.header->CommitExtremes();
}

int AddStepBreakpoints(CThread& run)
{
    if (!TimeKind(run.analysisKind))
        return kStatusOk;
    std::vector<CRunHeaderRef> headers;
    CollectRunHeaders(run, kRunHeaderAll, headers);
    for (const CRunHeaderRef& ref : headers)
        if (const int status = ref.header->AddStepBreakpoints())
            return status;
    return kStatusOk;
}

void RefreshRandomNodesOfList(CThread& run, int list, int opcode)
{
    if (list < 0 || list >= kDeviceValueListCount)
        return;
    for (CRPNHeader* header : run.deviceValueLists[static_cast<size_t>(list)].headers)
        if (header)
            header->RefreshRandomNodes(opcode);
}

void CopyRandomValues(CThread& run, const CThread& source)
{
    for (int list = 0; list < kDeviceValueListCount; ++list) {
        const auto& from = source.deviceValueLists[static_cast<size_t>(list)].headers;
        const auto& to = run.deviceValueLists[static_cast<size_t>(list)].headers;
        if (from.size() != to.size())
            continue;
        for (size_t i = 0; i < to.size(); ++i) {
            if (!from[i] || !to[i])
                continue;
            // The two headers were compiled from the same text: their RNDR nodes pair in order.
            const CRPNNode* a = from[i]->code.head;
            CRPNNode* b = to[i]->code.head;
            for (;;) {
                while (a && a->opcode != kOpRndR)
                    a = a->next;
                while (b && b->opcode != kOpRndR)
                    b = b->next;
                if (!a || !b)
                    break;
                b->operand.value = a->operand.value;
                a = a->next;
                b = b->next;
            }
        }
    }
}

void RefreshRandomValues(CThread& run, int opcode)
{
    if (run.slotIndex != 0 && opcode == kOpRndR && run.circuitDocument) {
        if (const CThread* main = GetCircuitDocThread(run.circuitDocument); main && main != &run) {
            CopyRandomValues(run, *main);
            return;
        }
    }
    std::vector<CRunHeaderRef> headers;
    CollectRunHeaders(run, kRunHeaderRowX | kRunHeaderRowY, headers);
    for (const CRunHeaderRef& ref : headers)
        ref.header->RefreshRandomNodes(opcode);
    for (int list = 0; list < kDeviceValueListCount; ++list)
        RefreshRandomNodesOfList(run, list, opcode);
}

int ScanRandomUse(CThread& run, int flag)
{
    run.randomUseFlag = 0;
    bool readsRandom = false;
    for (CDeviceValueList& list : run.deviceValueLists) {
        list.randomUse = 0;
        for (const CRPNHeader* header : list.headers) {
            if (!header)
                continue;
            if (header->flags2 & 0x200C) {
                run.randomUseFlag = 1;
                list.randomUse = 1;
            }
            if (header->flags2 & 0xC)
                readsRandom = true;
        }
    }
    if (flag == 0) {
        RefreshRandomValues(run, kOpRndR);
        RefreshRandomValues(run, kOpRnd);
        return readsRandom ? 1 : 0;
    }
    if (readsRandom)
        return 1;
    std::vector<CRunHeaderRef> headers;
    CollectRunHeaders(run, kRunHeaderRowX | kRunHeaderRowY, headers);
    for (const CRunHeaderRef& ref : headers)
        if (ref.header->flags2 & 0xC)
            return 1;
    return 0;
}

int BuildIntervalRandomTable(CThread& run)
{
    run.intervalRandoms.clear();
    std::vector<CRunHeaderRef> headers;
    CollectRunHeaders(run, kRunHeaderRowX | kRunHeaderRowY | kRunHeaderDeviceList, headers);
    for (const CRunHeaderRef& ref : headers)
        if (ref.header->flags2 & 0x4)
            ref.header->RegisterIntervalRandoms(run.intervalRandoms);
    if (!TimeKind(run.analysisKind))
        return kStatusOk;
    const double start = run.grid.runStart;
    for (const CIntervalRandom& entry : run.intervalRandoms) {
        const double interval = entry.interval;
        if (!(interval > 0.0) || run.tmax < start)
            continue;
        // Up to and including the first time beyond the end.
        for (long k = 0;; ++k) {
            const double t = start + static_cast<double>(k) * interval;
            if (const int status = AddBreakpointAtTime(run, t, 0, 0, kBreakpointAnalog))
                return status;
            if (t > run.tmax)
                break;
        }
    }
    return kStatusOk;
}

void RefreshIntervalRandoms(CThread& run)
{
    for (const CIntervalRandom& entry : run.intervalRandoms)
        if (IntervalDividesTime(entry.interval, run.time))
            entry.node->operand.value = run.Random();
}

void FreeIntervalRandomTable(CThread& run)
{
    run.intervalRandoms.clear();
    run.intervalRandoms.shrink_to_fit();
}

double GetSweepStart(const CThread& run)
{
    const int kind = run.AnalysisKindNow();
    if (FrequencyKind(kind))
        return run.analysisLimits ? run.analysisLimits->acStartFrequency : 0.0;
    if (kind == kKindDc)
        return run.dcSweepStart;
    if (TimeKind(kind))
        return run.tstart;
    return 0.0;
}

double GetSweepEnd(const CThread& run)
{
    const int kind = run.AnalysisKindNow();
    if (FrequencyKind(kind))
        return run.analysisLimits ? run.analysisLimits->acEndFrequency : 0.0;
    if (kind == kKindDc)
        return run.dcSweepEnd;
    if (TimeKind(kind))
        return run.tmax;
    return 0.0;
}

bool CThread::IsPastStart(double start, double* x)
{
    const double present = *GetIndependentVariable(nullptr);
    if (x)
        *x = present;
    const int kind = AnalysisKindNow();
    const double sweepStart = TimeKind(kind) ? grid.runStart : GetSweepStart(*this);
    const double sweepEnd = GetSweepEnd(*this);
    // A sweep whose limits are not known counts as ascending.
    return sweepEnd >= sweepStart ? present >= start : present <= start;
}

void SetRunningStarts(CThread& run)
{
    const int kind = run.AnalysisKindNow();
    double start = 0.0;
    if (TimeKind(kind))
        start = run.grid.runStart;
    else if (FrequencyKind(kind) || kind == kKindDc)
        start = GetSweepStart(run);
    run.startTime = start;
    run.avgStartTime = start;
}

int StartStatePasses(CThread& run)
{
    SetRunningStarts(run);
    RefreshRandomValues(run, kOpRndC);
    ScanRandomUse(run, 0);
    // With Leave and Retrace the rows' running functions go on from the states their analysis
    // document gave them (the end of the last case or run); a DC sweep's always start afresh.
    const int mode = run.newton.stateVariablesMode;
    const bool rowsGoOn = (mode == kStateVariablesLeave || mode == kStateVariablesRetrace) &&
                          (TimeKind(run.analysisKind) || FrequencyKind(run.analysisKind));
    const int groups = rowsGoOn ? kRunHeaderAll & ~(kRunHeaderRowX | kRunHeaderRowY) : kRunHeaderAll;
    if (const int status = RunStatePasses(run, nullptr, 2, groups))
        return status;
    if (const int status = AddStepBreakpoints(run))
        return status;
    if (TimeKind(run.analysisKind) || FrequencyKind(run.analysisKind))
        return BuildIntervalRandomTable(run);
    return kStatusOk;
}

int CommitStatePasses(CThread& run)
{
    int status = RunStatePasses(run, nullptr, 3);
    const int history = RunStatePasses(run, nullptr, 4);
    if (status == kStatusOk)
        status = history;
    CommitExtremes(run);
    return status;
}
