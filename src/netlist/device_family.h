// The family headers of a run (the header base class is in run/device_header.h, the family
// table in netlist/family_registry.h; a family's own header class is declared in its family's
// header).
#pragma once
#include "run/device_header.h"
#include "netlist/family_registry.h"

#include <array>
#include <memory>

// The header classes of the built families (declared in their families' headers under models/).
class CResistorHeader;
class CCapacitorHeader;
class CInductorHeader;
class CDependentSourceHeader;
class CDiodeHeader;
class CSineSourceHeader;
class CMutualInductorHeader;
class CBipolarHeader;
class CMosfetHeader;
class CBsim3Header;
class CBsim4Header;
class CEKVDeviceHeader;
class CJfetHeader;
class CGaasfetHeader;
class CIgbtHeader;
class CPulseSourceHeader;
class CFunctionSourceHeader;
class CSwitchHeader;
class CSHeader;
class CWHeader;
class Cspicepolystructhead;
class CSpiceSourceHead;

// The family headers of a run: made from the family registry (netlist/family_registry.h), one per
// family, and owned here for as long as the run lives; the load-order table through which every
// visit of all families goes. The named references below are the families that other code reaches
// by their header class; a family reached only through the walks needs none.
class CDeviceFamilies {
    // The headers, made before the named references below are bound to them.
    std::array<std::unique_ptr<CDeviceHeader>, kDeviceFamilyCount> owned_ = MakeHeaders();
    static std::array<std::unique_ptr<CDeviceHeader>, kDeviceFamilyCount> MakeHeaders();
    // The header of family as its class; a registry row that names another class stops the run's
    // construction with an exception rather than handing out a header of the wrong class.
    // (Defined in device_family.cpp, where the header classes are complete.)
    template <class Header>
    Header& Member(int family);

public:
    explicit CDeviceFamilies(CThread* run);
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

    CResistorHeader& resistor = Member<CResistorHeader>(kFamilyResistor);
    CCapacitorHeader& capacitor = Member<CCapacitorHeader>(kFamilyCapacitor);
    CInductorHeader& inductor = Member<CInductorHeader>(kFamilyInductor);
    CDeviceHeader& core = Member<CDeviceHeader>(kFamilyCore);
    CDependentSourceHeader& dependentSource = Member<CDependentSourceHeader>(kFamilyDependentSource);
    CDeviceHeader& laplaceSource = Member<CDeviceHeader>(kFamilyLaplaceSource);
    CDiodeHeader& diode = Member<CDiodeHeader>(kFamilyDiode);
    CDeviceHeader& juncap4 = Member<CDeviceHeader>(kFamilyJuncap4);
    CDeviceHeader& juncap200 = Member<CDeviceHeader>(kFamilyJuncap200);
    CSineSourceHeader& sineSource = Member<CSineSourceHeader>(kFamilySineSource);
    CMutualInductorHeader& mutualInductor = Member<CMutualInductorHeader>(kFamilyMutualInductor);
    CBipolarHeader& bipolar = Member<CBipolarHeader>(kFamilyBipolar);
    CDeviceHeader& mextram = Member<CDeviceHeader>(kFamilyMextram);
    CDeviceHeader& modella = Member<CDeviceHeader>(kFamilyModella);
    CDeviceHeader& mos11 = Member<CDeviceHeader>(kFamilyMos11);
    CDeviceHeader& mos20 = Member<CDeviceHeader>(kFamilyMos20);
    CDeviceHeader& mos31 = Member<CDeviceHeader>(kFamilyMos31);
    CDeviceHeader& mos40 = Member<CDeviceHeader>(kFamilyMos40);
    CDeviceHeader& psp = Member<CDeviceHeader>(kFamilyPsp);
    CDeviceHeader& pspNqs = Member<CDeviceHeader>(kFamilyPspNqs);
    CMosfetHeader& mosfet = Member<CMosfetHeader>(kFamilyMosfet);
    CDeviceHeader& bsim1 = Member<CDeviceHeader>(kFamilyBsim1);
    CDeviceHeader& bsim2 = Member<CDeviceHeader>(kFamilyBsim2);
    CBsim3Header& bsim3 = Member<CBsim3Header>(kFamilyBsim3);
    CBsim4Header& bsim4 = Member<CBsim4Header>(kFamilyBsim4);
    CEKVDeviceHeader& ekv = Member<CEKVDeviceHeader>(kFamilyEkv);
    CJfetHeader& jfet = Member<CJfetHeader>(kFamilyJfet);
    CDeviceHeader& opamp = Member<CDeviceHeader>(kFamilyOpamp);
    CDeviceHeader& nPort = Member<CDeviceHeader>(kFamilyNPort);
    CPulseSourceHeader& pulseSource = Member<CPulseSourceHeader>(kFamilyPulseSource);
    CFunctionSourceHeader& functionSource = Member<CFunctionSourceHeader>(kFamilyFunctionSource);
    CDeviceHeader& tableSource = Member<CDeviceHeader>(kFamilyTableSource);
    CDeviceHeader& table3Source = Member<CDeviceHeader>(kFamilyTable3Source);
    CSwitchHeader& switchDevice = Member<CSwitchHeader>(kFamilySwitch);
    CDeviceHeader& transmissionLine = Member<CDeviceHeader>(kFamilyTransmissionLine);
    CDeviceHeader& userSource = Member<CDeviceHeader>(kFamilyUserSource);
    CDeviceHeader& wavFileSource = Member<CDeviceHeader>(kFamilyWavFileSource);
    CGaasfetHeader& gaasfet = Member<CGaasfetHeader>(kFamilyGaAsFet);
    CSHeader& sDevice = Member<CSHeader>(kFamilySDevice);
    CWHeader& wDevice = Member<CWHeader>(kFamilyWDevice);
    Cspicepolystructhead& spicePoly = Member<Cspicepolystructhead>(kFamilySpicePoly);
    CSpiceSourceHead& spiceSource = Member<CSpiceSourceHead>(kFamilySpiceSource);
    CDeviceHeader& aToD = Member<CDeviceHeader>(kFamilyAToD);
    CDeviceHeader& dToA = Member<CDeviceHeader>(kFamilyDToA);
    CDeviceHeader& logic = Member<CDeviceHeader>(kFamilyLogic);
    CDeviceHeader& pinDelay = Member<CDeviceHeader>(kFamilyPinDelay);
    CDeviceHeader& lossyLine = Member<CDeviceHeader>(kFamilyLossyLine);
    CDeviceHeader& flipFlop = Member<CDeviceHeader>(kFamilyFlipFlop);
    CDeviceHeader& constraint = Member<CDeviceHeader>(kFamilyConstraint);
    CDeviceHeader& sevenSeg = Member<CDeviceHeader>(kFamilySevenSeg);
    CDeviceHeader& led = Member<CDeviceHeader>(kFamilyLed);
    CSAndHHeader& sampleAndHold = Member<CSAndHHeader>(kFamilySampleAndHold);
    CDeviceHeader& programmableLogic = Member<CDeviceHeader>(kFamilyProgrammableLogic);
    CDeviceHeader& adc = Member<CDeviceHeader>(kFamilyAdc);
    CDeviceHeader& dac = Member<CDeviceHeader>(kFamilyDac);
    CDeviceHeader& trafficLight = Member<CDeviceHeader>(kFamilyTrafficLight);
    CDeviceHeader& animatedMeter = Member<CDeviceHeader>(kFamilyAnimatedMeter);
    CDeviceHeader& analogBar = Member<CDeviceHeader>(kFamilyAnalogBar);
    CDeviceHeader& relay = Member<CDeviceHeader>(kFamilyRelay);
    CDeviceHeader& analogLed = Member<CDeviceHeader>(kFamilyAnalogLed);
    CDeviceHeader& motor = Member<CDeviceHeader>(kFamilyMotor);
    CDeviceHeader& spstSwitch = Member<CDeviceHeader>(kFamilySpstSwitch);
    CDeviceHeader& spdtSwitch = Member<CDeviceHeader>(kFamilySpdtSwitch);
    CDeviceHeader& dpstSwitch = Member<CDeviceHeader>(kFamilyDpstSwitch);
    CDeviceHeader& timer = Member<CDeviceHeader>(kFamilyTimer);
    CIgbtHeader& igbt = Member<CIgbtHeader>(kFamilyIgbt);
    CDeviceHeader& loopGainProbe = Member<CDeviceHeader>(kFamilyLoopGainProbe);

    CDeviceHeader* loadOrder[kDeviceFamilyCount] = {};
    int32_t loadOrderCount = 0;

private:
    // The families a walk visits, in load order; rebuilt on the first walk after a change.
    void RefreshActive() const;
    mutable CDeviceHeader* active_[kDeviceFamilyCount] = {};
    mutable int32_t activeCount_ = 0;
    mutable bool activeStale_ = true;
};
