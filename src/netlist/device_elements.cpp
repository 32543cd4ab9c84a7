// The run's device elements in list order (netlist/device_elements.h).
#include "netlist/device_elements.h"

#include "cirdata/circuit_records.h"
#include "components/comp_kind_table.h"
#include "support/link_list.h"

bool CDeviceElements::IsCall(int compKind)
{
    return compKind == kKindRowMacro || compKind == kKindRowSubckt;
}

const std::vector<CCirRecord*>& CDeviceElements::Of(const CLinkList& objects)
{
    for (CLinkNode* node = last_ ? last_->next : objects.head; node; node = node->next) {
        if (CCirRecord* element = ObjectOfNode(node); element && element->kind == kObjComponent && !IsCall(element->compKind))
            devices_.push_back(element);
        last_ = node;
    }
    return devices_;
}
