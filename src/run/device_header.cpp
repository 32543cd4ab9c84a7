// The device list of a family header and the base versions of its operations.
#include "run/device_header.h"

#include "run/family_snapshot.h"
#include "run/node_pairs.h"
#include "support/status_codes.h"

#include <vector>

CDeviceHeader::~CDeviceHeader()
{
    // A list that still holds devices notifies its owner from here, so the owning run must still
    // exist at this point unless the list was emptied first.
    DeleteDevices();
}

int CDeviceHeader::AddNodePairs(CNodePairs& pairs)
{
    pairs.Unknown();
    return 0;
}

int CDeviceHeader::ACLoad(CThread&, int)
{
    // A non-zero status, unlike the 0 of AddNodePairs, keeps a family without its own version from
    // passing as loaded.
    return kStatusNotAvailableYet;
}

int CDeviceHeader::StampNoise(CThread&)
{
    return kStatusNotAvailableYet;
}

int CDeviceHeader::TakeHistoryRecords(CThread&, CHistoryRecord&, bool)
{
    return kStatusNotAvailableYet;
}

namespace {

// The header's run finds its active families anew when the list turns empty or non-empty.
void NoteListChange(const CDeviceHeader& header)
{
    if (header.owner)
        NoteFamilyListChange(*header.owner);
}

} // namespace

void CDeviceHeader::AddDevice(CDeviceInstance* device)
{
    if (!device || device->IsLinked())
        return;
    instancesValid_ = false;
    // Tested before the links change, so the first device of an empty list reports and a second or
    // third does not.
    if (!head)
        NoteListChange(*this);
    device->header = this;
    if (familyIndex >= 0)
        device->family = familyIndex;   // expressions find a device's named values by its family
    device->kept = false;
    // Devices without their own record share the list's one, so what one of them writes there the
    // next overwrites.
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

// Unlinks without deleting: the caller then holds the device. The successor is returned so that a
// walk can go on; null means a refused device or the end of the list.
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
    // Tested after the head has moved: with A and B listed, removing A reports nothing, removing B
    // then does.
    if (!head)
        NoteListChange(*this);
    if (following)
        following->prev = device->prev;
    else
        tail = device->prev;
    // The header pointer stays set, so the cleared prev is what makes a second removal of the same
    // device fail the check above.
    device->next = nullptr;
    device->prev = nullptr;
    if (!device->ownsPowers)
        device->power = nullptr;   // the scratch record belongs to this list
    --count;
    return following;
}

// Compares addresses only and never reads through the argument; the cost grows with the list.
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
    // The swap gives the array's memory back, which clear() would keep.
    std::vector<CDeviceInstance*>().swap(instances_);
    // The list is already empty before the first delete, so a destructor that looks at it meets no
    // half-freed chain.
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

// Splices the whole chain behind this list's tail, keeping its order: A, B taking C gives A, B, C
// with count 3, and the other list holds 0.
void CDeviceHeader::MoveDevicesFrom(CDeviceHeader& other)
{
    if (&other == this || !other.head)
        return;
    NoteListChange(*this);
    NoteListChange(other);
    instancesValid_ = other.instancesValid_ = false;
    for (CDeviceInstance* device = other.head; device; device = device->next) {
        device->header = this;
        // The old scratch record belongs to the other header and would dangle once that is
        // destroyed.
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

// The reference is to a cached array: after a device is added or removed it shows the old devices
// until the next call rebuilds it.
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

int CDeviceHeader::SaveStates(CSnapshotWalk& walk, int full)
{
    for (CDeviceInstance* device = head; device; device = device->next)
        SaveDeviceValues(*device, familyIndex, walk, full);
    return 0;
}
