// The binding of the K devices to their inductors and the winding of the cores
// (models/coupling_device.h).
#include "models/coupling_device.h"

#include "models/core_devices.h"
#include "models/device_support.h"
#include "models/passive_devices.h"
#include "run/element_messages.h"
#include "netlist/run_object.h"
#include "support/status_codes.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr size_t kMaxCoupledInductors = 50;
constexpr double kDefaultGmin = 1e-12;

bool Holds(const CCouplingDevice& device, const CInductorDevice* inductor)
{
    return std::find(device.inductors.begin(), device.inductors.end(), inductor) != device.inductors.end();
}

// The names a K device couples, as the messages show them.
std::string InductorText(const CCouplingDevice& device)
{
    std::string text;
    for (const std::string& name : device.inductorNames)
        text += (text.empty() ? "" : " ") + name;
    return text;
}

// The inductors of the names, each found once. 0 or 15055 after its message.
int BindInductors(CThread& run, CCouplingDevice& device)
{
    device.inductors.clear();
    if (device.inductorNames.empty())
        return ReportElementError(&run, device.element, kMsgCouplingMissingNames);
    for (const std::string& name : device.inductorNames) {
        if (device.inductors.size() >= kMaxCoupledInductors)
            return ReportElementError(&run, device.element, kMsgCouplingTooMany);
        CInductorDevice* inductor = run.deviceFamilies.inductor.FindByName(name);
        if (!inductor)
            return ReportElementError(&run, device.element, kMsgCouplingNotFound, name.c_str());
        if (Holds(device, inductor))
            return ReportElementError(&run, device.element, kMsgCouplingTwice, name.c_str());
        device.inductors.push_back(inductor);
    }
    return kStatusOk;
}

// The windings of one core go to another, and so does every device that shared the first.
void MergeCore(CCoreDevice& from, CCoreDevice& into, const std::vector<CCouplingDevice*>& devices)
{
    for (CCoreWinding& winding : from.windings) {
        winding.inductor->core = &into;
        into.windings.push_back(winding);
    }
    from.windings.clear();
    from.shared = &into;
    for (CCouplingDevice* device : devices)
        if (device->family == kFamilyCore && static_cast<CCoreDevice*>(device)->shared == &from)
            static_cast<CCoreDevice*>(device)->shared = &into;
}

// Winds the device's inductors on its core: its own, or, when some of them are wound already (by
// earlier devices of the same model), the earliest of those cores, which takes over the windings
// of any other one among them: every inductor of a K device stays on one core with the others.
void WindCore(CCoreDevice& core, const std::vector<CCouplingDevice*>& devices)
{
    CCoreDevice* owner = nullptr;
    for (const CInductorDevice* inductor : core.inductors)
        if (inductor->core && (!owner || inductor->core->order < owner->order))
            owner = inductor->core;
    if (!owner)
        owner = &core;
    for (const CInductorDevice* inductor : core.inductors)
        if (inductor->core && inductor->core != owner)
            MergeCore(*inductor->core, *owner, devices);
    core.shared = owner == &core ? nullptr : owner;
    for (CInductorDevice* inductor : core.inductors)
        if (inductor->core != owner) {
            inductor->core = owner;
            owner->windings.push_back({inductor, 1.0});   // its turns: CThread::CheckCoreTurns
        }
}

// For every two inductors a and b of the device (a named first), resistors of the tie resistance
// from the first node of a to the first node of b ("RPM"), across a ("RP") and across b ("RM"): a
// winding that nothing else joins to ground (a floating secondary) has its DC path through the
// other. 0 or 15002.
int AddTieResistors(CThread& run, const CCouplingDevice& device)
{
    const double ohms = CouplingTieResistance(run);
    for (size_t i = 0; i < device.inductors.size(); ++i)
        for (size_t j = i + 1; j < device.inductors.size(); ++j) {
            const CInductorDevice& a = *device.inductors[i];
            const CInductorDevice& b = *device.inductors[j];
            const struct {
                int n1, n2;
                const char* suffix;
            } ties[] = {{a.n1, b.n1, ".RPM"}, {a.n1, a.n2, ".RP"}, {b.n1, b.n2, ".RM"}};
            for (const auto& tie : ties) {
                CResistorDevice* resistor =
                    run.deviceFamilies.resistor.NewDevice(tie.n1, tie.n2, ohms, device.name + tie.suffix);
                if (!resistor)
                    return kStatusOutOfMemory;
                resistor->noise = false;
                resistor->component = device.element;
            }
        }
    return kStatusOk;
}

} // namespace

double CouplingTieResistance(const CThread& run)
{
    return 1.0 / (run.options.gmin > 0.0 ? run.options.gmin : kDefaultGmin);
}

void AddCouplingDevice(CThread& run, CCirRecord& element, CCouplingDevice& device, int family)
{
    device.family = family;
    device.element = &element;
    device.component = &element;
    element.device = &device;
    device.name = element.GetAttrValue(CirAttr(kAttrPart));
    device.section = element.section;
    device.level = element.level;
    device.order = run.deviceFamilies.mutualInductor.count + run.deviceFamilies.core.count;
    run.deviceFamilies[family].AddDevice(&device);
}

std::vector<std::string> SplitInductorNames(const std::string& text)
{
    std::vector<std::string> names;
    for (size_t at = text.find_first_not_of(" \t"); at != std::string::npos; at = text.find_first_not_of(" \t", at)) {
        const size_t end = text.find_first_of(" \t", at);
        names.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
        at = end;
    }
    return names;
}

int CThread::SetUpCouplings()
{
    // Every K device in the order the elements were expanded (a Transformer part's coupling is
    // bound at its expansion and shares no inductor with them).
    std::vector<CCouplingDevice*> devices;
    for (CDeviceInstance* item = deviceFamilies.mutualInductor.head; item; item = item->next)
        if (auto* device = static_cast<CMutualInductorDevice*>(item); !device->transformer)
            devices.push_back(device);
    for (CDeviceInstance* item = deviceFamilies.core.head; item; item = item->next) {
        auto* core = static_cast<CCoreDevice*>(item);
        core->windings.clear();
        core->shared = nullptr;
        devices.push_back(core);
    }
    std::stable_sort(devices.begin(), devices.end(),
                     [](const CCouplingDevice* a, const CCouplingDevice* b) { return a->order < b->order; });
    for (CDeviceInstance* item = deviceFamilies.inductor.head; item; item = item->next)
        static_cast<CInductorDevice*>(item)->core = nullptr;

    for (size_t n = 0; n < devices.size(); ++n) {
        CCouplingDevice& device = *devices[n];
        if (const int status = BindInductors(*this, device))
            return status;
        // An inductor an earlier device names too: both linear, or both on the same core model.
        for (const CInductorDevice* inductor : device.inductors)
            for (size_t m = 0; m < n; ++m)
                if (devices[m]->modelIndex != device.modelIndex && Holds(*devices[m], inductor))
                    return ReportElementError2(this, device.element, kMsgCouplingCrossLinked,
                                               InductorText(*devices[m]).c_str(), InductorText(device).c_str());
        if (device.inductors.size() == 1 && device.modelIndex < 0)
            return ReportElementError(this, device.element, kMsgCouplingOneInductor);
        // A pair that an earlier device couples already.
        for (size_t i = 0; i < device.inductors.size(); ++i)
            for (size_t j = i + 1; j < device.inductors.size(); ++j)
                for (size_t m = 0; m < n; ++m)
                    if (Holds(*devices[m], device.inductors[i]) && Holds(*devices[m], device.inductors[j]))
                        return ReportElementError2(this, device.element, kMsgCouplingAlreadyCoupled,
                                                   device.inductors[i]->Name().c_str(),
                                                   device.inductors[j]->Name().c_str());
        if (device.family == kFamilyCore)
            WindCore(static_cast<CCoreDevice&>(device), devices);
        if (const int status = AddTieResistors(*this, device))
            return status;
    }
    return kStatusOk;
}

int CThread::CheckCoreTurns()
{
    for (CDeviceInstance* item = deviceFamilies.inductor.head; item; item = item->next) {
        auto& inductor = static_cast<CInductorDevice&>(*item);
        if (!inductor.core)
            continue;
        // The inductor's value is its number of turns.
        inductor.EvaluateValue(*this);
        if (!(inductor.value >= 1.0))
            return ReportElementError(this, inductor.Element(), kMsgCoreTurns);
        for (CCoreWinding& winding : inductor.core->windings)
            if (winding.inductor == &inductor)
                winding.turns = inductor.value;
    }
    return kStatusOk;
}
