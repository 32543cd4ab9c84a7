// The run's device elements in list order (netlist/device_elements.h).
#include "netlist/device_elements.h"

#include "cirdata/circuit_records.h"
#include "components/comp_kind_table.h"
#include "support/link_list.h"

#include <memory>

namespace {

// A macro or subcircuit call, which the list leaves out.
bool IsCall(int compKind)
{
    return compKind == kKindRowMacro || compKind == kKindRowSubckt;
}

} // namespace

void CDeviceElements::TakeIn(const CLinkList& objects)
{
    for (CLinkNode* node = last_ ? last_->next : objects.head; node; node = node->next) {
        if (CCirRecord* element = ObjectOfNode(node); element && element->kind == kObjComponent && !IsCall(element->compKind))
            devices_.push_back(element);
        last_ = node;
    }
}

const std::vector<CCirRecord*>& CDeviceElements::Of(const CLinkList& objects)
{
    TakeIn(objects);
    lastRead_ = last_;
    devicesRead_ = devices_.size();
    takingIn_ = true;
    return devices_;
}

void CDeviceElements::TakeInNew(const CLinkList& objects)
{
    if (takingIn_)
        TakeIn(objects);
}

void CDeviceElements::KindChanged(int oldKind, int newKind)
{
    if (IsCall(oldKind) == IsCall(newKind))
        return;
    // A pass reads the list by index as it grows: what it has read stays.
    devices_.resize(devicesRead_);
    last_ = lastRead_;
    takingIn_ = false;
}

void CDeviceElements::ForgetDevices()
{
    std::vector<CCirRecord*>().swap(devices_);
    last_ = nullptr;
    lastRead_ = nullptr;
    devicesRead_ = 0;
    // The passes are done: a later element is not taken in (its pass would list the whole run).
    takingIn_ = false;
}

void CDeviceElements::NoteWarnings(const CLinkNode* last, bool anyWarning)
{
    lastReadForWarnings_ = last;
    anyWarning_ = anyWarning;
}

CLinkNode* CDeviceElements::FirstToReadForWarnings(const CLinkList& objects) const
{
    if (!lastReadForWarnings_ || anyWarning_)
        return objects.head;
    return lastReadForWarnings_->next;
}

CDuplicateParts& CDeviceElements::NoteDuplicates(size_t listedBefore)
{
    duplicates_ = std::make_unique<CDuplicateParts>(listedBefore);
    return *duplicates_;
}
