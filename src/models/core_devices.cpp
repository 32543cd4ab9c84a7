#include "models/core_devices.h"

#include "models/device_support.h"
#include "models/model_record.h"
#include "models/model_types.h"
#include "models/passive_devices.h"
#include "models/snapshot_walk.h"
#include "run/element_messages.h"
#include "netlist/run_object.h"
#include "solver/ac_stamping.h"
#include "solver/stamping.h"
#include "support/status_codes.h"
#include "support/text_copy.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <new>
#include <string>

namespace {

constexpr double kCentimetre = 1e-2;
constexpr double kSquareCentimetre = 1e-4;
// The largest change of M within one step, as a fraction of MS.
constexpr double kStepMagnetisationFraction = 0.02;
constexpr double kUnitCoupling = 0.999999999999999;

CCoreHeader& Cores(CThread& run)
{
    return static_cast<CCoreHeader&>(run.deviceFamilies.core);
}

// The current of a winding as the load sees it (its initial current in a UIC start).
double WindingCurrent(const CThread& run, const CInductorDevice& inductor)
{
    if (run.engine.setUp.flags.uicStart && inductor.ic.given)
        return inductor.ic.value;
    return run.realSolution ? run.realSolution[inductor.branch] : 0.0;
}

std::string AttributeText(CThread& run, CCirRecord& element, const char* name)
{
    std::string text = run.ExpandAttribute(&element, CirAttr(name));
    if (text.empty())
        text = element.GetAttrValue(CirAttr(name));
    return text;
}

// "NAME=value text" as the model checks of the catalogue write it.
std::string ValueText(const char* name, double value, const char* rule)
{
    char text[160];
    std::snprintf(text, sizeof text, "%s=%g Value must be %s.", name, value, rule);
    return text;
}

// The CORE model's values in SI units; 15055 after a reported impossible value.
int ReadCoreModel(CThread& run, CCoreDevice& core)
{
    const CModel* model = core.model;
    const double area = ModelValueOr(model, kCoreArea, 1.0);
    const double path = ModelValueOr(model, kCorePath, 1.0);
    const double gap = ModelValueOr(model, kCoreGap, 0.0);
    const double ms = ModelValueOr(model, kCoreMs, 4e5);
    const double a = ModelValueOr(model, kCoreA, 25.0);
    const double c = ModelValueOr(model, kCoreC, 1e-3);
    const double k = ModelValueOr(model, kCoreK, 25.0);
    std::string problem;
    const struct {
        const char* name;
        double value;
    } positive[] = {{"AREA", area}, {"PATH", path}, {"MS", ms}, {"A", a}, {"K", k}};
    for (const auto& item : positive)
        if (problem.empty() && !(item.value > 0.0))
            problem = ValueText(item.name, item.value, "greater than zero");
    if (problem.empty() && !(gap >= 0.0))
        problem = ValueText("GAP", gap, "greater than or equal to zero");
    if (problem.empty() && !(gap < path))
        problem = ValueText("GAP", gap, "smaller than PATH");
    if (problem.empty() && !(c >= 0.0 && c <= 1.0))
        problem = ValueText("C", c, ">=0 and <=1");
    // Every core has its model (ExpandCore refuses a K element without one).
    if (!problem.empty())
        return model ? ReportModelCheck(run, *model, true, problem) : kStatusAlreadyReported;
    core.area = area * kSquareCentimetre;
    core.path = path * kCentimetre;
    core.params = {.ms = ms, .a = a, .k = k, .c = c, .gapRatio = gap / path};
    return kStatusOk;
}

} // namespace

// ---- the core ----

double CCoreDevice::AppliedField(const CThread& run) const
{
    double ampereTurns = 0.0;
    for (const CCoreWinding& winding : windings)
        ampereTurns += winding.turns * WindingCurrent(run, *winding.inductor);
    return ampereTurns / path;
}

double CCoreDevice::Inductance(size_t i, size_t j) const
{
    return windings[i].turns * windings[j].turns * area * present.dbdh / path;
}

void CCoreDevice::MoveTo(double h)
{
    present = AdvanceCore(params, accepted, h);
    state.m = present.m;
    state.man = present.man;
    state.hi = present.hi;
    state.dmdh = present.dmdh;
    state.appliedField = present.h;
}

void CCoreDevice::Commit()
{
    accepted = {.h = present.h, .m = present.m, .direction = present.direction};
    state.ml = present.m;
    state.manl = present.man;
    state.hil = present.hi;
    state.hl = present.h;
}

void CCoreDevice::Demagnetise()
{
    accepted = {};
    storedPending = false;
    present = CoreAt(params, accepted);
    state = {};
    state.dmdh = present.dmdh;
}

// ---- the family ----

int CCoreHeader::CheckModels(double)
{
    for (CDeviceInstance* item = head; item; item = item->next) {
        auto& core = static_cast<CCoreDevice&>(*item);
        if (const int status = ReadCoreModel(*owner, core))
            return status;
        if (core.coupling < -1.0 || core.coupling > 1.0)
            return ReportElementError(owner, core.element, kMsgKValueRange);
        core.coupling = std::clamp(core.coupling, -kUnitCoupling, kUnitCoupling);
        // A new core starts demagnetised; a checked one keeps its state for an operating point
        // that is kept across runs (a fresh one resets its histories).
        if (!core.checked)
            core.Demagnetise();
        core.checked = true;
    }
    return kStatusOk;
}

int ReserveCoreWindings(CThread& run)
{
    for (CDeviceInstance* item = Cores(run).head; item; item = item->next) {
        auto& core = static_cast<CCoreDevice&>(*item);
        for (size_t i = 0; i < core.windings.size(); ++i)
            for (size_t j = i + 1; j < core.windings.size(); ++j) {
                const int a = core.windings[i].inductor->branch;
                const int b = core.windings[j].inductor->branch;
                if (const int status = run.GetMatrixElement(a, b))
                    return status;
                if (const int status = run.GetMatrixElement(b, a))
                    return status;
            }
    }
    return kStatusOk;
}

void EvaluateCores(CThread& run)
{
    CLoadState& state = run.engine.setUp;
    const bool transient = state.analysisMode == kAnalysisModeTransient;
    for (CDeviceInstance* item = Cores(run).head; item; item = item->next) {
        auto& core = static_cast<CCoreDevice&>(*item);
        core.MoveTo(core.AppliedField(run));
        const size_t count = core.windings.size();
        for (size_t i = 0; i < count; ++i) {
            CInductorDevice& inductor = *core.windings[i].inductor;
            inductor.coreFlux = core.windings[i].turns * core.area * core.present.b;
            inductor.coreInductance = core.Inductance(i, i);
            double linear = 0.0;
            for (size_t j = 0; j < count; ++j)
                linear += core.Inductance(i, j) * WindingCurrent(run, *core.windings[j].inductor);
            inductor.coreLinearFlux = linear;
        }
        // The next step may change M by a fixed part of MS at most.
        const double change = std::fabs(core.present.m - core.accepted.m);
        if (transient && change > 0.0)
            state.stepRatioCaps[0] =
                std::min(state.stepRatioCaps[0], kStepMagnetisationFraction * core.params.ms / change);
    }
}

void StampCoreWindings(CThread& run, double a0)
{
    for (CDeviceInstance* item = Cores(run).head; item; item = item->next) {
        auto& core = static_cast<CCoreDevice&>(*item);
        for (size_t i = 0; i < core.windings.size(); ++i)
            for (size_t j = i + 1; j < core.windings.size(); ++j) {
                const double x = a0 * core.Inductance(i, j);
                *run.NextElement() -= x;
                *run.NextElement() -= x;
            }
    }
}

void CCoreHeader::StoreOutputPoint(CThread& run)
{
    // The accepted solution's state (the last load may have been one iteration before it).
    for (CDeviceInstance* item = head; item; item = item->next) {
        auto& core = static_cast<CCoreDevice&>(*item);
        core.MoveTo(core.AppliedField(run));
        core.stored = core.present;
        core.storedPending = true;
    }
}

int CCoreHeader::AcceptPoint(CThread&)
{
    for (CDeviceInstance* item = head; item; item = item->next) {
        auto& core = static_cast<CCoreDevice&>(*item);
        if (!core.storedPending)
            continue;
        core.present = core.stored;
        core.Commit();
        core.storedPending = false;
    }
    return kStatusOk;
}

void CCoreHeader::RejectPoint(CThread&)
{
    for (CDeviceInstance* item = head; item; item = item->next) {
        auto& core = static_cast<CCoreDevice&>(*item);
        core.MoveTo(core.accepted.h);
    }
}

void CCoreHeader::PutStateRecords(double* records) const
{
    for (const CDeviceInstance* item = head; item; item = item->next, records += kCoreStateRecord) {
        const auto& core = static_cast<const CCoreDevice&>(*item);
        const CCoreHistory history =
            core.storedPending ? CCoreHistory{core.stored.h, core.stored.m, core.stored.direction} : core.accepted;
        const double record[kCoreStateRecord] = {history.h, history.m, history.direction, 0.0, 0.0, 0.0};
        std::copy(std::begin(record), std::end(record), records);
    }
}

void CCoreHeader::TakeStateRecords(CThread&, const double* records)
{
    for (CDeviceInstance* item = head; item; item = item->next, records += kCoreStateRecord) {
        auto& core = static_cast<CCoreDevice&>(*item);
        core.accepted = {.h = records[0], .m = records[1], .direction = records[2] < 0.0 ? -1.0 : 1.0};
        core.storedPending = false;
        core.MoveTo(core.accepted.h);
        core.Commit();
    }
}

void CCoreHeader::ResetHistories(CThread&)
{
    for (CDeviceInstance* item = head; item; item = item->next)
        static_cast<CCoreDevice&>(*item).Demagnetise();
}

int CCoreHeader::ACLoad(CThread& run, int flag)
{
    if (flag != kAcStamp)
        return kStatusOk;
    CAcLoadState& ac = run.engine.ac;
    for (CDeviceInstance* item = head; item; item = item->next) {
        auto& core = static_cast<CCoreDevice&>(*item);
        for (size_t i = 0; i < core.windings.size(); ++i)
            for (size_t j = i + 1; j < core.windings.size(); ++j) {
                const double x = -(ac.omega * core.Inductance(i, j));
                const int a = core.windings[i].inductor->branch;
                const int b = core.windings[j].inductor->branch;
                if (const int status = ACAddImag(ac, a, b, x))
                    return status;
                if (const int status = ACAddImag(ac, b, a, x))
                    return status;
            }
    }
    return kStatusOk;
}

int CMutualInductorHeader::UpdateCoreMutuals()
{
    for (CDeviceInstance* item = Cores(*owner).head; item; item = item->next) {
        auto& core = static_cast<CCoreDevice&>(*item);
        for (size_t i = 0; i < core.windings.size(); ++i)
            core.windings[i].inductor->coreInductance = core.Inductance(i, i);
    }
    return kStatusOk;
}

// ---- expansion and binding ----

int ExpandCore(CThread& run, CCirRecord& element)
{
    auto* core = new (std::nothrow) CCoreDevice;
    if (!core)
        return kStatusOutOfMemory;
    AddCouplingDevice(run, element, *core, kFamilyCore);
    core->inductorNames = SplitInductorNames(AttributeText(run, element, "INDUCTORS"));
    core->couplingText = TrimmedCopy(AttributeText(run, element, "COUPLING").c_str());
    if (core->couplingText.empty())
        return ReportElementError(&run, &element, kMsgCouplingMissingK);
    if (!EvaluateValueToken(run, core->couplingText, element.section, element.level, core->coupling))
        return ReportElementError(&run, &element, kMsgIllegalValue, core->couplingText.c_str());

    int status = kStatusOk;
    const int index = run.FindComponentModel(&element, CirAttr(kAttrModel), kModelCore, &status);
    if (status != kStatusOk)
        return status;
    if (index < 0)
        return ReportElementError(&run, &element, kMsgIllegalValue, element.GetAttrValue(CirAttr(kAttrModel)).c_str());
    core->modelIndex = index;
    core->model = run.ResolveModelDefault(&element, kModelCore, index, &status);
    if (status != kStatusOk)
        return status;
    return core->model ? kStatusOk : kStatusAlreadyReported;
}

int CCoreHeader::SaveStates(CSnapshotWalk& walk, int full)
{
    if (!full)
        return kStatusOk;
    // With the state, the history of the last accepted point: the output point of a replayed
    // point is taken from it (StoreOutputPoint), as it was when the point was computed.
    for (CDeviceInstance* item = head; item; item = item->next) {
        auto& core = static_cast<CCoreDevice&>(*item);
        CCoreState& state = core.state;
        for (double* value : {&state.m, &state.man, &state.manl, &state.ml, &state.hi, &state.hil, &state.hl,
                              &state.dmdh, &state.appliedField, &core.accepted.h, &core.accepted.m,
                              &core.accepted.direction})
            walk.Move(*value);
    }
    return kStatusOk;
}
