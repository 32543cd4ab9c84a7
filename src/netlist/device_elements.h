// The run's device elements: every component of its object list but the macro and subcircuit
// calls, in list order. The passes after the expansion that need only the devices (the interfaces,
// the node classes, the floating-node check, the main loop, the digital set-up) read them here: a
// hierarchy's calls, two of every three of its elements, are not walked again by each pass. What
// the Info listing's warnings ask of every component is asked by the walk of the element names.
#pragma once
#include "netlist/duplicate_parts.h"

#include <cstddef>
#include <memory>
#include <vector>

class CCirRecord;
class CLinkList;
struct CLinkNode;

class CDeviceElements {
public:
    // The device elements of the object list: those appended to it since the last reading are
    // taken in (the passes of a generation append elements; they never take one out or move one).
    // A pass still asks whether a device takes part: one may be disabled after it was listed.
    const std::vector<CCirRecord*>& Of(const CLinkList& objects);
    // An element just made (CThread::NewNetlistElement) is taken in at once, while its block is
    // fresh: the first pass after the expansion then walks none of a hierarchy's calls again.
    void TakeInNew(const CLinkList& objects);
    // An element of the list changed its kind (CThread::SetElementKind). When it became a call or
    // stopped being one, what was taken in since the last pass's reading is taken in again by the
    // next pass, as that pass would have found it; until then nothing new is taken in.
    void KindChanged(int oldKind, int newKind);
    // Gives back the list's memory once the passes that read it are done.
    void ForgetDevices();

    // The walk of the element-name table reads every component's attributes: it notes the last
    // node it read and whether a component up to there holds a warning. The Info listing's
    // warnings then read only the components appended since where none did (a generation adds
    // no warning to a component it made before).
    void NoteWarnings(const CLinkNode* last, bool anyWarning);
    // The first node whose component the warnings must read.
    CLinkNode* FirstToReadForWarnings(const CLinkList& objects) const;
    // The same walk takes in the parts defined twice (netlist/duplicate_parts.h), afresh at each
    // walk; CThread::CollectDuplicateParts takes what it gathered (null: nothing was).
    CDuplicateParts& NoteDuplicates(size_t listedBefore);
    std::unique_ptr<CDuplicateParts> TakeNotedDuplicates() { return std::move(duplicates_); }

private:
    std::vector<CCirRecord*> devices_;
    // The walk over the nodes appended since last_, taking in their devices.
    void TakeIn(const CLinkList& objects);

    const CLinkNode* last_ = nullptr;   // the last node taken in
    const CLinkNode* lastRead_ = nullptr;   // last_ at a pass's last reading (Of)
    size_t devicesRead_ = 0;   // the devices listed then
    bool takingIn_ = true;   // new elements are taken in as they are made (TakeInNew)
    const CLinkNode* lastReadForWarnings_ = nullptr;   // NoteWarnings; null: not noted
    bool anyWarning_ = false;
    std::unique_ptr<CDuplicateParts> duplicates_;   // NoteDuplicates
};

// The run's list (its slot, CThread::deviceElements) while one is kept: the first keeper of a run
// keeps a list of its own until it goes, and the keepers within its time read that list. Outside
// a generation each pass so lists the devices for itself.
class CDeviceElementsKeeping {
public:
    explicit CDeviceElementsKeeping(CDeviceElements*& slot) : slot_(slot), owner_(slot == nullptr)
    {
        if (owner_)
            slot_ = &own_;
    }
    ~CDeviceElementsKeeping()
    {
        if (owner_)
            slot_ = nullptr;
    }
    CDeviceElementsKeeping(const CDeviceElementsKeeping&) = delete;
    CDeviceElementsKeeping& operator=(const CDeviceElementsKeeping&) = delete;
    CDeviceElements& Elements() { return *slot_; }

private:
    CDeviceElements*& slot_;
    bool owner_;
    CDeviceElements own_;
};
