/*
 * Fills a CAnimatedDisplay for a schematic part from one of two sources, and copies the first into
 * the second when a run is released. ReadLive takes the values from the device and its run once
 * LiveDevice has let them through; ReadRecord takes them from the CAnimState kept in the part.
 * TakeValues stores what ReadLive gives through EditAnimState, so these three have to agree kind
 * by kind. The motor differs: its angle lives in the record even during a run and is advanced by
 * TurnMotor.
 */
#include "plots/animated_parts.h"

#include "circuit/circuit_doc.h"
#include "engine/run_release.h"
#include "models/display_parts.h"
#include "models/spice_sources.h"
#include "netlist/run_object.h"
#include "run/device_header.h"
#include "run/device_instance.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <strings.h>

namespace {

// The part's device when a run with a solution holds it; null otherwise.
const CDisplayPart* LiveDevice(const CCirRecord& part, const CThread** run)
{
    const auto* device = dynamic_cast<const CDisplayPart*>(part.device);
    if (!device || !device->header || !device->header->owner || !device->IsLinked())
        return nullptr;
    // A run that stopped before its matrix was made (a part that did not expand) solved nothing;
    // the digital displays read the digital side's node states.
    const CThread& owner = *device->header->owner;
    // The two digital kinds need only digitalStates; the tests of the real solution and the matrix
    // apply to the analog kinds alone.
    if (device->kind == kKindDigitalLed || device->kind == kKindSevenSegment) {
        if (!owner.digitalStates)
            return nullptr;
    } else if (!owner.realSolution || owner.solutionCount <= 0 || !owner.engine.setUp.matrixReady) {
        return nullptr;
    }
    *run = &owner;
    return device;
}

// The level of a digital node's state (its word AND 7); "X" for a node the run does not have.
int DigitalLevel(const CThread& run, int node)
{
    constexpr int kLevelX = 4;
    // Node numbers start at 1 and the total itself is a valid index. Node 0, which the callers
    // pass for a missing pin, gives X.
    if (!run.digitalStates || node < 1 || node > run.digitalNodeTotal)
        return kLevelX;
    // The mask keeps the low three bits: a state word of 11 (binary 1011) gives 3, which is "1".
    return static_cast<uint16_t>(run.digitalStates[node]) & 7;
}

// Node 0 and numbers past the solution read as 0 V, so a missing pin acts as ground.
double NodeVoltage(const CThread& run, int node)
{
    return node >= 1 && node <= run.solutionCount ? run.realSolution[node] : 0.0;
}

// The current through a sense source (into the part at the source's first node).
double SenseCurrent(const CThread& run, const CDisplayPart& device, size_t index)
{
    if (index >= device.senses.size() || !device.senses[index])
        return 0.0;
    const CSpiceSource& source = *device.senses[index];
    // A branch indexes the same solution array as the nodes do. A source whose branch lies outside
    // it gives the current it recorded itself.
    if (source.branch >= 1 && source.branch <= run.solutionCount)
        return run.realSolution[source.branch];
    return source.currentRecord.present.re;
}

double Across(const CThread& run, const CDisplayPart& device)
{
    const int plus = device.pins.size() > 0 ? device.pins[0] : 0;
    const int minus = device.pins.size() > 1 ? device.pins[1] : 0;
    return NodeVoltage(run, plus) - NodeVoltage(run, minus);
}

// Writes to display only once the device checks have passed and the kind is one of the cases, so a
// false result leaves it untouched for the fallback to the record.
bool ReadLive(const CCirRecord& part, CAnimatedDisplay& display)
{
    const CThread* run = nullptr;
    const CDisplayPart* device = LiveDevice(part, &run);
    if (!device || device->kind != part.compKind)
        return false;
    switch (device->kind) {
    case kKindDigitalLed:
        display.digitalLevel = DigitalLevel(*run, device->pins.empty() ? 0 : device->pins[0]);
        break;
    case kKindSevenSegment: {
        // Lit by "1", or with ON STATE "Low" by anything else.
        constexpr int kLevel1 = 3;
        const bool low = strcasecmp(part.GetAttrValue(CirAttr(kAttrOnState)).c_str(), "Low") == 0;
        for (size_t segment = 0; segment < 7; ++segment) {
            const int node = segment < device->pins.size() ? device->pins[segment] : 0;
            // "Low" inverts the comparison: level 3 gives true != true, dark, and level 0 gives
            // false != true, lit. Level 4, as for a missing pin, is therefore lit with "Low" and
            // dark otherwise.
            display.segments[segment] = (DigitalLevel(*run, node) == kLevel1) != low;
        }
        break;
    }
    case kKindAnimatedAnalogLed:
        // Lit from its rated forward current IF on (within the 0.1 % of its threshold).
        display.lit = SenseCurrent(*run, *device, 0) >= device->forwardCurrent / 1.001;
        break;
    case kKindAnimatedMeter:
        display.amps = device->amps;
        display.value = device->amps ? SenseCurrent(*run, *device, 0) : Across(*run, *device);
        display.low = device->low;
        display.high = device->high;
        break;
    case kKindAnimatedAnalogBar:
        display.value = Across(*run, *device);
        display.low = device->low;
        display.high = device->high;
        break;
    case kKindAnimatedTrafficLight:
        for (size_t lamp = 0; lamp < 3; ++lamp)
            display.lamps[lamp] = lamp < device->pins.size() ? NodeVoltage(*run, device->pins[lamp]) : 0.0;
        display.threshold = device->onThreshold;
        break;
    case kKindAnimatedRelay:
        // With ION 10 mA and IOFF 4 mA the limit is 7 mA, and exactly 7 mA is not energised.
        // ReadRecord must use the same mean, or the relay could change its look at the release.
        display.energised = SenseCurrent(*run, *device, 0) > (device->ion + device->ioff) / 2.0;
        break;
    case kKindAnimatedDcMotor:
        display.voltage = Across(*run, *device);
        display.rate = device->rpspv;
        if (const auto* motor = dynamic_cast<const CMotorState*>(part.RunDisplay().animState.get()))
            display.angle = motor->angle;
        break;
    default:
        return false;
    }
    display.source = CAnimSource::kLive;
    return true;
}

bool ReadRecord(const CCirRecord& part, CAnimatedDisplay& display)
{
    // The record's type and the part's kind must belong together; a record left from another kind
    // matches no branch below and the display stays at rest.
    const CAnimState* state = part.RunDisplay().animState.get();
    if (!state)
        return false;
    if (const auto* led = dynamic_cast<const CLedState*>(state); led && part.compKind == kKindAnimatedAnalogLed) {
        display.lit = led->lit != 0;
    } else if (const auto* digital = dynamic_cast<const CDigitalLedState*>(state);
               digital && part.compKind == kKindDigitalLed) {
        display.digitalLevel = digital->level;
    } else if (const auto* segments = dynamic_cast<const CSegmentState*>(state);
               segments && part.compKind == kKindSevenSegment) {
        std::copy(std::begin(segments->lit), std::end(segments->lit), std::begin(display.segments));
    } else if (const auto* meter = dynamic_cast<const CMeterState*>(state); meter && part.compKind == kKindAnimatedMeter) {
        display.amps = strcasecmp(part.GetAttrValue(CirAttr(kAttrAmpsOrVolts)).c_str(), "Amps") == 0;
        display.value = meter->value;
        display.low = meter->low;
        display.high = meter->high;
    } else if (const auto* bar = dynamic_cast<const CBarState*>(state); bar && part.compKind == kKindAnimatedAnalogBar) {
        display.value = bar->value;
        display.low = bar->low;
        display.high = bar->high;
    } else if (const auto* light = dynamic_cast<const CLightState*>(state);
               light && part.compKind == kKindAnimatedTrafficLight) {
        for (int lamp = 0; lamp < 3; ++lamp)
            display.lamps[lamp] = light->lamps[lamp];
        display.threshold = light->threshold;
    } else if (const auto* relay = dynamic_cast<const CRelayState*>(state); relay && part.compKind == kKindAnimatedRelay) {
        display.energised = relay->coil > (relay->onValue + relay->offValue) / 2.0;
    } else if (const auto* motor = dynamic_cast<const CMotorState*>(state); motor && part.compKind == kKindAnimatedDcMotor) {
        display.voltage = motor->voltage;
        display.rate = motor->rate;
        display.angle = motor->angle;
    } else {
        return false;
    }
    display.source = CAnimSource::kRecord;
    return true;
}

// The record of one part from its device's values; false when the part has none to give.
bool TakeValues(CCirRecord& part)
{
    // LiveDevice is asked here as well as inside ReadLive because the relay case needs the run and
    // the device themselves, which the display does not carry.
    const CThread* run = nullptr;
    const CDisplayPart* device = LiveDevice(part, &run);
    if (!device || device->kind != part.compKind)
        return false;
    // The values are read before any EditAnimState call, so a part with none to give is not left
    // with a freshly made record.
    CAnimatedDisplay display;
    if (!ReadLive(part, display))
        return false;
    switch (part.compKind) {
    case kKindDigitalLed:
        EditAnimState<CDigitalLedState>(part).level = display.digitalLevel;
        break;
    case kKindSevenSegment: {
        CSegmentState& segments = EditAnimState<CSegmentState>(part);
        std::copy(std::begin(display.segments), std::end(display.segments), std::begin(segments.lit));
        break;
    }
    case kKindAnimatedAnalogLed:
        EditAnimState<CLedState>(part).lit = display.lit ? 1 : 0;
        break;
    case kKindAnimatedMeter: {
        CMeterState& meter = EditAnimState<CMeterState>(part);
        meter.value = display.value;
        meter.low = display.low;
        meter.high = display.high;
        break;
    }
    case kKindAnimatedAnalogBar: {
        CBarState& bar = EditAnimState<CBarState>(part);
        bar = CBarState{};
        bar.value = display.value;
        bar.low = display.low;
        bar.high = display.high;
        break;
    }
    case kKindAnimatedTrafficLight: {
        CLightState& light = EditAnimState<CLightState>(part);
        for (int lamp = 0; lamp < 3; ++lamp)
            light.lamps[lamp] = display.lamps[lamp];
        light.threshold = display.threshold;
        break;
    }
    case kKindAnimatedRelay: {
        CRelayState& relay = EditAnimState<CRelayState>(part);
        // Stores the current and both limits instead of the on/off result, because ReadRecord
        // works the result out again from these three.
        relay.coil = SenseCurrent(*run, *device, 0);
        relay.onValue = device->ion;
        relay.offValue = device->ioff;
        break;
    }
    case kKindAnimatedDcMotor: {
        CMotorState& motor = EditAnimState<CMotorState>(part);
        motor.voltage = display.voltage;
        motor.rate = display.rate;
        // Zero marks the motor as not yet painted, so the next TurnMotor measures no elapsed time
        // and the shaft does not jump. The angle is left alone and turning goes on from there.
        motor.lastPaint = 0.0;
        break;
    }
    default:
        return false;
    }
    return true;
}

class CAnimatedPartsSite : public CRunReleaseSite {
public:
    // The leading :: picks the free function; without it the member would call itself without end.
    void UpdateAnimatedParts(CThread& run) override { ::UpdateAnimatedParts(run); }
};

CAnimatedPartsSite g_site;

} // namespace

CAnimatedDisplay AnimatedDisplayOf(const CCirRecord& part, bool live)
{
    CAnimatedDisplay display;
    // A failed ReadRecord needs no handling: the defaults of CAnimatedDisplay, with source kRest,
    // are the resting look.
    if (!live || !ReadLive(part, display))
        ReadRecord(part, display);
    return display;
}

void UpdateAnimatedParts(CThread& run)
{
    if (!run.realSolution && !run.digitalStates)
        return;
    bool changed = false;
    // Only these families are walked, so an animated kind placed in another family would not have
    // its record updated.
    const int families[] = {kFamilyTrafficLight, kFamilyAnimatedMeter, kFamilyAnalogBar, kFamilyRelay,
                            kFamilyAnalogLed,    kFamilyMotor,         kFamilyLed,       kFamilySevenSeg};
    for (const int family : families)
        for (CDeviceInstance* device = run.deviceFamilies[family].head; device; device = device->next) {
            auto* part = dynamic_cast<CDisplayPart*>(device);
            auto* component = part ? dynamic_cast<CCirRecord*>(part->component) : nullptr;
            if (component && TakeValues(*component))
                changed = true;
        }
    // One notice covers all the parts and follows the writing of their records, so a view that
    // reads them finds the new values.
    if (changed && run.circuitDocument)
        run.circuitDocument->Notify(AnimatedPartsChange());
}

void TurnMotor(CMotorState& motor, double rate, double voltage, double now)
{
    const double elapsed = motor.lastPaint > 0.0 ? now - motor.lastPaint : 0.0;
    motor.lastPaint = now;
    motor.voltage = voltage;
    motor.rate = rate;
    // At 0.5 turns per second per volt and 4 V, a paint 0.1 s after the last adds 0.5 x 4 x 360 x
    // 0.1 = 72 degrees. A negative voltage turns the shaft back.
    motor.angle += rate * voltage * 360.0 * elapsed;
    if (motor.angle > 360.0 || motor.angle < 0.0) {
        // The remainder keeps the sign: 725.5 becomes 725, then 5, while -30.5 becomes -30 and is
        // lifted to 330. An angle of exactly 360 does not come here.
        const long whole = static_cast<long>(motor.angle) % 360;
        motor.angle = static_cast<double>(whole < 0 ? whole + 360 : whole);
    }
}

bool TurnMotorsOnPage(CCTDoc& doc, int section, int page, double now)
{
    bool found = false;
    for (CLinkNode* link = doc.circuit.objectList.head; link; link = link->next) {
        CCirRecord* part = ObjectOfNode(link);
        if (!part || part->kind != kObjComponent || part->compKind != kKindAnimatedDcMotor || part->level != 1 ||
            part->section != section || part->page != page || part->disabled || (part->flags & kObjectHidden))
            continue;
        found = true;
        // The display is a copy, so EditAnimState may replace a shared or missing record without
        // disturbing the rate and voltage already read. A motor at rest has both at 0: it gets a
        // record, but its angle does not change.
        const CAnimatedDisplay display = AnimatedDisplayOf(*part);
        TurnMotor(EditAnimState<CMotorState>(*part), display.rate, display.voltage, now);
    }
    return found;
}

CDocChange AnimatedPartsChange()
{
    CDocChange change;
    change.kind = CDocChangeKind::kSettings;
    change.redraw = CRedrawFlags::kAfterEdit;
    return change;
}

void InstallAnimatedPartsSite()
{
    SetRunReleaseSite(&g_site);
}

bool AnimatedPartsSiteInstalled()
{
    // Compares addresses, so another site object in its place gives false.
    return &RunReleaseSite() == &g_site;
}
