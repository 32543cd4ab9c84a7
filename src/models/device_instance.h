// A device instance of a run as code outside the device families sees it. The device families
// extend it; for now it knows only which family it belongs to.
#pragma once
#include <cstdint>

struct CDeviceInstance {
    int32_t family = 0;   // the run's device family (ExprDeviceFamily numbering)
};
