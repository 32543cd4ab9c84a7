// The compiled expressions of a run that its state passes, extreme commits, step breakpoints and
// random refreshes walk, beside the rows of its analysis document: the measurement headers and the
// five device-value lists. The analysis document owns its rows' headers; the producers of these
// lists own theirs and must take them out before they free them.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

class CRPNHeader;
class CFourierStore;
struct CRPNNode;

// The two headers of one measurement record of the run (either may be null).
struct CRunMeasureHeaders {
    bool enabled = true;
    CRPNHeader* headers[2] = {nullptr, nullptr};
};

// One device-value list: the headers of one kind of device values, in record order.
struct CDeviceValueList {
    std::vector<CRPNHeader*> headers;
    int32_t randomUse = 0;          // a header of the list reads RND, RNDR or RNDC/RNDI values
};
constexpr int kDeviceValueListCount = 5;
using CDeviceValueLists = std::array<CDeviceValueList, kDeviceValueListCount>;

// One header as the passes see it, with the Fourier store of its plot row (null: none).
struct CRunHeaderRef {
    CRPNHeader* header = nullptr;
    CFourierStore* store = nullptr;
    int32_t group = 0;              // RunHeaderGroup
};
enum RunHeaderGroup : int32_t {
    kRunHeaderRowX = 1,
    kRunHeaderRowY = 2,
    kRunHeaderMeasure = 4,
    kRunHeaderDeviceList = 8,
    kRunHeaderAll = 15,
};

// One registered RNDI node and its interval (the value of the operand before it).
struct CIntervalRandom {
    CRPNNode* node = nullptr;
    double interval = 0.0;
};
