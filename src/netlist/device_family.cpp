/*
 * Builds and owns the family headers of a run and carries out the operations that go over all
 * families: node pairs, deletion of devices, noise totals, and marks. The headers come from
 * DeviceFamilyTable, and a family's number is its index in that table, in the owned headers and in
 * the load order. Visits go through the load order, so a header placed there by hand is visited
 * instead of the owned one. Deletion first empties the lists that point into the devices, then
 * destroys the devices. Marks are kept on the device, on its header and in a summary of the run.
 */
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
#include "run/node_pairs.h"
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
    // Asking for the base class accepts whatever header the registry made; asking for a derived
    // class demands that class. A null header fails the cast as well and ends in the exception.
    if (auto* header = dynamic_cast<Header*>(owned_[static_cast<size_t>(family)].get()))
        return *header;
    throw std::logic_error(std::string("the family registry makes another header class for ") +
                           DeviceFamilyTable[family].name);
}

// Members are initialized in the order of their declaration: the headers are made first, then the
// references are bound to them. Init belongs in the body, because by then the load-order table and
// the walk cache have received their starting values.
CDeviceFamilies::CDeviceFamilies(CThread* run)
{
    Init(run);
}

// ---- the headers of a run ----

std::array<std::unique_ptr<CDeviceHeader>, kDeviceFamilyCount> CDeviceFamilies::MakeHeaders()
{
    std::array<std::unique_ptr<CDeviceHeader>, kDeviceFamilyCount> headers;
    for (int i = 0; i < kDeviceFamilyCount; ++i)
        headers[static_cast<size_t>(i)] = DeviceFamilyTable[i].header.make();
    return headers;
}

// Can be called again during a run, as InitDeviceHeaders does. It puts the owned headers back into
// the load order, which undoes any Place, and leaves their device lists alone.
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
    // The list of active families holds header pointers from the former load order, so the next
    // walk must rebuild it.
    activeStale_ = true;
}

// Const because Walk is const; it writes only the mutable cache. A family enters by its state at
// this moment, so a later change to its first device or its visitWithoutDevices has no effect on
// walks until MarkChanged is called.
void CDeviceFamilies::RefreshActive() const
{
    activeCount_ = 0;
    for (CDeviceHeader* header : *this)
        if (header->head || header->visitWithoutDevices)
            active_[activeCount_++] = header;
    activeStale_ = false;
}

// ---- run-level visits ----

void NoteFamilyListChange(CThread& run)
{
    run.deviceFamilies.MarkChanged();
}

void CThread::InitDeviceHeaders()
{
    deviceFamilies.Init(this);
}

// Goes by family number rather than through Walk, since the trait that excludes a family is read
// from DeviceFamilyTable. The first status other than 0 ends the loop, with the pairs of the
// earlier families already added.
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

// With keep set, devices whose component passes the test below are unlinked first, which puts them
// out of reach of DeleteDevices. They live on through their component's link; the others are
// destroyed.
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
                    // RemoveDevice hands back the device that followed, and the loop goes on from
                    // there, because the removed one is no longer in the list.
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
    // Has to come before the devices are destroyed: the lists hold pointers into their
    // expressions.
    ForgetDeviceValueLists(*this);
    // The value statistics of the schematic point into the devices and sample them.
    FreeCurrentVariables();
    // Destroying a device clears its component's link to it.
    for (CDeviceHeader* header : deviceFamilies)
        if (header->count > 0)
            header->DeleteDevices();
    eventRecords.RemoveAll();
}

// Destroys the devices of the given components only. Null entries and components without a device
// are skipped.
void CThread::ReleaseElementObjects(std::span<CCirObject* const> components)
{
    ForgetDeviceValueLists(*this);
    FreeCurrentVariables();
    for (CCirObject* component : components) {
        if (!component || !component->device)
            continue;
        CDeviceInstance* device = component->device;
        // The link is cleared before the device is deleted, so a component listed twice has no
        // device the second time and nothing is deleted again.
        component->device = nullptr;
        // A device may be outside its header's list, as those kept by DeleteAllDevices are; only a
        // linked one is taken out.
        if (device->header && device->IsLinked())
            device->header->RemoveDevice(device);
        delete device;
    }
}

// Folds the families' flags into one flag for the run. It must run after the flags change, as
// CompileDeviceExpressions does at its end.
void CThread::UpdatePointExpressionFlag()
{
    // The sample-and-hold family's own flag is separate from pointExpressionFlag, so the loop
    // below would not see it.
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

// Adds only families that have devices, so a total left in an empty family does not count.
double CThread::SumNoiseTotals() const
{
    double total = 0.0;
    for (const CDeviceHeader* header : deviceFamilies)
        if (header->count > 0)
            total += header->noiseTotal;
    return total;
}

// The marks on the device and its header take the low eight bits, while the summary takes them
// all: bits 0x104 mark the device with 0x04 and add 0x104 to the summary. Marks are added, never
// replaced.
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

// MarkDevice has already updated the first mark and the run's summary; only the second mark
// remains to be set here.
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
    // Headers without devices are included, so their marks cannot keep bits that the call was
    // meant to clear.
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

// The mask names the bits that stay, not those to clear: with mask 0xFB a mark of 0x07 becomes
// 0x03. Only its low byte is used, so the summaries lose whatever they held above bit 7.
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
