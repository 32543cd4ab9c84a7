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
#include "run/device_header.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CCirRecord;
class CThread;

// The logic side's part of a transient run's state as the state-variables file holds it
// (engine/state_variables_file.h gives the layout).
struct CLogicEventRecord {
    int32_t time = 0;          // relative to the run's time, in time units
    int32_t fields[3] = {};    // the output, its new state word, the output's device
};
// One record of the table of the sources with a state of their own: an output entry (three
// integers and a number) or a pending transition (six integers, two of them times relative to
// the run's time in time units).
struct CLogicSourceEntry {
    int32_t values[3] = {};
    double number = 0.0;
};
struct CLogicSourceTransition {
    int32_t values[6] = {};
};
struct CLogicSource {
    std::vector<CLogicSourceEntry> outputs;
    std::vector<CLogicSourceTransition> transitions;
};
struct CLogicState {
    std::vector<uint16_t> nodeArrays[3];     // (logic nodes + 1) words each
    std::vector<uint16_t> outputArrays[2];   // (outputs + 1) words each
    std::vector<CLogicEventRecord> events;
    double timeUnit = 0.0;                   // of the run that wrote the state
    double time = 0.0;
    std::vector<CLogicSource> sources;
};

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
    // A digital switch of the schematic turned while its transient waits at a point: its
    // stimulus drives the new state from the present point's time. False when the run has no
    // stimulus of the element or is no transient.
    virtual bool TurnSwitch(CThread& run, const CCirRecord& element, bool on) = 0;

    // ---- the state-variables file ----
    // Sizes the arrays and the source table of the state for this run (no events).
    virtual void ShapeState(CLogicState& state) const = 0;
    // The state of the run now (a shaped state with the live events).
    virtual void SaveState(CThread& run, CLogicState& state) = 0;
    // Takes a shaped state read from a file (its time unit and time those of the writing run);
    // the transient run goes on from it at its own time. 0, or kStatusAlreadyReported after the
    // message of a file whose table does not fit this circuit.
    virtual int TakeState(CThread& run, const CLogicState& state) = 0;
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
    // The digital side when the netlist holds digital primitives or interfaces, else null.
    CDigitalSide* ActiveSide() const { return Active() ? side_.get() : nullptr; }

    int PrepareRun(CThread& run) override;
    int PrepareTransient(CThread& run) override;
    int RunEvents(CThread& run) override;
    int AcceptPoint(CThread& run) override;
    void RejectPoint(CThread& run) override;
    void PrepareLoad(CThread& run) override;
    // The digital side's TurnSwitch; false without an active side.
    bool TurnSwitch(CThread& run, const CCirRecord& element, bool on)
    {
        return Active() && side_->TurnSwitch(run, element, on);
    }

private:
    bool Active() const { return side_ && side_->Active(); }
    std::unique_ptr<CDigitalSide> side_;
};
