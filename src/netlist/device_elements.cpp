// The run's device elements in list order (netlist/device_elements.h).
#include "netlist/device_elements.h"

#include "cirdata/circuit_records.h"
#include "components/comp_kind_table.h"
#include "support/link_list.h"

namespace {

// A macro or subcircuit call, which the list leaves out.
bool IsCall(int compKind)
{
    return compKind == kKindRowMacro || compKind == kKindRowSubckt;
}

} // namespace

const std::vector<CCirRecord*>& CDeviceElements::Of(const CLinkList& objects)
{
    for (CLinkNode* node = last_ ? last_->next : objects.head; node; node = node->next) {
        if (CCirRecord* element = ObjectOfNode(node); element && element->kind == kObjComponent && !IsCall(element->compKind))
            devices_.push_back(element);
        last_ = node;
    }
    return devices_;
}

void CDeviceElements::ForgetDevices()
{
    std::vector<CCirRecord*>().swap(devices_);
    last_ = nullptr;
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
