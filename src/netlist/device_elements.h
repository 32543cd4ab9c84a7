// The run's device elements: every component of its object list but the macro and subcircuit
// calls, in list order. The passes after the expansion that need only the devices (the interfaces,
// the node classes, the floating-node check, the main loop) read them here: a hierarchy's calls,
// two of every three of its elements, are not walked again by each pass.
#pragma once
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
    // Whether a component of this kind is a call, which the list leaves out.
    static bool IsCall(int compKind);

private:
    std::vector<CCirRecord*> devices_;
    const CLinkNode* last_ = nullptr;   // the last node taken in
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
