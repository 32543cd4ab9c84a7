// The animated parts of a schematic and what they show: an analog LED lit by its current, a digital
// LED in the colour of its node's state, a seven segment display's segments lit by their nodes' "1"
// (their "0" with ON STATE "Low"), a meter's reading of its current or voltage, a bar's level, a
// traffic light's lamps, a relay's contact and a motor's shaft. While a run holds the part's device (during the run, paused or not, and after
// it until the analysis closes) the display is read from the run; when the run is released its
// values go into the part's record (cirdata/anim_state.h) and the display keeps them.
//
//   run released -> UpdateAnimatedParts(run)   every bound part's record takes the run's values;
//                                              the circuit document tells its views (AnimatedPartsChange)
//   paint        -> AnimatedDisplayOf(part)    live from the run, else the record, else at rest
//
// The release of a run reaches UpdateAnimatedParts through the release site the program installs
// (InstallAnimatedPartsSite).
#pragma once
#include "cirdata/anim_state.h"
#include "cirdata/circuit_records.h"
#include "support/doc_change.h"

#include <memory>
#include <string>

class CCTDoc;
class CThread;

// Component kinds of the digital displays and the animated analog parts.
constexpr int kKindDigitalLed = 125;
constexpr int kKindSevenSegment = 127;
constexpr int kKindAnimatedTrafficLight = 140;
constexpr int kKindAnimatedAnalogLed = 141;
constexpr int kKindAnimatedMeter = 142;
constexpr int kKindAnimatedAnalogBar = 143;
constexpr int kKindAnimatedRelay = 144;
constexpr int kKindAnimatedDcMotor = 145;

// Where the display of an animated part comes from.
enum class CAnimSource {
    kRest,     // neither a run nor a record: the part's resting look
    kRecord,   // the record the last released run left
    kLive,     // the run that holds the part's device
};

// What an animated part shows now. The fields of the part's kind are set.
struct CAnimatedDisplay {
    CAnimSource source = CAnimSource::kRest;
    bool lit = true;                 // analog LED
    double value = 0.0;              // meter: its current (Amps) or voltage; bar: its voltage
    double low = 0.0, high = 0.0;    // meter and bar: the range the part was given
    bool amps = false;               // meter: measures current
    double lamps[3] = {0.0, 0.0, 0.0};   // traffic light: the lamp voltages
    double threshold = 0.0;          // traffic light: turn-on voltage
    bool energised = false;          // relay: the coil current is past the mean of ION and IOFF
    double voltage = 0.0;            // motor: the voltage across it
    double rate = 0.0;               // motor: turns per second per volt (RPSPV)
    double angle = 0.0;              // motor: the shaft's angle (degrees) its record keeps
    int digitalLevel = 0;            // digital LED: its node's state AND 7 (0 "0" ... 3 "1", 4 "X")
    bool segments[7] = {true, true, true, true, true, true, true};   // seven segment: a..g lit
};

// The display of the part: live (when allowed) while its device is in a run with a solution, else
// from its record, else at rest. Parts of other kinds are at rest.
CAnimatedDisplay AnimatedDisplayOf(const CCirRecord& part, bool live = true);

// The records of every animated part of the run bound to a component take the run's values (a
// record is made where the part has none); the circuit document notifies AnimatedPartsChange()
// when any part took values. Nothing for a run without a solution.
void UpdateAnimatedParts(CThread& run);

// The part's record to change: its own, no longer shared with a copy (an undo snapshot); made of
// the type when missing or of another type.
template <typename State>
State& EditAnimState(CCirRecord& part)
{
    std::shared_ptr<CAnimState>& state = part.EditRunDisplay().animState;
    auto* own = dynamic_cast<State*>(state.get());
    if (!own) {
        auto made = std::make_shared<State>();
        own = made.get();
        state = std::move(made);
    } else if (state.use_count() > 1) {
        auto copy = std::make_shared<State>(*own);
        own = copy.get();
        state = std::move(copy);
    }
    return *own;
}

// Turns a motor's shaft for the time since its last paint: angle += rate x voltage x 360 x elapsed
// (no turn at the first paint, whose time is 0); an angle outside 0..360 is brought back to its
// whole degrees modulo 360. now is in seconds.
void TurnMotor(CMotorState& motor, double rate, double voltage, double now);

// Turns the shafts of the DC motors drawn on a page of the document by the time since their last
// turn (now in seconds), each at the rate and voltage its display shows; whether the page has one.
bool TurnMotorsOnPage(CCTDoc& doc, int section, int page, double now);

// The notice that animated parts took new values: the views repaint.
CDocChange AnimatedPartsChange();

// Installs the release site through which a released run updates the animated parts.
void InstallAnimatedPartsSite();
bool AnimatedPartsSiteInstalled();
