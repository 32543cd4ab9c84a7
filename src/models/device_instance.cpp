/*
 * Clears the component's back link only if it names this device, and recognises a list's sole
 * entry as linked.
 */
#include "models/device_instance.h"

#include "circuit/cir_object.h"
#include "netlist/device_family.h"

CDeviceInstance::~CDeviceInstance()
{
    if (component && component->device == this)
        component->device = nullptr;
}

bool CDeviceInstance::IsLinked() const
{
    return prev || next || (header && header->head == this);
}
