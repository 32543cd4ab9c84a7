// The family headers of a run (the header base class and the family table are in
// netlist/device_header.h; a family's own header class is declared in its family's header).
#pragma once
#include "models/passive_devices.h"
#include "models/spice_sources.h"
#include "models/diode_devices.h"
#include "models/function_sources.h"
#include "models/jfet_devices.h"
#include "models/bipolar_devices.h"
#include "models/mos_devices.h"
#include "models/controlled_sources.h"
#include "models/switch_devices.h"
#include "models/pulse_sine_sources.h"
#include "netlist/device_header.h"

// The family headers of a run: members of the run object that live as long as it, and the
// load-order table through which every visit of all families goes. The members are kept in a
// fixed order of their own (resistor, capacitor, inductor, core, dependent and Laplace source,
// then the rest); a family's own header class takes the place of CDeviceHeader here when the
// family is built.
class CDeviceFamilies {
public:
    explicit CDeviceFamilies(CThread* run) { Init(run); }
    CDeviceFamilies(const CDeviceFamilies&) = delete;
    CDeviceFamilies& operator=(const CDeviceFamilies&) = delete;

    // Fills the load-order table and sets each header's owner, flags and name from DeviceFamilyTable.
    void Init(CThread* run);

    CDeviceHeader& operator[](int family) { return *loadOrder[family]; }
    const CDeviceHeader& operator[](int family) const { return *loadOrder[family]; }
    CDeviceHeader* const* begin() const { return loadOrder; }
    CDeviceHeader* const* end() const { return loadOrder + loadOrderCount; }

    // Calls visit(header), in load order, on every family that has devices (or asks to be visited
    // without) and has not shown the work idle (FamilyWork); the first status other than 0 ends the
    // walk and is returned. A family's run work concerns its devices, and most of the 67 families
    // are empty in a given circuit, and most of the rest have no work of a given kind: passing over
    // them keeps the walks of every time point cheap.
    template <class Visit>
    int Walk(FamilyWork work, Visit&& visit) const
    {
        if (activeStale_)
            RefreshActive();
        for (int32_t i = 0; i < activeCount_; ++i)
            if (!(active_[i]->idleWork & work))
                if (const int status = visit(*active_[i]))
                    return status;
        return 0;
    }
    // The same walk for operations without a status.
    template <class Visit>
    void VisitAll(FamilyWork work, Visit&& visit) const
    {
        Walk(work, [&](CDeviceHeader& header) {
            visit(header);
            return 0;
        });
    }

    // A family gained its first device or lost its last: the next walk finds the families anew.
    void MarkChanged() { activeStale_ = true; }
    // Puts header in the load-order slot of family (a test's own family in place of the run's).
    void Place(int family, CDeviceHeader* header)
    {
        loadOrder[family] = header;
        activeStale_ = true;
    }

    CResistorHeader resistor;
    CCapacitorHeader capacitor;
    CInductorHeader inductor;
    CDeviceHeader core;
    CDependentSourceHeader dependentSource;
    CDeviceHeader laplaceSource;
    CDiodeHeader diode;
    CDeviceHeader juncap4;
    CDeviceHeader juncap200;
    CSineSourceHeader sineSource;
    CMutualInductorHeader mutualInductor;
    CBipolarHeader bipolar;
    CDeviceHeader mextram;
    CDeviceHeader modella;
    CDeviceHeader mos11;
    CDeviceHeader mos20;
    CDeviceHeader mos31;
    CDeviceHeader mos40;
    CDeviceHeader psp;
    CDeviceHeader pspNqs;
    CMosfetHeader mosfet;
    CDeviceHeader bsim1;
    CDeviceHeader bsim2;
    CDeviceHeader bsim3;
    CDeviceHeader bsim4;
    CDeviceHeader ekv;
    CJfetHeader jfet;
    CDeviceHeader opamp;
    CDeviceHeader nPort;
    CPulseSourceHeader pulseSource;
    CFunctionSourceHeader functionSource;
    CDeviceHeader tableSource;
    CDeviceHeader table3Source;
    CSwitchHeader switchDevice;
    CDeviceHeader transmissionLine;
    CDeviceHeader userSource;
    CDeviceHeader wavFileSource;
    CDeviceHeader gaasfet;
    CSHeader sDevice;
    CWHeader wDevice;
    Cspicepolystructhead spicePoly;
    CSpiceSourceHead spiceSource;
    CDeviceHeader aToD;
    CDeviceHeader dToA;
    CDeviceHeader logic;
    CDeviceHeader pinDelay;
    CDeviceHeader lossyLine;
    CDeviceHeader flipFlop;
    CDeviceHeader constraint;
    CDeviceHeader sevenSeg;
    CDeviceHeader led;
    CSAndHHeader sampleAndHold;
    CDeviceHeader programmableLogic;
    CDeviceHeader adc;
    CDeviceHeader dac;
    CDeviceHeader trafficLight;
    CDeviceHeader animatedMeter;
    CDeviceHeader analogBar;
    CDeviceHeader relay;
    CDeviceHeader analogLed;
    CDeviceHeader motor;
    CDeviceHeader spstSwitch;
    CDeviceHeader spdtSwitch;
    CDeviceHeader dpstSwitch;
    CDeviceHeader timer;
    CDeviceHeader igbt;
    CDeviceHeader loopGainProbe;

    CDeviceHeader* loadOrder[kDeviceFamilyCount] = {};
    int32_t loadOrderCount = 0;

private:
    // The families a walk visits, in load order; rebuilt on the first walk after a change.
    void RefreshActive() const;
    mutable CDeviceHeader* active_[kDeviceFamilyCount] = {};
    mutable int32_t activeCount_ = 0;
    mutable bool activeStale_ = true;
};
