#include "netlist/device_family.h"

#include "support/cir_object.h"
#include "models/bipolar_devices.h"
#include "models/bsim3_devices.h"
#include "models/bsim4_devices.h"
#include "models/controlled_sources.h"
#include "models/diode_devices.h"
#include "models/ekv_devices.h"
#include "models/function_sources.h"
#include "models/gaasfet_devices.h"
#include "models/igbt_devices.h"
#include "models/jfet_devices.h"
#include "models/mos_devices.h"
#include "models/passive_devices.h"
#include "models/pulse_sine_sources.h"
#include "models/spice_sources.h"
#include "models/switch_devices.h"
#include "netlist/node_pairs.h"
#include "netlist/run_object.h"
#include "support/status_codes.h"

#include <cstdint>
#include <iterator>
#include <stdexcept>
#include <string>

// ---- the family list ----

template <class Header>
Header& CDeviceFamilies::Member(int family)
{
    if (auto* header = dynamic_cast<Header*>(owned_[static_cast<size_t>(family)].get()))
        return *header;
    throw std::logic_error(std::string("the family registry makes another header class for ") +
                           DeviceFamilyTable[family].name);
}

CDeviceFamilies::CDeviceFamilies(CThread* run)
{
    Init(run);
}

CDeviceHeader::~CDeviceHeader()
{
    DeleteDevices();
}

int CDeviceHeader::AddNodePairs(CNodePairs& pairs)
{
    pairs.Unknown();
    return 0;
}

int CDeviceHeader::ACLoad(CThread&, int)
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
    instancesValid_ = false;
    if (!head)
        NoteListChange(*this);
    device->header = this;
    if (familyIndex >= 0)
        device->family = familyIndex;   // expressions find a device's named values by its family
    device->kept = false;
    if (!device->ownsPowers)
        device->power = &scratchPowers;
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
    instancesValid_ = false;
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
    if (!device->ownsPowers)
        device->power = nullptr;   // the scratch record belongs to this list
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
    instancesValid_ = false;
    std::vector<CDeviceInstance*>().swap(instances_);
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
    instancesValid_ = other.instancesValid_ = false;
    for (CDeviceInstance* device = other.head; device; device = device->next) {
        device->header = this;
        if (!device->ownsPowers)
            device->power = &scratchPowers;
    }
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

const std::vector<CDeviceInstance*>& CDeviceHeader::Instances()
{
    if (!instancesValid_) {
        instances_.clear();
        instances_.reserve(static_cast<size_t>(count > 0 ? count : 0));
        for (CDeviceInstance* device = head; device; device = device->next)
            instances_.push_back(device);
        instancesValid_ = true;
    }
    return instances_;
}

// ---- the headers of a run ----

std::array<std::unique_ptr<CDeviceHeader>, kDeviceFamilyCount> CDeviceFamilies::MakeHeaders()
{
    std::array<std::unique_ptr<CDeviceHeader>, kDeviceFamilyCount> headers;
    for (int i = 0; i < kDeviceFamilyCount; ++i)
        headers[static_cast<size_t>(i)] = DeviceFamilyTable[i].header.make();
    return headers;
}

void CDeviceFamilies::Init(CThread* run)
{
    for (int i = 0; i < kDeviceFamilyCount; ++i) {
        CDeviceHeader* header = owned_[static_cast<size_t>(i)].get();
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

int CThread::AddAllNodePairs(CNodePairs& pairs)
{
    for (int family = 0; family < deviceFamilies.loadOrderCount; ++family) {
        CDeviceHeader& header = deviceFamilies[family];
        if (header.count > 0 && !DeviceFamilyTable[family].traits.noNodePairs)
            if (const int status = header.AddNodePairs(pairs))
                return status;
    }
    return kStatusOk;
}

namespace {

// The device-value lists point into the devices' expressions: they are emptied before devices go,
// and the next compile of the device expressions fills them again.
void ForgetDeviceValueLists(CThread& run)
{
    for (CDeviceValueList& list : run.deviceValueLists)
        list.headers.clear();
}

} // namespace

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
    ForgetDeviceValueLists(*this);
    // Destroying a device clears its component's link to it.
    for (CDeviceHeader* header : deviceFamilies)
        if (header->count > 0)
            header->DeleteDevices();
    eventRecords.RemoveAll();
}

void CThread::ReleaseElementObjects(std::span<CCirObject* const> components)
{
    ForgetDeviceValueLists(*this);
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
