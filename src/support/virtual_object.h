// The root class of file streams, run-time blocks and many records: no data, only a virtual
// destructor, so that any of them can be deleted through a root pointer.
#pragma once

class CVirtualObject {
public:
    CVirtualObject() = default;
    CVirtualObject(const CVirtualObject&) = default;
    CVirtualObject& operator=(const CVirtualObject&) = default;
    virtual ~CVirtualObject() = default;
};
