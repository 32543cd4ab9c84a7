/*
 * Handles device teardown, a private power record made on first request, and the list-membership
 * test.
 */
#include "run/device_instance.h"

#include "support/cir_object.h"
#include "run/device_header.h"

#include <new>

CDeviceInstance::~CDeviceInstance()
{
    if (component && component->device == this)
        component->device = nullptr;
    if (ownsPowers)
        delete power;
}

CPowerValues* CDeviceInstance::OwnPowers()
{
    if (ownsPowers)
        return power;
    auto* own = new (std::nothrow) CPowerValues;
    // On failure power keeps its previous target.
    if (!own)
        return nullptr;
    power = own;
    ownsPowers = true;
    return power;
}

bool CDeviceInstance::IsLinked() const
{
    // A list's sole device has no neighbours, so only head reveals it.
    return prev || next || (header && header->head == this);
}
