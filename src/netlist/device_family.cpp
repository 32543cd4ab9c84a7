#include "netlist/device_family.h"

#include "circuit/cir_object.h"
#include "netlist/run_object.h"
#include "support/status_codes.h"

#include <cstdint>
#include <iterator>

const DeviceFamilyEntry DeviceFamilyTable[kDeviceFamilyCount] = {
    {"Resistor", 1},
    {"Capacitor", 1},
    {"Inductor", 1},
    {"Diode", 0},
    {"Juncap 4", 0},
    {"Juncap 200", 0},
    {"Sine source", 1},
    {"Mutual Inductor", 0},
    {"Bipolar", 0},
    {"Mextram", 0},
    {"Modella", 0},
    {"MOS 11", 0},
    {"MOS 20", 0},
    {"MOS 31", 0},
    {"MOS 40", 0},
    {"Mosfet PSP", 0},
    {"Mosfet PSP NQS", 0},
    {"Mosfet", 0},
    {"BSIM 1", 0},
    {"BSIM 2", 0},
    {"BSIM 3", 0},
    {"BSIM 4", 0},
    {"EKV", 0},
    {"Jfet", 0},
    {"Opamp", 0},
    {"NPort", 0},
    {"PulseSource", 1},
    {"Dependent Source", 2},
    {"Laplace Source", 2},
    {"Function Source", 1},
    {"Table Source", 2},
    {"Table3 Source", 2},
    {"Switch", 0},
    {"Transmission Line", 0},
    {"User Source", 1},
    {"WAV File Source", 1},
    {"Core", 0},
    {"GaAsFET", 0},
    {"S Device", 0},
    {"W Device", 1},
    {"Spice Poly", 1},
    {"Spice Source", 1},
    {"A to D", 0},
    {"D to A", 0},
    {"Logic", 0},
    {"Pin Delay", 0},
    {"Lossy Transmission Line", 0},
    {"Flip FLop", 0},
    {"Constraint", 0},
    {"Seven Seg", 0},
    {"LED", 0},
    {"Sample and Hold", 1},
    {"Programmable Logic", 0},
    {"ADC", 0},
    {"DAC", 0},
    {"Traffic Light", 0},
    {"Animated Meter", 1},
    {"Analog Bar", 1},
    {"Relay", 0},
    {"Analog Led", 1},
    {"Motor", 1},
    {"SPST Switch", 0},
    {"SPDTS witch", 0},
    {"DPST witch", 0},
    {"Timer", 0},
    {"IGBT", 0},
    {"Loop Gain Probe", 1},
};

// ---- the family list ----

CDeviceHeader::~CDeviceHeader()
{
    DeleteDevices();
}

int CDeviceHeader::StampAc(CThread&)
{
    return kStatusNotAvailableYet;
}

int CDeviceHeader::StampNoise(CThread&)
{
    return kStatusNotAvailableYet;
}

namespace {

// The header's run finds its active families anew when the list turns empty or non-empty.
void NoteListChange(const CDeviceHeader& header)
{
    if (header.owner)
        header.owner->deviceFamilies.MarkChanged();
}

} // namespace

void CDeviceHeader::AddDevice(CDeviceInstance* device)
{
    if (!device || device->IsLinked())
        return;
    if (!head)
        NoteListChange(*this);
    device->header = this;
    if (familyIndex >= 0)
        device->family = familyIndex;   // expressions find a device's named values by its family
    device->kept = false;
    device->next = nullptr;
    device->prev = tail;
    if (tail)
        tail->next = device;
    else
        head = device;
    tail = device;
    ++count;
}

CDeviceInstance* CDeviceHeader::RemoveDevice(CDeviceInstance* device)
{
    // A device of this list either has a predecessor or is the head.
    if (!device || device->header != this || (!device->prev && head != device))
        return nullptr;
    CDeviceInstance* following = device->next;
    if (device->prev)
        device->prev->next = following;
    else
        head = following;
    if (!head)
        NoteListChange(*this);
    if (following)
        following->prev = device->prev;
    else
        tail = device->prev;
    device->next = nullptr;
    device->prev = nullptr;
    --count;
    return following;
}

bool CDeviceHeader::ContainsDevice(const CDeviceInstance* device) const
{
    if (!device)
        return false;
    for (const CDeviceInstance* walk = head; walk; walk = walk->next)
        if (walk == device)
            return true;
    return false;
}

void CDeviceHeader::DeleteDevices()
{
    CDeviceInstance* device = head;
    if (head)
        NoteListChange(*this);
    head = nullptr;
    tail = nullptr;
    count = 0;
    while (device) {
        CDeviceInstance* following = device->next;
        device->next = nullptr;
        device->prev = nullptr;
        delete device;
        device = following;
    }
}

void CDeviceHeader::MoveDevicesFrom(CDeviceHeader& other)
{
    if (&other == this || !other.head)
        return;
    NoteListChange(*this);
    NoteListChange(other);
    for (CDeviceInstance* device = other.head; device; device = device->next)
        device->header = this;
    if (tail) {
        tail->next = other.head;
        other.head->prev = tail;
    } else {
        head = other.head;
    }
    tail = other.tail;
    count += other.count;
    other.head = nullptr;
    other.tail = nullptr;
    other.count = 0;
}

// ---- the headers of a run ----

void CDeviceFamilies::Init(CThread* run)
{
    CDeviceHeader* const members[] = {
        &resistor, &capacitor, &inductor, &diode, &juncap4, &juncap200, &sineSource, &mutualInductor,
        &bipolar, &mextram, &modella, &mos11, &mos20, &mos31, &mos40, &psp, &pspNqs, &mosfet, &bsim1,
        &bsim2, &bsim3, &bsim4, &ekv, &jfet, &opamp, &nPort, &pulseSource, &dependentSource,
        &laplaceSource, &functionSource, &tableSource, &table3Source, &switchDevice, &transmissionLine,
        &userSource, &wavFileSource, &core, &gaasfet, &sDevice, &wDevice, &spicePoly, &spiceSource,
        &aToD, &dToA, &logic, &pinDelay, &lossyLine, &flipFlop, &constraint, &sevenSeg, &led,
        &sampleAndHold, &programmableLogic, &adc, &dac, &trafficLight, &animatedMeter, &analogBar,
        &relay, &analogLed, &motor, &spstSwitch, &spdtSwitch, &dpstSwitch, &timer, &igbt,
        &loopGainProbe,
    };
    static_assert(std::size(members) == kDeviceFamilyCount);
    for (int i = 0; i < kDeviceFamilyCount; ++i) {
        CDeviceHeader* header = members[i];
        header->owner = run;
        header->flags = DeviceFamilyTable[i].flags;
        header->name = DeviceFamilyTable[i].name;
        header->familyIndex = i;
        loadOrder[i] = header;
    }
    loadOrderCount = kDeviceFamilyCount;
    activeStale_ = true;
}

void CDeviceFamilies::RefreshActive() const
{
    activeCount_ = 0;
    for (CDeviceHeader* header : *this)
        if (header->head || header->visitWithoutDevices)
            active_[activeCount_++] = header;
    activeStale_ = false;
}

// ---- run-level visits ----

void CThread::InitDeviceHeaders()
{
    deviceFamilies.Init(this);
}

int CThread::AddAllNodePairs(int pass)
{
    for (CDeviceHeader* header : deviceFamilies)
        if (header->count > 0)
            if (const int status = header->AddNodePairs(pass))
                return status;
    return kStatusOk;
}

void CThread::DeleteAllDevices(bool keep)
{
    if (keep) {
        for (CDeviceHeader* header : deviceFamilies) {
            CDeviceInstance* device = header->head;
            while (device) {
                const CCirObject* component = device->component;
                // Only a device its component links to can be kept by it.
                if (component && component->device == device && component->GetLevel() == 1 &&
                    component->pagePlacement == 4) {
                    CDeviceInstance* following = header->RemoveDevice(device);
                    device->kept = true;
                    device->model = nullptr;
                    device = following;
                } else {
                    device = device->next;
                }
            }
        }
    }
    // Destroying a device clears its component's link to it.
    for (CDeviceHeader* header : deviceFamilies)
        if (header->count > 0)
            header->DeleteDevices();
    eventRecords.RemoveAll();
}

void CThread::ReleaseElementObjects(std::span<CCirObject* const> components)
{
    for (CCirObject* component : components) {
        if (!component || !component->device)
            continue;
        CDeviceInstance* device = component->device;
        component->device = nullptr;
        if (device->header && device->IsLinked())
            device->header->RemoveDevice(device);
        delete device;
    }
}

void CThread::UpdatePointExpressionFlag()
{
    bool any = deviceFamilies.sampleAndHold.ownPointExpressionFlag != 0;
    for (const CDeviceHeader* header : deviceFamilies)
        any = any || header->pointExpressionFlag != 0;
    pointExpressionFlag = any ? 1 : 0;
}

void CThread::ClearNoiseTotals()
{
    for (CDeviceHeader* header : deviceFamilies)
        header->noiseTotal = 0.0;
}

double CThread::SumNoiseTotals() const
{
    double total = 0.0;
    for (const CDeviceHeader* header : deviceFamilies)
        if (header->count > 0)
            total += header->noiseTotal;
    return total;
}

void CThread::MarkDevice(CDeviceInstance* device, int bits)
{
    if (!device)
        return;
    const auto mark = static_cast<uint8_t>(bits);
    if (device->header)
        device->header->markA |= mark;
    device->markA |= mark;
    deviceMarkSummary |= static_cast<uint32_t>(bits);
}

void CThread::MarkDeviceBoth(CDeviceInstance* device, int bits)
{
    if (!device)
        return;
    MarkDevice(device, bits);
    const auto mark = static_cast<uint8_t>(bits);
    if (device->header)
        device->header->markB |= mark;
    device->markB |= mark;
}

namespace {

// Applies op to both marks of every header of the run and of every device in its lists.
template <typename Op>
void ForEachMark(CDeviceFamilies& families, Op op)
{
    for (CDeviceHeader* header : families) {
        op(header->markA);
        op(header->markB);
        for (CDeviceInstance* device = header->head; device; device = device->next) {
            op(device->markA);
            op(device->markB);
        }
    }
}

} // namespace

void CThread::SetDeviceFlags(int bits)
{
    const auto low = static_cast<uint8_t>(bits);
    ForEachMark(deviceFamilies, [low](uint8_t& mark) { mark |= low; });
    deviceMarkSummary |= low;
}

void CThread::ClearDeviceFlags(int mask)
{
    const auto low = static_cast<uint8_t>(mask);
    ForEachMark(deviceFamilies, [low](uint8_t& mark) { mark &= low; });
    deviceMarkSummary &= low;
    powerRequestSummary &= low;
}

void CThread::ResetDeviceFlags()
{
    ForEachMark(deviceFamilies, [](uint8_t& mark) { mark = 0; });
    deviceMarkSummary = 0;
    powerRequestSummary = 0;
}
