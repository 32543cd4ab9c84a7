// The "Logic" family of a run: the header through which the analog engine reaches the run's
// digital side (the logic simulator, its primitives and stimuli). The digital side is a service of
// the digital layer, installed by the composition root (SetDigitalSideMaker); without one, a run
// whose netlist holds digital primitives is refused with the message that names the first of them.
//
// The engine calls the header as it calls every family: PrepareRun and PrepareTransient at the
// start of a run or case (initial states, stimulus events), RunEvents at the operating point after
// every Newton load (settling) and at every transient point (the events due by then), AcceptPoint
// and RejectPoint after each analog point (the journal is forgotten or replayed backwards), and
// PrepareLoad before every load (the interface resistances).
#pragma once
#include "netlist/device_header.h"

#include <memory>

class CThread;

class CDigitalSide {
public:
    virtual ~CDigitalSide() = default;
    // Builds the digital tables from the generated netlist. 0, or 15055 after a message.
    virtual int SetUp(CThread& run) = 0;
    // True when the netlist holds digital primitives or interfaces.
    virtual bool Active() const = 0;
    virtual int PrepareRun(CThread& run) = 0;
    virtual int PrepareTransient(CThread& run) = 0;
    virtual int RunEvents(CThread& run) = 0;
    virtual int AcceptPoint(CThread& run) = 0;
    virtual void RejectPoint(CThread& run) = 0;
    virtual void PrepareLoad(CThread& run) = 0;
};

using DigitalSideMaker = std::unique_ptr<CDigitalSide> (*)();
// Installs the maker of the digital side; returns the previous one (null: none).
DigitalSideMaker SetDigitalSideMaker(DigitalSideMaker maker);
bool DigitalSideInstalled();

class CLogicHeader : public CDeviceHeader {
public:
    CLogicHeader() { visitWithoutDevices = true; }
    // Called by the netlist generation after the devices are made: builds the digital side.
    int SetUpDigital(CThread& run);
    // The digital side of the present netlist; null before the first generation.
    CDigitalSide* Side() const { return side_.get(); }

    int PrepareRun(CThread& run) override;
    int PrepareTransient(CThread& run) override;
    int RunEvents(CThread& run) override;
    int AcceptPoint(CThread& run) override;
    void RejectPoint(CThread& run) override;
    void PrepareLoad(CThread& run) override;

private:
    bool Active() const { return side_ && side_->Active(); }
    std::unique_ptr<CDigitalSide> side_;
};
