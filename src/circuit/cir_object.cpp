/*
 * Unties a dying component from its device instance, deleting a kept one that nothing links, and
 * looks up attribute kind names, where id 0 means the attribute's own name.
 */
#include "support/cir_object.h"

#include "support/attr_kinds.h"
#include "run/device_instance.h"

CCirObject::~CCirObject()
{
    CDeviceInstance* held = device;
    device = nullptr;
    if (!held)
        return;
    if (held->kept && !held->IsLinked())
        delete held;
    else if (held->component == this)
        held->component = nullptr;
}

std::string CirAttrKindName(CCirAttr attr)
{
    if (attr.id == 0)
        return attr.name ? attr.name : "";
    const char* name = CirAttrKindName(attr.id);
    return name ? name : "";
}
