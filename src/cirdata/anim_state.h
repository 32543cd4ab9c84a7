// What an animated part of a schematic keeps of its last run, so that its display survives the end
// of the run: an LED's light, a digital LED's state, a seven segment display's segments, a meter's
// reading and range, a bar's level, a traffic light's lamps, a relay's contact, a motor's shaft. A
// component owns at most one record (CCirRecord::RunDisplay);
// the end of a run fills it (plots/animated_parts.h), the shape painter reads it when no run holds
// the part's device any more.
#pragma once
#include <memory>

struct CAnimState {
    virtual ~CAnimState() = default;
    virtual std::unique_ptr<CAnimState> Clone() const = 0;
};

template <typename Own>
struct CAnimStateOf : CAnimState {
    std::unique_ptr<CAnimState> Clone() const override { return std::make_unique<Own>(static_cast<const Own&>(*this)); }
};

// Analog LED: lit when its current reached its threshold (a new record is lit).
struct CLedState : CAnimStateOf<CLedState> {
    int lit = 1;
};

// Digital LED: the level of its node's last state (the state AND 7: 0 "0", 1 "R", 2 "F", 3 "1",
// 4 "X", 5 "Z"), which the painter shows in the page's colour of that state.
struct CDigitalLedState : CAnimStateOf<CDigitalLedState> {
    int level = 0;
};

// Seven segment display: whether each segment a..g is lit (a new record has all lit).
struct CSegmentState : CAnimStateOf<CSegmentState> {
    bool lit[7] = {true, true, true, true, true, true, true};
};

// Meter: the reading and its range.
struct CMeterState : CAnimStateOf<CMeterState> {
    double value = 0.0;
    double low = 0.0;
    double high = 20.0;
};

// Analog bar: its level and range.
struct CBarState : CAnimStateOf<CBarState> {
    double value = 0.0;
    double low = 0.0;
    double high = 0.0;
};

// Traffic light: the red, yellow and green lamp voltages and the turn-on voltage.
struct CLightState : CAnimStateOf<CLightState> {
    double lamps[3] = {0.0, 0.0, 0.0};
    double threshold = 0.0;
};

// Relay: its coil current and the thresholds it switches at.
struct CRelayState : CAnimStateOf<CRelayState> {
    double coil = 0.0;
    double onValue = 0.0;
    double offValue = 0.0;
};

// DC motor: the rate (turns per second per volt), the voltage across it, the shaft's angle in
// degrees and the time of its last paint in seconds.
struct CMotorState : CAnimStateOf<CMotorState> {
    double rate = 0.0;
    double voltage = 0.0;
    double angle = 0.0;
    double lastPaint = 0.0;
};
