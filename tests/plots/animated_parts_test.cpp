// The animated parts of a schematic after a transient run, without windows (data/animated/, written
// by data/animated/make_fixtures.py): while the analysis holds the run the parts show its values
// (live); when the analysis closes the run is released and each part's record keeps them, the
// circuit document telling its views once. Hand values:
//  - LED1, red (1.8 V at 20 mA), from 5 V through 100 ohm: about 32 mA, lit; LED2 from 2 V through
//    1k: below 0.4 mA, dark;
//  - the 10 V divider of two 1k with the ammeter's 0.001 ohm in series and the voltmeter's 1/GMIN
//    (1e12 ohm) across the lower 1k: V = 10 · R2' / (1k + 0.001 + R2'), R2' = 1k ‖ 1e12, and the
//    current 10 / (1k + 0.001 + R2'), checked within 1e-9 relative.
// A meter whose SCALE is no multiplier stops the run with its message and shows nothing of a run:
// its resting look, also after an earlier good run of another circuit left nothing in it.
#include "../common/temp_dir.h"
#include "../support/recording_presenter.h"
#include "circuit/analysis_session.h"
#include "circuit/animated_switches.h"
#include "circuit/cir_file.h"
#include "circuit/circuit_doc.h"
#include "circuit/circuit_open.h"
#include "cirdata/circuit_records.h"
#include "models/display_parts.h"
#include "models/passive_devices.h"
#include "netlist/user_break.h"
#include "plots/animated_parts.h"
#include "support/attr_kinds.h"
#include "support/doc_change.h"
#include "support/status_codes.h"
#include "support/undo_record.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

class ChangeCounter : public CDocObserver {
public:
    explicit ChangeCounter(CDoc& doc) { doc.Subscribe(*this); }
    void OnDocChange(CDoc&, const CDocChange& change) override
    {
        if (change.kind == CDocChangeKind::kSettings && change.redraw == AnimatedPartsChange().redraw)
            ++count;
    }
    int count = 0;
};

class AnimatedParts : public ::testing::Test {
protected:
    void SetUp() override { ResetUserBreak(); }
    // A copy of the fixture in the test's folder (the run writes its output beside it).
    void Open(const std::string& name)
    {
        const std::string path = dir / name;
        WriteBytes(path, ReadBytes(std::string(ONDRIX_TEST_DATA) + "/animated/" + name));
        int status = 0;
        doc.reset(OpenCircuitFile(path.c_str(), 0, &status));
        ASSERT_NE(doc, nullptr) << Messages();
    }
    const CCirRecord& Part(const std::string& name) const
    {
        for (CLinkNode* link = doc->circuit.objectList.head; link; link = link->next)
            if (const CCirRecord* part = ObjectOfNode(link);
                part && part->GetAttrValue(CirAttrKindFromName("PART")) == name)
                return *part;
        ADD_FAILURE() << name;
        static const CCirRecord none;
        return none;
    }
    std::string Messages() const
    {
        std::string text;
        for (const auto& box : env.presenter.boxes)
            text += box.text + "\n";
        for (const auto& entry : env.presenter.errors)
            text += entry.text + "\n";
        return text;
    }

    testdoubles::MessageEnvironment env;
    TempDir dir;
    std::unique_ptr<CCTDoc> doc;
};

constexpr double kLower = 1e3 * 1e12 / (1e3 + 1e12);
constexpr double kCurrent = 10.0 / (1e3 + 0.001 + kLower);
constexpr double kVoltage = kCurrent * kLower;

TEST_F(AnimatedParts, LedsAndMetersShowTheRunThenKeepItsValues)
{
    Open("animated.cir");
    for (const char* name : {"LED1", "LED2", "AM1", "VM1"})
        EXPECT_EQ(AnimatedDisplayOf(Part(name)).source, CAnimSource::kRest) << name;
    // At rest an LED is lit and a meter reads 0.
    EXPECT_TRUE(AnimatedDisplayOf(Part("LED2")).lit);
    EXPECT_EQ(AnimatedDisplayOf(Part("VM1")).value, 0.0);

    ChangeCounter changes(*doc);
    CAnalysisSession session(*doc);
    ASSERT_EQ(session.Start(0), kStatusOk) << Messages();
    ASSERT_EQ(session.Run(), kStatusOk) << Messages();
    const struct {
        const char* name;
        CAnimSource source;
    } phases[] = {{"live", CAnimSource::kLive}, {"record", CAnimSource::kRecord}};
    for (const auto& phase : phases) {
        if (phase.source == CAnimSource::kRecord) {
            EXPECT_EQ(changes.count, 0);
            session.Close();
            EXPECT_EQ(changes.count, 1) << "one notice when the run is released";
        }
        const CAnimatedDisplay led1 = AnimatedDisplayOf(Part("LED1"));
        const CAnimatedDisplay led2 = AnimatedDisplayOf(Part("LED2"));
        const CAnimatedDisplay ammeter = AnimatedDisplayOf(Part("AM1"));
        const CAnimatedDisplay voltmeter = AnimatedDisplayOf(Part("VM1"));
        for (const CAnimatedDisplay* display : {&led1, &led2, &ammeter, &voltmeter})
            EXPECT_EQ(display->source, phase.source) << phase.name;
        EXPECT_TRUE(led1.lit) << phase.name;
        EXPECT_FALSE(led2.lit) << phase.name;
        EXPECT_TRUE(ammeter.amps);
        EXPECT_NEAR(ammeter.value, kCurrent, 1e-9 * kCurrent) << phase.name;
        EXPECT_NEAR(voltmeter.value, kVoltage, 1e-9 * kVoltage) << phase.name;
    }
}

TEST_F(AnimatedParts, AMeterWhoseScaleDoesNotEvaluateStaysAtRest)
{
    Open("bad_scale.cir");
    CAnalysisSession session(*doc);
    int status = session.Start(0);
    if (status == kStatusOk)
        status = session.Run();
    EXPECT_NE(status, kStatusOk);
    EXPECT_NE(Messages().find("Bad 'SCALE'."), std::string::npos) << Messages();
    EXPECT_NE(Messages().find("VM1"), std::string::npos) << Messages();
    session.Close();
    EXPECT_EQ(AnimatedDisplayOf(Part("VM1")).source, CAnimSource::kRest);
    EXPECT_EQ(Part("VM1").RunDisplay().animState, nullptr);
}

// A double-click on a switch's contacts (ToggleAnimatedSwitch) turns it over, one "Switch" step,
// and its group follows, the member whose GROUP has a leading "!" inverted; "up" in lower case is
// the SPDT's on state, so it goes "Down". Undo of a step gives the file back byte for byte; an id
// that names no switch is refused with its message and changes nothing.
TEST_F(AnimatedParts, ASwitchTurnsOverWithItsGroup)
{
    Open("switches.cir");
    // Stands for the window, so that the edits record their undo steps.
    struct CShown : CDocObserver {
        void OnDocChange(CDoc&, const CDocChange&) override {}
        bool ShowsDocument() const override { return true; }
    } window;
    doc->Subscribe(window);
    auto state = [&](const char* name) { return Part(name).GetAttrValue(CirAttr(kAttrState)); };
    const struct {
        const char* part;
        const char* sw1;
        const char* sw2;
        const char* sw3;
    } steps[] = {
        {"SW1", "Open", "Closed", "up"},     // G opens: "!g" closes
        {"SW1", "Closed", "Open", "up"},     // and back
        {"SW2", "Open", "Closed", "up"},     // "!g" closes: G, inverted, opens
        {"SW3", "Open", "Closed", "Down"},   // no group
    };
    const std::string before = dir / "before.cir";
    for (const auto& step : steps) {
        SCOPED_TRACE(step.part);
        ASSERT_EQ(WriteCircuitFile(*doc, before), kStatusOk);
        ASSERT_EQ(ToggleAnimatedSwitch(*doc, Part(step.part)), kStatusOk) << Messages();
        EXPECT_EQ(state("SW1"), step.sw1);
        EXPECT_EQ(state("SW2"), step.sw2);
        EXPECT_EQ(state("SW3"), step.sw3);
        ASSERT_NE(doc->UndoRecord(), nullptr);
        EXPECT_EQ(doc->UndoRecord()->name, "Switch");
    }
    // Undo takes the last step back.
    doc->UndoRedoStep();
    const std::string undone = dir / "undone.cir";
    ASSERT_EQ(WriteCircuitFile(*doc, undone), kStatusOk);
    EXPECT_EQ(ReadBytes(undone), ReadBytes(before));
    EXPECT_EQ(state("SW3"), "up");
    EXPECT_TRUE(env.presenter.boxes.empty()) << Messages();

    EXPECT_EQ(ToggleAnimatedSwitch(*doc, Part("R1")), kStatusAlreadyReported);
    EXPECT_NE(Messages().find("is not an animated switch: nothing was changed."), std::string::npos) << Messages();
    ASSERT_EQ(WriteCircuitFile(*doc, undone), kStatusOk);
    EXPECT_EQ(ReadBytes(undone), ReadBytes(before));
}

// A switch turned while the analysis holds its run (as while the run waits at a point) has its
// contact resistors changed in place: SPST R1 RON (1) when closed, ROFF (1e9) when open; SPDT "Up"
// R1 RON and R2 ROFF, "Down" the other way round; the group's member follows with its resistor.
TEST_F(AnimatedParts, ASwitchTurnedWhileItsRunHoldsItChangesItsResistors)
{
    Open("switches.cir");
    CAnalysisSession session(*doc);
    ASSERT_EQ(session.Start(0), kStatusOk) << Messages();
    ASSERT_EQ(session.Run(), kStatusOk) << Messages();
    auto resistors = [&](const char* name) {
        std::vector<double> ohms;
        const auto* device = dynamic_cast<const CDisplayPart*>(Part(name).device);
        EXPECT_NE(device, nullptr) << name;
        if (device)
            for (const CResistorDevice* resistor : device->switchResistors)
                ohms.push_back(resistor ? resistor->value : -1.0);
        return ohms;
    };
    using Ohms = std::vector<double>;
    EXPECT_EQ(resistors("SW1"), (Ohms{1.0}));
    EXPECT_EQ(resistors("SW2"), (Ohms{1e9}));
    EXPECT_EQ(resistors("SW3"), (Ohms{1.0, 1e9})) << "\"up\" is Up";
    ASSERT_EQ(ToggleAnimatedSwitch(*doc, Part("SW1")), kStatusOk) << Messages();
    EXPECT_EQ(resistors("SW1"), (Ohms{1e9}));
    EXPECT_EQ(resistors("SW2"), (Ohms{1.0})) << "its group, inverted";
    ASSERT_EQ(ToggleAnimatedSwitch(*doc, Part("SW3")), kStatusOk) << Messages();
    EXPECT_EQ(resistors("SW3"), (Ohms{1e9, 1.0}));
    // A part that is no switch of a run is refused.
    CDisplayPart none;
    EXPECT_FALSE(SetSwitchResistances(none, "Closed"));
    session.Close();
}

// The meter's choices (SetMeterChoice): each a "Meter" undo step that sets its attribute; a choice
// the meter has already changes nothing and saves no step; Volts and Amps clear INPUT_RESISTANCE; a
// meter without AUTOSCALE takes "On". A part that is no meter is refused with its message.
TEST_F(AnimatedParts, AMetersChoicesSetItsAttributes)
{
    Open("animated.cir");
    struct CShown : CDocObserver {
        void OnDocChange(CDoc&, const CDocChange&) override {}
        bool ShowsDocument() const override { return true; }
    } window;
    doc->Subscribe(window);
    auto attr = [&](const char* part, const char* name) { return Part(part).GetAttrValue(CirAttrKindFromName(name)); };
    // AM1 with an input resistance of its own and no AUTOSCALE.
    auto& am1 = const_cast<CCirRecord&>(Part("AM1"));
    doc->circuit.SetObjectAttr(&am1, CirAttrKindFromName("INPUT_RESISTANCE"), "5", true);
    erase_if(am1.attributes, [](const CCirAttrValue& a) { return AttrMatches(a, CirAttrKindFromName("AUTOSCALE")); });
    ASSERT_EQ(attr("AM1", "AUTOSCALE"), "");
    const struct {
        CMeterChoice choice;
        const char* attribute;
        const char* value;
        bool changed;
    } cases[] = {
        {CMeterChoice::kDigital, "ANALOG OR DIGITAL", "Digital", false},
        {CMeterChoice::kAnalog, "ANALOG OR DIGITAL", "Analog", true},
        {CMeterChoice::kAmps, "AMPS OR VOLTS", "Amps", false},
        {CMeterChoice::kVolts, "AMPS OR VOLTS", "Volts", true},
        {CMeterChoice::kAutoscale, "AUTOSCALE", "On", true},
        {CMeterChoice::kAutoscale, "AUTOSCALE", "Off", true},
        {CMeterChoice::kAutoscale, "AUTOSCALE", "On", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        const CUndoRecord* previous = doc->UndoRecord();
        bool changed = !c.changed;
        ASSERT_EQ(SetMeterChoice(*doc, Part("AM1"), c.choice, &changed), kStatusOk) << Messages();
        EXPECT_EQ(changed, c.changed);
        EXPECT_EQ(attr("AM1", c.attribute), c.value);
        if (c.changed) {
            ASSERT_NE(doc->UndoRecord(), nullptr);
            EXPECT_EQ(doc->UndoRecord()->name, "Meter");
        } else {
            EXPECT_EQ(doc->UndoRecord(), previous);
        }
    }
    EXPECT_EQ(attr("AM1", "INPUT_RESISTANCE"), "");
    bool changed = true;
    EXPECT_EQ(SetMeterChoice(*doc, Part("RD1"), CMeterChoice::kAnalog, &changed), kStatusAlreadyReported);
    EXPECT_FALSE(changed);
    EXPECT_NE(Messages().find("is not an animated meter: nothing was changed."), std::string::npos) << Messages();
    EXPECT_EQ(attr("RD1", "ANALOG OR DIGITAL"), "");
}

// The shaft turns by rate x voltage x 360 degrees a second from its second paint on; past a whole
// turn it keeps its whole degrees modulo 360.
TEST(MotorShaft, TurnsByRateVoltageAndTime)
{
    CMotorState motor;
    const struct {
        double voltage, now, angle;
    } steps[] = {
        {0.5, 10.0, 0.0},      // the first paint only takes the time
        {0.5, 10.125, 45.0},   // 2 x 0.5 x 360 x 0.125
        {0.5, 11.125, 45.0},   // 45 + 360 = 405: 45
        {-0.5, 11.25, 0.0},    // 45 - 45
        {-0.5, 11.375, 315.0}, // -45: 315
    };
    for (const auto& step : steps) {
        TurnMotor(motor, 2.0, step.voltage, step.now);
        EXPECT_DOUBLE_EQ(motor.angle, step.angle) << step.now;
    }
}

} // namespace
