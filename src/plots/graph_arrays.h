// The value store of a run: the points an analysis stores for its plots, kept in pages. Only what
// the run object and the run driver use exists yet: the run's name and the allocation of the
// store's buffers.
#pragma once
#include <string>

class CGraphArrays {
public:
    CGraphArrays() = default;
    CGraphArrays(const CGraphArrays&) = delete;
    CGraphArrays& operator=(const CGraphArrays&) = delete;
    virtual ~CGraphArrays() = default;

    // Makes the store's buffers ready for a run outside slot 0. 0 or a status; the paged store does
    // not exist yet, so there is nothing to allocate and the result is 0.
    virtual int AllocBuffers() { return 0; }

    std::string runName;   // "<circuit file>_<analysis>_<slot>" (CThread::SetRunName)
};
