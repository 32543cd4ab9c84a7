// The base of every device record of a run. Each device family derives its instance record from it;
// the family header (netlist/device_family.h) keeps the family's instances in an intrusive list
// through the next and prev links here, so appending, removing and walking never allocate.
//
// Ownership: a device that is linked in its family list belongs to that list (the header destroys
// it). A device that was taken out of its list but stays with its schematic component is "kept": it
// then belongs to that component. The component and device links between the two are otherwise
// plain references, and each side clears the other's link when it goes away.
#pragma once
#include <cstdint>

class CCirObject;
class CDeviceHeader;
struct CModel;

struct CDeviceInstance {
    CDeviceInstance() = default;
    CDeviceInstance(const CDeviceInstance&) = delete;
    CDeviceInstance& operator=(const CDeviceInstance&) = delete;
    // Clears the component's device link when it points here. A linked device is destroyed by its
    // family header, which unlinks it first.
    virtual ~CDeviceInstance();

    // True while the device is in its header's list.
    bool IsLinked() const;

    CDeviceHeader* header = nullptr;   // the family the device belongs to; set before it is linked
    CCirObject* component = nullptr;   // the schematic component it was made from, or null
    CModel* model = nullptr;           // not owned; null for devices without a model
    CDeviceInstance* next = nullptr;   // links of the family list
    CDeviceInstance* prev = nullptr;
    // Marks that expressions set to ask the family for extra quantities (currents, powers...); the
    // bit values are the callers'.
    uint8_t markA = 0;
    uint8_t markB = 0;
    bool kept = false;   // out of its family list, kept by its schematic component
    int32_t family = 0;  // the family as the expression symbol table numbers it (ExprDeviceFamily)
};
